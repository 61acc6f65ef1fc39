// "variables-tab" and "variables-raw": a service's Variables tab as a list and
// in its raw editor; "security-tab": the Security tab; "mesh-tab-on" and
// "mesh-tab-off": the Mesh tab of a service on the network and of one that
// is not.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/serviceconfig/MeshTab.h"
#include "user/tabs/serviceconfig/SecurityTab.h"
#include "user/tabs/serviceconfig/VariablesTab.h"

#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace {

// Signs in, then builds one tab for a service of the sample workspace.
class TabShot : public QWidget {
public:
    using Make = std::function<TabView*(const TabContext&, Session*, QWidget*)>;
    using Ready = std::function<bool(TabView*)>;

    TabShot(const QString& token, const QString& slug, Make make, Ready ready) : m_ready(std::move(ready))
    {
        m_store.setToken(token);
        m_session = new Session(&m_store);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box, slug, make] {
            if (m_tab || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            Workspace ws;
            ws.id = QStringLiteral("ws-acme");
            ws.name = QStringLiteral("Acme");
            ws.slug = QStringLiteral("acme");
            ServiceItem s;
            s.id = QStringLiteral("svc-") + slug;
            s.name = slug;
            s.slug = slug;
            m_tab = make(TabContext::make(ws, CanvasNode(s), {}, {}), m_session, this);
            box->addWidget(m_tab);
        });
    }
    ~TabShot() override
    {
        delete m_tab;
        delete m_session;
    }
    bool ready() { return m_tab && m_ready(m_tab); }

private:
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<TabView> m_tab;
    Ready m_ready;
};

QWidget* make(ShotEnv& env, const QString& slug, TabShot::Make m, TabShot::Ready r)
{
    auto* shot = new TabShot(env.token, slug, std::move(m), std::move(r));
    env.settleMs = 8000;
    env.ready = [shot] { return shot->ready(); };
    return shot;
}

TabView* variables(const TabContext& c, Session* s, QWidget* p) { return new VariablesTab(c, s, p); }
TabView* security(const TabContext& c, Session* s, QWidget* p) { return new SecurityTab(c, s, p); }
TabView* mesh(const TabContext& c, Session* s, QWidget* p) { return new MeshTab(c, s, p); }

ShotRegistrar vars("variables-tab", {640, 520}, [](ShotEnv& env) {
    return make(env, QStringLiteral("api"), variables, [](TabView* t) {
        auto* v = static_cast<VariablesTab*>(t);
        if (v->state().loaded && !v->state().revealed.contains(QStringLiteral("DB_PASSWORD")))
            v->toggleReveal(QStringLiteral("DB_PASSWORD"));
        return v->state().loaded;
    });
});
ShotRegistrar varsRaw("variables-raw", {640, 520}, [](ShotEnv& env) {
    return make(env, QStringLiteral("api"), variables, [](TabView* t) {
        auto* v = static_cast<VariablesTab*>(t);
        if (v->state().loaded && v->state().mode == QLatin1String("simple")) {
            v->setMode(QStringLiteral("raw"));
            v->setRawText(v->state().rawText + QStringLiteral("\nREGION=eu-west"));
        }
        return v->state().loaded;
    });
});
ShotRegistrar sec("security-tab", {640, 1500}, [](ShotEnv& env) {
    return make(env, QStringLiteral("api"), security,
                [](TabView* t) { return !static_cast<SecurityTab*>(t)->isLoading(); });
});
ShotRegistrar meshOn("mesh-tab-on", {640, 1000}, [](ShotEnv& env) {
    return make(env, QStringLiteral("storefront"), mesh,
                [](TabView* t) { return static_cast<MeshTab*>(t)->current().loaded; });
});
ShotRegistrar meshOff("mesh-tab-off", {640, 640}, [](ShotEnv& env) {
    return make(env, QStringLiteral("api"), mesh, [](TabView* t) { return static_cast<MeshTab*>(t)->current().loaded; });
});

} // namespace
