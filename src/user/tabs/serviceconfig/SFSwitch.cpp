#include "user/tabs/serviceconfig/SFSwitch.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

SFSwitch::SFSwitch(bool on, std::function<void(bool)> set, QWidget* parent) : PGSwitch(on, false, std::move(set), parent)
{
}

void SFSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = track.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(track, r, r);
    QColor fill = isChecked() ? Theme::ok() : Theme::alpha(QColor(255, 255, 255), 0.16);
    if (isDown())
        fill = fill.darker(115);
    p.fillPath(shape, fill);
    const qreal inset = 1.5;
    const qreal d = track.height() - 2 * inset;
    const qreal x = isChecked() ? track.right() - inset - d : track.left() + inset;
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(x, track.top() + inset, d, d));
}
