#include "RouteKit.h"
#include "Routes.h"

// Usage and cost of the user's projects in the current billing period.
namespace lp {

void installMonitoringRoutes(Server& server, State& state)
{
    MonitoringState& monitoring = state.monitoring;
    monitoring.load();
    RouteTable t(server, state);

    // A literal path beside "/api/projects/{ws}/...": the literal segments win
    // over a workspace slug, so no workspace route ever answers it.
    t.get(QStringLiteral("/api/projects/billing/monitoring"), [&monitoring](const Request& r, const Params&) {
        const bool refresh = r.queryItem(QStringLiteral("refresh")) == QLatin1String("1");
        return Reply::json(monitoring.reply(refresh));
    });
}

} // namespace lp
