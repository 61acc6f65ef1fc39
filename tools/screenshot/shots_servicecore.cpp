// "servicecore-overview": a service's Overview tab; "servicecore-usage": its
// Usage tab; "servicecore-db-usage": a database's Usage tab. Each is the tab
// alone, tall enough to show every section, against the local platform.
#include "Screens.h"
#include "TabShot.h"

#include "user/tabs/UsageTab.h"
#include "user/tabs/servicecore/SCDatabaseUsage.h"
#include "user/tabs/servicecore/SCServiceUsage.h"
#include "user/tabs/servicecore/ServiceOverviewTab.h"

namespace {

// Shows one service or database tab by itself and holds the capture back until its figures have
// arrived. Which selects both the node and the tab: overview gets its own tab class, while usage
// and dbUsage share UsageTab and differ only in the node they pass. ready() never looks at Which;
// it tests what was actually built, so a new value needs a matching node, tab and check.
enum class Which { overview, usage, dbUsage };

class CoreShot : public TabShot {
public:
    CoreShot(const QString& token, Which which)
        : TabShot(token, node(which), [which](const TabContext& c, Session* s, QWidget* p) -> QWidget* {
              if (which == Which::overview)
                  return new ServiceOverviewTab(c, s, p);
              return new UsageTab(c, s, p);
          })
    {
    }

    static CanvasNode node(Which which)
    {
        if (which == Which::dbUsage) {
            DatabaseItem d;
            d.id = QStringLiteral("db-main");
            d.name = QStringLiteral("main-db");
            d.slug = QStringLiteral("main-db");
            d.status = QStringLiteral("running");
            d.dbType = QStringLiteral("postgresql");
            return CanvasNode(d);
        }
        ServiceItem s = api();
        s.port = 8080;
        s.domain = QStringLiteral("api.acme.example");
        s.status = QStringLiteral("running");
        s.serviceType = QStringLiteral("app");
        return CanvasNode(s);
    }

    bool ready() const
    {
        // A missing volume figure counts as 0 and fails the test, so this shot needs a service
        // with some volume use. The pending check also holds it back while volume usage is still
        // being fetched.
        if (auto* o = tab<ServiceOverviewTab>())
            return o->model().loaded && o->model().volUsedGB.value_or(0) > 0 && !o->volumeUsagePending();
        auto* u = tab<UsageTab>();
        if (!u)
            return false;
        // The presence of a database view decides which rule applies. A service needs both a
        // dashboard and a non-empty history, since either one alone would leave part of the tab
        // unfilled.
        if (u->databaseUsage())
            return u->databaseUsage()->isLoaded();
        return u->serviceUsage() && u->serviceUsage()->dashboard() && !u->serviceUsage()->history().isEmpty();
    }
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
