#pragma once

#include <QPointer>
#include <QToolButton>

class Nav;
class Session;

// The inbox bell of the account box: pending invitations, ownership transfers
// and alerts, with an unread badge. Self-contained: it loads and keeps its
// own state.
class InboxBell : public QToolButton {
    Q_OBJECT
public:
    explicit InboxBell(Session* session, Nav* nav, QWidget* parent = nullptr);

private:
    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
};
