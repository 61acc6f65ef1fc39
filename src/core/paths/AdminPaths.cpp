/*
 * Builds the console's paths, mostly from fixed text that already carries its page size or time
 * span. Where a caller supplies a value, an id goes through API::seg as a path segment and a
 * search or status through API::queryValue.
 */
#include "core/paths/AdminPaths.h"

#include "core/API.h"
#include "core/Text.h"

ApiPath AdminPaths::users(const QString& query)
{
    // Trimming comes before escaping, since an escaped blank would no longer be found at the ends.
    // The page is fixed: at most 100 users from offset 0.
    return ApiPath::fromText(QStringLiteral("/admin/users?q=") + API::queryValue(Text::trimHorizontal(query))
           + QStringLiteral("&limit=100&offset=0"));
}

ApiPath AdminPaths::customer(const QString& id) { return ApiPath::fromText(QStringLiteral("/admin/customers/") + API::seg(id)); }
ApiPath AdminPaths::overview() { return ApiPath::fromText(QStringLiteral("/admin/overview")); }
ApiPath AdminPaths::health() { return ApiPath::fromText(QStringLiteral("/admin/health")); }
// 168 hours are 7 days of 24.
ApiPath AdminPaths::healthHistory() { return ApiPath::fromText(QStringLiteral("/admin/health/history?hours=168")); }
ApiPath AdminPaths::revenue() { return ApiPath::fromText(QStringLiteral("/admin/revenue")); }
ApiPath AdminPaths::operations() { return ApiPath::fromText(QStringLiteral("/admin/ops/operations")); }
ApiPath AdminPaths::security() { return ApiPath::fromText(QStringLiteral("/admin/ops/security")); }

ApiPath AdminPaths::watchlist(const QString& status)
{
    return ApiPath::fromText(QStringLiteral("/admin/watchlist?status=") + API::queryValue(status));
}

// Repeats the text used in watchlist(), so both change together.
ApiPath AdminPaths::flag(const QString& id) { return ApiPath::fromText(QStringLiteral("/admin/watchlist/") + API::seg(id)); }
ApiPath AdminPaths::backups() { return ApiPath::fromText(QStringLiteral("/admin/backups?limit=60")); }
ApiPath AdminPaths::keelbox() { return ApiPath::fromText(QStringLiteral("/admin/ops/keelbox")); }
ApiPath AdminPaths::incidents() { return ApiPath::fromText(QStringLiteral("/admin/status/incidents")); }
ApiPath AdminPaths::resources() { return ApiPath::fromText(QStringLiteral("/admin/status/resources")); }
