/*
 * Keeps the members, devices and join keys of each workspace's mesh network in `networks`, keyed
 * by workspace slug, and turns them into JSON for callers. load() fills the map from a bundled
 * resource through the fromJson() functions, and the toJson() functions write the same keys back.
 * The lookups and lists read through networks.value(), so an unknown slug acts as an empty network
 * and no entry is created for it. routeDevices() derives its own view, joining the devices' routes
 * with the network's route problems.
 */
#include "MeshDevicesState.h"

#include "SampleData.h"

namespace lp {

namespace {
// The default routes of IPv4 and IPv6, which stand for all traffic rather than one subnet.
// routeDevices() compares them as exact text and reports them apart from ordinary routes.
const QString Exit4 = QStringLiteral("0.0.0.0/0");
const QString Exit6 = QStringLiteral("::/0");

} // namespace

// The values are matched to the members by position, so their order here has to follow the order
// in which MeshMember declares them.
MeshMember MeshMember::fromJson(const QJsonObject& o)
{
    return {o.value(QStringLiteral("userId")).toString(), optionalText(o, "name"), optionalText(o, "email"),
            optionalText(o, "role"), optionalText(o, "meshUser")};
}

QJsonObject MeshMember::toJson() const
{
    QJsonObject o{{"userId", userId}};
    insertText(o, "name", name);
    insertText(o, "email", email);
    insertText(o, "role", role);
    insertText(o, "meshUser", meshUser);
    return o;
}

// A missing id or name becomes an empty string and a missing "pending" becomes false. Both route
// lists stay optional, and routeDevices() reads an absent one as empty.
MeshDevice MeshDevice::fromJson(const QJsonObject& o)
{
    MeshDevice d;
    d.id = o.value(QStringLiteral("id")).toString();
    d.name = o.value(QStringLiteral("name")).toString();
    d.hostname = optionalText(o, "hostname");
    d.user = optionalText(o, "user");
    d.tags = optionalTexts(o, "tags");
    d.ipv4 = optionalText(o, "ipv4");
    d.ipv6 = optionalText(o, "ipv6");
    d.online = optionalFlag(o, "online");
    d.lastSeen = optionalText(o, "lastSeen");
    d.expiry = optionalText(o, "expiry");
    d.createdAt = optionalText(o, "createdAt");
    d.approvedAt = optionalText(o, "approvedAt");
    d.registerMethod = optionalText(o, "registerMethod");
    d.availableRoutes = optionalTexts(o, "availableRoutes");
    d.approvedRoutes = optionalTexts(o, "approvedRoutes");
    d.pending = o.value(QStringLiteral("pending")).toBool();
    d.quarantinedAt = optionalText(o, "quarantinedAt");
    return d;
}

QJsonObject MeshDevice::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}};
    insertText(o, "hostname", hostname);
    insertText(o, "user", user);
    insertOptional(o, "tags", tags);
    insertText(o, "ipv4", ipv4);
    insertText(o, "ipv6", ipv6);
    insertOptional(o, "online", online);
    insertText(o, "lastSeen", lastSeen);
    insertText(o, "expiry", expiry);
    insertText(o, "createdAt", createdAt);
    insertText(o, "approvedAt", approvedAt);
    insertText(o, "registerMethod", registerMethod);
    insertOptional(o, "availableRoutes", availableRoutes);
    insertOptional(o, "approvedRoutes", approvedRoutes);
    // Written only when true. fromJson() reads a missing key as false, so the value survives a
    // round trip, though an explicit false in the source is not written back.
    if (pending)
        o.insert(QStringLiteral("pending"), true);
    insertText(o, "quarantinedAt", quarantinedAt);
    return o;
}

// The JSON key "template" maps to templateName because `template` is a reserved word in C++.
// `state` is taken as stored and is not worked out from `expiresAt` or `used`.
MeshJoinKey MeshJoinKey::fromJson(const QJsonObject& o)
{
    MeshJoinKey k;
    k.id = o.value(QStringLiteral("id")).toString();
    k.label = o.value(QStringLiteral("label")).toString();
    k.templateName = o.value(QStringLiteral("template")).toString();
    k.reusable = optionalFlag(o, "reusable");
    k.tags = optionalTexts(o, "tags");
    k.needsApproval = optionalFlag(o, "needsApproval");
    k.forUserId = optionalText(o, "forUserId");
    k.keyHint = o.value(QStringLiteral("keyHint")).toString();
    k.expiresAt = o.value(QStringLiteral("expiresAt")).toString();
    k.used = optionalFlag(o, "used");
    k.createdAt = o.value(QStringLiteral("createdAt")).toString();
    k.createdById = o.value(QStringLiteral("createdById")).toString();
    k.state = o.value(QStringLiteral("state")).toString();
    k.revokeIncomplete = o.value(QStringLiteral("revokeIncomplete")).toBool();
    return k;
}

QJsonObject MeshJoinKey::toJson() const
{
    QJsonObject o{{"id", id},
                  {"label", label},
                  {"template", templateName},
                  {"keyHint", keyHint},
                  {"expiresAt", expiresAt},
                  {"createdAt", createdAt},
                  {"createdById", createdById},
                  {"state", state}};
    insertOptional(o, "reusable", reusable);
    insertOptional(o, "tags", tags);
    insertOptional(o, "needsApproval", needsApproval);
    insertText(o, "forUserId", forUserId);
    insertOptional(o, "used", used);
    if (revokeIncomplete)
        o.insert(QStringLiteral("revokeIncomplete"), true);
    return o;
}

// Networks are added without clearing the map first: a slug already present is replaced, and
// others stay. A missing "networks" object or list reads as empty and adds nothing.
void MeshDevicesState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/mesh-devices.json"));
    const QJsonObject nets = all.value(QStringLiteral("networks")).toObject();
    for (auto it = nets.begin(); it != nets.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        MeshDevicesNetwork n;
        for (const QJsonValue& v : o.value(QStringLiteral("members")).toArray())
            n.members.append(MeshMember::fromJson(v.toObject()));
        for (const QJsonValue& v : o.value(QStringLiteral("nodes")).toArray())
            n.nodes.append(MeshDevice::fromJson(v.toObject()));
        for (const QJsonValue& v : o.value(QStringLiteral("keys")).toArray())
            n.keys.append(MeshJoinKey::fromJson(v.toObject()));
        // Problems are keyed by route alone, not by device, so one entry shows up on every device
        // that lists that route.
        const QJsonObject problems = o.value(QStringLiteral("routeProblems")).toObject();
        for (auto p = problems.begin(); p != problems.end(); ++p)
            n.routeProblems.insert(p.key(), p.value().toString());
        networks.insert(it.key(), n);
    }
}

// The search runs on a copy, but the position also fits the stored list as long as no device is
// added, removed or moved in between.
qsizetype MeshDevicesState::nodeIndex(const QString& ws, const QString& id) const
{
    return indexOfId(networks.value(ws).nodes, id);
}

qsizetype MeshDevicesState::keyIndex(const QString& ws, const QString& id) const
{
    return indexOfId(networks.value(ws).keys, id);
}

// Returns a copy of the first match, so changing the result does not alter the stored member.
std::optional<MeshMember> MeshDevicesState::member(const QString& ws, const QString& userId) const
{
    for (const MeshMember& m : networks.value(ws).members)
        if (m.userId == userId)
            return m;
    return std::nullopt;
}

QJsonArray MeshDevicesState::membersJson(const QString& ws) const { return jsonList(networks.value(ws).members); }
QJsonArray MeshDevicesState::nodesJson(const QString& ws) const { return jsonList(networks.value(ws).nodes); }
QJsonArray MeshDevicesState::keysJson(const QString& ws) const { return jsonList(networks.value(ws).keys); }

QJsonArray MeshDevicesState::routeDevices(const QString& ws) const
{
    const MeshDevicesNetwork n = networks.value(ws);
    QJsonArray out;
    for (const MeshDevice& node : n.nodes) {
        const QStringList offered = node.availableRoutes.value_or(QStringList());
        const QStringList approved = node.approvedRoutes.value_or(QStringList());
        if (offered.isEmpty() && approved.isEmpty())
            continue;
        QStringList all;
        // Offered routes come first, then those that are only approved, so an approval remains
        // visible after the device stops offering the route. The contains() check keeps a route
        // found in both lists to one line.
        for (const QString& r : offered + approved)
            if (!all.contains(r) && r != Exit4 && r != Exit6)
                all.append(r);
        QJsonArray routes;
        for (const QString& r : all) {
            QJsonObject line{{"route", r}, {"offered", offered.contains(r)}, {"approved", approved.contains(r)}};
            if (n.routeProblems.contains(r))
                line.insert(QStringLiteral("problem"), n.routeProblems.value(r));
            routes.append(line);
        }
        // The exit flags look at the IPv4 default route only. A device with nothing but default
        // routes still appears, with an empty "routes" array.
        QJsonObject d{{"nodeId", node.id},
                      {"name", node.name},
                      {"exit", QJsonObject{{"offered", offered.contains(Exit4)}, {"approved", approved.contains(Exit4)}}},
                      {"routes", routes}};
        insertOptional(d, "online", node.online);
        if (node.pending)
            d.insert(QStringLiteral("pending"), true);
        out.append(d);
    }
    return out;
}

void MeshDevicesState::moveWorkspace(const QString& oldSlug, const QString& newSlug)
{
    // Without this check, take() on an unknown slug would return an empty network, and the insert
    // would put it over whatever `newSlug` holds. When the old slug exists, its network does
    // replace one already under the new slug.
    if (networks.contains(oldSlug))
        networks.insert(newSlug, networks.take(oldSlug));
}

// Removing a slug that has no network changes nothing.
void MeshDevicesState::dropWorkspace(const QString& slug) { networks.remove(slug); }

} // namespace lp
