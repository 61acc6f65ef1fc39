/*
 * Draws an eye symbol for the current state and keeps the tooltip and the accessible name in step
 * with it. A click changes nothing here; the owner calls setRevealed().
 */
#include "user/tabs/database/DBEyeButton.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"

#include <QPainter>

DBEyeButton::DBEyeButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(20, 20);
    setCursor(Qt::PointingHandCursor);
    // Sets the first tooltip and accessible name, which the member's default alone would not.
    setRevealed(false);
}

void DBEyeButton::setRevealed(bool revealed)
{
    m_revealed = revealed;
    const QString tip = revealed ? QStringLiteral("Hide") : QStringLiteral("Reveal");
    setToolTip(plainTip(tip));
    ShownText::setAccessibleName(this, tip);
    update();
}

void DBEyeButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.setOpacity(0.6);
    constexpr int px = 11;
    const QString symbol = m_revealed ? QStringLiteral("eye.slash") : QStringLiteral("eye");
    // Centres the symbol: (20 - 11) / 2 = 4.5 px from each side.
    p.drawPixmap(QPointF((width() - px) / 2.0, (height() - px) / 2.0),
                 Icons::pixmap(symbol, Theme::muted(), px, devicePixelRatioF()));
    if (hasFocus()) {
        // Undoes the 0.6 of a pressed button, so the focus ring is drawn at full strength.
        p.setOpacity(1);
        p.setPen(QPen(Theme::info(), 1));
        p.setBrush(Qt::NoBrush);
        // Half a pixel of inset keeps the 1 px line inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}
