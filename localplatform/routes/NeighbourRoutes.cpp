/*
 * Serves a service's variables, edge protection and Mesh device, and the workspace's Mesh status
 * and live policy, with state.neighbours as the main store. The handlers for one service find its
 * records under NeighbourState::key, made from the workspace and the service. Bodies are checked
 * in full before the store is written, so a refused request leaves the records as they were. Two
 * reads are not passive: listing the Mesh services and reading the Mesh status both move a start
 * along. The policy read joins the text kept here with the version number from state.mesh.
 */
#include "RouteKit.h"
#include "Routes.h"
#include "Stamp.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// A service's Variables, Security and Mesh tabs: environment variables (a
// POST creates or replaces by key; secrets are never read back), deploys,
// edge protection, and the workspace's Mesh network.
namespace lp {

namespace {


// A missing field is not an array and so fails, while an empty list passes. Callers that use this
// therefore require the field to be sent.
bool isStringList(const QJsonValue& v)
{
    if (!v.isArray())
        return false;
    for (const QJsonValue& e : v.toArray())
        if (!e.isString())
            return false;
    return true;
}

// Who may change the Mesh network.
bool canActOnMesh(const NeighbourState& n, const QString& ws)
{
    // A workspace without an entry gives an empty role, which is refused.
    const QString role = n.meshRoles.value(ws);
    return role == QLatin1String("owner") || role == QLatin1String("admin");
}

// Derived from the agent's status alone; no connection is made. Any status but "running", so
// "waiting_cert" as well, reports the tailnet as "Starting", turns the overall, tailnet, tls and
// backend results false and adds the error text. The names part stays ok throughout.
QJsonObject checkReport(const MeshAgent& agent)
{
    const bool running = agent.status == QLatin1String("running");
    const QString host = agent.hostname;
    QJsonObject report{{"ok", running},
                       {"tailnet", QJsonObject{{"ok", running}, {"state", running ? "Running" : "Starting"},
                                               {"ips", QJsonArray{agent.ipv4}}}},
                       {"tls", QJsonObject{{"ok", running}, {"name", host + QStringLiteral(".acme-net.ts.net")},
                                           {"daysLeft", 71}}},
                       {"backend", QJsonObject{{"ok", running}, {"target", "http://127.0.0.1:3000"}}},
                       {"names", QJsonObject{{"ok", true}, {"address", agent.ipv4}}}};
    if (!running)
        report.insert(QStringLiteral("error"), QStringLiteral("The device is still starting."));
    return report;
}

// A service's environment variables.
void installVariableRoutes(RouteTable& t, State& state)
{
    NeighbourState& n = state.neighbours;
    const QString base = QStringLiteral("/api/projects/{ws}/services/{svc}");
    t.service("POST", base + QStringLiteral("/env"), [&state, &n](const Request& r, const Params& p, const CanvasService&) {
        const QJsonObject b = r.json();
        const QJsonValue key = b.value(QStringLiteral("key"));
        const QJsonValue value = b.value(QStringLiteral("value"));
        const QJsonValue secret = b.value(QStringLiteral("isSecret"));
        // Trimming serves this test alone; the key is stored and compared as it was sent.
        if (!key.isString() || key.toString().trimmed().isEmpty())
            return badRequest(QStringLiteral("A variable needs a key."));
        // isSecret may be left out and then counts as false further down, but a null or a text is
        // refused.
        if (!value.isString() || !(secret.isBool() || secret.isUndefined()))
            return badRequest(QStringLiteral("value must be text and isSecret true or false."));
        const QString k = key.toString();
        // The key is later a single path segment in the DELETE route. A slash would split it, and
        // "." and ".." have a meaning of their own in paths.
        if (k == QLatin1String(".") || k == QLatin1String("..") || k.contains(QLatin1Char('/')))
            return badRequest(QStringLiteral("That key is not allowed."));
        // A reference, so the edits below reach the store; the first variable of a service creates
        // its list here.
        QJsonArray& list = n.env[NeighbourState::key(p.at(0), p.at(1))];
        QJsonObject rec{{"key", k}, {"value", value}, {"isSecret", secret.toBool(false)}};
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).toObject().value(QStringLiteral("key")).toString() == k) {
                // A replaced variable keeps its id and its place in the list, and the reply is 200
                // instead of the 201 for a new one. Replacing by key is also what keeps a key from
                // being added twice.
                rec.insert(QStringLiteral("id"), list.at(i).toObject().value(QStringLiteral("id")));
                list.replace(i, rec);
                return Reply::json(QJsonObject{{"ok", true}});
            }
        }
        // The counter moves on for new variables alone: at 12 this one becomes "env-12" and the
        // next "env-13". It is shared by all services, so the ids it hands out do not repeat
        // between them.
        rec.insert(QStringLiteral("id"), QStringLiteral("env-%1").arg(n.nextEnvId++));
        list.append(rec);
        return Reply::json(QJsonObject{{"ok", true}}, 201);
    });
    t.service("DELETE", base + QStringLiteral("/env/{key}"), [&state, &n](const Request&, const Params& p, const CanvasService&) {
        QJsonArray& list = n.env[NeighbourState::key(p.at(0), p.at(1))];
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).toObject().value(QStringLiteral("key")).toString() == p.at(2)) {
                // Removing shifts the later elements down, so the loop must not go on with the
                // same index; the return ends it.
                list.removeAt(i);
                return Reply::json(QJsonObject{{"ok", true}});
            }
        }
        return notFound(QStringLiteral("No variable named %1").arg(p.at(2)));
    });
}

// A service's edge protection.
void installProtectionRoutes(RouteTable& t, State& state)
{
    NeighbourState& n = state.neighbours;
    const QString base = QStringLiteral("/api/projects/{ws}/services/{svc}");
    t.service("GET", base + QStringLiteral("/protection"), [&state, &n](const Request&, const Params& p, const CanvasService&) {
        QJsonObject out{{"geoConfigured", n.geoConfigured.contains(p.at(0))}};
        const QString k = NeighbourState::key(p.at(0), p.at(1));
        // The field is left out when nothing was ever saved, so a client can tell that from a
        // saved record.
        if (n.protection.contains(k))
            out.insert(QStringLiteral("protection"), n.protection.value(k));
        return Reply::json(out);
    });
    t.service("PUT", base + QStringLiteral("/protection"), [&state, &n](const Request& r, const Params& p, const CanvasService&) {
        const QJsonObject b = r.json();
        // Both lists have to come with each save, unlike the flags and rates below, which are
        // checked when they are present.
        if (!isStringList(b.value(QStringLiteral("countries"))) || !isStringList(b.value(QStringLiteral("ipList"))))
            return badRequest(QStringLiteral("countries and ipList must be lists of text."));
        for (const char* f : {"enabled", "rateLimitEnabled", "blockBadBots", "securityHeaders", "noindex"})
            if (b.contains(QLatin1String(f)) && !b.value(QLatin1String(f)).isBool())
                return badRequest(QStringLiteral("%1 must be true or false.").arg(QLatin1String(f)));
        // Zero is refused as well: a limit of 0 or 2.5 gets the 400, 1 is the lowest accepted.
        for (const char* f : {"rateLimitRpm", "rateLimitBurst"})
            if (b.contains(QLatin1String(f))
                && (!isWhole(b.value(QLatin1String(f))) || b.value(QLatin1String(f)).toDouble() < 1))
                return badRequest(QStringLiteral("%1 must be a whole number of at least 1.").arg(QLatin1String(f)));
        for (const QJsonValue& c : b.value(QStringLiteral("countries")).toArray())
            if (!QRegularExpression(QStringLiteral("^[A-Z]{2}$")).match(c.toString()).hasMatch())
                return badRequest(QStringLiteral("%1 is not a two-letter country code.").arg(c.toString()));
        // A missing geoMode reads as empty and, like "off", needs no plan. Another mode passes
        // only where the workspace is in geoConfigured.
        const QString geo = b.value(QStringLiteral("geoMode")).toString();
        if (geo != QLatin1String("off") && !geo.isEmpty() && !n.geoConfigured.contains(p.at(0)))
            return Reply::message(402, QStringLiteral("Country rules need the Pro plan."));
        const QString k = NeighbourState::key(p.at(0), p.at(1));
        // Merges into the stored record: with a stored rateLimitRpm of 60, a body without that
        // field leaves it at 60. Fields that are sent replace the old value, so countries and
        // ipList are taken over whole. rec is a copy until the insert below.
        QJsonObject rec = n.protection.value(k);
        for (auto it = b.begin(); it != b.end(); ++it)
            rec.insert(it.key(), it.value());
        n.protection.insert(k, rec);
        return Reply::json(QJsonObject{{"geoConfigured", n.geoConfigured.contains(p.at(0))}, {"protection", rec}});
    });
}

// Mesh for services: which services are in the network, the workspace's
// Mesh status and live policy, and each service's agent.
void installServiceMeshRoutes(RouteTable& t, State& state)
{
    NeighbourState& n = state.neighbours;
    const QString mesh = QStringLiteral("/api/projects/{ws}/mesh");
    t.get(mesh + QStringLiteral("/services"), [&state, &n](const Request&, const Params& p) {
        if (!state.canvas.hasWorkspace(p.at(0)))
            return notFound(QStringLiteral("Workspace not found"));
        ++n.meshPass;
        QJsonArray rows;
        for (const CanvasService& svc : state.canvas.project(p.at(0)).services) {
            const QString slug = svc.slug;
            const QString k = NeighbourState::key(p.at(0), slug);
            // Services without an entry count as allowed; the PUT route uses the same default, so
            // both agree.
            QJsonObject row{{"slug", slug}, {"allowed", n.meshAllowed.value(k, true)}};
            if (n.meshAgents.contains(k)) {
                // A reference, so that the progress made by this read is kept for the next one.
                MeshAgent& stored = n.meshAgents[k];
                // A device that is starting comes up after a few looks.
                const int left = stored.passesLeft.value_or(0);
                // A new device has passesLeft 2. The first look leaves 1 and "starting", the
                // second leaves 0 and "waiting_cert", and the third finds the 0 still set, makes
                // it "running" and clears the count. An agent whose count is not set keeps its
                // status.
                if (left > 0) {
                    stored.passesLeft = left - 1;
                    stored.status = left > 1 ? QStringLiteral("starting") : QStringLiteral("waiting_cert");
                } else if (stored.status != QLatin1String("running") && stored.passesLeft) {
                    stored.status = QStringLiteral("running");
                    stored.passesLeft.reset();
                }
                row.insert(QStringLiteral("mesh"), stored.toJson());
            }
            rows.append(row);
        }
        return Reply::json(QJsonObject{{"available", n.meshAvailable.contains(p.at(0))}, {"services", rows}});
    });
    // The workspace's Mesh status: the network (MeshState) and the caller's
    // role in it; null where Mesh was never set up. Each read moves a
    // starting network on.
    t.get(mesh, [&state, &n](const Request&, const Params& p) {
        const QString ws = p.at(0);
        if (!state.mesh.networks.contains(ws))
            return Reply::raw(200, "null", "application/json");
        // Runs before statusJson, so the reply already shows the step this read has caused.
        state.mesh.statusRead(ws);
        QJsonObject out = state.mesh.statusJson(ws);
        // -1 when the workspace has no record; roleFor then gets an empty object together with the
        // stored Mesh role.
        const qsizetype i = state.workspaces.indexOf(ws);
        out.insert(QStringLiteral("role"),
                   MeshState::roleFor(i >= 0 ? state.workspaces.at(i) : QJsonObject{}, n.meshRoles.value(ws)));
        return Reply::json(out);
    });
    // The live policy: its text (kept here for the services' tags) and the
    // version number the network runs.
    t.get(mesh + QStringLiteral("/policy"), [&state, &n](const Request&, const Params& p) {
        if (!n.meshPolicy.contains(p.at(0)))
            return Reply::raw(200, "null", "application/json");
        // toJson gives a separate object, so the fields added below go into the reply and not into
        // the stored policy.
        QJsonObject out = n.meshPolicy.value(p.at(0)).toJson();
        // Must follow the same rule as liveVersion in the policy routes, floor of 1 included,
        // because clients send this number back as baseVersion and a different one would be
        // answered 409.
        out.insert(QStringLiteral("version"),
                   std::max<qint64>(1, state.mesh.networks.value(p.at(0)).policyVersion));
        state.meshPolicy.addLiveDetails(out, p.at(0)); // the Policy tab's fields
        return Reply::json(out);
    });
    t.service("PUT", mesh + QStringLiteral("/services/{svc}"), [&state, &n](const Request& r, const Params& p, const CanvasService&) {
        if (!canActOnMesh(n, p.at(0)))
            return forbidden();
        const QString k = NeighbourState::key(p.at(0), p.at(1));
        const QJsonObject b = r.json();
        const QJsonValue enabled = b.value(QStringLiteral("enabled"));
        if (!enabled.isBool())
            return badRequest(QStringLiteral("enabled must be true or false."));
        // Turning off is handled before the allowed test and the name checks, so a service that
        // may no longer join can still leave, and no hostname or tag is needed for it.
        if (!enabled.toBool()) {
            // remove reports whether there was an entry, which makes the test and the removal one
            // step.
            if (!n.meshAgents.remove(k))
                return badRequest(QStringLiteral("Mesh is not on for this service."));
            return Reply::json(QJsonObject{{"note", "The device leaves the network within a minute."}});
        }
        if (!n.meshAllowed.value(k, true))
            return forbidden();
        const QString host = b.value(QStringLiteral("hostname")).toString();
        const QString tag = b.value(QStringLiteral("tag")).toString();
        // One character, or a first, up to 61 middle and a last one, so 63 in all, the longest a
        // DNS label can be. A hyphen can't be first or last. A missing hostname reads as empty and
        // fails here.
        static const QRegularExpression name(QStringLiteral("^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$"));
        if (!name.match(host).hasMatch())
            return badRequest(QStringLiteral("That device name is not allowed."));
        if (!tag.startsWith(QLatin1String("tag:")))
            return badRequest(QStringLiteral("Pick a tag."));
        // Neither flag has a default: leaving one out is refused like a wrong type.
        if (!b.value(QStringLiteral("outbound")).isBool() || !b.value(QStringLiteral("standardSocket")).isBool())
            return badRequest(QStringLiteral("outbound and standardSocket must be true or false."));
        // Built from scratch and inserted over any earlier agent, so enabling again resets
        // privateOnly and the last check and starts the device anew.
        MeshAgent a;
        a.hostname = host;
        a.url = QStringLiteral("https://%1.acme-net.ts.net").arg(host);
        a.tag = tag;
        a.status = QStringLiteral("starting");
        // Made up from the number of agents before this one is added and the length of the name:
        // with 3 agents and the host "api" it is 100.88.23.6.
        a.ipv4 = QStringLiteral("100.88.%1.%2").arg(n.meshAgents.size() + 20).arg(host.size() + 3);
        a.outbound = b.value(QStringLiteral("outbound")).toBool();
        a.since = Stamp::nowSecs();
        // Counted down by the reads of the services list, which is what brings the device to
        // "running".
        a.passesLeft = 2;
        if (b.value(QStringLiteral("standardSocket")).toBool())
            a.socket = QStringLiteral("/var/run/tailscale/tailscaled.sock");
        n.meshAgents.insert(k, a);
        return Reply::json(QJsonObject{{"restarting", true}});
    });
    t.service("PUT", mesh + QStringLiteral("/services/{svc}/private"), [&state, &n](const Request& r, const Params& p, const CanvasService&) {
        if (!canActOnMesh(n, p.at(0)))
            return forbidden();
        const QString k = NeighbourState::key(p.at(0), p.at(1));
        // Tested first because meshAgents[k] would create an agent for a service that has none,
        // and the list would then show it as a device.
        if (!n.meshAgents.contains(k))
            return badRequest(QStringLiteral("Mesh is not on for this service."));
        const QJsonValue on = r.json().value(QStringLiteral("privateOnly"));
        if (!on.isBool())
            return badRequest(QStringLiteral("privateOnly must be true or false."));
        n.meshAgents[k].privateOnly = on.toBool();
        return Reply::json(QJsonObject{{"privateOnly", on.toBool()}});
    });
    t.service("POST", mesh + QStringLiteral("/services/{svc}/check"), [&state, &n](const Request&, const Params& p, const CanvasService&) {
        const QString k = NeighbourState::key(p.at(0), p.at(1));
        if (!n.meshAgents.contains(k))
            return badRequest(QStringLiteral("Mesh is not on for this service."));
        MeshAgent& a = n.meshAgents[k];
        // Reports on the status as it stands. A check does not use up a pass, so checking
        // repeatedly does not make a starting device come up.
        const QJsonObject report = checkReport(a);
        // Taken once, so the stored check and lastGateAt carry the same time.
        const QString at = Stamp::nowSecs();
        a.lastGate = MeshAgent::Gate{at, true, report};
        a.lastGateAt = at;
        return Reply::json(QJsonObject{{"report", report}});
    });
}

} // namespace

// Loads the store before the routes are added; the handlers keep references into State, which
// therefore has to live as long as they can be called.
void installNeighbourRoutes(Server& server, State& state)
{
    state.neighbours.load();
    RouteTable t(server, state);
    installVariableRoutes(t, state);
    installProtectionRoutes(t, state);
    installServiceMeshRoutes(t, state);
}

} // namespace lp
