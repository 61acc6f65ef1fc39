#pragma once

#include "kit/Theme.h"

#include <QColor>
#include <QString>

#include <optional>

// One statistic tile of SCTiles.
struct SCTile {
    QString label;
    QString value;
    QString sub;                 // empty hides the line
    std::optional<QString> icon; // symbol name
    QColor color;                // of the icon
    std::optional<double> bar;   // percentage 0..100 drawn under the tile
    QColor barColor = Theme::ok();

    bool operator==(const SCTile&) const = default;
};
