#pragma once

#include <QObject>

class Nav;
class QAction;
class QMenu;
class QMenuBar;
class Session;

// The window's two menus. "Go" lists the user's panes (Ctrl+1..7), or in
// administrator mode the administrator's panes (Ctrl+1..9), and is rebuilt
// whenever the mode changes. "Account" opens the web application and signs
// out; Sign Out is enabled only while signed in.
class AppMenus : public QObject {
    Q_OBJECT
public:
    AppMenus(QMenuBar* bar, Session* session, Nav* nav);

    QMenu* goMenu() const { return m_go; }
    QMenu* accountMenu() const { return m_account; }
    QAction* signOutAction() const { return m_signOut; }

    // A title as a menu shows it: "&" doubled, so it is not a mnemonic.
    static QString menuTitle(const QString& text);

private:
    void rebuildGo();
    void updateSignOut();

    Session* m_session;
    Nav* m_nav;
    QMenu* m_go;
    QMenu* m_account;
    QAction* m_signOut;
};
