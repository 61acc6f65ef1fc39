#include "core/paths/ServicePaths.h"

#include "core/API.h"

namespace ServicePaths {

QString branches(const QString& service) { return service + QStringLiteral("/branches"); }
QString metrics(const QString& service) { return service + QStringLiteral("/metrics"); }
QString metricsHistory(const QString& service, int hours)
{
    return metrics(service) + QStringLiteral("/history?hours=") + QString::number(hours);
}
QString usage(const QString& service) { return service + QStringLiteral("/usage"); }
QString uptime(const QString& service, int hours) { return service + QStringLiteral("/uptime?hours=") + QString::number(hours); }
QString usageDashboard(const QString& service) { return service + QStringLiteral("/usage-dashboard"); }
QString protection(const QString& service) { return service + QStringLiteral("/protection"); }
QString security(const QString& service) { return service + QStringLiteral("/security"); }
QString securityScan(const QString& service) { return security(service) + QStringLiteral("/scan"); }
QString migrate(const QString& service) { return service + QStringLiteral("/migrate"); }
QString migratePreflight(const QString& service, const std::optional<QString>& targetNodeId)
{
    const QString path = migrate(service) + QStringLiteral("/preflight");
    return targetNodeId ? path + QStringLiteral("?targetNodeId=") + API::queryValue(*targetNodeId) : path;
}
QString autoDeploy(const QString& service) { return service + QStringLiteral("/auto-deploy"); }
QString prPreview(const QString& service) { return service + QStringLiteral("/pr-preview"); }
QString resources(const QString& service) { return service + QStringLiteral("/resources"); }
QString registry(const QString& service) { return service + QStringLiteral("/registry"); }
QString transfer(const QString& service) { return service + QStringLiteral("/transfer"); }
QString restart(const QString& service) { return service + QStringLiteral("/restart"); }
QString deploy(const QString& service) { return service + QStringLiteral("/deploy"); }
QString env(const QString& service) { return service + QStringLiteral("/env"); }
QString envVar(const QString& service, const QString& key) { return env(service) + QLatin1Char('/') + API::seg(key); }
QString deploymentsSummary(const QString& service) { return service + QStringLiteral("/deployments-summary"); }
QString deployments(const QString& service, const QString& query)
{
    return service + QStringLiteral("/deployments?") + query;
}
QString deploymentsLatest(const QString& service, int limit)
{
    return deployments(service, QStringLiteral("limit=") + QString::number(limit));
}
QString deployment(const QString& service, const QString& id)
{
    return service + QStringLiteral("/deployments/") + API::seg(id);
}
QString redeploy(const QString& service, const QString& id) { return deployment(service, id) + QStringLiteral("/redeploy"); }
QString domains(const QString& service) { return service + QStringLiteral("/domains"); }
QString domain(const QString& service, const QString& id) { return domains(service) + QLatin1Char('/') + API::seg(id); }
QString domainVerify(const QString& domain) { return domain + QStringLiteral("/verify"); }
QString domainSsl(const QString& domain) { return domain + QStringLiteral("/ssl"); }
QString domainCloudflareDns(const QString& domain) { return domain + QStringLiteral("/cloudflare-dns"); }
QString portDomains(const QString& service) { return service + QStringLiteral("/port-domains"); }
QString portDomainRename(const QString& service, const QString& id)
{
    return portDomains(service) + QLatin1Char('/') + API::seg(id) + QStringLiteral("/rename");
}

} // namespace ServicePaths
