#include "core/paths/BillingPaths.h"

QString BillingPaths::usageLimits() { return QStringLiteral("/subscription/usage-limits"); }
