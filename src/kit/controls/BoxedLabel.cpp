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
    : QLabel(parent)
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
    update();
}

void BoxedLabel::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        const QRectF r(rect());
        Theme::drawRounded(p, r, m_box.radius < 0 ? r.height() / 2 : m_box.radius, m_box.fill, m_box.stroke);
    }
    QLabel::paintEvent(event);
}
