/*
 * Serves everything a service's settings need by combining two stores: the canvas holds the
 * service itself (name, branch, status, node), while state.serviceConfig holds its extra settings,
 * scans and migration progress under a key made from workspace and service. Handlers check the
 * whole request or return early, then change the stores, and most changes to a service end with an
 * audit entry. A migration has no background job: starting one sets a counter, and reading the
 * service record counts it down to the end. Code that moves or removes a service has to treat both
 * stores together.
 */
#include "RouteKit.h"
#include "Routes.h"
#include "Stamp.h"

#include <QDateTime>

#include <cmath>

// A service's Settings tab: the service record and its configuration, the
// switches, resources, private registry, moving, deleting, migrating, the
// security scan, the workspace's private networking and the repository's
// collaborators. (Restarting is a canvas operation.)
namespace lp {

namespace {


// Every change is written to the audit log, newest first, so the tab's
// recent changes move.
void audit(State& state, const QByteArray& method, const QString& ws, const QString& svc, const QString& suffix,
           const QString& action)
{
    // The counter is shared by every call in the process and starts at 1000, giving aud-sc-1000,
    // aud-sc-1001 and so on. It starts over with the process.
    static int next = 1000;
    // The status is fixed at 200, so audit is to be called only once the change has gone through.
    // The three-part arg fills all places in one pass, so a percent sign in a name is not expanded
    // again. Workspace a, service b and suffix "/registry" give
    // /api/projects/a/services/b/registry.
    QJsonObject r{{"id", QStringLiteral("aud-sc-%1").arg(next++)},
                  {"source", "web"},
                  {"method", QString::fromLatin1(method)},
                  {"path", QStringLiteral("/api/projects/%1/services/%2%3").arg(ws, svc, suffix)},
                  {"statusCode", 200},
                  {"ageSeconds", 0}};
    // Some switches pass an empty action, and their entries then have no action field at all.
    if (!action.isEmpty())
        r.insert(QStringLiteral("action"), action);
    state.shell.audit.prepend(r);
}

// The canvas record of a service, or nullptr.
const CanvasService* findService(const State& state, const QString& ws, const QString& svc)
{
    return state.canvas.service(ws, svc);
}

// The service record as the configuration tabs read it.
QJsonObject serviceRecord(State& state, const QString& ws, const QString& svc, const QJsonObject& item)
{
    ServiceConfigState& sc = state.serviceConfig;
    const QString key = ServiceConfigState::key(ws, svc);
    // The overview's figures (limits, previews) first; the configuration on top.
    QJsonObject s = state.servicecore.service(item, key);
    const QJsonObject cfg = sc.configs.value(key);
    // Configuration values replace overview values of the same name, which is why they are written
    // second. Two keys are held back: dependsOn, which the migration routes read from the
    // configuration themselves, and registryPassword, which must not reach a client.
    for (auto it = cfg.begin(); it != cfg.end(); ++it)
        if (it.key() != QLatin1String("dependsOn") && it.key() != QLatin1String("registryPassword"))
            s.insert(it.key(), it.value());
    // Clients learn only that credentials exist. Either the password or the address is enough to
    // set the flag.
    s.insert(QStringLiteral("hasRegistryAuth"), cfg.contains(QStringLiteral("registryPassword"))
                                                     || cfg.contains(QStringLiteral("registryUrl")));
    // Written last, so it wins over any envVariables value from the two sources above.
    s.insert(QStringLiteral("envVariables"), state.neighbours.publicEnv(key));
    return s;
}

bool isString(const QJsonValue& v) { return v.isString(); }

// The service record (a migration in progress ends after a few reads), its
// change and deletion, and the branches of its repository.
void installConfigRecordRoutes(RouteTable& t, State& state)
{
    ServiceConfigState& sc = state.serviceConfig;
    const QString base = QStringLiteral("/api/projects/{ws}/services/{svc}");
    t.service("GET", base, [&state, &sc](const Request&, const Params& p, const CanvasService&) {
        const QString key = ServiceConfigState::key(p.at(0), p.at(1));
        // Starting a migration sets the counter to 3. The reads then leave 2, 1 and 0, so the
        // third one ends the migration and sets the status to running. Checking contains first
        // keeps the operator from creating a counter for a service that is not migrating.
        if (sc.migratingPasses.contains(key) && --sc.migratingPasses[key] <= 0) {
            sc.migratingPasses.remove(key);
            state.canvas.updateService(p.at(0), p.at(1),
                                       [](CanvasService& s) { s.status = QStringLiteral("running"); });
        }
        // The service is looked up again after the update, so the read that ends a migration
        // already reports it as running.
        return Reply::json(QJsonObject{
            {"service", serviceRecord(state, p.at(0), p.at(1), findService(state, p.at(0), p.at(1))->toJson())}});
    });

    t.service("PATCH", base, [&state, &sc](const Request& r, const Params& p, const CanvasService& found) {
        const QJsonObject body = r.json();
        // Name and branch are changed on a copy, which reaches the canvas only at the end. A
        // request refused on the way leaves the canvas service as it was.
        CanvasService item = found;
        // This creates an empty configuration if the service has none yet. The reference points
        // into the map, so nothing may add or remove configurations while it is in use.
        QJsonObject& cfg = sc.configs[ServiceConfigState::key(p.at(0), p.at(1))];
        if (body.contains(QStringLiteral("name"))) {
            const QString name = body.value(QStringLiteral("name")).toString().trimmed();
            if (!isString(body.value(QStringLiteral("name"))) || name.isEmpty())
                return badRequest(QStringLiteral("Name is required."));
            // The length is measured after trimming, so spaces around a name of 48 characters do
            // not count against it.
            if (name.size() > 48)
                return badRequest(QStringLiteral("Name must be 48 characters or fewer."));
            item.name = name;
        }
        for (const char* k : {"description", "startCommand", "buildCommand", "dockerfilePath"}) {
            const QJsonValue v = body.value(QLatin1String(k));
            // A key that is absent leaves the stored value alone. An explicit null is not
            // undefined, so it goes on to the string check and is refused; an empty string is
            // accepted and stored.
            if (v.isUndefined())
                continue;
            if (!isString(v))
                return badRequest(QStringLiteral("%1 must be a string.").arg(QLatin1String(k)));
            cfg.insert(QLatin1String(k), v);
        }
        if (body.contains(QStringLiteral("branch"))) {
            // toString gives an empty string for a non-string value, so a wrong type is answered
            // like a missing branch.
            const QString b = body.value(QStringLiteral("branch")).toString();
            if (b.isEmpty())
                return badRequest(QStringLiteral("Branch is required."));
            // Only a service built from a repository is held to the known branches. For other
            // services any non-empty text is taken.
            if (item.isRepo() && !sc.branches.contains(b))
                return badRequest(QStringLiteral("Branch %1 does not exist in the repository.").arg(b));
            item.branch = b;
        }
        if (body.contains(QStringLiteral("healthCheckPath"))) {
            const QJsonValue v = body.value(QStringLiteral("healthCheckPath"));
            // Null is the way to clear the path, so it has to be handled before the string check,
            // which would refuse it. An empty string does not start with a slash and is refused.
            if (v.isNull()) {
                cfg.remove(QStringLiteral("healthCheckPath"));
            } else if (!v.isString() || !v.toString().startsWith(QLatin1Char('/'))) {
                return badRequest(QStringLiteral("The health check path must start with \"/\"."));
            } else {
                cfg.insert(QStringLiteral("healthCheckPath"), v);
            }
        }
        // Both ends are included: an interval of 60 passes and 61 does not, while for retries 30
        // is the last value allowed. The same numbers build the error text, so a changed limit
        // needs changing only here.
        const struct {
            const char* key;
            int min, max;
        } ranges[] = {{"healthCheckInterval", 1, 60}, {"healthCheckTimeout", 1, 60}, {"healthCheckRetries", 1, 30}};
        for (const auto& rg : ranges) {
            const QJsonValue v = body.value(QLatin1String(rg.key));
            if (v.isUndefined())
                continue;
            if (!isWhole(v) || v.toDouble() < rg.min || v.toDouble() > rg.max)
                return badRequest(QStringLiteral("%1 must be between %2 and %3.")
                                      .arg(QLatin1String(rg.key)).arg(rg.min).arg(rg.max));
            cfg.insert(QLatin1String(rg.key), v);
        }
        // The whole record is replaced by the edited copy, so it is written once, after the last
        // check.
        state.canvas.updateService(p.at(0), p.at(1), [&](CanvasService& s) { s = item; });
        audit(state, "PATCH", p.at(0), p.at(1), QString(), QStringLiteral("service.update"));
        return Reply::json(QJsonObject{{"service", serviceRecord(state, p.at(0), p.at(1), item.toJson())}});
    });

    t.service("DELETE", base, [&state, &sc](const Request&, const Params& p, const CanvasService&) {
        // Ownership is checked before anything is removed, since the two removals below cannot be
        // undone here.
        if (!state.workspaces.isOwned(state.workspaces.indexOf(p.at(0))))
            return Reply::message(403, QStringLiteral("Only the workspace owner can delete services."));
        state.canvas.removeService(p.at(0), p.at(1));
        // The key consists only of workspace and service, so a configuration left behind would be
        // picked up by a later service with the same key.
        sc.configs.remove(ServiceConfigState::key(p.at(0), p.at(1)));
        audit(state, "DELETE", p.at(0), p.at(1), QString(), QStringLiteral("service.delete"));
        return Reply::json(QJsonObject{{"ok", true}});
    });

    // A service without a repository gets an empty list and not an error. The branches come from
    // one list shared by all services, the same one the PATCH route checks against.
    t.service("GET", base + QStringLiteral("/branches"), [&sc](const Request&, const Params&, const CanvasService& svc) {
        QJsonArray out;
        if (svc.isRepo())
            for (const QString& b : sc.branches)
                out.append(QJsonObject{{"name", b}});
        return Reply::json(QJsonObject{{"branches", out}});
    });
}

// The switches: previews need a plan that has them; deploys on push need a
// repository.
void installConfigSwitchRoutes(RouteTable& t, State& state)
{
    ServiceConfigState& sc = state.serviceConfig;
    const QString base = QStringLiteral("/api/projects/{ws}/services/{svc}");
    t.service("POST", base + QStringLiteral("/auto-deploy"), [&state](const Request& r, const Params& p, const CanvasService& svc) {
        const QJsonValue on = r.json().value(QStringLiteral("enabled"));
        if (!on.isBool())
            return badRequest(QStringLiteral("enabled must be true or false."));
        // Only switching on has a condition. Switching off works for any service, so a setting can
        // still be cleared on one that has no repository.
        if (on.toBool() && !svc.isRepo())
            return badRequest(QStringLiteral("Automatic deploys need a connected Git repository."));
        // This switch lives on the canvas service, unlike the preview switch, which is kept in the
        // configuration.
        state.canvas.updateService(p.at(0), p.at(1), [&](CanvasService& s) { s.autoDeployEnabled = on.toBool(); });
        audit(state, "POST", p.at(0), p.at(1), QStringLiteral("/auto-deploy"), QString());
        return Reply::json(QJsonObject{{"autoDeployEnabled", on.toBool()}});
    });
    t.service("POST", base + QStringLiteral("/pr-preview"), [&state, &sc](const Request& r, const Params& p, const CanvasService& svc) {
        const QJsonValue on = r.json().value(QStringLiteral("enabled"));
        if (!on.isBool())
            return badRequest(QStringLiteral("enabled must be true or false."));
        // The plan is checked before the repository, so a workspace without Pro gets the 402 even
        // when the service has no repository either. Switching off passes both checks.
        if (on.toBool() && !sc.proWorkspaces.contains(p.at(0)))
            return Reply::message(402, QStringLiteral("Pull-request previews are part of the Pro plan."));
        if (on.toBool() && !svc.isRepo())
            return badRequest(QStringLiteral("Previews need a connected Git repository."));
        // Stored in the configuration, from where serviceRecord copies it into the record that
        // clients read.
        sc.configs[ServiceConfigState::key(p.at(0), p.at(1))].insert(QStringLiteral("prPreviewEnabled"),
                                                                     on.toBool());
        audit(state, "POST", p.at(0), p.at(1), QStringLiteral("/pr-preview"), QString());
        return Reply::json(QJsonObject{{"prPreviewEnabled", on.toBool()}});
    });
}

// The resource limits and the private registry.
void installConfigResourceRoutes(RouteTable& t, State& state)
{
    ServiceConfigState& sc = state.serviceConfig;
    const QString base = QStringLiteral("/api/projects/{ws}/services/{svc}");
    t.service("POST", base + QStringLiteral("/resources"), [&state, &sc](const Request& r, const Params& p, const CanvasService&) {
        const QJsonObject body = r.json();
        const QJsonValue mem = body.value(QStringLiteral("memoryLimit"));
        const QJsonValue cpu = body.value(QStringLiteral("cpuLimit"));
        // Comparing doubles for equality works here because every offered value, 0.5 included, has
        // an exact binary form. A new size such as 0.1 would still match the same literal parsed
        // from JSON, but sizes in between, like 3000 MB, are refused.
        const QList<double> mems{512, 1024, 2048, 4096, 8192, 16384, 24576};
        const QList<double> cpus{0.5, 1, 2, 4, 6, 8, 12, 16, 20, 24};
        if (!isWhole(mem) || !mems.contains(mem.toDouble()))
            return badRequest(QStringLiteral("memoryLimit must be one of the offered sizes."));
        if (!cpu.isDouble() || !cpus.contains(cpu.toDouble()))
            return badRequest(QStringLiteral("cpuLimit must be one of the offered sizes."));
        // The check comes after the size lists, so an unknown size is a bad request on any plan.
        // Without Pro, 2 vCPU with 4096 MB still passes, while 4 vCPU or 8192 MB is answered with
        // 402.
        if (!sc.proWorkspaces.contains(p.at(0)) && (cpu.toDouble() > 2 || mem.toDouble() > 4096))
            return Reply::message(402, QStringLiteral("More than 2 vCPU or 4 GB needs the Pro plan."));
        QJsonObject& cfg = sc.configs[ServiceConfigState::key(p.at(0), p.at(1))];
        // Both limits are required above, so they are always written together and a request cannot
        // change just one.
        cfg.insert(QStringLiteral("memoryLimit"), mem);
        cfg.insert(QStringLiteral("cpuLimit"), cpu);
        audit(state, "POST", p.at(0), p.at(1), QStringLiteral("/resources"), QStringLiteral("service.resources"));
        return Reply::json(QJsonObject{
            {"message", QStringLiteral("Limits applied: %1 vCPU, %2 MB. The container was recreated.")
                            .arg(cpu.toDouble())
                            .arg(qint64(mem.toDouble()))}});
    });

    t.service("POST", base + QStringLiteral("/registry"), [&state, &sc](const Request& r, const Params& p, const CanvasService&) {
        const QJsonObject body = r.json();
        // toString turns a missing or non-string value into an empty string, so this one check
        // covers all three cases and names the first field that fails.
        for (const char* k : {"registryUrl", "registryUsername", "registryPassword"})
            if (body.value(QLatin1String(k)).toString().isEmpty())
                return badRequest(QStringLiteral("%1 is required.").arg(QLatin1String(k)));
        const QString host = body.value(QStringLiteral("registryUrl")).toString();
        if (host.contains(QLatin1Char(' ')) || host.contains(QStringLiteral("://")))
            return badRequest(QStringLiteral("Enter the registry host only, like ghcr.io."));
        QJsonObject& cfg = sc.configs[ServiceConfigState::key(p.at(0), p.at(1))];
        cfg.insert(QStringLiteral("registryUrl"), host);
        cfg.insert(QStringLiteral("registryUsername"), body.value(QStringLiteral("registryUsername")));
        cfg.insert(QStringLiteral("registryPassword"), body.value(QStringLiteral("registryPassword")));
        audit(state, "POST", p.at(0), p.at(1), QStringLiteral("/registry"), QStringLiteral("service.registry"));
        return Reply::json(QJsonObject{{"ok", true}});
    });
    t.service("DELETE", base + QStringLiteral("/registry"), [&state, &sc](const Request&, const Params& p, const CanvasService&) {
        QJsonObject& cfg = sc.configs[ServiceConfigState::key(p.at(0), p.at(1))];
        // All three go together, because serviceRecord reports credentials as long as either the
        // address or the password is left. Removing them when none are set also succeeds.
        for (const char* k : {"registryUrl", "registryUsername", "registryPassword"})
            cfg.remove(QLatin1String(k));
        audit(state, "DELETE", p.at(0), p.at(1), QStringLiteral("/registry"), QStringLiteral("service.registry"));
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

// Moving the service to another workspace of the same owner, or to another
// location.
void installConfigMoveRoutes(RouteTable& t, State& state)
{
    ServiceConfigState& sc = state.serviceConfig;
    const QString base = QStringLiteral("/api/projects/{ws}/services/{svc}");
    t.service("POST", base + QStringLiteral("/transfer"), [&state, &sc](const Request& r, const Params& p, const CanvasService&) {
        const QString target = r.json().value(QStringLiteral("targetProject")).toString();
        if (target.isEmpty())
            return badRequest(QStringLiteral("targetProject is required."));
        const qsizetype from = state.workspaces.indexOf(p.at(0));
        const qsizetype to = state.workspaces.indexOf(target);
        // An unknown target is answered before the ownership check, which needs a valid index for
        // both workspaces.
        if (to < 0)
            return notFound(QStringLiteral("Workspace not found"));
        if (target == p.at(0))
            return badRequest(QStringLiteral("The service is already in this workspace."));
        if (!state.workspaces.isOwned(from) || !state.workspaces.isOwned(to))
            return Reply::message(403, QStringLiteral("Both workspaces have to belong to the same owner."));
        // This both moves the service and reports a name clash. It has to come before the
        // configuration is touched, so that a refused move changes nothing.
        if (!state.canvas.moveService(p.at(0), p.at(1), target))
            return Reply::message(409, QStringLiteral("The target workspace already has a service named %1.").arg(p.at(1)));
        const QString oldKey = ServiceConfigState::key(p.at(0), p.at(1));
        // The configuration follows the service to its new key. take would return an empty object
        // if there were none, so the check avoids storing an empty configuration in the target.
        if (sc.configs.contains(oldKey))
            sc.configs.insert(ServiceConfigState::key(target, p.at(1)), sc.configs.take(oldKey));
        // The entry is written under the workspace the service came from, as that is the path the
        // request used.
        audit(state, "POST", p.at(0), p.at(1), QStringLiteral("/transfer"), QStringLiteral("service.transfer"));
        return Reply::json(QJsonObject{{"ok", true}});
    });


    // The migration to another location: its check first, then the move.
    t.service("GET", base + QStringLiteral("/migrate/preflight"), [&state, &sc](const Request& r, const Params& p, const CanvasService&) {
        const QString key = ServiceConfigState::key(p.at(0), p.at(1));
        const QString target = r.queryItem(QStringLiteral("targetNodeId"));
        QJsonObject node;
        // A null target means the main region, which has no location record. node then stays
        // empty, so the check for own servers further down does not apply.
        if (!target.isNull()) {
            node = state.create.location(target);
            if (node.isEmpty())
                return notFound(QStringLiteral("Server not found"));
        }
        // A service in the main region has no entry in serviceNodes, so value returns a null
        // string. That equals a null target, and the answer is that the service already runs
        // there. Findings like this one are ordinary answers with ok set to false, not error
        // replies.
        if (target == sc.serviceNodes.value(key))
            return Reply::json(QJsonObject{{"ok", false}, {"message", "The service already runs there."}});
        if (sc.migratingPasses.contains(key))
            return Reply::json(QJsonObject{{"ok", false}, {"message", "A migration of this service is already running."}});
        const QJsonArray deps = sc.configs.value(key).value(QStringLiteral("dependsOn")).toArray();
        // The dependencies are always listed, so the client can offer to move databases along. An
        // own server adds the first of them as unreachable.
        QJsonObject out{{"ok", true}, {"dependsOn", deps}};
        // The user's own servers cannot reach the main region's private network.
        if (node.value(QStringLiteral("kind")).toString() == QLatin1String("own") && !deps.isEmpty())
            out.insert(QStringLiteral("unreachable"), QJsonArray{deps.first()});
        QJsonArray warnings;
        // A domain that is unset and one that is empty are treated alike, and neither gives a
        // warning.
        if (!findService(state, p.at(0), p.at(1))->domain.value_or(QString()).isEmpty())
            warnings.append(QStringLiteral("Custom domains need their DNS records pointed at the new server."));
        out.insert(QStringLiteral("warnings"), warnings);
        return Reply::json(out);
    });

    t.service("POST", base + QStringLiteral("/migrate"), [&state, &sc](const Request& r, const Params& p, const CanvasService&) {
        const QJsonObject body = r.json();
        const QJsonValue target = body.value(QStringLiteral("targetNodeId"));
        const QJsonValue withDb = body.value(QStringLiteral("withDatabases"));
        // Null is a valid target and stands for the main region, but the key has to be sent: a
        // missing value is undefined, not null, and is refused.
        if (!(target.isString() || target.isNull()) || !withDb.isBool())
            return badRequest(QStringLiteral("targetNodeId and withDatabases are required."));
        // The main region's display name, replaced when a target id is given.
        QString name = QStringLiteral("EU-Central · Frankfurt");
        if (target.isString()) {
            const QJsonObject node = state.create.location(target.toString());
            if (node.isEmpty())
                return notFound(QStringLiteral("Server not found"));
            name = node.value(QStringLiteral("name")).toString();
        }
        const QString key = ServiceConfigState::key(p.at(0), p.at(1));
        // Checked before any change, because a second start would set the running migration's
        // counter back to 3.
        if (sc.migratingPasses.contains(key))
            return Reply::message(409, QStringLiteral("A migration of this service is already running."));
        state.canvas.updateService(p.at(0), p.at(1), [&](CanvasService& s) {
            s.status = QStringLiteral("migrating");
            // The main region is stored as no node name at all, though the answer below still
            // gives its display name.
            s.nodeName = target.isString() ? std::optional<QString>(name) : std::nullopt;
        });
        // A missing entry means the main region, which is what the preflight comparison relies on.
        // Storing an empty id instead would blur that rule.
        if (target.isString())
            sc.serviceNodes.insert(key, target.toString());
        else
            sc.serviceNodes.remove(key);
        sc.configs[key].remove(QStringLiteral("lastError"));
        // This starts the countdown that reads of the service record work off. While the entry
        // exists, both the preflight and a second start report a running migration.
        sc.migratingPasses.insert(key, 3);
        QJsonArray moving;
        // Only the names of the dependencies are returned, and the list stays empty when databases
        // are not to move along.
        if (withDb.toBool())
            for (const QJsonValue& d : sc.configs.value(key).value(QStringLiteral("dependsOn")).toArray())
                moving.append(d.toObject().value(QStringLiteral("name")));
        audit(state, "POST", p.at(0), p.at(1), QStringLiteral("/migrate"), QStringLiteral("service.migrate"));
        return Reply::json(QJsonObject{{"targetNode", name},
                                       {"movingDatabases", moving},
                                       {"warnings", QJsonArray{QStringLiteral("The service URL changes once the move completes.")}}});
    });
}

// The security scan: the last one, and a new one.
void installConfigScanRoutes(RouteTable& t, State& state)
{
    ServiceConfigState& sc = state.serviceConfig;
    const QString base = QStringLiteral("/api/projects/{ws}/services/{svc}");
    t.service("GET", base + QStringLiteral("/security"), [&state, &sc](const Request&, const Params& p, const CanvasService&) {
        const auto it = sc.scans.constFind(ServiceConfigState::key(p.at(0), p.at(1)));
        // A service that has never been scanned gets a null scan, which a client can tell apart
        // from a scan without findings.
        return Reply::json(QJsonObject{{"scan", it == sc.scans.constEnd() ? QJsonValue() : QJsonValue(*it)}});
    });
    t.service("POST", base + QStringLiteral("/security/scan"), [&state, &sc](const Request&, const Params& p, const CanvasService& svc) {
        if (svc.status.value_or(QString()) != QLatin1String("running"))
            return Reply::message(409, QStringLiteral("Only a running service can be scanned."));
        const QString key = ServiceConfigState::key(p.at(0), p.at(1));
        // The new scan starts from the previous one, so fields that are not set below, such as the
        // grade, carry over. A first scan starts from an empty object.
        QJsonObject scan = sc.scans.value(key);
        // The counter is shared by all services, so a scan of one also shifts the next result of
        // another.
        const quint64 n = ++sc.scanPass;
        scan.insert(QStringLiteral("createdAt"), Stamp::now());
        scan.insert(QStringLiteral("trigger"), QStringLiteral("manual"));
        scan.insert(QStringLiteral("imageScanned"), true);
        // The count moves between 8 and 12: pass 1 gives 9, pass 4 gives 12 and pass 5 is back at
        // 8.
        scan.insert(QStringLiteral("low"), qint64(8 + n % 5));
        // A grade from an earlier scan is kept, A is only the starting value.
        if (!scan.contains(QStringLiteral("grade")))
            scan.insert(QStringLiteral("grade"), QStringLiteral("A"));
        sc.scans.insert(key, scan);
        return Reply::json(QJsonObject{{"scan", scan}});
    });
}

// The workspace's private networking (the owner decides).
void installPrivateNetworkingRoutes(RouteTable& t, State& state)
{
    t.post(QStringLiteral("/api/projects/{ws}/network"), [&state](const Request& r, const Params& p) {
        const qsizetype i = state.workspaces.indexOf(p.at(0));
        // This route addresses a workspace and has no service to go with it, so it looks up the
        // workspace itself. The index is used for the owner check and the write, so it has to be
        // valid first.
        if (i < 0)
            return notFound(QStringLiteral("Workspace not found"));
        const QJsonValue on = r.json().value(QStringLiteral("enabled"));
        if (!on.isBool())
            return badRequest(QStringLiteral("enabled must be true or false."));
        if (!state.workspaces.isOwned(i))
            return Reply::message(403, QStringLiteral("Only the owner can change private networking."));
        // The workspace is changed as a copy and written back with replace. Without that last call
        // the change would be lost.
        QJsonObject w = state.workspaces.at(i);
        w.insert(QStringLiteral("privateNetworking"), on.toBool());
        state.workspaces.replace(i, w);
        return Reply::json(QJsonObject{
            {"privateNetworking", on.toBool()},
            {"message", on.toBool() ? QStringLiteral("Private networking is on. Redeploy services to inject DATABASE_URL_INTERNAL.")
                                    : QStringLiteral("Private networking is off.")}});
    });
}

// Collaborators of a repository, through the GitHub account the user
// connected: the list, an invitation, a removal.
void installRepoCollaboratorRoutes(RouteTable& t, ServiceConfigState& sc)
{
    const QString collab = QStringLiteral("/api/github/collaborators");
    t.get(collab, [&sc](const Request& r, const Params&) {
        const QString repo = r.queryItem(QStringLiteral("repoUrl"));
        if (repo.isEmpty())
            return badRequest(QStringLiteral("repoUrl is required."));
        // Repositories are found by the exact text of their address, so another spelling of the
        // same address counts as unknown.
        const auto it = sc.repos.constFind(repo);
        if (it == sc.repos.constEnd())
            return notFound(QStringLiteral("Repository not found, or GitHub is not connected for it."));
        QJsonArray collabs;
        QJsonArray invites;
        // Only login names are stored. The permissions object is built for the answer and shows
        // push for everyone.
        for (const QJsonValue& v : it->value(QStringLiteral("collaborators")).toArray())
            collabs.append(QJsonObject{{"login", v}, {"permissions", QJsonObject{{"push", true}}}});
        for (const QJsonValue& v : it->value(QStringLiteral("invitations")).toArray())
            invites.append(QJsonObject{{"login", v}});
        return Reply::json(QJsonObject{{"collaborators", collabs}, {"invitations", invites}});
    });
    t.post(collab, [&sc](const Request& r, const Params&) {
        const QJsonObject body = r.json();
        const QString repo = body.value(QStringLiteral("repoUrl")).toString();
        const QString user = body.value(QStringLiteral("username")).toString();
        const QString perm = body.value(QStringLiteral("permission")).toString();
        if (repo.isEmpty() || user.isEmpty())
            return badRequest(QStringLiteral("repoUrl and username are required."));
        // These are the role names GitHub uses for repository access. An absent permission reads
        // as an empty string and is refused as well.
        if (!QStringList{"pull", "triage", "push", "maintain", "admin"}.contains(perm))
            return badRequest(QStringLiteral("Unknown permission."));
        auto it = sc.repos.find(repo);
        if (it == sc.repos.end())
            return notFound(QStringLiteral("Repository not found, or GitHub is not connected for it."));
        // No user lookup takes place. A name with a space, or the name ghost, is what leads to the
        // answer for an unknown user.
        if (user.contains(QLatin1Char(' ')) || user == QLatin1String("ghost"))
            return Reply::message(422, QStringLiteral("GitHub user %1 does not exist.").arg(user));
        QJsonArray c = it->value(QStringLiteral("collaborators")).toArray();
        QJsonArray inv = it->value(QStringLiteral("invitations")).toArray();
        // Both lists are searched, so a login cannot be invited twice or invited while it already
        // has access. The removal below depends on this, since it stops at the first match.
        if (c.contains(QJsonValue(user)) || inv.contains(QJsonValue(user)))
            return Reply::message(409, QStringLiteral("%1 already has access or an invitation.").arg(user));
        // An invited user goes into the invitations only; nothing here moves a login on to the
        // collaborators.
        inv.append(user);
        it->insert(QStringLiteral("invitations"), inv);
        return Reply::json(QJsonObject{{"ok", true}}, 201);
    });
    t.del(collab, [&sc](const Request& r, const Params&) {
        const QJsonObject body = r.json();
        auto it = sc.repos.find(body.value(QStringLiteral("repoUrl")).toString());
        if (it == sc.repos.end())
            return notFound(QStringLiteral("Repository not found, or GitHub is not connected for it."));
        const QJsonValue user = body.value(QStringLiteral("username"));
        // One route serves both cases: a collaborator is removed first, otherwise an open
        // invitation is withdrawn.
        for (const char* k : {"collaborators", "invitations"}) {
            QJsonArray a = it->value(QLatin1String(k)).toArray();
            for (qsizetype j = 0; j < a.size(); ++j) {
                if (a.at(j) == user) {
                    a.removeAt(j);
                    // The array is a copy, so it has to be put back for the removal to count.
                    // Returning straight away also ends the loop, whose index would no longer fit
                    // after the removal.
                    it->insert(QLatin1String(k), a);
                    return Reply::json(QJsonObject{{"ok", true}});
                }
            }
        }
        // Reached when the login is in neither list, and also when the request has no username,
        // since an undefined value matches no stored login.
        return notFound(QStringLiteral("%1 is not a collaborator of this repository.").arg(user.toString()));
    });
}

} // namespace

void installServiceConfigRoutes(Server& server, State& state)
{
    // Loading comes first, so that handlers find the stored configurations from the first request
    // on. The collaborator routes are given only this part of the state, as they touch neither the
    // canvas nor the audit log.
    state.serviceConfig.load();
    RouteTable t(server, state);
    installConfigRecordRoutes(t, state);
    installConfigSwitchRoutes(t, state);
    installConfigResourceRoutes(t, state);
    installConfigMoveRoutes(t, state);
    installConfigScanRoutes(t, state);
    installPrivateNetworkingRoutes(t, state);
    installRepoCollaboratorRoutes(t, state.serviceConfig);
}

} // namespace lp
