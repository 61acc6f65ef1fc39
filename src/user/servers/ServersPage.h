#pragma once

#include <QPointer>
#include <QWidget>

class Nav;
class Session;

// The "Servers" pane: remote servers and the user's own nodes.
class ServersPage : public QWidget {
    Q_OBJECT
public:
    explicit ServersPage(Session* session, Nav* nav, QWidget* parent = nullptr);

private:
    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
};
