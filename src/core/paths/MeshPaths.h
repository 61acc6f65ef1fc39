#pragma once

#include <QString>

// The API paths of Mesh, the workspaces' device network (see WorkspacePaths
// for the rule every path builder follows). Every id taken from a record is
// one escaped segment.
namespace MeshPaths {
QString workspaces();                        // "/mesh/workspaces"
QString status(const QString& workspaceSlug); // "/projects/<ws>/mesh"

// The network's power and settings.
QString enable(const QString& ws);   // ".../mesh/enable"
QString disable(const QString& ws);  // ".../mesh/disable"
QString resume(const QString& ws);   // ".../mesh/resume"
QString usage(const QString& ws);    // ".../mesh/usage"
QString settings(const QString& ws); // ".../mesh/settings"
QString events(const QString& ws);   // ".../mesh/events?limit=200"

// Devices, members, routes and keys.
QString nodes(const QString& ws);                                         // ".../mesh/nodes"
QString node(const QString& ws, const QString& nodeId, const QString& action); // ".../nodes/<id>/<action>"
QString members(const QString& ws);                                       // ".../mesh/members"
QString registerLink(const QString& ws);                                  // ".../mesh/register-link"
QString routes(const QString& ws);                                        // ".../mesh/routes"
QString keys(const QString& ws);                                          // ".../mesh/keys"
QString revokeKey(const QString& ws, const QString& keyId);               // ".../keys/<id>/revoke"

// People and sign-ins.
QString people(const QString& ws);                                            // ".../mesh/people"
QString person(const QString& ws, const QString& userId, const QString& action); // ".../people/<id>/<action>"
QString signIns(const QString& ws);                                           // ".../mesh/signins"
QString signIn(const QString& ws, const QString& id, const QString& action);  // ".../signins/<id>/<action>"

// The policy and what it allows.
QString policy(const QString& ws);                     // ".../mesh/policy"
QString policyValidate(const QString& ws);             // ".../mesh/policy/validate"
QString policyVersions(const QString& ws);             // ".../mesh/policy/versions"
QString policyVersion(const QString& ws, qint64 version); // ".../mesh/policy/versions/<n>"
QString policyRollback(const QString& ws);             // ".../mesh/policy/rollback"
QString policyTemplates(const QString& ws);            // ".../mesh/policy/templates"
QString policyRulesPreview(const QString& ws);         // ".../mesh/policy/rules/preview"
QString policyRules(const QString& ws);                // ".../mesh/policy/rules"
QString access(const QString& ws);                     // ".../mesh/access"
QString accessVerify(const QString& ws);               // ".../mesh/access/verify"
} // namespace MeshPaths
