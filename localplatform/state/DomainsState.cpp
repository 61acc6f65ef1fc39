/*
 * Builds the domain lists of a service the first time they are asked for, from the sample data or
 * else from the service's canvas record, and keeps them for later edits. load() must run before
 * the first of().
 */
#include "DomainsState.h"

#include "SampleData.h"

namespace lp {

void DomainsState::load() { samples = loadObject(QStringLiteral(":/lp/data/domains.json")); }

// Negative days give a past time; 0.5 adds 43200 seconds.
QString DomainsState::isoIn(double days) const
{
    return fixedNow.value_or(QDateTime::currentDateTimeUtc()).addSecs(qint64(days * 86400)).toString(Qt::ISODateWithMs);
}

// Fetch the reference again after another service is seeded, since an insert may move the entries.
DomainsState::Lists& DomainsState::of(const QString& key, const QJsonObject& rec)
{
    auto it = services.find(key);
    if (it != services.end())
        return *it;
    Lists l;
    const QJsonObject sample = samples.value(key).toObject();
    if (!sample.isEmpty()) {
        l.ports = sample.value(QStringLiteral("ports")).toArray();
        // Dates are kept as offsets from now so the sample stays current.
        for (const QJsonValue& v : sample.value(QStringLiteral("custom")).toArray()) {
            QJsonObject d = v.toObject();
            // take() removes the offset as it reads it, so only the computed date is kept.
            if (d.contains(QStringLiteral("sslExpiresInDays")))
                d.insert(QStringLiteral("sslExpiresAt"), isoIn(d.take(QStringLiteral("sslExpiresInDays")).toDouble()));
            if (d.contains(QStringLiteral("verifiedDaysAgo")))
                d.insert(QStringLiteral("verifiedAt"), isoIn(-d.take(QStringLiteral("verifiedDaysAgo")).toDouble()));
            l.custom.append(d);
        }
    } else {
        const QString slug = rec.value(QStringLiteral("slug")).toString();
        // Without a domain in the record, slug "api" gives "api.bremlo.app".
        const QString domain = rec.value(QStringLiteral("domain")).toString(slug + QLatin1Char('.') + suffix());
        l.ports.append(QJsonObject{{"id", newId("pd-")},
                                   {"domain", domain},
                                   {"port", rec.value(QStringLiteral("port")).toInt(3000)}});
    }
    return *services.insert(key, l);
}

QJsonObject DomainsState::publicCustom(QJsonObject d)
{
    d.remove(QStringLiteral("attempts"));
    d.remove(QStringLiteral("cfRecord"));
    return d;
}

} // namespace lp
