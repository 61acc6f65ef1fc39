/*
 * Extends a database's base path step by step: backups() adds the collection, backup() adds one
 * escaped id, and restore, progress and download each add an action to that. The base is taken as
 * already escaped and is not escaped again.
 */
#include "core/paths/BackupPaths.h"

#include "core/API.h"

namespace BackupPaths {

ApiPath backups(const ApiPath& base) { return ApiPath::fromText(base + QStringLiteral("/backups")); }
// With the base "/projects/w/databases/d" and the id "b1" this gives
// "/projects/w/databases/d/backups/b1".
ApiPath backup(const ApiPath& base, const QString& id) { return ApiPath::fromText(backups(base) + QLatin1Char('/') + API::seg(id)); }
ApiPath restore(const ApiPath& base, const QString& id) { return ApiPath::fromText(backup(base, id) + QStringLiteral("/restore")); }
ApiPath progress(const ApiPath& base, const QString& id) { return ApiPath::fromText(backup(base, id) + QStringLiteral("/progress")); }
ApiPath download(const ApiPath& base, const QString& id) { return ApiPath::fromText(backup(base, id) + QStringLiteral("/download")); }
ApiPath schedule(const ApiPath& base) { return ApiPath::fromText(base + QStringLiteral("/backup-schedule")); }
ApiPath pitr(const ApiPath& base) { return ApiPath::fromText(base + QStringLiteral("/pitr")); }
// Hangs on pitr(), not on backup(), so it takes no backup id.
ApiPath pitrRestore(const ApiPath& base) { return ApiPath::fromText(pitr(base) + QStringLiteral("/restore")); }
ApiPath copies(const ApiPath& base) { return ApiPath::fromText(base + QStringLiteral("/copies")); }
ApiPath columns(const ApiPath& base) { return ApiPath::fromText(base + QStringLiteral("/columns")); }
ApiPath clone(const ApiPath& base) { return ApiPath::fromText(base + QStringLiteral("/clone")); }

} // namespace BackupPaths
