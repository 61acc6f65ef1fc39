// The signed-in window: sidebar with the workspace switcher, the rows, the
// Mesh badge, the command-line feed and the account box, and the detail area;
// also with a toast, in administrator mode, and when the list of workspaces
// could not be read.
#include "Screens.h"

#include "app/AdminConsole.h"
#include "shell/AppShell.h"
#include "shell/CliActivityView.h"
#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "shell/SpendRow.h"
#include "shell/UserIsland.h"
#include "shell/UserDetail.h"
#include "shell/UserSidebar.h"
#include "shell/WorkspaceListFailure.h"
#include "Platform.h"
#include "Server.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QVBoxLayout>

namespace {

struct ShellOptions {
    UserPane pane = UserPane::canvas;
    bool admin = false;          // switch to administrator mode first
    QString notice;              // shown in the toast when not empty
    bool listFails = false;      // the list of workspaces cannot be read; none is selected
};

// Holds the session for the shot and shows the shell once it is signed in.
class ShellShot : public QWidget {
public:
    ShellShot(const QString& token, ShellOptions options)
        : m_options(std::move(options)), m_store(new MemoryTokenStore(this)), m_nav(new Nav(this))
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        m_store->setToken(token);
        m_session = new Session(m_store, this);
        m_nav->follow(m_session);
        m_nav->setUserPane(m_options.pane);
        connect(m_session, &Session::stateChanged, this, [this] {
            if (m_started || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            m_started = true;
            Workspace w;
            w.id = QStringLiteral("ws-acme");
            w.name = QStringLiteral("Acme");
            w.slug = QStringLiteral("acme");
            w.isOwner = true;
            w.role = QStringLiteral("owner");
            if (!m_options.listFails)
                m_nav->setWorkspace(w);
            if (m_options.admin)
                m_session->setAdminMode(true, this, [this] { showShell(); });
            else
                showShell();
        });
    }

    bool ready() const
    {
        if (!m_shell)
            return false;
        if (m_options.admin)
            return m_shell->showsAdminMode() && m_shown.isValid() && m_shown.elapsed() > 300;
        if (m_options.listFails) {
            auto* detail = qobject_cast<UserDetail*>(m_shell->detail());
            return detail && qobject_cast<WorkspaceListFailure*>(detail->paneView()) && m_shown.elapsed() > 300;
        }
        auto* sidebar = m_shell->findChild<UserSidebar*>();
        auto* island = m_shell->findChild<UserIsland*>();
        return sidebar && island && sidebar->feed()->fresh().has_value() && sidebar->meshPending() > 0
            && !island->spendRow()->isHidden();
    }

private:
    void showShell()
    {
        m_shell = new AppShell(m_session, m_nav, AdminConsole::views(), this);
        m_shown.start();
        layout()->addWidget(m_shell);
        if (!m_options.notice.isEmpty())
            m_session->setNotice(m_options.notice);
    }

    ShellOptions m_options;
    MemoryTokenStore* m_store;
    Nav* m_nav;
    Session* m_session = nullptr;
    QPointer<AppShell> m_shell;
    bool m_started = false;
    QElapsedTimer m_shown;
};

ShotFactory shellShot(ShellOptions options)
{
    return [options](ShotEnv& env) -> QWidget* {
        if (options.listFails)
            env.platform->server().script("GET", "/api/projects",
                                          lp::Reply::message(503, QStringLiteral("The service is unavailable.")), -1);
        auto* w = new ShellShot(env.token, options);
        env.ready = [w] { return w->ready(); };
        return w;
    };
}

ShotRegistrar shell("shell", {1180, 760}, shellShot({}));
ShotRegistrar shellServers("shell-servers", {1180, 760}, shellShot({UserPane::servers, false, {}}));
ShotRegistrar shellToast("shell-toast", {1180, 760},
                         shellShot({UserPane::monitoring, false, QStringLiteral("Admin access was refused by the server.")}));
ShotRegistrar shellAdmin("shell-admin", {1180, 760}, shellShot({UserPane::canvas, true, {}}));
ShotRegistrar shellNoList("shell-no-workspaces", {1180, 760}, shellShot({UserPane::canvas, false, {}, true}));

} // namespace
