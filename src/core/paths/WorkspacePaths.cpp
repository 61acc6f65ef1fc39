/*
 * Builds each path by extending a shorter one: workspace() appends the slug to list(), and the
 * four action paths append fixed text to workspace(). The slug therefore passes through API::seg
 * in one place, whichever path is asked for.
 */
#include "core/paths/WorkspacePaths.h"

#include "core/API.h"

ApiPath WorkspacePaths::list() { return ApiPath::fromText(QStringLiteral("/projects")); }
ApiPath WorkspacePaths::workspace(const QString& slug) { return ApiPath::fromText(list() + QLatin1Char('/') + API::seg(slug)); }
ApiPath WorkspacePaths::deleteCode(const QString& slug) { return ApiPath::fromText(workspace(slug) + QStringLiteral("/delete-code")); }
ApiPath WorkspacePaths::pin(const QString& slug) { return ApiPath::fromText(workspace(slug) + QStringLiteral("/pin")); }
ApiPath WorkspacePaths::leave(const QString& slug) { return ApiPath::fromText(workspace(slug) + QStringLiteral("/leave")); }
ApiPath WorkspacePaths::network(const QString& slug) { return ApiPath::fromText(workspace(slug) + QStringLiteral("/network")); }
