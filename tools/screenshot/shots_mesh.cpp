// The Mesh pane against the local platform: a network that is off, one that
// is starting, one turned off, each tab of a running network, and the
// viewer's notice.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "core/mesh/MeshActivity.h"
#include "core/mesh/MeshScreenModel.h"
#include "core/mesh/MeshSettings.h"
#include "user/mesh/PGActivityPanel.h"
#include "user/mesh/PGMeshScreen.h"
#include "user/mesh/PGMeshSettingsPanel.h"
#include "Platform.h"
#include "State.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

Workspace workspaceOf(lp::State& s, const QString& slug)
{
    const qsizetype i = s.workspaces.indexOf(slug);
    const QJsonObject o = s.workspaces.at(i);
    Workspace w;
    w.id = o.value("id").toString();
    w.name = o.value("name").toString();
    w.slug = slug;
    if (o.value("isOwner").isBool())
        w.isOwner = o.value("isOwner").toBool();
    if (o.value("role").isString())
        w.role = o.value("role").toString();
    return w;
}

// Holds the session and shows the pane once it is signed in.
class MeshShot : public QWidget {
public:
    MeshShot(const QString& token, Workspace workspace, PGMeshTab tab)
        : m_store(new MemoryTokenStore(this)), m_workspace(std::move(workspace)), m_tab(tab)
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        m_store->setToken(token);
        m_session = new Session(m_store, this);
        connect(m_session, &Session::stateChanged, this, [this, col] {
            if (m_screen || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            m_screen = new PGMeshScreen(m_session, nullptr, m_workspace, this);
            m_screen->model()->setTab(m_tab);
            col->addWidget(m_screen);
        });
    }
    bool ready()
    {
        if (!m_screen)
            return false;
        MeshScreenModel* m = m_screen->model();
        bool loaded = m->isViewer() || ((m->status() || m->unavailable() || m->error()) && !m->isLoading());
        if (auto* a = qobject_cast<PGActivityPanel*>(m_screen->panel()))
            loaded = loaded && a->model()->events().has_value();
        if (auto* st = qobject_cast<PGMeshSettingsPanel*>(m_screen->panel()))
            loaded = loaded && st->model()->isLoaded();
        if (!loaded)
            return false;
        if (!m_settled) {
            m_settled = true;
            return false;
        }
        return true;
    }

private:
    MemoryTokenStore* m_store;
    Session* m_session = nullptr;
    Workspace m_workspace;
    PGMeshTab m_tab;
    QPointer<PGMeshScreen> m_screen;
    bool m_settled = false;
};

ShotFactory meshShot(const QString& slug, PGMeshTab tab, std::function<void(lp::State&)> prepare = {})
{
    return [=](ShotEnv& env) {
        lp::State& s = env.platform->state();
        s.mesh.startReads = -1; // a starting network stays starting
        if (prepare)
            prepare(s);
        auto* w = new MeshShot(env.token, workspaceOf(s, slug), tab);
        env.ready = [w] { return w->ready(); };
        env.settleMs = 300;
        return w;
    };
}

const QSize Size{1180, 820};

ShotRegistrar off("mesh-off", Size, meshShot("side-project", PGMeshTab::Devices));
ShotRegistrar offNotPro("mesh-off-notpro", Size, meshShot("team-blog", PGMeshTab::Devices));
ShotRegistrar starting("mesh-provisioning", Size, meshShot("acme", PGMeshTab::Devices, [](lp::State& s) {
                           s.mesh.networks["acme"].status = "provisioning";
                       }));
ShotRegistrar turnedOff("mesh-disabled", Size, meshShot("acme", PGMeshTab::Keys, [](lp::State& s) {
                            s.mesh.networks["acme"].status = "disabled";
                        }));
ShotRegistrar failed("mesh-error", Size, meshShot("acme", PGMeshTab::Settings, [](lp::State& s) {
                         s.mesh.networks["acme"].status = "error";
                         s.mesh.networks["acme"].statusReason = "The control server did not start.";
                     }));
ShotRegistrar devices("mesh-devices", Size, meshShot("acme", PGMeshTab::Devices));
ShotRegistrar people("mesh-people", Size, meshShot("acme", PGMeshTab::People));
ShotRegistrar keys("mesh-keys", Size, meshShot("acme", PGMeshTab::Keys));
ShotRegistrar policy("mesh-policy", Size, meshShot("acme", PGMeshTab::Policy));
ShotRegistrar access("mesh-access", Size, meshShot("acme", PGMeshTab::Access));
ShotRegistrar activity("mesh-activity", {1180, 1100}, meshShot("acme", PGMeshTab::Activity));
ShotRegistrar settings("mesh-settings", {1180, 1200}, meshShot("acme", PGMeshTab::Settings));
ShotRegistrar adminPlan("mesh-admin-notpro", Size, meshShot("northwind", PGMeshTab::Settings));
ShotRegistrar viewer("mesh-viewer", Size, meshShot("audit-sandbox", PGMeshTab::Devices));

} // namespace
