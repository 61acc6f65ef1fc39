#pragma once

#include <QString>

// The API paths of the administrator console (see WorkspacePaths for the rule
// every path builder follows): ids through API::seg, query values through
// API::queryValue.
namespace AdminPaths {
// The search text as sent: spaces and tabs (every Unicode space) removed at
// both ends; line breaks stay.
QString trimmedQuery(const QString& query);
// "/admin/users?q=<trimmed query>&limit=100&offset=0".
QString users(const QString& query);
// "/admin/customers/<id>".
QString customer(const QString& id);
QString overview();      // "/admin/overview"
QString health();        // "/admin/health"
QString healthHistory(); // "/admin/health/history?hours=168"
QString revenue();       // "/admin/revenue"
QString operations();    // "/admin/ops/operations"
QString security();      // "/admin/ops/security"
// "/admin/watchlist?status=<status>".
QString watchlist(const QString& status);
// "/admin/watchlist/<flag id>": the flag's status change.
QString flag(const QString& id);
QString backups();   // "/admin/backups?limit=60"
QString keelbox();   // "/admin/ops/keelbox"
QString incidents(); // "/admin/status/incidents"
QString resources(); // "/admin/status/resources"
} // namespace AdminPaths
