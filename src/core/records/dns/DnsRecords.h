#pragma once

#include "core/Decode.h"
#include "core/Utf8Text.h"

#include <QList>
#include <QString>

#include <optional>

// The records of the "/cloudflare" endpoints: the user's connected Cloudflare
// accounts, their zones and a zone's DNS records. The platform's server holds
// every account's token and talks to Cloudflare; the client reads these only.

// One connected account (an element of GET "/cloudflare/status").
struct PGCFAccount {
    QString id;    // the platform's id of the connection (path segment, compared with a zone's cfAccountId)
    QString label; // the user's name for it
    std::optional<QString> accountId;
    std::optional<QString> accountName;
    std::optional<QString> email;
    std::optional<QString> createdAt;
    static PGCFAccount read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),          o.req<QString>("label"),          o.opt<QString>("accountId"),
                o.opt<QString>("accountName"), o.opt<QString>("email"),          o.opt<QString>("createdAt")};
    }
    bool operator==(const PGCFAccount&) const = default;
};

// GET "/cloudflare/status".
struct PGCFStatus {
    std::optional<bool> connected;
    std::optional<qint64> count;
    QList<PGCFAccount> accounts; // in the server's order; empty: nothing connected
    static PGCFStatus read(const dec::Obj& o)
    {
        return {o.opt<bool>("connected"), o.opt<qint64>("count"), o.req<QList<PGCFAccount>>("accounts")};
    }
    bool operator==(const PGCFStatus&) const = default;
};

// One zone of a connected account.
struct PGCFZone {
    QString id;
    QString name;
    std::optional<QString> status; // "active" is the only value told apart
    std::optional<bool> paused;
    QString cfAccountId; // the PGCFAccount::id holding the zone
    std::optional<QString> accountLabel;
    static PGCFZone read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),         o.req<QString>("name"),        o.opt<QString>("status"),
                o.opt<bool>("paused"),        o.req<QString>("cfAccountId"), o.opt<QString>("accountLabel")};
    }
    bool operator==(const PGCFZone&) const = default;
};

// GET "/cloudflare/zones": the zones of every connected account.
struct PGCFZoneList {
    QList<PGCFZone> zones;
    static PGCFZoneList read(const dec::Obj& o) { return {o.req<QList<PGCFZone>>("zones")}; }
};

// One DNS record of a zone (a TXT content can run to megabytes).
struct PGDNSRecord {
    static constexpr bool ReadsLongText = true;
    QString id;
    QString type;
    QString name;
    Utf8Text content; // a zone holds thousands, some of kilobytes (DKIM keys): kept as UTF-8
    std::optional<bool> proxied;  // absent counts as off
    std::optional<qint64> ttl;    // seconds, 1 = automatic; absent counts as 1
    std::optional<qint64> priority;
    std::optional<QString> comment;
    static PGDNSRecord read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),         o.req<QString>("type"),      o.req<QString>("name"),
                o.req<Utf8Text>("content"),   o.opt<bool>("proxied"),      o.opt<qint64>("ttl"),
                o.opt<qint64>("priority"),    o.opt<QString>("comment")};
    }
    bool isProxied() const { return proxied.value_or(false); }
    qint64 ttlOrAuto() const { return ttl.value_or(1); }
    bool operator==(const PGDNSRecord&) const = default;
};

// GET on a zone's records path: every record, not paged on the wire.
struct PGDNSList {
    QList<PGDNSRecord> records;
    static PGDNSList read(const dec::Obj& o) { return {o.req<QList<PGDNSRecord>>("records")}; }
};

// The reply of a zone creation.
struct PGCreatedZone {
    struct Z {
        QString id;
        QString name;
        std::optional<QString> status;
        std::optional<QList<QString>> nameServers; // "name_servers"; absent counts as empty
        static Z read(const dec::Obj& o)
        {
            return {o.req<QString>("id"), o.req<QString>("name"), o.opt<QString>("status"),
                    o.opt<QList<QString>>("name_servers")};
        }
    };
    Z zone;
    static PGCreatedZone read(const dec::Obj& o) { return {o.req<Z>("zone")}; }
};
