/*
 * Holds what surrounds a service: its environment variables, its protection record and the Mesh
 * data of its workspace. load() splits one JSON document into separate hashes and sets, where a
 * missing entry has a meaning of its own, so it stores an entry only when the data calls for one.
 * The fromJson() and toJson() pairs convert the Mesh records, and publicEnv() gives a copy of the
 * variables with secrets held back.
 */
#include "NeighbourState.h"

#include "SampleData.h"

namespace lp {

void NeighbourState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/neighbours.json"));
    const QJsonObject env = all.value(QStringLiteral("env")).toObject();
    for (auto it = env.begin(); it != env.end(); ++it) {
        QJsonArray list;
        for (const QJsonValue& v : it.value().toArray()) {
            QJsonObject o = v.toObject();
            // The counter runs on across the lists, so an id is unique over all services: if the
            // first list ends at env-3, the next starts at env-4. An id in the data is
            // overwritten.
            o.insert(QStringLiteral("id"), QStringLiteral("env-%1").arg(nextEnvId++));
            list.append(o);
        }
        // The local object hides the member of the same name, so this-> is needed to reach the
        // hash.
        this->env.insert(it.key(), list);
    }
    const QJsonObject prot = all.value(QStringLiteral("protection")).toObject();
    for (auto it = prot.begin(); it != prot.end(); ++it)
        protection.insert(it.key(), it.value().toObject());
    for (const QJsonValue& v : all.value(QStringLiteral("geoConfigured")).toArray())
        geoConfigured.insert(v.toString());
    const QJsonObject mesh = all.value(QStringLiteral("mesh")).toObject();
    for (auto it = mesh.begin(); it != mesh.end(); ++it) {
        const QJsonObject m = it.value().toObject();
        if (m.value(QStringLiteral("available")).toBool())
            meshAvailable.insert(it.key());
        // An empty role isn't stored, because an absent entry means that the workspace's own role
        // applies.
        const QString role = m.value(QStringLiteral("status")).toObject().value(QStringLiteral("role")).toString();
        if (!role.isEmpty())
            meshRoles.insert(it.key(), role);
        if (m.value(QStringLiteral("policy")).isObject())
            meshPolicy.insert(it.key(), MeshLivePolicy::fromJson(m.value(QStringLiteral("policy")).toObject()));
        const QJsonObject agents = m.value(QStringLiteral("agents")).toObject();
        for (auto a = agents.begin(); a != agents.end(); ++a)
            meshAgents.insert(key(it.key(), a.key()), MeshAgent::fromJson(a.value().toObject()));
        // Just the refusals are stored, as false; a service without an entry counts as allowed.
        for (const QJsonValue& v : m.value(QStringLiteral("notAllowed")).toArray())
            meshAllowed.insert(key(it.key(), v.toString()), false);
    }
}

QString NeighbourState::meshPolicyContent(const QString& ws) const
{
    return meshPolicy.value(ws).content;
}

void NeighbourState::setMeshPolicyContent(const QString& ws, const QString& content)
{
    // Creates a policy without a pending tag when the workspace has none. An existing policy keeps
    // its tag, since the text alone is replaced.
    meshPolicy[ws].content = content;
}

MeshLivePolicy MeshLivePolicy::fromJson(const QJsonObject& o)
{
    return {o.value(QStringLiteral("content")).toString(), optionalText(o, "pendingTag")};
}

QJsonObject MeshLivePolicy::toJson() const
{
    QJsonObject o{{"content", content}};
    insertText(o, "pendingTag", pendingTag);
    return o;
}

MeshAgent MeshAgent::fromJson(const QJsonObject& o)
{
    MeshAgent a;
    a.hostname = o.value(QStringLiteral("hostname")).toString();
    a.url = o.value(QStringLiteral("url")).toString();
    a.tag = o.value(QStringLiteral("tag")).toString();
    a.status = o.value(QStringLiteral("status")).toString();
    a.ipv4 = o.value(QStringLiteral("ipv4")).toString();
    a.outbound = o.value(QStringLiteral("outbound")).toBool();
    a.privateOnly = o.value(QStringLiteral("privateOnly")).toBool();
    a.socket = optionalText(o, "socket");
    a.since = o.value(QStringLiteral("since")).toString();
    a.lastGateAt = optionalText(o, "lastGateAt");
    // lastGate stays unset unless the data holds an object, so a device that was never checked
    // differs from one with an empty report.
    if (o.value(QStringLiteral("lastGate")).isObject()) {
        const QJsonObject g = o.value(QStringLiteral("lastGate")).toObject();
        a.lastGate = Gate{g.value(QStringLiteral("at")).toString(), g.value(QStringLiteral("manual")).toBool(),
                          g.value(QStringLiteral("report")).toObject()};
    }
    // toJson() doesn't write this count, so a device taken through toJson() and back loses it.
    if (const std::optional<qint64> passes = optionalWhole(o, "_passes"))
        a.passesLeft = int(*passes);
    return a;
}

QJsonObject MeshAgent::toJson() const
{
    QJsonObject o{{"hostname", hostname}, {"url", url},         {"tag", tag},
                  {"status", status},     {"ipv4", ipv4},       {"outbound", outbound},
                  {"privateOnly", privateOnly}, {"since", since}};
    insertText(o, "socket", socket);
    insertText(o, "lastGateAt", lastGateAt);
    if (lastGate)
        o.insert(QStringLiteral("lastGate"),
                 QJsonObject{{"at", lastGate->at}, {"manual", lastGate->manual}, {"report", lastGate->report}});
    return o;
}

QJsonArray NeighbourState::publicEnv(const QString& key) const
{
    QJsonArray out;
    for (const QJsonValue& v : env.value(key)) {
        QJsonObject o = v.toObject();
        // Works on a copy, so the stored variable keeps its value. The reply still has the entry
        // with its id, key and isSecret, which shows that the secret exists.
        if (o.value(QStringLiteral("isSecret")).toBool())
            o.remove(QStringLiteral("value"));
        out.append(o);
    }
    return out;
}

} // namespace lp
