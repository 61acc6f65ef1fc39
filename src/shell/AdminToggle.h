#pragma once

#include <QPointer>
#include <QWidget>

class Nav;
class PGSwitch;
class Label;
class Session;
class Spinner;

// The switch between the user's own mode and administrator mode, shown to
// administrators only. Turning it on asks the server first (the session does
// that and reports refusals in its notice); while the change is under way the
// switch is disabled and a spinner turns. Whenever the change ends with the
// mode off, the administrator's customer and pane are reset.
class AdminToggle : public QWidget {
    Q_OBJECT
public:
    AdminToggle(Session* session, Nav* nav, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    PGSwitch* switchButton() const { return m_switch; }
    Label* label() const { return m_label; }
    Spinner* spinner() const { return m_spinner; }

    // What flipping the switch to `on` does (ignored while busy).
    void flip(bool on);

private:
    void setBusy(bool busy);
    void showMode();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    bool m_busy = false;
    Spinner* m_spinner = nullptr;
    Label* m_label = nullptr;
    PGSwitch* m_switch = nullptr;
};
