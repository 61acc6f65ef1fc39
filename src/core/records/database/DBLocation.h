#pragma once

#include "core/records/create/CMLocation.h"

#include <QString>

// A server location a database can be moved to: the same record GET
// "/nodes/available" gives the create menu (an absent id is the platform's
// default location; the country code "own" marks a server of the user's own).
using DBLocation = CMLocation;
// Reply of GET "/nodes/available".
using DBLocations = CMLocationList;

namespace DBLocationKey {
// The key a database's settings name a place by: the node id, or "local"
// when there is none (the platform's default location).
inline QString of(const std::optional<QString>& nodeId) { return nodeId ? *nodeId : QStringLiteral("local"); }
inline QString of(const DBLocation& location) { return of(location.id); }
inline const QString& local()
{
    static const QString key = QStringLiteral("local");
    return key;
}
} // namespace DBLocationKey
