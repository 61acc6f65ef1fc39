#pragma once

#include <QPointer>
#include <QWidget>

class Nav;
class Session;

// The administrator sidebar: the console's panes as sidebar rows under
// section headings; a row selects its pane in the navigation state.
class AdminSidebar : public QWidget {
    Q_OBJECT
public:
    explicit AdminSidebar(Session* session, Nav* nav, QWidget* parent = nullptr);

private:
    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
};
