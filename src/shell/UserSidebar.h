#pragma once

#include "core/UserPane.h"
#include "core/paths/ApiPath.h"
#include "core/records/Workspace.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class CliActivityView;
class Nav;
class Label;
class RequestScope;
class Session;
class SideRow;

// The user's own sidebar: the pane rows, the Mesh row where the workspace's
// device network is available to the user (with the number of devices
// waiting for approval), the links to outside pages, and the live feed of
// command-line activity.
//
// Whether Mesh is available is read when the sidebar is built and again
// whenever another workspace is selected; a newer read replaces a running
// one, and a read that was replaced changes nothing.
class UserSidebar : public QWidget {
    Q_OBJECT
public:
    static ApiPath meshListPath(); // "/mesh/workspaces"
    static ApiPath meshStatusPath(const QString& slug);

    UserSidebar(Session* session, Nav* nav, QWidget* parent = nullptr);
    ~UserSidebar() override;

    const QStringList& meshIds() const { return m_meshIds; }
    qint64 meshPending() const { return m_meshPending; }
    bool showMesh() const;

    // The Mesh row is shown for a selected workspace that the list holds (by
    // id) and that the user owns or holds a role other than "viewer" in.
    static bool showMeshFor(const std::optional<Workspace>& workspace, const QStringList& meshIds);
    static QString badgeText(qint64 pending); // "99+" from 100 on
    static QString badgeHelp(qint64 pending); // "3 devices waiting for approval"

    SideRow* paneRow(UserPane pane) const { return m_rows.value(pane); }
    SideRow* cliRow() const { return m_cli; }
    SideRow* statusRow() const { return m_status; }
    SideRow* academyRow() const { return m_academy; }
    Label* meshBadge() const { return m_badge; }
    CliActivityView* feed() const { return m_feed; }

    // Reads the Mesh list (and the status) again, replacing a running read.
    void refreshMesh();

signals:
    // A refresh ran to its end (its reads succeeded or failed).
    void meshRefreshed();

private:
    void onWorkspaceChanged();
    void meshStatusRead(const QString& slug);
    void leaveMeshPane();
    void updateRows();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    QStringList m_meshIds;
    qint64 m_meshPending = 0;
    std::optional<QString> m_workspaceId; // the id the last refresh was started for
    RequestScope* m_run = nullptr; // the requests of the running refresh; a newer refresh wins

    QMap<UserPane, SideRow*> m_rows;
    SideRow* m_cli = nullptr;
    SideRow* m_status = nullptr;
    SideRow* m_academy = nullptr;
    Label* m_badge = nullptr;
    CliActivityView* m_feed = nullptr;
};
