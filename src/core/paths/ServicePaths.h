#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

#include <optional>

// The API paths under a service (its NodeRef::path(), already escaped), for
// the service drawer's tabs. Ids the server sent go through API::seg, query
// values through API::queryValue, like every value from data.
namespace ServicePaths {
ApiPath branches(const ApiPath& service);                       // "<service>/branches"
ApiPath metrics(const ApiPath& service);                        // "<service>/metrics"
ApiPath metricsHistory(const ApiPath& service, int hours);      // "<service>/metrics/history?hours=<n>"
ApiPath usage(const ApiPath& service);                          // "<service>/usage"
ApiPath uptime(const ApiPath& service, int hours);              // "<service>/uptime?hours=<n>"
ApiPath usageDashboard(const ApiPath& service);                 // "<service>/usage-dashboard"
ApiPath protection(const ApiPath& service);                     // "<service>/protection"
ApiPath security(const ApiPath& service);                       // "<service>/security"
ApiPath securityScan(const ApiPath& service);                   // "<service>/security/scan"
ApiPath migrate(const ApiPath& service);                        // "<service>/migrate"
// "<service>/migrate/preflight", with "?targetNodeId=<id>" when a node is named.
ApiPath migratePreflight(const ApiPath& service, const std::optional<QString>& targetNodeId);
ApiPath autoDeploy(const ApiPath& service);                     // "<service>/auto-deploy"
ApiPath prPreview(const ApiPath& service);                      // "<service>/pr-preview"
ApiPath resources(const ApiPath& service);                      // "<service>/resources"
ApiPath registry(const ApiPath& service);                       // "<service>/registry"
ApiPath transfer(const ApiPath& service);                       // "<service>/transfer"
ApiPath restart(const ApiPath& service);                        // "<service>/restart"
ApiPath deploy(const ApiPath& service);                         // "<service>/deploy"
ApiPath stop(const ApiPath& service);                           // "<service>/stop"
ApiPath start(const ApiPath& service);                          // "<service>/start"
ApiPath env(const ApiPath& service);                            // "<service>/env"
ApiPath envVar(const ApiPath& service, const QString& key);     // "<service>/env/<key>"
ApiPath deploymentsSummary(const ApiPath& service);             // "<service>/deployments-summary"
// "<service>/deployments?<query>"; the query is already escaped.
ApiPath deployments(const ApiPath& service, const QString& query);
ApiPath deploymentsLatest(const ApiPath& service, int limit);   // "<service>/deployments?limit=<n>"
ApiPath deployment(const ApiPath& service, const QString& id);  // "<service>/deployments/<id>"
ApiPath redeploy(const ApiPath& service, const QString& id);    // "<service>/deployments/<id>/redeploy"
ApiPath domains(const ApiPath& service);                        // "<service>/domains"
ApiPath domain(const ApiPath& service, const QString& id);      // "<service>/domains/<id>"
ApiPath domainVerify(const ApiPath& domain);                    // "<domain>/verify"
ApiPath domainSsl(const ApiPath& domain);                       // "<domain>/ssl"
ApiPath domainCloudflareDns(const ApiPath& domain);             // "<domain>/cloudflare-dns"
ApiPath portDomains(const ApiPath& service);                    // "<service>/port-domains"
ApiPath portDomainRename(const ApiPath& service, const QString& id); // "<service>/port-domains/<id>/rename"
} // namespace ServicePaths
