#include "user/tabs/servicecore/SCSpark.h"

#include "user/tabs/servicecore/SCChartMath.h"
#include "user/tabs/servicecore/SCLineChart.h"

#include <QPainter>

#include <cmath>

SCSpark::SCSpark(const QList<double>& values, const QColor& color, QWidget* parent)
    : QWidget(parent), m_values(values), m_color(color)
{
    setFixedSize(120, 36);
}

void SCSpark::setValues(const QList<double>& values)
{
    m_values = values;
    update();
}

void SCSpark::paintEvent(QPaintEvent*)
{
    if (m_values.size() < 2)
        return;
    const SCChartMath::Domain d = SCChartMath::sparkDomain(m_values);
    const double span = d.hi - d.lo;
    if (!std::isfinite(span) || span <= 0)
        return;
    QList<QPointF> pts;
    pts.reserve(m_values.size());
    const double last = double(m_values.size() - 1);
    for (qsizetype i = 0; i < m_values.size(); ++i)
        pts.append({double(i) / last, (m_values.at(i) - d.lo) / span});
    pts = SCLineChart::thin(pts, width() * 2);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, 1.5);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPolygonF line;
    for (const QPointF& v : pts)
        line.append({r.left() + v.x() * r.width(), r.bottom() - (std::isfinite(v.y()) ? v.y() : 0) * r.height()});
    p.drawPolyline(line);
}
