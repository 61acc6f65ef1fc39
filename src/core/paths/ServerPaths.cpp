#include "core/paths/ServerPaths.h"

#include "core/API.h"

QString ServerPaths::servers() { return QStringLiteral("/remote/servers"); }
QString ServerPaths::server(const QString& id) { return servers() + QLatin1Char('/') + API::seg(id); }
QString ServerPaths::test(const QString& id) { return server(id) + QStringLiteral("/test"); }
QString ServerPaths::tasks(const QString& serverId) { return server(serverId) + QStringLiteral("/tasks"); }
QString ServerPaths::presets() { return QStringLiteral("/remote/presets"); }
QString ServerPaths::task(const QString& taskId) { return QStringLiteral("/remote/tasks/") + API::seg(taskId); }
QString ServerPaths::run(const QString& taskId) { return task(taskId) + QStringLiteral("/run"); }
QString ServerPaths::runs(const QString& taskId) { return task(taskId) + QStringLiteral("/runs"); }
QString ServerPaths::nodes() { return QStringLiteral("/nodes/mine"); }
QString ServerPaths::node(const QString& id) { return nodes() + QLatin1Char('/') + API::seg(id); }
QString ServerPaths::pair() { return QStringLiteral("/nodes/pair"); }
