#include "core/paths/PreviewPaths.h"

#include "core/API.h"

namespace PreviewPaths {

QString list(const QString& service) { return service + QStringLiteral("/previews"); }
QString sync(const QString& service) { return list(service) + QStringLiteral("/sync"); }
QString branches(const QString& service) { return service + QStringLiteral("/branches"); }
QString branchDeploy(const QString& service) { return list(service) + QStringLiteral("/branch"); }
QString createPr(const QString& service) { return list(service) + QStringLiteral("/create-pr"); }
QString database(const QString& service) { return service + QStringLiteral("/preview-db"); }

QString preview(const QString& service, qint64 prNumber)
{
    return list(service) + QLatin1Char('/') + API::seg(QString::number(prNumber));
}

QString merge(const QString& preview) { return preview + QStringLiteral("/merge"); }
QString extend(const QString& preview) { return preview + QStringLiteral("/extend"); }
QString redeploy(const QString& preview) { return preview + QStringLiteral("/redeploy"); }
QString domains(const QString& preview) { return preview + QStringLiteral("/domains"); }
QString domain(const QString& preview, const QString& domainId)
{
    return domains(preview) + QLatin1Char('/') + API::seg(domainId);
}
QString env(const QString& preview) { return preview + QStringLiteral("/env"); }
QString envVar(const QString& preview, const QString& varId) { return env(preview) + QLatin1Char('/') + API::seg(varId); }

} // namespace PreviewPaths
