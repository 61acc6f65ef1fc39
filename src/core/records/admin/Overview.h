/*
 * Turns the JSON object of the overview reply into plain values that can be compared. The outer
 * read fetches each group by its key, and each group has a read of its own for the keys one level
 * down. Results go into the structs by position, so the order of the members and the order of the
 * values in read have to match. Figures are optional, which keeps a missing one apart from a real
 * 0.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The reply of GET "/admin/overview": the platform's figures at a glance.
struct Overview {
    struct Users {
        std::optional<qint64> total;
        std::optional<qint64> admins;
        std::optional<qint64> new7d;
        static Users read(const dec::Obj& o)
        {
            // All three values have the same type, so swapping two of them still compiles and
            // would show, say, admins as new7d.
            return {o.opt<qint64>("total"), o.opt<qint64>("admins"), o.opt<qint64>("new7d")};
        }
        bool operator==(const Users&) const = default;
    };
    struct ByStatus {
        std::optional<QString> status;
        std::optional<qint64> count;
        static ByStatus read(const dec::Obj& o) { return {o.opt<QString>("status"), o.opt<qint64>("count")}; }
        bool operator==(const ByStatus&) const = default;
    };
    struct Services {
        std::optional<qint64> total;
        std::optional<qint64> running;
        // No list and an empty list are different states here, and they compare unequal.
        std::optional<QList<ByStatus>> byStatus;
        static Services read(const dec::Obj& o)
        {
            return {o.opt<qint64>("total"), o.opt<qint64>("running"), o.opt<QList<ByStatus>>("byStatus")};
        }
        bool operator==(const Services&) const = default;
    };
    struct Wallets {
        std::optional<double> totalBalanceUsd;
        static Wallets read(const dec::Obj& o) { return {o.opt<double>("totalBalanceUsd")}; }
        bool operator==(const Wallets&) const = default;
    };
    // Within Overview this name hides the global Revenue, a separate record with other keys.
    struct Revenue {
        std::optional<double> thisMonthSpendUsd;
        std::optional<double> thisMonthTopupsUsd;
        static Revenue read(const dec::Obj& o)
        {
            return {o.opt<double>("thisMonthSpendUsd"), o.opt<double>("thisMonthTopupsUsd")};
        }
        bool operator==(const Revenue&) const = default;
    };
    struct RecentUser {
        // The one member of this record that isn't optional: read asks for it with req, so a list
        // entry is expected to carry an id.
        QString id;
        std::optional<QString> name;
        std::optional<QString> email;
        std::optional<QString> githubUsername;
        std::optional<QString> createdAt;
        std::optional<bool> isAdmin;
        static RecentUser read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),       o.opt<QString>("name"),      o.opt<QString>("email"),
                    o.opt<QString>("githubUsername"), o.opt<QString>("createdAt"), o.opt<bool>("isAdmin")};
        }
        bool operator==(const RecentUser&) const = default;
    };

    std::optional<Users> users;
    std::optional<qint64> projects;
    std::optional<Services> services;
    std::optional<qint64> databases;
    std::optional<Wallets> wallets;
    std::optional<Revenue> revenue;
    std::optional<QList<RecentUser>> recentUsers;

    static Overview read(const dec::Obj& o)
    {
        return {o.opt<Users>("users"),     o.opt<qint64>("projects"), o.opt<Services>("services"),
                o.opt<qint64>("databases"), o.opt<Wallets>("wallets"), o.opt<Revenue>("revenue"),
                o.opt<QList<RecentUser>>("recentUsers")};
    }
    bool operator==(const Overview&) const = default;
};
