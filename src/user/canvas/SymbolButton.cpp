/*
 * Draws one symbol as the whole button, without any style painting: opacity tells the disabled and
 * pressed states apart, and a faint ring marks keyboard focus.
 */
#include "user/canvas/SymbolButton.h"

#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "user/canvas/CanvasSymbols.h"

#include <QPainter>

SymbolButton::SymbolButton(const QString& symbol, double px, QSize frame, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_px(px), m_frame(frame), m_color(color)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(frame);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(!isEnabled() ? 0.4 : isDown() ? 0.6 : 1.0);
    if (hasFocus()) {
        p.setPen(QPen(Theme::alpha(Theme::white(), 60 / 255.0), 1));
        p.setBrush(Qt::NoBrush);
        // Half a pixel of inset keeps the 1 px line on whole pixels and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    CanvasSymbols::paint(p, m_symbol, QRectF(rect()), m_px, m_color);
}
