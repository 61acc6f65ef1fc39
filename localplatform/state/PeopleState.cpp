/*
 * Keeps the people, teams, invitations, transfers and alerts of the local platform in memory.
 * load() has to run first, because it sets the caller's id that team() relies on when it makes a
 * team from a workspace record. Alerts come from two sources: load() dates the sample ones
 * relative to the current time, and tick() adds further ones from livePool. New members and live
 * alerts draw their ids from newId().
 */
#include "PeopleState.h"

#include "SampleData.h"
#include "Stamp.h"

namespace lp {

namespace {
} // namespace

void PeopleState::load(const QString& caller)
{
    callerId = caller;
    const QJsonObject root = loadObject(QStringLiteral(":/lp/data/people.json"));
    for (const QJsonValue& v : root.value(QStringLiteral("directory")).toArray()) {
        const QJsonObject p = v.toObject();
        directory.insert(p.value(QStringLiteral("id")).toString(), p);
    }
    const QJsonObject t = root.value(QStringLiteral("teams")).toObject();
    for (auto it = t.begin(); it != t.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Team team;
        team.ownerId = o.value(QStringLiteral("ownerId")).toString();
        team.require2fa = o.value(QStringLiteral("require2fa")).toBool();
        team.members = o.value(QStringLiteral("members")).toArray();
        team.invites = o.value(QStringLiteral("invites")).toArray();
        teams.insert(it.key(), team);
    }
    received = root.value(QStringLiteral("received")).toArray();
    transfers = root.value(QStringLiteral("transfers")).toArray();
    livePool = root.value(QStringLiteral("liveAlerts")).toArray();

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Starts the wait for the first live alert at loading time, so tick() doesn't raise one at
    // once.
    lastRaised = now;
    for (const QJsonValue& v : root.value(QStringLiteral("alerts")).toArray()) {
        QJsonObject a = v.toObject();
        // The sample data gives ages, not dates, and take() removes these helper fields from the
        // stored alert. An age of 600 means created ten minutes ago and, if read, read five
        // minutes ago.
        const qint64 age = a.take(QStringLiteral("ageSeconds")).toInteger(0);
        a.insert(QStringLiteral("createdAt"), Stamp::secs(now.addSecs(-age)));
        if (a.take(QStringLiteral("read")).toBool())
            a.insert(QStringLiteral("readAt"), Stamp::secs(now.addSecs(-age / 2)));
        const QJsonValue resolved = a.take(QStringLiteral("resolvedAgeSeconds"));
        // A missing or null age leaves the alert unresolved, while an age of 0 resolves it now.
        if (resolved.isDouble())
            a.insert(QStringLiteral("resolvedAt"), Stamp::secs(now.addSecs(-resolved.toInteger(0))));
        alerts.append(a);
    }
}

QJsonObject PeopleState::person(const QString& userId) const { return directory.value(userId); }

QString PeopleState::userByGithub(const QString& githubUsername) const
{
    for (auto it = directory.begin(); it != directory.end(); ++it)
        if (it.value().value(QStringLiteral("githubUsername")).toString().compare(githubUsername, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}

// The reference points into the teams hash, so use it before another team is added or removed:
// growing the hash can move its entries.
PeopleState::Team& PeopleState::team(const QJsonObject& workspace)
{
    const QString id = workspace.value(QStringLiteral("id")).toString();
    auto it = teams.find(id);
    if (it != teams.end())
        return *it;
    Team t;
    if (workspace.value(QStringLiteral("isOwner")).toBool()) {
        t.ownerId = callerId;
    } else {
        const QJsonObject owner = workspace.value(QStringLiteral("owner")).toObject();
        t.ownerId = owner.value(QStringLiteral("id")).toString();
        // A person already in the directory keeps that record; the workspace's owner data just
        // fills a gap.
        if (!t.ownerId.isEmpty() && !directory.contains(t.ownerId))
            directory.insert(t.ownerId, owner);
        t.members.append(QJsonObject{{"id", newId(QStringLiteral("m"))},
                                     {"userId", callerId},
                                     {"role", workspace.value(QStringLiteral("role")).toString(QStringLiteral("developer"))}});
    }
    return *teams.insert(id, t);
}

QString PeopleState::standing(const QJsonObject& workspace)
{
    if (workspace.value(QStringLiteral("isOwner")).toBool())
        return QStringLiteral("owner");
    if (workspace.value(QStringLiteral("role")).toString() == QLatin1String("admin"))
        return QStringLiteral("admin");
    return {};
}

void PeopleState::tick(const QDateTime& now)
{
    if (livePool.isEmpty() || lastRaised.secsTo(now) < raiseEverySeconds)
        return;
    lastRaised = now;
    // The pool is used in turn and starts over: with 3 alerts the picks are 0, 1, 2, 0. One call
    // raises at most one alert, however long the gap was. The fresh id keeps repeats of the same
    // alert apart.
    QJsonObject a = livePool.at(nextLive++ % livePool.size()).toObject();
    a.insert(QStringLiteral("id"), newId(QStringLiteral("al-live")));
    a.insert(QStringLiteral("createdAt"), Stamp::secs(now));
    alerts.prepend(a);
}

qint64 PeopleState::unreadCount() const
{
    qint64 n = 0;
    // The presence of readAt marks an alert as read, whatever its value.
    for (const QJsonValue& v : alerts)
        if (!v.toObject().contains(QStringLiteral("readAt")))
            ++n;
    return n;
}

// All prefixes share one counter, so m-1 may be followed by al-live-2.
QString PeopleState::newId(const QString& prefix) { return prefix + QLatin1Char('-') + QString::number(nextId++); }

} // namespace lp
