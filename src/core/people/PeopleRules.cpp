/*
 * Turns workspace, member and alert records into the permissions and texts that the people panels
 * and the inbox show. Nothing is kept between calls: each result depends on the arguments and, for
 * role names, on the SBRole tables. standing() comes first in the permission path, since
 * mayManage(), mayInvite() and roleChoices() take its result instead of the record. The time
 * functions are handed the current time, so a fixed input gives a fixed text.
 */
#include "core/people/PeopleRules.h"

#include "core/Fmt.h"
#include "core/SBRole.h"
#include "core/Text.h"

#include <QTextBoundaryFinder>

namespace PeopleRules {

Standing standing(const Workspace& w)
{
    // Ownership is tested before the role, so an owner whose role also reads "admin" still counts
    // as owner. An absent isOwner counts as false.
    if (w.isOwner.value_or(false))
        return Standing::owner;
    if (w.role && *w.role == QLatin1String("admin"))
        return Standing::admin;
    return Standing::other;
}

bool mayManage(Standing s, bool me, const std::optional<QString>& memberRole)
{
    // Tested before the standing, so that even an owner gets no controls on their own row.
    if (me)
        return false;
    switch (s) {
    case Standing::owner:
        return true;
    case Standing::admin:
        // An absent role makes the inner test false, so an admin may manage that member; only an
        // exact "admin" is refused.
        return !(memberRole && *memberRole == QLatin1String("admin"));
    case Standing::other:
        return false;
    }
    // Reached only by a value outside the enum, which is refused like Standing::other.
    return false;
}

bool mayInvite(Standing s) { return s == Standing::owner || s == Standing::admin; }

QStringList roleChoices(Standing s)
{
    switch (s) {
    case Standing::owner:
        return {QStringLiteral("admin"), QStringLiteral("developer"), QStringLiteral("viewer")};
    case Standing::admin:
        return {QStringLiteral("developer"), QStringLiteral("viewer")};
    case Standing::other:
        return {};
    }
    return {};
}

QStringList inviteRoles(const Workspace& target)
{
    QStringList roles{QStringLiteral("admin"), QStringLiteral("developer"), QStringLiteral("viewer")};
    // removeFirst() drops "admin" only because it stands first in the list above; keep that order
    // when adding roles.
    if (!target.isOwner.value_or(false))
        roles.removeFirst();
    return roles;
}

QString labelOr(const QString& role) { return SBRole::label().value(role, QStringLiteral("Developer")); }

QString hintOr(const QString& role) { return SBRole::hint().value(role); }

QString membersSubtitle(const QString& name, bool loading, bool hasOwner, qsizetype memberCount)
{
    if (loading)
        return name;
    // memberCount leaves the owner out: 2 members and an owner read as 3 people.
    const qsizetype people = memberCount + (hasOwner ? 1 : 0);
    return name + QStringLiteral(" \u00B7 ") + QString::number(people) + QStringLiteral(" people");
}

std::optional<QString> memberMeta(const SBPerson& p)
{
    if (!p.githubUsername)
        return std::nullopt;
    return QStringLiteral("@") + Text::shownSlice(*p.githubUsername);
}

QString inviteMeta(const std::optional<SBPerson>& invitee, const std::optional<QString>& role)
{
    QString meta = QStringLiteral("@");
    if (invitee && invitee->githubUsername)
        meta += Text::shownSlice(*invitee->githubUsername);
    // A role without a label adds nothing here, whereas labelOr() would fall back to "Developer".
    if (role && SBRole::label().contains(*role))
        meta += QStringLiteral(" \u00B7 ") + SBRole::label().value(*role);
    return meta;
}

QString securityText(bool require2fa, bool isOwner, const QList<SBMembers::M>& members)
{
    if (require2fa)
        return QStringLiteral("People without two-factor can't open this workspace until they turn it on.");
    QString text = QStringLiteral("Everyone here signs in with an authenticator app.");
    if (!isOwner)
        return text;
    qsizetype missing = 0;
    // A member whose twoFactor is absent counts as not having it, so the warning may count too
    // many but does not leave out an unknown.
    for (const SBMembers::M& m : members)
        if (!m.user.twoFactor.value_or(false))
            ++missing;
    if (missing > 0) {
        text += QLatin1Char(' ') + QString::number(missing) + QLatin1Char(' ')
            + (missing == 1 ? QStringLiteral("person doesn't") : QStringLiteral("people don't"))
            + QStringLiteral(" have it on yet and would lose access.");
    }
    return text;
}

QString initial(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // Cutting at a grapheme boundary keeps a letter with its combining accent, or a surrogate
    // pair, in one piece, where left(1) could split it. The finder returns -1 when it finds no
    // boundary, and then one code unit is taken.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

QString displayName(const std::optional<SBPerson>& p)
{
    if (!p)
        return {};
    if (p->name)
        return *p->name;
    if (p->githubUsername)
        return *p->githubUsername;
    return {};
}

QString refName(const std::optional<SBRef>& r) { return r && r->name ? *r->name : QString(); }

std::optional<QString> badgeText(qint64 total)
{
    if (total < 1)
        return std::nullopt;
    // 99 is still written out; 100 is the first total shown as "99+".
    if (total < 100)
        return QString::number(total);
    return QStringLiteral("99+");
}

QString bellTip(qint64 total)
{
    if (total < 1)
        return QStringLiteral("Nothing new");
    return QString::number(total) + QStringLiteral(" new");
}

QString readStamp(const QDateTime& now)
{
    // Qt's ISO form of a UTC time has whole seconds and ends in "Z".
    QDateTime utc = now.toUTC();
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toString(Qt::ISODate);
}

QString alertTime(const std::optional<QString>& createdAt, bool resolved, const QDateTime& now)
{
    QString text = Fmt::dash();
    // The dash stays when no date can be read, and the resolved suffix is added independently, so
    // "— · resolved" is a possible line.
    if (const auto when = Fmt::date(createdAt))
        text = Fmt::ago(*when, now);
    if (resolved)
        text += QStringLiteral(" \u00B7 resolved");
    return text;
}

} // namespace PeopleRules
