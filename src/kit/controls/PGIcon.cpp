/*
 * Paints one tinted symbol as a button of fixed size. paintEvent() hands its rectangle and its
 * pressed and enabled state to the plain button style, along with a callback that draws the
 * symbol. Changing the symbol or the tone stores the value and asks for a repaint.
 */
#include "kit/controls/PGIcon.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/controls/PGAnyButtonStyle.h"
#include "kit/PGFont.h"
#include "kit/feedback/PlainTip.h"

#include <QPainter>

PGIcon::PGIcon(const QString& name, const QColor& tone, const QString& help, std::function<void()> action,
               QWidget* parent)
    : QAbstractButton(parent), m_name(name), m_tone(tone)
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    setHelp(help);
    // Calling an empty std::function throws, so without an action nothing is connected.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void PGIcon::setName(const QString& name)
{
    m_name = name;
    update();
}

void PGIcon::setTone(const QColor& tone)
{
    m_tone = tone;
    update();
}

void PGIcon::setHelp(const QString& help)
{
    setToolTip(plainTip(help));
    setAccessibleName(ShownText::spoken(help));
}

void PGIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PGAnyButtonStyle::Configuration c;
    c.rect = QRectF(rect());
    c.pressed = isDown();
    c.enabled = isEnabled();
    // The colour the style offers is ignored in favour of m_tone, so the fade of a disabled button
    // has to be applied here.
    c.label = [this](QPainter& painter, const QRectF& box, const QColor&) {
        const int px = PGFont::symbolPx(11);
        QColor tone = m_tone;
        if (!isEnabled())
            tone.setAlphaF(float(tone.alphaF() * PGButtonBody::disabledOpacity));
        const QPixmap pm = Icons::pixmap(m_name, tone, px, painter.device()->devicePixelRatioF());
        painter.drawPixmap(QPointF(box.center().x() - px / 2.0, box.center().y() - px / 2.0), pm);
    };
    PGAnyButtonStyle::plain().draw(p, c);
}
