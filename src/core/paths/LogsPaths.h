#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of a node's logs, under its NodeRef::path() (already escaped).
namespace LogsPaths {
ApiPath runtime(const ApiPath& service, int lines);       // "<service>/logs?lines=<n>"
ApiPath history(const ApiPath& service);                  // "<service>/logs/history"
// "<service>/logs/search?<query>"; the query is already escaped.
ApiPath search(const ApiPath& service, const QString& query);
ApiPath live(const ApiPath& service, int backlog);        // "<service>/logs/live?backlog=<n>"
ApiPath databaseTail(const ApiPath& database, int lines); // "<database>/logs?tail=<n>"
} // namespace LogsPaths
