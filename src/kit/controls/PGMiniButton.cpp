/*
 * Draws a small tinted button, either as a widget or straight into a list's painter. Both ways end
 * in drawMiniButton(), which takes its colours from fillFor() and borderFor(). sizeFor() and
 * sizeHint() add up the same paddings and symbol width that the drawing uses, so a change to one
 * must be made in the others.
 */
#include "kit/controls/PGMiniButton.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>

PGMiniButton::PGMiniButton(const QString& text, const QColor& tone, const QString& symbol, QWidget* parent)
    : HeldButton(parent), m_tone(tone), m_symbol(symbol)
{
    QString label = text;
    // The label is drawn with mnemonics on, where a single "&" would vanish and underline the next
    // letter; "A && B" shows as "A & B".
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));
    setText(ShownText::held(label));
    setFont(PGFont::system(10.5, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QColor PGMiniButton::fillFor(const QColor& tone, bool pressed)
{
    QColor c = tone == Theme::text() ? Theme::raised() : Theme::alpha(tone, 0.12);
    // Pressing scales the alpha already there: a tint of 0.12 goes down to 0.072.
    if (pressed)
        c.setAlphaF(c.alphaF() * 0.6f);
    return c;
}

QColor PGMiniButton::borderFor(const QColor& tone)
{
    return tone == Theme::text() ? Theme::border() : Theme::alpha(tone, 0.25);
}

namespace {

QFont miniFont() { return PGFont::system(10.5, QFont::Medium); }

// One drawing for the widget (its label with mnemonics) and painted rows.
void drawMiniButton(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, int textFlags,
                    const QColor& tone, const QString& symbol, bool enabled, bool down, bool focused, qreal dpr)
{
    // The painter may belong to a list that goes on drawing, so its state is put back on both ways
    // out.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Multiplying keeps the caller's own opacity: a painter at 0.8 draws a disabled button at 0.4.
    if (!enabled)
        p.setOpacity(p.opacity() * 0.5); // a disabled button reads as one
    Theme::drawRounded(p, rect, 5, PGMiniButton::fillFor(tone, down), PGMiniButton::borderFor(tone));
    if (focused)
        Theme::drawRounded(p, rect.adjusted(1, 1, -1, -1), 4, QColor(), Theme::alpha(tone, 0.6));
    const QRect r = rect.toRect();
    int x = r.left() + 7;
    if (text.isEmpty()) {
        if (!symbol.isEmpty())
            p.drawPixmap(QRect(r.left() + (r.width() - 10) / 2, r.top() + (r.height() - 10) / 2, 10, 10),
                         Icons::pixmap(symbol, tone, 10, dpr));
        p.restore();
        return;
    }
    if (!symbol.isEmpty()) {
        p.drawPixmap(QRect(x, r.top() + (r.height() - 10) / 2, 10, 10), Icons::pixmap(symbol, tone, 10, dpr));
        x += 14;
    }
    p.setPen(tone);
    p.setFont(font);
    // QRect::right() is left + width - 1, hence the + 1. In a 60 px button at 0 with a symbol, x
    // is 21 and the text gets 60 - 21 - 7 = 32 px.
    p.drawText(QRect(x, r.top(), r.right() + 1 - x - 7, r.height()), Qt::AlignVCenter | Qt::AlignLeft | textFlags, text);
    p.restore();
}

} // namespace

QSize PGMiniButton::sizeFor(const QString& text, const QString& symbol)
{
    if (text.isEmpty())
        return {7 + 10 + 7, 22};
    // Measures the text as it stands, since paint() draws it without mnemonics: pass "&" single
    // here, not doubled. A 32 px text with a symbol gives 32 + 14 + 14 = 60.
    int w = QFontMetrics(miniFont()).horizontalAdvance(text) + 14;
    if (!symbol.isEmpty())
        w += 10 + 4;
    return {w, 22};
}

void PGMiniButton::paint(QPainter& p, const QRectF& rect, const QString& text, const QColor& tone, const QString& symbol,
                         bool enabled, bool down, bool focused, qreal dpr)
{
    drawMiniButton(p, rect, text, miniFont(), 0, tone, symbol, enabled, down, focused, dpr);
}

QSize PGMiniButton::sizeHint() const
{
    const QFontMetrics fm(font());
    if (text().isEmpty())
        return {7 + 10 + 7, 22}; // a symbol alone, centred
    // text() holds doubled ampersands; measuring with the mnemonic flag counts each pair as the
    // one character drawn.
    int w = fm.size(Qt::TextShowMnemonic, text()).width() + 14;
    if (!m_symbol.isEmpty())
        w += 10 + 4;
    return {w, 22};
}

void PGMiniButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawMiniButton(p, QRectF(rect()), text(), font(), Qt::TextShowMnemonic, m_tone, m_symbol, isEnabled(), isDown(),
                   hasFocus(), devicePixelRatioF());
}
