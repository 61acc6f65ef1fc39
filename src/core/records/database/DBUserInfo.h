/*
 * Decodes the logins of a database, both as a list and as the single one a creation returns. The
 * two replies share `DBUserInfo::read`, so a change to its required fields affects both.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One read-only (SELECT-only) login of a database.
struct DBUserInfo {
    QString id;
    QString username;
    std::optional<QString> label;
    std::optional<bool> readOnly;
    std::optional<QString> createdAt;
    std::optional<QString> host;
    std::optional<qint64> port;
    std::optional<QString> database;
    std::optional<QString> connectionString;

    static DBUserInfo read(const dec::Obj& o)
    {
        // Five neighbouring members are optional strings or close to them, so a wrong order here
        // could compile and put a value in the wrong field.
        return {o.req<QString>("id"),         o.req<QString>("username"),  o.opt<QString>("label"),
                o.opt<bool>("readOnly"),      o.opt<QString>("createdAt"), o.opt<QString>("host"),
                o.opt<qint64>("port"),        o.opt<QString>("database"),  o.opt<QString>("connectionString")};
    }
    bool operator==(const DBUserInfo&) const = default;
};

// GET <database>/users.
struct DBUserList {
    QList<DBUserInfo> users;
    static DBUserList read(const dec::Obj& o) { return {o.req<QList<DBUserInfo>>("users")}; }
    // The lists compare in order, so the same logins in another order count as different.
    bool operator==(const DBUserList&) const = default;
};

// The reply of POST <database>/users: the login just made.
struct DBUserCreated {
    DBUserInfo user;
    static DBUserCreated read(const dec::Obj& o) { return {o.req<DBUserInfo>("user")}; }
};
