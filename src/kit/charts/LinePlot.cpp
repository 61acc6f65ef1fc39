/*
 * Paints a line chart with grid lines, axis labels and optional filled areas from data kept in the
 * widget. Positions are fractions of the plot, x to the right and y upwards; map() turns them into
 * pixels inside plotRect(), which leaves room for the labels. setData() replaces all the data at
 * once and asks for a repaint, and paintEvent() then thins each series to suit the plot's width
 * before drawing it.
 */
#include "kit/charts/LinePlot.h"

#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

LinePlot::LinePlot(QWidget* parent) : QWidget(parent), m_grid(Theme::border())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(PGFont::system(9));
}

void LinePlot::setData(QList<Series> series, QList<YTick> ticks, QList<XMark> xMarks)
{
    m_series = std::move(series);
    m_ticks = std::move(ticks);
    m_xMarks = std::move(xMarks);
    // Assistive technology reads the axes the chart paints.
    QStringList y, x;
    for (const YTick& t : std::as_const(m_ticks))
        for (const QString& l : {t.left, t.right})
            if (!l.isEmpty())
                y << l;
    for (const XMark& m : std::as_const(m_xMarks))
        if (!m.label.isEmpty())
            x << m.label;
    // Ticks labelled 0 and 5 with a mark labelled Mon read "Values: 0, 5. Times: Mon". Without
    // labels the description is set to empty, which clears the one from earlier data.
    QStringList parts;
    if (!y.isEmpty())
        parts << QStringLiteral("Values: ") + y.join(QStringLiteral(", "));
    if (!x.isEmpty())
        parts << QStringLiteral("Times: ") + x.join(QStringLiteral(", "));
    setAccessibleDescription(parts.join(QStringLiteral(". ")));
    update();
}

void LinePlot::setGridColor(const QColor& c)
{
    m_grid = c;
    update();
}

QList<QPointF> LinePlot::thin(const QList<QPointF>& points, int maxPoints)
{
    // Past this check the list has at least three points, so first and last exist.
    if (maxPoints < 2 || points.size() <= maxPoints)
        return points;
    // Rounded up to keep the count within bounds: 1000 points at maxPoints 300 give a step of 4,
    // so 250 points and then the last one.
    const qsizetype step = (points.size() + maxPoints - 1) / maxPoints;
    QList<QPointF> out;
    out.reserve(maxPoints + 1);
    for (qsizetype i = 0; i < points.size(); i += step)
        out.append(points.at(i));
    // The steps can miss the final point, and the line must still reach its end. The result may
    // therefore hold maxPoints + 1 points, as reserved above.
    if (out.last() != points.last())
        out.append(points.last());
    return out;
}

QRectF LinePlot::plotRect() const
{
    const QFontMetrics fm(font());
    int leftW = 0, rightW = 0;
    for (const YTick& t : m_ticks) {
        leftW = std::max(leftW, ShownText::advance(fm, t.left));
        rightW = std::max(rightW, ShownText::advance(fm, t.right));
    }
    // A side with labels gets their widest advance and a 6 px gap. Half a text line stays free
    // above the plot, and below it when there are no x marks, because a tick's label is centred on
    // its line and would be cut off at the edge.
    const int padL = leftW ? leftW + 6 : 0;
    const int padR = rightW ? rightW + 6 : 4;
    const int padB = m_xMarks.isEmpty() ? fm.height() / 2 : fm.height() + 4;
    const int padT = fm.height() / 2;
    // A widget smaller than its labels still gets a plot of 1 px, so the size never becomes zero
    // or negative.
    return QRectF(padL, padT, std::max(1, width() - padL - padR), std::max(1, height() - padT - padB));
}

QPointF LinePlot::map(const QPointF& v) const
{
    const QRectF plot = plotRect();
    // std::clamp() would let NaN through, so values that are not finite become 0 first. y may pass
    // the plot by 5% either way: in a plot 100 px high, 1.2 is drawn 5 px above the top.
    const double x = std::isfinite(v.x()) ? std::clamp(v.x(), 0.0, 1.0) : 0.0;
    const double y = std::isfinite(v.y()) ? std::clamp(v.y(), -0.05, 1.05) : 0.0;
    return QPointF(plot.left() + x * plot.width(), plot.bottom() - y * plot.height());
}

void LinePlot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    const QFontMetrics fm(font());
    const QRectF plot = plotRect();
    const int padL = int(plot.left());

    // Grid and y labels.
    for (const YTick& t : m_ticks) {
        const qreal y = map({0, t.pos}).y();
        if (t.grid) {
            p.setPen(QPen(m_grid, 1));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        p.setPen(Theme::faint());
        if (!t.left.isEmpty())
            p.drawText(QRectF(0, y - fm.height() / 2.0, padL - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                       ShownText::slice(t.left));
        if (!t.right.isEmpty())
            p.drawText(QRectF(plot.right() + 6, y - fm.height() / 2.0, width() - plot.right() - 6, fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, ShownText::slice(t.right));
    }
    // X labels.
    p.setPen(Theme::faint());
    for (const XMark& m : m_xMarks) {
        const qreal x = map({m.pos, 0}).x();
        // A label is measured and drawn from its slice.
        const QString label = ShownText::slice(m.label);
        const int w = fm.horizontalAdvance(label) + 4;
        // Centred on its mark but kept inside the widget: a label 40 px wide at x 10 would start
        // at -10 and is moved to 0. The outer max() makes a label wider than the widget start at
        // its left edge.
        const qreal left = std::max(0.0, std::min(x - w / 2.0, double(width() - w)));
        p.drawText(QRectF(left, plot.bottom() + 4, w, fm.height()), Qt::AlignCenter, label);
    }
    // Series: areas first, then lines.
    const int maxPoints = std::max(2, int(plot.width()) * 2);
    // All areas are filled in a pass of their own, so that no series' area covers another series'
    // line.
    for (const Series& s : m_series) {
        if (!s.areaFill.isValid() || s.points.size() < 2)
            continue;
        const QList<QPointF> pts = thin(s.points, maxPoints);
        QPainterPath area;
        // The outline climbs from the base under the first point, follows the points and drops to
        // the base under the last, so the closing edge runs along areaBase.
        area.moveTo(map({pts.first().x(), s.areaBase}));
        // Pixel y grows downwards, so the smallest one is the highest point; the gradient has its
        // full colour there and fades out at areaBase.
        qreal top = plot.bottom();
        for (const QPointF& v : pts) {
            const QPointF at = map(v);
            top = std::min(top, at.y());
            area.lineTo(at);
        }
        area.lineTo(map({pts.last().x(), s.areaBase}));
        area.closeSubpath();
        if (s.areaGradient) {
            QLinearGradient g(0, top, 0, map({0, s.areaBase}).y());
            g.setColorAt(0, s.areaFill);
            QColor clear = s.areaFill;
            clear.setAlphaF(0);
            g.setColorAt(1, clear);
            p.fillPath(area, g);
        } else {
            p.fillPath(area, s.areaFill);
        }
    }
    for (const Series& s : m_series) {
        if (s.points.size() < 2)
            continue;
        const QList<QPointF> pts = thin(s.points, maxPoints);
        QPolygonF line;
        line.reserve(pts.size());
        for (const QPointF& v : pts)
            line.append(map(v));
        QPen pen(s.color, s.width);
        pen.setCapStyle(s.round ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(s.round ? Qt::RoundJoin : Qt::MiterJoin);
        if (s.dashed) {
            // Qt measures dashes in pen widths.
            QList<qreal> pattern = s.dash.isEmpty() ? QList<qreal>{3, 3} : s.dash;
            // The pattern is given in pixels: a dash of 3 with a pen 1.5 wide becomes 2 pen
            // widths, which keeps its length whatever the line's width.
            for (qreal& d : pattern)
                d /= s.width;
            pen.setDashPattern(pattern);
        }
        p.setPen(pen);
        p.drawPolyline(line);
    }
}
