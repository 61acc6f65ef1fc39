#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API path of the usage-monitoring pane (see WorkspacePaths for the rule
// every path builder follows).
namespace MonitoringPaths {
// "/projects/billing/monitoring", with "?refresh=1" when the user asks the
// server to compute fresh figures.
ApiPath monitoring(bool refresh);
} // namespace MonitoringPaths
