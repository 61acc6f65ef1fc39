/*
 * Paints a one-line check row from left to right: box, optional icon, label. The checked state
 * lives in QAbstractButton, which flips it on a click, and paintEvent() only reads it. sizeHint()
 * and paintEvent() each spell out the same pixel widths, so a change to one must be made in the
 * other.
 */
#include "kit/controls/PGCheckRow.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

PGCheckRow::PGCheckRow(const QString& label, const std::optional<QString>& icon, const QColor& iconColor, QWidget* parent)
    : HeldButton(parent), m_icon(icon), m_iconColor(iconColor)
{
    setCheckable(true);
    setText(ShownText::held(label));
    setFont(PGFont::system(11));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize PGCheckRow::sizeHint() const
{
    const QFontMetrics fm(font());
    // Box 12 and gap 6, then the icon's 11 and 6: a 40 px label needs 58 px, or 75 px with an
    // icon.
    int w = 12 + 6 + fm.horizontalAdvance(text());
    if (m_icon)
        w += 11 + 6;
    return {w, std::max(18, fm.height())};
}

void PGCheckRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int cy = height() / 2;
    int x = 0;
    const bool on = isChecked();
    const QPixmap box = Icons::pixmap(on ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
                                      on ? Theme::text() : Theme::faint(), 12, devicePixelRatioF());
    p.drawPixmap(QRect(x, cy - 6, 12, 12), box);
    x += 18;
    if (m_icon) {
        p.drawPixmap(QRect(x, cy - 5, 11, 11), Icons::pixmap(*m_icon, m_iconColor, 11, devicePixelRatioF()));
        x += 17;
    }
    p.setPen(Theme::muted());
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        p.setPen(Theme::alpha(Theme::brand(), 0.6));
        // One pixel less each way, as a 1 px outline otherwise falls outside the right and bottom
        // edges.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
