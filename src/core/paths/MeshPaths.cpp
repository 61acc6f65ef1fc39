#include "core/paths/MeshPaths.h"

#include "core/API.h"
#include "core/paths/WorkspacePaths.h"

namespace {
QString under(const QString& ws, QLatin1StringView suffix) { return MeshPaths::status(ws) + suffix; }
QString slash(const QString& id) { return QLatin1Char('/') + API::seg(id); }
} // namespace

QString MeshPaths::workspaces() { return QStringLiteral("/mesh/workspaces"); }
QString MeshPaths::status(const QString& workspaceSlug)
{
    return WorkspacePaths::workspace(workspaceSlug) + QStringLiteral("/mesh");
}

QString MeshPaths::enable(const QString& ws) { return under(ws, QLatin1StringView("/enable")); }
QString MeshPaths::disable(const QString& ws) { return under(ws, QLatin1StringView("/disable")); }
QString MeshPaths::resume(const QString& ws) { return under(ws, QLatin1StringView("/resume")); }
QString MeshPaths::usage(const QString& ws) { return under(ws, QLatin1StringView("/usage")); }
QString MeshPaths::settings(const QString& ws) { return under(ws, QLatin1StringView("/settings")); }
QString MeshPaths::events(const QString& ws) { return under(ws, QLatin1StringView("/events?limit=200")); }

QString MeshPaths::nodes(const QString& ws) { return under(ws, QLatin1StringView("/nodes")); }
QString MeshPaths::node(const QString& ws, const QString& nodeId, const QString& action)
{
    return nodes(ws) + slash(nodeId) + QLatin1Char('/') + action;
}
QString MeshPaths::members(const QString& ws) { return under(ws, QLatin1StringView("/members")); }
QString MeshPaths::registerLink(const QString& ws) { return under(ws, QLatin1StringView("/register-link")); }
QString MeshPaths::routes(const QString& ws) { return under(ws, QLatin1StringView("/routes")); }
QString MeshPaths::keys(const QString& ws) { return under(ws, QLatin1StringView("/keys")); }
QString MeshPaths::revokeKey(const QString& ws, const QString& keyId)
{
    return keys(ws) + slash(keyId) + QStringLiteral("/revoke");
}

QString MeshPaths::people(const QString& ws) { return under(ws, QLatin1StringView("/people")); }
QString MeshPaths::person(const QString& ws, const QString& userId, const QString& action)
{
    return people(ws) + slash(userId) + QLatin1Char('/') + action;
}
QString MeshPaths::signIns(const QString& ws) { return under(ws, QLatin1StringView("/signins")); }
QString MeshPaths::signIn(const QString& ws, const QString& id, const QString& action)
{
    return signIns(ws) + slash(id) + QLatin1Char('/') + action;
}

QString MeshPaths::policy(const QString& ws) { return under(ws, QLatin1StringView("/policy")); }
QString MeshPaths::policyValidate(const QString& ws) { return under(ws, QLatin1StringView("/policy/validate")); }
QString MeshPaths::policyVersions(const QString& ws) { return under(ws, QLatin1StringView("/policy/versions")); }
QString MeshPaths::policyVersion(const QString& ws, qint64 version)
{
    return policyVersions(ws) + QLatin1Char('/') + QString::number(version);
}
QString MeshPaths::policyRollback(const QString& ws) { return under(ws, QLatin1StringView("/policy/rollback")); }
QString MeshPaths::policyTemplates(const QString& ws) { return under(ws, QLatin1StringView("/policy/templates")); }
QString MeshPaths::policyRulesPreview(const QString& ws)
{
    return under(ws, QLatin1StringView("/policy/rules/preview"));
}
QString MeshPaths::policyRules(const QString& ws) { return under(ws, QLatin1StringView("/policy/rules")); }
QString MeshPaths::access(const QString& ws) { return under(ws, QLatin1StringView("/access")); }
QString MeshPaths::accessVerify(const QString& ws) { return under(ws, QLatin1StringView("/access/verify")); }
