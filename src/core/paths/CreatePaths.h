#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths the create menu posts a new node to, and the templates it
// offers (see WorkspacePaths for the rule every path builder follows). A
// service from a repository or an image goes to CanvasPaths::services, a
// database to CanvasPaths::databases.
namespace CreatePaths {
ApiPath templates(const QString& ws);   // "/projects/<ws>/marketplace/templates"
ApiPath marketplace(const QString& ws); // "/projects/<ws>/marketplace"
ApiPath blank(const QString& ws);       // "/projects/<ws>/blank"
ApiPath windows(const QString& ws);     // "/projects/<ws>/windows"
} // namespace CreatePaths
