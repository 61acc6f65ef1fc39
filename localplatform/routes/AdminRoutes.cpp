#include "RouteKit.h"
#include "Routes.h"

#include <functional>

// The administrator console's endpoints: every one for administrators only
// (403 for anyone else, which ends the console's administrator mode).
namespace lp {

void installAdminRoutes(Server& server, State& state)
{
    AdminState& admin = state.admin;
    admin.load();

    const auto get = [&server, &state](const QString& path, std::function<QJsonObject(const Request&, const Params&)> reply) {
        server.route("GET", path, adminOnly(state, [reply](const Request& r, const Params& p) {
                         return Reply::json(reply(r, p));
                     }));
    };

    get(QStringLiteral("/api/admin/users"), [&admin](const Request& r, const Params&) {
        bool okLimit = false;
        bool okOffset = false;
        int limit = r.queryItem(QStringLiteral("limit")).toInt(&okLimit);
        int offset = r.queryItem(QStringLiteral("offset")).toInt(&okOffset);
        return admin.search(r.queryItem(QStringLiteral("q")), okLimit ? limit : 100, okOffset ? offset : 0);
    });
    server.route("GET", QStringLiteral("/api/admin/customers/{id}"),
                 adminOnly(state, [&admin](const Request&, const Params& p) {
                     const QJsonObject c = admin.customerRecord(p.at(0));
                     if (c.isEmpty())
                         return Reply::message(404, QStringLiteral("No such customer."));
                     return Reply::json(c);
                 }));
    get(QStringLiteral("/api/admin/overview"), [&admin](const Request&, const Params&) { return admin.overviewReply(); });
    get(QStringLiteral("/api/admin/health"), [&admin](const Request&, const Params&) { return admin.healthReply(); });
    get(QStringLiteral("/api/admin/health/history"), [&admin](const Request&, const Params&) { return admin.historyReply(); });
    get(QStringLiteral("/api/admin/revenue"), [&admin](const Request&, const Params&) { return admin.revenue; });
    get(QStringLiteral("/api/admin/ops/operations"), [&admin](const Request&, const Params&) { return admin.operations; });
    get(QStringLiteral("/api/admin/ops/security"), [&admin](const Request&, const Params&) { return admin.security; });
    get(QStringLiteral("/api/admin/ops/keelbox"), [&admin](const Request&, const Params&) { return admin.keelbox; });
    get(QStringLiteral("/api/admin/backups"), [&admin](const Request&, const Params&) { return admin.backups; });
    get(QStringLiteral("/api/admin/status/incidents"), [&admin](const Request&, const Params&) { return admin.incidents; });
    get(QStringLiteral("/api/admin/status/resources"), [&admin](const Request&, const Params&) { return admin.resources; });
    server.route("GET", QStringLiteral("/api/admin/watchlist"), adminOnly(state, [&admin](const Request& r, const Params&) {
                     const QString status = r.queryItem(QStringLiteral("status"));
                     if (!AdminState::flagStatuses().contains(status))
                         return badRequest(QStringLiteral("status must be open, watching, cleared or actioned."));
                     return Reply::json(admin.watchlist(status));
                 }));
    server.route("PATCH", QStringLiteral("/api/admin/watchlist/{id}"),
                 adminOnly(state, [&admin](const Request& r, const Params& p) {
                     Body body(r);
                     const QString status = body.oneOf(QStringLiteral("status"), AdminState::flagStatuses(),
                                                       QStringLiteral("status must be open, watching, cleared or actioned."));
                     if (!body.ok())
                         return body.refusal();
                     if (!admin.setFlagStatus(p.at(0), status))
                         return notFound(QStringLiteral("No such flag."));
                     return Reply::json(QJsonObject{{"ok", true}});
                 }));
}

} // namespace lp
