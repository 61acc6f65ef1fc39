#pragma once

#include <QPointer>
#include <QWidget>

class Nav;
class Session;

// The "Account" pane: profile and sign-in security.
class AccountPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountPage(Session* session, Nav* nav, QWidget* parent = nullptr);

private:
    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
};
