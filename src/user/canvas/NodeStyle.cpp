/*
 * Maps a node's status and type to the colour, symbol name and live flag used to show it. The
 * functions keep no state, and a missing or unknown value ends in a default.
 */
#include "user/canvas/NodeStyle.h"

#include "kit/Theme.h"

QColor NodeStyle::color(const std::optional<QString>& status)
{
    // Lower case makes "Running" and "running" equal. A missing status becomes empty text, matches
    // no group and gets the faint colour.
    const QString s = status.value_or(QString()).toLower();
    if (s == QLatin1String("running") || s == QLatin1String("active"))
        return Theme::ok();
    if (s == QLatin1String("building") || s == QLatin1String("deploying") || s == QLatin1String("pending")
        || s == QLatin1String("creating") || s == QLatin1String("restarting"))
        return Theme::warn();
    if (s == QLatin1String("error") || s == QLatin1String("failed") || s == QLatin1String("crashed"))
        return Theme::bad();
    return Theme::faint();
}

QString NodeStyle::icon(const CanvasNode& node)
{
    if (const DatabaseItem* db = node.database()) {
        const QString t = db->dbType.value_or(QString()).toLower();
        if (t == QLatin1String("redis"))
            return QStringLiteral("bolt.horizontal");
        if (t == QLatin1String("mongodb"))
            return QStringLiteral("leaf");
        return QStringLiteral("cylinder.split.1x2");
    }
    const ServiceItem* svc = node.service();
    // The type is tested before the repository, so a "windows" service with a repository still
    // gets "pc".
    const std::optional<QString> type = svc ? svc->serviceType : std::nullopt;
    if (type == QLatin1String("blank"))
        return QStringLiteral("terminal");
    if (type == QLatin1String("windows"))
        return QStringLiteral("pc");
    if (type == QLatin1String("marketplace"))
        return QStringLiteral("square.grid.3x3");
    if (svc && svc->repoUrl)
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    return QStringLiteral("shippingbox");
}

bool NodeStyle::live(const std::optional<QString>& status)
{
    // Narrower than the groups in color(): "active" has the running colour and "pending" the
    // building one, yet neither counts as live.
    const QString s = status.value_or(QString()).toLower();
    return s == QLatin1String("running") || s == QLatin1String("building") || s == QLatin1String("deploying");
}
