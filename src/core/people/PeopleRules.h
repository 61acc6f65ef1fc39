#pragma once

#include "core/records/Workspace.h"
#include "core/records/people/SBMembers.h"
#include "core/records/people/SBPerson.h"
#include "core/records/people/SBRef.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The decisions of the people panels and the inbox, kept apart from the
// widgets so they can be read (and tested) on their own.
namespace PeopleRules {

// The signed-in user's standing in a workspace, read only from the workspace
// record: owner when isOwner is true, admin when the role is "admin".
enum class Standing { owner, admin, other };
Standing standing(const Workspace& w);

// Whether the user may change the role of (and remove) a member: never the
// user's own row; the owner every other row; an admin every row whose role is
// not "admin" (no role counts as manageable); nobody else any row.
bool mayManage(Standing s, bool me, const std::optional<QString>& memberRole);

// Owners and admins see "Invite member".
bool mayInvite(Standing s);

// The roles the role chip offers: owner "admin", "developer", "viewer";
// admin "developer", "viewer"; nobody else any.
QStringList roleChoices(Standing s);

// The roles the invite panel offers: "admin" only when isOwner is true.
QStringList inviteRoles(const Workspace& target);

// SBRole's label of a role, "Developer" when the table has none.
QString labelOr(const QString& role);
// SBRole's hint of a role, empty when the table has none.
QString hintOr(const QString& role);

// "Acme · 3 people" (owner counted when present); the name alone while loading.
QString membersSubtitle(const QString& name, bool loading, bool hasOwner, qsizetype memberCount);

// "@name", or none without a user name. These lines show under a person's
// name: a user name of megabytes gives what of it can be read.
std::optional<QString> memberMeta(const SBPerson& p);
// "@name" ("@" alone without one), then " · " and the role's label when the
// role is present and has a label.
QString inviteMeta(const std::optional<SBPerson>& invitee, const std::optional<QString>& role);

// The explanation under "Require two-factor"; the owner also reads how many
// members would lose access while the requirement is off.
QString securityText(bool require2fa, bool isOwner, const QList<SBMembers::M>& members);

// The avatar's letter: the first user-perceived character of the name,
// upper-cased; "?" for an empty name.
QString initial(const QString& name);

// A person's display name: the name when present (an empty one too), else the
// GitHub user name, else empty.
QString displayName(const std::optional<SBPerson>& p);
// A workspace's name, or empty.
QString refName(const std::optional<SBRef>& r);

// The bell's badge: none below 1, the number below 100, else "99+".
std::optional<QString> badgeText(qint64 total);
// The bell's tooltip: "Nothing new" below 1, else "<total> new".
QString bellTip(qint64 total);

// A read stamp: the time as an ISO-8601 internet date-time in UTC without
// fractional seconds ("2026-01-31T09:30:00Z").
QString readStamp(const QDateTime& now);

// The time line of an alert: the age of createdAt ("—" when absent or not a
// valid timestamp), followed by " · resolved" for a resolved alert.
QString alertTime(const std::optional<QString>& createdAt, bool resolved, const QDateTime& now);

} // namespace PeopleRules
