#pragma once

#include "core/records/dns/DnsRecords.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The record editor's fields and the body of a record create or update.
struct PGDNSForm {
    QString type = QStringLiteral("A");
    QString name;
    QString content;
    bool proxied = false;
    qint64 ttl = 1;                 // seconds, 1 = automatic
    std::optional<qint64> priority; // set by the MX priority field or from an edited record
    std::optional<QString> comment; // only from an edited record with a non-empty comment

    // The priority an MX record shows (and sends) while none was typed.
    static constexpr qint64 DefaultMxPriority = 10;

    // The longest domain name (characters of its text form, without the
    // final dot).
    static constexpr qsizetype NameMost = 253;

    // A new record of a zone: type "A", the name "." + the zone's name (empty
    // without a zone, or when ".zone" would be longer than NameMost),
    // everything else at its default.
    static PGDNSForm forNew(const std::optional<QString>& zoneName);
    // The fields of an existing record.
    static PGDNSForm from(const PGDNSRecord& record);

    // The request body, with the name as held: "type", "name", "content",
    // "proxied" (false for a type that cannot be proxied), "ttl"; "priority"
    // when the form has one, and for an MX record without one the shown 10;
    // "comment" when the form has one (also when empty).
    QJsonObject body() const;
    // Whether the proxy warning applies (the flag is on and the type can be proxied).
    bool showsProxyWarning() const;

    // The record types offered, in order.
    static QList<QString> types();
    // The TTL menu: (seconds, label).
    static QList<std::pair<qint64, QString>> ttlChoices();
    // The content field's label for a type ("Content · IPv4"...).
    static QString contentLabel(const QString& type);

    bool operator==(const PGDNSForm&) const = default;
};
