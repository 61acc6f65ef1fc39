#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// The reply of GET "/auth/me" as the Account pane reads it: more of the user
// than the session's own Me, which decodes the same endpoint.
struct PGMe {
    struct U {
        QString id;
        QString email;
        std::optional<QString> name;
        std::optional<QString> createdAt;
        std::optional<QString> githubUsername;
        std::optional<bool> githubConnected;
        std::optional<bool> hasPassword;       // absent counts as false
        std::optional<QString> impersonatedBy; // only its presence is used
        std::optional<QString> adsConsent;     // "granted", "denied", or not decided

        static U read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),
                    o.req<QString>("email"),
                    o.opt<QString>("name"),
                    o.opt<QString>("createdAt"),
                    o.opt<QString>("githubUsername"),
                    o.opt<bool>("githubConnected"),
                    o.opt<bool>("hasPassword"),
                    o.opt<QString>("impersonatedBy"),
                    o.opt<QString>("adsConsent")};
        }
        bool operator==(const U&) const = default;
    };

    U user;

    static PGMe read(const dec::Obj& o) { return {o.req<U>("user")}; }
    bool operator==(const PGMe&) const = default;
};
