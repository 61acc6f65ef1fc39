#pragma once

#include "core/Timers.h"
#include "core/admin/AdminRows.h"
#include "core/records/admin/Backups.h"
#include "core/records/admin/Customer.h"
#include "core/records/admin/Health.h"
#include "core/records/admin/Operations.h"
#include "core/records/admin/Overview.h"
#include "core/records/admin/Revenue.h"
#include "core/records/admin/Security.h"
#include "core/records/admin/Watchlist.h"

#include <QList>
#include <QString>

#include <optional>

// The figures of the console's screens as text: the metric tiles of each
// dashboard and the short texts around them. The views only lay them out.
namespace AdminFigures {

struct Tile {
    QString label;
    QString value;
    std::optional<QString> sub;
    std::optional<Admin::Tone> tone;
    bool operator==(const Tile&) const = default;
};

// Fmt::ago of the parsed time stamp against `now` (the app clock unless
// given), or "—" when absent or not a time.
QString agoOrDash(const std::optional<QString>& stamp, const QDateTime& now = Timers::current()->now());
// "%.0f%%", or "—" when absent.
QString percent(const std::optional<double>& value);

// --- customers ---
// The first present of name, GitHub name, e-mail and id (an empty text counts).
QString userTitle(const std::optional<QString>& name, const std::optional<QString>& github,
                  const std::optional<QString>& email, const QString& id);
// "1,234 users" when the total is present.
std::optional<QString> userCount(const std::optional<qint64>& total);
// The detail's title: name, else e-mail, else "Customer".
QString customerTitle(const std::optional<Customer>& c);
std::optional<QString> customerSubtitle(const std::optional<Customer>& c);
// "joined <stamp> · last login <ago>[ from <ip>]".
QString joinedLine(const Customer& c);
// "blocked <ago>" when the user is blocked.
std::optional<QString> blockedPill(const Customer& c);
std::optional<QString> blockedLine(const Customer& c); // "Blocked: <reason>"
QList<Tile> customerTiles(const Customer& c);

// --- dashboards ---
QList<Tile> overviewTiles(const Overview& o, const std::optional<Health>& h);
QList<Overview::ByStatus> servicesByStatus(const Overview& o); // stable, by count descending
QList<Tile> revenueTiles(const Revenue& r);
QList<Tile> operationsTiles(const Operations& o);
QList<Tile> securityTiles(const Security& s);
QList<Tile> backupTiles(const Backups& b);

// --- health ---
QString diskSub(const Health::Disk& d);   // "120 GB of 250 GB · 130 GB free"
QString memorySub(const Health::Mem& m);  // "3.0 of 8.0 GB"
Tile loadTile(const Health::Host& h);
// "Last error lines (45)" and the last 30 lines joined by line feeds.
QString errorLogLabel(const QList<QString>& lines);
QString errorLogText(const QList<QString>& lines);
QString postgresTitle(const Health::Postgres& p); // "Postgres · 1.2 GB"

// --- watchlist ---
// "Open" from "open": the first letter upper-cased, the rest lower-cased.
QString capitalised(const QString& word);
// "Open  3" (two spaces, then the count when the reply has one).
QString segmentLabel(const QString& status, const std::optional<Watchlist>& reply);
// The statuses a flag can be marked as: every status except its own.
QStringList markAs(const Watchlist::Flag& flag, const QStringList& statuses);
// "first 3d ago · last 2h ago".
QString seenLine(const Watchlist::Flag& flag, const QDateTime& now = Timers::current()->now());

// --- status ---
// The time of an incident: seconds since 1970, or milliseconds above 1e12.
std::optional<QString> incidentAge(const std::optional<double>& createdAt);

} // namespace AdminFigures
