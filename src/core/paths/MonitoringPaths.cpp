/*
 * Builds the billing monitoring path, adding the refresh query only when asked.
 */
#include "core/paths/MonitoringPaths.h"

ApiPath MonitoringPaths::monitoring(bool refresh)
{
    QString path = QStringLiteral("/projects/billing/monitoring");
    if (refresh)
        path += QStringLiteral("?refresh=1");
    return ApiPath::fromText(path);
}
