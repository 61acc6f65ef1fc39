/*
 * Registers the endpoints that change a database, plus one that reports on its migration. Handlers
 * run behind withEditableDatabase, which settles the lookup and the viewer role before the request
 * body is read. Most changes finish within their request and tell the caller the outcome at once.
 * A migration spans several: the POST stores an entry under the database id, sets the status and
 * arms a timer, the timer's callback finishes the move, and the GET reads the same shared entries
 * meanwhile.
 */
#include "RouteKit.h"
#include "Routes.h"

#include <QJsonArray>
#include <QTimer>

#include <cmath>

// What a database's Settings tab changes: its name (and with it its slug),
// private-only access, its location (a migration that takes a few seconds),
// the workspace it belongs to, its resource limits, and the database itself
// (deletion). The records live in DatabaseState and the canvas list; every
// change here goes through them, so the canvas shows it at once.
namespace lp {

namespace {

constexpr int MaxName = 63;

using DbHandler = std::function<Reply(const Request&, const Params&, const QJsonObject& record, const QJsonObject& ws)>;

// A workspace record without a role yields an empty string and so counts as not a viewer.
bool isViewer(const QJsonObject& workspace)
{
    return workspace.value(QStringLiteral("role")).toString() == QLatin1String("viewer");
}

// A missing status becomes an empty string, which equals none of the states tested below. The case
// is kept, so the comparisons here are exact.
QString statusOf(const QJsonObject& record) { return record.value(QStringLiteral("status")).toString(); }

// The steps a database's limits are chosen from.
const QList<qint64>& memorySteps()
{
    // Static, so the returned reference stays valid after the call and the list is built once.
    static const QList<qint64> steps{512, 1024, 2048, 4096, 8192, 16384, 24576};
    return steps;
}
const QList<double>& cpuSteps()
{
    // The limit is compared by exact equality, which works because 0.5 and the whole numbers have
    // exact double values. A step such as 0.1 would match only the same rounded double.
    static const QList<double> steps{0.5, 1, 2, 4, 6, 8, 12, 16, 20, 24};
    return steps;
}

// The database named by {ws}/{db} in a workspace the caller belongs to:
// 404 for an unknown workspace or database, 403 for a viewer.
Server::Handler withEditableDatabase(State& state, const QString& viewerText, DbHandler h)
{
    // viewerText is copied into the handler because the caller's string is a temporary, while
    // state is held by reference and must outlive the handler. The lookup precedes the role test,
    // so even a viewer gets 404 for an unknown database.
    return [&state, viewerText, h = std::move(h)](const Request& r, const Params& p) {
        const DatabaseAccess d = findDatabase(state, p.at(0), p.at(1));
        if (!d)
            return *d.refusal;
        if (isViewer(d.workspace.record))
            return Reply::message(403, viewerText);
        return h(r, p, d.record, d.workspace.record);
    };
}

// The database itself: a new name (the slug follows it; another node of the
// workspace with that slug refuses it), and deletion.
void installDatabaseRecordRoutes(RouteTable& t, State& state)
{
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");
    DatabaseState& dbs = state.databases;
    t.patch(D, withEditableDatabase(state, QStringLiteral("Viewers cannot rename databases."),
                                    [&state, &dbs](const Request& r, const Params& p, const QJsonObject& record,
                                                   const QJsonObject&) {
        Body body(r);
        const QString name = body.text("name", QStringLiteral("Name is required."), MaxName,
                                       QStringLiteral("Name must be at most %1 characters.").arg(MaxName));
        if (!body.ok())
            return body.refusal();
        const QString slug = CanvasState::slugOf(name);
        // A new name that gives the same slug skips the check, since the node found under that
        // slug would be this database itself.
        if (slug != p.at(1) && state.canvas.hasNode(p.at(0), slug))
            return Reply::message(409, QStringLiteral("Another service or database in this "
                                                      "workspace is already called %1.")
                                           .arg(slug));
        // Both calls find the database by its old slug from the path. The canvas entry gets the
        // new slug last, because after that p.at(1) may no longer name it.
        dbs.rename(p.at(0), p.at(1), name);
        state.canvas.updateDatabase(p.at(0), p.at(1), [&](CanvasDatabase& d) { d.slug = slug; });
        // The record was fetched before the rename, so just the id is taken from it; name and slug
        // come from the new values.
        return Reply::json(QJsonObject{
            {"database", QJsonObject{{"id", record.value(QStringLiteral("id"))},
                                     {"name", name},
                                     {"slug", slug}}}});
    }));

    t.del(D, withEditableDatabase(state, QStringLiteral("Viewers cannot delete databases."),
                                  [&state, &dbs](const Request&, const Params& p, const QJsonObject& record,
                                                 const QJsonObject&) {
        // Forgets a migration in progress, using the id from the record. A timer already armed by
        // /migrate is not cancelled here: it still calls finish with this id, for which the entry
        // is gone.
        state.databaseSettings.running.remove(record.value(QStringLiteral("id")).toString());
        dbs.remove(p.at(0), p.at(1));
        return Reply::json(QJsonObject{{"ok", true}});
    }));
}

// Private-only access: the public listener dropped or restored.
void installDatabaseAccessRoutes(RouteTable& t, State& state)
{
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");
    DatabaseState& dbs = state.databases;
    t.post(D + QStringLiteral("/private"),
           withEditableDatabase(state, QStringLiteral("Viewers cannot change network access."),
                                [&dbs](const Request& r, const Params& p, const QJsonObject& record, const QJsonObject&) {
        Body body(r);
        const bool on = body.flag("privateOnly", QStringLiteral("privateOnly must be true or false."));
        if (!body.ok())
            return body.refusal();
        dbs.setPrivateOnly(p.at(0), p.at(1), on);
        // The setting is stored whatever the status; the status decides only the message and
        // "applied". A stopped database set to private answers applied false, and so does one that
        // is migrating.
        const bool running = statusOf(record) == QLatin1String("running");
        QString message;
        if (!running)
            message = QStringLiteral("Saved. It applies when the database starts.");
        else if (on)
            message = QStringLiteral("Public listener dropped. Reach it at %1.internal.")
                          .arg(record.value(QStringLiteral("slug")).toString());
        else
            message = QStringLiteral("Public listener restored.");
        return Reply::json(QJsonObject{{"privateOnly", on}, {"applied", running}, {"message", message}});
    }));
}

// A move to another location and where it stands: "migrating" for a few
// seconds, then running on the new node (or, for the failing node, where it
// was, with the failure kept).
void installDatabaseMigrationRoutes(RouteTable& t, State& state)
{
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");
    DatabaseState& dbs = state.databases;
    DatabaseSettingsState& settings = state.databaseSettings;
    // Taken out of the table here because the handler needs the server later, when the table, a
    // local of the installer, no longer exists.
    Server& server = t.server();
    t.post(D + QStringLiteral("/migrate"),
           withEditableDatabase(state, QStringLiteral("Viewers cannot move databases."),
                                [&state, &dbs, &settings, &server](const Request& r, const Params& p,
                                                                   const QJsonObject& record, const QJsonObject&) {
        const QJsonValue to = r.json().value(QStringLiteral("targetNodeId"));
        // Null is a valid request to let the platform choose. A missing key is undefined, neither
        // string nor null, and is refused.
        if (!to.isString() && !to.isNull())
            return badRequest(QStringLiteral("targetNodeId must be a node id or null."));
        const QString status = statusOf(record);
        // Running entries are keyed by database id, so a second start would overwrite the target
        // and origin of the first.
        if (status == QLatin1String("migrating"))
            return Reply::message(409, QStringLiteral("A migration of this database is already running."));
        if (status == QLatin1String("creating") || status == QLatin1String("deploying"))
            return Reply::message(409, QStringLiteral("The database is still %1; try again once it runs.").arg(status));
        DatabaseState::Extra& extra = dbs.extra(record);
        // No node named: the platform places it (its first other node).
        QJsonObject target;
        for (const QJsonValue& v : state.create.locations) {
            const QJsonObject l = v.toObject();
            // An offline location is skipped even when it is named, so asking for it ends in the
            // 404 below.
            if (l.value(QStringLiteral("offline")).toBool() || !l.contains(QStringLiteral("id")))
                continue;
            const QString lid = l.value(QStringLiteral("id")).toString();
            // The condition picks one of two tests, and the first match in list order wins. For a
            // database on node a with platform locations a and b, null skips a and takes b, while
            // naming a selects a and is refused further down.
            if (to.isNull() ? l.value(QStringLiteral("kind")).toString() == QLatin1String("platform")
                                  && lid != extra.nodeId
                            : lid == to.toString()) {
                target = l;
                break;
            }
        }
        // Reached for an unknown or offline id, and for null when no other platform location is
        // online.
        if (target.isEmpty())
            return notFound(QStringLiteral("Location not found"));
        const QString id = record.value(QStringLiteral("id")).toString();
        const QString targetId = target.value(QStringLiteral("id")).toString();
        // Only a named target can get here equal to the current node, as the search for null has
        // already left that node out.
        if (targetId == extra.nodeId)
            return badRequest(QStringLiteral("The database already runs there."));
        // Clears the failure of an earlier attempt, so that /migration does not report it beside
        // the new run.
        settings.lastFailure.remove(id);
        // The pair is target first, then origin. extra.nodeId still holds the old node, as this
        // handler does not change it.
        settings.running.insert(id, {targetId, extra.nodeId});
        dbs.setStatus(p.at(0), p.at(1), QStringLiteral("migrating"));
        // A negative delay arms no timer, so the entry stays until something else ends it; zero
        // fires on the next pass of the event loop.
        if (settings.migrationMs >= 0) {
            State* s = &state;
            // The server is the timer's context object, so the callback is dropped if the server
            // is destroyed first. The id is captured by value because the record does not outlive
            // the request.
            QTimer::singleShot(settings.migrationMs, &server, [s, id] { DatabaseSettingsState::finish(*s, id); });
        }
        QJsonArray warnings;
        if (target.value(QStringLiteral("countryCode")).toString() == QLatin1String("own"))
            warnings.append(QStringLiteral("Your own server keeps the only copy after the switch; "
                                           "automatic backups still go to the platform."));
        if (extra.settings.value(QStringLiteral("privateOnly")).toBool())
            warnings.append(QStringLiteral("Private-only access stays on; services on other nodes reach "
                                           "it over the private network."));
        // 202 rather than 200, because the move is still under way when the reply is sent.
        return Reply::json(QJsonObject{{"message", QStringLiteral("Migration started.")},
                                       {"targetNode", target.value(QStringLiteral("name"))},
                                       {"warnings", warnings}},
                           202);
    }));

    t.get(D + QStringLiteral("/migration"),
          withEditableDatabase(state, QStringLiteral("Viewers cannot see migrations."),
                               [&dbs, &settings](const Request&, const Params&, const QJsonObject& record, const QJsonObject&) {
        const QString id = record.value(QStringLiteral("id")).toString();
        // The status comes from the running entries, not from the record, so the caller sees only
        // "migrating" or "idle" whatever state the database is in.
        QJsonObject out{{"status", settings.running.contains(id) ? QStringLiteral("migrating")
                                                                 : QStringLiteral("idle")}};
        // nodeId and lastFailure are left out when there is nothing to tell, rather than sent
        // empty.
        const QString node = dbs.extra(record).nodeId;
        if (!node.isEmpty())
            out.insert(QStringLiteral("nodeId"), node);
        if (settings.lastFailure.contains(id))
            out.insert(QStringLiteral("lastFailure"), settings.lastFailure.value(id));
        return Reply::json(out);
    }));
}

// A move to another workspace the caller belongs to (and may add to).
void installDatabaseTransferRoutes(RouteTable& t, State& state)
{
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");
    DatabaseState& dbs = state.databases;
    t.post(D + QStringLiteral("/transfer"),
           withEditableDatabase(state, QStringLiteral("Viewers cannot move databases."),
                                [&state, &dbs](const Request& r, const Params& p, const QJsonObject& record, const QJsonObject&) {
        Body body(r);
        const QString to = body.text("targetProject", QStringLiteral("targetProject is required."));
        if (!body.ok())
            return body.refusal();
        const qsizetype i = state.workspaces.indexOf(to);
        // This test has to precede at(i), since a workspace that is not found gives a negative
        // index.
        if (i < 0)
            return Reply::message(403, QStringLiteral("You are not a member of that workspace."));
        const QJsonObject target = state.workspaces.at(i);
        if (to == p.at(0))
            return badRequest(QStringLiteral("The database is already in that workspace."));
        if (isViewer(target))
            return Reply::message(403, QStringLiteral("Viewers cannot add databases to %1.")
                                           .arg(target.value(QStringLiteral("name")).toString()));
        // The order matters: move changes state, so it runs only if no service in the target holds
        // the slug. A move that returns false gets the same 409.
        if (state.canvas.service(to, p.at(1)) || !dbs.move(p.at(0), p.at(1), to))
            return Reply::message(409, QStringLiteral("%1 already has a service or database called %2.")
                                           .arg(target.value(QStringLiteral("name")).toString(), p.at(1)));
        // With nothing to point out, the reply carries an empty array, not a missing key.
        QJsonArray notes;
        if (dbs.extra(record).settings.value(QStringLiteral("privateOnly")).toBool())
            notes.append(QStringLiteral("Private-only access stays on: services of %1 reach it at %2.internal.")
                             .arg(target.value(QStringLiteral("name")).toString(), p.at(1)));
        if (!dbs.extra(record).users.isEmpty())
            notes.append(QStringLiteral("Read-only users keep their logins."));
        return Reply::json(QJsonObject{{"notes", notes}});
    }));
}

// Resource limits: a PRO feature, from the fixed steps.
void installDatabaseLimitRoutes(RouteTable& t, State& state)
{
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");
    DatabaseState& dbs = state.databases;
    t.post(D + QStringLiteral("/resources"),
           withEditableDatabase(state, QStringLiteral("Viewers cannot change resources."),
                                [&state, &dbs](const Request& r, const Params& p, const QJsonObject& record, const QJsonObject&) {
        // The plan is tested before the body, so without PRO even a malformed request gets 402; a
        // viewer has already been turned away with 403.
        if (state.billing.plan() != QLatin1String("PRO"))
            return Reply::message(402, QStringLiteral("Resource limits are part of the PRO plan."));
        const QJsonObject json = r.json();
        const QJsonValue mem = json.value(QStringLiteral("memoryLimitMB"));
        const QJsonValue cpu = json.value(QStringLiteral("cpuLimit"));
        // A fraction such as 512.5 makes toInteger return -1, which is no step, and the trunc test
        // refuses it as well. 600 is whole but not in the list, and the string "512" fails
        // isDouble.
        if (!mem.isDouble() || !memorySteps().contains(mem.toInteger(-1)) || mem.toDouble() != std::trunc(mem.toDouble()))
            return badRequest(QStringLiteral("memoryLimitMB must be one of 512, 1024, 2048, 4096, 8192, "
                                             "16384, 24576."));
        // Exact match with a step: 0.5 passes, 3 is refused rather than rounded to a neighbour.
        if (!cpu.isDouble() || !cpuSteps().contains(cpu.toDouble()))
            return badRequest(QStringLiteral("cpuLimit must be one of 0.5, 1, 2, 4, 6, 8, 12, 16, 20, 24."));
        dbs.setResources(p.at(0), p.at(1),
                         QJsonObject{{"memoryLimitMB", mem.toInteger()}, {"cpuLimit", cpu.toDouble()}});
        // The limits are stored in either case; "applied" is true only if the record found at the
        // start of the request said running.
        const bool running = statusOf(record) == QLatin1String("running");
        return Reply::json(QJsonObject{
            {"applied", running}, {"memoryLimitMB", mem.toInteger()}, {"cpuLimit", cpu.toDouble()}});
    }));
}

} // namespace

// The table is needed only while routes are registered. The handlers keep references to state and
// the server, so those two must outlive this call.
void installDatabaseSettingsRoutes(Server& server, State& state)
{
    RouteTable t(server, state);
    installDatabaseRecordRoutes(t, state);
    installDatabaseAccessRoutes(t, state);
    installDatabaseMigrationRoutes(t, state);
    installDatabaseTransferRoutes(t, state);
    installDatabaseLimitRoutes(t, state);
}

} // namespace lp
