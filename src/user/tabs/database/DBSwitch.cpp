#include "user/tabs/database/DBSwitch.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

DBSwitch::DBSwitch(bool on, bool disabled, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_action(std::move(action))
{
    setCheckable(true);
    setOn(on);
    setEnabled(!disabled);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(trackWidth, trackHeight);
    connect(this, &QAbstractButton::toggled, this, &DBSwitch::onToggled);
}

void DBSwitch::setOn(bool on)
{
    m_ownerSets = true;
    setChecked(on);
    m_ownerSets = false;
    update();
}

// A click or the keyboard: ask the owner, keep showing its state.
void DBSwitch::nextCheckState() { request(); }

// Anything but the owner checked the button (the accessibility Toggle
// action): show the owner's state again and ask like a click does.
void DBSwitch::onToggled(bool checked)
{
    if (m_ownerSets)
        return;
    setOn(!checked);
    if (isEnabled())
        request();
}

void DBSwitch::request()
{
    emit pressedToChange();
    if (m_action)
        m_action();
}

void DBSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF track(0, 0, trackWidth, trackHeight);
    QPainterPath shape;
    shape.addRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    p.fillPath(shape, isChecked() ? Theme::ok() : Theme::borderStrong());
    constexpr qreal inset = 3, knob = 14;
    const qreal x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(x, inset, knob, knob));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Theme::info(), 1));
        p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), trackHeight / 2.0, trackHeight / 2.0);
    }
}
