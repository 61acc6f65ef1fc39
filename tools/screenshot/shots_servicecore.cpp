// "servicecore-overview": a service's Overview tab; "servicecore-usage": its
// Usage tab; "servicecore-db-usage": a database's Usage tab. Each is the tab
// alone, tall enough to show every section, against the local platform.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/UsageTab.h"
#include "user/tabs/servicecore/SCDatabaseUsage.h"
#include "user/tabs/servicecore/SCServiceUsage.h"
#include "user/tabs/servicecore/ServiceOverviewTab.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

enum class Which { overview, usage, dbUsage };

class CoreShot : public QWidget {
public:
    CoreShot(const QString& token, Which which) : m_which(which)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::canvas());
        setPalette(pal);
        m_store.setToken(token);
        m_session = new Session(&m_store);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box] {
            if (m_tab || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            Workspace ws;
            ws.id = QStringLiteral("w1");
            ws.name = QStringLiteral("Acme");
            ws.slug = QStringLiteral("acme");
            CanvasNode node;
            if (m_which == Which::dbUsage) {
                DatabaseItem d;
                d.id = QStringLiteral("db-main");
                d.name = QStringLiteral("main-db");
                d.slug = QStringLiteral("main-db");
                d.status = QStringLiteral("running");
                d.dbType = QStringLiteral("postgresql");
                node = CanvasNode(d);
            } else {
                ServiceItem s;
                s.id = QStringLiteral("svc-api");
                s.name = QStringLiteral("api");
                s.slug = QStringLiteral("api");
                s.port = 8080;
                s.domain = QStringLiteral("api.acme.example");
                s.status = QStringLiteral("running");
                s.serviceType = QStringLiteral("app");
                node = CanvasNode(s);
            }
            const TabContext ctx = TabContext::make(ws, node, [] {}, [] {});
            if (m_which == Which::overview)
                m_tab = new ServiceOverviewTab(ctx, m_session, this);
            else
                m_tab = new UsageTab(ctx, m_session, this);
            box->addWidget(m_tab);
        });
    }
    ~CoreShot() override
    {
        delete m_tab;
        delete m_session;
    }

    bool ready() const
    {
        if (!m_tab)
            return false;
        if (auto* o = qobject_cast<ServiceOverviewTab*>(m_tab.data()))
            return o->model().loaded && o->model().volUsedGB.value_or(0) > 0;
        auto* u = qobject_cast<UsageTab*>(m_tab.data());
        if (!u)
            return false;
        if (u->databaseUsage())
            return u->databaseUsage()->isLoaded();
        return u->serviceUsage() && u->serviceUsage()->dashboard() && !u->serviceUsage()->history().isEmpty();
    }

private:
    Which m_which;
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<QWidget> m_tab;
};

QWidget* make(ShotEnv& env, Which which)
{
    auto* shot = new CoreShot(env.token, which);
    env.settleMs = 8000;
    env.ready = [shot] { return shot->ready(); };
    return shot;
}

ShotRegistrar overview("servicecore-overview", {620, 2050}, [](ShotEnv& env) { return make(env, Which::overview); });
ShotRegistrar usage("servicecore-usage", {620, 1560}, [](ShotEnv& env) { return make(env, Which::usage); });
ShotRegistrar dbUsage("servicecore-db-usage", {620, 720}, [](ShotEnv& env) { return make(env, Which::dbUsage); });

} // namespace
