#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lp {

// A connected Cloudflare account (the pane's PGCFAccount).
struct DnsAccount {
    QString id;
    QString label;
    QString accountId;
    QString accountName;
    std::optional<QString> email;
    QString createdAt;

    static DnsAccount fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A zone of a connected account (PGCFZone).
struct DnsZone {
    QString id;
    QString name;
    QString status; // "active", "pending"
    std::optional<bool> paused;
    QString cfAccountId;
    std::optional<QString> accountLabel;

    static DnsZone fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A DNS record of a zone.
struct DnsRecord {
    QString id;
    QString type;
    QString name; // absolute
    QString content;
    qint64 ttl = 1; // 1: automatic
    std::optional<bool> proxied; // only for the types that can be proxied
    std::optional<qint64> priority;
    std::optional<QString> comment;

    static DnsRecord fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// The user's connected Cloudflare accounts, the zones of each and the DNS
// records of each zone, as the platform's server keeps them for the Domains
// pane (data/dns.json). The server checks a record the way Cloudflare would
// and refuses what Cloudflare refuses. The API token sent when connecting is
// checked and then forgotten: nothing here keeps it.
struct DnsState {
    QList<DnsAccount> accounts; // in connection order
    QList<DnsZone> zones;       // in the order of their accounts
    QHash<QString, QList<DnsRecord>> records; // by zone id
    QHash<QString, int> generated;       // zone id -> records made on first read
    int nextId = 1;

    void load();
    // The records of a zone (made on first read for a generated zone).
    QList<DnsRecord>& recordsOf(const QString& zoneId);
    // The zone with that id under that account, or none.
    std::optional<DnsZone> zone(const QString& accountId, const QString& zoneId) const;
    std::optional<DnsAccount> account(const QString& accountId) const;
    QJsonArray accountsJson() const;
    QJsonArray zonesJson() const;
    static QJsonArray recordsJson(const QList<DnsRecord>& records);
    QString newId(const char* prefix) { return QString::fromLatin1(prefix) + QString::number(nextId++); }

    // Why a record body is refused for a zone (none when it is accepted);
    // `record` is then the record as stored (the name made absolute).
    std::optional<QString> check(const QJsonObject& body, const DnsZone& zone, const QString& exceptId,
                                 DnsRecord* record);

    static bool proxyable(const QString& type);
    // `count` records of many types under `zoneName`.
    static QList<DnsRecord> generate(const QString& zoneName, int count);
};

} // namespace lp
