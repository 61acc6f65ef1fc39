#include "kit/controls/BoxedLabel.h"

#include "kit/Theme.h"

#include <QPainter>

BoxedLabel::Box BoxedLabel::field(const QColor& fill, int padX, int padY, qreal radius)
{
    return {fill, Theme::border(), radius, QMargins(padX, padY, padX, padY)};
}

BoxedLabel::Box BoxedLabel::filled(const QColor& fill, qreal radius, int padX, int padY)
{
    return {fill, QColor(), radius, QMargins(padX, padY, padX, padY)};
}

BoxedLabel::BoxedLabel(const QString& text, const QFont& font, const QColor& color, const Box& box, QWidget* parent)
    : Label(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    Theme::setTextColor(this, color);
    setBox(box);
    setText(text);
}

void BoxedLabel::setBox(const Box& box)
{
    m_box = box;
    setContentsMargins(box.padding);
    // As Label sets in the text of a label with a frame: by half an "x" on
    // the side it is aligned to (and it measures such a label a whole "x"
    // wider).
    const bool framed = (box.stroke.isValid() && box.stroke.alpha() > 0) || !box.padding.isNull();
    const int x = QFontMetrics(font()).horizontalAdvance(QLatin1Char('x'));
    setIndent(framed ? x / 2 : -1);
    m_extraWidth = framed ? x - x / 2 : 0;
    updateGeometry();
    update();
}

int BoxedLabel::extraWidth() const
{
    return alignment() & (Qt::AlignLeft | Qt::AlignRight) ? m_extraWidth : 0;
}

QSize BoxedLabel::sizeHint() const { return Label::sizeHint() + QSize(extraWidth(), 0); }

QSize BoxedLabel::minimumSizeHint() const { return Label::minimumSizeHint() + QSize(extraWidth(), 0); }

void BoxedLabel::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        const QRectF r(rect());
        Theme::drawRounded(p, r, m_box.radius < 0 ? r.height() / 2 : m_box.radius, m_box.fill, m_box.stroke);
    }
    Label::paintEvent(event);
}
