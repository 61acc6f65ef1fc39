/*
 * Builds preview paths in two steps: preview() turns a service path and PR number into a preview
 * path, which the later functions then extend.
 */
#include "core/paths/PreviewPaths.h"

#include "core/API.h"

namespace PreviewPaths {

ApiPath list(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/previews")); }
ApiPath sync(const ApiPath& service) { return ApiPath::fromText(list(service) + QStringLiteral("/sync")); }
// Hangs directly under the service, not under its previews.
ApiPath branches(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/branches")); }
ApiPath branchDeploy(const ApiPath& service) { return ApiPath::fromText(list(service) + QStringLiteral("/branch")); }
ApiPath createPr(const ApiPath& service) { return ApiPath::fromText(list(service) + QStringLiteral("/create-pr")); }
ApiPath database(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/preview-db")); }

ApiPath preview(const ApiPath& service, qint64 prNumber)
{
    // PR 42 gives "<service>/previews/42".
    return ApiPath::fromText(list(service) + QLatin1Char('/') + API::seg(QString::number(prNumber)));
}

// From here on the argument must be a result of preview(). A service path has the same type and
// would compile, but would address the service instead.
ApiPath merge(const ApiPath& preview) { return ApiPath::fromText(preview + QStringLiteral("/merge")); }
ApiPath extend(const ApiPath& preview) { return ApiPath::fromText(preview + QStringLiteral("/extend")); }
ApiPath redeploy(const ApiPath& preview) { return ApiPath::fromText(preview + QStringLiteral("/redeploy")); }
ApiPath domains(const ApiPath& preview) { return ApiPath::fromText(preview + QStringLiteral("/domains")); }
ApiPath domain(const ApiPath& preview, const QString& domainId)
{
    // Only the id is escaped, since the preview path already is and must not be escaped twice.
    return ApiPath::fromText(domains(preview) + QLatin1Char('/') + API::seg(domainId));
}
ApiPath env(const ApiPath& preview) { return ApiPath::fromText(preview + QStringLiteral("/env")); }
ApiPath envVar(const ApiPath& preview, const QString& varId) { return ApiPath::fromText(env(preview) + QLatin1Char('/') + API::seg(varId)); }

} // namespace PreviewPaths
