#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of workspaces (the API calls them projects). Every path of an
// area is built in its one header under core/paths/, from fixed text and
// API::seg of each value, so a slug can never change what a path addresses.
namespace WorkspacePaths {
ApiPath list();                                 // "/projects"
ApiPath workspace(const QString& slug);         // "/projects/<slug>"
ApiPath deleteCode(const QString& slug);        // "/projects/<slug>/delete-code"
ApiPath pin(const QString& slug);               // "/projects/<slug>/pin"
ApiPath leave(const QString& slug);             // "/projects/<slug>/leave"
ApiPath network(const QString& slug);           // "/projects/<slug>/network"
} // namespace WorkspacePaths
