#include "core/paths/MeshPaths.h"

#include "core/paths/WorkspacePaths.h"

QString MeshPaths::workspaces() { return QStringLiteral("/mesh/workspaces"); }
QString MeshPaths::status(const QString& workspaceSlug)
{
    return WorkspacePaths::workspace(workspaceSlug) + QStringLiteral("/mesh");
}
