/*
 * Appends a fixed ending to the workspace path through one local helper.
 */
#include "core/paths/CreatePaths.h"

#include "core/paths/WorkspacePaths.h"

namespace {
// Joins the two parts without a separator, so `suffix` has to begin with "/"; "/blank" gives the
// workspace path followed by "/blank".
ApiPath workspacePath(const QString& ws, QLatin1StringView suffix)
{
    return ApiPath::fromText(WorkspacePaths::workspace(ws) + suffix);
}
} // namespace

ApiPath CreatePaths::templates(const QString& ws) { return workspacePath(ws, QLatin1StringView("/marketplace/templates")); }
ApiPath CreatePaths::marketplace(const QString& ws) { return workspacePath(ws, QLatin1StringView("/marketplace")); }
ApiPath CreatePaths::blank(const QString& ws) { return workspacePath(ws, QLatin1StringView("/blank")); }
ApiPath CreatePaths::windows(const QString& ws) { return workspacePath(ws, QLatin1StringView("/windows")); }
