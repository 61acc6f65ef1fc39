/*
 * Draws a push button by hand: a rounded raised panel with its icon and text centred as one group.
 * The size hint and the painting measure the text with the same font, mnemonic flag and 5 px gap,
 * so a change to one has to be made in the other or the content stops fitting.
 */
#include "kit/controls/GhostButton.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QEvent>
#include <QPainter>

GhostButton::GhostButton(const QString& text, QWidget* parent) : HeldButton(parent)
{
    setFont(PGFont::system(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setIconSize(QSize(13, 13));
    setText(text);
}

bool GhostButton::event(QEvent* e)
{
    // An explicit name wins; otherwise the tooltip names an icon-only button.
    if (e->type() == QEvent::ToolTipChange && text().isEmpty()) {
        // A name that differs from the last one taken from the tooltip was set by someone else and
        // stays; one that still matches follows the new tooltip.
        if (accessibleName().isEmpty() || accessibleName() == m_nameFromTip) {
            m_nameFromTip = ShownText::spoken(toolTip());
            setAccessibleName(m_nameFromTip);
        }
    }
    return QAbstractButton::event(e);
}

QSize GhostButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // 10 px of padding on each side. With a 40 px text and the 13 px icon the width is 20 + 40 +
    // 13 + 5 = 78; the icon alone gives 33.
    int w = 20;
    if (!text().isEmpty())
        w += fm.size(Qt::TextShowMnemonic, text()).width();
    if (!icon().isNull())
        w += iconSize().width() + (text().isEmpty() ? 0 : 5);
    return {std::max(w, 26), 26};
}

void GhostButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(rect());
    Theme::drawRounded(p, r, 6, isDown() ? Theme::alpha(Theme::raised(), 0.6) : Theme::raised(),
                       hasFocus() ? Theme::alpha(Theme::brand(), 0.6) : Theme::border());

    const QFontMetrics fm(font());
    const int textW = text().isEmpty() ? 0 : fm.size(Qt::TextShowMnemonic, text()).width();
    const bool hasIcon = !icon().isNull();
    const int gap = hasIcon && textW > 0 ? 5 : 0;
    const int total = textW + (hasIcon ? iconSize().width() + gap : 0);
    // In a 78 px wide button holding 58 px of content this starts at 10, the side padding counted
    // in sizeHint().
    int x = (width() - total) / 2;
    if (hasIcon) {
        icon().paint(&p, QRect(x, (height() - iconSize().height()) / 2, iconSize().width(), iconSize().height()));
        x += iconSize().width() + gap;
    }
    if (textW > 0) {
        p.setPen(Theme::text());
        p.setFont(font());
        p.drawText(QRect(x, 0, textW, height()), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
}
