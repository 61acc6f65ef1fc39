/*
 * Charts response times from health checks. setChecks() groups them into buckets, scales the
 * average and P95 of each to one common top, and hands both lines to the plot; the heading shows
 * the last bucket's figures. A stacked layout swaps the plot for a message when there are no
 * buckets, and the figures are hidden with it.
 */
#include "user/tabs/servicecore/SCResponseChart.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/tabs/servicecore/SC.h"
#include "user/tabs/servicecore/SCLineChart.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A legend entry: a short bar (thin when dashed) and the label in its colour.
QWidget* legend(const QString& label, const QColor& color, bool dashed, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* bar = new Label(w);
    bar->setFixedSize(12, dashed ? 1 : 2);
    Theme::setBackground(bar, dashed ? Theme::alpha(color, 0.8) : color);
    row->addWidget(bar, 0, Qt::AlignVCenter);
    auto* text = new Label(label, w);
    text->setTextFormat(Qt::PlainText);
    text->setFont(PGFont::system(11));
    Theme::setTextColor(text, color);
    row->addWidget(text, 0, Qt::AlignVCenter);
    return w;
}

} // namespace

SCResponseChart::SCResponseChart(QWidget* parent)
    : QWidget(parent), m_avg(new Label(this)), m_p95(new Label(this)), m_plot(new SCLineChart(this)),
      m_empty(new Label(QStringLiteral("No response samples yet"), this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* title = new Label(QStringLiteral("Response Time (ms)"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(PGFont::system(11));
    Theme::setTextColor(title, Theme::muted());
    head->addWidget(title);
    head->addWidget(legend(QStringLiteral("Avg"), Theme::ok(), false, this));
    head->addWidget(legend(QStringLiteral("P95"), SC::violet(), true, this));
    head->addStretch(1);
    for (Label* l : {m_avg, m_p95}) {
        l->setTextFormat(Qt::PlainText);
        l->setFont(PGFont::mono(10));
        head->addWidget(l);
    }
    Theme::setTextColor(m_avg, Theme::ok());
    Theme::setTextColor(m_p95, SC::violet());
    col->addLayout(head);

    // The holder has the plot's height, so switching between plot and message doesn't move what
    // lies below.
    auto* holder = new QWidget(this);
    holder->setFixedHeight(150);
    m_stack = new QStackedLayout(holder);
    m_plot->setFixedHeight(150);
    m_stack->addWidget(m_plot);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(PGFont::system(11));
    Theme::setTextColor(m_empty, Theme::faint());
    m_stack->addWidget(m_empty);
    col->addWidget(holder);
    // Has to come last, since it uses the stack and the labels set up above. It starts the chart
    // on its empty message.
    setChecks({});
}

void SCResponseChart::setChecks(const QList<SCUptime::Check>& checks)
{
    m_buckets = SCChartMath::responseBuckets(checks);
    const bool any = !m_buckets.isEmpty();
    m_avg->setVisible(any);
    m_p95->setVisible(any);
    // Leaves before last() is called on an empty list, and clears the plot so that no old lines
    // remain in it.
    if (!any) {
        m_stack->setCurrentWidget(m_empty);
        m_plot->setData({}, {}, {});
        return;
    }
    m_avg->setText(SCChartMath::avgText(m_buckets.last()));
    m_p95->setText(SCChartMath::p95Text(m_buckets.last()));
    // One top for both lines keeps them comparable: with a top of 200, a P95 of 150 is drawn at
    // 0.75 and an average of 50 at 0.25.
    const double top = SCChartMath::responseTop(m_buckets);
    // At least 1, so a single bucket can't cause a division by zero.
    const double last = std::max<double>(1, double(m_buckets.size() - 1));
    SCLineChart::Series p95{{}, SC::violet(), 1.5, true, QColor()};
    SCLineChart::Series avg{{}, Theme::ok(), 2, false, QColor()};
    for (const SCChartMath::Bucket& b : m_buckets) {
        // The ids must run from 0 to size - 1 for the line to fill the width: of five buckets, id
        // 2 lands at 2 / 4 = 0.5.
        const double x = m_buckets.size() == 1 ? 0.5 : double(b.id) / last;
        p95.points.append({x, b.p95 / top});
        avg.points.append({x, b.avg / top});
    }
    if (m_buckets.size() == 1) { // one bucket: a short level line so it shows
        // The new pair is built from the old first point before the list is replaced, so both ends
        // keep its height.
        p95.points = {{0.45, p95.points.first().y()}, {0.55, p95.points.first().y()}};
        avg.points = {{0.45, avg.points.first().y()}, {0.55, avg.points.first().y()}};
    }
    // Positions are fractions of the height, labels are milliseconds: a top of 200 is marked at 0,
    // 100 and 200.
    QList<SCLineChart::YTick> ticks{{0, SC::num(0), {}, true}, {0.5, SC::num(top / 2), {}, true},
                                    {1, SC::num(top), {}, true}};
    m_plot->setData({p95, avg}, ticks, {});
    m_stack->setCurrentWidget(m_plot);
}

bool SCResponseChart::isEmptyShown() const { return m_stack->currentWidget() == m_empty; }
// isHidden() reads the label's own flag, so the figure is right even before the window is on
// screen; isVisible() would be false until then.
QString SCResponseChart::avgFigure() const { return m_avg->isHidden() ? QString() : m_avg->text(); }
QString SCResponseChart::p95Figure() const { return m_p95->isHidden() ? QString() : m_p95->text(); }
