/*
 * Holds the services and databases of each workspace in memory, fills them from a JSON resource
 * and turns them back into JSON arrays, with made-up load figures for those that run. Lookups,
 * changes and removals by slug go through two templates that take a pointer to the services or the
 * databases list, so both kinds share one search. The const lookups leave the projects hash as it
 * is, while the list and stats functions go through project() and add an entry for an unknown
 * workspace. Pointers to records point into the lists, so use them before that list or the hash
 * changes.
 */
#include "CanvasState.h"

#include "SampleData.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace lp {

namespace {

// A plain scan: if two records share a slug the first one wins, and -1 means none, which
// recordOf() turns into nullptr.
template <class R>
qsizetype indexOf(const QList<R>& list, const QString& slug)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).slug == slug)
            return i;
    return -1;
}

} // namespace

// Id, name and slug become empty strings when they are missing or not text, as
// QJsonValue::toString() does; the other fields stay optional, so "not given" can be told from
// "empty".
CanvasService CanvasService::fromJson(const QJsonObject& o)
{
    CanvasService s;
    s.id = o.value(QStringLiteral("id")).toString();
    s.name = o.value(QStringLiteral("name")).toString();
    s.slug = o.value(QStringLiteral("slug")).toString();
    s.repoUrl = optionalText(o, "repoUrl");
    s.branch = optionalText(o, "branch");
    s.port = optionalWhole(o, "port");
    s.domain = optionalText(o, "domain");
    s.deploymentType = optionalText(o, "deploymentType");
    s.status = optionalText(o, "status");
    s.lastDeployedAt = optionalText(o, "lastDeployedAt");
    s.createdAt = optionalText(o, "createdAt");
    s.autoDeployEnabled = optionalFlag(o, "autoDeployEnabled");
    s.serviceType = optionalText(o, "serviceType");
    s.cpuSaturatedSince = optionalText(o, "cpuSaturatedSince");
    s.templateId = optionalText(o, "templateId");
    s.countryCode = optionalText(o, "countryCode");
    s.nodeName = optionalText(o, "nodeName");
    s.nodeId = optionalText(o, "nodeId");
    return s;
}

// The keys must stay the same as in fromJson(), or a record does not survive the round trip.
QJsonObject CanvasService::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}, {"slug", slug}};
    insertOptional(o, "repoUrl", repoUrl);
    insertOptional(o, "branch", branch);
    insertOptional(o, "port", port);
    insertOptional(o, "domain", domain);
    insertOptional(o, "deploymentType", deploymentType);
    insertOptional(o, "status", status);
    insertOptional(o, "lastDeployedAt", lastDeployedAt);
    insertOptional(o, "createdAt", createdAt);
    insertOptional(o, "autoDeployEnabled", autoDeployEnabled);
    insertOptional(o, "serviceType", serviceType);
    insertOptional(o, "cpuSaturatedSince", cpuSaturatedSince);
    insertOptional(o, "templateId", templateId);
    insertOptional(o, "countryCode", countryCode);
    insertOptional(o, "nodeName", nodeName);
    insertOptional(o, "nodeId", nodeId);
    return o;
}

CanvasDatabase CanvasDatabase::fromJson(const QJsonObject& o)
{
    CanvasDatabase d;
    d.id = o.value(QStringLiteral("id")).toString();
    d.name = o.value(QStringLiteral("name")).toString();
    d.slug = o.value(QStringLiteral("slug")).toString();
    d.status = optionalText(o, "status");
    d.port = optionalWhole(o, "port");
    d.host = optionalText(o, "host");
    d.dbType = optionalText(o, "dbType");
    d.dbVersion = optionalText(o, "dbVersion");
    d.createdAt = optionalText(o, "createdAt");
    d.countryCode = optionalText(o, "countryCode");
    return d;
}

// DatabaseState::find() hands out this object as its record, and its functions read id, slug, port
// and dbType from it by key, so a renamed key here affects more than the canvas's list.
QJsonObject CanvasDatabase::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}, {"slug", slug}};
    insertOptional(o, "status", status);
    insertOptional(o, "port", port);
    insertOptional(o, "host", host);
    insertOptional(o, "dbType", dbType);
    insertOptional(o, "dbVersion", dbVersion);
    insertOptional(o, "createdAt", createdAt);
    insertOptional(o, "countryCode", countryCode);
    return o;
}

void CanvasState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/canvas.json")).value(QStringLiteral("projects")).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject p = it.value().toObject();
        // operator[] makes the entry, so a workspace with two empty lists still counts for
        // hasWorkspace(). Records are appended to what is there, so load() is meant to run once,
        // on an empty state.
        Project& proj = projects[it.key()];
        for (const QJsonValue& v : p.value(QStringLiteral("services")).toArray())
            proj.services.append(CanvasService::fromJson(v.toObject()));
        for (const QJsonValue& v : p.value(QStringLiteral("databases")).toArray())
            proj.databases.append(CanvasDatabase::fromJson(v.toObject()));
    }
}

QString CanvasState::slugOf(const QString& name)
{
    // Lower-casing comes first because the pattern knows only a-z and would turn capitals into
    // dashes. "My App (v2)!" becomes "my-app-v2-" and then "my-app-v2".
    QString base = name.toLower();
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    // Runs are already one dash each, so at most one is cut per end. "!!!" becomes "-", then
    // nothing, and ends up as "node".
    while (base.startsWith(QLatin1Char('-')))
        base.remove(0, 1);
    while (base.endsWith(QLatin1Char('-')))
        base.chop(1);
    return base.isEmpty() ? QStringLiteral("node") : base;
}

QString CanvasState::uniqueSlug(const QString& ws, const QString& name) const
{
    const QString base = slugOf(name);
    QString slug = base;
    // The number goes on the base, not on the last try: with "api" and "api-2" taken the result is
    // "api-3". Nothing is reserved, so add the node before asking for the next slug.
    for (int n = 2; hasNode(ws, slug); ++n)
        slug = base + QLatin1Char('-') + QString::number(n);
    return slug;
}

namespace {

// One record of a workspace's list (`list` picks services or databases);
// const when the projects are.
template <class Projects, class R>
auto recordOf(Projects& projects, const QString& ws, const QString& slug, QList<R> CanvasState::Project::*list)
    -> decltype(&((*projects.begin()).*list)[0])
{
    // find() instead of operator[], so that asking for an unknown workspace does not create it.
    const auto p = projects.find(ws);
    if (p == projects.end())
        return nullptr;
    // auto& keeps the constness of the hash: service() and database() get a pointer to const, the
    // update and remove functions a mutable one.
    auto& records = (*p).*list;
    const qsizetype i = indexOf(records, slug);
    return i < 0 ? nullptr : &records[i];
}

template <class R>
bool removeOf(QHash<QString, CanvasState::Project>& projects, const QString& ws, const QString& slug,
              QList<R> CanvasState::Project::*list)
{
    R* r = recordOf(projects, ws, slug, list);
    if (!r)
        return false;
    // The record was found, so the entry exists and operator[] adds nothing. The distance from the
    // list's start is the index: a pointer to the third record gives 2. It works because
    // recordOf() has already detached the list, so data() is the buffer that r points into.
    QList<R>& records = projects[ws].*list;
    records.removeAt(r - records.data());
    return true;
}

} // namespace

const CanvasService* CanvasState::service(const QString& ws, const QString& slug) const
{
    return recordOf(projects, ws, slug, &Project::services);
}

const CanvasDatabase* CanvasState::database(const QString& ws, const QString& slug) const
{
    return recordOf(projects, ws, slug, &Project::databases);
}

// Looks in both lists, which makes services and databases share one set of slugs for uniqueSlug().
bool CanvasState::hasNode(const QString& ws, const QString& slug) const
{
    return service(ws, slug) || database(ws, slug);
}

// The callback runs at once on the stored record, so it must not add or remove services of this
// workspace, which could move the record under it. A changed slug is not compared with the others.
bool CanvasState::updateService(const QString& ws, const QString& slug, const std::function<void(CanvasService&)>& change)
{
    CanvasService* s = recordOf(projects, ws, slug, &Project::services);
    if (s)
        change(*s);
    return s != nullptr;
}

bool CanvasState::updateDatabase(const QString& ws, const QString& slug, const std::function<void(CanvasDatabase&)>& change)
{
    CanvasDatabase* d = recordOf(projects, ws, slug, &Project::databases);
    if (d)
        change(*d);
    return d != nullptr;
}

bool CanvasState::removeService(const QString& ws, const QString& slug)
{
    return removeOf(projects, ws, slug, &Project::services);
}

bool CanvasState::removeDatabase(const QString& ws, const QString& slug)
{
    return removeOf(projects, ws, slug, &Project::databases);
}

bool CanvasState::moveService(const QString& ws, const QString& slug, const QString& toWs)
{
    const CanvasService* s = service(ws, slug);
    // The refusals all come before the first change, so false means both workspaces are as they
    // were.
    if (!s || ws == toWs || service(toWs, slug))
        return false;
    // A copy, because s points into the list that removeService() is about to change.
    const CanvasService moved = *s;
    removeService(ws, slug);
    // The record goes to the end of the new list, and an unknown toWs gets its entry here.
    addService(toWs, moved);
    return true;
}

bool CanvasState::moveDatabase(const QString& ws, const QString& slug, const QString& toWs)
{
    const CanvasDatabase* d = database(ws, slug);
    if (!d || ws == toWs || database(toWs, slug))
        return false;
    // Copied for the same reason as in moveService(): after the removal d no longer points at this
    // record.
    const CanvasDatabase moved = *d;
    removeDatabase(ws, slug);
    addDatabase(toWs, moved);
    return true;
}

QJsonArray CanvasState::servicesJson(const QString& ws)
{
    QJsonArray out;
    for (const CanvasService& s : project(ws).services)
        out.append(s.toJson());
    return out;
}

QJsonArray CanvasState::databasesJson(const QString& ws)
{
    QJsonArray out;
    for (const CanvasDatabase& d : project(ws).databases)
        out.append(d.toJson());
    return out;
}

QJsonArray CanvasState::serviceStats(const QString& ws)
{
    QList<Running> nodes;
    // A missing status becomes empty text, which stats() takes as not running.
    for (const CanvasService& s : project(ws).services)
        nodes.append({s.id, s.slug, s.status.value_or(QString())});
    return stats(nodes, QStringLiteral("s"));
}

QJsonArray CanvasState::databaseStats(const QString& ws)
{
    QList<Running> nodes;
    for (const CanvasDatabase& d : project(ws).databases)
        nodes.append({d.id, d.slug, d.status.value_or(QString())});
    // A salt other than the services' one, so a database and a service with the same id are hashed
    // from different text.
    return stats(nodes, QStringLiteral("d"));
}

QJsonArray CanvasState::stats(const QList<Running>& nodes, const QString& salt)
{
    // Services and databases share the counter, so a request for either moves the figures of both.
    // While the figures are held the pass is 0 and the counter stands still, so a record gets the
    // same numbers every time.
    const quint64 pass = moveFigures ? statsPass++ : 0;
    QJsonArray out;
    for (const Running& r : nodes) {
        const QString status = r.status.toLower();
        if (status != QLatin1String("running") && status != QLatin1String("active")
            && status != QLatin1String("building") && status != QLatin1String("deploying"))
            continue; // nothing runs: no container, no figures
        // A stable base per record, a slow wave per pass.
        const QByteArray h = QCryptographicHash::hash((salt + r.id).toUtf8(), QCryptographicHash::Sha1);
        // Two bytes of the hash scaled to 0..1. The cast to quint8 matters where char is signed: a
        // byte above 127 would give a negative seed.
        const double seed = double(quint8(h.at(0))) / 255.0, seed2 = double(quint8(h.at(1))) / 255.0;
        // One full wave takes about nine passes (6.28 / 0.7), and the seed shifts its start so
        // that records do not all rise and fall together.
        const double wave = std::sin(double(pass) * 0.7 + seed * 6.28);
        // Ranges from 0 to 76. A seed of 0 at the bottom of the wave would give 4 - 12 = -8, which
        // max() lifts to 0.
        const double cpu = std::max(0.0, 4 + seed * 60 + wave * 12);
        const double limit = (seed2 < 0.5 ? 512.0 : 1024.0) * 1024 * 1024;
        // The share of the limit stays between 0.15 and 0.85. With seed2 at 0.2 and the wave at 0,
        // the limit is 512 MiB and the share 0.2 + 0.12 = 0.32, about 164 MiB.
        const double usage = std::clamp(limit * (0.2 + seed2 * 0.6 + wave * 0.05), 0.0, limit);
        // Percentages keep two decimals: a share of 0.123456 becomes 1234.56, rounds to 1235 and
        // is sent as 12.35. Memory is cut to whole bytes.
        out.append(QJsonObject{
            {"id", r.id},
            {"slug", r.slug},
            {"cpuPercent", std::round(cpu * 100) / 100},
            {"memoryUsage", std::floor(usage)},
            {"memoryLimit", limit},
            {"memoryPercent", std::round(usage / limit * 10000) / 100},
        });
    }
    return out;
}

void CanvasState::moveWorkspace(const QString& oldSlug, const QString& newSlug)
{
    // An unknown old slug or an unchanged one does nothing. insert() replaces an entry that
    // already sits under newSlug, so the caller must make sure that slug is free.
    if (oldSlug != newSlug && projects.contains(oldSlug))
        projects.insert(newSlug, projects.take(oldSlug));
}

} // namespace lp
