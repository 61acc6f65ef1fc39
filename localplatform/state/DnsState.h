#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lp {

// The user's connected Cloudflare accounts, the zones of each and the DNS
// records of each zone, as the platform's server keeps them for the Domains
// pane (data/dns.json). The server checks a record the way Cloudflare would
// and refuses what Cloudflare refuses. The API token sent when connecting is
// checked and then forgotten: nothing here keeps it.
struct DnsState {
    QJsonArray accounts; // PGCFAccount records, in connection order
    QJsonArray zones;    // PGCFZone records, in the order of their accounts
    QHash<QString, QJsonArray> records; // by zone id
    QHash<QString, int> generated;       // zone id -> records made on first read
    int nextId = 1;

    void load();
    // The records of a zone (made on first read for a generated zone).
    QJsonArray& recordsOf(const QString& zoneId);
    // The zone record with that id under that account, or none.
    std::optional<QJsonObject> zone(const QString& accountId, const QString& zoneId) const;
    std::optional<QJsonObject> account(const QString& accountId) const;
    QString newId(const char* prefix) { return QString::fromLatin1(prefix) + QString::number(nextId++); }

    // Why a record body is refused for a zone (none when it is accepted);
    // `record` is then the record as stored (the name made absolute).
    std::optional<QString> check(const QJsonObject& body, const QJsonObject& zone, const QString& exceptId,
                                 QJsonObject* record);

    static bool proxyable(const QString& type);
    // `count` records of many types under `zoneName`.
    static QJsonArray generate(const QString& zoneName, int count);
};

} // namespace lp
