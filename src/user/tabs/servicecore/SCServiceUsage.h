#pragma once

#include "core/records/servicecore/SCMetrics.h"
#include "core/records/servicecore/SCUsageDashboard.h"
#include "user/drawer/TabContext.h"

#include <QWidget>

#include <functional>
#include <optional>

class Poller;
class RequestScope;
class SCSpinner;
class SCTiles;
class Session;
class StatusLine;
class UsageBillingCard;
class UsageChartCard;
class UsageInsightsCard;
class UsageStorageCard;

// The usage dashboard of a service: six tiles, the compute and cost charts
// for a range of 24 hours, 7 or 30 days, storage and I/O, billing and
// insights. The dashboard is read every 30 s counted from the end of a
// request; the history when shown and when the range changes.
class SCServiceUsage : public QWidget {
    Q_OBJECT
public:
    static constexpr int PollMs = 30000;

    SCServiceUsage(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    void setRange(int hours);
    int range() const { return m_range; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const std::optional<SCUsageDashboard>& dashboard() const { return m_dash; }
    const QList<SCMetricPoint>& history() const { return m_history; }
    void setContext(const TabContext& ctx) { m_ctx = ctx; }

    Poller* poller() const { return m_poller; }
    SCSpinner* spinner() const { return m_spinner; }
    StatusLine* errorLine() const { return m_errorLine; }
    QWidget* content() const { return m_content; }
    SCTiles* tiles() const { return m_tiles; }
    UsageChartCard* computeChart() const { return m_compute; }
    UsageChartCard* costChart() const { return m_cost; }
    UsageStorageCard* storage() const { return m_storage; }
    UsageBillingCard* billing() const { return m_billing; }
    UsageInsightsCard* insights() const { return m_insights; }

private:
    void loadDash(std::function<void()> done);
    void loadHistory();
    void redraw();
    void redrawCharts();

    TabContext m_ctx;
    Session* m_session;
    Poller* m_poller;
    RequestScope* m_historyScope;
    std::optional<SCUsageDashboard> m_dash;
    bool m_loading = true;
    std::optional<QString> m_error;
    int m_range = 24;
    QList<SCMetricPoint> m_history;

    SCSpinner* m_spinner;
    StatusLine* m_errorLine;
    QWidget* m_content;
    SCTiles* m_tiles;
    UsageChartCard* m_compute;
    UsageChartCard* m_cost;
    UsageStorageCard* m_storage;
    UsageBillingCard* m_billing;
    UsageInsightsCard* m_insights;
};
