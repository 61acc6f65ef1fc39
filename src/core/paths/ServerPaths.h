#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The paths of the Servers pane: SSH runner targets, their deploy tasks and
// runs, the step presets, and the user's own servers. Every id goes through
// API::seg.
namespace ServerPaths {
ApiPath servers();                        // "/remote/servers"
ApiPath server(const QString& id);        // "/remote/servers/<id>"
ApiPath test(const QString& id);          // "/remote/servers/<id>/test"
ApiPath tasks(const QString& serverId);   // "/remote/servers/<id>/tasks"
ApiPath presets();                        // "/remote/presets"
ApiPath task(const QString& taskId);      // "/remote/tasks/<id>"
ApiPath run(const QString& taskId);       // "/remote/tasks/<id>/run"
ApiPath runs(const QString& taskId);      // "/remote/tasks/<id>/runs"
ApiPath nodes();                          // "/nodes/mine"
ApiPath node(const QString& id);          // "/nodes/mine/<id>"
ApiPath pair();                           // "/nodes/pair"
// "/nodes/available": where a new or moved service or database can run.
ApiPath available();
} // namespace ServerPaths
