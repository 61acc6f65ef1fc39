#include "kit/controls/PGSwitch.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

PGSwitch::PGSwitch(bool on, bool disabled, std::function<void(bool)> set, QWidget* parent)
    : QAbstractButton(parent), m_set(std::move(set))
{
    setCheckable(true);
    m_ownerSets = true;
    setChecked(on);
    m_ownerSets = false;
    setEnabled(!disabled);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(trackWidth, trackHeight);
    connect(this, &QAbstractButton::toggled, this, &PGSwitch::onToggled);
}

void PGSwitch::setOn(bool on)
{
    m_ownerSets = true;
    setChecked(on);
    m_ownerSets = false;
}

void PGSwitch::setOnColor(const QColor& color)
{
    m_onColor = color;
    update();
}

// A click or the keyboard: ask, and keep showing what the owner gave.
void PGSwitch::nextCheckState() { request(!isChecked()); }

// Anything but the owner checked the button (the accessibility Toggle action
// calls toggle()): show the owner's state again and ask like a click does.
void PGSwitch::onToggled(bool checked)
{
    if (m_ownerSets)
        return;
    setOn(!checked);
    if (isEnabled())
        request(checked);
}

void PGSwitch::request(bool wanted)
{
    // The owner decides: the switch asks and keeps showing what it was given.
    emit setRequested(wanted);
    if (m_set)
        m_set(wanted);
}

void PGSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = track.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(track, r, r);
    const bool on = isChecked();
    QColor fill = on ? (m_onColor.isValid() ? m_onColor : Theme::brand()) : Theme::alpha(QColor(255, 255, 255), 0.16);
    if (isDown())
        fill = fill.darker(115);
    p.fillPath(shape, fill);

    const qreal inset = 1.5;
    const qreal d = track.height() - 2 * inset;
    const qreal x = on ? track.right() - inset - d : track.left() + inset;
    const QRectF knob(x, track.top() + inset, d, d);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(knob);
}
