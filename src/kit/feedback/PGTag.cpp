#include "kit/feedback/PGTag.h"

#include "kit/PGFont.h"

#include <QFontMetrics>
#include <QPainter>

PGTag::PGTag(const QString& text, const QColor& tone, QWidget* parent)
    : QWidget(parent), m_text(text.toUpper()), m_tone(tone)
{
    setFont(PGFont::system(9, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QString());
    setAccessibleName(text); // painted: read as its text
}

QSize PGTag::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text) + 10, fm.height() + 4};
}

void PGTag::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_tone;
    fill.setAlphaF(0.15f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    p.setPen(m_tone);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
