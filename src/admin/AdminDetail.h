#pragma once

#include <QPointer>
#include <QWidget>

class Empty;
class Nav;
class Session;

// The administrator detail area: shows the pane chosen in the navigation
// state's administrator pane.
class AdminDetail : public QWidget {
    Q_OBJECT
public:
    explicit AdminDetail(Session* session, Nav* nav, QWidget* parent = nullptr);

private:
    void showPane();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    Empty* m_text = nullptr;
};
