/*
 * Runs two separate reads for a service: a poller repeats the dashboard, while the history is read
 * at construction and when the range changes. Replies are stored in members and the page is
 * redrawn from those, so they may arrive in either order. Until a first dashboard is there, the
 * spinner or the error line takes the place of the content. After that a failed poll leaves the
 * last dashboard on screen.
 */
#include "user/tabs/servicecore/SCServiceUsage.h"

#include "core/API.h"
#include "core/Poller.h"
#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/paths/ServicePaths.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/TabScroll.h"
#include "core/servicecore/SCChartMath.h"
#include "user/tabs/servicecore/SCSpinner.h"
#include "user/tabs/servicecore/SCTiles.h"
#include "core/servicecore/SCUsageModel.h"
#include "user/tabs/servicecore/UsageBillingCard.h"
#include "user/tabs/servicecore/UsageChartCard.h"
#include "user/tabs/servicecore/UsageInsightsCard.h"
#include "user/tabs/servicecore/UsageStorageCard.h"

#include <QVBoxLayout>

SCServiceUsage::SCServiceUsage(const TabContext& ctx, Session* session, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_session(session), m_poller(new Poller(PollMs, this)),
      m_historyScope(new RequestScope(this)), m_spinner(new SCSpinner(QStringLiteral("Loading usage") + QChar(0x2026))),
      m_errorLine(new StatusLine), m_content(new QWidget)
{
    setObjectName(QStringLiteral("SCServiceUsage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new TabScroll(this);
    outer->addWidget(scroll);
    scroll->addWidget(m_spinner);
    scroll->addWidget(m_errorLine);
    scroll->addWidget(m_content);

    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    m_tiles = new SCTiles({}, 3, false, m_content);
    m_compute = new UsageChartCard(UsageChartCard::Kind::compute, m_range, m_content);
    m_cost = new UsageChartCard(UsageChartCard::Kind::cost, m_range, m_content);
    m_storage = new UsageStorageCard(m_content);
    m_billing = new UsageBillingCard(m_content);
    m_insights = new UsageInsightsCard(m_content);
    for (QWidget* w : std::initializer_list<QWidget*>{m_tiles, m_compute, m_cost, m_storage, m_billing, m_insights})
        col->addWidget(w);
    connect(m_compute, &UsageChartCard::rangePicked, this, &SCServiceUsage::setRange);
    connect(m_cost, &UsageChartCard::rangePicked, this, &SCServiceUsage::setRange);
    // Shows the spinner before any reply, since m_loading starts as true.
    redraw();

    m_poller->start([this](const Poller::Done& done) { loadDash(done); });
    loadHistory();
}

void SCServiceUsage::loadDash(std::function<void()> done)
{
    // Built anew for each poll, so a context given to setContext() takes effect with the next
    // read.
    const ApiPath path = ServicePaths::usageDashboard(m_ctx.ref.path());
    m_session->api().getAside<SCUsageDashboard>(path, this, [this, done](const Result<SCUsageDashboard>& r) {
        if (r.ok()) {
            m_dash = r.value();
            m_error.reset();
        } else {
            // m_dash is left alone, which is why an earlier dashboard stays visible.
            m_error = r.error().text();
        }
        m_loading = false;
        redraw();
        // Must be reached on success and failure alike, as the poller counts its pause from here.
        done();
    });
}

void SCServiceUsage::setRange(int hours)
{
    if (hours == m_range)
        return;
    // Set before the two calls below, which both read it. The charts switch to the new range at
    // once, with the old samples, until the reply comes.
    m_range = hours;
    redrawCharts();
    loadHistory();
}

void SCServiceUsage::loadHistory()
{
    m_historyScope->reset(); // the previous range's request ends here
    const ApiPath path = ServicePaths::metricsHistory(m_ctx.ref.path(), m_range);
    m_session->api().getAside<SCMetricsHistory>(path, m_historyScope->owner(), [this](const Result<SCMetricsHistory>& r) {
        // A failed read empties the history, so samples of the previous range don't stay under the
        // new one.
        m_history = r.ok() ? r.value().metrics.value_or(QList<SCMetricPoint>{}) : QList<SCMetricPoint>{};
        redrawCharts();
    });
}

void SCServiceUsage::redrawCharts()
{
    // Both cards get the same samples and range, so a range picked on one also changes the other.
    const QList<SCChartMath::Dated> samples = SCChartMath::dated(m_history);
    m_compute->show(samples, m_range);
    m_cost->show(samples, m_range);
}

void SCServiceUsage::redraw()
{
    const bool waiting = m_loading || !m_dash;
    // The error shows only when the first dashboard never came: a failed first read leaves
    // m_loading false, m_dash empty and m_error set. The next line hides the spinner in just that
    // case, so the two never show together.
    m_errorLine->setError(waiting && m_error && !m_loading ? m_error : std::nullopt);
    m_spinner->setVisible(waiting && !(m_error && !m_loading));
    m_content->setVisible(!waiting);
    // The lines below dereference m_dash, which is known to be set only past this point.
    if (waiting)
        return;
    m_tiles->setTiles(SCUsageModel::tiles(*m_dash));
    m_storage->show(*m_dash);
    m_billing->show(*m_dash);
    m_insights->show(*m_dash);
    redrawCharts();
}
