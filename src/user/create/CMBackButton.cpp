/*
 * Paints the Back arrow by hand, in white on a faint plate under the pointer and in grey without a
 * plate otherwise. Hover and focus are drawn independently, so a focused button under the pointer
 * shows both.
 */
#include "user/create/CMBackButton.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/feedback/PlainTip.h"
#include "user/create/CMColor.h"

#include <QPainter>

CMBackButton::CMBackButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(28, 28);
    // Makes Qt repaint the button when the pointer enters or leaves; paintEvent() reads
    // underMouse() only while painting.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(plainTip(QStringLiteral("Back")));
    ShownText::setAccessibleName(this, QStringLiteral("Back"));
}

void CMBackButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A disabled button keeps its resting look under the pointer.
    const bool hover = underMouse() && isEnabled();
    if (hover)
        Theme::drawRounded(p, QRectF(rect()), 7, Theme::alpha(Theme::white(), 0.1), QColor());
    if (hasFocus())
        Theme::drawRounded(p, QRectF(rect()), 7, QColor(), Theme::alpha(Theme::white(), 0.25));
    const int px = PGFont::symbolPx(13);
    const QPixmap pm = Icons::pixmap(QStringLiteral("arrow.left"), hover ? Theme::white() : CMColor::zinc400(), px,
                                     devicePixelRatioF());
    p.drawPixmap(QRect((width() - px) / 2, (height() - px) / 2, px, px), pm);
}
