#include "AdminState.h"

#include "SampleData.h"

#include <QJsonValue>

#include <cmath>

namespace lp {

void AdminState::load()
{
    const QJsonObject o = loadObject(QStringLiteral(":/lp/data/admin.json"));
    users = o.value(QStringLiteral("users")).toArray();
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
    flags = o.value(QStringLiteral("flags")).toArray();
}

QStringList AdminState::flagStatuses()
{
    return {QStringLiteral("open"), QStringLiteral("watching"), QStringLiteral("cleared"), QStringLiteral("actioned")};
}

QJsonObject AdminState::search(const QString& q, int limit, int offset) const
{
    QJsonArray matches;
    for (const QJsonValue& v : users) {
        const QJsonObject u = v.toObject();
        bool hit = q.isEmpty();
        for (const char* key : {"email", "name", "githubUsername"})
            hit = hit || u.value(QLatin1String(key)).toString().contains(q, Qt::CaseInsensitive);
        if (hit)
            matches.append(u);
    }
    QJsonArray page;
    for (qsizetype i = std::max(0, offset); i < matches.size() && page.size() < limit; ++i)
        page.append(matches.at(i));
    return {{"total", matches.size()}, {"users", page}};
}

QJsonObject AdminState::customerRecord(const QString& id) const
{
    for (qsizetype i = 0; i < users.size(); ++i) {
        const QJsonObject u = users.at(i).toObject();
        if (u.value(QStringLiteral("id")).toString() != id)
            continue;
        QJsonObject user = u;
        user.remove(QStringLiteral("projects"));
        user.remove(QStringLiteral("walletUsd"));
        user.insert(QStringLiteral("twoFactor"), i % 2 == 0);
        user.insert(QStringLiteral("githubConnected"), u.contains(QStringLiteral("githubUsername")));
        user.insert(QStringLiteral("lastLogin"), QJsonObject{{"at", "2026-12-14T08:00:00Z"}, {"ip", "203.0.113.7"}});
        if (id == QLatin1String("usr_ken")) {
            user.insert(QStringLiteral("blockedAt"), QStringLiteral("2026-12-12T10:00:00Z"));
            user.insert(QStringLiteral("blockedReason"), QStringLiteral("Crypto mining <b>against the terms</b>"));
        }
        // The first user has the whole record; the others their account,
        // wallet and an empty rest.
        QJsonObject record = i == 0 ? customer : QJsonObject{};
        if (i != 0)
            record.insert(QStringLiteral("wallet"), QJsonObject{{"exists", true}, {"balanceUsd", u.value(QStringLiteral("walletUsd"))}});
        record.insert(QStringLiteral("user"), user);
        return record;
    }
    return {};
}

QJsonObject AdminState::overviewReply()
{
    ++reads;
    QJsonObject o = overview;
    QJsonObject u = o.value(QStringLiteral("users")).toObject();
    u.insert(QStringLiteral("total"), u.value(QStringLiteral("total")).toInteger() + reads);
    u.insert(QStringLiteral("new7d"), u.value(QStringLiteral("new7d")).toInteger() + reads);
    o.insert(QStringLiteral("users"), u);
    QJsonObject r = o.value(QStringLiteral("revenue")).toObject();
    r.insert(QStringLiteral("thisMonthSpendUsd"), r.value(QStringLiteral("thisMonthSpendUsd")).toDouble() + 17.5 * reads);
    o.insert(QStringLiteral("revenue"), r);
    QJsonArray recent;
    for (qsizetype i = users.size() - 1; i >= 0 && recent.size() < 6; --i) {
        const QJsonObject u2 = users.at(i).toObject();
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
    for (int i = 0; i <= 56; ++i) {
        const QDateTime at = now.addSecs(qint64(-3600) * 3 * (56 - i));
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
    for (const QString& s : flagStatuses())
        counts.insert(s, 0);
    QJsonArray listed;
    for (const QJsonValue& v : flags) {
        const QString s = v.toObject().value(QStringLiteral("status")).toString();
        counts.insert(s, counts.value(s).toInteger() + 1);
        if (s == status)
            listed.append(v);
    }
    return {{"counts", counts}, {"flags", listed}};
}

bool AdminState::setFlagStatus(const QString& id, const QString& status)
{
    for (qsizetype i = 0; i < flags.size(); ++i) {
        QJsonObject f = flags.at(i).toObject();
        if (f.value(QStringLiteral("id")).toString() != id)
            continue;
        f.insert(QStringLiteral("status"), status);
        flags.replace(i, f);
        return true;
    }
    return false;
}

} // namespace lp
