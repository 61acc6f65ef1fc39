/*
 * Button that paints itself completely: plate, focus ring, then symbol and text centred as one
 * group. The layout may stretch it sideways, but its height is fixed.
 */
#include "user/create/CMWhiteButton.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "user/create/CMColor.h"

#include <QPainter>

CMWhiteButton::CMWhiteButton(const QString& text, const QString& symbol, QWidget* parent)
    : HeldButton(parent), m_symbol(symbol)
{
    setText(text);
    setFont(PGFont::system(12, QFont::Bold));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(34);
}

QSize CMWhiteButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // The 40 px beyond the text leave room for the symbol, its gap and the sides.
    return {fm.horizontalAdvance(text()) + 40, 34};
}

void CMWhiteButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (!isEnabled())
        p.setOpacity(0.5);
    Theme::drawRounded(p, QRectF(rect()), 10, isDown() ? CMColor::zinc200() : Theme::white(), QColor());
    // The ring sits 1 px inside the plate with a radius of 9 instead of 10, so that its corners
    // run parallel to the plate's.
    if (hasFocus())
        Theme::drawRounded(p, QRectF(rect()).adjusted(1, 1, -1, -1), 9, QColor(), Theme::alpha(Theme::black(), 0.45));
    const QFontMetrics fm(font());
    const int textW = fm.horizontalAdvance(text());
    const int px = m_symbol.isEmpty() ? 0 : PGFont::symbolPx(12);
    const int gap = px ? 6 : 0;
    // Without a symbol px and gap are both 0, so 80 px of text in a 200 px button starts at x =
    // 60.
    int x = (width() - (textW + px + gap)) / 2;
    if (px) {
        p.drawPixmap(QRect(x, (height() - px) / 2, px, px), Icons::pixmap(m_symbol, Theme::black(), px, devicePixelRatioF()));
        x += px + gap;
    }
    p.setPen(Theme::black());
    p.setFont(font());
    p.drawText(QRect(x, 0, textW, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
