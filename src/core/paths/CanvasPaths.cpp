#include "core/paths/CanvasPaths.h"

#include "core/API.h"
#include "core/paths/WorkspacePaths.h"
#include "core/records/CanvasNode.h"

QString CanvasPaths::services(const QString& workspaceSlug)
{
    return WorkspacePaths::workspace(workspaceSlug) + QStringLiteral("/services");
}

QString CanvasPaths::databases(const QString& workspaceSlug)
{
    return WorkspacePaths::workspace(workspaceSlug) + QStringLiteral("/databases");
}

QString CanvasPaths::serviceStats(const QString& workspaceSlug) { return services(workspaceSlug) + QStringLiteral("/stats"); }

QString CanvasPaths::databaseStats(const QString& workspaceSlug)
{
    return databases(workspaceSlug) + QStringLiteral("/stats");
}

QString CanvasPaths::node(const QString& workspaceSlug, const CanvasNode& node)
{
    return (node.isService() ? services(workspaceSlug) : databases(workspaceSlug)) + QLatin1Char('/')
        + API::seg(node.slug());
}
