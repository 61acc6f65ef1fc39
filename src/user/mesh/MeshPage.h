#pragma once

#include <QPointer>
#include <QWidget>

class Nav;
class Session;

// The "Mesh" pane: the private device network of the selected workspace, or
// the prompt "Pick a workspace" when none is selected. Built anew for each
// workspace.
class MeshPage : public QWidget {
    Q_OBJECT
public:
    explicit MeshPage(Session* session, Nav* nav, QWidget* parent = nullptr);

private:
    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
};
