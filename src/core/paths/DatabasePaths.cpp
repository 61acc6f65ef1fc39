#include "core/paths/DatabasePaths.h"

#include "core/API.h"

namespace DatabasePaths {

QString tables(const QString& database) { return database + QStringLiteral("/tables"); }
QString table(const QString& database, const QString& name) { return tables(database) + QLatin1Char('/') + API::seg(name); }
QString tableData(const QString& table, qint64 limit, qint64 offset)
{
    return table + QStringLiteral("/data?limit=") + QString::number(limit) + QStringLiteral("&offset=")
        + QString::number(offset);
}
QString query(const QString& database) { return database + QStringLiteral("/query"); }
QString users(const QString& database) { return database + QStringLiteral("/users"); }
QString user(const QString& database, const QString& id) { return users(database) + QLatin1Char('/') + API::seg(id); }
QString resources(const QString& database) { return database + QStringLiteral("/resources"); }
QString privateNetwork(const QString& database) { return database + QStringLiteral("/private"); }
QString migrate(const QString& database) { return database + QStringLiteral("/migrate"); }
QString migration(const QString& database) { return database + QStringLiteral("/migration"); }
QString transfer(const QString& database) { return database + QStringLiteral("/transfer"); }
QString restart(const QString& database) { return database + QStringLiteral("/restart"); }
QString metrics(const QString& database) { return database + QStringLiteral("/metrics"); }
QString usage(const QString& database) { return database + QStringLiteral("/usage"); }

} // namespace DatabasePaths
