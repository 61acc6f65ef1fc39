#pragma once

#include <QMainWindow>

class AppMenus;
class Nav;
class Root;
class Session;

// The one window: dark, at least 1040 by 660, with the native frame, the
// "Go" and "Account" menus and the root switch as its content.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 1040;
    static constexpr int MinimumHeight = 660;

    MainWindow(Session* session, Nav* nav, QWidget* parent = nullptr);

    Root* root() const { return m_root; }
    AppMenus* menus() const { return m_menus; }

    // Shows the window and asks the desktop to bring it to the front.
    void bringToFront();

private:
    Root* m_root;
    AppMenus* m_menus;
};
