/*
 * Fills the menu bar with two menus and keeps them in step with the session. The pane menu is
 * cleared and refilled on a mode change, while the account menu is built once and only its
 * sign-out entry is switched on or off. The object is a child of the menu bar, and the session and
 * nav it is given must outlive it.
 */
#include "app/AppMenus.h"

#include "core/API.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "core/UrlOpener.h"

#include <QMenu>
#include <QMenuBar>

QString AppMenus::menuTitle(const QString& text)
{
    // Works on a copy: "A & B" becomes "A && B", which Qt draws with a single "&".
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

AppMenus::AppMenus(QMenuBar* bar, Session* session, Nav* nav) : QObject(bar), m_session(session), m_nav(nav)
{
    m_go = bar->addMenu(QStringLiteral("Go"));
    m_account = bar->addMenu(QStringLiteral("Account"));

    m_account->addAction(QStringLiteral("Open Bremlo on the Web"), this, [] { UrlOpener::open(API::web()); });
    m_account->addSeparator();
    m_signOut = m_account->addAction(QStringLiteral("Sign Out"), this, [this] { m_session->signOut(); });

    connect(session, &Session::adminModeChanged, this, &AppMenus::rebuildGo);
    connect(session, &Session::stateChanged, this, &AppMenus::updateSignOut);
    // The signals report later changes only, so the present mode and state are applied here.
    rebuildGo();
    updateSignOut();
}

void AppMenus::rebuildGo()
{
    m_go->clear(); // deletes the actions the menu owns
    int i = 0;
    auto add = [this, &i](const QString& title, std::function<void()> action) {
        QAction* a = m_go->addAction(menuTitle(title));
        // The counter goes up before use, so the first pane gets Ctrl+1 and the list's order sets
        // the shortcuts.
        a->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(++i)));
        connect(a, &QAction::triggered, this, std::move(action));
    };
    if (m_session->adminMode()) {
        for (AdminPane pane : AdminPanes::all())
            add(AdminPanes::title(pane), [this, pane] { m_nav->setAdminPane(pane); });
    } else {
        for (UserPane pane : UserPanes::all())
            add(UserPanes::title(pane), [this, pane] { m_nav->setUserPane(pane); });
    }
}

void AppMenus::updateSignOut()
{
    m_signOut->setEnabled(m_session->state().kind == Session::State::Kind::SignedIn);
}
