#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

// What the signed-in window reads: the account's usage limits, where Mesh is
// available (each network is MeshState's), the command-line audit log and
// the live activity that the event stream sends.
struct ShellState {
    QJsonObject usageLimits;              // reply of GET /subscription/usage-limits
    QJsonArray meshWorkspaces;            // [{"id": workspace id}]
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

    // Audit records of one source, the newest `limit` of them.
    QJsonArray auditFor(const QString& source, int limit) const;
};

} // namespace lp
