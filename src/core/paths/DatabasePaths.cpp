/*
 * Appends the drawer's endpoints to a database path that is taken as already escaped. Table names
 * and user ids are the text values added here, and they pass through API::seg; the limit and
 * offset of tableData() are formatted numbers.
 */
#include "core/paths/DatabasePaths.h"

#include "core/API.h"

namespace DatabasePaths {

ApiPath tables(const ApiPath& database) { return ApiPath::fromText(database + QStringLiteral("/tables")); }
ApiPath table(const ApiPath& database, const QString& name) { return ApiPath::fromText(tables(database) + QLatin1Char('/') + API::seg(name)); }
// Expects the result of table(), not the database path, which would compile just as well because
// both are an ApiPath. Limit 50 and offset 100 append "/data?limit=50&offset=100"; the numbers are
// written as given, without a range check.
ApiPath tableData(const ApiPath& table, qint64 limit, qint64 offset)
{
    return ApiPath::fromText(table + QStringLiteral("/data?limit=") + QString::number(limit) + QStringLiteral("&offset=")
        + QString::number(offset));
}
ApiPath query(const ApiPath& database) { return ApiPath::fromText(database + QStringLiteral("/query")); }
ApiPath users(const ApiPath& database) { return ApiPath::fromText(database + QStringLiteral("/users")); }
ApiPath user(const ApiPath& database, const QString& id) { return ApiPath::fromText(users(database) + QLatin1Char('/') + API::seg(id)); }
ApiPath resources(const ApiPath& database) { return ApiPath::fromText(database + QStringLiteral("/resources")); }
ApiPath privateNetwork(const ApiPath& database) { return ApiPath::fromText(database + QStringLiteral("/private")); }
ApiPath migrate(const ApiPath& database) { return ApiPath::fromText(database + QStringLiteral("/migrate")); }
// A separate endpoint from migrate(), differing only in the ending.
ApiPath migration(const ApiPath& database) { return ApiPath::fromText(database + QStringLiteral("/migration")); }
ApiPath transfer(const ApiPath& database) { return ApiPath::fromText(database + QStringLiteral("/transfer")); }
ApiPath restart(const ApiPath& database) { return ApiPath::fromText(database + QStringLiteral("/restart")); }
ApiPath metrics(const ApiPath& database) { return ApiPath::fromText(database + QStringLiteral("/metrics")); }
ApiPath usage(const ApiPath& database) { return ApiPath::fromText(database + QStringLiteral("/usage")); }

} // namespace DatabasePaths
