#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One stored or live log line of a service.
struct SOLogLine {
    QString t;       // ISO-8601 time
    QString stream;  // "stdout" or "stderr"
    QString message;

    static SOLogLine read(const dec::Obj& o)
    {
        return {o.req<QString>("t"), o.req<QString>("stream"), o.req<QString>("message")};
    }
    bool operator==(const SOLogLine&) const = default;
};

// Reply of GET <service>/logs/history: whether stored history is available.
struct SOHistoryStatus {
    std::optional<bool> pro;
    std::optional<bool> supported;
    std::optional<bool> collecting;
    std::optional<qint64> retentionDays;
    std::optional<QString> reason;

    static SOHistoryStatus read(const dec::Obj& o)
    {
        return {o.opt<bool>("pro"), o.opt<bool>("supported"), o.opt<bool>("collecting"),
                o.opt<qint64>("retentionDays"), o.opt<QString>("reason")};
    }
    bool operator==(const SOHistoryStatus&) const = default;
};

// Reply of GET <service>/logs/search?...: one page of lines, newest first.
struct SOSearchResult {
    QList<SOLogLine> lines;
    std::optional<bool> more;
    std::optional<QString> nextTo;
    std::optional<bool> partial;

    static SOSearchResult read(const dec::Obj& o)
    {
        return {o.req<QList<SOLogLine>>("lines"), o.opt<bool>("more"), o.opt<QString>("nextTo"),
                o.opt<bool>("partial")};
    }
    bool operator==(const SOSearchResult&) const = default;
};
