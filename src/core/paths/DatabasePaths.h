#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths under a database (its NodeRef::path(), already escaped), for
// the database drawer's tabs; its backups are in BackupPaths. Names and ids
// the server sent go through API::seg.
namespace DatabasePaths {
ApiPath tables(const ApiPath& database);                        // "<database>/tables"
ApiPath table(const ApiPath& database, const QString& name);    // "<database>/tables/<name>"
// "<table>/data?limit=<n>&offset=<n>" of a table() path.
ApiPath tableData(const ApiPath& table, qint64 limit, qint64 offset);
ApiPath query(const ApiPath& database);                         // "<database>/query"
ApiPath users(const ApiPath& database);                         // "<database>/users"
ApiPath user(const ApiPath& database, const QString& id);      // "<database>/users/<id>"
ApiPath resources(const ApiPath& database);                     // "<database>/resources"
ApiPath privateNetwork(const ApiPath& database);                // "<database>/private"
ApiPath migrate(const ApiPath& database);                       // "<database>/migrate"
ApiPath migration(const ApiPath& database);                     // "<database>/migration"
ApiPath transfer(const ApiPath& database);                      // "<database>/transfer"
ApiPath restart(const ApiPath& database);                       // "<database>/restart"
ApiPath metrics(const ApiPath& database);                       // "<database>/metrics"
ApiPath usage(const ApiPath& database);                         // "<database>/usage"
} // namespace DatabasePaths
