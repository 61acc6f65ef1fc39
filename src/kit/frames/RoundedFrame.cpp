#include "kit/frames/RoundedFrame.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

RoundedFrame::RoundedFrame(QWidget* parent) : RoundedFrame(8, Theme::surface(), Theme::border(), parent) {}

RoundedFrame::RoundedFrame(qreal radius, const QColor& fill, const QColor& stroke, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_fill(fill), m_stroke(stroke)
{
}

void RoundedFrame::setRadius(qreal radius)
{
    m_radius = radius;
    updateMask();
    update();
}

void RoundedFrame::setFill(const QColor& fill)
{
    m_fill = fill;
    update();
}

void RoundedFrame::setStroke(const QColor& stroke)
{
    m_stroke = stroke;
    update();
}

void RoundedFrame::setClipped(bool clipped, qreal outset)
{
    m_clipped = clipped;
    m_outset = outset;
    updateMask();
}

void RoundedFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), m_radius, m_fill, m_stroke);
}

void RoundedFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void RoundedFrame::updateMask()
{
    if (!m_clipped) {
        clearMask();
        return;
    }
    setMask(roundedRegion(rect(), m_radius, m_outset));
}

QRegion RoundedFrame::roundedRegion(const QRect& rect, qreal radius, qreal outset)
{
    // Built from rows of pixels, not from a polygon: a region made from a
    // polygon is empty past 100,000 px (and Qt leaks the polygon's edge table
    // then). A corner needs a row per pixel of its radius and one rectangle
    // spans the rest, so a frame around thousands of rows costs what a card
    // does. A pixel is inside when its centre is inside the shape.
    if (rect.isEmpty())
        return {};
    const QRectF shape = QRectF(rect).adjusted(-outset, -outset, outset, outset);
    const qreal r = std::max<qreal>(0, std::min({radius + outset, shape.width() / 2, shape.height() / 2}));
    // The pixels of row y whose centres lie inside the shape, or an empty span.
    auto span = [&](int y) {
        const qreal centre = y + 0.5;
        const qreal d = std::min(centre - shape.top(), shape.bottom() - centre); // from the nearer edge
        qreal in = 0;
        if (d < r) {
            const qreal dy = r - d;
            in = r - std::sqrt(std::max<qreal>(0, r * r - dy * dy));
        }
        const int from = std::max(rect.left(), int(std::ceil(shape.left() + in - 0.5)));
        const int to = std::min(rect.right(), int(std::floor(shape.right() - in - 0.5)));
        return std::pair(from, to);
    };
    const int corner = std::min(int(std::ceil(r)) + 1, rect.height() / 2);
    QList<QRect> rows;
    rows.reserve(2 * corner + 1);
    auto add = [&](int y, int height) {
        const auto [from, to] = span(y);
        if (to < from || height <= 0)
            return;
        if (!rows.isEmpty() && rows.last().left() == from && rows.last().right() == to && rows.last().bottom() == y - 1)
            rows.last().setBottom(y + height - 1);
        else
            rows.append(QRect(QPoint(from, y), QPoint(to, y + height - 1)));
    };
    for (int y = rect.top(); y < rect.top() + corner; ++y)
        add(y, 1);
    add(rect.top() + corner, rect.height() - 2 * corner); // the straight sides
    for (int y = rect.bottom() - corner + 1; y <= rect.bottom(); ++y)
        add(y, 1);
    QRegion region;
    region.setRects(rows.constData(), int(rows.size()));
    return region;
}
