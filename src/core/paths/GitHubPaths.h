#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of the user's GitHub connection: its status, the
// repositories and branches it reaches, and the collaborators it can invite
// (see WorkspacePaths for the rule every path builder follows).
namespace GitHubPaths {
ApiPath status();        // "/auth/github/status"
ApiPath collaborators(); // "/github/collaborators"
// "/github/collaborators?repoUrl=<repoUrl>": those of one repository.
ApiPath collaborators(const QString& repoUrl);
// "/github/repos?page=1", with "&search=<search>" when search is not empty.
ApiPath repos(const QString& search);
// "/github/repos/<owner>/<repo>/branches", each name one escaped segment.
ApiPath branches(const QString& owner, const QString& repo);
} // namespace GitHubPaths
