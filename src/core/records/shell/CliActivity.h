#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One request of the user's command-line tool, as the audit log and the
// activity stream report it.
struct CliActivityEntry {
    QString id;
    QString method;
    QString path;
    std::optional<QString> action;
    qint64 statusCode = 0;
    QString createdAt;

    static CliActivityEntry read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),        o.req<QString>("method"),
                o.req<QString>("path"),      o.opt<QString>("action"),
                o.req<qint64>("statusCode"), o.req<QString>("createdAt")};
    }
    bool operator==(const CliActivityEntry&) const = default;
};

// The reply of GET "/audit?source=cli&limit=<n>".
struct CliActivitySeed {
    QList<CliActivityEntry> logs;
    static CliActivitySeed read(const dec::Obj& o) { return {o.req<QList<CliActivityEntry>>("logs")}; }
};

// One event of the stream "/events/activity"; every field is optional.
struct CliActivityEvent {
    std::optional<QString> type;
    std::optional<QString> id;
    std::optional<QString> method;
    std::optional<QString> path;
    std::optional<QString> action;
    std::optional<qint64> statusCode;
    std::optional<QString> createdAt;

    static CliActivityEvent read(const dec::Obj& o)
    {
        return {o.opt<QString>("type"), o.opt<QString>("id"),     o.opt<QString>("method"),
                o.opt<QString>("path"), o.opt<QString>("action"), o.opt<qint64>("statusCode"),
                o.opt<QString>("createdAt")};
    }
};
