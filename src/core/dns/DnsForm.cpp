#include "core/dns/DnsForm.h"

#include "core/dns/DnsRules.h"

PGDNSForm PGDNSForm::forNew(const std::optional<QString>& zoneName)
{
    PGDNSForm f;
    // The name starts as ".zone" for the user to type the label before it; a
    // zone's name longer than any domain name could not be typed around (the
    // field would show a slice of it), so the name starts empty, which is
    // sent as the zone itself.
    if (zoneName && zoneName->size() < NameMost)
        f.name = QLatin1Char('.') + *zoneName;
    return f;
}

PGDNSForm PGDNSForm::from(const PGDNSRecord& r)
{
    PGDNSForm f;
    f.type = r.type;
    f.name = r.name;
    f.content = r.content.toString();
    f.proxied = r.isProxied();
    f.ttl = r.ttlOrAuto();
    f.priority = r.priority;
    if (r.comment && !r.comment->isEmpty())
        f.comment = r.comment;
    return f;
}

QJsonObject PGDNSForm::body() const
{
    QJsonObject o{{"type", type},
                  {"name", name},
                  {"content", content},
                  {"proxied", proxied && DnsRules::proxyable(type)},
                  {"ttl", ttl}};
    if (priority)
        o.insert(QStringLiteral("priority"), *priority);
    else if (type == QLatin1String("MX"))
        o.insert(QStringLiteral("priority"), DefaultMxPriority);
    if (comment)
        o.insert(QStringLiteral("comment"), *comment);
    return o;
}

bool PGDNSForm::showsProxyWarning() const { return proxied && DnsRules::proxyable(type); }

QList<QString> PGDNSForm::types()
{
    return {QStringLiteral("A"),  QStringLiteral("AAAA"), QStringLiteral("CNAME"), QStringLiteral("TXT"),
            QStringLiteral("MX"), QStringLiteral("NS"),   QStringLiteral("SRV"),   QStringLiteral("CAA")};
}

QList<std::pair<qint64, QString>> PGDNSForm::ttlChoices()
{
    return {{1, QStringLiteral("Auto")},
            {300, QStringLiteral("5 min")},
            {3600, QStringLiteral("1 hour")},
            {86400, QStringLiteral("1 day")}};
}

QString PGDNSForm::contentLabel(const QString& type)
{
    if (type == QLatin1String("CNAME"))
        return QStringLiteral("Content \u00B7 target");
    if (type == QLatin1String("A"))
        return QStringLiteral("Content \u00B7 IPv4");
    if (type == QLatin1String("AAAA"))
        return QStringLiteral("Content \u00B7 IPv6");
    return QStringLiteral("Content");
}
