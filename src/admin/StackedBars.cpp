/*
 * Draws stacked bars in two layers: a child plot paints the grid, the ticks and the bars, and the
 * widget itself paints the legend in a strip above it. setData() works out the totals and the axis
 * top, then relayout() derives the columns, labels and legend boxes that painting and tooltips
 * only read. relayout() runs again when either widget is resized or the layout direction flips, so
 * the boxes follow the current size. Columns are in the plot's coordinates, legend boxes in this
 * widget's.
 */
#include "admin/StackedBars.h"

#include "core/admin/AdminCharts.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/charts/LinePlot.h"
#include "kit/feedback/PlainTip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The narrowest a bar's column is: past one category per this many pixels,
// a column stands for a run of them.
constexpr double kColumnPx = 2;
// A bar's share of its column.
constexpr double kBarShare = 0.6;
// The widest a legend name is drawn.
constexpr int kLegendNamePx = 160;
// The widest a category is written in a tooltip.
constexpr int kTipNamePx = 320;
// The legend's swatch and the gaps around its entries.
constexpr int kSwatchPx = 10;
constexpr int kSwatchGap = 5;
constexpr int kEntryGap = 14;

// Whole numbers are written without decimals, others with two: 1200 gives "1200" and 12.5 gives
// "12.50".
QString amount(double v)
{
    return QString::number(v, 'f', v == std::floor(v) ? 0 : 2);
}
} // namespace

// The kit's plot with the bars over its grid; its size lays the bars out.
class StackedBarsPlot : public LinePlot {
public:
    explicit StackedBarsPlot(StackedBars* owner) : LinePlot(owner), m_owner(owner)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // relayout() measures the category labels with this font, so changing it changes how many
        // labels fit.
        setFont(PGFont::system(10));
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        LinePlot::resizeEvent(e);
        // The layout may size the plot after the owner's own resize event, so the columns are laid
        // out again from the plot's new size.
        m_owner->relayout();
    }
    void paintEvent(QPaintEvent* e) override
    {
        // The base paints first, so that the bars cover its grid lines. Its painter must be
        // finished before the next one opens, as a widget takes one active painter at a time.
        LinePlot::paintEvent(e);
        QPainter p(this);
        m_owner->paintBars(p);
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            const QString tip = m_owner->tipAt(help->pos());
            if (!tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), plainTip(tip), this);
                return true;
            }
            // Away from the columns, a tooltip still open from before is taken down. Ignoring the
            // event lets Qt offer it to the parent widget.
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        return LinePlot::event(e);
    }

private:
    StackedBars* m_owner;
};

StackedBars::StackedBars(int height, QWidget* parent) : QWidget(parent), m_plot(new StackedBarsPlot(this))
{
    setFont(PGFont::system(11));
    m_legendHeight = QFontMetrics(font()).height() + 4;
    auto* col = new QVBoxLayout(this);
    // The top margin keeps the legend's strip free of the plot. The fixed height includes it: at a
    // height of 180 with a strip of 20, the plot gets 160.
    col->setContentsMargins(0, m_legendHeight, 0, 0);
    col->setSpacing(0);
    col->addWidget(m_plot);
    setFixedHeight(height);
}

double StackedBars::value(const Series& s, qsizetype category) const
{
    // A series shorter than the categories counts as 0 for the rest, and so do NaN and infinity,
    // which would otherwise spoil the totals and the axis. The category must not be negative.
    const double v = category < s.values.size() ? s.values.at(category) : 0;
    return std::isfinite(v) ? v : 0;
}

double StackedBars::total(qsizetype category) const
{
    return category >= 0 && category < m_totals.size() ? m_totals.at(category) : 0;
}

void StackedBars::setData(const QStringList& categories, const QList<Series>& series)
{
    m_categories = categories;
    m_series = series;
    m_totals = QList<double>(categories.size(), 0);
    double top = 0;
    for (qsizetype i = 0; i < categories.size(); ++i) {
        // Negative values count as 0, just as paintBars() skips them, so a total equals the stack
        // drawn: 5, -2 and 3 give 8.
        double sum = 0;
        for (const Series& s : series)
            sum += std::max(0.0, value(s, i));
        m_totals[i] = sum;
        top = std::max(top, sum);
    }
    const QList<double> ticks = AdminCharts::ticks(top);
    // m_top is a divisor here and in paintBars(), so it falls back to 1 when there is no positive
    // last tick.
    m_top = ticks.isEmpty() || ticks.last() <= 0 ? 1 : ticks.last();
    QList<LinePlot::YTick> yTicks;
    // A tick's place is its share of the axis: with a top of 200, the tick 50 stands at 0.25.
    for (double v : ticks)
        yTicks << LinePlot::YTick{v / m_top, amount(v), QString(), true};
    // The plot holds the value ticks from here on; relayout() gives it the
    // category labels that fit its width.
    m_plot->setData({}, yTicks, {});

    // The legend and the categories, which the chart paints, for assistive
    // technology: each by its slice, and past NamedMost categories how many
    // more there are (the tooltips name each).
    QStringList names;
    m_legendNames.clear();
    for (const Series& one : series) {
        names << ShownText::slice(one.name);
        // The shortened name is kept so that relayout() measures the very text that paintEvent()
        // draws.
        m_legendNames << ShownText::elided(QFontMetrics(font()), one.name, Qt::ElideRight, kLegendNamePx);
    }
    QStringList spoken;
    for (qsizetype i = 0; i < categories.size() && i < NamedMost; ++i)
        spoken << ShownText::slice(categories.at(i));
    // With 30 categories, 24 are named and the description ends in "and 6 more".
    if (categories.size() > NamedMost)
        spoken << QStringLiteral("and %1 more").arg(categories.size() - NamedMost);
    ShownText::setAccessibleDescription(this, names.join(QStringLiteral(", ")) + QStringLiteral(" by ")
                                               + spoken.join(QStringLiteral(", ")));
    relayout();
}

void StackedBars::relayout()
{
    // The legend: its entries in a line at the trailing edge.
    const QFontMetrics legendFm(font());
    QList<qreal> widths;
    qreal legendWidth = 0;
    for (const QString& name : std::as_const(m_legendNames)) {
        widths << kSwatchPx + kSwatchGap + legendFm.horizontalAdvance(name);
        // Each entry after the first brings one gap: widths of 60, 70 and 80 add up to 210 + 2 *
        // 14 = 238.
        legendWidth += widths.last() + (widths.size() > 1 ? kEntryGap : 0);
    }
    m_legend.clear();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // A legend wider than the widget starts at 0 and runs past the right edge. In right-to-left
    // layouts the trailing edge is the left one, so it starts at 0 there as well.
    qreal x = rtl ? 0 : std::max<qreal>(0, width() - legendWidth);
    for (qreal w : std::as_const(widths)) {
        m_legend << QRectF(x, 0, w, legendFm.height());
        x += w + kEntryGap;
    }

    // The columns: one per category while each has kColumnPx, else a run of
    // categories per kColumnPx.
    m_columns.clear();
    m_labels.clear();
    const qsizetype n = m_categories.size();
    // Without categories the plot keeps its value ticks but loses its labels, and the empty column
    // list makes tipAt() return nothing.
    if (n == 0) {
        m_plot->setData({}, m_plot->yTicks(), {});
        update();
        return;
    }
    // The plot's room with the category labels below it.
    if (m_plot->xMarks().isEmpty())
        m_plot->setData({}, m_plot->yTicks(), {LinePlot::XMark{0.5, QString()}});
    const QRectF plot = m_plot->plotRect();
    // In a plot 300 wide there is room for 150 columns. Twelve categories get 12 columns, each 25
    // wide with a bar of 15; 400 categories share 150 columns, each 2 wide with a bar of 1.2.
    const qsizetype room = std::max<qsizetype>(1, qsizetype(plot.width() / kColumnPx));
    const qsizetype m = std::min(n, room);
    const double slot = plot.width() / double(m);
    const double barWidth = std::max(1.0, slot * kBarShare);
    m_columns.reserve(m);
    for (qsizetype j = 0; j < m; ++j) {
        Column c;
        // The whole-number division puts each category in exactly one run. Ten categories in 4
        // columns give 0-1, 2-4, 5-6 and 7-9. As m is never above n, no run is empty.
        c.first = j * n / m;
        c.last = (j + 1) * n / m - 1;
        c.shown = c.first;
        // The strict comparison keeps the first of equally tall stacks.
        for (qsizetype i = c.first + 1; i <= c.last; ++i)
            if (m_totals.at(i) > m_totals.at(c.shown))
                c.shown = i;
        const double centre = plot.left() + (j + 0.5) * slot;
        c.bar = QRectF(centre - barWidth / 2, plot.top(), barWidth, plot.height());
        m_columns << c;
    }

    // The labels: every stride-th column's first category, elided to the
    // room of its stride, so neighbours never overlap.
    const QFontMetrics fm(m_plot->font());
    // A sample text sets the spacing, not the real labels. If it is 45 wide and a column 25, every
    // second column gets a label, with 2 * 25 - 6 = 44 pixels for its text.
    const double labelPx = fm.horizontalAdvance(QStringLiteral("0000-00"));
    const qsizetype stride = std::max<qsizetype>(1, qsizetype(std::ceil(labelPx / slot)));
    const int labelRoom = std::max(0, int(stride * slot) - 6);
    QList<LinePlot::XMark> marks;
    for (qsizetype j = 0; j < m; j += stride) {
        const Column& c = m_columns.at(j);
        Label label{c.first, ShownText::elided(fm, m_categories.at(c.first), Qt::ElideRight, labelRoom)};
        // The plot takes the position as a share of its width: column 2 of 12 has its middle at
        // 2.5 / 12, about 0.21.
        marks << LinePlot::XMark{(j + 0.5) / double(m), label.text};
        m_labels << label;
    }
    m_plot->setData({}, m_plot->yTicks(), marks);
    update();
}

void StackedBars::paintBars(QPainter& p) const
{
    const QRectF plot = m_plot->plotRect();
    for (const Column& c : m_columns) {
        // Stacking starts at the bottom edge, and base rises by the height of each piece drawn, so
        // the first series lies lowest.
        qreal base = plot.bottom();
        for (const Series& s : m_series) {
            const double v = value(s, c.shown);
            if (v <= 0)
                continue;
            // With an axis top of 200 and a plot 160 high, a value of 50 is drawn 40 high. The cap
            // keeps a single piece from being taller than the plot.
            const qreal h = std::min(1.0, v / m_top) * plot.height();
            p.fillRect(QRectF(c.bar.left(), base - h, c.bar.width(), h), s.color);
            base -= h;
        }
    }
}

QString StackedBars::tipAt(const QPointF& at) const
{
    if (m_columns.isEmpty())
        return QString();
    const QRectF plot = m_plot->plotRect();
    if (at.x() < plot.left() || at.x() >= plot.right() || at.y() < plot.top() || at.y() > plot.bottom())
        return QString();
    // The share of the width picks the column: 60 pixels into a plot 300 wide with 12 columns
    // gives 2.4, so column 2. The clamp catches rounding at the edges.
    const qsizetype j = std::clamp<qsizetype>(qsizetype((at.x() - plot.left()) / plot.width() * m_columns.size()), 0,
                                              m_columns.size() - 1);
    const Column& c = m_columns.at(j);
    const QFontMetrics fm(font());
    QStringList lines;
    // Each category of the run gets its own line, so values hidden behind the tallest stack can
    // still be read. Negative values appear here as they are, though they are not drawn.
    for (qsizetype i = c.first; i <= c.last && i < c.first + NamedMost; ++i) {
        QStringList parts;
        for (const Series& s : m_series)
            parts << ShownText::elided(fm, s.name, Qt::ElideRight, kLegendNamePx) + QLatin1Char(' ') + amount(value(s, i));
        lines << ShownText::elided(fm, m_categories.at(i), Qt::ElideMiddle, kTipNamePx) + QStringLiteral(": ")
                     + parts.join(QStringLiteral(", "));
    }
    // A run of 30 categories lists 24 and then says "and 6 more".
    if (c.last - c.first + 1 > NamedMost)
        lines << QStringLiteral("and %1 more").arg(c.last - c.first + 1 - NamedMost);
    return lines.join(QLatin1Char('\n'));
}

void StackedBars::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    relayout();
}

void StackedBars::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The legend changes sides with the direction, so its stored boxes would be stale after a
    // flip.
    if (e->type() == QEvent::LayoutDirectionChange)
        relayout();
}

void StackedBars::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    const QFontMetrics fm(font());
    for (qsizetype i = 0; i < m_legend.size() && i < m_series.size(); ++i) {
        const QRectF r = m_legend.at(i);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The swatch sits at the leading end of its box, which is the right end in right-to-left
        // layouts. The name takes what is left: 65 of a box 80 wide, after 10 for the swatch and 5
        // for the gap.
        const QRectF swatch(rtl ? r.right() - kSwatchPx : r.left(), r.center().y() - kSwatchPx / 2.0, kSwatchPx, kSwatchPx);
        p.setPen(Qt::NoPen);
        p.setBrush(m_series.at(i).color);
        p.drawRoundedRect(swatch, 2, 2);
        p.setPen(Theme::muted());
        const QRectF text = rtl ? QRectF(r.left(), r.top(), r.width() - kSwatchPx - kSwatchGap, r.height())
                                : QRectF(r.left() + kSwatchPx + kSwatchGap, r.top(), r.width() - kSwatchPx - kSwatchGap, r.height());
        p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), m_legendNames.at(i));
    }
}
