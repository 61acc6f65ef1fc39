#include "CanvasState.h"

#include "SampleData.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace lp {

void CanvasState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/canvas.json")).value(QStringLiteral("projects")).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject p = it.value().toObject();
        projects.insert(it.key(), {p.value(QStringLiteral("services")).toArray(),
                                   p.value(QStringLiteral("databases")).toArray()});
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

qsizetype CanvasState::indexOf(const QJsonArray& list, const QString& slug)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).toObject().value(QStringLiteral("slug")).toString() == slug)
            return i;
    return -1;
}

QJsonArray CanvasState::stats(const QJsonArray& records, const QString& salt)
{
    const quint64 pass = moveFigures ? statsPass++ : 0;
    QJsonArray out;
    for (const QJsonValue& v : records) {
        const QJsonObject r = v.toObject();
        const QString status = r.value(QStringLiteral("status")).toString().toLower();
        if (status != QLatin1String("running") && status != QLatin1String("active")
            && status != QLatin1String("building") && status != QLatin1String("deploying"))
            continue; // nothing runs: no container, no figures
        const QString id = r.value(QStringLiteral("id")).toString();
        // A stable base per record, a slow wave per pass.
        const QByteArray h = QCryptographicHash::hash((salt + id).toUtf8(), QCryptographicHash::Sha1);
        const double seed = double(quint8(h.at(0))) / 255.0, seed2 = double(quint8(h.at(1))) / 255.0;
        const double wave = std::sin(double(pass) * 0.7 + seed * 6.28);
        const double cpu = std::max(0.0, 4 + seed * 60 + wave * 12);
        const double limit = (seed2 < 0.5 ? 512.0 : 1024.0) * 1024 * 1024;
        const double usage = std::clamp(limit * (0.2 + seed2 * 0.6 + wave * 0.05), 0.0, limit);
        out.append(QJsonObject{
            {"id", id},
            {"slug", r.value(QStringLiteral("slug"))},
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
