#pragma once

#include "user/drawer/DrawerTab.h"
#include "user/drawer/TabView.h"
#include "core/servicecore/SCOverviewModel.h"

#include <QPointer>

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class OverviewActionsCard;
class OverviewCpuNotice;
class OverviewDeploymentsCard;
class OverviewInfoGrid;
class OverviewNetworkCard;
class OverviewRuntimeCard;
class Poller;
class RequestScope;
class SCSpinner;
class SCTiles;
class StatusLine;
class TabScroll;

// The "Overview" tab of a service's drawer: the service record once, then
// six live sources every 15 s counted from the end of a pass, the used space
// of the active volumes in view of the storage cell's list (each measured
// once, as it comes into view), and deploy
// and restart behind a confirmation.
class ServiceOverviewTab : public TabView {
    Q_OBJECT
public:
    using Action = SCOverviewModel::Action;
    static constexpr int PollMs = 15000;
    // The volume-usage requests in flight at most at one time.
    static constexpr int VolumeUsageAtOnce = 6;

    ServiceOverviewTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    const SCOverviewModel& model() const { return m; }

    // Asks for confirmation of an action (what the quick actions do).
    void ask(Action action);
    // One pass over the six sources outside the loop (the billing cell's Refresh).
    void refreshOnce();

    Poller* poller() const { return m_poller; }
    // How many passes over the six sources have been applied.
    int passesApplied() const { return m_passes; }
    // Volume usage still to come for the volumes in view (asked or waiting).
    bool volumeUsagePending() const { return m_volOpen > 0 || !m_volQueue.isEmpty(); }

    SCSpinner* spinner() const { return m_spinner; }
    QWidget* content() const { return m_content; }
    StatusLine* serviceErrorLine() const { return m_svcLine; }
    StatusLine* actionLine() const { return m_actionLine; }
    OverviewCpuNotice* cpuNotice() const { return m_notice; }
    SCTiles* tiles() const { return m_tiles; }
    OverviewRuntimeCard* runtime() const { return m_runtime; }
    OverviewDeploymentsCard* deployments() const { return m_deps; }
    OverviewInfoGrid* infoGrid() const { return m_grid; }
    OverviewActionsCard* quickActions() const { return m_actions; }
    OverviewNetworkCard* networking() const { return m_network; }

protected:
    void contextChanged() override;

private:
    void loadService(std::function<void()> then);
    void load(std::function<void()> done);
    // Asks the usage of the active volumes in view that is not known yet.
    void askVolumeUsage();
    void sendVolumeUsage();
    void run(Action action);
    void redraw();
    void openTab(DrawerTab tab);

    SCOverviewModel m;
    Poller* m_poller;
    RequestScope* m_volScope;
    QString m_volKey;
    // The volumes in view still to ask, in order (replaced as the view
    // moves: volumes scrolled away are not asked), and those asked.
    QStringList m_volQueue;
    QSet<QString> m_volAsked;
    int m_volOpen = 0;
    int m_passes = 0;

    TabScroll* m_scroll;
    SCSpinner* m_spinner;
    QWidget* m_content;
    StatusLine* m_svcLine;
    StatusLine* m_actionLine;
    OverviewCpuNotice* m_notice;
    SCTiles* m_tiles;
    OverviewRuntimeCard* m_runtime;
    OverviewDeploymentsCard* m_deps;
    OverviewInfoGrid* m_grid;
    OverviewActionsCard* m_actions;
    OverviewNetworkCard* m_network;
};
