#pragma once

#include <QString>

// The API paths of Mesh, the workspaces' device network (see WorkspacePaths
// for the rule every path builder follows).
namespace MeshPaths {
QString workspaces();                        // "/mesh/workspaces"
QString status(const QString& workspaceSlug); // "/projects/<ws>/mesh"
} // namespace MeshPaths
