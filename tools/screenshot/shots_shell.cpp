// The signed-in window: sidebar with the workspace switcher, the rows, the
// Mesh badge, the command-line feed and the account box, and the detail area.
#include "Screens.h"

#include "shell/AppShell.h"
#include "shell/CliActivityView.h"
#include "MemoryTokenStore.h"
#include "Nav.h"
#include "Session.h"
#include "shell/SpendRow.h"
#include "shell/UserIsland.h"
#include "shell/UserSidebar.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// Holds the session for the shot and shows the shell once it is signed in.
class ShellShot : public QWidget {
public:
    ShellShot(const QString& token, UserPane pane) : m_store(new MemoryTokenStore(this)), m_nav(new Nav(this))
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        m_store->setToken(token);
        m_session = new Session(m_store, this);
        m_nav->follow(m_session);
        m_nav->setUserPane(pane);
        connect(m_session, &Session::stateChanged, this, [this] {
            if (m_shell || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            Workspace w;
            w.id = QStringLiteral("ws-acme");
            w.name = QStringLiteral("Acme");
            w.slug = QStringLiteral("acme");
            w.isOwner = true;
            m_nav->setWorkspace(w);
            m_shell = new AppShell(m_session, m_nav, this);
            layout()->addWidget(m_shell);
        });
    }

    bool ready() const
    {
        if (!m_shell)
            return false;
        auto* sidebar = m_shell->findChild<UserSidebar*>();
        auto* island = m_shell->findChild<UserIsland*>();
        return sidebar && island && sidebar->feed()->fresh().has_value() && sidebar->meshPending() > 0
            && !island->spendRow()->isHidden();
    }

private:
    MemoryTokenStore* m_store;
    Nav* m_nav;
    Session* m_session = nullptr;
    QPointer<AppShell> m_shell;
};

ShotFactory shellShot(UserPane pane)
{
    return [pane](ShotEnv& env) -> QWidget* {
        auto* w = new ShellShot(env.token, pane);
        env.settleMs = 8000;
        env.ready = [w] { return w->ready(); };
        return w;
    };
}

ShotRegistrar shell("shell", {1180, 760}, shellShot(UserPane::canvas));
ShotRegistrar shellServers("shell-servers", {1180, 760}, shellShot(UserPane::servers));

} // namespace
