/*
 * Moves a workspace's Mesh network between its states and serves its usage, settings and events.
 * Enabling leads to provisioning, disabling to disabled, and resuming back to provisioning. The
 * enabled flag stays true through a disable, so a network that is turned off keeps its name and
 * comes back through resume, not enable. A start does not finish in these handlers: they refill
 * readsLeft, and reads of the status route move the network on. State changes are recorded with
 * addEvent, and the events route reads them back.
 */
#include "RouteKit.h"
#include "Routes.h"
#include "Stamp.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

// A workspace's Mesh network: turning it on, off and back on, its activity,
// usage and sign-in setting. The status and the policy text are served by
// NeighbourRoutes (the services' Mesh tab reads them too) from this state.
namespace lp {

namespace {


// indexOf gives -1 for a workspace without a record; roleFor then gets an empty object and still
// has the entry from meshRoles to go by.
QString roleIn(const State& state, const QString& ws)
{
    const qsizetype i = state.workspaces.indexOf(ws);
    return MeshState::roleFor(i >= 0 ? state.workspaces.at(i) : QJsonObject{}, state.neighbours.meshRoles.value(ws));
}

Reply meshOk() { return Reply::json(QJsonObject{{"ok", true}}); }

// The network turned on, off and on again.
void installNetworkRoutes(RouteTable& t, State& state)
{
    MeshState& m = state.mesh;
    const QString mesh = QStringLiteral("/api/projects/{ws}/mesh");
    // Turning the network on (with a name), or starting a failed one again
    // (with an empty object).
    t.post(mesh + QStringLiteral("/enable"), [&state, &m](const Request& r, const Params& p) {
        const QString ws = p.at(0);
        // Tested before networks[ws], which would otherwise create a network for an unknown
        // workspace.
        if (!m.networks.contains(ws))
            return noMesh();
        if (roleIn(state, ws) != QLatin1String("owner"))
            return Reply::message(403, QStringLiteral("Only the workspace owner can turn Mesh on."));
        MeshNetwork& n = m.networks[ws];
        // Has to come before the "already on" answer, because a failed network is still enabled
        // and would get the 409. The restart keeps the stored label and does not read the body.
        if (n.enabled && n.status == QLatin1String("error")) {
            n.status = QStringLiteral("provisioning");
            n.statusReason.clear();
            // A fresh count of status reads, so the restart goes through provisioning again like a
            // first start.
            n.readsLeft = m.startReads;
            m.addEvent(ws, QStringLiteral("network.resumed"), QStringLiteral("The network is starting again."));
            return Reply::json(QJsonObject{{"url", n.url()}});
        }
        if (n.enabled)
            return Reply::message(409, QStringLiteral("Mesh is already on in this workspace."));
        if (!n.pro)
            return Reply::message(402, QStringLiteral("Mesh is part of Pro. Upgrade the workspace to turn it on."));
        const QJsonValue label = r.json().value(QStringLiteral("label"));
        // One first, 1 to 30 middle and one last character make names of 3 to 32, with no hyphen
        // at either end. \A and \z are used because $ would also match before a trailing newline.
        // The double hyphen is refused separately, as the pattern lets it through.
        static const QRegularExpression rule(QStringLiteral("\\A[a-z0-9][a-z0-9-]{1,30}[a-z0-9]\\z"));
        if (!label.isString() || !rule.match(label.toString()).hasMatch()
            || label.toString().contains(QLatin1String("--")))
            return badRequest(QStringLiteral("That network name is not allowed."));
        // Names must be unique among enabled networks. One that was turned off still counts, as
        // its enabled flag is still true; the workspace's own entry is passed over.
        for (auto it = m.networks.cbegin(); it != m.networks.cend(); ++it)
            if (it.key() != ws && it->enabled && it->label == label.toString())
                return Reply::message(409, QStringLiteral("That network name is taken."));
        n.enabled = true;
        n.label = label.toString();
        n.status = QStringLiteral("provisioning");
        n.statusReason.clear();
        n.createdAt = Stamp::now();
        // Keeps the number of a policy that already exists and starts at 1 otherwise, so 0 becomes
        // 1 and 5 stays 5.
        n.policyVersion = std::max<qint64>(1, n.policyVersion);
        // A tag that is already set is left alone.
        if (n.pendingTag.isEmpty())
            n.pendingTag = QStringLiteral("tag:bremlo-pending");
        n.readsLeft = m.startReads;
        m.addEvent(ws, QStringLiteral("network.enabled"),
                   QStringLiteral("Mesh was turned on as %1.").arg(n.url()));
        return Reply::json(QJsonObject{{"url", n.url()}});
    });
    t.post(mesh + QStringLiteral("/disable"), [&state, &m](const Request&, const Params& p) {
        const QString ws = p.at(0);
        if (!m.networks.contains(ws) || !m.networks[ws].enabled)
            return notFound(QStringLiteral("Mesh is not on in this workspace."));
        // The order matters for the answer: a network that is not on gives 404 before the caller's
        // role is looked at.
        if (roleIn(state, ws) != QLatin1String("owner"))
            return Reply::message(403, QStringLiteral("Only the workspace owner can turn Mesh off."));
        MeshNetwork& n = m.networks[ws];
        // A network in "error" can't be turned off and gets this 409; the enable route is what
        // starts it again.
        if (n.status != QLatin1String("running") && n.status != QLatin1String("provisioning"))
            return Reply::message(409, QStringLiteral("Mesh is not running."));
        // Looks at the old status, so it must run before the status is overwritten. A network
        // still provisioning gets no backup time.
        if (n.status == QLatin1String("running"))
            n.lastBackupAt = Stamp::now();
        // enabled is left true on purpose of the resume route, which answers 404 without it.
        n.status = QStringLiteral("disabled");
        m.addEvent(ws, QStringLiteral("network.disabled"), QStringLiteral("Mesh was turned off."));
        return meshOk();
    });
    t.post(mesh + QStringLiteral("/resume"), [&state, &m](const Request&, const Params& p) {
        const QString ws = p.at(0);
        if (!m.networks.contains(ws) || !m.networks[ws].enabled)
            return notFound(QStringLiteral("Mesh is not on in this workspace."));
        if (roleIn(state, ws) != QLatin1String("owner"))
            return Reply::message(403, QStringLiteral("Only the workspace owner can resume Mesh."));
        MeshNetwork& n = m.networks[ws];
        if (n.status != QLatin1String("disabled"))
            return Reply::message(409, QStringLiteral("Mesh is not turned off."));
        // Asked again here, since a workspace can have lost Pro while its network was off. The
        // network then stays disabled, with nothing changed.
        if (!n.pro)
            return Reply::message(402, QStringLiteral("Mesh is part of Pro. Upgrade the workspace to resume it."));
        n.status = QStringLiteral("provisioning");
        n.readsLeft = m.startReads;
        m.addEvent(ws, QStringLiteral("network.resumed"), QStringLiteral("Mesh was resumed."));
        return meshOk();
    });
}

// What the network used and costs.
void installUsageRoutes(RouteTable& t, State& state)
{
    MeshState& m = state.mesh;
    const QString mesh = QStringLiteral("/api/projects/{ws}/mesh");
    t.get(mesh + QStringLiteral("/usage"), [&state, &m](const Request&, const Params& p) {
        const QString ws = p.at(0);
        if (!m.networks.contains(ws))
            return noMesh();
        if (!managesMesh(state, ws))
            return forbidden();
        const QJsonObject& u = m.networks[ws].usage;
        // No usage yet is sent as a JSON null, so a client can tell it from a record.
        if (u.isEmpty())
            return Reply::raw(200, "null", "application/json");
        return Reply::json(u);
    });
}

// The network's settings.
void installSettingsRoutes(RouteTable& t, State& state)
{
    MeshState& m = state.mesh;
    const QString mesh = QStringLiteral("/api/projects/{ws}/mesh");
    t.get(mesh + QStringLiteral("/settings"), [&m](const Request&, const Params& p) {
        if (!m.networks.contains(p.at(0)))
            return noMesh();
        return Reply::json(QJsonObject{{"signInApproval", m.networks[p.at(0)].signInApproval}});
    });
    t.put(mesh + QStringLiteral("/settings"), [&state, &m](const Request& r, const Params& p) {
        const QString ws = p.at(0);
        if (!m.networks.contains(ws))
            return noMesh();
        if (!managesMesh(state, ws))
            return forbidden();
        // A missing field is undefined, not false, so it is refused rather than read as turning
        // the approval off.
        const QJsonValue v = r.json().value(QStringLiteral("signInApproval"));
        if (!v.isBool())
            return badRequest(QStringLiteral("signInApproval must be true or false."));
        MeshNetwork& n = m.networks[ws];
        // Sending the value that is already set succeeds but adds no event, so repeated saves do
        // not fill the activity list.
        if (n.signInApproval != v.toBool()) {
            n.signInApproval = v.toBool();
            m.addEvent(ws, QStringLiteral("settings.signin_approval"),
                       v.toBool() ? QStringLiteral("Sign-ins now wait for an admin.")
                                  : QStringLiteral("Sign-ins no longer wait for an admin."));
        }
        return Reply::json(QJsonObject{{"signInApproval", n.signInApproval}});
    });
}

// The network's activity.
void installEventRoutes(RouteTable& t, State& state)
{
    MeshState& m = state.mesh;
    const QString mesh = QStringLiteral("/api/projects/{ws}/mesh");
    // The latest events, newest first; "limit" between 1 and 200 (default 50).
    t.get(mesh + QStringLiteral("/events"), [&m](const Request& r, const Params& p) {
        if (!m.networks.contains(p.at(0)))
            return noMesh();
        // Stays true when no limit is given, as toInt is then not called. "abc" sets it to false
        // and gets the 400, as does an empty but present value.
        bool ok = true;
        const QString given = r.queryItem(QStringLiteral("limit"));
        int limit = given.isNull() ? 50 : given.toInt(&ok);
        if (!ok || limit < 1)
            return badRequest(QStringLiteral("limit must be a whole number of at least 1."));
        // Too large a limit is lowered, not refused: 500 gives 200 events at most.
        limit = std::min(limit, 200);
        return Reply::json(QJsonObject{{"events", m.eventsJson(p.at(0), limit)}});
    });
}

} // namespace

// The state is loaded before the routes go in, so the handlers find the networks from their first
// request on.
void installMeshRoutes(Server& server, State& state)
{
    state.mesh.load();
    RouteTable t(server, state);
    installNetworkRoutes(t, state);
    installUsageRoutes(t, state);
    installSettingsRoutes(t, state);
    installEventRoutes(t, state);
}

} // namespace lp
