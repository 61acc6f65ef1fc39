/*
 * Answers the administrator console from one JSON resource that load() reads into memory, so
 * load() has to run before the other methods have anything to serve. Replies are built on copies,
 * which keeps the stored documents at their loaded values however often they are read. The
 * overview and health replies share the reads counter, so reading either one moves the figures of
 * both. Among the methods here, only setFlagStatus changes loaded data, and the change lives in
 * memory alone.
 */
#include "AdminState.h"

#include "SampleData.h"

#include <QJsonValue>

#include <cmath>

namespace lp {

void AdminState::load()
{
    const QJsonObject o = loadObject(QStringLiteral(":/lp/data/admin.json"));
    // Emptied first, as the flags are below, so a second load replaces the entries instead of
    // doubling them. The reads counter is not reset.
    users.clear();
    for (const QJsonValue& v : o.value(QStringLiteral("users")).toArray())
        users.append(AdminUser::fromJson(v.toObject()));
    customer = o.value(QStringLiteral("customer")).toObject();
    overview = o.value(QStringLiteral("overview")).toObject();
    health = o.value(QStringLiteral("health")).toObject();
    revenue = o.value(QStringLiteral("revenue")).toObject();
    operations = o.value(QStringLiteral("operations")).toObject();
    security = o.value(QStringLiteral("security")).toObject();
    backups = o.value(QStringLiteral("backups")).toObject();
    keelbox = o.value(QStringLiteral("keelbox")).toObject();
    incidents = o.value(QStringLiteral("incidents")).toObject();
    resources = o.value(QStringLiteral("resources")).toObject();
    flags.clear();
    for (const QJsonValue& v : o.value(QStringLiteral("flags")).toArray())
        flags.append(AdminFlag::fromJson(v.toObject()));
}

AdminUser AdminUser::fromJson(const QJsonObject& o)
{
    AdminUser u;
    u.id = o.value(QStringLiteral("id")).toString();
    u.email = o.value(QStringLiteral("email")).toString();
    u.name = optionalText(o, "name");
    u.githubUsername = optionalText(o, "githubUsername");
    u.isAdmin = optionalFlag(o, "isAdmin");
    u.createdAt = o.value(QStringLiteral("createdAt")).toString();
    u.projects = o.value(QStringLiteral("projects")).toInteger();
    u.walletUsd = optionalNumber(o, "walletUsd");
    return u;
}

QJsonObject AdminUser::toJson() const
{
    QJsonObject o{{"id", id}, {"email", email}, {"createdAt", createdAt}, {"projects", projects}};
    insertText(o, "name", name);
    insertText(o, "githubUsername", githubUsername);
    insertOptional(o, "isAdmin", isAdmin);
    insertOptional(o, "walletUsd", walletUsd);
    return o;
}

AdminFlag AdminFlag::fromJson(const QJsonObject& o)
{
    AdminFlag f;
    f.id = o.value(QStringLiteral("id")).toString();
    f.status = o.value(QStringLiteral("status")).toString();
    // Keeps the whole object and takes out the two members held as fields, so unknown or malformed
    // members survive untouched and toJson can put the current status back without a stale copy
    // beside it.
    f.report = o;
    f.report.remove(QStringLiteral("id"));
    f.report.remove(QStringLiteral("status"));
    return f;
}

QJsonObject AdminFlag::toJson() const
{
    QJsonObject o = report;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("status"), status);
    return o;
}

QStringList AdminState::flagStatuses()
{
    return {QStringLiteral("open"), QStringLiteral("watching"), QStringLiteral("cleared"), QStringLiteral("actioned")};
}

// Collects every match before cutting the page, so total counts all of them: with 5 matches, limit
// 2 and offset 4, the reply has total 5 and one user. An empty q matches everyone, a negative
// offset counts as 0, and an offset past the end gives an empty page.
QJsonObject AdminState::search(const QString& q, int limit, int offset) const
{
    QJsonArray matches;
    for (const AdminUser& u : users) {
        bool hit = q.isEmpty();
        for (const QString& text : {u.email, u.name.value_or(QString()), u.githubUsername.value_or(QString())})
            hit = hit || text.contains(q, Qt::CaseInsensitive);
        if (hit)
            matches.append(u.toJson());
    }
    QJsonArray page;
    for (qsizetype i = std::max(0, offset); i < matches.size() && page.size() < limit; ++i)
        page.append(matches.at(i));
    return {{"total", matches.size()}, {"users", page}};
}

QJsonObject AdminState::customerRecord(const QString& id) const
{
    // Loops by index because the position matters below: it decides twoFactor (true for positions
    // 0, 2, 4 and so on) and who gets the full customer document.
    for (qsizetype i = 0; i < users.size(); ++i) {
        const AdminUser& u = users.at(i);
        if (u.id != id)
            continue;
        QJsonObject user = u.toJson();
        // The search row's project count and balance don't belong in the account part; for users
        // after the first, the balance goes into the wallet object instead.
        user.remove(QStringLiteral("projects"));
        user.remove(QStringLiteral("walletUsd"));
        user.insert(QStringLiteral("twoFactor"), i % 2 == 0);
        user.insert(QStringLiteral("githubConnected"), u.githubUsername.has_value());
        user.insert(QStringLiteral("lastLogin"), QJsonObject{{"at", "2026-12-14T08:00:00Z"}, {"ip", "203.0.113.7"}});
        if (id == QLatin1String("usr_ken")) {
            user.insert(QStringLiteral("blockedAt"), QStringLiteral("2026-12-12T10:00:00Z"));
            user.insert(QStringLiteral("blockedReason"), QStringLiteral("Crypto mining <b>against the terms</b>"));
        }
        // The first user has the whole record; the others their account,
        // wallet and an empty rest.
        QJsonObject record = i == 0 ? customer : QJsonObject{};
        if (i != 0) {
            QJsonObject wallet{{"exists", true}};
            insertOptional(wallet, "balanceUsd", u.walletUsd);
            record.insert(QStringLiteral("wallet"), wallet);
        }
        // Inserted last, so it replaces any "user" member the stored customer document has.
        record.insert(QStringLiteral("user"), user);
        return record;
    }
    return {};
}

QJsonObject AdminState::overviewReply()
{
    // Counted before use, so even the first read is moved. On the third read, total and new7d are
    // each 3 above the stored figures and the month's spend is 52.5 above.
    ++reads;
    QJsonObject o = overview;
    QJsonObject u = o.value(QStringLiteral("users")).toObject();
    u.insert(QStringLiteral("total"), u.value(QStringLiteral("total")).toInteger() + reads);
    u.insert(QStringLiteral("new7d"), u.value(QStringLiteral("new7d")).toInteger() + reads);
    // The nested object is a copy, so the changes reach the reply only through this insert; the
    // same goes for revenue below.
    o.insert(QStringLiteral("users"), u);
    QJsonObject r = o.value(QStringLiteral("revenue")).toObject();
    r.insert(QStringLiteral("thisMonthSpendUsd"), r.value(QStringLiteral("thisMonthSpendUsd")).toDouble() + 17.5 * reads);
    o.insert(QStringLiteral("revenue"), r);
    QJsonArray recent;
    // Walks back from the end of the list, so the last user comes first, and stops at six or when
    // the users run out. The key list leaves out projects and walletUsd.
    for (qsizetype i = users.size() - 1; i >= 0 && recent.size() < 6; --i) {
        const QJsonObject u2 = users.at(i).toJson();
        QJsonObject ru;
        for (const char* key : {"id", "name", "email", "githubUsername", "createdAt", "isAdmin"})
            if (u2.contains(QLatin1String(key)))
                ru.insert(QLatin1String(key), u2.value(QLatin1String(key)));
        recent.append(ru);
    }
    o.insert(QStringLiteral("recentUsers"), recent);
    return o;
}

QJsonObject AdminState::healthReply()
{
    ++reads;
    QJsonObject h = health;
    QJsonObject host = h.value(QStringLiteral("host")).toObject();
    QJsonObject mem = host.value(QStringLiteral("mem")).toObject();
    // The remainder keeps the figure from 62.5 up to just under 72.5 however many reads there are:
    // at 6 reads, 10.2 wraps to 0.2 and gives 62.7. In the same way load1 stays from 3.42 to just
    // under 4.42.
    mem.insert(QStringLiteral("percent"), 62.5 + std::fmod(reads * 1.7, 10));
    host.insert(QStringLiteral("mem"), mem);
    host.insert(QStringLiteral("load1"), 3.42 + std::fmod(reads * 0.13, 1));
    h.insert(QStringLiteral("host"), host);
    h.insert(QStringLiteral("at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    return h;
}

QJsonObject AdminState::historyReply(const QDateTime& now) const
{
    // A sample every three hours for seven days: the disk fills slowly,
    // with a clean-up on the fourth day.
    QJsonArray points;
    // 57 samples, because both ends count: i = 0 lies 168 hours before now and i = 56 is now
    // itself, which gives oldest-first order.
    for (int i = 0; i <= 56; ++i) {
        const QDateTime at = now.addSecs(qint64(-3600) * 3 * (56 - i));
        // Grows 0.9 per sample, with a wave of at most 2 either way. The drop of 18 starts at i =
        // 29: without the wave, usage goes from 385.2 at i = 28 to 368.1.
        const double used = 360 + i * 0.9 - (i > 28 ? 18 : 0) + 2 * std::sin(i * 0.7);
        points.append(QJsonObject{{"at", at.toString(Qt::ISODate)}, {"diskUsedGB", std::round(used * 10) / 10},
                                  {"diskTotalGB", 500}, {"memUsedMB", 40000 + 200 * (i % 7)}, {"memTotalMB", 65536},
                                  {"load1", 2 + (i % 5) * 0.3}});
    }
    return {{"hours", 168}, {"points", points}};
}

QJsonObject AdminState::watchlist(const QString& status) const
{
    QJsonObject counts;
    // Starts the known statuses at 0 so that they appear even with no flags; a flag with another
    // status adds its own key. Counting ignores the requested status, which only selects what is
    // listed.
    for (const QString& s : flagStatuses())
        counts.insert(s, 0);
    QJsonArray listed;
    for (const AdminFlag& f : flags) {
        counts.insert(f.status, counts.value(f.status).toInteger() + 1);
        if (f.status == status)
            listed.append(f.toJson());
    }
    return {{"counts", counts}, {"flags", listed}};
}

bool AdminState::setFlagStatus(const QString& id, const QString& status)
{
    // Iterates by reference, so the stored flag itself changes and the next watchlist call counts
    // it under the new status. Only the first flag with the id is moved.
    for (AdminFlag& f : flags)
        if (f.id == id) {
            f.status = status;
            return true;
        }
    return false;
}

} // namespace lp
