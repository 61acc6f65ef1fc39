#pragma once

#include <QList>
#include <QString>

#include <optional>

// The administrator console's panes, in the order the "Go" menu lists them.
// The raw value is the case name.
enum class AdminPane { overview, health, revenue, operations, security, watchlist, customers, backups, status };

namespace AdminPanes {
QList<AdminPane> all();
QString rawValue(AdminPane pane);
std::optional<AdminPane> fromRawValue(const QString& raw); // exact match only
QString title(AdminPane pane); // "Overview", "Health", ... "Status"
} // namespace AdminPanes
