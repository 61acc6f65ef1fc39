#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// The reply of GET "/auth/me": who the token belongs to.
struct Me {
    struct User {
        QString id;
        QString email;
        std::optional<QString> name;
        std::optional<bool> isAdmin; // absent counts as not an administrator
        std::optional<QString> githubUsername;

        static User read(const dec::Obj& o)
        {
            return {o.req<QString>("id"), o.req<QString>("email"), o.opt<QString>("name"), o.opt<bool>("isAdmin"),
                    o.opt<QString>("githubUsername")};
        }
        bool operator==(const User&) const = default;
    };

    User user;

    static Me read(const dec::Obj& o) { return {o.req<User>("user")}; }
    bool operator==(const Me&) const = default;
};
