#pragma once

#include <QString>

// The API paths of the subscription and its spending (see WorkspacePaths for
// the rule every path builder follows).
namespace BillingPaths {
QString usageLimits(); // "/subscription/usage-limits"
QString currentSubscription(); // "/subscription/current"
} // namespace BillingPaths
