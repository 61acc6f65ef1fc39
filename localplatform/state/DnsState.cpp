/*
 * Keeps a DNS pane's accounts, zones and records in memory, filled from a JSON resource and turned
 * back into JSON for replies. load() runs first. A zone that has only a record count gets its list
 * the first time recordsOf() is called for it. check() validates and normalises a record body but
 * stores nothing: the caller gives the result an id and puts it in the zone's list. Since check()
 * looks for duplicates in the stored lists, recordsOf() has to run before it for a generated zone.
 */
#include "DnsState.h"

#include "SampleData.h"

#include <QHostAddress>
#include <QJsonValue>

namespace lp {

// Accounts, zones and records are emptied before they are filled, so a second load replaces them
// instead of adding to them. Lists that were generated earlier are dropped too and made again on
// the next recordsOf().
void DnsState::load()
{
    const QJsonObject o = loadObject(QStringLiteral(":/lp/data/dns.json"));
    accounts.clear();
    for (const QJsonValue& v : o.value(QStringLiteral("accounts")).toArray())
        accounts.append(DnsAccount::fromJson(v.toObject()));
    zones.clear();
    for (const QJsonValue& v : o.value(QStringLiteral("zones")).toArray())
        zones.append(DnsZone::fromJson(v.toObject()));
    records.clear();
    const QJsonObject recs = o.value(QStringLiteral("records")).toObject();
    // The keys of this object are zone ids, each with an array of records.
    for (auto it = recs.begin(); it != recs.end(); ++it) {
        QList<DnsRecord> list;
        for (const QJsonValue& v : it.value().toArray())
            list.append(DnsRecord::fromJson(v.toObject()));
        records.insert(it.key(), list);
    }
    // Only the counts are read here; the records themselves are built in recordsOf().
    const QJsonObject gen = o.value(QStringLiteral("generated")).toObject();
    for (auto it = gen.begin(); it != gen.end(); ++it)
        generated.insert(it.key(), it.value().toInt());
}

// The reference points into the hash, so fetch it again after anything that may insert another
// zone's list. An unknown zone id gets an empty list through operator[] rather than an error.
QList<DnsRecord>& DnsState::recordsOf(const QString& zoneId)
{
    // Generation happens once per zone. After that the list is ordinary data, so edits stay, and a
    // list the user has emptied is not filled again.
    if (!records.contains(zoneId) && generated.contains(zoneId)) {
        QString name;
        for (const DnsZone& z : std::as_const(zones))
            if (z.id == zoneId)
                name = z.name;
        records.insert(zoneId, generate(name, generated.value(zoneId)));
    }
    return records[zoneId];
}

// Both ids must match, so a zone asked for under another account counts as not found. The result
// is a copy, and changing it leaves the stored zone as it was.
std::optional<DnsZone> DnsState::zone(const QString& accountId, const QString& zoneId) const
{
    for (const DnsZone& z : zones)
        if (z.id == zoneId && z.cfAccountId == accountId)
            return z;
    return std::nullopt;
}

std::optional<DnsAccount> DnsState::account(const QString& accountId) const
{
    for (const DnsAccount& a : accounts)
        if (a.id == accountId)
            return a;
    return std::nullopt;
}

QJsonArray DnsState::accountsJson() const { return jsonList(accounts); }

QJsonArray DnsState::zonesJson() const { return jsonList(zones); }

QJsonArray DnsState::recordsJson(const QList<DnsRecord>& records) { return jsonList(records); }

// The braces fill the members by position, so the values must follow the order in which DnsAccount
// declares them.
DnsAccount DnsAccount::fromJson(const QJsonObject& o)
{
    return {o.value(QStringLiteral("id")).toString(),        o.value(QStringLiteral("label")).toString(),
            o.value(QStringLiteral("accountId")).toString(), o.value(QStringLiteral("accountName")).toString(),
            optionalText(o, "email"),                        o.value(QStringLiteral("createdAt")).toString()};
}

QJsonObject DnsAccount::toJson() const
{
    QJsonObject o{{"id", id}, {"label", label}, {"accountId", accountId}, {"accountName", accountName}, {"createdAt", createdAt}};
    insertText(o, "email", email);
    return o;
}

// Filled by position as well; a new member of DnsZone needs its value at the same place here.
DnsZone DnsZone::fromJson(const QJsonObject& o)
{
    return {o.value(QStringLiteral("id")).toString(),          o.value(QStringLiteral("name")).toString(),
            o.value(QStringLiteral("status")).toString(),      optionalFlag(o, "paused"),
            o.value(QStringLiteral("cfAccountId")).toString(), optionalText(o, "accountLabel")};
}

QJsonObject DnsZone::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}, {"status", status}, {"cfAccountId", cfAccountId}};
    insertOptional(o, "paused", paused);
    insertText(o, "accountLabel", accountLabel);
    return o;
}

// A missing ttl is read as 0, because the assignment replaces the member's initial 1.
DnsRecord DnsRecord::fromJson(const QJsonObject& o)
{
    DnsRecord r;
    r.id = o.value(QStringLiteral("id")).toString();
    r.type = o.value(QStringLiteral("type")).toString();
    r.name = o.value(QStringLiteral("name")).toString();
    r.content = o.value(QStringLiteral("content")).toString();
    r.ttl = o.value(QStringLiteral("ttl")).toInteger();
    r.proxied = optionalFlag(o, "proxied");
    // The type test keeps a missing priority apart from a priority of 0, which is a valid value.
    if (o.value(QStringLiteral("priority")).isDouble())
        r.priority = o.value(QStringLiteral("priority")).toInteger();
    r.comment = optionalText(o, "comment");
    return r;
}

QJsonObject DnsRecord::toJson() const
{
    QJsonObject o{{"id", id}, {"type", type}, {"name", name}, {"content", content}, {"ttl", ttl}};
    insertOptional(o, "proxied", proxied);
    insertOptional(o, "priority", priority);
    insertText(o, "comment", comment);
    return o;
}

// The comparison is case-sensitive. check() uses this both to refuse proxying and to decide
// whether the flag is stored.
bool DnsState::proxyable(const QString& type)
{
    return type == QLatin1String("A") || type == QLatin1String("AAAA") || type == QLatin1String("CNAME");
}

// Returns at the first rule that is broken, so the order of the tests decides which message the
// user sees. `record` must not be null; it is written only on acceptance, with its id left empty.
// `exceptId` is the record being edited, which may equal itself.
std::optional<QString> DnsState::check(const QJsonObject& body, const DnsZone& zone, const QString& exceptId,
                                       DnsRecord* record)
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
    const QString zoneName = zone.name;
    QString name = nameV.toString().trimmed();
    if (name.isEmpty())
        return QStringLiteral("Record name is required.");
    if (name == QLatin1String("@"))
        name = zoneName;
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    // The dot in front of the zone name matters: "notacme.com" is not inside acme.com and becomes
    // "notacme.com.acme.com".
    if (name != zoneName && !name.endsWith(QLatin1Char('.') + zoneName))
        name += QLatin1Char('.') + zoneName;
    const QString content = contentV.toString();
    if (content.trimmed().isEmpty())
        return QStringLiteral("Content is required.");
    if (type == QLatin1String("A")) {
        // QHostAddress parses both address families, so the protocol is tested as well.
        QHostAddress a;
        if (!a.setAddress(content) || a.protocol() != QAbstractSocket::IPv4Protocol)
            return QStringLiteral("Content for A record must be a valid IPv4 address.");
    }
    if (type == QLatin1String("AAAA")) {
        QHostAddress a;
        if (!a.setAddress(content) || a.protocol() != QAbstractSocket::IPv6Protocol)
            return QStringLiteral("Content for AAAA record must be a valid IPv6 address.");
    }
    // An absent key means false, but an explicit null is refused.
    const QJsonValue proxiedV = body.value(QStringLiteral("proxied"));
    if (!proxiedV.isUndefined() && !proxiedV.isBool())
        return QStringLiteral("proxied must be true or false.");
    const bool proxied = proxiedV.toBool(false);
    if (proxied && !proxyable(type))
        return type + QStringLiteral(" records cannot be proxied.");
    // A value that is not a whole number turns into -1 and fails the range test below, as do 0 and
    // 29; 30 passes.
    const QJsonValue ttlV = body.value(QStringLiteral("ttl"));
    const qint64 ttl = ttlV.isUndefined() ? 1 : ttlV.toInteger(-1);
    if (!(ttl == 1 || (ttl >= 30 && ttl <= 86400)))
        return QStringLiteral("TTL must be between 30 and 86400 seconds, or 1 for automatic.");
    // Only MX needs a priority, but a number sent with another type is range-checked and stored
    // too. A fraction such as 1.5 reads as -1 and is refused.
    const QJsonValue prioV = body.value(QStringLiteral("priority"));
    if (type == QLatin1String("MX") && !prioV.isDouble())
        return QStringLiteral("MX records need a priority.");
    if (prioV.isDouble() && (prioV.toInteger(-1) < 0 || prioV.toInteger(-1) > 65535))
        return QStringLiteral("Priority must be between 0 and 65535.");
    for (const DnsRecord& r : records.value(zone.id)) {
        if (r.id != exceptId && r.type == type && r.name == name && r.content == content)
            return QStringLiteral("An identical record already exists.");
    }
    DnsRecord out;
    out.type = type;
    out.name = name;
    out.content = content;
    out.ttl = ttl;
    // An A record sent without the flag stores false, while a TXT record leaves it unset.
    if (proxyable(type))
        out.proxied = proxied;
    if (prioV.isDouble())
        out.priority = prioV.toInteger();
    out.comment = optionalText(body, "comment");
    *record = out;
    return std::nullopt;
}

// The result depends only on the arguments, so the same zone gets the same records after each
// load. The ids restart at gen-0 in each zone and are unique only within it. For example, i = 7
// gives the TXT record "shop-7" under the zone.
QList<DnsRecord> DnsState::generate(const QString& zoneName, int count)
{
    QList<DnsRecord> out;
    static const char* const words[] = {"api", "app", "cdn", "mail", "edge", "img", "auth", "shop", "blog", "static"};
    for (int i = 0; i < count; ++i) {
        const QString host = QString::fromLatin1(words[i % 10]) + QLatin1Char('-') + QString::number(i) + QLatin1Char('.') + zoneName;
        DnsRecord r;
        r.id = QStringLiteral("gen-%1").arg(i);
        r.name = host;
        switch (i % 5) {
        case 0:
            r.type = QStringLiteral("A");
            // The index is spread over the last three octets: i = 300 gives 10.0.1.44.
            r.content = QStringLiteral("10.%1.%2.%3").arg((i >> 16) & 255).arg((i >> 8) & 255).arg(i & 255);
            r.proxied = i % 2 == 0;
            r.ttl = 1;
            break;
        case 1:
            r.type = QStringLiteral("CNAME");
            r.content = QStringLiteral("origin-%1.bremlo.app").arg(i % 97);
            r.proxied = false;
            r.ttl = 300;
            break;
        case 2:
            r.type = QStringLiteral("TXT");
            r.content = QStringLiteral("\"site-verification=%1\"").arg(i * 7919 % 100003);
            r.ttl = 3600;
            break;
        case 3:
            r.type = QStringLiteral("MX");
            // For i = 8 the remainder is 2, giving mx2 with priority 30.
            r.content = QStringLiteral("mx%1.mail.example").arg(i % 3);
            r.priority = 10 * (i % 3 + 1);
            r.ttl = 86400;
            break;
        default:
            r.type = QStringLiteral("AAAA");
            // The index is written in hexadecimal, so i = 19 gives 2001:db8::13.
            r.content = QStringLiteral("2001:db8::%1").arg(i, 0, 16);
            r.proxied = false;
            r.ttl = 1;
            // One in ten of these records gets a comment: i = 4 has "batch 0", i = 54 has "batch
            // 1".
            if (i % 50 == 4)
                r.comment = QStringLiteral("batch %1").arg(i / 50);
        }
        out.append(r);
    }
    return out;
}

} // namespace lp
