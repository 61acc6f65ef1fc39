#include "CanvasState.h"

#include "SampleData.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace lp {

namespace {

std::optional<QString> optText(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<qint64> optWhole(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740991.0)
        return std::nullopt;
    return qint64(d);
}

std::optional<bool> optBool(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

template <class T>
void putPresent(QJsonObject& o, const char* key, const std::optional<T>& v)
{
    if (v)
        o.insert(QLatin1String(key), QJsonValue(*v));
}

template <class R>
qsizetype indexOf(const QList<R>& list, const QString& slug)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).slug == slug)
            return i;
    return -1;
}

} // namespace

CanvasService CanvasService::fromJson(const QJsonObject& o)
{
    CanvasService s;
    s.id = o.value(QStringLiteral("id")).toString();
    s.name = o.value(QStringLiteral("name")).toString();
    s.slug = o.value(QStringLiteral("slug")).toString();
    s.repoUrl = optText(o, "repoUrl");
    s.branch = optText(o, "branch");
    s.port = optWhole(o, "port");
    s.domain = optText(o, "domain");
    s.deploymentType = optText(o, "deploymentType");
    s.status = optText(o, "status");
    s.lastDeployedAt = optText(o, "lastDeployedAt");
    s.createdAt = optText(o, "createdAt");
    s.autoDeployEnabled = optBool(o, "autoDeployEnabled");
    s.serviceType = optText(o, "serviceType");
    s.cpuSaturatedSince = optText(o, "cpuSaturatedSince");
    s.templateId = optText(o, "templateId");
    s.countryCode = optText(o, "countryCode");
    s.nodeName = optText(o, "nodeName");
    s.nodeId = optText(o, "nodeId");
    return s;
}

QJsonObject CanvasService::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}, {"slug", slug}};
    putPresent(o, "repoUrl", repoUrl);
    putPresent(o, "branch", branch);
    putPresent(o, "port", port);
    putPresent(o, "domain", domain);
    putPresent(o, "deploymentType", deploymentType);
    putPresent(o, "status", status);
    putPresent(o, "lastDeployedAt", lastDeployedAt);
    putPresent(o, "createdAt", createdAt);
    putPresent(o, "autoDeployEnabled", autoDeployEnabled);
    putPresent(o, "serviceType", serviceType);
    putPresent(o, "cpuSaturatedSince", cpuSaturatedSince);
    putPresent(o, "templateId", templateId);
    putPresent(o, "countryCode", countryCode);
    putPresent(o, "nodeName", nodeName);
    putPresent(o, "nodeId", nodeId);
    return o;
}

CanvasDatabase CanvasDatabase::fromJson(const QJsonObject& o)
{
    CanvasDatabase d;
    d.id = o.value(QStringLiteral("id")).toString();
    d.name = o.value(QStringLiteral("name")).toString();
    d.slug = o.value(QStringLiteral("slug")).toString();
    d.status = optText(o, "status");
    d.port = optWhole(o, "port");
    d.host = optText(o, "host");
    d.dbType = optText(o, "dbType");
    d.dbVersion = optText(o, "dbVersion");
    d.createdAt = optText(o, "createdAt");
    d.countryCode = optText(o, "countryCode");
    return d;
}

QJsonObject CanvasDatabase::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}, {"slug", slug}};
    putPresent(o, "status", status);
    putPresent(o, "port", port);
    putPresent(o, "host", host);
    putPresent(o, "dbType", dbType);
    putPresent(o, "dbVersion", dbVersion);
    putPresent(o, "createdAt", createdAt);
    putPresent(o, "countryCode", countryCode);
    return o;
}

void CanvasState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/canvas.json")).value(QStringLiteral("projects")).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject p = it.value().toObject();
        Project& proj = projects[it.key()];
        for (const QJsonValue& v : p.value(QStringLiteral("services")).toArray())
            proj.services.append(CanvasService::fromJson(v.toObject()));
        for (const QJsonValue& v : p.value(QStringLiteral("databases")).toArray())
            proj.databases.append(CanvasDatabase::fromJson(v.toObject()));
    }
}

QString CanvasState::slugOf(const QString& name)
{
    QString base = name.toLower();
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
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
    const auto p = projects.find(ws);
    if (p == projects.end())
        return nullptr;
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

bool CanvasState::hasNode(const QString& ws, const QString& slug) const
{
    return service(ws, slug) || database(ws, slug);
}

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
    if (!s || ws == toWs || service(toWs, slug))
        return false;
    const CanvasService moved = *s;
    removeService(ws, slug);
    addService(toWs, moved);
    return true;
}

bool CanvasState::moveDatabase(const QString& ws, const QString& slug, const QString& toWs)
{
    const CanvasDatabase* d = database(ws, slug);
    if (!d || ws == toWs || database(toWs, slug))
        return false;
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
    for (const CanvasService& s : project(ws).services)
        nodes.append({s.id, s.slug, s.status.value_or(QString())});
    return stats(nodes, QStringLiteral("s"));
}

QJsonArray CanvasState::databaseStats(const QString& ws)
{
    QList<Running> nodes;
    for (const CanvasDatabase& d : project(ws).databases)
        nodes.append({d.id, d.slug, d.status.value_or(QString())});
    return stats(nodes, QStringLiteral("d"));
}

QJsonArray CanvasState::stats(const QList<Running>& nodes, const QString& salt)
{
    const quint64 pass = moveFigures ? statsPass++ : 0;
    QJsonArray out;
    for (const Running& r : nodes) {
        const QString status = r.status.toLower();
        if (status != QLatin1String("running") && status != QLatin1String("active")
            && status != QLatin1String("building") && status != QLatin1String("deploying"))
            continue; // nothing runs: no container, no figures
        // A stable base per record, a slow wave per pass.
        const QByteArray h = QCryptographicHash::hash((salt + r.id).toUtf8(), QCryptographicHash::Sha1);
        const double seed = double(quint8(h.at(0))) / 255.0, seed2 = double(quint8(h.at(1))) / 255.0;
        const double wave = std::sin(double(pass) * 0.7 + seed * 6.28);
        const double cpu = std::max(0.0, 4 + seed * 60 + wave * 12);
        const double limit = (seed2 < 0.5 ? 512.0 : 1024.0) * 1024 * 1024;
        const double usage = std::clamp(limit * (0.2 + seed2 * 0.6 + wave * 0.05), 0.0, limit);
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
    if (oldSlug != newSlug && projects.contains(oldSlug))
        projects.insert(newSlug, projects.take(oldSlug));
}

} // namespace lp
