/*
 * Builds the request paths under one service from its ready, escaped base path. Most functions add
 * a fixed suffix; those for a single record extend a collection path with an escaped id or key.
 * The domain actions instead take the result of domain(), so that path has to be built first.
 */
#include "core/paths/ServicePaths.h"

#include "core/API.h"

namespace ServicePaths {

ApiPath branches(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/branches")); }
ApiPath metrics(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/metrics")); }
ApiPath metricsHistory(const ApiPath& service, int hours)
{
    // Goes through metrics(), so 24 hours gives "<service>/metrics/history?hours=24". The number
    // is not range checked.
    return ApiPath::fromText(metrics(service) + QStringLiteral("/history?hours=") + QString::number(hours));
}
ApiPath usage(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/usage")); }
ApiPath uptime(const ApiPath& service, int hours) { return ApiPath::fromText(service + QStringLiteral("/uptime?hours=") + QString::number(hours)); }
ApiPath usageDashboard(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/usage-dashboard")); }
ApiPath protection(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/protection")); }
ApiPath security(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/security")); }
// Extends security(), so the scan path follows any change to that one.
ApiPath securityScan(const ApiPath& service) { return ApiPath::fromText(security(service) + QStringLiteral("/scan")); }
ApiPath migrate(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/migrate")); }
// An unset target leaves the query out. A target that is set but empty still writes
// "?targetNodeId=", so pass nullopt, not an empty string, to name no node.
ApiPath migratePreflight(const ApiPath& service, const std::optional<QString>& targetNodeId)
{
    const QString path = migrate(service) + QStringLiteral("/preflight");
    return ApiPath::fromText(targetNodeId ? path + QStringLiteral("?targetNodeId=") + API::queryValue(*targetNodeId) : path);
}
ApiPath autoDeploy(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/auto-deploy")); }
ApiPath prPreview(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/pr-preview")); }
ApiPath resources(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/resources")); }
ApiPath registry(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/registry")); }
ApiPath transfer(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/transfer")); }
ApiPath restart(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/restart")); }
ApiPath deploy(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/deploy")); }
ApiPath stop(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/stop")); }
ApiPath start(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/start")); }
ApiPath env(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/env")); }
// Addressed by the variable's key, not by an id. The key is escaped as one segment, so a slash in
// it does not add a path level.
ApiPath envVar(const ApiPath& service, const QString& key) { return ApiPath::fromText(env(service) + QLatin1Char('/') + API::seg(key)); }
ApiPath deploymentsSummary(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/deployments-summary")); }
ApiPath deployments(const ApiPath& service, const QString& query)
{
    // The question mark is written even for an empty query, and the query is not escaped here.
    // Callers must pass finished "key=value" text joined with "&".
    return ApiPath::fromText(service + QStringLiteral("/deployments?") + query);
}
// Hands deployments() a ready query: a limit of 10 gives "<service>/deployments?limit=10".
ApiPath deploymentsLatest(const ApiPath& service, int limit)
{
    return ApiPath::fromText(deployments(service, QStringLiteral("limit=") + QString::number(limit)));
}
ApiPath deployment(const ApiPath& service, const QString& id)
{
    // Writes the prefix again because deployments() ends in a query, after which no path segment
    // can follow.
    return ApiPath::fromText(service + QStringLiteral("/deployments/") + API::seg(id));
}
// Built on deployment(), so the id is already escaped when "/redeploy" is added.
ApiPath redeploy(const ApiPath& service, const QString& id) { return ApiPath::fromText(deployment(service, id) + QStringLiteral("/redeploy")); }
ApiPath domains(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/domains")); }
ApiPath domain(const ApiPath& service, const QString& id) { return ApiPath::fromText(domains(service) + QLatin1Char('/') + API::seg(id)); }
// This and the next two take the path from domain(), not the service path. Both are ApiPath, so
// the compiler will not catch a mix-up.
ApiPath domainVerify(const ApiPath& domain) { return ApiPath::fromText(domain + QStringLiteral("/verify")); }
ApiPath domainSsl(const ApiPath& domain) { return ApiPath::fromText(domain + QStringLiteral("/ssl")); }
ApiPath domainCloudflareDns(const ApiPath& domain) { return ApiPath::fromText(domain + QStringLiteral("/cloudflare-dns")); }
ApiPath portDomains(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/port-domains")); }
ApiPath portDomainRename(const ApiPath& service, const QString& id)
{
    // The id goes under "/port-domains", a separate collection from domains(), and sits between it
    // and the verb.
    return ApiPath::fromText(portDomains(service) + QLatin1Char('/') + API::seg(id) + QStringLiteral("/rename"));
}

} // namespace ServicePaths
