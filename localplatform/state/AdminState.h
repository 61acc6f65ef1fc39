#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace lp {

// What the administrator console reads: the platform's users with one
// customer's full record, the dashboards (whose figures move a little on
// every read), the health report with a failing process and an offline node,
// revenue, operations, security, the watchlist flags (some malformed, as the
// lenient reading allows), backups with the Keelbox jobs, and the status
// page's incidents and resources.
struct AdminState {
    QJsonArray users;       // the search's users
    QJsonObject customer;   // the full record shown for the first user
    QJsonObject overview, health, revenue, operations, security, backups, keelbox, incidents, resources;
    QJsonArray flags;       // every flag of every status
    int reads = 0;          // dashboard reads so far: the figures move with it

    void load();

    // GET /admin/users: users whose e-mail, name or GitHub name holds `q`
    // (case-insensitive), `limit` of them from `offset`.
    QJsonObject search(const QString& q, int limit, int offset) const;
    // GET /admin/customers/{id}; an empty object when the id is unknown.
    QJsonObject customerRecord(const QString& id) const;
    QJsonObject overviewReply();
    QJsonObject healthReply();
    QJsonObject historyReply(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    // GET /admin/watchlist: the flags of `status` and the counts of all.
    QJsonObject watchlist(const QString& status) const;
    // Moves a flag; false when there is none with the id.
    bool setFlagStatus(const QString& id, const QString& status);

    static QStringList flagStatuses(); // open, watching, cleared, actioned
};

} // namespace lp
