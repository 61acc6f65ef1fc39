#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lp {

// The logs of the sample services and databases, made up on demand from a
// fixed set of line templates so that any amount can be produced: build
// logs, the container's latest lines, the stored history (one line every
// `historyStepSec` seconds back from now) and the live tail.
struct LogsState {
    int historyStepSec = 7;       // time between two stored lines
    int scanBudget = 20000;       // stored lines one search looks at before it answers "partial"
    int liveBacklog = 200;        // the most lines the tail sends first
    int liveIntervalMs = 700;     // then one new line this often
    int liveLines = 4000;         // that many, then the stream closes

    // `count` lines of runtime output ending at `end`, "\n"-joined.
    static QString runtime(quint64 seed, int count, const QDateTime& end);
    // A build log of `count` lines; `failed` ends it with an error.
    static QString buildLog(quint64 seed, int count, bool failed);
    // The stored line number k (0 = newest) of a service, at `now`.
    QJsonObject stored(const QString& service, qint64 k, const QDateTime& now) const;
    // Whether history is available: {"pro", "supported", "collecting", "retentionDays", "reason"}.
    static QJsonObject historyStatus(const QString& service);
    // The text of a database's log (`count` lines).
    static QString databaseLog(const QString& database, int count, const QDateTime& end);
};

} // namespace lp
