/*
 * Draws usage samples as a line chart, either CPU and RAM together or the accrued cost, under a
 * title, a legend and range pills. The kind is fixed at construction and decides both the legend
 * and the series that show builds. A picked range is only passed on through rangePicked; the chart
 * changes when show is called with samples and hours. With too few samples a "Collecting data"
 * label takes the chart's place.
 */
#include "user/tabs/servicecore/UsageChartCard.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/tabs/servicecore/SC.h"
#include "user/tabs/servicecore/SCLineChart.h"
#include "user/tabs/servicecore/SCRangePills.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QStackedLayout>

namespace {

// Makes one legend entry: a 10 by 2 px bar, like a piece of the line, and a label in the same
// colour.
QWidget* usageLegend(const QString& label, const QColor& color, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* bar = new Label(w);
    bar->setFixedSize(10, 2);
    Theme::setBackground(bar, color);
    row->addWidget(bar, 0, Qt::AlignVCenter);
    auto* l = new Label(label, w);
    l->setTextFormat(Qt::PlainText);
    l->setFont(PGFont::system(10));
    Theme::setTextColor(l, color);
    row->addWidget(l, 0, Qt::AlignVCenter);
    return w;
}

} // namespace

UsageChartCard::UsageChartCard(Kind kind, int hours, QWidget* parent)
    : Card(std::nullopt, 14, parent), m_kind(kind), m_pills(new SCRangePills(hours, this)),
      m_chart(new SCLineChart(this)), m_collecting(new Label(QStringLiteral("Collecting data") + QChar(0x2026), this))
{
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* title = new Label(kind == Kind::compute ? QStringLiteral("Compute Usage") : QStringLiteral("Cost Trend"), this);
    title->setFont(PGFont::system(13, QFont::DemiBold));
    Theme::setTextColor(title, Theme::text());
    head->addWidget(title);
    // The legend colours are the ones show gives the series, so a colour has to be changed in both
    // places.
    if (kind == Kind::compute) {
        head->addWidget(usageLegend(QStringLiteral("vCPU"), SC::emerald(), this));
        head->addWidget(usageLegend(QStringLiteral("RAM (MB)"), SC::blue(), this));
    } else {
        head->addWidget(usageLegend(QStringLiteral("Accrued (USD)"), Theme::brand(), this));
    }
    head->addStretch(1);
    head->addWidget(m_pills);
    connect(m_pills, &PGSegmented::picked, this, [this](const QVariant& hours) { emit rangePicked(hours.toInt()); });
    body()->addLayout(head);

    auto* holder = new QWidget(this);
    // The holder and the chart have the same fixed height, so the card doesn't jump when the label
    // and the chart trade places.
    holder->setFixedHeight(190);
    m_stack = new QStackedLayout(holder);
    m_chart->setFixedHeight(190);
    m_stack->addWidget(m_chart);
    m_collecting->setAlignment(Qt::AlignCenter);
    m_collecting->setFont(PGFont::system(11));
    Theme::setTextColor(m_collecting, Theme::faint());
    m_stack->addWidget(m_collecting);
    body()->addWidget(holder);
    // Has to come after the stack has both pages, since show switches between them. The empty list
    // starts the card on the collecting label.
    show({}, hours);
}

bool UsageChartCard::isCollecting() const { return m_stack->currentWidget() == m_collecting; }

void UsageChartCard::show(const QList<SCChartMath::Dated>& samples, int hours)
{
    m_pills->setHours(hours);
    // Both a line and a time span need two samples. The chart is emptied as well, so it keeps no
    // lines from an earlier range while hidden.
    if (samples.size() < 2) {
        m_chart->setData({}, {}, {});
        m_stack->setCurrentWidget(m_collecting);
        return;
    }
    // The span comes from the ends of the list, not from a search for the earliest and latest, so
    // the samples have to be in time order.
    const QDateTime first = samples.first().at, last = samples.last().at;
    QList<SCLineChart::XMark> marks;
    for (const SCChartMath::XMark& x : SCChartMath::xMarks(first, last, hours))
        marks.append({x.pos, x.label});
    const QList<double>& ticks = SCChartMath::ticks();
    QList<SCLineChart::YTick> y;
    if (m_kind == Kind::compute) {
        const SCChartMath::Compute c = SCChartMath::compute(samples);
        SCLineChart::Series ram{{}, SC::blue(), 1.5, false, Theme::alpha(SC::blue(), 0.1)};
        SCLineChart::Series cpu{{}, SC::emerald(), 1.5, false, QColor()};
        // Each point carries both values, a for the CPU and b for the RAM, at one shared x. They
        // are used as compute returns them, without the division the cost branch does.
        for (const SCChartMath::SCPoint& p : c.points) {
            const double x = SCChartMath::xPos(p.x, first, last);
            ram.points.append({x, p.b});
            cpu.points.append({x, p.a});
        }
        // Labels are matched to ticks by index, so both label lists need an entry for each tick.
        // The left ones belong to the axis's first label, the right ones to its second.
        for (int i = 0; i < ticks.size(); ++i)
            y.append({ticks.at(i), c.leftLabels.at(i), c.rightLabels.at(i), true});
        m_chart->setData({ram, cpu}, y, marks);
    } else {
        const SCChartMath::Cost c = SCChartMath::cost(samples);
        SCLineChart::Series total{{}, Theme::brand(), 1.5, false, Theme::alpha(Theme::brand(), 0.12)};
        // Cost is divided by the top of its scale to become a share of the height: 3 with a top of
        // 4 is drawn at 0.75.
        for (const SCChartMath::SCPoint& p : c.points)
            total.points.append({SCChartMath::xPos(p.x, first, last), p.a / c.top});
        // Cost has one scale only, so the second label stays empty.
        for (int i = 0; i < ticks.size(); ++i)
            y.append({ticks.at(i), c.labels.at(i), QString(), true});
        m_chart->setData({total}, y, marks);
    }
    // Switched last, when the new data is already set, so the label gives way to a filled chart.
    m_stack->setCurrentWidget(m_chart);
}
