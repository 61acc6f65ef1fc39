#pragma once

#include "core/records/dns/DnsRecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The rules of the Domains pane that are not widgets: which types may be
// proxied, the TTL labels, the record filter and paging, the names shown for
// an account, the request bodies, and the JSON export's text.
namespace DnsRules {

// "A", "AAAA" and "CNAME", compared exactly (case included).
bool proxyable(const QString& type);
// 1 "Auto"; whole days "1d", hours "2h", minutes "5m"; anything else "30s".
QString ttlLabel(qint64 seconds);

// The account menu's button: email, else accountName, else label; "Cloudflare" for none.
QString accountButtonName(const std::optional<PGCFAccount>& account);
// A submenu's title: label + " · " + (email, else accountName, else nothing),
// each the slice a shown text keeps (Text::shownSlice, its start and its end).
QString accountMenuTitle(const PGCFAccount& account);
// The account counted as active: that of the active zone, else the first.
std::optional<PGCFAccount> activeAccount(const QList<PGCFAccount>& accounts, const std::optional<PGCFZone>& zone);

// The zone filter: the name, lower-cased, holds the filter, lower-cased (not trimmed).
bool zoneShown(const PGCFZone& zone, const QString& filter);
// The active zone after a load: the same id when still listed, else the first, else none.
std::optional<PGCFZone> keepActive(const QList<PGCFZone>& zones, const std::optional<PGCFZone>& active);

// The text the record filter looks in for `text`: `text` itself (the same
// block, no copy) when it is ASCII or holds no capitals, else its
// lower-cased copy. A zone of megabytes is mostly content, kept once.
QString filterText(const QString& text);
// The same for a text kept as UTF-8 (a record's content): the same bytes when
// it is ASCII or holds no capitals, else its lower-cased copy (lower-cased as
// QString::toLower does, in UTF-8).
QByteArray filterText(const QByteArray& utf8);
// Whether a filterText() holds q (lower-cased): the text's capitals A-Z
// count as their small letters, as lower-casing the text would make them.
bool holds(QStringView filterText, QStringView q);
// The same in UTF-8: filterText and q (lower-cased) as UTF-8 bytes. It finds
// exactly what the QString form finds in the same texts.
bool holds(QByteArrayView filterText, QByteArrayView q);
// The record filter as typed, lower-cased, in the two forms the texts it
// looks in are kept in: UTF-16 (names, types) and UTF-8 (contents).
struct RecordQuery {
    explicit RecordQuery(const QString& filter);
    QString text;
    QByteArray utf8;
};
// The record filter: the name or the content (each as filterText() gives it,
// or lower-cased) holds q, or the type, lower-cased, equals it; the empty q
// lets everything through.
bool recordShown(const QString& name, QByteArrayView content, const QString& lowerType, const RecordQuery& q);
// Pages of `shown` rows, at least 1.
int totalPages(qsizetype shown, int perPage);
// [start, end) of page `page` (from 1) over `shown` rows.
std::pair<qsizetype, qsizetype> pageSlice(qsizetype shown, int page, int perPage);
// "26–50 of 60".
QString rangeText(qsizetype shown, int page, int perPage);
// The page sizes offered: 10, 25, 50, 100.
QList<int> pageSizes();

// The body of a proxy toggle: type, name, content, the opposite flag, ttl (1 when absent).
QJsonObject toggleBody(const PGDNSRecord& record);
// A new record's name: trimmed, leading dots dropped, the zone's name when empty.
QString normalisedName(const QString& typed, const QString& zoneName);
// What the MX priority field stores for a text: its whole number (digits with
// an optional sign), 0 for anything else.
qint64 priorityFromText(const QString& text);

// The JSON export: one array of the records in their order, each object's
// keys sorted ("comment", "content", "id", "name", "priority", "proxied",
// "ttl", "type"), absent values left out, two-space indents, " : " between a
// key and its value, slashes not escaped. UTF-8.
QByteArray exportJson(const QList<PGDNSRecord>& records);

} // namespace DnsRules
