/*
 * Answers requests about one managed database: its detail record, and listing, adding and removing
 * its read-only users. Handlers are built in layers, so the lookup runs first, the engine check
 * second for the user routes, and the inner lambda last, with a record that was found. The
 * database state is loaded from the canvas before a route is registered.
 */
#include "RouteKit.h"
#include "Routes.h"

// A managed database in detail, and its read-only users.
namespace lp {

namespace {

constexpr int MaxLabel = 40;

using DatabaseRecordHandler = std::function<Reply(const Request&, const Params&, const QJsonObject&)>;

// The database named by {ws}/{db}: 404 for an unknown workspace or database.
Server::Handler withDatabaseRecord(State& state, DatabaseRecordHandler h)
{
    // The handler outlives this call, so it owns h by move but holds state by reference; state
    // must live as long as the server uses the handler.
    return [&state, h = std::move(h)](const Request& r, const Params& p) {
        const DatabaseAccess d = findDatabase(state, p.at(0), p.at(1));
        if (!d)
            return *d.refusal;
        return h(r, p, d.record);
    };
}

// The same for a database with SQL logins: Redis has none to hand out.
Server::Handler withSqlDatabase(State& state, DatabaseRecordHandler h)
{
    // Nesting keeps the lookup first, so an unknown database gets 404 and the 400 for Redis is
    // reached only for one that exists.
    return withDatabaseRecord(state, [h = std::move(h)](const Request& r, const Params& p, const QJsonObject& record) {
        if (DatabaseState::engine(record) == QLatin1String("redis"))
            return badRequest(QStringLiteral("Read-only users are not available for Redis databases."));
        return h(r, p, record);
    });
}

// The database's own record, as its detail page reads it.
void installDatabaseDetailRoutes(RouteTable& t, State& state)
{
    DatabaseState& dbs = state.databases;
    t.get(QStringLiteral("/api/projects/{ws}/databases/{db}"),
          withDatabaseRecord(state, [&dbs](const Request&, const Params& p, const QJsonObject&) {
              // The dereference relies on withDatabaseRecord having just found the same workspace
              // and database.
              return Reply::json(*dbs.detail(p.at(0), p.at(1)));
          }));
}

// The read-only users of a SQL database: the list, a new one, removal.
void installReadOnlyUserRoutes(RouteTable& t, State& state)
{
    DatabaseState& dbs = state.databases;
    const QString users = QStringLiteral("/api/projects/{ws}/databases/{db}/users");
    t.get(users, withSqlDatabase(state, [&dbs](const Request&, const Params&, const QJsonObject& record) {
              return Reply::json(QJsonObject{{"users", dbs.extra(record).users}});
          }));
    t.post(users, withSqlDatabase(state, [&dbs](const Request& r, const Params&, const QJsonObject& record) {
               const QJsonValue label = r.json().value(QStringLiteral("label"));
               // A missing label is undefined and passes, ending as empty text; an explicit null
               // or a number is refused.
               if (!label.isUndefined() && !label.isString())
                   return badRequest(QStringLiteral("label must be a string."));
               // Trimming comes before the length test, so 40 characters with a space on both
               // sides pass while 41 without spaces do not.
               const QString text = label.toString().trimmed();
               if (text.size() > MaxLabel)
                   return badRequest(QStringLiteral("label must be at most %1 characters.").arg(MaxLabel));
               // Lowering the case lets "Running" pass too. The label is checked earlier, so a bad
               // label on a stopped database gets 400, not 409.
               const QString status = record.value(QStringLiteral("status")).toString().toLower();
               if (status != QLatin1String("running"))
                   return Reply::message(409, QStringLiteral("The database must be running to add users."));
               return Reply::json(QJsonObject{{"user", dbs.addUser(record, text)}}, 201);
           }));
    t.del(users + QStringLiteral("/{user}"),
          withSqlDatabase(state, [&dbs](const Request&, const Params& p, const QJsonObject& record) {
              // Index 2 is {user}, the third placeholder of the path.
              if (!dbs.removeUser(record, p.at(2)))
                  return notFound(QStringLiteral("User not found"));
              return Reply::json(QJsonObject{{"ok", true}});
          }));
}

} // namespace

void installDatabaseRoutes(Server& server, State& state)
{
    state.databases.load(state.canvas);
    RouteTable t(server, state);
    installDatabaseDetailRoutes(t, state);
    installReadOnlyUserRoutes(t, state);
}

} // namespace lp
