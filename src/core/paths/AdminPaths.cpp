#include "core/paths/AdminPaths.h"

#include "core/API.h"

namespace {
bool isHorizontalSpace(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }
} // namespace

QString AdminPaths::trimmedQuery(const QString& query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && isHorizontalSpace(query.at(start)))
        ++start;
    while (end > start && isHorizontalSpace(query.at(end - 1)))
        --end;
    return query.mid(start, end - start);
}

QString AdminPaths::users(const QString& query)
{
    return QStringLiteral("/admin/users?q=") + API::queryValue(trimmedQuery(query))
           + QStringLiteral("&limit=100&offset=0");
}

QString AdminPaths::customer(const QString& id) { return QStringLiteral("/admin/customers/") + API::seg(id); }
QString AdminPaths::overview() { return QStringLiteral("/admin/overview"); }
QString AdminPaths::health() { return QStringLiteral("/admin/health"); }
QString AdminPaths::healthHistory() { return QStringLiteral("/admin/health/history?hours=168"); }
QString AdminPaths::revenue() { return QStringLiteral("/admin/revenue"); }
QString AdminPaths::operations() { return QStringLiteral("/admin/ops/operations"); }
QString AdminPaths::security() { return QStringLiteral("/admin/ops/security"); }

QString AdminPaths::watchlist(const QString& status)
{
    return QStringLiteral("/admin/watchlist?status=") + API::queryValue(status);
}

QString AdminPaths::flag(const QString& id) { return QStringLiteral("/admin/watchlist/") + API::seg(id); }
QString AdminPaths::backups() { return QStringLiteral("/admin/backups?limit=60"); }
QString AdminPaths::keelbox() { return QStringLiteral("/admin/ops/keelbox"); }
QString AdminPaths::incidents() { return QStringLiteral("/admin/status/incidents"); }
QString AdminPaths::resources() { return QStringLiteral("/admin/status/resources"); }
