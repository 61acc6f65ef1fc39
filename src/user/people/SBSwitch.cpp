#include "user/people/SBSwitch.h"

#include "kit/Theme.h"

#include <QPainter>

SBSwitch::SBSwitch(bool on, QWidget* parent) : QAbstractButton(parent), m_on(on)
{
    setFixedSize(34, 19);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void SBSwitch::setOn(bool on)
{
    m_on = on;
    update();
}

void SBSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF r(0, 0, 34, 19);
    p.setPen(hasFocus() ? QPen(Theme::alpha(Theme::brand(), 0.6), 1) : Qt::NoPen);
    p.setBrush(m_on ? Theme::brand() : Theme::alpha(Qt::white, 0.12));
    p.drawRoundedRect(r, 9.5, 9.5);
    p.setPen(Qt::NoPen);
    p.setBrush(m_on ? QColor(Qt::black) : QColor(212, 212, 216));
    const qreal x = m_on ? r.right() - 2 - 15 : 2;
    p.drawEllipse(QRectF(x, 2, 15, 15));
}
