#pragma once

#include <QPointer>
#include <QWidget>

class Nav;
class Session;

// The "Monitoring" pane: usage of the account's services over time.
class MonitoringView : public QWidget {
    Q_OBJECT
public:
    explicit MonitoringView(Session* session, Nav* nav, QWidget* parent = nullptr);

private:
    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
};
