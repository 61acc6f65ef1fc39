#include "kit/controls/PGChip.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QPainter>
#include <QPainterPath>

namespace {
bool isMuted(const QColor& c) { return c.rgba() == Theme::muted().rgba(); }
QColor textOf(const QColor& tone) { return isMuted(tone) ? Theme::alpha(Theme::text(), 0.8) : tone; }
QColor fillOf(const QColor& tone) { return isMuted(tone) ? Theme::alpha(Theme::white(), 0.06) : Theme::alpha(tone, 0.12); }
} // namespace

PGChip::PGChip(const QString& text, const QColor& tone, bool mono, QWidget* parent)
    : QWidget(parent), m_text(text), m_tone(tone)
{
    setFont(chipFont(mono));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text); // painted: assistive technology reads the tag's text
}

void PGChip::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void PGChip::setTone(const QColor& tone)
{
    m_tone = tone;
    update();
}

QColor PGChip::textColor() const { return textOf(m_tone); }

QColor PGChip::fillColor() const { return fillOf(m_tone); }

QFont PGChip::chipFont(bool mono) { return mono ? PGFont::mono(10) : PGFont::system(10, QFont::Medium); }

QSize PGChip::chipSize(const QString& text, bool mono)
{
    const QFontMetrics fm(chipFont(mono));
    return {fm.horizontalAdvance(text) + 10, fm.height() + 4};
}

void PGChip::paintChip(QPainter& p, const QRect& rect, const QString& text, const QColor& tone, bool mono)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect), 4, 4);
    p.fillPath(shape, fillOf(tone));
    p.setFont(chipFont(mono));
    p.setPen(textOf(tone));
    p.drawText(QRectF(rect).adjusted(5, 2, -5, -2), Qt::AlignCenter | Qt::TextSingleLine, text);
    p.restore();
}

QSize PGChip::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(m_text) + 10, fm.height() + 4};
}

void PGChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(shape, fillColor());
    p.setFont(font());
    p.setPen(textColor());
    p.drawText(QRectF(rect()).adjusted(5, 2, -5, -2), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
