#pragma once

#include "core/UserPane.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class Nav;
class Session;
class WorkspaceListFailure;
class WorkspaceSwitcher;

// The detail area in the user's own mode: the view of the pane chosen in the
// navigation state. A pane's view is built anew whenever the user switches to
// it; the Projects, Domains and Mesh panes are also built anew when another
// workspace is selected (they are identified by the workspace's slug).
//
// With no workspace selected the Projects pane asks the user to pick one, or,
// when the switcher could not read the list of workspaces, shows that error
// with a button that reads the list again.
class UserDetail : public QWidget {
    Q_OBJECT
public:
    UserDetail(Session* session, Nav* nav, QWidget* parent = nullptr);

    // The switcher whose list of workspaces the Projects pane follows.
    void followWorkspaces(WorkspaceSwitcher* switcher);

    // The view now shown.
    QWidget* paneView() const { return m_view; }
    UserPane pane() const { return m_pane; }

    // The identity of a pane's view for the selected workspace: its slug (or
    // none) for the panes that follow the workspace, nothing for the others.
    static std::optional<std::optional<QString>> identity(UserPane pane, const std::optional<QString>& slug);

private:
    void sync();
    QWidget* build(UserPane pane);
    bool listFailed() const; // the list could not be read and none is in hand

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    QWidget* m_view = nullptr;
    UserPane m_pane = UserPane::canvas;
    std::optional<std::optional<QString>> m_identity;
    QPointer<WorkspaceSwitcher> m_switcher;
    bool m_showsFailure = false;
};
