#pragma once

#include <QString>

// The API paths of the Domains pane: the user's connected Cloudflare
// accounts, their zones and records (see WorkspacePaths for the rule every
// path builder follows). No path names a workspace.
namespace DnsPaths {
QString status();   // "/cloudflare/status"
QString accounts(); // "/cloudflare/accounts"
QString zones();    // "/cloudflare/zones"
// "/cloudflare/accounts/<account>", the id escaped as one segment.
QString account(const QString& accountId);
// "/cloudflare/accounts/<account>/zones": where a zone is created.
QString accountZones(const QString& accountId);
// "/cloudflare/accounts/<account>/zones/<zone>/dns": a zone's records.
QString records(const QString& accountId, const QString& zoneId);
// records() + "/<record>": one record (update, delete).
QString record(const QString& accountId, const QString& zoneId, const QString& recordId);
} // namespace DnsPaths
