#pragma once

#include "core/records/servicecore/SCDeployment.h"
#include "core/records/servicecore/SCDeploySummary.h"
#include "core/records/servicecore/SCService.h"
#include "user/drawer/TabView.h"
#include "core/servicecore/SCDeploymentsModel.h"
#include "user/tabs/servicecore/SCLogSheet.h"

#include <QPointer>
#include <QSet>

#include <functional>

class PGSegmented;
class PGSelect;
class Poller;
class PrimaryButton;
class QAbstractButton;
class QLineEdit;
class QVBoxLayout;
class RequestScope;
class SCDeploymentItems;
class SCDeploymentRows;
class PGPlainButton;
class SCTiles;
class Spinner;
class StatusLine;
class TabScroll;

// The "Deployments" tab of a service's drawer: toolbar filters, summary
// tiles, the live release with its pipeline, the history with logs, re-deploy
// and compare. The summary and the filtered list load together, at once and
// then every 15 s; a filter change restarts that loop 0.3 s after the last
// change, and replies of a replaced loop are dropped.
class DeploymentsTab : public TabView {
    Q_OBJECT
public:
    static constexpr int PollMs = 15000;
    static constexpr int SettleMs = 300;
    using Filter = SCDeploymentsModel::Filter;

    DeploymentsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    // One load of the summary and the list outside the loop; `done` runs
    // when both are applied.
    void load(std::function<void()> done = {});

    // Filters (what the toolbar controls call).
    void setSearch(const QString& text);
    void setStatusTab(const QString& tab);
    void setEnvironment(const QString& env);
    void setBranch(const QString& branch);
    void refresh(); // the history's Refresh button

    // Actions (what the buttons call).
    void askDeploy();
    void askRedeploy(const SCDeployment& d);
    void openLogs(const SCDeployment& d);
    void compare(const SCDeployment& d);

    // State for the views and the tests.
    const Filter& filter() const { return m_filter; }
    const std::optional<SCDeploySummary>& summary() const { return m_summary; }
    const QList<SCDeployment>& list() const { return m_list; }
    const std::optional<QString>& repoUrl() const { return m_repoUrl; }
    bool isLoading() const { return m_loading; }
    bool isDeploying() const { return m_deploying; }
    bool isActing(const QString& id) const { return m_acting.contains(id); }
    QStringList branches() const { return SCDeploymentsModel::branches(m_list, m_filter.branch); }
    std::optional<QString> error() const { return m_err; }
    std::optional<QString> doneText() const { return m_done; }
    std::optional<QString> noFunds() const { return m_noFunds; }
    int loadsApplied() const { return m_applied; }

    Poller* poller() const { return m_poller; }
    QLineEdit* searchField() const { return m_search; }
    PrimaryButton* deployButton() const { return m_deploy; }
    PGSelect* environmentMenu() const { return m_envMenu; }
    PGSelect* branchMenu() const { return m_branchMenu; }
    QList<QAbstractButton*> statusButtons() const;
    StatusLine* statusLine() const { return m_line; }
    SCTiles* tiles() const { return m_tiles; }
    QWidget* activeBlock() const { return m_activeBlock; }
    SCDeploymentRows* rowList() const { return m_rowList; }
    SCDeploymentItems* items() const { return m_items; }
    SCLogSheet* logSheet() const { return m_sheet; }

protected:
    void contextChanged() override;

private:
    void loadRepo();
    void filterChanged();
    void startLoop();
    void loadWith(QObject* owner, std::function<void()> done);
    void deploy();
    void redeploy(const SCDeployment& d);
    void showNoFunds();
    void setLog(const QString& title, const QString& text, bool loading);
    void rebuildBranchMenu();
    void redraw();
    void redrawList();

    Filter m_filter;
    QString m_loopKey;
    std::optional<SCDeploySummary> m_summary;
    QList<SCDeployment> m_list;
    std::optional<QString> m_repoUrl;
    bool m_loading = true;
    bool m_deploying = false;
    QSet<QString> m_acting; // one busy key per deployment being re-deployed
    bool m_pendingDeploy = false;
    bool m_pendingRedeploy = false;
    std::optional<QString> m_err;
    std::optional<QString> m_done;
    std::optional<QString> m_noFunds;
    int m_applied = 0;

    Poller* m_poller;
    RequestScope* m_loopScope;
    QPointer<SCLogSheet> m_sheet;

    TabScroll* m_scroll;
    QLineEdit* m_search;
    PrimaryButton* m_deploy;
    Spinner* m_deploySpinner;
    PGSelect* m_envMenu;
    PGSelect* m_branchMenu = nullptr;
    QWidget* m_filterRow;
    QStringList m_branchOptions;
    PGSegmented* m_statusStrip = nullptr;
    StatusLine* m_line;
    SCTiles* m_tiles;
    QWidget* m_card;
    QVBoxLayout* m_cardCol;
    QWidget* m_activeBlock = nullptr;
    QWidget* m_activeRule = nullptr;
    QWidget* m_historyHead;
    QWidget* m_countLabel;
    Spinner* m_headSpinner;
    SCDeploymentItems* m_items;
    SCDeploymentRows* m_rowList;
    QWidget* m_noRows;
};
