#include "kit/feedback/Pill.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"

#include <QPainter>

Pill::Pill(const QString& text, const QColor& tone, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFont(PGFont::system(10, QFont::DemiBold));
    setContentsMargins(6, 2, 6, 2);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
    setTone(tone.isValid() ? tone : Theme::muted());
}

Pill* Pill::forStatus(const QString& status, QWidget* parent) { return new Pill(status, tone(status), parent); }

QColor Pill::tone(const QString& status) { return Theme::color(Tone::Status, status); }

void Pill::setTone(const QColor& tone)
{
    m_tone = tone;
    Theme::setTextColor(this, tone);
    update();
}

QSize Pill::sizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return {fm.horizontalAdvance(text()) + m.left() + m.right(), fm.height() + m.top() + m.bottom()};
}

void Pill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r(rect());
    Theme::drawRounded(p, r, r.height() / 2, Theme::alpha(m_tone, 0.12), Theme::alpha(m_tone, 0.25));
    // Drawn unclipped: low marks such as "_" reach below the font's descent.
    p.setPen(m_tone);
    p.setFont(font());
    p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, text());
}
