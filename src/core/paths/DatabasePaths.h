#pragma once

#include <QString>

// The API paths under a database (its NodeRef::path(), already escaped), for
// the database drawer's tabs; its backups are in BackupPaths. Names and ids
// the server sent go through API::seg.
namespace DatabasePaths {
QString tables(const QString& database);                        // "<database>/tables"
QString table(const QString& database, const QString& name);    // "<database>/tables/<name>"
// "<table>/data?limit=<n>&offset=<n>" of a table() path.
QString tableData(const QString& table, qint64 limit, qint64 offset);
QString query(const QString& database);                         // "<database>/query"
QString users(const QString& database);                         // "<database>/users"
QString user(const QString& database, const QString& id);      // "<database>/users/<id>"
QString resources(const QString& database);                     // "<database>/resources"
QString privateNetwork(const QString& database);                // "<database>/private"
QString migrate(const QString& database);                       // "<database>/migrate"
QString migration(const QString& database);                     // "<database>/migration"
QString transfer(const QString& database);                      // "<database>/transfer"
QString restart(const QString& database);                       // "<database>/restart"
QString metrics(const QString& database);                       // "<database>/metrics"
QString usage(const QString& database);                         // "<database>/usage"
} // namespace DatabasePaths
