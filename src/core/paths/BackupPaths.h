#pragma once

#include <QString>

// The API paths of a database's backups, schedule, point-in-time recovery,
// copies and clone, under the database's base path ("/projects/<ws>/
// databases/<slug>", already escaped). A backup id is one escaped segment.
namespace BackupPaths {
QString backups(const QString& base);                         // ".../backups"
QString backup(const QString& base, const QString& id);       // ".../backups/<id>"
QString restore(const QString& base, const QString& id);      // ".../backups/<id>/restore"
QString progress(const QString& base, const QString& id);     // ".../backups/<id>/progress"
QString download(const QString& base, const QString& id);     // ".../backups/<id>/download"
QString schedule(const QString& base);                        // ".../backup-schedule"
QString pitr(const QString& base);                            // ".../pitr"
QString pitrRestore(const QString& base);                     // ".../pitr/restore"
QString copies(const QString& base);                          // ".../copies"
QString columns(const QString& base);                         // ".../columns"
QString clone(const QString& base);                           // ".../clone"
} // namespace BackupPaths
