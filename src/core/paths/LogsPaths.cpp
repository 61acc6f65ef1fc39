/*
 * Appends log endpoints to a service or database path that the caller has already built and
 * escaped.
 */
#include "core/paths/LogsPaths.h"

namespace LogsPaths {

// The number is filled into the suffix alone, so percent escapes in the service path are never
// read as place markers.
ApiPath runtime(const ApiPath& service, int lines) { return ApiPath::fromText(service + QStringLiteral("/logs?lines=%1").arg(lines)); }
ApiPath history(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/logs/history")); }
// The query is added untouched, so the caller must escape its values first.
ApiPath search(const ApiPath& service, const QString& query) { return ApiPath::fromText(service + QStringLiteral("/logs/search?") + query); }
ApiPath live(const ApiPath& service, int backlog) { return ApiPath::fromText(service + QStringLiteral("/logs/live?backlog=%1").arg(backlog)); }
ApiPath databaseTail(const ApiPath& database, int lines) { return ApiPath::fromText(database + QStringLiteral("/logs?tail=%1").arg(lines)); }

} // namespace LogsPaths
