#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of Mesh, the workspaces' device network (see WorkspacePaths
// for the rule every path builder follows). Every id taken from a record is
// one escaped segment.
namespace MeshPaths {
ApiPath workspaces();                        // "/mesh/workspaces"
ApiPath status(const QString& workspaceSlug); // "/projects/<ws>/mesh"

// The network's power and settings.
ApiPath enable(const QString& ws);   // ".../mesh/enable"
ApiPath disable(const QString& ws);  // ".../mesh/disable"
ApiPath resume(const QString& ws);   // ".../mesh/resume"
ApiPath usage(const QString& ws);    // ".../mesh/usage"
ApiPath settings(const QString& ws); // ".../mesh/settings"
ApiPath events(const QString& ws);   // ".../mesh/events?limit=200"

// Devices, members, routes and keys.
ApiPath nodes(const QString& ws);                                         // ".../mesh/nodes"
ApiPath node(const QString& ws, const QString& nodeId, const QString& action); // ".../nodes/<id>/<action>"
ApiPath members(const QString& ws);                                       // ".../mesh/members"
ApiPath registerLink(const QString& ws);                                  // ".../mesh/register-link"
ApiPath routes(const QString& ws);                                        // ".../mesh/routes"
ApiPath keys(const QString& ws);                                          // ".../mesh/keys"
ApiPath revokeKey(const QString& ws, const QString& keyId);               // ".../keys/<id>/revoke"

// People and sign-ins.
ApiPath people(const QString& ws);                                            // ".../mesh/people"
ApiPath person(const QString& ws, const QString& userId, const QString& action); // ".../people/<id>/<action>"
ApiPath signIns(const QString& ws);                                           // ".../mesh/signins"
ApiPath signIn(const QString& ws, const QString& id, const QString& action);  // ".../signins/<id>/<action>"

// The policy and what it allows.
ApiPath policy(const QString& ws);                     // ".../mesh/policy"
ApiPath policyValidate(const QString& ws);             // ".../mesh/policy/validate"
ApiPath policyVersions(const QString& ws);             // ".../mesh/policy/versions"
ApiPath policyVersion(const QString& ws, qint64 version); // ".../mesh/policy/versions/<n>"
ApiPath policyRollback(const QString& ws);             // ".../mesh/policy/rollback"
ApiPath policyTemplates(const QString& ws);            // ".../mesh/policy/templates"
ApiPath policyRulesPreview(const QString& ws);         // ".../mesh/policy/rules/preview"
ApiPath policyRules(const QString& ws);                // ".../mesh/policy/rules"
ApiPath access(const QString& ws);                     // ".../mesh/access"
ApiPath accessVerify(const QString& ws);               // ".../mesh/access/verify"

// One service's place on the network (the service drawer's Mesh tab).
ApiPath services(const QString& ws);                                  // ".../mesh/services"
ApiPath service(const QString& ws, const QString& serviceSlug);      // ".../mesh/services/<slug>"
ApiPath servicePrivate(const QString& ws, const QString& serviceSlug); // ".../services/<slug>/private"
ApiPath serviceCheck(const QString& ws, const QString& serviceSlug);   // ".../services/<slug>/check"
} // namespace MeshPaths
