#include "core/paths/BackupPaths.h"

#include "core/API.h"

namespace BackupPaths {

QString backups(const QString& base) { return base + QStringLiteral("/backups"); }
QString backup(const QString& base, const QString& id) { return backups(base) + QLatin1Char('/') + API::seg(id); }
QString restore(const QString& base, const QString& id) { return backup(base, id) + QStringLiteral("/restore"); }
QString progress(const QString& base, const QString& id) { return backup(base, id) + QStringLiteral("/progress"); }
QString download(const QString& base, const QString& id) { return backup(base, id) + QStringLiteral("/download"); }
QString schedule(const QString& base) { return base + QStringLiteral("/backup-schedule"); }
QString pitr(const QString& base) { return base + QStringLiteral("/pitr"); }
QString pitrRestore(const QString& base) { return pitr(base) + QStringLiteral("/restore"); }
QString copies(const QString& base) { return base + QStringLiteral("/copies"); }
QString columns(const QString& base) { return base + QStringLiteral("/columns"); }
QString clone(const QString& base) { return base + QStringLiteral("/clone"); }

} // namespace BackupPaths
