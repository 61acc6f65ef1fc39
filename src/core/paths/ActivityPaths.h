#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of the audit log and the live activity stream (see
// WorkspacePaths for the rule every path builder follows).
namespace ActivityPaths {
// "/audit?source=cli&limit=<limit>": the latest command-line events.
ApiPath cliAudit(int limit);
// "/audit?search=<search>&writesOnly=1&limit=<limit>": the latest changes
// that name `search`.
ApiPath writesAudit(const QString& search, int limit);
ApiPath stream(); // "/events/activity"
} // namespace ActivityPaths
