#pragma once

#include "core/Decode.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// Any JSON value as display text, for the evidence of a watchlist flag:
// null, booleans, whole numbers that fit 64 bits as digits, other numbers as
// the shortest text that reads back the same (".0" on whole values), strings
// unquoted, arrays "[a, b]" and objects "{key: value}" with sorted keys, at
// every depth.
struct Loose {
    QString text;
    static Loose from(const QJsonValue& v);
    bool operator==(const Loose&) const = default;
};

// The reply of GET "/admin/watchlist?status=<status>": the flags of one
// review status and the number of flags per status. A flag needs a text id;
// its other fields are read leniently (a value of another type is absent).
struct Watchlist {
    struct FlagUser {
        std::optional<QString> id, email, name, plan;
        bool operator==(const FlagUser&) const = default;
    };
    struct Flag {
        QString id;
        std::optional<QString> kind, severity, status, subject, userId;
        std::optional<qint64> count;
        std::optional<QString> firstSeenAt, lastSeenAt, note;
        std::optional<FlagUser> user;
        std::optional<QMap<QString, QString>> details; // key -> Loose text

        static Flag read(const dec::Obj& o);
        bool operator==(const Flag&) const = default;
    };

    std::optional<QMap<QString, qint64>> counts;
    std::optional<QList<Flag>> flags;

    static Watchlist read(const dec::Obj& o)
    {
        return {o.opt<QMap<QString, qint64>>("counts"), o.opt<QList<Flag>>("flags")};
    }
    bool operator==(const Watchlist&) const = default;

    // The id a flag opens: its user's id, else its userId (may be none).
    static std::optional<QString> customerOf(const Flag& f);
    // "a: 12  ·  b: x": the details sorted by key.
    static QString detailsLine(const QMap<QString, QString>& details);
};
