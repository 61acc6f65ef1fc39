#pragma once

#include "core/Call.h"
#include "core/records/Workspace.h"
#include "core/records/mesh/MeshNetwork.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class Poller;
class Session;

// The seven tabs of the Mesh pane.
enum class PGMeshTab { Devices, People, Keys, Policy, Access, Activity, Settings };

namespace PGMeshTabs {
QString value(PGMeshTab tab);                             // "devices", "people"...
std::optional<PGMeshTab> fromValue(const QString& value); // none for any other text
// The tab's title in the row: "Devices · 3" while devices wait.
QString title(PGMeshTab tab, const PGMeshStatus& status);
// The row for an enabled network: People only for those who can manage.
QList<PGMeshTab> row(bool canManage);
} // namespace PGMeshTabs

// The state of one workspace's Mesh pane, without widgets: the status record
// and its load state, the chosen tab, the user's rights, and the status poll
// (every 30 s, every 5 s while the network is starting, never for viewers).
// Loads are not serialised: the reply that arrives last decides. Every Mesh
// change the session announces loads the status again.
class MeshScreenModel : public QObject {
    Q_OBJECT
public:
    static constexpr int PollMs = 30000;
    static constexpr int ProvisioningPollMs = 5000;
    static const QString NotIncludedText; // the 403 notice title
    static const QString NotAvailableText; // the 404 notice title
    static const QString LoadFailedText;   // the fallback of a failed load

    MeshScreenModel(Session* session, Workspace workspace, QObject* parent = nullptr);

    const Workspace& workspace() const { return m_workspace; }
    QString slug() const { return m_workspace.slug; }
    const std::optional<PGMeshStatus>& status() const { return m_status; }
    const std::optional<QString>& unavailable() const { return m_unavailable; }
    const std::optional<QString>& error() const { return m_error; }
    bool isLoading() const { return m_loading > 0; }
    PGMeshTab tab() const { return m_tab; }
    void setTab(PGMeshTab tab);

    // The user's role: the record's, else "owner" for the workspace's owner,
    // else the workspace's role, else "developer".
    static QString roleOf(const std::optional<PGMeshStatus>& status, const Workspace& workspace);
    // The workspace record alone says the user is a viewer.
    static bool isViewerWorkspace(const Workspace& workspace);
    QString role() const { return roleOf(m_status, m_workspace); }
    bool isViewer() const { return isViewerWorkspace(m_workspace); }
    bool canManage() const;
    bool isOwner() const { return role() == QLatin1String("owner"); }
    // The record while the network is on (enabled), else none.
    std::optional<PGMeshStatus> on() const;
    bool isRunning() const; // on, with status "running"
    // The wait before the next poll, worked out from the current record.
    int pollInterval() const;
    bool isPolling() const;

    // The first load when the pane appears (none for viewers), and the poll.
    void start();
    // Loads the status record once (refresh, a panel's callback, a change).
    void load();

signals:
    void changed();

private:
    void repoll();
    void apply(const Result<PGMeshStatus>& status);

    QPointer<Session> m_session;
    Workspace m_workspace;
    std::optional<PGMeshStatus> m_status;
    std::optional<QString> m_unavailable;
    std::optional<QString> m_error;
    int m_loading = 0;
    PGMeshTab m_tab = PGMeshTab::Devices;
    Poller* m_poller;
    QString m_pollIdentity;
    bool m_started = false;
};
