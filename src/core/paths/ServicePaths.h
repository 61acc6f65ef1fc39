#pragma once

#include <QString>

#include <optional>

// The API paths under a service (its NodeRef::path(), already escaped), for
// the service drawer's tabs. Ids the server sent go through API::seg, query
// values through API::queryValue, like every value from data.
namespace ServicePaths {
QString branches(const QString& service);                       // "<service>/branches"
QString metrics(const QString& service);                        // "<service>/metrics"
QString metricsHistory(const QString& service, int hours);      // "<service>/metrics/history?hours=<n>"
QString usage(const QString& service);                          // "<service>/usage"
QString uptime(const QString& service, int hours);              // "<service>/uptime?hours=<n>"
QString usageDashboard(const QString& service);                 // "<service>/usage-dashboard"
QString protection(const QString& service);                     // "<service>/protection"
QString security(const QString& service);                       // "<service>/security"
QString securityScan(const QString& service);                   // "<service>/security/scan"
QString migrate(const QString& service);                        // "<service>/migrate"
// "<service>/migrate/preflight", with "?targetNodeId=<id>" when a node is named.
QString migratePreflight(const QString& service, const std::optional<QString>& targetNodeId);
QString autoDeploy(const QString& service);                     // "<service>/auto-deploy"
QString prPreview(const QString& service);                      // "<service>/pr-preview"
QString resources(const QString& service);                      // "<service>/resources"
QString registry(const QString& service);                       // "<service>/registry"
QString transfer(const QString& service);                       // "<service>/transfer"
QString restart(const QString& service);                        // "<service>/restart"
QString deploy(const QString& service);                         // "<service>/deploy"
QString env(const QString& service);                            // "<service>/env"
QString envVar(const QString& service, const QString& key);     // "<service>/env/<key>"
QString deploymentsSummary(const QString& service);             // "<service>/deployments-summary"
// "<service>/deployments?<query>"; the query is already escaped.
QString deployments(const QString& service, const QString& query);
QString deploymentsLatest(const QString& service, int limit);   // "<service>/deployments?limit=<n>"
QString deployment(const QString& service, const QString& id);  // "<service>/deployments/<id>"
QString redeploy(const QString& service, const QString& id);    // "<service>/deployments/<id>/redeploy"
QString domains(const QString& service);                        // "<service>/domains"
QString domain(const QString& service, const QString& id);      // "<service>/domains/<id>"
QString domainVerify(const QString& domain);                    // "<domain>/verify"
QString domainSsl(const QString& domain);                       // "<domain>/ssl"
QString domainCloudflareDns(const QString& domain);             // "<domain>/cloudflare-dns"
QString portDomains(const QString& service);                    // "<service>/port-domains"
QString portDomainRename(const QString& service, const QString& id); // "<service>/port-domains/<id>/rename"
} // namespace ServicePaths
