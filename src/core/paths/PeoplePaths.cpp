#include "core/paths/PeoplePaths.h"

#include "core/API.h"
#include "core/paths/WorkspacePaths.h"

namespace PeoplePaths {

namespace {
QString project(const QString& slug) { return WorkspacePaths::workspace(slug); }
} // namespace

QString members(const QString& slug) { return project(slug) + QStringLiteral("/members"); }
QString member(const QString& slug, const QString& memberId) { return members(slug) + QLatin1Char('/') + API::seg(memberId); }
QString invites(const QString& slug) { return project(slug) + QStringLiteral("/invites"); }
QString security(const QString& slug) { return project(slug) + QStringLiteral("/security"); }
QString transfer(const QString& slug) { return project(slug) + QStringLiteral("/transfer"); }
QString invite(const QString& inviteId) { return QStringLiteral("/invites/") + API::seg(inviteId); }
QString invitesPending() { return QStringLiteral("/invites/pending"); }
QString transfersPending() { return QStringLiteral("/transfers/pending"); }
QString respondInvite(const QString& inviteId) { return invite(inviteId) + QStringLiteral("/respond"); }
QString respondTransfer(const QString& transferId)
{
    return QStringLiteral("/transfers/") + API::seg(transferId) + QStringLiteral("/respond");
}
QString inboxCount() { return QStringLiteral("/inbox/count"); }
QString inbox() { return QStringLiteral("/inbox?limit=20"); }
QString inboxRead() { return QStringLiteral("/inbox/read"); }
QString projects() { return QStringLiteral("/projects"); }

} // namespace PeoplePaths
