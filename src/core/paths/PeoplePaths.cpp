/*
 * Builds the paths for members, invites, transfers and the inbox. Requests about a workspace start
 * from project(), while answers to an invite or transfer are addressed by its own id, with no
 * workspace slug.
 */
#include "core/paths/PeoplePaths.h"

#include "core/API.h"
#include "core/paths/WorkspacePaths.h"

namespace PeoplePaths {

namespace {
// One place ties these paths to the shared workspace prefix.
QString project(const QString& slug) { return WorkspacePaths::workspace(slug); }
} // namespace

ApiPath members(const QString& slug) { return ApiPath::fromText(project(slug) + QStringLiteral("/members")); }
// The escaped id is what separates one member's path from the whole list's.
ApiPath member(const QString& slug, const QString& memberId) { return ApiPath::fromText(members(slug) + QLatin1Char('/') + API::seg(memberId)); }
ApiPath invites(const QString& slug) { return ApiPath::fromText(project(slug) + QStringLiteral("/invites")); }
ApiPath security(const QString& slug) { return ApiPath::fromText(project(slug) + QStringLiteral("/security")); }
ApiPath transfer(const QString& slug) { return ApiPath::fromText(project(slug) + QStringLiteral("/transfer")); }
// Unlike invites(), this needs only the invite id; respondInvite() extends it.
ApiPath invite(const QString& inviteId) { return ApiPath::fromText(QStringLiteral("/invites/") + API::seg(inviteId)); }
ApiPath invitesPending() { return ApiPath::fromText(QStringLiteral("/invites/pending")); }
ApiPath transfersPending() { return ApiPath::fromText(QStringLiteral("/transfers/pending")); }
ApiPath respondInvite(const QString& inviteId) { return ApiPath::fromText(invite(inviteId) + QStringLiteral("/respond")); }
ApiPath respondTransfer(const QString& transferId)
{
    // Writes its prefix out in full, because transfer() is addressed by workspace slug, not
    // transfer id.
    return ApiPath::fromText(QStringLiteral("/transfers/") + API::seg(transferId) + QStringLiteral("/respond"));
}
ApiPath inboxCount() { return ApiPath::fromText(QStringLiteral("/inbox/count")); }
// The page size is fixed in the path.
ApiPath inbox() { return ApiPath::fromText(QStringLiteral("/inbox?limit=20")); }
ApiPath inboxRead() { return ApiPath::fromText(QStringLiteral("/inbox/read")); }
ApiPath projects() { return ApiPath::fromText(QStringLiteral("/projects")); }

} // namespace PeoplePaths
