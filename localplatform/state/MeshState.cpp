/*
 * Keeps the Mesh networks in a hash by workspace slug, filled by load() from bundled JSON, and
 * turns them into status and activity replies. A status read has two halves: statusJson() builds
 * the record and changes nothing, while statusRead() counts the read and may bring a starting
 * network up. statusRead() and policyPublished() log what they did through addEvent(), and
 * eventsJson() reads those entries back.
 */
#include "MeshState.h"

#include "SampleData.h"
#include "Stamp.h"

#include <QDateTime>

namespace lp {

namespace {
QString str(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }
} // namespace

void MeshState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/mesh.json"));
    const QJsonObject nets = all.value(QStringLiteral("networks")).toObject();
    for (auto it = nets.begin(); it != nets.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        MeshNetwork n;
        n.enabled = o.value(QStringLiteral("enabled")).toBool();
        // A network without a "pro" field counts as pro, while a missing "enabled" reads as false.
        n.pro = o.value(QStringLiteral("pro")).toBool(true);
        n.label = str(o, "label");
        n.domain = str(o, "domain");
        n.suggestedLabel = str(o, "suggestedLabel");
        n.status = str(o, "status");
        n.statusReason = str(o, "statusReason");
        n.pendingTag = str(o, "pendingTag");
        n.policyVersion = o.value(QStringLiteral("policyVersion")).toInteger();
        n.devices = o.value(QStringLiteral("devices")).toInteger();
        n.pending = o.value(QStringLiteral("pending")).toInteger();
        n.lastSyncAt = str(o, "lastSyncAt");
        n.lastHealthyAt = str(o, "lastHealthyAt");
        n.lastBackupAt = str(o, "lastBackupAt");
        n.createdAt = str(o, "createdAt");
        n.signInApproval = o.value(QStringLiteral("signInApproval")).toBool();
        n.usage = o.value(QStringLiteral("usage")).toObject();
        // The file's order is kept, so it has to list events newest first: addEvent() prepends and
        // eventsJson() takes from the front.
        for (const QJsonValue& v : o.value(QStringLiteral("events")).toArray())
            n.events.append(MeshEvent::fromJson(v.toObject()));
        networks.insert(it.key(), n);
    }
}

QJsonObject MeshState::statusJson(const QString& ws) const
{
    // On a const hash this lookup adds no entry. An unknown workspace yields a default network:
    // enabled false, pro true, an empty domain and zero counts.
    const MeshNetwork& n = networks[ws];
    QJsonObject o{{"enabled", n.enabled}, {"pro", n.pro}, {"domain", n.domain}};
    auto put = [&o](const char* key, const QString& v) {
        if (!v.isEmpty())
            o.insert(QLatin1String(key), v);
    };
    put("suggestedLabel", n.suggestedLabel);
    put("pendingTag", n.pendingTag);
    // A network that is turned off leaves these out, even when a label or status is still stored.
    if (n.enabled) {
        put("label", n.label);
        put("url", n.url());
        put("status", n.status);
        put("statusReason", n.statusReason);
        put("lastSyncAt", n.lastSyncAt);
        put("lastHealthyAt", n.lastHealthyAt);
        put("lastBackupAt", n.lastBackupAt);
        put("createdAt", n.createdAt);
        o.insert(QStringLiteral("policyVersion"), n.policyVersion);
    }
    o.insert(QStringLiteral("devices"), n.devices);
    o.insert(QStringLiteral("pending"), n.pending);
    return o;
}

void MeshState::statusRead(const QString& ws)
{
    auto it = networks.find(ws);
    if (it == networks.end() || it->status != QLatin1String("provisioning") || startReads < 0)
        return;
    // With readsLeft at 2, the first and second reads count down to 0 and the third switches the
    // network to running.
    if (it->readsLeft > 0) {
        --it->readsLeft;
        return;
    }
    it->status = QStringLiteral("running");
    it->statusReason.clear();
    it->lastHealthyAt = Stamp::now();
    it->lastSyncAt = it->lastHealthyAt;
    addEvent(ws, QStringLiteral("network.recovered"), QStringLiteral("The network is running."));
}

void MeshState::addEvent(const QString& ws, const QString& kind, const QString& summary)
{
    auto it = networks.find(ws);
    if (it == networks.end())
        return;
    // One counter serves all networks, so ids don't repeat between workspaces: ev-1000, then
    // ev-1001, whichever network they belong to.
    it->events.prepend(MeshEvent{QStringLiteral("ev-%1").arg(nextEvent++), kind, summary, Stamp::now()});
    while (it->events.size() > 500)
        it->events.removeLast();
}

QJsonArray MeshState::eventsJson(const QString& ws, qsizetype limit) const
{
    QJsonArray out;
    const QList<MeshEvent> all = networks.value(ws).events;
    for (qsizetype i = 0; i < all.size() && i < limit; ++i)
        out.append(all.at(i).toJson());
    return out;
}

void MeshState::policyPublished(const QString& ws, qint64 version)
{
    // Unlike setDeviceCounts(), this creates a default network for an unknown workspace, so the
    // addEvent() call below finds an entry.
    networks[ws].policyVersion = version;
    addEvent(ws, QStringLiteral("policy.saved"), QStringLiteral("Policy version %1 went live.").arg(version));
}

void MeshState::setDeviceCounts(const QString& ws, qint64 devices, qint64 pending)
{
    auto it = networks.find(ws);
    if (it == networks.end())
        return;
    it->devices = devices;
    it->pending = pending;
}

MeshEvent MeshEvent::fromJson(const QJsonObject& o)
{
    return {str(o, "id"), str(o, "kind"), str(o, "summary"), str(o, "createdAt")};
}

QJsonObject MeshEvent::toJson() const
{
    return {{"id", id}, {"kind", kind}, {"summary", summary}, {"createdAt", createdAt}};
}

void MeshState::moveWorkspace(const QString& oldSlug, const QString& newSlug)
{
    // Without the check, take() would return a default network and the new slug would gain an
    // empty entry. A network already stored under the new slug is replaced.
    if (networks.contains(oldSlug))
        networks.insert(newSlug, networks.take(oldSlug));
}

void MeshState::dropWorkspace(const QString& slug) { networks.remove(slug); }

QString MeshState::roleFor(const QJsonObject& workspace, const QString& override)
{
    if (!override.isEmpty())
        return override;
    if (workspace.value(QStringLiteral("isOwner")).toBool())
        return QStringLiteral("owner");
    // The fallback covers a role that is missing or not a string; an empty string is passed on as
    // it is.
    return workspace.value(QStringLiteral("role")).toString(QStringLiteral("developer"));
}

} // namespace lp
