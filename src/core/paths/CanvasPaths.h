#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

class CanvasNode;

// The API paths of a workspace's services and databases (see WorkspacePaths
// for the rule every path builder follows).
namespace CanvasPaths {
ApiPath services(const QString& workspaceSlug);      // "/projects/<ws>/services"
ApiPath databases(const QString& workspaceSlug);     // "/projects/<ws>/databases"
ApiPath serviceStats(const QString& workspaceSlug);  // ".../services/stats"
ApiPath databaseStats(const QString& workspaceSlug); // ".../databases/stats"
// One node: "/projects/<ws>/services/<slug>" or "/projects/<ws>/databases/<slug>".
ApiPath node(const QString& workspaceSlug, const CanvasNode& node);
} // namespace CanvasPaths
