#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of the administrator console (see WorkspacePaths for the rule
// every path builder follows): ids through API::seg, query values through
// API::queryValue.
namespace AdminPaths {
// "/admin/users?q=<trimmed query>&limit=100&offset=0".
ApiPath users(const QString& query);
// "/admin/customers/<id>".
ApiPath customer(const QString& id);
ApiPath overview();      // "/admin/overview"
ApiPath health();        // "/admin/health"
ApiPath healthHistory(); // "/admin/health/history?hours=168"
ApiPath revenue();       // "/admin/revenue"
ApiPath operations();    // "/admin/ops/operations"
ApiPath security();      // "/admin/ops/security"
// "/admin/watchlist?status=<status>".
ApiPath watchlist(const QString& status);
// "/admin/watchlist/<flag id>": the flag's status change.
ApiPath flag(const QString& id);
ApiPath backups();   // "/admin/backups?limit=60"
ApiPath keelbox();   // "/admin/ops/keelbox"
ApiPath incidents(); // "/admin/status/incidents"
ApiPath resources(); // "/admin/status/resources"
} // namespace AdminPaths
