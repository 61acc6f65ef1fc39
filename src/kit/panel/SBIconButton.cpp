/*
 * Paints a square symbol button from three flags: on, hovered and busy. foreground() and fill()
 * derive the colours at paint time, so a change of state stores its flag and asks for a repaint.
 * Busy also disables the button and puts a child spinner, created with the button, in place of the
 * symbol.
 */
#include "kit/panel/SBIconButton.h"
#include "kit/ShownText.h"

#include "kit/feedback/PlainTip.h"

#include "kit/Icons.h"
#include "kit/feedback/PGBusy.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

SBIconButton::SBIconButton(const QString& icon, const QString& help, const QColor& tone, int size, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_tone(tone), m_size(size)
{
    setFixedSize(size, size);
    setFocusPolicy(Qt::TabFocus);
    setHelp(help);
    m_spinner = new PGBusy(this);
    m_spinner->setColor(tone);
    m_spinner->move((size - m_spinner->width()) / 2, (size - m_spinner->height()) / 2);
    m_spinner->hide();
}

void SBIconButton::setIcon(const QString& icon)
{
    m_icon = icon;
    update();
}

void SBIconButton::setHelp(const QString& help)
{
    setToolTip(plainTip(help)); // may carry a name from the server
    setAccessibleName(ShownText::spoken(help));
}

void SBIconButton::setTone(const QColor& tone)
{
    m_tone = tone;
    m_spinner->setColor(tone);
    update();
}

void SBIconButton::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
}

void SBIconButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    // A disabled widget gets no mouse or key input, and it loses the keyboard focus if it had it.
    setEnabled(!busy);
    m_spinner->setVisible(busy);
    update();
}

QColor SBIconButton::foreground() const
{
    if ((m_on || m_hover) && m_tone == Theme::muted())
        return Theme::text();
    return m_tone;
}

QColor SBIconButton::fill() const
{
    // On is tested first, so a button that is on keeps 0.12 under the pointer instead of dropping
    // to 0.07.
    if (m_on)
        return Theme::alpha(Theme::white(), 0.12);
    if (m_hover)
        return Theme::alpha(Theme::white(), 0.07);
    return Qt::transparent;
}

void SBIconButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
}

void SBIconButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

void SBIconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor bg = fill();
    if (bg.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(shape, bg);
    }
    if (m_busy)
        return; // the spinner child draws itself
    const int px = 12;
    const QPixmap pm = Icons::pixmap(m_icon, foreground(), px, devicePixelRatioF());
    // In the default 28 px square the 12 px symbol starts at (28 - 12) / 2 = 8 on both axes;
    // dividing by 2.0 keeps the half pixel of an odd size.
    p.drawPixmap(QPointF((width() - px) / 2.0, (height() - px) / 2.0), pm);
}
