#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

// What the signed-in window reads: the account's plan and usage limits, where Mesh is
// available and each workspace's Mesh status, the command-line audit log and
// the live activity that the event stream sends.
struct ShellState {
    QJsonObject usageLimits;              // reply of GET /subscription/usage-limits
    QJsonObject subscription;             // reply of GET /subscription/current: the plan held and the wallet
    QJsonArray meshWorkspaces;            // [{"id": workspace id}]
    QHash<QString, QJsonObject> meshStatus; // by workspace slug; none gives 404
    QJsonArray audit;                     // audit records, newest first
    QJsonArray activity;                  // templates of streamed events: method, path, statusCode, action

    // The event stream sends `eventsPerStream` events, the first after
    // `firstEventMs` and then one every `eventIntervalMs`, and then closes
    // (the client opens it again).
    int eventsPerStream = 12;
    int firstEventMs = 1500;
    int eventIntervalMs = 5000;
    quint64 nextEvent = 1;

    // Loads data/shell.json.
    void load();

    // The plan the account holds ("PRO", "HOBBY"...); empty without one.
    QString plan() const;
    // The prepaid balance in dollars (0 without a wallet).
    double walletBalance() const;

    // Audit records of one source, the newest `limit` of them.
    QJsonArray auditFor(const QString& source, int limit) const;
};

} // namespace lp
