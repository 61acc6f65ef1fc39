/*
 * Builds the paths for remote servers, their tasks and the user's own nodes. Longer paths extend
 * shorter ones, so an id is escaped once, where it first enters.
 */
#include "core/paths/ServerPaths.h"

#include "core/API.h"

ApiPath ServerPaths::servers() { return ApiPath::fromText(QStringLiteral("/remote/servers")); }
ApiPath ServerPaths::server(const QString& id) { return ApiPath::fromText(servers() + QLatin1Char('/') + API::seg(id)); }
ApiPath ServerPaths::test(const QString& id) { return ApiPath::fromText(server(id) + QStringLiteral("/test")); }
// Lists tasks by server, while task() below needs only the task's own id.
ApiPath ServerPaths::tasks(const QString& serverId) { return ApiPath::fromText(server(serverId) + QStringLiteral("/tasks")); }
ApiPath ServerPaths::presets() { return ApiPath::fromText(QStringLiteral("/remote/presets")); }
ApiPath ServerPaths::task(const QString& taskId) { return ApiPath::fromText(QStringLiteral("/remote/tasks/") + API::seg(taskId)); }
// Differs from runs() by one letter, yet they are separate endpoints.
ApiPath ServerPaths::run(const QString& taskId) { return ApiPath::fromText(task(taskId) + QStringLiteral("/run")); }
ApiPath ServerPaths::runs(const QString& taskId) { return ApiPath::fromText(task(taskId) + QStringLiteral("/runs")); }
ApiPath ServerPaths::nodes() { return ApiPath::fromText(QStringLiteral("/nodes/mine")); }
// Extends nodes(), so the id follows "/nodes/mine"; pair() and available() sit beside that prefix.
ApiPath ServerPaths::node(const QString& id) { return ApiPath::fromText(nodes() + QLatin1Char('/') + API::seg(id)); }
ApiPath ServerPaths::pair() { return ApiPath::fromText(QStringLiteral("/nodes/pair")); }
ApiPath ServerPaths::available() { return ApiPath::fromText(QStringLiteral("/nodes/available")); }
