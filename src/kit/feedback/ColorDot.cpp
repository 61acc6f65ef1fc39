/*
 * Fixes its size at construction and fills that square with a circle; setColor() only swaps the
 * colour and repaints.
 */
#include "kit/feedback/ColorDot.h"

#include <QPainter>

ColorDot::ColorDot(int side, const QColor& color, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFixedSize(side, side);
}

void ColorDot::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ColorDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(rect()));
}
