#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The reply of the administrator's user search, GET "/admin/users?q=...":
// one page of matching users and the number of matches on the server.
struct UserList {
    struct U {
        QString id;
        std::optional<QString> email;
        std::optional<QString> name;
        std::optional<QString> githubUsername;
        std::optional<bool> isAdmin;
        std::optional<QString> createdAt;
        std::optional<qint64> projects;
        std::optional<double> walletUsd;

        static U read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),       o.opt<QString>("email"),     o.opt<QString>("name"),
                    o.opt<QString>("githubUsername"), o.opt<bool>("isAdmin"), o.opt<QString>("createdAt"),
                    o.opt<qint64>("projects"),  o.opt<double>("walletUsd")};
        }
        bool operator==(const U&) const = default;
    };

    std::optional<qint64> total;
    std::optional<QList<U>> users;

    static UserList read(const dec::Obj& o) { return {o.opt<qint64>("total"), o.opt<QList<U>>("users")}; }
    bool operator==(const UserList&) const = default;
};
