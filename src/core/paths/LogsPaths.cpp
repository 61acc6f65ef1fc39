#include "core/paths/LogsPaths.h"

namespace LogsPaths {

QString runtime(const QString& service, int lines) { return service + QStringLiteral("/logs?lines=%1").arg(lines); }
QString history(const QString& service) { return service + QStringLiteral("/logs/history"); }
QString search(const QString& service, const QString& query) { return service + QStringLiteral("/logs/search?") + query; }
QString live(const QString& service, int backlog) { return service + QStringLiteral("/logs/live?backlog=%1").arg(backlog); }
QString databaseTail(const QString& database, int lines) { return database + QStringLiteral("/logs?tail=%1").arg(lines); }

} // namespace LogsPaths
