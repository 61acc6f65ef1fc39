/*
 * Turns the admin console's records into display rows: a builder composes cells from texts, pills
 * and icons, then gives the row a key taken from its record. The helpers in the unnamed namespace
 * set cell layout and wrap the finished cells into a plain or a clickable row. An absent field
 * becomes an empty text, a placeholder or an empty cell and never shortens the row, so a column
 * keeps its index throughout a list. Wording and times come from Fmt and AdminFigures. The
 * builders keep no state between calls, so their order does not matter.
 */
#include "core/admin/AdminLists.h"

#include "core/Fmt.h"
#include "core/admin/AdminFigures.h"

#include <QStringList>

namespace AdminLists {

using namespace Admin;
using AdminFigures::agoOrDash;

namespace {

// An absent text turns into an empty one, so that lines and keys can be put together without
// testing the field first.
QString orEmpty(const std::optional<QString>& t) { return t.value_or(QString()); }

// Holds a column's place when a record has nothing for it. Leaving the cell out instead would
// shift the later cells, and flags() has callers that find cells by index.
Cell none() { return Cell{}; }

// Gives a column the same width in each row, so that its texts line up down the list. The method
// columns of activity() and adminActions() pass false for `trailing`; the other callers keep the
// default.
Cell fixed(Cell c, int width, bool trailing = true)
{
    c.width = width;
    c.trailing = trailing;
    return c;
}

// Like fixed() and middle(), takes the cell by value and returns the changed copy, so the helpers
// can be nested: stretched(middle(text(...))).
Cell stretched(Cell c)
{
    c.stretch = true;
    return c;
}

// For paths and volume names, where both the start and the end help to tell entries apart.
Cell middle(Cell c)
{
    c.elideMiddle = true;
    return c;
}

// "workspace/name", an absent part as the empty text.
QString nameLine(const std::optional<QString>& workspace, const std::optional<QString>& name)
{
    // The slash is written even when a part is absent: workspace "acme" without a name gives
    // "acme/", and neither part gives "/".
    return orEmpty(workspace) + QLatin1Char('/') + orEmpty(name);
}

// Leaves `clickable` and `open` at the defaults of Row. Rows that lead to a customer go through
// clickable(), except in flags(), which sets `open` itself.
Row row(QList<Cell> cells, QString key)
{
    Row r;
    r.cells = std::move(cells);
    r.key = std::move(key);
    return r;
}

// The row is marked clickable whether or not `open` holds an id; people() can pass an absent one.
// `open` is separate from `key` because a row about a service may lead to the service's owner.
Row clickable(QList<Cell> cells, QString key, std::optional<QString> open)
{
    Row r = row(std::move(cells), std::move(key));
    r.clickable = true;
    r.open = std::move(open);
    return r;
}

// Passes no tone, which leaves the choice to pill(). An absent status shows as "?", while an empty
// one is passed on as it is.
Cell statusPill(const std::optional<QString>& status) { return pill(status.value_or(QStringLiteral("?"))); }

} // namespace

// --- customers ---

QList<Row> users(const QList<UserList::U>& list)
{
    QList<Row> rows;
    // This list is not cut, so the result has exactly one row per user and can be sized in
    // advance.
    rows.reserve(list.size());
    for (const UserList::U& u : list) {
        // userTitle() falls back to the e-mail before the id, so a user with neither a name nor a
        // GitHub name has the e-mail on both lines.
        Cell who = twoLines(Line{AdminFigures::userTitle(u.name, u.githubUsername, u.email, u.id), Tone::Text, 12,
                                 false, Weight::Medium},
                            Line{orEmpty(u.email), Tone::Faint, 10});
        // `isAdmin` is optional: comparing it with true treats absent like false. An absent wallet
        // leaves its cell empty, so it cannot be mistaken for a balance of zero. The user's id is
        // both the key and the customer to open.
        rows << clickable({stretched(who), u.isAdmin == true ? pill(QStringLiteral("admin"), Tone::Brand) : none(),
                           u.walletUsd ? text(Fmt::usd(u.walletUsd, false), Tone::Muted, 10, true) : none()},
                          u.id, u.id);
    }
    return rows;
}

QList<Row> workspaces(const QList<Customer::Workspace>& list)
{
    QList<Row> rows;
    for (const Customer::Workspace& w : list) {
        // Only presence is tested, so a slug that is present but empty still wins over the name.
        const QString name = w.slug ? *w.slug : orEmpty(w.name);
        // An absent count is written as 0: 3 services, no database figure and 2 members give "3
        // services · 0 databases · 2 members".
        const QString counts = QString::number(w.services.value_or(0)) + QStringLiteral(" services \u00B7 ")
                               + QString::number(w.databases.value_or(0)) + QStringLiteral(" databases \u00B7 ")
                               + QString::number(w.members.value_or(0)) + QStringLiteral(" members");
        rows << row({text(name, Tone::Text, 12, true), w.role ? pill(*w.role, Tone::Muted) : none(), gap(),
                     text(counts, Tone::Muted, 11)},
                    w.id);
    }
    return rows;
}

QList<Row> services(const QList<Customer::Service>& list)
{
    QList<Row> rows;
    for (const Customer::Service& s : list) {
        Cell who;
        // The lines are added by hand, not with twoLines(), so that a service without a domain has
        // a single line and no blank second one.
        who.lines << Line{orEmpty(s.workspace) + QLatin1Char('/') + (s.slug ? *s.slug : orEmpty(s.name)), Tone::Text,
                          11, true};
        if (s.domain)
            who.lines << Line{*s.domain, Tone::Faint, 10};
        rows << row({statusPill(s.status), stretched(who), text(agoOrDash(s.lastDeployedAt), Tone::Muted, 11)}, s.id);
    }
    return rows;
}

QList<Row> databases(const QList<Customer::Database>& list)
{
    QList<Row> rows;
    for (const Customer::Database& d : list) {
        // Only present parts are collected, so the join leaves no stray space: type "postgres" and
        // version "16" give "postgres 16", the type alone gives "postgres".
        QStringList kind;
        if (d.dbType)
            kind << *d.dbType;
        if (d.dbVersion)
            kind << *d.dbVersion;
        rows << row({statusPill(d.status),
                     stretched(text(orEmpty(d.workspace) + QLatin1Char('/') + (d.slug ? *d.slug : orEmpty(d.name)),
                                    Tone::Text, 11, true)),
                     text(kind.join(QLatin1Char(' ')), Tone::Faint, 11)},
                    d.id);
    }
    return rows;
}

QList<Row> usage(const QList<Customer::Usage::K>& list)
{
    QList<Row> rows;
    // These entries are keyed by their kind, the same text the first cell shows.
    for (const Customer::Usage::K& k : list)
        rows << row({stretched(text(orEmpty(k.kind))), text(Fmt::usd(k.amountUsd, true), Tone::Text, 12, true)},
                    orEmpty(k.kind));
    return rows;
}

QList<Row> transactions(const QList<Customer::Tx>& list)
{
    QList<Row> rows;
    // mid() returns the whole list when it has fewer than 12 entries, so no size check is needed.
    for (const Customer::Tx& t : list.mid(0, 12)) {
        const QString what = t.description ? *t.description : orEmpty(t.type);
        // Absent, zero and positive amounts take the Ok tone; only a negative one, such as -5,
        // gets the plain text tone. The test for absence has to come first, because the amount is
        // dereferenced after it.
        const Tone tone = (!t.amountUsd || *t.amountUsd >= 0) ? Tone::Ok : Tone::Text;
        rows << row({stretched(twoLines(Line{what, Tone::Text, 11}, Line{Fmt::stamp(t.createdAt), Tone::Faint, 10})),
                     text(Fmt::usd(t.amountUsd, true), tone, 11, true)},
                    t.id);
    }
    return rows;
}

QList<Row> activity(const QList<Customer::Activity>& list)
{
    QList<Row> rows;
    for (const Customer::Activity& a : list.mid(0, 25)) {
        // The recorded action is preferred; the request path stands in when there is none.
        const QString what = a.action ? *a.action : orEmpty(a.path);
        // The "as <e-mail>" pill appears only when the entry names an impersonating account.
        // Without it an empty cell keeps the address and the time in their columns.
        rows << row({fixed(text(orEmpty(a.method), Tone::Muted, 10, true, Weight::Semibold), 46, false),
                     stretched(middle(text(what, Tone::Text, 11, true))),
                     a.impersonatedByEmail ? pill(QStringLiteral("as ") + *a.impersonatedByEmail, Tone::Warn) : none(),
                     text(orEmpty(a.ip), Tone::Faint, 10, true),
                     fixed(text(agoOrDash(a.createdAt), Tone::Muted, 11), 60)},
                    a.id);
    }
    return rows;
}

// --- overview ---

QList<Row> byStatus(const QList<Overview::ByStatus>& sorted)
{
    QList<Row> rows;
    // Keeps the order it is given; the sorting by count is done by
    // AdminFigures::servicesByStatus().
    for (const Overview::ByStatus& s : sorted) {
        Cell p = pill(s.status ? *s.status : QStringLiteral("unknown"));
        // Tests the record and not the text, so a status that really reads "unknown" keeps the
        // tone pill() gave it. Indexing the first line relies on pill() having made one.
        if (!s.status)
            p.lines[0].tone = Tone::Muted;
        // The group without a status is keyed by the empty text, not by the "unknown" it displays,
        // which keeps it apart from a status of that name.
        rows << row({p, gap(), text(Fmt::integer(s.count), Tone::Text, 12, true)}, orEmpty(s.status));
    }
    return rows;
}

QList<Row> recentUsers(const QList<Overview::RecentUser>& list)
{
    QList<Row> rows;
    for (const Overview::RecentUser& u : list) {
        Cell who = twoLines(Line{AdminFigures::userTitle(u.name, u.githubUsername, u.email, u.id), Tone::Text, 12,
                                 false, Weight::Medium},
                            Line{orEmpty(u.email), Tone::Faint, 11});
        // Here a gap() separates the name and pill from the time and the chevron, where users()
        // stretches the name cell instead.
        rows << clickable({who, u.isAdmin == true ? pill(QStringLiteral("admin"), Tone::Brand) : none(), gap(),
                           text(agoOrDash(u.createdAt), Tone::Muted, 11),
                           icon(QStringLiteral("chevron.right"), QStringLiteral("Open"), Tone::Faint)},
                          u.id, u.id);
    }
    return rows;
}

// --- health ---

QList<Row> docker(const Health::Docker& d)
{
    // The label doubles as the row's key, which works because the five labels below are constant
    // and all differ. A missing note leaves an empty cell, so the value stays in the last column.
    const auto kv = [](const QString& label, const QString& value, const std::optional<QString>& note) {
        return row({text(label, Tone::Muted, 12), gap(), note ? text(*note, Tone::Faint, 11) : none(),
                    fixed(text(value, Tone::Text, 12, true), 70)},
                   label);
    };
    // The counts are optional as a whole and again one by one, so each use below tests `c` before
    // it reads a member.
    const std::optional<Health::Counts>& c = d.counts;
    QList<Row> rows;
    rows << kv(QStringLiteral("Images"), Fmt::gb(d.imagesGB),
               c && c->images ? std::optional<QString>(QString::number(*c->images)) : std::nullopt);
    // Once counts exist, a missing figure is written as 0: 4 containers without a running figure
    // give "0 running / 4". With no counts at all there is no note.
    rows << kv(QStringLiteral("Containers"), Fmt::gb(d.containersGB),
               c ? std::optional<QString>(QString::number(c->runningContainers.value_or(0)) + QStringLiteral(" running / ")
                                          + QString::number(c->containers.value_or(0)))
                 : std::nullopt);
    rows << kv(QStringLiteral("Volumes"), Fmt::gb(d.volumesGB),
               c && c->volumes ? std::optional<QString>(QString::number(*c->volumes)) : std::nullopt);
    // The note needs both the breakdown and its build cache figure, so the outer one is tested
    // first.
    rows << kv(QStringLiteral("Build cache"), Fmt::gb(d.buildCacheGB),
               d.reclaimable && d.reclaimable->buildCacheGB
                   ? std::optional<QString>(Fmt::gb(d.reclaimable->buildCacheGB) + QStringLiteral(" reclaimable"))
                   : std::nullopt);
    // The figure given directly wins, then the total of the breakdown. With neither, Fmt::gb() is
    // handed an absent value.
    rows << kv(QStringLiteral("Reclaimable"),
               Fmt::gb(d.reclaimableGB ? d.reclaimableGB : d.reclaimable ? d.reclaimable->totalGB : std::nullopt),
               std::nullopt);
    return rows;
}

QList<Row> tables(const QList<Health::Table>& list)
{
    QList<Row> rows;
    for (const Health::Table& t : list.mid(0, 8)) {
        // Stays empty when there is no estimate, which leaves the cell blank but in place.
        QString estimate;
        if (t.rowsEstimate) {
            // The conversion can yield no number; a dash then stands in front of " rows". An
            // absent estimate never gets this far and shows nothing.
            const std::optional<qint64> n = Fmt::truncToInt64(*t.rowsEstimate);
            estimate = (n ? Fmt::integer(*n) : Fmt::dash()) + QStringLiteral(" rows");
        }
        rows << row({text(orEmpty(t.name), Tone::Text, 11, true), gap(), text(estimate, Tone::Faint, 11),
                     fixed(text(Fmt::gb(t.sizeGB), Tone::Muted, 11, true), 60)},
                    Health::identity(t));
    }
    return rows;
}

QList<Row> processes(const QList<Health::PM2>& list)
{
    QList<Row> rows;
    for (const Health::PM2& p : list) {
        // The tone follows the unstable restarts, while the number shown is that of all restarts:
        // 12 restarts with no unstable one stay faint, and a single unstable one turns the text to
        // Warn.
        const Tone restartTone = (p.unstableRestarts && *p.unstableRestarts >= 1) ? Tone::Warn : Tone::Faint;
        QString up;
        // Fmt::span() is given seconds, so 90000 ms is passed as 90. Without an uptime the text is
        // empty, but the column keeps its width.
        if (p.uptimeMs)
            up = QStringLiteral("up ") + Fmt::span(*p.uptimeMs / 1000);
        // Absent restarts, memory and CPU figures are written as 0, so these columns always hold a
        // number.
        rows << row({statusPill(p.status), text(orEmpty(p.name), Tone::Text, 12, true), gap(),
                     text(QString::number(p.restarts.value_or(0)) + QStringLiteral(" restarts"), restartTone, 11),
                     fixed(text(up, Tone::Muted, 11), 60),
                     fixed(text(Fmt::fixed(p.memoryMB.value_or(0), 0) + QStringLiteral(" MB"), Tone::Muted, 11, true), 64),
                     fixed(text(Fmt::fixed(p.cpu.value_or(0), 0) + QLatin1Char('%'), Tone::Muted, 11, true), 40)},
                    Health::identity(p));
    }
    return rows;
}

QList<Row> nodes(const QList<Health::Node>& list)
{
    QList<Row> rows;
    for (const Health::Node& n : list) {
        // Holds the kind and the agent version as far as they are present; with neither, the
        // second line is empty.
        QStringList second;
        if (n.kind)
            second << *n.kind;
        if (n.agentVersion)
            second << QStringLiteral("agent ") + *n.agentVersion;
        // The id is not optional, so it closes the chain and a node without a name or hostname
        // still has its id to show.
        const QString name = n.name ? *n.name : n.hostname ? *n.hostname : n.id;
        // Absent figures count as 0, so a node that reports 12 GB used and no total reads "Disk 12
        // / 0 GB".
        rows << row({statusPill(n.status),
                     twoLines(Line{name, Tone::Text, 12, false, Weight::Medium},
                              Line{second.join(QStringLiteral(" \u00B7 ")), Tone::Faint, 11}),
                     gap(),
                     text(QStringLiteral("CPU ") + Fmt::fixed(n.usedCpuPercent.value_or(0), 0) + QLatin1Char('%'),
                          Tone::Muted, 11, true),
                     text(QStringLiteral("Disk ") + Fmt::fixed(n.usedDiskGB.value_or(0), 0) + QStringLiteral(" / ")
                              + Fmt::fixed(n.totalDiskGB.value_or(0), 0) + QStringLiteral(" GB"),
                          Tone::Muted, 11, true),
                     fixed(text(QStringLiteral("seen ") + agoOrDash(n.lastHeartbeat), Tone::Faint, 11), 90)},
                    n.id);
    }
    return rows;
}

QList<Row> volumes(const QList<Health::Volume>& list)
{
    QList<Row> rows;
    // An absent `usedByRunning` does not compare equal to false, so "unused" appears only when the
    // record says so explicitly.
    for (const Health::Volume& v : list)
        rows << row({stretched(middle(text(orEmpty(v.name), Tone::Text, 11, true))),
                     v.usedByRunning == false ? pill(QStringLiteral("unused"), Tone::Warn) : none(),
                     text(Fmt::gb(v.sizeGB), Tone::Muted, 11, true)},
                    Health::identity(v));
    return rows;
}

// --- revenue ---

QList<Row> people(const QList<Revenue::Spender>& list, PeopleValue value)
{
    QList<Row> rows;
    for (const Revenue::Spender& s : list.mid(0, 10)) {
        QString v;
        // Handles every PeopleValue and has no default, so a compiler that warns about unhandled
        // enumerators can point to a new one. Without a case of its own, a new value would leave
        // the column empty.
        switch (value) {
        case PeopleValue::Usage: v = Fmt::usd(s.usageUsd, false); break;
        case PeopleValue::Balance: v = Fmt::usd(s.walletBalanceUsd, false); break;
        case PeopleValue::Plan: v = orEmpty(s.plan); break;
        }
        const QString who = s.email ? *s.email : orEmpty(s.userId);
        // The plan pill stands beside the person whichever value is chosen. `userId` is passed
        // twice: as the key, where absent becomes empty, and as the customer to open, where it
        // stays absent.
        rows << clickable({text(who), s.plan ? pill(*s.plan, Tone::Muted) : none(), gap(),
                           text(v, Tone::Text, 12, true)},
                          orEmpty(s.userId), s.userId);
    }
    return rows;
}

// --- operations ---

QList<Row> servicesInError(const QList<Operations::InError>& list)
{
    QList<Row> rows;
    for (const Operations::InError& s : list) {
        Cell who;
        // This line is always there; the error follows only when the record has one, so the cell
        // has one or two lines.
        who.lines << Line{nameLine(s.workspace, s.name), Tone::Text, 12, true};
        if (s.lastError)
            who.lines << Line{*s.lastError, Tone::Muted, 11, false, Weight::Regular, 2};
        // The service type stands beside the name, on its line.
        if (s.serviceType)
            who.tag = pill(*s.serviceType, Tone::Muted).lines.first();
        // Keyed by the service but opens its owner, so two services of one customer remain
        // distinct rows that lead to the same place.
        rows << clickable({stretched(who), text(orEmpty(s.ownerEmail), Tone::Faint, 11),
                           fixed(text(agoOrDash(s.since), Tone::Muted, 11), 60)},
                          s.id, s.ownerId);
    }
    return rows;
}

QString sourceLine(const Operations::Failed& f)
{
    QStringList parts;
    if (f.branch)
        parts << *f.branch;
    // left(7) shortens "a1b2c3d4e5" to "a1b2c3d" and returns a shorter text whole. A commit
    // without a branch stands alone, with no "@", and with neither part the line is empty.
    if (f.commit)
        parts << f.commit->left(7);
    return parts.join(QStringLiteral(" @ "));
}

QList<Row> failedDeploys(const QList<Operations::Failed>& list)
{
    QList<Row> rows;
    for (const Operations::Failed& f : list.mid(0, 15)) {
        Cell what;
        what.lines << Line{nameLine(f.workspace, f.service), Tone::Text, 12, true};
        if (f.error)
            what.lines << Line{*f.error, Tone::Muted, 11, false, Weight::Regular, 2};
        // As in servicesInError(), the key is the entry's own id, while the row opens the owner.
        rows << clickable({stretched(what), text(sourceLine(f), Tone::Faint, 10, true),
                           fixed(text(agoOrDash(f.at), Tone::Muted, 11), 60)},
                          f.id, f.ownerId);
    }
    return rows;
}

QList<Row> restarting(const QList<Operations::Restarting>& list)
{
    QList<Row> rows;
    // The name falls back to the container, and the key is the container either way. An absent
    // restart count reads "×0" and an absent exit code "exit 0"; the OOM pill needs an explicit
    // true.
    for (const Operations::Restarting& r : list)
        rows << row({stretched(text(nameLine(r.workspace, r.name ? r.name : r.container), Tone::Text, 11, true)),
                     r.oomKilled == true ? pill(QStringLiteral("OOM"), Tone::Bad) : none(),
                     text(QStringLiteral("\u00D7") + QString::number(r.restartCount.value_or(0)), Tone::Warn, 11, true),
                     text(QStringLiteral("exit ") + QString::number(r.exitCode.value_or(0)), Tone::Faint, 11, true)},
                    orEmpty(r.container));
    return rows;
}

QList<Row> slowest(const QList<Operations::Slow>& list)
{
    QList<Row> rows;
    // Cuts without sorting: these are the slowest eight only if the list arrives with the slowest
    // first.
    for (const Operations::Slow& s : list.mid(0, 8))
        rows << row({stretched(text(nameLine(s.workspace, s.service), Tone::Text, 11, true)),
                     text(Fmt::fixed(s.durationSec.value_or(0), 0) + QStringLiteral(" s"), Tone::Muted, 11, true)},
                    s.id);
    return rows;
}

QList<Row> mismatch(const QList<Operations::Mismatch>& list)
{
    QList<Row> rows;
    // An absent container state is itself the finding here and reads "missing", in the same Warn
    // tone as a state that is present.
    for (const Operations::Mismatch& m : list)
        rows << row({stretched(text(nameLine(m.workspace, m.name), Tone::Text, 11, true)),
                     pill(m.containerState ? *m.containerState : QStringLiteral("missing"), Tone::Warn),
                     text(orEmpty(m.ownerEmail), Tone::Faint, 11)},
                    m.id);
    return rows;
}

// --- security ---

QList<Row> admins(const QList<Security::Admin>& list)
{
    QList<Row> rows;
    for (const Security::Admin& a : list) {
        const QString name = a.name ? *a.name : orEmpty(a.email);
        // Only an explicit true reads "2FA on"; an absent value is shown like false. An admin
        // without a name has the e-mail on both lines.
        rows << row({stretched(twoLines(Line{name, Tone::Text, 12, false, Weight::Medium},
                                        Line{orEmpty(a.email), Tone::Faint, 11})),
                     a.twoFactor == true ? pill(QStringLiteral("2FA on"), Tone::Ok)
                                         : pill(QStringLiteral("no 2FA"), Tone::Bad),
                     text(orEmpty(a.lastLoginIp), Tone::Faint, 10, true),
                     fixed(text(agoOrDash(a.lastLogin), Tone::Muted, 11), 60)},
                    a.id);
    }
    return rows;
}

QList<Row> adminActions(const QList<Security::Action>& list)
{
    QList<Row> rows;
    for (const Security::Action& a : list.mid(0, 30)) {
        const QString what = a.action ? *a.action : orEmpty(a.path);
        // Codes from 400 up take the Bad tone: 404 does, 302 does not. An absent code is faint,
        // though its text is empty anyway.
        const Tone codeTone = (a.statusCode && *a.statusCode >= 400) ? Tone::Bad : Tone::Faint;
        rows << row({fixed(text(orEmpty(a.method), Tone::Muted, 10, true, Weight::Semibold), 46, false),
                     stretched(middle(text(what, Tone::Text, 11, true))), text(orEmpty(a.email), Tone::Faint, 11),
                     text(a.statusCode ? QString::number(*a.statusCode) : QString(), codeTone, 10, true),
                     fixed(text(agoOrDash(a.at), Tone::Muted, 11), 60)},
                    a.id);
    }
    return rows;
}

// --- watchlist ---

QList<Row> flags(const QList<Watchlist::Flag>& list, const std::optional<QString>& busy, const QDateTime& now)
{
    QList<Row> rows;
    rows.reserve(list.size());
    // All rows are measured against the one `now` passed in, so the ages within a list agree, and
    // the loop does not read the clock itself while it runs on a worker thread.
    for (const Watchlist::Flag& f : list) {
        Cell body;
        body.lines << Line{orEmpty(f.kind), Tone::Text, 12, true, Weight::Semibold};
        if (f.subject)
            body.lines << Line{*f.subject, Tone::Muted, 12, false, Weight::Regular, 1, true};
        // Details and note must be non-empty as well as present, or a blank line or a bare "Note:
        // " would be added.
        if (f.details && !f.details->isEmpty())
            body.lines << Line{Watchlist::detailsLine(*f.details), Tone::Faint, 10, true, Weight::Regular, 3, true};
        if (f.note && !f.note->isEmpty())
            body.lines << Line{QStringLiteral("Note: ") + *f.note, Tone::Muted, 11};
        // Set directly, since the cell is complete only now; stretched() would do the same through
        // a copy.
        body.stretch = true;

        Cell user = none();
        // The cell becomes a button only when the flag has a user; otherwise it stays empty at the
        // same index. A user without an e-mail is labelled "user".
        if (f.user) {
            user.kind = Cell::Kind::Button;
            user.icon = QStringLiteral("person");
            user.lines = {Line{f.user->email.value_or(QStringLiteral("user")), Tone::Text, 12, false, Weight::Medium}};
        }
        // The cell is in the row whether or not a change is running. Its fixed width keeps the
        // menu after it from moving when one starts, and it gets a line only for the flag whose id
        // is in `busy`.
        Cell spinner;
        spinner.kind = Cell::Kind::Busy;
        spinner.width = 16;
        if (busy && *busy == f.id)
            spinner.lines = {Line{QStringLiteral("Updating"), Tone::Muted, 11}};
        // Carries only the caption. The statuses to choose from are not part of the row;
        // AdminFigures::markAs() lists them.
        Cell menu;
        menu.kind = Cell::Kind::Menu;
        menu.lines = {Line{QStringLiteral("Mark as"), Tone::Text, 12, false, Weight::Medium}};

        // The order is bound to FlagColumn in the header: user at 3, spinner at 5, menu at 6,
        // counted from 0. A cell added or moved ahead of these needs the enum changed with it. The
        // count shows from 2 up, so a flag seen once has no "×1".
        Row r = row({pill(f.severity.value_or(QStringLiteral("info"))),
                     body,
                     (f.count && *f.count >= 2) ? text(QStringLiteral("\u00D7") + QString::number(*f.count), Tone::Warn, 11, true)
                                                : none(),
                     user,
                     text(AdminFigures::seenLine(f, now), Tone::Faint, 11),
                     spinner,
                     menu},
                    f.id);
        // Set by hand, because clickable() would mark the whole row as clickable, while here
        // single columns act.
        r.open = Watchlist::customerOf(f);
        rows << r;
    }
    return rows;
}

// --- backups ---

QList<Row> jobs(const QList<Keelbox::Job>& list)
{
    QList<Row> rows;
    for (const Keelbox::Job& j : list) {
        Cell p;
        // A failed last run outranks the state: a job in state "scheduled" whose last run failed
        // reads "failed". `ok` is compared with false and with true because it can be absent; the
        // state is then shown without a tone of its own.
        if (j.lastRun && j.lastRun->ok == false)
            p = pill(QStringLiteral("failed"), Tone::Bad);
        else if (j.lastRun && j.lastRun->ok == true)
            p = pill(j.state.value_or(QStringLiteral("?")), Tone::Ok);
        else
            p = pill(j.state.value_or(QStringLiteral("?")));
        const QString name = j.label ? *j.label : orEmpty(j.job);
        // Both levels are optional, so the last run is tested before its note is read.
        const bool hasNote = j.lastRun && j.lastRun->note;
        // Without a time agoOrDash() gives a dash, so the cells read "ok —" and "next —" and keep
        // their captions.
        rows << row({p, text(name), stretched(hasNote ? text(*j.lastRun->note, Tone::Faint, 11) : none()),
                     text(QStringLiteral("ok ") + agoOrDash(j.lastOkAt), Tone::Muted, 11),
                     fixed(text(QStringLiteral("next ") + agoOrDash(j.nextRun), Tone::Faint, 11), 80)},
                    orEmpty(j.job));
    }
    return rows;
}

QList<Row> backups(const QList<Backups::Item>& list)
{
    QList<Row> rows;
    for (const Backups::Item& b : list) {
        const QString ws = b.project ? orEmpty(b.project->slug) : QString();
        // The name is preferred and the slug stands in for it; the workspace above has only its
        // slug to draw on. A backup with neither a project nor a database reads "/".
        const QString db = b.database ? (b.database->name ? *b.database->name : orEmpty(b.database->slug)) : QString();
        QStringList details;
        if (b.database && b.database->dbType)
            details << *b.database->dbType;
        if (b.owner && b.owner->email)
            details << *b.owner->email;
        Cell what;
        what.lines << Line{ws + QLatin1Char('/') + db, Tone::Text, 11, true};
        // Added even when there are no details, so an error is always the third line.
        what.lines << Line{details.join(QStringLiteral(" \u00B7 ")), Tone::Faint, 10};
        if (b.error)
            what.lines << Line{*b.error, Tone::Bad, 10};
        // The two icons need an explicit true. An absent flag looks the same as false: an empty
        // cell.
        rows << row({statusPill(b.status), stretched(what),
                     b.offsite == true ? icon(QStringLiteral("icloud"), QStringLiteral("Off-site")) : none(),
                     b.encrypted == true ? icon(QStringLiteral("lock"), QStringLiteral("Encrypted")) : none(),
                     fixed(text(Fmt::bytes(b.sizeBytes), Tone::Muted, 11, true), 70),
                     fixed(text(agoOrDash(b.createdAt), Tone::Muted, 11), 60)},
                    b.id);
    }
    return rows;
}

// --- status ---

QList<Row> incidents(const QList<StatusIncidents::Incident>& list)
{
    QList<Row> rows;
    rows.reserve(list.size());
    for (const StatusIncidents::Incident& i : list) {
        // The conversion to QStringList provides join(): "api" and "web" become "api, web".
        const QString affected = i.affected ? QStringList(*i.affected).join(QStringLiteral(", ")) : QString();
        // An absent status still gets a "?" pill, while an absent severity gets none. An incident
        // without a usable time leaves the last cell blank instead of showing a dash.
        rows << row({statusPill(i.status),
                     stretched(twoLines(Line{orEmpty(i.title), Tone::Text, 12, false, Weight::Medium},
                                        Line{affected, Tone::Faint, 11})),
                     i.severity ? pill(*i.severity) : none(),
                     fixed(text(AdminFigures::incidentAge(i.created_at).value_or(QString()), Tone::Muted, 11), 60)},
                    i.id);
    }
    return rows;
}

QList<Row> resources(const QList<StatusResources::Resource>& list)
{
    QList<Row> rows;
    // The id is always present, so it can stand in for a missing name. It is also the key, so
    // renaming a resource does not change which row it is.
    for (const StatusResources::Resource& r : list)
        rows << row({stretched(text(r.name ? *r.name : r.id)), text(orEmpty(r.url), Tone::Faint, 11, true)}, r.id);
    return rows;
}

} // namespace AdminLists
