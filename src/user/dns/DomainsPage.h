#pragma once

#include <QPointer>
#include <QWidget>

class Nav;
class Session;

// The "Domains" pane of the selected workspace; built anew for each workspace.
class DomainsPage : public QWidget {
    Q_OBJECT
public:
    explicit DomainsPage(Session* session, Nav* nav, QWidget* parent = nullptr);

private:
    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
};
