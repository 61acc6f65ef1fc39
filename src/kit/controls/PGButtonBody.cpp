/*
 * Maps each button kind to its colours, font and padding, and paints a control from them. size()
 * and contentRect() share sidePadding(), so a control sized by the first leaves exactly the
 * label's width in the second. A fully transparent colour means that the part is not painted at
 * all.
 */
#include "kit/controls/PGButtonBody.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QPainter>
#include <QPainterPath>

using Kind = PGButton::Kind;

QColor PGButtonBody::fg(Kind kind)
{
    switch (kind) {
    case Kind::Ghost: return Theme::text();
    case Kind::Solid: return Theme::black();
    case Kind::Danger: return Theme::bad();
    case Kind::Quiet: return Theme::muted();
    case Kind::Lime: return Theme::black();
    }
    // Reached only by a value outside the enum.
    return Theme::text();
}

QColor PGButtonBody::bg(Kind kind)
{
    switch (kind) {
    case Kind::Ghost: return Theme::raised();
    case Kind::Solid: return Theme::white();
    case Kind::Danger: return Theme::alpha(Theme::bad(), 0.12);
    case Kind::Quiet: return QColor(Qt::transparent);
    case Kind::Lime: return Theme::brand();
    }
    return QColor(Qt::transparent);
}

QColor PGButtonBody::stroke(Kind kind)
{
    switch (kind) {
    case Kind::Ghost: return Theme::border();
    case Kind::Danger: return Theme::alpha(Theme::bad(), 0.25);
    case Kind::Solid:
    case Kind::Quiet:
    case Kind::Lime: return QColor(Qt::transparent);
    }
    return QColor(Qt::transparent);
}

QFont PGButtonBody::font(Kind kind)
{
    const bool strong = kind == Kind::Solid || kind == Kind::Lime;
    return PGFont::system(12, strong ? QFont::DemiBold : QFont::Medium);
}

int PGButtonBody::sidePadding(Kind kind) { return kind == Kind::Quiet ? 4 : 10; }

// A label 50 px wide gives 70 px, or 58 px for Quiet; the label's height is ignored.
QSize PGButtonBody::size(Kind kind, QSize label) { return {label.width() + 2 * sidePadding(kind), height}; }

QRectF PGButtonBody::contentRect(Kind kind, const QRectF& rect)
{
    const qreal pad = sidePadding(kind);
    return rect.adjusted(pad, 0, -pad, 0);
}

void PGButtonBody::paint(QPainter& p, const QRectF& rect, Kind kind, bool pressed, bool enabled, const Label& label)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Multiplied, not replaced, so a caller's own opacity still counts: 0.5 becomes 0.2.
    if (!enabled)
        p.setOpacity(p.opacity() * disabledOpacity);

    QColor fill = bg(kind);
    // Pressing scales the fill's own alpha, so Danger goes from 0.12 to about 0.084. Quiet has no
    // fill and therefore looks the same while pressed.
    if (fill.alpha() > 0) {
        if (pressed)
            fill.setAlphaF(float(fill.alphaF() * pressedFill));
        QPainterPath shape;
        shape.addRoundedRect(rect, radius, radius);
        p.fillPath(shape, fill);
    }
    const QColor line = stroke(kind);
    if (line.alpha() > 0) {
        // 1 px inside the shape: the pen runs along the rectangle inset by half its width.
        p.setPen(QPen(line, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    // An empty function would throw when called, so a control may come without a label.
    if (label)
        label(p, contentRect(kind, rect), fg(kind));
    p.restore();
}
