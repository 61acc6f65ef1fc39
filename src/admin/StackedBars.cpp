#include "admin/StackedBars.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/frames/ClearView.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegend>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <QFontMetrics>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
// The widest a category label is before the axis fits it to its column.
constexpr int kStackedBarsLabelPx = 160;
} // namespace

StackedBars::StackedBars(int height, QWidget* parent) : QWidget(parent), m_view(new QChartView(this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_view);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setBackgroundBrush(Qt::transparent);
    ClearView::apply(m_view);
    setFixedHeight(height);
    auto* c = new QChart;
    c->setBackgroundVisible(false);
    c->setPlotAreaBackgroundVisible(false);
    c->setMargins(QMargins(0, 0, 0, 0));
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->legend()->setAlignment(Qt::AlignTop);
    c->legend()->setLabelColor(Theme::muted());
    c->legend()->setFont(PGFont::system(11));
    // An attached legend centres itself over the plot: this one is placed by
    // hand at the trailing edge, and the plot starts below it.
    c->legend()->detachFromChart();
    connect(c, &QGraphicsWidget::geometryChanged, this, &StackedBars::placeLegend);
    // The view made a chart of its own and lets go of it here: delete it.
    QChart* initial = m_view->chart();
    m_view->setChart(c);
    delete initial;
}

namespace {
// Where the legend's entries stand, in the legend's coordinates.
QRectF entriesRect(QLegend* legend)
{
    QRectF out;
    QList<QGraphicsItem*> items = legend->childItems();
    while (!items.isEmpty()) {
        QGraphicsItem* item = items.takeFirst();
        if (!item->isVisible())
            continue;
        items << item->childItems();
        const QRectF r = legend->mapRectFromItem(item, item->boundingRect());
        if (!r.isEmpty())
            out |= r;
    }
    return out;
}
} // namespace

void StackedBars::placeLegend()
{
    QChart* c = chart();
    QLegend* legend = c->legend();
    const qreal chartWidth = c->size().width();
    const qreal lineHeight = legend->effectiveSizeHint(Qt::PreferredSize).height();
    // Laid out as wide as the chart, the entries stand on one line: the
    // legend is as wide as they take, at the trailing edge.
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setGeometry(QRectF(0, 0, chartWidth, lineHeight));
    const qreal width = std::min(std::ceil(entriesRect(legend).right()), chartWidth);
    const qreal left = layoutDirection() == Qt::RightToLeft ? 0 : chartWidth - width;
    // A detached legend starts a new line before an entry that might not
    // fit, judged by the width of the entry before it: room past its end
    // keeps the entries on their line.
    legend->setContentsMargins(0, 0, -width, 0);
    legend->setGeometry(QRectF(left, 0, width, lineHeight));
    // Should they still take more than one line, the legend holds them all.
    const qreal height = std::max(lineHeight, std::ceil(entriesRect(legend).bottom()));
    if (height > lineHeight)
        legend->setGeometry(QRectF(left, 0, width, height));
    c->setMargins(QMargins(0, int(height), 0, 0));
    legend->update();
}

QChart* StackedBars::chart() const { return m_view->chart(); }

QStringList StackedBars::axisLabels(const QStringList& categories)
{
    // The axis lays its labels out as rich text and, for one too wide for its
    // column, measures a shorter copy of it for every character it holds:
    // each label is the slice of its category elided to kStackedBarsLabelPx
    // (a month reads whole), written as plain text.
    const QFontMetrics fm(PGFont::system(10));
    QStringList out;
    out.reserve(categories.size());
    QSet<QString> taken;
    for (const QString& c : categories) {
        QString label = ShownText::elided(fm, c, Qt::ElideRight, kStackedBarsLabelPx).toHtmlEscaped();
        // The axis drops a null label and every label it already holds, and the
        // bars of such a category would stand in the next one's column: an
        // absent label is the empty text, and one that reads like an earlier
        // one carries an invisible mark of its own.
        if (label.isNull())
            label = QLatin1String("");
        for (int n = 1; taken.contains(label); ++n)
            label = label.section(QStringLiteral("<!--"), 0, 0) + QStringLiteral("<!--%1-->").arg(n);
        taken.insert(label);
        out << label;
    }
    return out;
}

void StackedBars::setData(const QStringList& categories, const QList<Series>& series)
{
    m_categories = categories;
    m_series = series;
    // The legend and the categories, which the chart paints, for assistive
    // technology: told by the view that paints them, each by its slice (a
    // label of megabytes is never copied whole into the description).
    QStringList names;
    for (const Series& one : series)
        names << ShownText::slice(one.name);
    QStringList spoken;
    spoken.reserve(categories.size());
    for (const QString& c : categories)
        spoken << ShownText::slice(c);
    ShownText::setAccessibleDescription(m_view, names.join(QStringLiteral(", ")) + QStringLiteral(" by ")
                                     + spoken.join(QStringLiteral(", ")));
    QChart* c = m_view->chart();
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }

    auto* bars = new QStackedBarSeries;
    double top = 0;
    QList<double> sums(categories.size(), 0);
    for (const Series& s : series) {
        auto* set = new QBarSet(s.name);
        set->setColor(s.color);
        set->setBorderColor(s.color);
        for (qsizetype i = 0; i < categories.size(); ++i) {
            const double v = i < s.values.size() && std::isfinite(s.values.at(i)) ? s.values.at(i) : 0;
            set->append(v);
            sums[i] += v;
        }
        bars->append(set);
    }
    for (double v : sums)
        top = std::max(top, v);
    bars->setBarWidth(0.6);
    c->addSeries(bars);

    auto* x = new QBarCategoryAxis;
    x->append(axisLabels(categories));
    x->setGridLineVisible(false);
    x->setLineVisible(false);
    x->setLabelsColor(Theme::faint());
    x->setLabelsFont(PGFont::system(10));
    c->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(x);

    auto* y = new QValueAxis;
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setGridLineColor(Theme::border());
    y->setLineVisible(false);
    y->setLabelsColor(Theme::faint());
    y->setLabelsFont(PGFont::system(10));
    c->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(y);

    // The legend stands at the trailing edge above the plot.
    c->legend()->setVisible(true);
    c->legend()->setContentsMargins(0, 0, 0, 0);
    placeLegend();
}
