/*
 * Builds the request paths of a workspace's mesh network. Apart from the workspace list, they grow
 * from status(), which adds "/mesh" to the workspace path. Fixed endpoints go through under(),
 * while paths for one record extend their collection's path with an escaped id. A change to a
 * collection path therefore moves the record paths built on it too.
 */
#include "core/paths/MeshPaths.h"

#include "core/API.h"
#include "core/paths/WorkspacePaths.h"

namespace {
// Joins a fixed suffix to the workspace's mesh path. The suffix is not escaped and must bring its
// own leading slash, so pass literals here and send ids through slash().
QString under(const QString& ws, QLatin1StringView suffix) { return MeshPaths::status(ws) + suffix; }
// Escapes an id as one segment and puts the separator before it, so a slash inside the id cannot
// add a path level.
QString slash(const QString& id) { return QLatin1Char('/') + API::seg(id); }
} // namespace

// Takes no workspace, so it sits outside the prefix the other paths share.
ApiPath MeshPaths::workspaces() { return ApiPath::fromText(QStringLiteral("/mesh/workspaces")); }
ApiPath MeshPaths::status(const QString& workspaceSlug)
{
    return ApiPath::fromText(WorkspacePaths::workspace(workspaceSlug) + QStringLiteral("/mesh"));
}

ApiPath MeshPaths::enable(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/enable"))); }
ApiPath MeshPaths::disable(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/disable"))); }
ApiPath MeshPaths::resume(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/resume"))); }
ApiPath MeshPaths::usage(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/usage"))); }
ApiPath MeshPaths::settings(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/settings"))); }
// The limit is part of the path, so nothing that needs a further segment can be built on this
// result.
ApiPath MeshPaths::events(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/events?limit=200"))); }

ApiPath MeshPaths::nodes(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/nodes"))); }
// Only nodeId is escaped here. The action is appended as given, so it must be a ready path part
// and not a value from data: node "n1" with action "x" ends in "/nodes/n1/x".
ApiPath MeshPaths::node(const QString& ws, const QString& nodeId, const QString& action)
{
    return ApiPath::fromText(nodes(ws) + slash(nodeId) + QLatin1Char('/') + action);
}
ApiPath MeshPaths::members(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/members"))); }
ApiPath MeshPaths::registerLink(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/register-link"))); }
ApiPath MeshPaths::routes(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/routes"))); }
ApiPath MeshPaths::keys(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/keys"))); }
// Extends keys(), so the key id lands between the collection and the verb, as in
// "/keys/k1/revoke".
ApiPath MeshPaths::revokeKey(const QString& ws, const QString& keyId)
{
    return ApiPath::fromText(keys(ws) + slash(keyId) + QStringLiteral("/revoke"));
}

ApiPath MeshPaths::people(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/people"))); }
// Follows the same rule as node(): the user id is escaped, the action is not.
ApiPath MeshPaths::person(const QString& ws, const QString& userId, const QString& action)
{
    return ApiPath::fromText(people(ws) + slash(userId) + QLatin1Char('/') + action);
}
ApiPath MeshPaths::signIns(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/signins"))); }
// The id is escaped and the action is added as it stands, as in node() and person().
ApiPath MeshPaths::signIn(const QString& ws, const QString& id, const QString& action)
{
    return ApiPath::fromText(signIns(ws) + slash(id) + QLatin1Char('/') + action);
}

ApiPath MeshPaths::policy(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/policy"))); }
ApiPath MeshPaths::policyValidate(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/policy/validate"))); }
ApiPath MeshPaths::policyVersions(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/policy/versions"))); }
// The version is a number, so its text holds nothing that needs escaping: 7 ends in
// "/policy/versions/7".
ApiPath MeshPaths::policyVersion(const QString& ws, qint64 version)
{
    return ApiPath::fromText(policyVersions(ws) + QLatin1Char('/') + QString::number(version));
}
// The path names no version, unlike policyVersion().
ApiPath MeshPaths::policyRollback(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/policy/rollback"))); }
ApiPath MeshPaths::policyTemplates(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/policy/templates"))); }
ApiPath MeshPaths::policyRulesPreview(const QString& ws)
{
    return ApiPath::fromText(under(ws, QLatin1StringView("/policy/rules/preview")));
}
ApiPath MeshPaths::policyRules(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/policy/rules"))); }
ApiPath MeshPaths::access(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/access"))); }
ApiPath MeshPaths::accessVerify(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/access/verify"))); }

ApiPath MeshPaths::services(const QString& ws) { return ApiPath::fromText(under(ws, QLatin1StringView("/services"))); }
// Base of the two per-service paths below, which inherit its escaping of the slug and add only
// fixed text.
ApiPath MeshPaths::service(const QString& ws, const QString& serviceSlug)
{
    return ApiPath::fromText(services(ws) + slash(serviceSlug));
}
ApiPath MeshPaths::servicePrivate(const QString& ws, const QString& serviceSlug)
{
    return ApiPath::fromText(service(ws, serviceSlug) + QStringLiteral("/private"));
}
ApiPath MeshPaths::serviceCheck(const QString& ws, const QString& serviceSlug)
{
    return ApiPath::fromText(service(ws, serviceSlug) + QStringLiteral("/check"));
}
