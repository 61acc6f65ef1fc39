/*
 * Lists the console's panes and maps each to a raw value and a display title. The two strings come
 * from separate switches, so a title can be reworded without changing what fromRawValue() accepts.
 * The reverse lookup has no table of its own: it searches all() by rawValue().
 */
#include "core/AdminPane.h"

QList<AdminPane> AdminPanes::all()
{
    // Written out by hand: a new pane must be added here as well as to both switches, or
    // fromRawValue() will not find it.
    return {AdminPane::overview, AdminPane::health,    AdminPane::revenue,
            AdminPane::operations, AdminPane::security, AdminPane::watchlist,
            AdminPane::customers, AdminPane::backups,   AdminPane::status};
}

QString AdminPanes::rawValue(AdminPane pane)
{
    switch (pane) {
    case AdminPane::overview: return QStringLiteral("overview");
    case AdminPane::health: return QStringLiteral("health");
    case AdminPane::revenue: return QStringLiteral("revenue");
    case AdminPane::operations: return QStringLiteral("operations");
    case AdminPane::security: return QStringLiteral("security");
    case AdminPane::watchlist: return QStringLiteral("watchlist");
    case AdminPane::customers: return QStringLiteral("customers");
    case AdminPane::backups: return QStringLiteral("backups");
    case AdminPane::status: return QStringLiteral("status");
    }
    return {};
}

std::optional<AdminPane> AdminPanes::fromRawValue(const QString& raw)
{
    // The comparison is case-sensitive: "health" gives the health pane, while "Health" or an empty
    // string gives nullopt.
    for (AdminPane p : all())
        if (rawValue(p) == raw)
            return p;
    return std::nullopt;
}

QString AdminPanes::title(AdminPane pane)
{
    switch (pane) {
    case AdminPane::overview: return QStringLiteral("Overview");
    case AdminPane::health: return QStringLiteral("Health");
    case AdminPane::revenue: return QStringLiteral("Revenue");
    case AdminPane::operations: return QStringLiteral("Operations");
    case AdminPane::security: return QStringLiteral("Security");
    case AdminPane::watchlist: return QStringLiteral("Watchlist");
    case AdminPane::customers: return QStringLiteral("Customers");
    case AdminPane::backups: return QStringLiteral("Backups");
    case AdminPane::status: return QStringLiteral("Status");
    }
    return {};
}
