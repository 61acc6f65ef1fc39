/*
 * Sizes and paints the button by hand, without the platform style. sizeHint() and paintEvent()
 * measure label, icon and gap separately but by the same rule, so the 6 px gap and the mnemonic
 * text flag must match in both. Pressed, focused and disabled states are read afresh at each
 * paint.
 */
#include "kit/controls/PrimaryButton.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QPainter>

PrimaryButton::PrimaryButton(const QString& text, QWidget* parent) : HeldButton(parent)
{
    setFont(PGFont::system(13, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setIconSize(QSize(14, 14));
    setText(text);
}

QSize PrimaryButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // The 28 leaves 14 px on each side. A 50 px label with the 14 px icon gives 50 + 28 + 14 + 6 =
    // 98; paintEvent() then starts its 70 px of content at (98 - 70) / 2 = 14.
    int w = fm.size(Qt::TextShowMnemonic, text()).width() + 28;
    if (!icon().isNull())
        w += iconSize().width() + (text().isEmpty() ? 0 : 6);
    return {w, 32};
}

void PrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (!isEnabled())
        p.setOpacity(0.45); // a button that cannot act reads as such
    const QRectF r(rect());
    Theme::drawRounded(p, r, 6, isDown() ? Theme::alpha(Theme::brand(), 0.8) : Theme::brand(), QColor());
    // The ring is inset by 1 px, so its radius drops from 6 to 5 to follow the fill's corners.
    if (hasFocus())
        Theme::drawRounded(p, r.adjusted(1, 1, -1, -1), 5, QColor(), Theme::alpha(Theme::black(), 0.55));

    const QFontMetrics fm(font());
    const int textW = fm.size(Qt::TextShowMnemonic, text()).width();
    const bool hasIcon = !icon().isNull();
    const int gap = hasIcon && !text().isEmpty() ? 6 : 0;
    const int total = textW + (hasIcon ? iconSize().width() + gap : 0);
    int x = (width() - total) / 2;
    if (hasIcon) {
        icon().paint(&p, QRect(x, (height() - iconSize().height()) / 2, iconSize().width(), iconSize().height()));
        x += iconSize().width() + gap;
    }
    p.setPen(Theme::black());
    p.setFont(font());
    p.drawText(QRect(x, 0, textW, height()), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
