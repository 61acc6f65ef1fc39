#include "DnsState.h"

#include "SampleData.h"

#include <QHostAddress>
#include <QJsonValue>

namespace lp {

void DnsState::load()
{
    const QJsonObject o = loadObject(QStringLiteral(":/lp/data/dns.json"));
    accounts = o.value(QStringLiteral("accounts")).toArray();
    zones = o.value(QStringLiteral("zones")).toArray();
    records.clear();
    const QJsonObject recs = o.value(QStringLiteral("records")).toObject();
    for (auto it = recs.begin(); it != recs.end(); ++it)
        records.insert(it.key(), it.value().toArray());
    const QJsonObject gen = o.value(QStringLiteral("generated")).toObject();
    for (auto it = gen.begin(); it != gen.end(); ++it)
        generated.insert(it.key(), it.value().toInt());
}

QJsonArray& DnsState::recordsOf(const QString& zoneId)
{
    if (!records.contains(zoneId) && generated.contains(zoneId)) {
        QString name;
        for (const QJsonValue& z : zones)
            if (z[QStringLiteral("id")].toString() == zoneId)
                name = z[QStringLiteral("name")].toString();
        records.insert(zoneId, generate(name, generated.value(zoneId)));
    }
    return records[zoneId];
}

std::optional<QJsonObject> DnsState::zone(const QString& accountId, const QString& zoneId) const
{
    for (const QJsonValue& z : zones)
        if (z[QStringLiteral("id")].toString() == zoneId && z[QStringLiteral("cfAccountId")].toString() == accountId)
            return z.toObject();
    return std::nullopt;
}

std::optional<QJsonObject> DnsState::account(const QString& accountId) const
{
    for (const QJsonValue& a : accounts)
        if (a[QStringLiteral("id")].toString() == accountId)
            return a.toObject();
    return std::nullopt;
}

bool DnsState::proxyable(const QString& type)
{
    return type == QLatin1String("A") || type == QLatin1String("AAAA") || type == QLatin1String("CNAME");
}

std::optional<QString> DnsState::check(const QJsonObject& body, const QJsonObject& zone, const QString& exceptId,
                                       QJsonObject* record)
{
    static const QStringList types{"A", "AAAA", "CNAME", "TXT", "MX", "NS", "SRV", "CAA", "PTR"};
    const QJsonValue typeV = body.value(QStringLiteral("type"));
    const QJsonValue nameV = body.value(QStringLiteral("name"));
    const QJsonValue contentV = body.value(QStringLiteral("content"));
    if (!typeV.isString() || !nameV.isString() || !contentV.isString())
        return QStringLiteral("type, name and content are required.");
    const QString type = typeV.toString();
    if (!types.contains(type))
        return QStringLiteral("Unsupported record type: ") + type + QLatin1Char('.');
    const QString zoneName = zone.value(QStringLiteral("name")).toString();
    QString name = nameV.toString().trimmed();
    if (name.isEmpty())
        return QStringLiteral("Record name is required.");
    if (name == QLatin1String("@"))
        name = zoneName;
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name != zoneName && !name.endsWith(QLatin1Char('.') + zoneName))
        name += QLatin1Char('.') + zoneName;
    const QString content = contentV.toString();
    if (content.trimmed().isEmpty())
        return QStringLiteral("Content is required.");
    if (type == QLatin1String("A")) {
        QHostAddress a;
        if (!a.setAddress(content) || a.protocol() != QAbstractSocket::IPv4Protocol)
            return QStringLiteral("Content for A record must be a valid IPv4 address.");
    }
    if (type == QLatin1String("AAAA")) {
        QHostAddress a;
        if (!a.setAddress(content) || a.protocol() != QAbstractSocket::IPv6Protocol)
            return QStringLiteral("Content for AAAA record must be a valid IPv6 address.");
    }
    const QJsonValue proxiedV = body.value(QStringLiteral("proxied"));
    if (!proxiedV.isUndefined() && !proxiedV.isBool())
        return QStringLiteral("proxied must be true or false.");
    const bool proxied = proxiedV.toBool(false);
    if (proxied && !proxyable(type))
        return type + QStringLiteral(" records cannot be proxied.");
    const QJsonValue ttlV = body.value(QStringLiteral("ttl"));
    const qint64 ttl = ttlV.isUndefined() ? 1 : ttlV.toInteger(-1);
    if (!(ttl == 1 || (ttl >= 30 && ttl <= 86400)))
        return QStringLiteral("TTL must be between 30 and 86400 seconds, or 1 for automatic.");
    const QJsonValue prioV = body.value(QStringLiteral("priority"));
    if (type == QLatin1String("MX") && !prioV.isDouble())
        return QStringLiteral("MX records need a priority.");
    if (prioV.isDouble() && (prioV.toInteger(-1) < 0 || prioV.toInteger(-1) > 65535))
        return QStringLiteral("Priority must be between 0 and 65535.");
    for (const QJsonValue& r : records.value(zone.value(QStringLiteral("id")).toString())) {
        if (r[QStringLiteral("id")].toString() != exceptId && r[QStringLiteral("type")].toString() == type
            && r[QStringLiteral("name")].toString() == name && r[QStringLiteral("content")].toString() == content)
            return QStringLiteral("An identical record already exists.");
    }
    QJsonObject out{{"type", type}, {"name", name}, {"content", content}, {"ttl", ttl}};
    if (proxyable(type))
        out.insert(QStringLiteral("proxied"), proxied);
    if (prioV.isDouble())
        out.insert(QStringLiteral("priority"), prioV.toInteger());
    if (body.value(QStringLiteral("comment")).isString())
        out.insert(QStringLiteral("comment"), body.value(QStringLiteral("comment")));
    *record = out;
    return std::nullopt;
}

QJsonArray DnsState::generate(const QString& zoneName, int count)
{
    QJsonArray out;
    static const char* const words[] = {"api", "app", "cdn", "mail", "edge", "img", "auth", "shop", "blog", "static"};
    for (int i = 0; i < count; ++i) {
        const QString host = QString::fromLatin1(words[i % 10]) + QLatin1Char('-') + QString::number(i) + QLatin1Char('.') + zoneName;
        QJsonObject r{{"id", QStringLiteral("gen-%1").arg(i)}, {"name", host}};
        switch (i % 5) {
        case 0:
            r.insert(QStringLiteral("type"), QStringLiteral("A"));
            r.insert(QStringLiteral("content"), QStringLiteral("10.%1.%2.%3").arg((i >> 16) & 255).arg((i >> 8) & 255).arg(i & 255));
            r.insert(QStringLiteral("proxied"), i % 2 == 0);
            r.insert(QStringLiteral("ttl"), 1);
            break;
        case 1:
            r.insert(QStringLiteral("type"), QStringLiteral("CNAME"));
            r.insert(QStringLiteral("content"), QStringLiteral("origin-%1.bremlo.app").arg(i % 97));
            r.insert(QStringLiteral("proxied"), false);
            r.insert(QStringLiteral("ttl"), 300);
            break;
        case 2:
            r.insert(QStringLiteral("type"), QStringLiteral("TXT"));
            r.insert(QStringLiteral("content"), QStringLiteral("\"site-verification=%1\"").arg(i * 7919 % 100003));
            r.insert(QStringLiteral("ttl"), 3600);
            break;
        case 3:
            r.insert(QStringLiteral("type"), QStringLiteral("MX"));
            r.insert(QStringLiteral("content"), QStringLiteral("mx%1.mail.example").arg(i % 3));
            r.insert(QStringLiteral("priority"), 10 * (i % 3 + 1));
            r.insert(QStringLiteral("ttl"), 86400);
            break;
        default:
            r.insert(QStringLiteral("type"), QStringLiteral("AAAA"));
            r.insert(QStringLiteral("content"), QStringLiteral("2001:db8::%1").arg(i, 0, 16));
            r.insert(QStringLiteral("proxied"), false);
            r.insert(QStringLiteral("ttl"), 1);
            if (i % 50 == 4)
                r.insert(QStringLiteral("comment"), QStringLiteral("batch %1").arg(i / 50));
        }
        out.append(r);
    }
    return out;
}

} // namespace lp
