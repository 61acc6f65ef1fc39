// "servicecore-domains": a service's Domains tab against the local platform,
// with generated domains and custom domains in every verification and
// certificate state.
#include "Screens.h"
#include "TabShot.h"

#include "user/tabs/servicecore/DomainsTab.h"

namespace {

class DomainsShot : public TabShot {
public:
    explicit DomainsShot(const QString& token)
        : TabShot(token, node(), [](const TabContext& c, Session* s, QWidget* p) { return new DomainsTab(c, s, p); })
    {
    }

    static CanvasNode node()
    {
        ServiceItem s = api();
        s.port = 8080;
        s.domain = QStringLiteral("api.acme.example");
        s.status = QStringLiteral("running");
        return CanvasNode(s);
    }

    bool ready() const { return tab<DomainsTab>() && tab<DomainsTab>()->model().loaded; }
};

ShotRegistrar domains("servicecore-domains", {620, 1500}, [](ShotEnv& env) {
    auto* shot = new DomainsShot(env.token);
    env.settleMs = 6000;
    env.ready = [shot] { return shot->ready(); };
    return shot;
});

} // namespace
