/*
 * Builds the request paths for a GitHub connection, with fixed text written as is and caller
 * values escaped first.
 */
#include "core/paths/GitHubPaths.h"

#include "core/API.h"

ApiPath GitHubPaths::status() { return ApiPath::fromText(QStringLiteral("/auth/github/status")); }
ApiPath GitHubPaths::collaborators() { return ApiPath::fromText(QStringLiteral("/github/collaborators")); }
// Starts from the plain path, so both overloads share one prefix. The key is written even when
// repoUrl is empty.
ApiPath GitHubPaths::collaborators(const QString& repoUrl)
{
    return ApiPath::fromText(collaborators() + QStringLiteral("?repoUrl=") + API::queryValue(repoUrl));
}

ApiPath GitHubPaths::repos(const QString& search)
{
    // The page query comes first, so a search can be joined with "&": "api" gives
    // "/github/repos?page=1&search=api".
    QString path = QStringLiteral("/github/repos?page=1");
    if (!search.isEmpty())
        path += QStringLiteral("&search=") + API::queryValue(search);
    return ApiPath::fromText(path);
}

ApiPath GitHubPaths::branches(const QString& owner, const QString& repo)
{
    // Owner and repo are escaped apart, so the slash between them stays a separator.
    return ApiPath::fromText(QStringLiteral("/github/repos/") + API::seg(owner) + QLatin1Char('/') + API::seg(repo)
                             + QStringLiteral("/branches"));
}
