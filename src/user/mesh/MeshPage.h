#pragma once

#include <QPointer>
#include <QWidget>

class Nav;
class PGMeshScreen;
class Session;

// The "Mesh" pane: the private device network of the selected workspace, or
// the prompt "Pick a workspace" when none is selected. Built anew for each
// workspace.
class MeshPage : public QWidget {
    Q_OBJECT
public:
    explicit MeshPage(Session* session, Nav* nav, QWidget* parent = nullptr);

    PGMeshScreen* screen() const { return m_screen; } // nullptr without a workspace

private:
    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    PGMeshScreen* m_screen = nullptr;
};
