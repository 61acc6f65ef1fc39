#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lp {

// One of the platform's users as the search lists it.
struct AdminUser {
    QString id;
    QString email;
    std::optional<QString> name;
    std::optional<QString> githubUsername;
    std::optional<bool> isAdmin;
    QString createdAt;
    qint64 projects = 0;
    std::optional<double> walletUsd;

    static AdminUser fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// One watchlist flag. The platform finds a flag by its id and moves its
// status; the rest is the report as the scanner filed it, served as stored
// (some sample reports are malformed on purpose: the console reads them
// leniently).
struct AdminFlag {
    QString id;
    QString status;
    QJsonObject report; // every other member

    static AdminFlag fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// What the administrator console reads: the platform's users with one
// customer's full record, the dashboards (whose figures move a little on
// every read), the health report with a failing process and an offline node,
// revenue, operations, security, the watchlist flags (some malformed, as the
// lenient reading allows), backups with the Keelbox jobs, and the status
// page's incidents and resources.
struct AdminState {
    QList<AdminUser> users; // the search's users
    // Reply documents served as stored (the overview and health with a few
    // figures moved per read): no route changes them.
    QJsonObject customer;   // the full record shown for the first user
    QJsonObject overview, health, revenue, operations, security, backups, keelbox, incidents, resources;
    QList<AdminFlag> flags; // every flag of every status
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
