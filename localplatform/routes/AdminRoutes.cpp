/*
 * Installs the administrator console's endpoints on top of AdminState, which is loaded first and
 * then shared by the handlers by reference. Reads that cannot fail go through answer(), which
 * wraps a function giving a JSON object into a 200 reply; handlers that may refuse a request build
 * their Reply themselves. Moving a watchlist flag is the one change made here, and later reads
 * work on the same AdminState.
 */
#include "RouteKit.h"
#include "Routes.h"

#include <functional>

// The administrator console's endpoints: every one for administrators only
// (403 for anyone else, which ends the console's administrator mode).
namespace lp {

namespace {

// A read that always answers 200 with what `reply` gives.
Server::Handler answer(std::function<QJsonObject(const Request&, const Params&)> reply)
{
    // The function is moved into the lambda, so the handler owns it and does not depend on the
    // parameter, which ends with this call.
    return [reply = std::move(reply)](const Request& r, const Params& p) { return Reply::json(reply(r, p)); };
}

// The user search and one customer's record.
void installUserRoutes(RouteTable& t, AdminState& admin)
{
    t.get(QStringLiteral("/api/admin/users"), answer([&admin](const Request& r, const Params&) {
        bool okLimit = false;
        bool okOffset = false;
        // toInt() reports failure for missing or non-numeric text, and the defaults 100 and 0 then
        // apply. A number that parses is passed on as it stands: "limit=20" gives 20, "limit=abc"
        // gives 100.
        int limit = r.queryItem(QStringLiteral("limit")).toInt(&okLimit);
        int offset = r.queryItem(QStringLiteral("offset")).toInt(&okOffset);
        return admin.search(r.queryItem(QStringLiteral("q")), okLimit ? limit : 100, okOffset ? offset : 0);
    }));
    t.get(QStringLiteral("/api/admin/customers/{id}"), [&admin](const Request&, const Params& p) {
        const QJsonObject c = admin.customerRecord(p.at(0));
        // customerRecord() signals an unknown id by an empty object, so this test is what
        // separates a 404 from a real record.
        if (c.isEmpty())
            return Reply::message(404, QStringLiteral("No such customer."));
        return Reply::json(c);
    });
}

// The dashboards: overview, health with its history, revenue, operations,
// security, Keelbox, backups and the status page.
void installDashboardRoutes(RouteTable& t, AdminState& admin)
{
    t.get(QStringLiteral("/api/admin/overview"), answer([&admin](const Request&, const Params&) { return admin.overviewReply(); }));
    t.get(QStringLiteral("/api/admin/health"), answer([&admin](const Request&, const Params&) { return admin.healthReply(); }));
    t.get(QStringLiteral("/api/admin/health/history"), answer([&admin](const Request&, const Params&) { return admin.historyReply(); }));
    // The field is read when the request comes in, not when the route is installed, so a later
    // change to AdminState shows in the next reply.
    t.get(QStringLiteral("/api/admin/revenue"), answer([&admin](const Request&, const Params&) { return admin.revenue; }));
    t.get(QStringLiteral("/api/admin/ops/operations"), answer([&admin](const Request&, const Params&) { return admin.operations; }));
    t.get(QStringLiteral("/api/admin/ops/security"), answer([&admin](const Request&, const Params&) { return admin.security; }));
    t.get(QStringLiteral("/api/admin/ops/keelbox"), answer([&admin](const Request&, const Params&) { return admin.keelbox; }));
    t.get(QStringLiteral("/api/admin/backups"), answer([&admin](const Request&, const Params&) { return admin.backups; }));
    t.get(QStringLiteral("/api/admin/status/incidents"), answer([&admin](const Request&, const Params&) { return admin.incidents; }));
    t.get(QStringLiteral("/api/admin/status/resources"), answer([&admin](const Request&, const Params&) { return admin.resources; }));
}

// The watchlist's flags of one status, and a flag moved to another.
void installWatchlistRoutes(RouteTable& t, AdminState& admin)
{
    // Both handlers capture this text by value, because the local variable is gone by the time a
    // request arrives.
    const QString statusText = QStringLiteral("status must be open, watching, cleared or actioned.");
    t.get(QStringLiteral("/api/admin/watchlist"), [&admin, statusText](const Request& r, const Params&) {
        const QString status = r.queryItem(QStringLiteral("status"));
        if (!AdminState::flagStatuses().contains(status))
            return badRequest(statusText);
        return Reply::json(admin.watchlist(status));
    });
    t.patch(QStringLiteral("/api/admin/watchlist/{id}"), [&admin, statusText](const Request& r, const Params& p) {
        Body body(r);
        // The new status is checked before the flag is looked up, so a bad status is refused even
        // for an unknown id, and setFlagStatus() gets only a value from flagStatuses().
        const QString status = body.oneOf(QStringLiteral("status"), AdminState::flagStatuses(), statusText);
        if (!body.ok())
            return body.refusal();
        if (!admin.setFlagStatus(p.at(0), status))
            return notFound(QStringLiteral("No such flag."));
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

} // namespace

void installAdminRoutes(Server& server, State& state)
{
    // Loaded before the routes go in, so the first request already finds the data. The handlers
    // refer to state.admin, so State has to outlive them.
    state.admin.load();
    // The access level is given once for the table and covers the routes of all three install
    // functions below.
    RouteTable t(server, state, RouteTable::Access::Admin);
    installUserRoutes(t, state.admin);
    installDashboardRoutes(t, state.admin);
    installWatchlistRoutes(t, state.admin);
}

} // namespace lp
