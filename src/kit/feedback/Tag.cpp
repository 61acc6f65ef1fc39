/*
 * Draws a small tinted text tag, either as a widget or straight into a painter for rows that paint
 * their tags themselves. The static functions for size, colours and painting take all they need as
 * arguments. The widget's sizeHint() and paintEvent() pass them its own text, tone and look, so
 * both routes give the same result for the same input.
 */
#include "kit/feedback/Tag.h"

#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QPainter>

namespace {
constexpr int DotSide = 6;
constexpr int DotGap = 5;

bool isMuted(const QColor& c) { return c.rgba() == Theme::muted().rgba(); }
// Extra room before the text: 6 + 5 = 11 px with a dot. The constructor's margins, sizeFor() and
// paint() all add this same amount and have to keep agreeing.
int lead(const Tag::Look& look) { return look.dot ? DotSide + DotGap : 0; }
} // namespace

Tag::Look Tag::capsule() { return {PGFont::system(10, QFont::DemiBold), 6, 2, -1, 0.12, 0.25, false, false}; }

Tag::Look Tag::label() { return {PGFont::system(9, QFont::DemiBold), 5, 2, 4, 0.15, 0, false, false}; }

Tag::Look Tag::chip(bool mono)
{
    return {mono ? PGFont::mono(10) : PGFont::system(10, QFont::Medium), 5, 2, 4, 0.12, 0, false, true};
}

Tag::Look Tag::dotted() { return {PGFont::system(11, QFont::Medium), 7, 2, 5, 0.12, 0, true, false}; }

Tag::Tag(const QString& text, const QColor& tone, const Look& look, QWidget* parent) : Label(parent), m_look(look)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFont(look.font);
    setContentsMargins(look.padX + lead(look), look.padY, look.padX, look.padY);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
    // An invalid tone becomes the muted one here; setTone() itself stores its argument as it is.
    setTone(tone.isValid() ? tone : Theme::muted());
}

void Tag::setTone(const QColor& tone)
{
    m_tone = tone;
    Theme::setTextColor(this, textColor());
    update();
}

QColor Tag::textColor(const QColor& tone, const Look& look)
{
    // Muted is recognised by its rgba value, so an equal colour from elsewhere counts as muted
    // too.
    return look.neutralMuted && isMuted(tone) ? Theme::alpha(Theme::text(), 0.8) : tone;
}

QColor Tag::fillColor(const QColor& tone, const Look& look)
{
    return look.neutralMuted && isMuted(tone) ? Theme::alpha(Theme::white(), 0.06) : Theme::alpha(tone, look.fill);
}

QSize Tag::sizeFor(const QString& text, const Look& look)
{
    const QFontMetrics fm(look.font);
    // A text 30 px wide in the dotted look takes 30 + 7 * 2 + 11 = 55 px.
    return {ShownText::advance(fm, text) + look.padX * 2 + lead(look), fm.height() + look.padY * 2};
}

void Tag::paint(QPainter& p, const QRectF& rect, const QString& text, const QColor& tone, const Look& look)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A capsule 18 px high gets a radius of 9, so its ends are half circles.
    const qreal radius = look.radius < 0 ? rect.height() / 2 : look.radius;
    Theme::drawRounded(p, rect, radius, fillColor(tone, look),
                       look.stroke > 0 ? Theme::alpha(tone, look.stroke) : QColor());
    const QColor ink = textColor(tone, look);
    if (look.dot) {
        // The centre is cut to a whole pixel: from top 0 and height 19 it is 9, and the dot spans
        // 6 to 12 with sharp limits.
        const int cy = int(rect.top()) + int(rect.height()) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QRectF(rect.left() + look.padX, cy - DotSide / 2.0, DotSide, DotSide));
    }
    // Drawn unclipped: low marks such as "_" reach below the font's descent.
    p.setPen(ink);
    p.setFont(look.font);
    p.drawText(rect.adjusted(look.padX + lead(look), look.padY, -look.padX, -look.padY),
               Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, ShownText::slice(text));
    p.restore();
}

// The widget reads its own font (the look's unless someone set another).
QSize Tag::sizeHint() const
{
    Look look = m_look;
    look.font = font();
    return sizeFor(text(), look);
}

void Tag::paintEvent(QPaintEvent*)
{
    // The same font swap as in sizeHint(), so the text is drawn in the font it was measured with.
    Look look = m_look;
    look.font = font();
    QPainter p(this);
    paint(p, QRectF(rect()), text(), m_tone, look);
}
