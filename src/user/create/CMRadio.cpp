/*
 * Draws a radio mark and holds its on/off state; the static paint() does the drawing for the
 * widget and for code that has only a painter. The widget ignores the mouse, so clicks go to what
 * lies beneath it.
 */
#include "user/create/CMRadio.h"

#include "kit/ThemeGreys.h"
#include "user/create/CMColor.h"

#include <QPainter>

CMRadio::CMRadio(bool on, QWidget* parent) : QWidget(parent), m_on(on)
{
    setFixedSize(16, 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CMRadio::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
}

void CMRadio::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QPointF(0, 0), m_on);
}

void CMRadio::paint(QPainter& p, QPointF at, bool on)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(at);
    p.setPen(QPen(on ? Theme::white() : CMColor::zinc600(), 2));
    p.setBrush(Qt::NoBrush);
    // The 2 px pen is centred on this 14 px circle, so the ring covers 0 to 16.
    p.drawEllipse(QRectF(1, 1, 14, 14));
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::white());
        p.drawEllipse(QRectF(4, 4, 8, 8));
    }
    p.restore();
}
