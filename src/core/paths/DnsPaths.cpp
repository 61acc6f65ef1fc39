/*
 * Builds the Cloudflare paths as a chain, account to zones to records to one record, each step
 * extending the one before and escaping the id it adds.
 */
#include "core/paths/DnsPaths.h"

#include "core/API.h"

ApiPath DnsPaths::status() { return ApiPath::fromText(QStringLiteral("/cloudflare/status")); }
ApiPath DnsPaths::accounts() { return ApiPath::fromText(QStringLiteral("/cloudflare/accounts")); }
ApiPath DnsPaths::zones() { return ApiPath::fromText(QStringLiteral("/cloudflare/zones")); }
ApiPath DnsPaths::account(const QString& accountId) { return ApiPath::fromText(accounts() + QLatin1Char('/') + API::seg(accountId)); }
ApiPath DnsPaths::accountZones(const QString& accountId) { return ApiPath::fromText(account(accountId) + QStringLiteral("/zones")); }
ApiPath DnsPaths::records(const QString& accountId, const QString& zoneId)
{
    // Account "a1" and zone "z2" give "/cloudflare/accounts/a1/zones/z2/dns"; record() then adds
    // "/" and the record id.
    return ApiPath::fromText(accountZones(accountId) + QLatin1Char('/') + API::seg(zoneId) + QStringLiteral("/dns"));
}
ApiPath DnsPaths::record(const QString& accountId, const QString& zoneId, const QString& recordId)
{
    return ApiPath::fromText(records(accountId, zoneId) + QLatin1Char('/') + API::seg(recordId));
}
