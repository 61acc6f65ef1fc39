#pragma once

#include <QString>

// The API paths of a node's logs, under its NodeRef::path() (already escaped).
namespace LogsPaths {
QString runtime(const QString& service, int lines);       // "<service>/logs?lines=<n>"
QString history(const QString& service);                  // "<service>/logs/history"
// "<service>/logs/search?<query>"; the query is already escaped.
QString search(const QString& service, const QString& query);
QString live(const QString& service, int backlog);        // "<service>/logs/live?backlog=<n>"
QString databaseTail(const QString& database, int lines); // "<database>/logs?tail=<n>"
} // namespace LogsPaths
