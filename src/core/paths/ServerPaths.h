#pragma once

#include <QString>

// The paths of the Servers pane: SSH runner targets, their deploy tasks and
// runs, the step presets, and the user's own servers. Every id goes through
// API::seg.
namespace ServerPaths {
QString servers();                        // "/remote/servers"
QString server(const QString& id);        // "/remote/servers/<id>"
QString test(const QString& id);          // "/remote/servers/<id>/test"
QString tasks(const QString& serverId);   // "/remote/servers/<id>/tasks"
QString presets();                        // "/remote/presets"
QString task(const QString& taskId);      // "/remote/tasks/<id>"
QString run(const QString& taskId);       // "/remote/tasks/<id>/run"
QString runs(const QString& taskId);      // "/remote/tasks/<id>/runs"
QString nodes();                          // "/nodes/mine"
QString node(const QString& id);          // "/nodes/mine/<id>"
QString pair();                           // "/nodes/pair"
} // namespace ServerPaths
