#include "RouteKit.h"
#include "Routes.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

// The devices, members, routes, register links and join keys of a
// workspace's Mesh network. Every change is refused with 403 for those who
// may not manage the network, 404 for an unknown device or key, 409 when the
// device or key is not in a state that allows it and 422 for a body that
// does not say what the change needs.
namespace lp {

namespace {

QString stamp(qint64 offsetSecs = 0)
{
    return QDateTime::currentDateTimeUtc().addSecs(offsetSecs).toString(Qt::ISODateWithMs);
}

Reply unprocessable(const QString& text) { return Reply::message(422, text); }
Reply conflict(const QString& text) { return Reply::message(409, text); }
Reply ok() { return Reply::json(QJsonObject{{"ok", true}}); }

// The list of texts under `key`, or none when it is not a list of texts.
std::optional<QStringList> texts(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& s : v.toArray()) {
        if (!s.isString())
            return std::nullopt;
        out.append(s.toString());
    }
    return out;
}

QJsonArray array(const QStringList& list)
{
    QJsonArray a;
    for (const QString& s : list)
        a.append(s);
    return a;
}

QString randomKey()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString out = QStringLiteral("bkey-");
    for (int i = 0; i < 40; ++i)
        out.append(QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]));
    return out;
}

// Keeps the status record's counts with the device list.
void syncCounts(State& state, const QString& ws)
{
    MeshDevicesState& d = state.meshDevices;
    if (!state.mesh.networks.contains(ws) || !d.networks.contains(ws))
        return;
    qint64 pending = 0;
    for (const QJsonValue& v : d.networks[ws].nodes)
        if (v.toObject().value(QStringLiteral("pending")).toBool())
            ++pending;
    state.mesh.setDeviceCounts(ws, d.networks[ws].nodes.size(), pending);
}

// Whether the device routes know a workspace (noMesh() otherwise).
auto devicesKnown(const MeshDevicesState& d)
{
    return [&d](const QString& ws) { return d.networks.contains(ws); };
}

Reply noMesh()
{
    return Reply::message(404, QStringLiteral("Mesh isn't available in this workspace yet."));
}

// The members, the devices, the routes they offer and the join keys.
void installListRoutes(RouteTable& t, State& state)
{
    MeshDevicesState& d = state.meshDevices;
    MeshState& mesh = state.mesh;
    const QString base = QStringLiteral("/api/projects/{ws}/mesh");
    const auto known = devicesKnown(d);
    t.get(base + QStringLiteral("/members"), [&state, &d, known](const Request&, const Params& p) {
        if (!known(p.at(0)))
            return noMesh();
        if (!managesMesh(state, p.at(0)))
            return forbidden();
        return Reply::json(QJsonObject{{"members", d.networks[p.at(0)].members}});
    });
    t.get(base + QStringLiteral("/nodes"), [&d, &mesh, known](const Request&, const Params& p) {
        if (!known(p.at(0)))
            return noMesh();
        const MeshDevicesNetwork& n = d.networks[p.at(0)];
        QJsonObject out{{"nodes", n.nodes}, {"isolation", n.isolation}};
        const QString tag = mesh.networks.value(p.at(0)).pendingTag;
        if (!tag.isEmpty())
            out.insert(QStringLiteral("pendingTag"), tag);
        return Reply::json(out);
    });
    t.get(base + QStringLiteral("/routes"), [&d, known](const Request&, const Params& p) {
        if (!known(p.at(0)))
            return noMesh();
        return Reply::json(QJsonObject{{"devices", d.routeDevices(p.at(0))}});
    });
    t.get(base + QStringLiteral("/keys"), [&d, known](const Request&, const Params& p) {
        if (!known(p.at(0)))
            return noMesh();
        return Reply::json(QJsonObject{{"keys", d.networks[p.at(0)].keys}});
    });
}

// What an owner or admin does to one device.
void installDeviceActionRoutes(RouteTable& t, State& state)
{
    MeshDevicesState& d = state.meshDevices;
    MeshState& mesh = state.mesh;
    const QString base = QStringLiteral("/api/projects/{ws}/mesh");
    const auto known = devicesKnown(d);
    // One device action: finds the device and hands it to `change`, which
    // returns a refusal or nothing (then the device is stored and "ok" sent).
    using Change = std::function<std::optional<Reply>(const QString& ws, QJsonObject& node, const QJsonObject& body,
                                                      qsizetype index)>;
    auto action = [&state, &d, known](Change change) {
        return [&state, &d, known, change](const Request& r, const Params& p) {
            const QString ws = p.at(0);
            if (!known(ws))
                return noMesh();
            if (!managesMesh(state, ws))
                return forbidden();
            const qsizetype i = d.nodeIndex(ws, p.at(1));
            if (i < 0)
                return notFound(QStringLiteral("There is no such device in this network."));
            QJsonObject node = d.networks[ws].nodes.at(i).toObject();
            if (std::optional<Reply> refused = change(ws, node, r.json(), i))
                return *refused;
            if (d.nodeIndex(ws, p.at(1)) == i) // not removed
                d.networks[ws].nodes[i] = node;
            syncCounts(state, ws);
            return ok();
        };
    };
    const QString node = base + QStringLiteral("/nodes/{id}");
    auto isPending = [](const QJsonObject& n) { return n.value(QStringLiteral("pending")).toBool(); };
    auto name = [](const QJsonObject& n) { return n.value(QStringLiteral("name")).toString(); };

    t.put(node + QStringLiteral("/tags"), action([&mesh, isPending, name](const QString& ws, QJsonObject& n, const QJsonObject& b, qsizetype) -> std::optional<Reply> {
        const std::optional<QStringList> tags = texts(b, QStringLiteral("tags"));
        if (!tags || tags->isEmpty())
            return unprocessable(QStringLiteral("Give the device at least one tag."));
        if (isPending(n))
            return conflict(name(n) + QStringLiteral(" waits for approval. Approve it with its tags instead."));
        if (tags->contains(mesh.networks.value(ws).pendingTag))
            return unprocessable(QStringLiteral("The waiting tag can't be given by hand."));
        n.insert(QStringLiteral("tags"), array(*tags));
        mesh.addEvent(ws, QStringLiteral("device.tags"), name(n) + QStringLiteral(" got new tags."));
        return std::nullopt;
    }));
    t.post(node + QStringLiteral("/expiry"), action([&mesh, name](const QString& ws, QJsonObject& n, const QJsonObject& b, qsizetype) -> std::optional<Reply> {
        const QString mode = b.value(QStringLiteral("mode")).toString();
        if (mode == QLatin1String("off")) {
            if (!n.contains(QStringLiteral("expiry")))
                return conflict(name(n) + QStringLiteral("'s key already never expires."));
            n.remove(QStringLiteral("expiry"));
            mesh.addEvent(ws, QStringLiteral("device.expiry_off"), name(n) + QStringLiteral("'s key no longer expires."));
            return std::nullopt;
        }
        if (mode == QLatin1String("now")) {
            n.insert(QStringLiteral("expiry"), stamp(-1));
            n.insert(QStringLiteral("online"), false);
            mesh.addEvent(ws, QStringLiteral("device.signed_out"), name(n) + QStringLiteral(" was signed out."));
            return std::nullopt;
        }
        return unprocessable(QStringLiteral("mode must be \"off\" or \"now\"."));
    }));
    t.post(node + QStringLiteral("/rename"), action([&d, &mesh, name](const QString& ws, QJsonObject& n, const QJsonObject& b, qsizetype i) -> std::optional<Reply> {
        static const QRegularExpression rule(
            QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?")));
        const QString wanted = b.value(QStringLiteral("name")).toString();
        if (!rule.match(wanted).hasMatch())
            return unprocessable(QStringLiteral("Use lowercase letters, digits and dashes, up to 63."));
        const QJsonArray& all = d.networks[ws].nodes;
        for (qsizetype k = 0; k < all.size(); ++k)
            if (k != i && name(all.at(k).toObject()) == wanted)
                return conflict(QStringLiteral("Another device is already called ") + wanted + QLatin1Char('.'));
        mesh.addEvent(ws, QStringLiteral("device.renamed"), name(n) + QStringLiteral(" is now ") + wanted + QLatin1Char('.'));
        n.insert(QStringLiteral("name"), wanted);
        return std::nullopt;
    }));
    t.post(node + QStringLiteral("/quarantine"), action([&mesh, name](const QString& ws, QJsonObject& n, const QJsonObject&, qsizetype) -> std::optional<Reply> {
        if (n.contains(QStringLiteral("quarantinedAt")))
            return conflict(name(n) + QStringLiteral(" is already cut off."));
        n.insert(QStringLiteral("quarantinedAt"), stamp());
        n.insert(QStringLiteral("pending"), true);
        n.insert(QStringLiteral("online"), false);
        n.insert(QStringLiteral("expiry"), stamp(-1));
        n.insert(QStringLiteral("tags"), QJsonArray{mesh.networks.value(ws).pendingTag});
        mesh.addEvent(ws, QStringLiteral("device.quarantined"), name(n) + QStringLiteral(" was cut off."));
        return std::nullopt;
    }));
    t.post(node + QStringLiteral("/remove"), action([&d, &mesh, name](const QString& ws, QJsonObject& n, const QJsonObject& b, qsizetype i) -> std::optional<Reply> {
        if (b.value(QStringLiteral("confirmName")).toString() != name(n))
            return unprocessable(QStringLiteral("Type the device's name to remove it."));
        d.networks[ws].nodes.removeAt(i);
        mesh.addEvent(ws, QStringLiteral("device.removed"), name(n) + QStringLiteral(" left the network."));
        return std::nullopt;
    }));
    t.post(node + QStringLiteral("/approve"), action([&mesh, isPending, name](const QString& ws, QJsonObject& n, const QJsonObject& b, qsizetype) -> std::optional<Reply> {
        if (!isPending(n))
            return conflict(name(n) + QStringLiteral(" doesn't wait for approval."));
        const std::optional<QStringList> tags = texts(b, QStringLiteral("tags"));
        if (!tags || tags->isEmpty() || !b.value(QStringLiteral("disableExpiry")).isBool())
            return unprocessable(QStringLiteral("Give the device at least one tag."));
        if (tags->contains(mesh.networks.value(ws).pendingTag))
            return unprocessable(QStringLiteral("The waiting tag can't be given by hand."));
        n.insert(QStringLiteral("tags"), array(*tags));
        n.remove(QStringLiteral("pending"));
        n.remove(QStringLiteral("quarantinedAt"));
        n.insert(QStringLiteral("approvedAt"), stamp());
        if (b.value(QStringLiteral("disableExpiry")).toBool())
            n.remove(QStringLiteral("expiry"));
        else
            n.insert(QStringLiteral("expiry"), stamp(180 * 86400));
        mesh.addEvent(ws, QStringLiteral("device.approved"), name(n) + QStringLiteral(" was approved."));
        return std::nullopt;
    }));
    t.post(node + QStringLiteral("/routes"), action([&mesh, isPending, name](const QString& ws, QJsonObject& n, const QJsonObject& b, qsizetype) -> std::optional<Reply> {
        const std::optional<QStringList> approve = texts(b, QStringLiteral("approve"));
        const std::optional<QStringList> remove = texts(b, QStringLiteral("remove"));
        if (approve.has_value() == remove.has_value() || (approve ? *approve : *remove).isEmpty())
            return unprocessable(QStringLiteral("Send either \"approve\" or \"remove\" with the routes."));
        if (isPending(n))
            return conflict(name(n) + QStringLiteral(" waits for approval. Approve the device first."));
        QStringList offered, approved;
        for (const QJsonValue& v : n.value(QStringLiteral("availableRoutes")).toArray())
            offered.append(v.toString());
        for (const QJsonValue& v : n.value(QStringLiteral("approvedRoutes")).toArray())
            approved.append(v.toString());
        QStringList change = approve ? *approve : *remove;
        if (change.contains(QStringLiteral("0.0.0.0/0")) && !change.contains(QStringLiteral("::/0")))
            change.append(QStringLiteral("::/0")); // an exit node serves both families
        for (const QString& r : change) {
            if (approve && !offered.contains(r))
                return conflict(name(n) + QStringLiteral(" doesn't offer ") + r + QLatin1Char('.'));
            if (approve && !approved.contains(r))
                approved.append(r);
            if (remove)
                approved.removeAll(r);
        }
        n.insert(QStringLiteral("approvedRoutes"), array(approved));
        mesh.addEvent(ws, QStringLiteral("route.changed"), QStringLiteral("The routes of ") + name(n) + QStringLiteral(" changed."));
        return std::nullopt;
    }));
}

// Joining: a device signed in from its link, and join keys made and revoked.
void installJoinRoutes(RouteTable& t, State& state)
{
    MeshDevicesState& d = state.meshDevices;
    MeshState& mesh = state.mesh;
    const QString base = QStringLiteral("/api/projects/{ws}/mesh");
    const auto known = devicesKnown(d);
    // Signs a device in for a member from the link it shows. The code is
    // read out of the link; the link itself is never fetched.
    t.post(base + QStringLiteral("/register-link"), [&state, &d, &mesh, known](const Request& r, const Params& p) {
        const QString ws = p.at(0);
        if (!known(ws))
            return noMesh();
        if (!managesMesh(state, ws))
            return forbidden();
        const QJsonObject b = r.json();
        static const QRegularExpression path(QStringLiteral("/register/([A-Za-z0-9_-]{8,128})/?\\z"));
        static const QRegularExpression query(QStringLiteral("[?&]code=([a-z-]{14}[A-Za-z0-9_-]{24,})"));
        const QString url = b.value(QStringLiteral("url")).toString();
        QRegularExpressionMatch m = path.match(url);
        if (!m.hasMatch())
            m = query.match(url);
        if (!m.hasMatch())
            return unprocessable(QStringLiteral("That is not a sign-in link of this network."));
        const QJsonObject member = d.member(ws, b.value(QStringLiteral("memberUserId")).toString());
        if (member.isEmpty())
            return unprocessable(QStringLiteral("Choose a member of this workspace."));
        const QString code = m.captured(1);
        if (d.networks[ws].usedCodes.contains(code))
            return conflict(QStringLiteral("This link was used already. Start the device again for a new one."));
        d.networks[ws].usedCodes.append(code);
        const int id = d.nextId++;
        QJsonObject n{{"id", QStringLiteral("n-%1").arg(id)},
                      {"name", QStringLiteral("device-%1").arg(id)},
                      {"ipv4", QStringLiteral("100.64.1.%1").arg(id % 250)},
                      {"online", true}, {"lastSeen", stamp()}, {"createdAt", stamp()},
                      {"expiry", stamp(180 * 86400)}, {"registerMethod", "cli"}};
        if (member.contains(QStringLiteral("meshUser")))
            n.insert(QStringLiteral("user"), member.value(QStringLiteral("meshUser")));
        d.networks[ws].nodes.append(n);
        mesh.addEvent(ws, QStringLiteral("device.joined"), n.value(QStringLiteral("name")).toString() + QStringLiteral(" joined the network."));
        syncCounts(state, ws);
        return ok();
    });

    // Makes a join key; the only reply that carries the key itself.
    t.post(base + QStringLiteral("/keys"), [&state, &d, &mesh, known](const Request& r, const Params& p) {
        const QString ws = p.at(0);
        if (!known(ws))
            return noMesh();
        if (!managesMesh(state, ws))
            return forbidden();
        const QJsonObject b = r.json();
        const QString tpl = b.value(QStringLiteral("template")).toString();
        const QJsonValue days = b.value(QStringLiteral("days"));
        if (tpl.isEmpty() || !days.isDouble() || days.toDouble() != double(days.toInt()) || days.toInt() < 1
            || days.toInt() > 90)
            return unprocessable(QStringLiteral("A key needs a template and 1 to 90 days."));
        QJsonObject key{{"id", QStringLiteral("k-%1").arg(d.nextId++)},
                        {"template", tpl},
                        {"reusable", tpl == QLatin1String("warehouse")},
                        {"used", false},
                        {"createdAt", stamp()},
                        {"createdById", "usr_ada"},
                        {"expiresAt", stamp(qint64(days.toInt()) * 86400)},
                        {"state", "active"}};
        if (tpl == QLatin1String("personal")) {
            const QString who = b.value(QStringLiteral("forUserId")).toString();
            if (d.member(ws, who).isEmpty() || b.contains(QStringLiteral("tags")))
                return unprocessable(QStringLiteral("A personal key is made for one member, without tags."));
            key.insert(QStringLiteral("forUserId"), who);
        } else {
            const std::optional<QStringList> tags = texts(b, QStringLiteral("tags"));
            if (!tags || tags->isEmpty() || !b.value(QStringLiteral("requireApproval")).isBool()
                || b.contains(QStringLiteral("forUserId")))
                return unprocessable(QStringLiteral("Give the key at least one tag."));
            key.insert(QStringLiteral("tags"), array(*tags));
            key.insert(QStringLiteral("needsApproval"), b.value(QStringLiteral("requireApproval")));
        }
        const QString label = b.value(QStringLiteral("label")).toString();
        key.insert(QStringLiteral("label"), label.isEmpty() ? QStringLiteral("Untitled key") : label);
        const QString secret = randomKey();
        key.insert(QStringLiteral("keyHint"), secret.right(4));
        d.networks[ws].keys.prepend(key);
        mesh.addEvent(ws, QStringLiteral("key.created"),
                      QStringLiteral("A key \"") + key.value(QStringLiteral("label")).toString()
                          + QStringLiteral("\" was made."));
        const QString url = mesh.networks.value(ws).url();
        const QString up = QStringLiteral("tailscale up --login-server=%1 --authkey=%2").arg(url, secret);
        return Reply::json(QJsonObject{
            {"key", secret},
            {"keyHint", secret.right(4)},
            {"expiresAt", key.value(QStringLiteral("expiresAt"))},
            {"serverUrl", url},
            {"commands", QJsonObject{{"linux", QStringLiteral("sudo ") + up}, {"macos", up}, {"windows", up}}}});
    });
    t.post(base + QStringLiteral("/keys/{id}/revoke"), [&state, &d, &mesh, known](const Request&, const Params& p) {
        const QString ws = p.at(0);
        if (!known(ws))
            return noMesh();
        if (!managesMesh(state, ws))
            return forbidden();
        const qsizetype i = d.keyIndex(ws, p.at(1));
        if (i < 0)
            return notFound(QStringLiteral("There is no such key."));
        QJsonObject key = d.networks[ws].keys.at(i).toObject();
        if (key.value(QStringLiteral("state")).toString() != QLatin1String("active"))
            return conflict(QStringLiteral("Only an active key can be revoked."));
        key.insert(QStringLiteral("state"), QStringLiteral("revoked"));
        key.remove(QStringLiteral("revokeIncomplete"));
        d.networks[ws].keys[i] = key;
        mesh.addEvent(ws, QStringLiteral("key.revoked"),
                      QStringLiteral("The key \"") + key.value(QStringLiteral("label")).toString()
                          + QStringLiteral("\" was revoked."));
        return ok();
    });
}

} // namespace

void installMeshDeviceRoutes(Server& server, State& state)
{
    MeshDevicesState& d = state.meshDevices;
    d.load();
    for (auto it = d.networks.cbegin(); it != d.networks.cend(); ++it)
        syncCounts(state, it.key());
    RouteTable t(server, state);
    installListRoutes(t, state);
    installDeviceActionRoutes(t, state);
    installJoinRoutes(t, state);
}

} // namespace lp
