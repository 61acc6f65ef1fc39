/*
 * Paints a list of numbers as one antialiased line, with an optional gradient area beneath it.
 * setData stores the values and their domain and schedules a repaint. paintEvent then works from
 * that state alone: it scales the values to 0..1, thins them to the pixel width, maps them into
 * the inset rectangle, fills the area and strokes the line.
 */
#include "kit/charts/Sparkline.h"

#include "kit/charts/LinePlot.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

Sparkline::Sparkline(const QColor& color, const Look& look, QWidget* parent)
    : QWidget(parent), m_color(color), m_look(look)
{
}

void Sparkline::setData(const QList<double>& values, double lo, double hi)
{
    m_values = values;
    m_lo = lo;
    m_hi = hi;
    update();
}

void Sparkline::paintEvent(QPaintEvent*)
{
    if (m_values.size() < 2)
        return;
    const double span = m_hi - m_lo;
    // A non-finite domain, or lo at or above hi, paints nothing; this also keeps the division
    // below away from zero.
    if (!std::isfinite(span) || span <= 0)
        return;
    QList<QPointF> pts;
    pts.reserve(m_values.size());
    const double last = double(m_values.size() - 1);
    // Five values land at x 0, 0.25, 0.5, 0.75 and 1; with lo 10 and hi 20, a value of 15 gives y
    // 0.5. Values outside the domain are not clamped.
    for (qsizetype i = 0; i < m_values.size(); ++i)
        pts.append({double(i) / last, (m_values.at(i) - m_lo) / span});
    pts = LinePlot::thin(pts, width() * 2);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal in = m_look.inset;
    const QRectF r = QRectF(rect()).adjusted(in, in, -in, -in);
    QPolygonF line;
    // y is flipped because widget coordinates grow downwards; a non-finite value is drawn at the
    // bottom edge.
    for (const QPointF& v : pts)
        line.append({r.left() + v.x() * r.width(), r.bottom() - (std::isfinite(v.y()) ? v.y() : 0) * r.height()});
    if (m_look.areaOpacity > 0) {
        QPainterPath area;
        area.moveTo(line.first().x(), r.bottom());
        for (const QPointF& at : line)
            area.lineTo(at);
        area.lineTo(line.last().x(), r.bottom());
        area.closeSubpath();
        QLinearGradient g(0, r.top(), 0, r.bottom());
        QColor top = m_color, bottom = m_color;
        top.setAlphaF(m_look.areaOpacity);
        bottom.setAlphaF(0);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillPath(area, g);
    }
    QPen pen(m_color, m_look.width);
    pen.setCapStyle(m_look.round ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(m_look.round ? Qt::RoundJoin : Qt::MiterJoin);
    p.setPen(pen);
    p.drawPolyline(line);
}
