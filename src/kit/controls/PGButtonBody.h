#pragma once

#include "kit/controls/PGButton.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>

#include <functional>

class QPainter;

// The look of a PGButton of one kind: label font and colour, fill, border,
// padding and the pressed and disabled looks.
class PGButtonBody {
public:
    // Draws the label into `content` in the colour `fg` (invalid when the look
    // leaves the colour to the label).
    using Label = std::function<void(QPainter& painter, const QRectF& content, const QColor& fg)>;

    static constexpr int height = 26;
    static constexpr qreal radius = 6;
    static constexpr qreal pressedFill = 0.7;     // share of the fill's opacity kept while pressed
    static constexpr qreal disabledOpacity = 0.4;

    static QColor fg(PGButton::Kind kind);
    static QColor bg(PGButton::Kind kind);     // transparent: no fill
    static QColor stroke(PGButton::Kind kind); // transparent: no border
    static QFont font(PGButton::Kind kind);
    static int sidePadding(PGButton::Kind kind);

    // The control's size around a label of `label`: padded sides, fixed height.
    static QSize size(PGButton::Kind kind, QSize label);
    // Where the label goes inside `rect`.
    static QRectF contentRect(PGButton::Kind kind, const QRectF& rect);

    // Fill (70 % of its opacity while pressed), 1 px border inside the shape,
    // then the label; everything at 40 % opacity when not enabled.
    static void paint(QPainter& painter, const QRectF& rect, PGButton::Kind kind, bool pressed, bool enabled,
                      const Label& label);
};
