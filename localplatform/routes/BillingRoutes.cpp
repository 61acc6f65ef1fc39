#include "RouteKit.h"
#include "Routes.h"

// The account's plan, subscription and wallet.
namespace lp {

void installBillingRoutes(Server& server, State& state)
{
    BillingState& billing = state.billing;
    billing.load();

    server.route("GET", QStringLiteral("/api/subscription/current"),
                 signedIn(state, [&billing](const Request&, const Params&) { return Reply::json(billing.current); }));
}

} // namespace lp
