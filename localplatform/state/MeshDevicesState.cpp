#include "MeshDevicesState.h"

#include "SampleData.h"

namespace lp {

namespace {
const QString Exit4 = QStringLiteral("0.0.0.0/0");
const QString Exit6 = QStringLiteral("::/0");

QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& s : v.toArray())
        out.append(s.toString());
    return out;
}
} // namespace

void MeshDevicesState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/mesh-devices.json"));
    const QJsonObject nets = all.value(QStringLiteral("networks")).toObject();
    for (auto it = nets.begin(); it != nets.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        MeshDevicesNetwork n;
        n.members = o.value(QStringLiteral("members")).toArray();
        n.nodes = o.value(QStringLiteral("nodes")).toArray();
        n.keys = o.value(QStringLiteral("keys")).toArray();
        const QJsonObject problems = o.value(QStringLiteral("routeProblems")).toObject();
        for (auto p = problems.begin(); p != problems.end(); ++p)
            n.routeProblems.insert(p.key(), p.value().toString());
        networks.insert(it.key(), n);
    }
}

qsizetype MeshDevicesState::nodeIndex(const QString& ws, const QString& id) const
{
    const QJsonArray nodes = networks.value(ws).nodes;
    for (qsizetype i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            return i;
    return -1;
}

qsizetype MeshDevicesState::keyIndex(const QString& ws, const QString& id) const
{
    const QJsonArray keys = networks.value(ws).keys;
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            return i;
    return -1;
}

QJsonObject MeshDevicesState::member(const QString& ws, const QString& userId) const
{
    for (const QJsonValue& m : networks.value(ws).members)
        if (m.toObject().value(QStringLiteral("userId")).toString() == userId)
            return m.toObject();
    return {};
}

QJsonArray MeshDevicesState::routeDevices(const QString& ws) const
{
    const MeshDevicesNetwork n = networks.value(ws);
    QJsonArray out;
    for (const QJsonValue& v : n.nodes) {
        const QJsonObject node = v.toObject();
        const QStringList offered = strings(node.value(QStringLiteral("availableRoutes")));
        const QStringList approved = strings(node.value(QStringLiteral("approvedRoutes")));
        if (offered.isEmpty() && approved.isEmpty())
            continue;
        QStringList all;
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
        QJsonObject d{{"nodeId", node.value(QStringLiteral("id"))},
                      {"name", node.value(QStringLiteral("name"))},
                      {"exit", QJsonObject{{"offered", offered.contains(Exit4)}, {"approved", approved.contains(Exit4)}}},
                      {"routes", routes}};
        if (node.contains(QStringLiteral("online")))
            d.insert(QStringLiteral("online"), node.value(QStringLiteral("online")));
        if (node.contains(QStringLiteral("pending")))
            d.insert(QStringLiteral("pending"), node.value(QStringLiteral("pending")));
        out.append(d);
    }
    return out;
}

void MeshDevicesState::moveWorkspace(const QString& oldSlug, const QString& newSlug)
{
    if (networks.contains(oldSlug))
        networks.insert(newSlug, networks.take(oldSlug));
}

void MeshDevicesState::dropWorkspace(const QString& slug) { networks.remove(slug); }

} // namespace lp
