/*
 * Plots dated series and shows a tooltip for the day picked by mouse or arrow keys. setData stores
 * the input and the date range, and rebuild converts it to the 0 to 1 coordinates and axis marks
 * that LinePlot draws. The input handlers change only m_hover, a Julian day that may be
 * fractional, through setHover. hoverIndex resolves it to the nearest date on each use, so the
 * painted tip and the accessible description name the same point.
 */
#include "user/monitoring/PGLineChart.h"

#include "core/Fmt.h"
#include "core/PGMon.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal TipPadX = 9;
constexpr qreal TipPadY = 7;
constexpr qreal TipSpacing = 3;
} // namespace

PGLineChart::PGLineChart(const QList<QDate>& dates, const QList<PGSeries>& series, bool money, int height,
                         QWidget* parent)
    : LinePlot(parent), m_money(money)
{
    setFixedHeight(height);
    // Without tracking, move events arrive only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    // The arrow keys work only if the chart can take keyboard focus.
    setFocusPolicy(Qt::StrongFocus);
    setGridColor(Theme::alpha(Theme::white(), 0.05));
    setFont(PGFont::mono(9));
    ShownText::setAccessibleName(this, tr("Chart"));
    setData(dates, series);
}

void PGLineChart::setData(const QList<QDate>& dates, const QList<PGSeries>& series)
{
    m_dates = dates;
    m_series = series;
    m_firstDay = 0;
    m_spanDays = 0;
    // The extremes are searched for, so the dates need not be sorted. They must be set before
    // rebuild, which places points through xOf.
    if (!m_dates.isEmpty()) {
        const auto [lo, hi] = std::minmax_element(m_dates.begin(), m_dates.end());
        m_firstDay = lo->toJulianDay();
        m_spanDays = double(hi->toJulianDay() - m_firstDay);
    }
    rebuild();
    // The hovered day survives new data and may now resolve to another date or value, so the tip
    // text is composed again on top of the fresh axes text.
    describeHover();
}

void PGLineChart::setHover(std::optional<double> day)
{
    if (day == m_hover)
        return;
    m_hover = day;
    describeHover();
    update();
}

void PGLineChart::describeHover()
{
    // The tip the chart paints, told to assistive technology after the axes.
    QString text = m_axes;
    if (const std::optional<qsizetype> h = hoverIndex()) {
        QStringList parts{tipTitle(*h)};
        for (const TipRow& r : tipRows(*h))
            parts << r.id + QLatin1Char(' ') + r.value;
        text += (text.isEmpty() ? QString() : QStringLiteral(". ")) + parts.join(QStringLiteral(", "));
    }
    if (accessibleDescription() != text)
        ShownText::setAccessibleDescription(this, text);
}

// Compares each date's distance to the hovered day. With days 100, 103 and 110 and a hover of 107
// the distances are 7, 4 and 3, giving index 2. No dates or a non-finite hover give no index; a
// single date matches any finite hover.
std::optional<qsizetype> PGLineChart::hoverIndex(const QList<QDate>& dates, std::optional<double> hover)
{
    if (!hover || dates.isEmpty() || !std::isfinite(*hover))
        return std::nullopt;
    if (dates.size() == 1)
        return 0;
    qsizetype best = 0;
    double bestDistance = std::fabs(double(dates.first().toJulianDay()) - *hover);
    for (qsizetype i = 1; i < dates.size(); ++i) {
        const double d = std::fabs(double(dates.at(i).toJulianDay()) - *hover);
        if (d < bestDistance) { // strictly nearer: a tie keeps the earlier day
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

QString PGLineChart::fmtY(double x, bool money)
{
    if (!money)
        return PGMon::compact(x);
    if (x >= 1000) {
        // The whole thousands may not fit in 64 bits; the conversion then yields nothing and the
        // number is formatted as a double instead. 3000 gives "$3k".
        const std::optional<qint64> k = Fmt::truncToInt64(x / 1000);
        return QLatin1Char('$') + (k ? QString::number(*k) : Fmt::fixed(std::trunc(x / 1000), 0)) + QLatin1Char('k');
    }
    if (x >= 10)
        return QLatin1Char('$') + PGMon::rounded(x);
    return QLatin1Char('$') + Fmt::fixed(x, 1);
}

// Picks a round step of at least a quarter of the range. For 0 to 90 the raw step is 22.5, its
// magnitude 10 and the ratio 2.25, which goes up to 2.5; the step is 25 and the ticks are 0, 25,
// 50, 75 and 100.
QList<double> PGLineChart::ticks(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return {0, 1};
    // A flat or reversed range is widened to 1, as the logarithm below needs a positive step.
    if (!(hi > lo))
        hi = lo + 1;
    const double raw = (hi - lo) / 4;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    const double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 2.5 ? 2.5 : norm <= 5 ? 5 : 10) * mag;
    const double start = std::floor(lo / step) * step;
    QList<double> out;
    // The start lies less than one step below lo and four steps cover the range, so rounding aside
    // the sixth tick reaches hi at the latest. The cap bounds the loop regardless.
    for (int k = 0; k < 12; ++k) {
        const double v = start + k * step;
        // Rounding can leave a tiny remainder where zero belongs, so it is snapped to 0. The same
        // tolerance below stops the loop at a tick that falls just short of hi, avoiding an extra
        // one.
        out.append(std::fabs(v) < step * 1e-9 ? 0.0 : v);
        if (v >= hi - step * 1e-9)
            break;
    }
    return out;
}

double PGLineChart::xOf(const QDate& d) const
{
    if (m_dates.isEmpty())
        return 0;
    // With a single day there is no span to divide by, so its point goes in the middle.
    if (m_spanDays <= 0)
        return 0.5;
    return double(d.toJulianDay() - m_firstDay) / m_spanDays;
}

void PGLineChart::rebuild()
{
    // The y domain: from zero (or the lowest value below it) to a round value
    // at or above the highest.
    double lo = 0, hi = 0;
    bool any = false;
    for (const PGSeries& s : m_series)
        for (qsizetype i = 0; i < s.points.size() && i < m_dates.size(); ++i)
            if (const auto& v = s.points.at(i); v && std::isfinite(*v)) {
                lo = std::min(lo, *v);
                hi = std::max(hi, *v);
                any = true;
            }
    // With no finite value at all, the axis runs from 0 to 1.
    const QList<double> yTicks = ticks(lo, any ? hi : 1);
    const double bottom = yTicks.first(), top = yTicks.last();
    const double span = top > bottom ? top - bottom : 1;

    QList<Series> lines;
    for (qsizetype k = 0; k < m_series.size(); ++k) {
        const PGSeries& s = m_series.at(k);
        Series line;
        line.color = s.color;
        line.width = 2;
        line.dashed = s.dashed;
        line.dash = {5, 4};
        line.round = true;
        if (k == 0 && s.fill) {
            line.areaFill = Theme::alpha(s.color, 0.18);
            line.areaGradient = true;
            // With ticks from -10 to 30 the span is 40, and zero lies at 10 / 40 = 0.25 of the
            // height.
            line.areaBase = std::clamp((0 - bottom) / span, 0.0, 1.0); // the area stands on zero
        }
        // Points without a matching date, and missing or non-finite values, add nothing to the
        // line.
        for (qsizetype i = 0; i < s.points.size() && i < m_dates.size(); ++i)
            if (const auto& v = s.points.at(i); v && std::isfinite(*v))
                line.points.append({xOf(m_dates.at(i)), (*v - bottom) / span});
        lines.append(line);
    }
    QList<YTick> yMarks;
    for (double v : yTicks)
        yMarks.append({(v - bottom) / span, fmtY(v, m_money), QString(), true});

    QList<XMark> xMarks;
    if (!m_dates.isEmpty()) {
        const auto [first, last] = std::minmax_element(m_dates.begin(), m_dates.end());
        const qint64 days = last->toJulianDay() - first->toJulianDay();
        // Division rounded up, which gives at most six marks: 30 days give a stride of 6 and marks
        // at 0, 6, 12, 18, 24 and 30. The minimum of 1 matters for a single day, where a stride of
        // 0 would never end the loop.
        const qint64 stride = std::max<qint64>(1, (days + 4) / 5);
        const QLocale locale;
        for (qint64 d = 0; d <= days; d += stride) {
            const QDate at = first->addDays(d);
            xMarks.append({xOf(at), locale.toString(at, QStringLiteral("MMM d"))});
        }
    }
    LinePlot::setData(lines, yMarks, xMarks);
    // Must be read before describeHover appends the tip, or the tip would become part of the axes
    // text.
    m_axes = accessibleDescription(); // the axes, as the plot tells them
}

QString PGLineChart::tipTitle(qsizetype i) const
{
    if (i < 0 || i >= m_dates.size())
        return {};
    return PGMon::dayLabel(m_dates.at(i).toString(Qt::ISODate));
}

QList<PGLineChart::TipRow> PGLineChart::tipRows(qsizetype i) const
{
    QList<TipRow> rows;
    for (const PGSeries& s : m_series) {
        // A series that is too short or has no value on this day gets no row, so the tip can list
        // fewer series than the chart.
        if (i < 0 || i >= s.points.size() || !s.points.at(i))
            continue;
        rows.append({s.id, s.format ? s.format(*s.points.at(i)) : PGMon::fmt(*s.points.at(i), 2), s.color});
    }
    return rows;
}

void PGLineChart::paintEvent(QPaintEvent* e)
{
    // The plot is painted first so that the rule and tooltip lie on top of the lines.
    LinePlot::paintEvent(e);
    const std::optional<qsizetype> h = hoverIndex();
    if (!h)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const qreal x = map({xOf(m_dates.at(*h)), 0}).x();

    QPen rule(Theme::alpha(Theme::white(), 0.15), 1);
    // Qt's default square cap would lengthen every dash by half the pen width at both ends and
    // shrink the gaps.
    rule.setCapStyle(Qt::FlatCap);
    rule.setDashPattern({3, 3});
    p.setPen(rule);
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));

    // The tooltip, centred on the rule at the top of the plot and kept
    // inside the chart's width.
    const QFont body = PGFont::system(11);
    const QFont mono = PGFont::mono(11);
    const QFontMetricsF fb(body), fm(mono);
    const QString title = tipTitle(*h);
    const QList<TipRow> rows = tipRows(*h);
    qreal w = ShownText::advance(fb, title);
    // A row needs the 5 px dot, a 6 px gap, the name, at least 10 px, and the value. The name is
    // later drawn 11 px in, which is the dot plus its gap, so these numbers must change together.
    for (const TipRow& r : rows)
        w = std::max(w, 5 + 6 + ShownText::advance(fb, r.id) + 10 + fm.horizontalAdvance(r.value));
    const qreal lineH = std::max(fb.height(), fm.height());
    // The height follows the drawing steps below: the title, then for each row one spacing and one
    // line.
    const qreal h0 = fb.height() + rows.size() * (lineH + TipSpacing);
    QRectF box(0, 0, w + 2 * TipPadX, h0 + 2 * TipPadY);
    // The inner maximum keeps the upper bound from dropping below 0, which std::clamp does not
    // allow. A box wider than the chart then starts at the left edge.
    box.moveLeft(std::clamp(x - box.width() / 2, 0.0, std::max(0.0, width() - box.width())));
    box.moveTop(plot.top());
    Theme::drawRounded(p, box, 7, Theme::alpha(Theme::grey(Theme::Grey::g15), 0.95), Theme::alpha(Theme::white(), 0.1));

    qreal y = box.top() + TipPadY;
    p.setFont(body);
    p.setPen(Theme::muted());
    p.drawText(QRectF(box.left() + TipPadX, y, w, fb.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    y += fb.height() + TipSpacing;
    for (const TipRow& r : rows) {
        const QRectF line(box.left() + TipPadX, y, w, lineH);
        p.setPen(Qt::NoPen);
        p.setBrush(r.color);
        p.drawEllipse(QRectF(line.left(), line.center().y() - 2.5, 5, 5));
        p.setFont(body);
        p.setPen(Theme::muted());
        p.drawText(line.adjusted(11, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, r.id);
        p.setFont(mono);
        p.setPen(Theme::text());
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, r.value);
        y += lineH + TipSpacing;
    }
}

void PGLineChart::mouseMoveEvent(QMouseEvent* e)
{
    const QRectF plot = plotRect();
    const qreal px = e->position().x();
    if (m_dates.isEmpty() || px < plot.left() || px > plot.right()) {
        setHover(std::nullopt);
        return;
    }
    const auto [first, last] = std::minmax_element(m_dates.begin(), m_dates.end());
    const double span = double(last->toJulianDay() - first->toJulianDay());
    const double frac = (px - plot.left()) / plot.width();
    // Keeps the fractional day and leaves snapping to hoverIndex. With the plot starting at 40 and
    // 200 wide, a pointer at 90 is a quarter across; over a span of 8 days that is the first day
    // plus 2.
    setHover(double(first->toJulianDay()) + (span > 0 ? frac * span : 0));
}

void PGLineChart::leaveEvent(QEvent* e)
{
    LinePlot::leaveEvent(e);
    setHover(std::nullopt);
}

void PGLineChart::keyPressEvent(QKeyEvent* e)
{
    // Keys the chart does not use, and all keys when it has no dates, go to the base class.
    if (m_dates.isEmpty() || (e->key() != Qt::Key_Left && e->key() != Qt::Key_Right && e->key() != Qt::Key_Escape)) {
        LinePlot::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        setHover(std::nullopt);
        return;
    }
    // With nothing hovered, Right starts at the first date and Left at the last. Otherwise the
    // keys move one entry in the list and stop at its ends.
    const std::optional<qsizetype> h = hoverIndex();
    qsizetype next;
    if (!h)
        next = e->key() == Qt::Key_Right ? 0 : m_dates.size() - 1;
    else
        next = std::clamp<qsizetype>(*h + (e->key() == Qt::Key_Right ? 1 : -1), 0, m_dates.size() - 1);
    // Stores the exact day of the chosen entry, at distance zero, so hoverIndex resolves to that
    // date.
    setHover(double(m_dates.at(next).toJulianDay()));
}

void PGLineChart::focusOutEvent(QFocusEvent* e)
{
    LinePlot::focusOutEvent(e);
    // A tip opened with the keys would otherwise stay after focus has moved on.
    setHover(std::nullopt);
}
