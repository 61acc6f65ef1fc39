/*
 * Answers Mesh network requests from two shared records: state.meshDevices, with the devices, join
 * keys and used link codes of each workspace, and state.mesh, with the waiting tag, the events and
 * the device counts. installMeshDeviceRoutes loads the devices, brings the counts in line with
 * them and then adds three groups of handlers. The handlers keep references to these records, so
 * the State must outlive the routes. A change checks the workspace first, then the caller, then
 * what the path and body name. Changes to one device run on a copy that is stored once the change
 * has succeeded.
 */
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

// The UTC time moved by `offsetSecs`, as ISO text with milliseconds. A negative offset gives a
// moment already past, which is how a device's key is made to expire at once.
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
    // A missing key reads as an undefined value and ends here too. An empty list is not refused:
    // it comes back as an empty QStringList, so callers that need an entry test isEmpty()
    // themselves.
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& s : v.toArray()) {
        // One entry that is not a text refuses the whole list; dropping it would quietly apply
        // less than the caller sent.
        if (!s.isString())
            return std::nullopt;
        out.append(s.toString());
    }
    return out;
}

QString randomKey()
{
    // Leaves out I, O, l, 0 and 1, which are easily misread when a key is copied by hand.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString out = QStringLiteral("bkey-");
    // The array has 57 characters plus the closing NUL, so sizeof gives 58 and bounded(57) picks
    // an index from 0 to 56, never the NUL. With the prefix the key is 45 characters long.
    for (int i = 0; i < 40; ++i)
        out.append(QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]));
    return out;
}

// Keeps the status record's counts with the device list.
void syncCounts(State& state, const QString& ws)
{
    MeshDevicesState& d = state.meshDevices;
    // Both records must know the workspace. Without this test the [] lookups below would add an
    // empty network for an unknown one.
    if (!state.mesh.networks.contains(ws) || !d.networks.contains(ws))
        return;
    qint64 pending = 0;
    for (const MeshDevice& n : d.networks[ws].nodes)
        if (n.pending)
            ++pending;
    // The total includes the waiting devices: five devices, two of them pending, are stored as 5
    // and 2.
    state.mesh.setDeviceCounts(ws, d.networks[ws].nodes.size(), pending);
}

// Whether the device routes know a workspace (noMesh() otherwise).
auto devicesKnown(const MeshDevicesState& d)
{
    // Looks the workspace up at each request, not when the routes are installed. The result holds
    // `d` by reference and is copied into the handlers.
    return [&d](const QString& ws) { return d.networks.contains(ws); };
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
        // The member list asks for a manager; the three lists below answer without that check.
        if (!managesMesh(state, p.at(0)))
            return forbidden();
        return Reply::json(QJsonObject{{"members", d.membersJson(p.at(0))}});
    });
    t.get(base + QStringLiteral("/nodes"), [&d, &mesh, known](const Request&, const Params& p) {
        if (!known(p.at(0)))
            return noMesh();
        const MeshDevicesNetwork& n = d.networks[p.at(0)];
        QJsonObject out{{"nodes", d.nodesJson(p.at(0))}, {"isolation", QJsonObject{{"ok", n.isolated}}}};
        const QString tag = mesh.networks.value(p.at(0)).pendingTag;
        // The field is left out when there is no waiting tag, rather than sent as an empty text.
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
        return Reply::json(QJsonObject{{"keys", d.keysJson(p.at(0))}});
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
    using Change = std::function<std::optional<Reply>(const QString& ws, MeshDevice& node, const QJsonObject& body,
                                                      qsizetype index)>;
    auto action = [&state, &d, known](Change change) {
        // `change` is captured by value because the parameter of `action` is gone by the time a
        // request arrives.
        return [&state, &d, known, change](const Request& r, const Params& p) {
            const QString ws = p.at(0);
            if (!known(ws))
                return noMesh();
            if (!managesMesh(state, ws))
                return forbidden();
            const qsizetype i = d.nodeIndex(ws, p.at(1));
            if (i < 0)
                return notFound(QStringLiteral("There is no such device in this network."));
            // A copy, so a refused change leaves the stored device as it was, and a removed device
            // can still be named in its event.
            MeshDevice node = d.networks[ws].nodes.at(i);
            if (std::optional<Reply> refused = change(ws, node, r.json(), i))
                return *refused;
            // After a removal the id is no longer found, so the index differs from `i` and the
            // copy is dropped. Removing index 1 of three devices moves the third into slot 1;
            // writing there would overwrite it, and after removing the last device the slot would
            // not exist.
            if (d.nodeIndex(ws, p.at(1)) == i) // not removed
                d.networks[ws].nodes[i] = node;
            // Runs after each successful change, because approving, cutting off and removing alter
            // the numbers that state.mesh keeps.
            syncCounts(state, ws);
            return ok();
        };
    };
    const QString node = base + QStringLiteral("/nodes/{id}");
    t.put(node + QStringLiteral("/tags"), action([&mesh](const QString& ws, MeshDevice& n, const QJsonObject& b, qsizetype) -> std::optional<Reply> {
        const std::optional<QStringList> tags = texts(b, QStringLiteral("tags"));
        if (!tags || tags->isEmpty())
            return unprocessable(QStringLiteral("Give the device at least one tag."));
        if (n.pending)
            return conflict(n.name + QStringLiteral(" waits for approval. Approve it with its tags instead."));
        // This tag marks devices that are cut off and waiting, so an approved device must not
        // carry it.
        if (tags->contains(mesh.networks.value(ws).pendingTag))
            return unprocessable(QStringLiteral("The waiting tag can't be given by hand."));
        // Replaces the whole list; tags missing from the body are lost.
        n.tags = *tags;
        mesh.addEvent(ws, QStringLiteral("device.tags"), n.name + QStringLiteral(" got new tags."));
        return std::nullopt;
    }));
    t.post(node + QStringLiteral("/expiry"), action([&mesh](const QString& ws, MeshDevice& n, const QJsonObject& b, qsizetype) -> std::optional<Reply> {
        const QString mode = b.value(QStringLiteral("mode")).toString();
        if (mode == QLatin1String("off")) {
            // A device without an expiry has a key that never expires, so there is nothing to turn
            // off.
            if (!n.expiry)
                return conflict(n.name + QStringLiteral("'s key already never expires."));
            n.expiry.reset();
            mesh.addEvent(ws, QStringLiteral("device.expiry_off"), n.name + QStringLiteral("'s key no longer expires."));
            return std::nullopt;
        }
        if (mode == QLatin1String("now")) {
            // One second in the past, so the key has already expired when the reply is sent. The
            // tags and the approval stay as they are.
            n.expiry = stamp(-1);
            n.online = false;
            mesh.addEvent(ws, QStringLiteral("device.signed_out"), n.name + QStringLiteral(" was signed out."));
            return std::nullopt;
        }
        return unprocessable(QStringLiteral("mode must be \"off\" or \"now\"."));
    }));
    t.post(node + QStringLiteral("/rename"), action([&d, &mesh](const QString& ws, MeshDevice& n, const QJsonObject& b, qsizetype i) -> std::optional<Reply> {
        // One character, up to 61 in the middle and one at the end make 63 at most. The optional
        // group lets a single "a" pass, while "a-" fails because a dash can't come last. The
        // anchoring makes the whole name match; without it "My Host" would pass on its lowercase
        // part.
        static const QRegularExpression rule(
            QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?")));
        const QString wanted = b.value(QStringLiteral("name")).toString();
        if (!rule.match(wanted).hasMatch())
            return unprocessable(QStringLiteral("Use lowercase letters, digits and dashes, up to 63."));
        const QList<MeshDevice>& all = d.networks[ws].nodes;
        for (qsizetype k = 0; k < all.size(); ++k)
            if (k != i && all.at(k).name == wanted)
                return conflict(QStringLiteral("Another device is already called ") + wanted + QLatin1Char('.'));
        // Written before the name is replaced, because the event tells both the old and the new
        // one.
        mesh.addEvent(ws, QStringLiteral("device.renamed"), n.name + QStringLiteral(" is now ") + wanted + QLatin1Char('.'));
        n.name = wanted;
        return std::nullopt;
    }));
    t.post(node + QStringLiteral("/quarantine"), action([&mesh](const QString& ws, MeshDevice& n, const QJsonObject&, qsizetype) -> std::optional<Reply> {
        if (n.quarantinedAt)
            return conflict(n.name + QStringLiteral(" is already cut off."));
        // Cutting off puts the device back among those waiting: offline, its key expired, and the
        // waiting tag in place of its own tags. As the tags route refuses pending devices,
        // /approve is the way back, and it clears quarantinedAt again.
        n.quarantinedAt = stamp();
        n.pending = true;
        n.online = false;
        n.expiry = stamp(-1);
        n.tags = QStringList{mesh.networks.value(ws).pendingTag};
        mesh.addEvent(ws, QStringLiteral("device.quarantined"), n.name + QStringLiteral(" was cut off."));
        return std::nullopt;
    }));
    t.post(node + QStringLiteral("/remove"), action([&d, &mesh](const QString& ws, MeshDevice& n, const QJsonObject& b, qsizetype i) -> std::optional<Reply> {
        // The name must match exactly, including case. A missing confirmName reads as an empty
        // text.
        if (b.value(QStringLiteral("confirmName")).toString() != n.name)
            return unprocessable(QStringLiteral("Type the device's name to remove it."));
        // `n` is the copy made by the wrapper, so its name can still be used below. The wrapper
        // sees that the id is gone and does not store the copy again.
        d.networks[ws].nodes.removeAt(i);
        mesh.addEvent(ws, QStringLiteral("device.removed"), n.name + QStringLiteral(" left the network."));
        return std::nullopt;
    }));
    t.post(node + QStringLiteral("/approve"), action([&mesh](const QString& ws, MeshDevice& n, const QJsonObject& b, qsizetype) -> std::optional<Reply> {
        if (!n.pending)
            return conflict(n.name + QStringLiteral(" doesn't wait for approval."));
        const std::optional<QStringList> tags = texts(b, QStringLiteral("tags"));
        // disableExpiry has to be sent as true or false; leaving it out is refused instead of
        // being taken as one of them.
        if (!tags || tags->isEmpty() || !b.value(QStringLiteral("disableExpiry")).isBool())
            return unprocessable(QStringLiteral("Give the device at least one tag."));
        if (tags->contains(mesh.networks.value(ws).pendingTag))
            return unprocessable(QStringLiteral("The waiting tag can't be given by hand."));
        // Serves new devices and those that were cut off: both leave the waiting state with fresh
        // tags and a fresh expiry.
        n.tags = *tags;
        n.pending = false;
        n.quarantinedAt.reset();
        n.approvedAt = stamp();
        if (b.value(QStringLiteral("disableExpiry")).toBool())
            n.expiry.reset();
        else
            n.expiry = stamp(180 * 86400);
        mesh.addEvent(ws, QStringLiteral("device.approved"), n.name + QStringLiteral(" was approved."));
        return std::nullopt;
    }));
    t.post(node + QStringLiteral("/routes"), action([&mesh](const QString& ws, MeshDevice& n, const QJsonObject& b, qsizetype) -> std::optional<Reply> {
        const std::optional<QStringList> approve = texts(b, QStringLiteral("approve"));
        const std::optional<QStringList> remove = texts(b, QStringLiteral("remove"));
        // Exactly one of the two lists must be usable: both or neither make the has_value()
        // results equal. After that test the conditional reads the one that is set. A malformed
        // list counts as absent.
        if (approve.has_value() == remove.has_value() || (approve ? *approve : *remove).isEmpty())
            return unprocessable(QStringLiteral("Send either \"approve\" or \"remove\" with the routes."));
        if (n.pending)
            return conflict(n.name + QStringLiteral(" waits for approval. Approve the device first."));
        // A device that has no list yet is treated as offering or having approved nothing.
        const QStringList offered = n.availableRoutes.value_or(QStringList());
        QStringList approved = n.approvedRoutes.value_or(QStringList());
        QStringList change = approve ? *approve : *remove;
        if (change.contains(QStringLiteral("0.0.0.0/0")) && !change.contains(QStringLiteral("::/0")))
            change.append(QStringLiteral("::/0")); // an exit node serves both families
        // Works on the local `approved`, so a route refused halfway leaves none of the earlier
        // ones approved. Approving a route twice keeps one entry, and removing one that was not
        // approved changes nothing.
        for (const QString& r : change) {
            if (approve && !offered.contains(r))
                return conflict(n.name + QStringLiteral(" doesn't offer ") + r + QLatin1Char('.'));
            if (approve && !approved.contains(r))
                approved.append(r);
            if (remove)
                approved.removeAll(r);
        }
        n.approvedRoutes = approved;
        mesh.addEvent(ws, QStringLiteral("route.changed"), QStringLiteral("The routes of ") + n.name + QStringLiteral(" changed."));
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
        // Two shapes are read: a path ending in /register/ and the code, with or without a last
        // slash, or a `code` parameter of at least 38 characters (14 plus 24). A link with a query
        // after its path fails the \z of the first pattern and falls to the second.
        static const QRegularExpression path(QStringLiteral("/register/([A-Za-z0-9_-]{8,128})/?\\z"));
        static const QRegularExpression query(QStringLiteral("[?&]code=([a-z-]{14}[A-Za-z0-9_-]{24,})"));
        const QString url = b.value(QStringLiteral("url")).toString();
        QRegularExpressionMatch m = path.match(url);
        if (!m.hasMatch())
            m = query.match(url);
        if (!m.hasMatch())
            return unprocessable(QStringLiteral("That is not a sign-in link of this network."));
        const std::optional<MeshMember> member = d.member(ws, b.value(QStringLiteral("memberUserId")).toString());
        if (!member)
            return unprocessable(QStringLiteral("Choose a member of this workspace."));
        const QString code = m.captured(1);
        if (d.networks[ws].usedCodes.contains(code))
            return conflict(QStringLiteral("This link was used already. Start the device again for a new one."));
        // Noted only now, after the member was found, so a request with a wrong member does not
        // use the link up.
        d.networks[ws].usedCodes.append(code);
        // One counter numbers devices and join keys across all workspaces; the prefixes n- and k-
        // tell them apart.
        const int id = d.nextId++;
        MeshDevice n;
        n.id = QStringLiteral("n-%1").arg(id);
        n.name = QStringLiteral("device-%1").arg(id);
        n.ipv4 = QStringLiteral("100.64.1.%1").arg(id % 250);
        n.online = true;
        n.lastSeen = stamp();
        n.createdAt = stamp();
        n.expiry = stamp(180 * 86400);
        n.registerMethod = QStringLiteral("cli");
        n.user = member->meshUser;
        d.networks[ws].nodes.append(n);
        mesh.addEvent(ws, QStringLiteral("device.joined"), n.name + QStringLiteral(" joined the network."));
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
        // JSON numbers are doubles, so whole days are checked by hand. For 7.5, toInt() gives 0,
        // which differs from 7.5 and is refused; the text "30" fails isDouble().
        if (tpl.isEmpty() || !days.isDouble() || days.toDouble() != double(days.toInt()) || days.toInt() < 1
            || days.toInt() > 90)
            return unprocessable(QStringLiteral("A key needs a template and 1 to 90 days."));
        MeshJoinKey key;
        // The number is taken before the checks below, so a refused request leaves a gap in the
        // ids.
        key.id = QStringLiteral("k-%1").arg(d.nextId++);
        key.templateName = tpl;
        key.reusable = tpl == QLatin1String("warehouse");
        key.used = false;
        key.createdAt = stamp();
        key.createdById = QStringLiteral("usr_ada");
        key.expiresAt = stamp(qint64(days.toInt()) * 86400);
        key.state = QStringLiteral("active");
        // "personal" ties the key to a member. Any other template name takes the second branch and
        // needs tags and an approval choice.
        if (tpl == QLatin1String("personal")) {
            const QString who = b.value(QStringLiteral("forUserId")).toString();
            // The mere presence of `tags` refuses the request, even when the list is empty.
            if (!d.member(ws, who) || b.contains(QStringLiteral("tags")))
                return unprocessable(QStringLiteral("A personal key is made for one member, without tags."));
            key.forUserId = who;
        } else {
            const std::optional<QStringList> tags = texts(b, QStringLiteral("tags"));
            if (!tags || tags->isEmpty() || !b.value(QStringLiteral("requireApproval")).isBool()
                || b.contains(QStringLiteral("forUserId")))
                return unprocessable(QStringLiteral("Give the key at least one tag."));
            key.tags = *tags;
            key.needsApproval = b.value(QStringLiteral("requireApproval")).toBool();
        }
        const QString label = b.value(QStringLiteral("label")).toString();
        key.label = label.isEmpty() ? QStringLiteral("Untitled key") : label;
        const QString secret = randomKey();
        // The stored record gets just the last four characters, enough to recognise a key in the
        // list. The full key can't be shown again from it.
        key.keyHint = secret.right(4);
        // Puts the newest key at the front of the stored list.
        d.networks[ws].keys.prepend(key);
        mesh.addEvent(ws, QStringLiteral("key.created"), QStringLiteral("A key \"") + key.label + QStringLiteral("\" was made."));
        const QString url = mesh.networks.value(ws).url();
        // Both values go into one arg() call, which fills the places in a single pass. Chained
        // calls would take a "%2" inside the address for a place to fill.
        const QString up = QStringLiteral("tailscale up --login-server=%1 --authkey=%2").arg(url, secret);
        return Reply::json(QJsonObject{
            {"key", secret},
            {"keyHint", secret.right(4)},
            {"expiresAt", key.expiresAt},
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
        // A reference into the stored list, so the lines below change the key directly, unlike the
        // device actions with their copy.
        MeshJoinKey& key = d.networks[ws].keys[i];
        if (key.state != QLatin1String("active"))
            return conflict(QStringLiteral("Only an active key can be revoked."));
        // The key stays in the list with its new state, and a second attempt gets 409.
        key.state = QStringLiteral("revoked");
        key.revokeIncomplete = false;
        mesh.addEvent(ws, QStringLiteral("key.revoked"), QStringLiteral("The key \"") + key.label + QStringLiteral("\" was revoked."));
        return ok();
    });
}

} // namespace

void installMeshDeviceRoutes(Server& server, State& state)
{
    MeshDevicesState& d = state.meshDevices;
    d.load();
    // Needs the loaded devices, and networks already present in state.mesh, since syncCounts skips
    // a workspace that is missing there. The keys come from the map itself, so the lookups add no
    // entries during the walk.
    for (auto it = d.networks.cbegin(); it != d.networks.cend(); ++it)
        syncCounts(state, it.key());
    RouteTable t(server, state);
    installListRoutes(t, state);
    installDeviceActionRoutes(t, state);
    installJoinRoutes(t, state);
}

} // namespace lp
