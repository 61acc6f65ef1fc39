#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class PGCodesView;

// The floating window that shows the recovery codes made when two-factor
// authentication is turned on. At most one is open. It has no close control
// and refuses to close (a window manager's close, Alt+F4, Escape) until the
// user presses "I saved them": closing it would lose the codes. Then it
// closes and runs `onDone`.
//
// Desktop limits: window managers may still offer a close control or ignore
// "stay on top", and no X11 or Wayland window can keep itself out of screen
// captures.
class PGCodesWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kNote =
        "This app was signed out with your other sessions. After you save the codes, sign in again.";

    // Closes an open window without running its done action, then opens a
    // new one and returns at once.
    static void show(const QList<QString>& codes, std::function<void()> onDone);
    // The open window, if any.
    static PGCodesWindow* current();

    PGCodesView* view() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PGCodesWindow(const QList<QString>& codes, std::function<void()> onDone);
    void finish();
    void dismiss(); // closes for good, without the done action

    static QPointer<PGCodesWindow>& instance();

    std::function<void()> m_onDone;
    PGCodesView* m_view;
    bool m_closing = false;
};
