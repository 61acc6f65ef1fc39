#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of a database's backups, schedule, point-in-time recovery,
// copies and clone, under the database's base path ("/projects/<ws>/
// databases/<slug>", already escaped). A backup id is one escaped segment.
namespace BackupPaths {
ApiPath backups(const ApiPath& base);                         // ".../backups"
ApiPath backup(const ApiPath& base, const QString& id);       // ".../backups/<id>"
ApiPath restore(const ApiPath& base, const QString& id);      // ".../backups/<id>/restore"
ApiPath progress(const ApiPath& base, const QString& id);     // ".../backups/<id>/progress"
ApiPath download(const ApiPath& base, const QString& id);     // ".../backups/<id>/download"
ApiPath schedule(const ApiPath& base);                        // ".../backup-schedule"
ApiPath pitr(const ApiPath& base);                            // ".../pitr"
ApiPath pitrRestore(const ApiPath& base);                     // ".../pitr/restore"
ApiPath copies(const ApiPath& base);                          // ".../copies"
ApiPath columns(const ApiPath& base);                         // ".../columns"
ApiPath clone(const ApiPath& base);                           // ".../clone"
} // namespace BackupPaths
