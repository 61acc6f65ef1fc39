/*
 * Decodes the security reply into lists of administrators and their actions plus groups of counts.
 * The outer read fetches each part by key and the nested types read their own objects, with the
 * key counts sitting one level deeper than the other counts. Only the list entries have a required
 * field, their id; the other values are optional. As members are filled by position, every read
 * has to name its keys in the order of declaration.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The reply of GET "/admin/ops/security": the administrators, two-factor
// adoption, administrator actions, failed sign-ins and API key counts.
struct Security {
    struct Admin {
        QString id;
        std::optional<QString> email, name;
        // Concerns one administrator, whereas the outer member of the same name holds counts
        // across users. An absent value means unknown, not off.
        std::optional<bool> twoFactor;
        std::optional<QString> lastLogin, lastLoginIp;
        static Admin read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),       o.opt<QString>("email"),     o.opt<QString>("name"),
                    o.opt<bool>("twoFactor"),   o.opt<QString>("lastLogin"), o.opt<QString>("lastLoginIp")};
        }
        bool operator==(const Admin&) const = default;
    };
    struct TwoFactor {
        // Two pairs of part and whole: 30 and 120 would be a quarter. No share is computed here,
        // so a caller that divides must handle an absent or zero total.
        std::optional<qint64> usersWithTwoFactor, totalUsers, paidWithTwoFactor, paidTotal;
        static TwoFactor read(const dec::Obj& o)
        {
            return {o.opt<qint64>("usersWithTwoFactor"), o.opt<qint64>("totalUsers"),
                    o.opt<qint64>("paidWithTwoFactor"), o.opt<qint64>("paidTotal")};
        }
        bool operator==(const TwoFactor&) const = default;
    };
    struct Action {
        QString id;
        std::optional<QString> at, email, method, path, action;
        std::optional<qint64> statusCode;
        std::optional<QString> ip;
        static Action read(const dec::Obj& o)
        {
            // statusCode is the one number and stands between action and ip, matching the
            // declaration.
            return {o.req<QString>("id"),     o.opt<QString>("at"),     o.opt<QString>("email"),
                    o.opt<QString>("method"), o.opt<QString>("path"),   o.opt<QString>("action"),
                    o.opt<qint64>("statusCode"), o.opt<QString>("ip")};
        }
        bool operator==(const Action&) const = default;
    };
    struct Failed {
        std::optional<double> windowHours;
        std::optional<qint64> total;
        static Failed read(const dec::Obj& o) { return {o.opt<double>("windowHours"), o.opt<qint64>("total")}; }
        bool operator==(const Failed&) const = default;
    };
    struct KeyCounts {
        std::optional<qint64> active, usedLast7d, neverUsed, expired;
        static KeyCounts read(const dec::Obj& o)
        {
            return {o.opt<qint64>("active"), o.opt<qint64>("usedLast7d"), o.opt<qint64>("neverUsed"),
                    o.opt<qint64>("expired")};
        }
        bool operator==(const KeyCounts&) const = default;
    };
    struct Keys {
        // Found under apiKeys, then counts; either level can be absent, so both need a test before
        // a count is read.
        std::optional<KeyCounts> counts;
        static Keys read(const dec::Obj& o) { return {o.opt<KeyCounts>("counts")}; }
        bool operator==(const Keys&) const = default;
    };

    std::optional<QList<Admin>> admins;
    std::optional<TwoFactor> twoFactor;
    std::optional<QList<Action>> adminActions;
    std::optional<Failed> failedLogins;
    std::optional<Keys> apiKeys;

    static Security read(const dec::Obj& o)
    {
        return {o.opt<QList<Admin>>("admins"), o.opt<TwoFactor>("twoFactor"), o.opt<QList<Action>>("adminActions"),
                o.opt<Failed>("failedLogins"), o.opt<Keys>("apiKeys")};
    }
    bool operator==(const Security&) const = default;
};
