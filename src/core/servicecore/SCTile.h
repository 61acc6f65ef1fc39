#pragma once

#include "core/Tone.h"

#include <QString>

#include <optional>

// One statistic tile of SCTiles.
struct SCTile {
    QString label;
    QString value;
    QString sub;                 // empty hides the line
    std::optional<QString> icon; // symbol name
    Tone color = Tone::Text;     // of the icon
    std::optional<double> bar;   // percentage 0..100 drawn under the tile
    Tone barColor = Tone::Ok;

    bool operator==(const SCTile&) const = default;
};
