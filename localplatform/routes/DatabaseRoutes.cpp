#include "RouteKit.h"
#include "Routes.h"

// A managed database in detail, and its read-only users.
namespace lp {

namespace {

constexpr int MaxLabel = 40;

} // namespace

void installDatabaseRoutes(Server& server, State& state)
{
    DatabaseState& dbs = state.databases;
    dbs.load(state.canvas);

    // The database named by {ws}/{db}: 404 for an unknown workspace or database.
    auto database = [&state, &dbs](std::function<Reply(const Request&, const Params&, const QJsonObject&)> h) {
        return signedIn(state, [&state, &dbs, h](const Request& r, const Params& p) {
            const WorkspaceAccess w = findWorkspace(state, p.at(0));
            if (!w)
                return *w.refusal;
            const std::optional<QJsonObject> record = dbs.find(p.at(0), p.at(1));
            if (!record)
                return notFound(QStringLiteral("Database not found"));
            return h(r, p, *record);
        });
    };
    // Redis has no SQL logins to hand out.
    auto sqlOnly = [database](std::function<Reply(const Request&, const Params&, const QJsonObject&)> h) {
        return database([h](const Request& r, const Params& p, const QJsonObject& record) {
            if (DatabaseState::engine(record) == QLatin1String("redis"))
                return badRequest(QStringLiteral("Read-only users are not available for Redis databases."));
            return h(r, p, record);
        });
    };

    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");
    server.route("GET", D, database([&dbs](const Request&, const Params& p, const QJsonObject&) {
                     return Reply::json(*dbs.detail(p.at(0), p.at(1)));
                 }));

    server.route("GET", D + QStringLiteral("/users"),
                 sqlOnly([&dbs](const Request&, const Params&, const QJsonObject& record) {
                     return Reply::json(QJsonObject{{"users", dbs.extra(record).users}});
                 }));
    server.route("POST", D + QStringLiteral("/users"),
                 sqlOnly([&dbs](const Request& r, const Params&, const QJsonObject& record) {
                     const QJsonValue label = r.json().value(QStringLiteral("label"));
                     if (!label.isUndefined() && !label.isString())
                         return badRequest(QStringLiteral("label must be a string."));
                     const QString text = label.toString().trimmed();
                     if (text.size() > MaxLabel)
                         return badRequest(QStringLiteral("label must be at most %1 characters.").arg(MaxLabel));
                     const QString status = record.value(QStringLiteral("status")).toString().toLower();
                     if (status != QLatin1String("running"))
                         return Reply::message(409, QStringLiteral("The database must be running to add users."));
                     return Reply::json(QJsonObject{{"user", dbs.addUser(record, text)}}, 201);
                 }));
    server.route("DELETE", D + QStringLiteral("/users/{user}"),
                 sqlOnly([&dbs](const Request&, const Params& p, const QJsonObject& record) {
                     if (!dbs.removeUser(record, p.at(2)))
                         return notFound(QStringLiteral("User not found"));
                     return Reply::json(QJsonObject{{"ok", true}});
                 }));
}

} // namespace lp
