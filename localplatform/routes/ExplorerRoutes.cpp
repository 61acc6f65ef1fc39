/*
 * Answers read requests and queries on a database's sample data. Each handler first calls
 * explorerDatabase, which turns the path into a usable database or a finished refusal, and returns
 * that refusal unchanged. The table routes then find the table by name and derive its columns from
 * its rows, while the query route hands the text to ExplorerState::run. The sample data must be
 * loaded before the routes are registered, and it is shared by all requests.
 */
#include "RouteKit.h"
#include "Routes.h"

#include <QJsonArray>

// A database's Data Explorer: its tables (collections), one table's columns,
// pages of rows, and the query endpoint that runs the explorer's statements
// and free queries against the sample rows.
namespace lp {

namespace {

// The result of a lookup: either refusal is set, or db and key are. Callers must test refusal
// before they use db, which is null in the other case.
struct ExplorerFound {
    // Points into state.explorer.databases and is not owned here; use it within the request and
    // don't store it.
    ExplorerState::Database* db = nullptr;
    QString key;
    std::optional<Reply> refusal;
};

// The database a route names, or the refusal: 404 for an unknown workspace or
// database, 400 for Redis (it has no tables), 409 while it is stopped.
ExplorerFound explorerDatabase(State& state, const Params& p)
{
    ExplorerFound f;
    const DatabaseAccess d = findDatabase(state, p.at(0), p.at(1));
    if (!d) {
        f.refusal = d.refusal;
        return f;
    }
    const QJsonObject& rec = d.record;
    // The engine name is compared in lower case, so "Redis" matches too. This test comes before
    // the status test, so a stopped Redis database gets the 400 and not advice to start it.
    if (rec.value(QStringLiteral("dbType")).toString().toLower() == QLatin1String("redis")) {
        f.refusal = badRequest(QStringLiteral("The data explorer is not available for Redis"));
        return f;
    }
    if (rec.value(QStringLiteral("status")).toString() == QLatin1String("stopped")) {
        f.refusal = Reply::message(409, QStringLiteral("The database is stopped. Start it to browse its data."));
        return f;
    }
    f.key = ExplorerState::key(p.at(0), p.at(1));
    ExplorerState& ex = state.explorer;
    if (!ex.find(f.key)) {
        // A database made after start-up: empty, of its engine.
        ExplorerState::Database fresh;
        // Lower case matters because the handlers compare the engine with "mongodb" exactly. A
        // record without a type counts as postgresql.
        fresh.engine = rec.value(QStringLiteral("dbType")).toString(QStringLiteral("postgresql")).toLower();
        ex.databases.insert(f.key, fresh);
    }
    // Looks the entry up again after a possible insert, so that db points at the stored database
    // and not at the local one, which ends with its block.
    f.db = ex.find(f.key);
    return f;
}

// Picks the wording by engine, since MongoDB has collections where the others have tables.
Reply tableMissing(const ExplorerState::Database& db)
{
    return notFound(db.engine == QLatin1String("mongodb") ? QStringLiteral("Collection not found")
                                                           : QStringLiteral("Table not found"));
}

// A database's tables (collections): the list, one table's columns, and pages
// of its rows.
void installExplorerTableRoutes(RouteTable& t, State& state)
{
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");
    t.get(D + QStringLiteral("/tables"), [&state](const Request&, const Params& p) {
        const ExplorerFound f = explorerDatabase(state, p);
        if (f.refusal)
            return *f.refusal;
        const bool mongo = f.db->engine == QLatin1String("mongodb");
        QJsonArray tables;
        for (const ExplorerState::Table& t : f.db->tables) {
            // The two kinds of engine get different counts: documents for MongoDB, whose documents
            // need not share a set of fields, and columns for the rest.
            if (mongo)
                tables.append(QJsonObject{{"name", t.name},
                                          {"type", t.type},
                                          {"documentCount", t.rows.size()}});
            else
                tables.append(QJsonObject{{"name", t.name},
                                          {"type", t.type},
                                          {"columnCount", t.columns.size()}});
        }
        return Reply::json(QJsonObject{{"tables", tables}});
    });

    t.get(D + QStringLiteral("/tables/{table}"), [&state](const Request&, const Params& p) {
        const ExplorerFound f = explorerDatabase(state, p);
        if (f.refusal)
            return *f.refusal;
        const ExplorerState::Table* t = ExplorerState::table(*f.db, p.at(2));
        if (!t)
            return tableMissing(*f.db);
        // The rows are fetched first because the columns are worked out from them as well as from
        // the table.
        const QList<QJsonObject>& rows = state.explorer.rowsOf(*f.db, *t);
        return Reply::json(QJsonObject{{"table", t->name},
                                       {"rowCount", rows.size()},
                                       {"columns", ExplorerState::columnsOf(*f.db, *t, rows)}});
    });

    t.get(D + QStringLiteral("/tables/{table}/data"), [&state](const Request& r, const Params& p) {
        const ExplorerFound f = explorerDatabase(state, p);
        if (f.refusal)
            return *f.refusal;
        const ExplorerState::Table* t = ExplorerState::table(*f.db, p.at(2));
        if (!t)
            return tableMissing(*f.db);
        bool ok = true;
        const QString limitText = r.queryItem(QStringLiteral("limit"));
        // A null text takes the default of 50. Any other text has to parse, so an empty value
        // fails toLongLong and is refused like "abc".
        const qint64 limit = limitText.isNull() ? 50 : limitText.toLongLong(&ok);
        if (!ok || limit < 1 || limit > 1000)
            return badRequest(QStringLiteral("limit must be between 1 and 1000"));
        const QString offsetText = r.queryItem(QStringLiteral("offset"));
        // ok is still true when this line is reached, since a bad limit has returned already, so
        // the default offset passes the test below.
        const qint64 offset = offsetText.isNull() ? 0 : offsetText.toLongLong(&ok);
        if (!ok || offset < 0)
            return badRequest(QStringLiteral("offset must be 0 or more"));
        const QList<QJsonObject>& rows = state.explorer.rowsOf(*f.db, *t);
        // One list of names, taken from the columns, decides which keys a row shows. It is also
        // sent as "fields", because a QJsonObject sorts its keys and can't carry the column order.
        const QStringList fields =
            ExplorerState::fieldNames(ExplorerState::columnsOf(*f.db, *t, rows));
        QJsonArray page;
        // Stops at the end of the rows or of the page, whichever comes first: with 120 rows,
        // offset 100 and limit 50 give rows 100 to 119. An offset past the end gives an empty
        // page, still with the total.
        for (qint64 i = offset; i < rows.size() && i < offset + limit; ++i) {
            QJsonObject shown;
            // A field that a row lacks is sent as null for table engines, so their rows share the
            // same keys. For MongoDB it is left out, which keeps an absent field distinct from one
            // that holds null.
            for (const QString& name : fields)
                if (rows.at(i).contains(name))
                    shown.insert(name, rows.at(i).value(name));
                else if (f.db->engine != QLatin1String("mongodb"))
                    shown.insert(name, QJsonValue::Null);
            page.append(shown);
        }
        return Reply::json(QJsonObject{{"rows", page},
                                       {"fields", QJsonArray::fromStringList(fields)},
                                       {"totalRows", rows.size()}});
    });
}

// The explorer's statements and free queries, run against the sample rows.
void installExplorerQueryRoutes(RouteTable& t, State& state)
{
    t.post(QStringLiteral("/api/projects/{ws}/databases/{db}/query"), [&state](const Request& r, const Params& p) {
        const ExplorerFound f = explorerDatabase(state, p);
        if (f.refusal)
            return *f.refusal;
        const QJsonValue q = r.json().value(QStringLiteral("query"));
        // The trim is for the blank test alone; the query runs as it was sent.
        if (!q.isString() || q.toString().trimmed().isEmpty())
            return badRequest(QStringLiteral("query is required"));
        const ExplorerState::Outcome out = state.explorer.run(f.key, *f.db, q.toString());
        // The run supplies both body and status, so the outcome of a statement is passed on as it
        // is.
        return Reply::json(out.body, out.status);
    });
}

} // namespace

void installExplorerRoutes(Server& server, State& state)
{
    // Fills the databases before a request can look one up; explorerDatabase adds an empty entry
    // for a database that is not among them.
    state.explorer.load();
    RouteTable t(server, state);
    installExplorerTableRoutes(t, state);
    installExplorerQueryRoutes(t, state);
}

} // namespace lp
