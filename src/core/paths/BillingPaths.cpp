#include "core/paths/BillingPaths.h"

QString BillingPaths::usageLimits() { return QStringLiteral("/subscription/usage-limits"); }
QString BillingPaths::currentSubscription() { return QStringLiteral("/subscription/current"); }
