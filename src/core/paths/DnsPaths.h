#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of the Domains pane: the user's connected Cloudflare
// accounts, their zones and records (see WorkspacePaths for the rule every
// path builder follows). No path names a workspace.
namespace DnsPaths {
ApiPath status();   // "/cloudflare/status"
ApiPath accounts(); // "/cloudflare/accounts"
ApiPath zones();    // "/cloudflare/zones"
// "/cloudflare/accounts/<account>", the id escaped as one segment.
ApiPath account(const QString& accountId);
// "/cloudflare/accounts/<account>/zones": where a zone is created.
ApiPath accountZones(const QString& accountId);
// "/cloudflare/accounts/<account>/zones/<zone>/dns": a zone's records.
ApiPath records(const QString& accountId, const QString& zoneId);
// records() + "/<record>": one record (update, delete).
ApiPath record(const QString& accountId, const QString& zoneId, const QString& recordId);
} // namespace DnsPaths
