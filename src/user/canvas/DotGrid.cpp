#include "DotGrid.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

DotGrid::Layout DotGrid::layout(QPointF offset, double scale)
{
    Layout l;
    const double s = Spacing * scale;
    if (!std::isfinite(s) || s <= 4 || !std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        return l;
    l.spacing = s;
    l.x0 = std::fmod(offset.x(), s) - s; // truncating remainder, sign of the offset
    l.y0 = std::fmod(offset.y(), s) - s;
    return l;
}

void DotGrid::paint(QPainter& p, QSizeF size, QPointF offset, double scale)
{
    const Layout l = layout(offset, scale);
    if (l.spacing <= 0)
        return;
    const double w = size.width(), h = size.height();
    const double r = Diameter / 2;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (double x = l.x0; x < w + l.spacing; x += l.spacing)
        for (double y = l.y0; y < h + l.spacing; y += l.spacing)
            path.addEllipse(QRectF(x - r, y - r, Diameter, Diameter));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, qRound(0.15 * 255)));
    p.drawPath(path);
    p.restore();
}
