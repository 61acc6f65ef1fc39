/*
 * Decodes the detailed view of one platform user into a tree of plain values. The outer read asks
 * for nine sections, each optional, and every section has its own nested record with a read and an
 * equality of the same form. The nested types stand before the members because an optional needs a
 * complete type to hold. Values are filled by position, so a new field has to be added at the same
 * place in the declaration and in read. Sums, states and lists are kept as received, with nothing
 * reconciled between sections.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The reply of GET "/admin/customers/<id>": everything the console knows
// about one platform user. Only the ids of the user and of list elements are
// required; every list keeps the server's order.
struct Customer {
    struct LastLogin {
        // Kept as text and not parsed, so a caller that needs a point in time has to convert it
        // and handle text that does not parse.
        std::optional<QString> at;
        std::optional<QString> ip;
        static LastLogin read(const dec::Obj& o) { return {o.opt<QString>("at"), o.opt<QString>("ip")}; }
        bool operator==(const LastLogin&) const = default;
    };
    struct U {
        QString id;
        // Optional here, while Me and PGMe require the email of their user; code shared between
        // them must allow for an empty one.
        std::optional<QString> email;
        std::optional<QString> name;
        std::optional<QString> githubUsername;
        std::optional<QString> createdAt;
        std::optional<bool> isAdmin;
        std::optional<bool> twoFactor;
        std::optional<bool> githubConnected;
        // Read independently of blockedReason, so either can be present without the other.
        std::optional<QString> blockedAt;
        std::optional<QString> blockedReason;
        std::optional<LastLogin> lastLogin;
        static U read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),          o.opt<QString>("email"),         o.opt<QString>("name"),
                    o.opt<QString>("githubUsername"), o.opt<QString>("createdAt"), o.opt<bool>("isAdmin"),
                    o.opt<bool>("twoFactor"),      o.opt<bool>("githubConnected"), o.opt<QString>("blockedAt"),
                    o.opt<QString>("blockedReason"), o.opt<LastLogin>("lastLogin")};
        }
        bool operator==(const U&) const = default;
    };
    struct Sub {
        std::optional<QString> plan;
        std::optional<QString> planName;
        // status and active are separate keys and may disagree; nothing here derives one from the
        // other.
        std::optional<QString> status;
        std::optional<bool> active;
        std::optional<double> priceUsd;
        std::optional<double> includedCreditsUsd;
        std::optional<QString> currentPeriodEnd;
        std::optional<QString> cancelledAt;
        std::optional<bool> viaStripe;
        static Sub read(const dec::Obj& o)
        {
            // priceUsd has to come before includedCreditsUsd as in the declaration. Both are
            // doubles, so exchanging them would compile and present the price as credits.
            return {o.opt<QString>("plan"),         o.opt<QString>("planName"),      o.opt<QString>("status"),
                    o.opt<bool>("active"),          o.opt<double>("priceUsd"),       o.opt<double>("includedCreditsUsd"),
                    o.opt<QString>("currentPeriodEnd"), o.opt<QString>("cancelledAt"), o.opt<bool>("viaStripe")};
        }
        bool operator==(const Sub&) const = default;
    };
    struct Tx {
        QString id;
        std::optional<QString> type;
        std::optional<double> amountUsd;
        // Taken from the reply, not added up from amountUsd. The amounts in the list need not sum
        // to it.
        std::optional<double> balanceAfterUsd;
        std::optional<QString> description;
        std::optional<QString> createdAt;
        static Tx read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),           o.opt<QString>("type"),        o.opt<double>("amountUsd"),
                    o.opt<double>("balanceAfterUsd"), o.opt<QString>("description"), o.opt<QString>("createdAt")};
        }
        bool operator==(const Tx&) const = default;
    };
    // Inside Customer this name hides the global Wallet, so the unqualified Wallet below means
    // this record, which has balanceUsd and transactions in place of balance and balanceFormatted.
    struct Wallet {
        // Can be false or empty although the wallet object itself is present, so testing the outer
        // optional does not answer this question.
        std::optional<bool> exists;
        std::optional<double> balanceUsd;
        std::optional<QList<Tx>> transactions;
        static Wallet read(const dec::Obj& o)
        {
            return {o.opt<bool>("exists"), o.opt<double>("balanceUsd"), o.opt<QList<Tx>>("transactions")};
        }
        bool operator==(const Wallet&) const = default;
    };
    // Hides the global Workspace in the same way. This one requires just the id, where the global
    // one also requires name and slug. Its services and databases are whole numbers, not the lists
    // that Customer holds under the same names.
    struct Workspace {
        QString id;
        std::optional<QString> name;
        std::optional<QString> slug;
        std::optional<QString> role;
        std::optional<qint64> services;
        std::optional<qint64> databases;
        std::optional<qint64> members;
        static Workspace read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),      o.opt<QString>("name"),     o.opt<QString>("slug"),
                    o.opt<QString>("role"),    o.opt<qint64>("services"),  o.opt<qint64>("databases"),
                    o.opt<qint64>("members")};
        }
        bool operator==(const Workspace&) const = default;
    };
    // Equality compares all eight fields. To follow one service from reply to reply compare the
    // id, since a new status or lastDeployedAt already makes a different value.
    struct Service {
        QString id;
        std::optional<QString> name;
        std::optional<QString> slug;
        std::optional<QString> workspace;
        std::optional<QString> status;
        std::optional<QString> serviceType;
        std::optional<QString> domain;
        std::optional<QString> lastDeployedAt;
        static Service read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),       o.opt<QString>("name"),        o.opt<QString>("slug"),
                    o.opt<QString>("workspace"), o.opt<QString>("status"),     o.opt<QString>("serviceType"),
                    o.opt<QString>("domain"),   o.opt<QString>("lastDeployedAt")};
        }
        bool operator==(const Service&) const = default;
    };
    struct Database {
        QString id;
        std::optional<QString> name;
        std::optional<QString> slug;
        std::optional<QString> workspace;
        std::optional<QString> dbType;
        // Text, so plain string order puts "10" before "9"; sorting by version needs a numeric
        // comparison.
        std::optional<QString> dbVersion;
        std::optional<QString> status;
        static Database read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),        o.opt<QString>("name"),   o.opt<QString>("slug"),
                    o.opt<QString>("workspace"), o.opt<QString>("dbType"), o.opt<QString>("dbVersion"),
                    o.opt<QString>("status")};
        }
        bool operator==(const Database&) const = default;
    };
    struct Usage {
        struct K {
            std::optional<QString> kind;
            std::optional<double> amountUsd;
            static K read(const dec::Obj& o) { return {o.opt<QString>("kind"), o.opt<double>("amountUsd")}; }
            bool operator==(const K&) const = default;
        };
        // Not recomputed from byKind. With kinds of 1.5 and 2.0 and a spendUsd of 4.0, the record
        // holds all three figures unchanged.
        std::optional<double> spendUsd;
        std::optional<QList<K>> byKind;
        std::optional<double> topupsUsd;
        static Usage read(const dec::Obj& o)
        {
            return {o.opt<double>("spendUsd"), o.opt<QList<K>>("byKind"), o.opt<double>("topupsUsd")};
        }
        bool operator==(const Usage&) const = default;
    };
    // One shape serves two lists of Customer, activity and logins, so a change to a field or to
    // what is required affects both.
    struct Activity {
        QString id;
        std::optional<QString> createdAt;
        std::optional<QString> method;
        std::optional<QString> path;
        std::optional<QString> action;
        std::optional<qint64> statusCode;
        std::optional<QString> ip;
        std::optional<QString> impersonatedByEmail;
        static Activity read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),      o.opt<QString>("createdAt"), o.opt<QString>("method"),
                    o.opt<QString>("path"),    o.opt<QString>("action"),    o.opt<qint64>("statusCode"),
                    o.opt<QString>("ip"),      o.opt<QString>("impersonatedByEmail")};
        }
        bool operator==(const Activity&) const = default;
    };

    // The section may be empty although U requires an id: that requirement applies once there is a
    // user object to read.
    std::optional<U> user;
    std::optional<Sub> subscription;
    std::optional<Wallet> wallet;
    std::optional<QList<Workspace>> workspaces;
    std::optional<QList<Service>> services;
    std::optional<QList<Database>> databases;
    std::optional<Usage> usage;
    std::optional<QList<Activity>> activity;
    std::optional<QList<Activity>> logins;

    static Customer read(const dec::Obj& o)
    {
        // The order is that of the members. activity and logins have the same type, so exchanging
        // the last two lines would compile and swap the lists.
        return {o.opt<U>("user"),
                o.opt<Sub>("subscription"),
                o.opt<Wallet>("wallet"),
                o.opt<QList<Workspace>>("workspaces"),
                o.opt<QList<Service>>("services"),
                o.opt<QList<Database>>("databases"),
                o.opt<Usage>("usage"),
                o.opt<QList<Activity>>("activity"),
                o.opt<QList<Activity>>("logins")};
    }
    // Doubles compare exactly and lists element by element in order, so a reordered list or an
    // amount that differs by a rounding step makes a different Customer.
    bool operator==(const Customer&) const = default;
};
