/*
 * Appends the service and database collections to the workspace path from WorkspacePaths, then
 * builds the stats and single-node paths on those collections.
 */
#include "core/paths/CanvasPaths.h"

#include "core/API.h"
#include "core/paths/WorkspacePaths.h"
#include "core/records/CanvasNode.h"

ApiPath CanvasPaths::services(const QString& workspaceSlug)
{
    return ApiPath::fromText(WorkspacePaths::workspace(workspaceSlug) + QStringLiteral("/services"));
}

ApiPath CanvasPaths::databases(const QString& workspaceSlug)
{
    return ApiPath::fromText(WorkspacePaths::workspace(workspaceSlug) + QStringLiteral("/databases"));
}

ApiPath CanvasPaths::serviceStats(const QString& workspaceSlug) { return ApiPath::fromText(services(workspaceSlug) + QStringLiteral("/stats")); }

ApiPath CanvasPaths::databaseStats(const QString& workspaceSlug)
{
    return ApiPath::fromText(databases(workspaceSlug) + QStringLiteral("/stats"));
}

ApiPath CanvasPaths::node(const QString& workspaceSlug, const CanvasNode& node)
{
    // The parentheses matter: + binds tighter than ?:, so without them the slug would be added
    // only to the databases path. Any node that is not a service is addressed as a database.
    return ApiPath::fromText((node.isService() ? services(workspaceSlug) : databases(workspaceSlug)) + QLatin1Char('/')
        + API::seg(node.slug()));
}
