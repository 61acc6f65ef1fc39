#pragma once

#include <QList>
#include <QString>

#include <optional>

// The panes of the signed-in user's window, in the order the "Go" menu lists
// them. The raw value is the case name.
enum class UserPane { canvas, monitoring, servers, domains, mesh, billing, account };

namespace UserPanes {
QList<UserPane> all();
QString rawValue(UserPane pane);
std::optional<UserPane> fromRawValue(const QString& raw); // exact match only
QString title(UserPane pane);  // "Projects", "Monitoring", ... "Plans & Billing", "Account"
QString symbol(UserPane pane); // the sidebar's symbol name
} // namespace UserPanes
