#include "kit/controls/PGSwitch.h"

#include "kit/ClickToggle.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// What tells one look from another; everything else is shared.
struct Spec {
    QSize track;
    qreal edgeInset;   // the track's inset from the widget's edge
    qreal knobInset;   // the knob's inset from the track's edge
    qreal knobSide;    // 0: as high as the track leaves room for
    QColor on, off, knobOn, knobOff;
    QPen knobPen;
    bool darkerWhenDown;
    enum class Ring { None, Edge, Inside } ring;
    QColor ringColour;
};

Spec spec(PGSwitch::Look look)
{
    switch (look) {
    case PGSwitch::Look::Database:
        return {{36, 20}, 0, 3, 14, Theme::ok(), Theme::borderStrong(), Theme::white(), Theme::white(),
                Qt::NoPen, false, Spec::Ring::Inside, Theme::info()};
    case PGSwitch::Look::Panel:
        return {{34, 19}, 0, 2, 15, Theme::brand(), Theme::alpha(Theme::white(), 0.12), Theme::black(),
                Theme::grey(Theme::Grey::zinc300), Qt::NoPen, false, Spec::Ring::Edge, Theme::alpha(Theme::brand(), 0.6)};
    case PGSwitch::Look::Page:
        break;
    }
    return {{PGSwitch::trackWidth, PGSwitch::trackHeight}, 0.5, 1.5, 0, Theme::brand(),
            Theme::alpha(Theme::white(), 0.16), Theme::white(), Theme::white(), QPen(Theme::alpha(Theme::black(), 40 / 255.0), 0.5),
            true, Spec::Ring::None, {}};
}

} // namespace

PGSwitch::PGSwitch(bool on, bool disabled, std::function<void(bool)> set, QWidget* parent)
    : PGSwitch(Look::Page, on, disabled, std::move(set), parent)
{
}

PGSwitch::PGSwitch(Look look, bool on, bool disabled, std::function<void(bool)> set, QWidget* parent)
    : QAbstractButton(parent), m_look(look), m_set(std::move(set))
{
    ClickToggle::install();
    setCheckable(true);
    m_ownerSets = true;
    setChecked(on);
    m_ownerSets = false;
    setEnabled(!disabled);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(spec(look).track);
    connect(this, &QAbstractButton::toggled, this, &PGSwitch::onToggled);
}

QSize PGSwitch::sizeHint() const { return spec(m_look).track; }

void PGSwitch::setOn(bool on)
{
    m_ownerSets = true;
    setChecked(on);
    m_ownerSets = false;
    update();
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
    paint(p, QRectF(QPointF(0, 0), QSizeF(spec(m_look).track)), isChecked(), isEnabled(), m_look, isDown(), hasFocus(),
          m_onColor);
}

void PGSwitch::paint(QPainter& p, const QRectF& rect, bool on, bool enabled, Look look, bool down, bool focused,
                     const QColor& onColor)
{
    const Spec s = spec(look);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        p.setOpacity(p.opacity() * 0.5);
    const QRectF track = rect.adjusted(s.edgeInset, s.edgeInset, -s.edgeInset, -s.edgeInset);
    const qreal r = track.height() / 2;
    QColor fill = on ? (onColor.isValid() ? onColor : s.on) : s.off;
    if (s.darkerWhenDown && down)
        fill = fill.darker(115);
    p.setPen(s.ring == Spec::Ring::Edge && focused ? QPen(s.ringColour, 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawRoundedRect(track, r, r);

    const qreal d = s.knobSide > 0 ? s.knobSide : track.height() - 2 * s.knobInset;
    const qreal x = on ? track.right() - s.knobInset - d : track.left() + s.knobInset;
    p.setPen(s.knobPen);
    p.setBrush(on ? s.knobOn : s.knobOff);
    p.drawEllipse(QRectF(x, track.top() + s.knobInset, d, d));

    if (s.ring == Spec::Ring::Inside && focused) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(s.ringColour, 1));
        p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }
    p.restore();
}
