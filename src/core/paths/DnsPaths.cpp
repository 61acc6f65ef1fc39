#include "core/paths/DnsPaths.h"

#include "core/API.h"

QString DnsPaths::status() { return QStringLiteral("/cloudflare/status"); }
QString DnsPaths::accounts() { return QStringLiteral("/cloudflare/accounts"); }
QString DnsPaths::zones() { return QStringLiteral("/cloudflare/zones"); }
QString DnsPaths::account(const QString& accountId) { return accounts() + QLatin1Char('/') + API::seg(accountId); }
QString DnsPaths::accountZones(const QString& accountId) { return account(accountId) + QStringLiteral("/zones"); }
QString DnsPaths::records(const QString& accountId, const QString& zoneId)
{
    return accountZones(accountId) + QLatin1Char('/') + API::seg(zoneId) + QStringLiteral("/dns");
}
QString DnsPaths::record(const QString& accountId, const QString& zoneId, const QString& recordId)
{
    return records(accountId, zoneId) + QLatin1Char('/') + API::seg(recordId);
}
