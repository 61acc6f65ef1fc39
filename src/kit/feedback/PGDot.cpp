#include "kit/feedback/PGDot.h"

#include <QPainter>

PGDot::PGDot(bool on, const QColor& off, const QColor& onColor, QWidget* parent)
    : QWidget(parent), m_on(on), m_off(off), m_onColor(onColor)
{
    setFixedSize(side, side);
}

void PGDot::setOn(bool on)
{
    m_on = on;
    update();
}

void PGDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color());
    p.drawEllipse(QRectF(rect()));
}
