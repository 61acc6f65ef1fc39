#pragma once

#include "kit/controls/HeldButton.h"

#include <QColor>

#include <optional>

// A checkbox row: the box symbol, an optional icon and the label; a click
// anywhere on it flips the value.
class PGCheckRow : public HeldButton {
    Q_OBJECT
public:
    PGCheckRow(const QString& label, const std::optional<QString>& icon = std::nullopt, const QColor& iconColor = {},
            QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::optional<QString> m_icon;
    QColor m_iconColor;
};
