#pragma once

#include <QString>

class CanvasNode;

// The API paths of a workspace's services and databases (see WorkspacePaths
// for the rule every path builder follows).
namespace CanvasPaths {
QString services(const QString& workspaceSlug);      // "/projects/<ws>/services"
QString databases(const QString& workspaceSlug);     // "/projects/<ws>/databases"
QString serviceStats(const QString& workspaceSlug);  // ".../services/stats"
QString databaseStats(const QString& workspaceSlug); // ".../databases/stats"
// One node: "/projects/<ws>/services/<slug>" or "/projects/<ws>/databases/<slug>".
QString node(const QString& workspaceSlug, const CanvasNode& node);
} // namespace CanvasPaths
