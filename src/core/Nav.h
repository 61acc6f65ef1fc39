#pragma once

#include "core/AdminPane.h"
#include "core/UserPane.h"
#include "core/records/Workspace.h"

#include <QObject>
#include <QString>

#include <optional>

class Session;

// Where the user is in the window: the user's pane, the administrator's pane
// and customer, and the selected workspace. One instance for the process.
// Only the selected workspace's slug outlives the process (QSettings key
// "workspace"); the workspace switcher reads it back at start-up.
class Nav : public QObject {
    Q_OBJECT
public:
    static constexpr const char* WorkspaceKey = "workspace";

    explicit Nav(QObject* parent = nullptr) : QObject(parent) {}

    UserPane userPane() const { return m_userPane; }
    AdminPane adminPane() const { return m_adminPane; }
    std::optional<QString> customer() const { return m_customer; }
    const std::optional<Workspace>& workspace() const { return m_workspace; }

    void setUserPane(UserPane pane);
    void setAdminPane(AdminPane pane);
    void setCustomer(std::optional<QString> id);
    // A workspace stores its slug under "workspace" on every set, also when it
    // is the same one again; none stores nothing and removes nothing.
    void setWorkspace(std::optional<Workspace> workspace);

    // The slug stored by the last selection, if any.
    static std::optional<QString> storedWorkspaceSlug();

    // Follows the session: when it signs out, the customer and the workspace
    // become none and the administrator pane returns to the overview; when
    // administrator mode ends, the customer becomes none and the pane returns
    // to the overview. The user pane is never reset.
    void follow(Session* session);

signals:
    void userPaneChanged(UserPane pane);
    void adminPaneChanged(AdminPane pane);
    void customerChanged();
    void workspaceChanged();

private:
    UserPane m_userPane = UserPane::canvas;
    AdminPane m_adminPane = AdminPane::overview;
    std::optional<QString> m_customer;
    std::optional<Workspace> m_workspace;
};

// Opens a page of the web application in the browser: the web origin, then
// "/" and `path` (no leading "/"), then the query items sorted by key.
void openWeb(const QString& path, const QMap<QString, QString>& query = {});
// The address openWeb opens.
QUrl webPageUrl(const QString& path, const QMap<QString, QString>& query = {});
