#pragma once

#include <QString>

// The API paths of workspaces (the API calls them projects). Every path of an
// area is built in its one header under core/paths/, from fixed text and
// API::seg of each value, so a slug can never change what a path addresses.
namespace WorkspacePaths {
QString list();                                 // "/projects"
QString workspace(const QString& slug);         // "/projects/<slug>"
QString deleteCode(const QString& slug);        // "/projects/<slug>/delete-code"
QString pin(const QString& slug);               // "/projects/<slug>/pin"
QString leave(const QString& slug);             // "/projects/<slug>/leave"
} // namespace WorkspacePaths
