/*
 * Turns admin records into the titles, tiles and text lines to be shown, with the numbers already
 * formatted. Nothing is kept between calls: each function reads the record it is given and builds
 * a new result. Tile builders give a label, a value, an optional sub line and an optional tone,
 * and append the tiles in display order. Nearly all record fields are optional, so much of the
 * code decides whether a missing one becomes a dash, a zero, a fallback text or no line. Tones are
 * chosen from the raw numbers, not from the formatted text.
 */
#include "core/admin/AdminFigures.h"

#include "core/Fmt.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using Admin::Tone;

namespace AdminFigures {

namespace {

// Meant for use inside phrases, where a missing count should still read well, as in "0 failed".
QString plainInt(std::optional<qint64> v) { return QString::number(v.value_or(0)); }

QString wholeHours(double hours)
{
    // Hours that cannot be turned into an int64 read as "0" instead of leaving a hole in the
    // phrase.
    const std::optional<qint64> h = Fmt::truncToInt64(hours);
    return h ? QString::number(*h) : QStringLiteral("0");
}

} // namespace

QString agoOrDash(const std::optional<QString>& stamp, const QDateTime& now)
{
    // A missing stamp and one that gives no date end the same way, as a dash.
    const std::optional<QDateTime> when = Fmt::date(stamp);
    return when ? Fmt::ago(*when, now) : Fmt::dash();
}

QString percent(const std::optional<double>& value)
{
    // The value is taken to be on the 0 to 100 scale already and is not multiplied, unlike the
    // success rate in operationsTiles().
    return value ? Fmt::fixed(*value, 0) + QLatin1Char('%') : Fmt::dash();
}

// --- customers ---

QString userTitle(const std::optional<QString>& name, const std::optional<QString>& github,
                  const std::optional<QString>& email, const QString& id)
{
    // Only absence moves on to the next choice: a name that is present but empty is still
    // returned.
    if (name)
        return *name;
    if (github)
        return *github;
    if (email)
        return *email;
    return id;
}

std::optional<QString> userCount(const std::optional<qint64>& total)
{
    // No total gives no text at all, so an unknown count is not mistaken for zero users.
    if (!total)
        return std::nullopt;
    return Fmt::integer(total) + QStringLiteral(" users");
}

QString customerTitle(const std::optional<Customer>& c)
{
    // The fixed word at the end covers three cases: no record, a record without a user, and a user
    // with neither name nor email.
    if (c && c->user) {
        if (c->user->name)
            return *c->user->name;
        if (c->user->email)
            return *c->user->email;
    }
    return QStringLiteral("Customer");
}

std::optional<QString> customerSubtitle(const std::optional<Customer>& c)
{
    if (c && c->user && c->user->email)
        return c->user->email;
    return std::nullopt;
}

QString joinedLine(const Customer& c)
{
    // Without a user both values stay empty and the line is still built, with placeholders in
    // place of the times.
    const std::optional<QString> created = c.user ? c.user->createdAt : std::nullopt;
    const std::optional<Customer::LastLogin> last = c.user ? c.user->lastLogin : std::nullopt;
    QString text = QStringLiteral("joined ") + Fmt::stamp(created) + QStringLiteral(" \u00B7 last login ")
                   + agoOrDash(last ? last->at : std::nullopt);
    // Tested apart from the time, so the origin is shown even when the login time itself is a
    // dash.
    if (last && last->ip)
        text += QStringLiteral(" from ") + *last->ip;
    return text;
}

std::optional<QString> blockedPill(const Customer& c)
{
    // The pill depends on the stamp being present, not on its being readable: a stamp that gives
    // no date still says "blocked", followed by a dash.
    if (!c.user || !c.user->blockedAt)
        return std::nullopt;
    return QStringLiteral("blocked ") + agoOrDash(c.user->blockedAt);
}

std::optional<QString> blockedLine(const Customer& c)
{
    // Depends on the reason alone, so this line and blockedPill() can appear without each other.
    if (!c.user || !c.user->blockedReason)
        return std::nullopt;
    return QStringLiteral("Blocked: ") + *c.user->blockedReason;
}

QList<Tile> customerTiles(const Customer& c)
{
    QList<Tile> tiles;
    Tile plan{QStringLiteral("Plan"), QStringLiteral("None"), std::nullopt, std::nullopt};
    if (const auto& s = c.subscription) {
        // The display name wins over the plan's identifier. "None" stands both for no subscription
        // and for one that has neither.
        plan.value = s->planName ? *s->planName : s->plan ? *s->plan : QStringLiteral("None");
        QStringList parts;
        if (s->status)
            parts << *s->status;
        // Comparing the optional with false matches only an explicit false; when the field is
        // absent nothing is claimed about how the plan is paid.
        if (s->viaStripe == false)
            parts << QStringLiteral("manual");
        if (s->currentPeriodEnd)
            parts << QStringLiteral("renews ") + Fmt::stamp(s->currentPeriodEnd);
        plan.sub = parts.join(QStringLiteral(" \u00B7 "));
    }
    tiles << plan;

    const std::optional<double> balance = c.wallet ? c.wallet->balanceUsd : std::nullopt;
    Tile wallet{QStringLiteral("Wallet"), balance ? Fmt::usd(balance, true) : Fmt::dash(), std::nullopt, std::nullopt};
    // Zero already warns. A missing balance shows a dash and gets no tone, because unknown is not
    // empty.
    if (balance && *balance <= 0)
        wallet.tone = Tone::Warn;
    tiles << wallet;

    const std::optional<double> spend = c.usage ? c.usage->spendUsd : std::nullopt;
    const std::optional<double> topups = c.usage ? c.usage->topupsUsd : std::nullopt;
    Tile spendTile{QStringLiteral("Spend, this period"), Fmt::usd(spend, true), std::nullopt, std::nullopt};
    // Left out when absent, so the tile does not suggest that top-ups were reported.
    if (topups)
        spendTile.sub = QStringLiteral("top-ups ") + Fmt::usd(topups, false);
    tiles << spendTile;
    return tiles;
}

// --- dashboards ---

QList<Tile> overviewTiles(const Overview& o, const std::optional<Health>& h)
{
    // The first six tiles are there for any reply, with gaps filled in their values. The two host
    // tiles are added only when a health record carries disk or memory data, so the list has six
    // to eight entries.
    QList<Tile> tiles;
    const auto& users = o.users;
    Tile t1{QStringLiteral("Users"), Fmt::integer(users ? users->total : std::nullopt), std::nullopt, std::nullopt};
    if (users && users->new7d)
        t1.sub = QStringLiteral("+") + QString::number(*users->new7d) + QStringLiteral(" this week");
    tiles << t1;

    const auto& svc = o.services;
    Tile t2{QStringLiteral("Services"), Fmt::integer(svc ? svc->total : std::nullopt), std::nullopt, std::nullopt};
    if (svc && svc->running)
        t2.sub = QString::number(*svc->running) + QStringLiteral(" running");
    tiles << t2;

    Tile t3{QStringLiteral("Databases"), Fmt::integer(o.databases), std::nullopt, std::nullopt};
    // The count of projects is what the tile calls workspaces.
    if (o.projects)
        t3.sub = QString::number(*o.projects) + QStringLiteral(" workspaces");
    tiles << t3;

    tiles << Tile{QStringLiteral("Wallets"), Fmt::usd(o.wallets ? o.wallets->totalBalanceUsd : std::nullopt, false),
                  QStringLiteral("held in credit"), std::nullopt};
    tiles << Tile{QStringLiteral("Spend this month"),
                  Fmt::usd(o.revenue ? o.revenue->thisMonthSpendUsd : std::nullopt, false), std::nullopt, std::nullopt};
    tiles << Tile{QStringLiteral("Top-ups this month"),
                  Fmt::usd(o.revenue ? o.revenue->thisMonthTopupsUsd : std::nullopt, false), std::nullopt,
                  std::nullopt};

    if (h && h->host && h->host->disk) {
        const Health::Disk& d = *h->host->disk;
        Tile disk{QStringLiteral("Host disk"), percent(d.percent), Fmt::gb(d.availGB) + QStringLiteral(" free"),
                  std::nullopt};
        // The higher limit is tested first: 90 is Bad, 80 is Warn, 60 has no tone. In the opposite
        // order 90 would stop at Warn.
        if (d.percent && *d.percent >= 85)
            disk.tone = Tone::Bad;
        else if (d.percent && *d.percent >= 75)
            disk.tone = Tone::Warn;
        tiles << disk;
    }
    if (h && h->host && h->host->mem) {
        Tile mem{QStringLiteral("Host memory"), percent(h->host->mem->percent), std::nullopt, std::nullopt};
        // The one-minute load is placed under memory because this list has no load tile of its
        // own.
        if (h->host->load1)
            mem.sub = QStringLiteral("load ") + Fmt::fixed(*h->host->load1, 2);
        tiles << mem;
    }
    return tiles;
}

QList<Overview::ByStatus> servicesByStatus(const Overview& o)
{
    QList<Overview::ByStatus> list;
    if (o.services && o.services->byStatus)
        list = *o.services->byStatus;
    // Sorts a copy, largest count first. The stable sort keeps equal counts in the order of the
    // reply, so rows do not swap places between refreshes that send the same order. A missing
    // count sorts as 0.
    std::stable_sort(list.begin(), list.end(), [](const Overview::ByStatus& a, const Overview::ByStatus& b) {
        return a.count.value_or(0) > b.count.value_or(0);
    });
    return list;
}

QList<Tile> revenueTiles(const Revenue& r)
{
    QList<Tile> tiles;
    Tile mrr{QStringLiteral("MRR"), Fmt::usd(r.mrrUsd, false), std::nullopt, std::nullopt};
    // Without a breakdown there is no sub line, though the main figure is still shown.
    if (r.mrrBreakdown)
        mrr.sub = QStringLiteral("plans ") + Fmt::usd(r.mrrBreakdown->plansUsd, false)
                  + QStringLiteral(" \u00B7 add-ons ") + Fmt::usd(r.mrrBreakdown->addonsUsd, false);
    tiles << mrr;
    tiles << Tile{QStringLiteral("Paying customers"), Fmt::integer(r.paidCustomers),
                  QStringLiteral("ARPU ") + Fmt::usd(r.arpuUsd, false), std::nullopt};
    // One missing 30-day block leaves both tiles below in place: each field is passed on as empty,
    // and the churn count reads 0.
    const auto& l = r.last30d;
    tiles << Tile{QStringLiteral("New paid, 30 days"), Fmt::integer(l ? l->newPaid : std::nullopt),
                  plainInt(l ? l->churned : std::nullopt) + QStringLiteral(" churned"), std::nullopt};
    tiles << Tile{QStringLiteral("Top-ups, 30 days"), Fmt::usd(l ? l->topupsUsd : std::nullopt, false),
                  QStringLiteral("usage ") + Fmt::usd(l ? l->usageChargedUsd : std::nullopt, false), std::nullopt};
    return tiles;
}

QList<Tile> operationsTiles(const Operations& o)
{
    QList<Tile> tiles;
    const auto& d = o.deploys;
    Tile deploys{QStringLiteral("Deploys"), Fmt::integer(d ? d->total : std::nullopt), std::nullopt, std::nullopt};
    if (o.windowHours)
        deploys.sub = QStringLiteral("last ") + wholeHours(*o.windowHours) + QStringLiteral(" h");
    tiles << deploys;

    Tile rate{QStringLiteral("Success rate"), Fmt::dash(), std::nullopt, std::nullopt};
    if (d && d->successRate) {
        // Accepts a fraction or a percentage: 0.97 becomes 97, and 97 stays 97. Exactly 1 counts
        // as a fraction and shows as 100%.
        const double v = *d->successRate <= 1 ? *d->successRate * 100 : *d->successRate;
        rate.value = Fmt::fixed(v, 0) + QLatin1Char('%');
    }
    const std::optional<qint64> failed = d ? d->failed : std::nullopt;
    rate.sub = plainInt(failed) + QStringLiteral(" failed");
    // A missing count reads "0 failed" in the sub line but does not set the tone.
    if (failed && *failed >= 1)
        rate.tone = Tone::Warn;
    tiles << rate;

    // The value is the length of the list. A missing list shows a dash, while an empty one shows a
    // count of zero and no tone.
    Tile inError{QStringLiteral("Services in error"),
                 o.servicesInError ? Fmt::integer(o.servicesInError->size()) : Fmt::dash(), std::nullopt,
                 std::nullopt};
    if (o.servicesInError && !o.servicesInError->isEmpty())
        inError.tone = Tone::Bad;
    tiles << inError;

    // Mismatches appear only in the sub line; the tone follows the restarting list alone.
    Tile restarting{QStringLiteral("Restarting"), o.restarting ? Fmt::integer(o.restarting->size()) : Fmt::dash(),
                    QString::number(o.mismatch ? o.mismatch->size() : 0) + QStringLiteral(" state mismatches"),
                    std::nullopt};
    if (o.restarting && !o.restarting->isEmpty())
        restarting.tone = Tone::Warn;
    tiles << restarting;
    return tiles;
}

QList<Tile> securityTiles(const Security& s)
{
    QList<Tile> tiles;
    const auto& tf = s.twoFactor;
    // Both halves fall back to 0, so a reply without this block reads "0 / 0".
    tiles << Tile{QStringLiteral("Two-factor"),
                  plainInt(tf ? tf->usersWithTwoFactor : std::nullopt) + QStringLiteral(" / ")
                      + plainInt(tf ? tf->totalUsers : std::nullopt),
                  QStringLiteral("all users"), std::nullopt};
    tiles << Tile{QStringLiteral("Two-factor, paid"),
                  plainInt(tf ? tf->paidWithTwoFactor : std::nullopt) + QStringLiteral(" / ")
                      + plainInt(tf ? tf->paidTotal : std::nullopt),
                  std::nullopt, std::nullopt};
    const auto& fl = s.failedLogins;
    Tile failed{QStringLiteral("Failed logins"), Fmt::integer(fl ? fl->total : std::nullopt), std::nullopt,
                std::nullopt};
    if (fl && fl->windowHours)
        failed.sub = QStringLiteral("last ") + wholeHours(*fl->windowHours) + QStringLiteral(" h");
    // The warning begins at 51, so 50 failures in the window still show without a tone.
    if (fl && fl->total && *fl->total >= 51)
        failed.tone = Tone::Warn;
    tiles << failed;
    const std::optional<Security::KeyCounts> kc = s.apiKeys ? s.apiKeys->counts : std::nullopt;
    tiles << Tile{QStringLiteral("API keys"), Fmt::integer(kc ? kc->active : std::nullopt),
                  plainInt(kc ? kc->usedLast7d : std::nullopt) + QStringLiteral(" used this week"), std::nullopt};
    return tiles;
}

QList<Tile> backupTiles(const Backups& b)
{
    const auto& c = b.counts;
    QList<Tile> tiles;
    tiles << Tile{QStringLiteral("Off-site"), Fmt::integer(c ? c->offsite : std::nullopt), std::nullopt, std::nullopt};
    Tile local{QStringLiteral("Local only"), Fmt::integer(c ? c->localOnly : std::nullopt), std::nullopt, std::nullopt};
    if (c && c->localOnly && *c->localOnly >= 1)
        local.tone = Tone::Warn;
    tiles << local;
    tiles << Tile{QStringLiteral("Encrypted"), Fmt::integer(c ? c->encrypted : std::nullopt), std::nullopt,
                  std::nullopt};
    Tile failed{QStringLiteral("Failed"), Fmt::integer(c ? c->failed : std::nullopt), std::nullopt, std::nullopt};
    // Failed backups are marked Bad, a step above the Warn given to backups that are only local.
    if (c && c->failed && *c->failed >= 1)
        failed.tone = Tone::Bad;
    tiles << failed;
    return tiles;
}

// --- health ---

QString diskSub(const Health::Disk& d)
{
    return Fmt::gb(d.usedGB) + QStringLiteral(" of ") + Fmt::gb(d.totalGB) + QStringLiteral(" \u00B7 ")
           + Fmt::gb(d.availGB) + QStringLiteral(" free");
}

QString memorySub(const Health::Mem& m)
{
    // Megabytes are divided by 1024: 2048 used of 4096 reads "2.0 of 4.0 GB". Missing amounts
    // count as 0.
    return Fmt::fixed(m.usedMB.value_or(0) / 1024, 1) + QStringLiteral(" of ") + Fmt::fixed(m.totalMB.value_or(0) / 1024, 1)
           + QStringLiteral(" GB");
}

Tile loadTile(const Health::Host& h)
{
    // Missing figures read as zero here, not as a dash, so the line always keeps its full shape.
    return Tile{QStringLiteral("Load"), Fmt::fixed(h.load1.value_or(0), 2),
                QStringLiteral("5m ") + Fmt::fixed(h.load5.value_or(0), 2) + QStringLiteral(" \u00B7 15m ")
                    + Fmt::fixed(h.load15.value_or(0), 2) + QStringLiteral(" \u00B7 ")
                    + QString::number(h.cpuCount.value_or(0)) + QStringLiteral(" cores"),
                std::nullopt};
}

QString errorLogLabel(const QList<QString>& lines)
{
    // Counts all lines received, while errorLogText() shows at most the last 30.
    return QStringLiteral("Last error lines (") + QString::number(lines.size()) + QLatin1Char(')');
}

QString errorLogText(const QList<QString>& lines)
{
    // With 45 lines the text starts at index 15. With 12 the difference is -18, and the lower
    // bound of 0 keeps the whole list.
    const qsizetype from = std::max<qsizetype>(0, lines.size() - 30);
    return QStringList(lines.mid(from)).join(QLatin1Char('\n'));
}

QString postgresTitle(const Health::Postgres& p) { return QStringLiteral("Postgres \u00B7 ") + Fmt::gb(p.databaseGB); }

// --- watchlist ---

QString capitalised(const QString& word)
{
    if (word.isEmpty())
        return word;
    // The rest is lowered as well, so "OPEN" and "open" both give "Open".
    return word.left(1).toUpper() + word.mid(1).toLower();
}

QString segmentLabel(const QString& status, const std::optional<Watchlist>& reply)
{
    // The two spaces set the count apart and remain when there is none. The count is looked up by
    // the raw status, not by the capitalised label.
    QString label = capitalised(status) + QStringLiteral("  ");
    if (reply && reply->counts && reply->counts->contains(status))
        label += QString::number(reply->counts->value(status));
    return label;
}

QStringList markAs(const Watchlist::Flag& flag, const QStringList& statuses)
{
    QStringList out;
    // Leaves out the status the flag already has and keeps the order of the others. A flag without
    // a status is offered all of them.
    for (const QString& s : statuses)
        if (!flag.status || *flag.status != s)
            out << s;
    return out;
}

QString seenLine(const Watchlist::Flag& flag, const QDateTime& now)
{
    return QStringLiteral("first ") + agoOrDash(flag.firstSeenAt, now) + QStringLiteral(" \u00B7 last ")
           + agoOrDash(flag.lastSeenAt, now);
}

// --- status ---

std::optional<QString> incidentAge(const std::optional<double>& createdAt)
{
    // A missing or non-finite time gives no age at all, while a finite one too large for an int64
    // gives a dash further down.
    if (!createdAt || !std::isfinite(*createdAt))
        return std::nullopt;
    // The unit is judged by size: 2e9 is taken as seconds and kept, and 2e12 is taken as
    // milliseconds and divided to the same 2e9.
    const double seconds = *createdAt > 1e12 ? *createdAt / 1000 : *createdAt;
    const std::optional<qint64> ms = Fmt::truncToInt64(seconds * 1000);
    if (!ms)
        return Fmt::dash();
    return Fmt::ago(QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC));
}

} // namespace AdminFigures
