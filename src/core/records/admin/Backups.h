/*
 * Decodes two admin replies on backups, one for customer databases and one for the platform's own
 * jobs. Nested records have the same form as the outer ones: a static read that fills the fields
 * by position, and a memberwise equality. No figure is computed or checked against another, so the
 * total, the counts and the length of the list are independent values. Times stay text, so two
 * spellings of the same moment compare unequal.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The reply of GET "/admin/backups?limit=60": backup counts by kind and the
// latest customer database backups. Each backup requires its id.
struct Backups {
    struct Counts {
        std::optional<qint64> offsite, localOnly, encrypted, failed;
        static Counts read(const dec::Obj& o)
        {
            // Four values of one type stand side by side, so keys in the wrong order would still
            // compile and put a count under the wrong name.
            return {o.opt<qint64>("offsite"), o.opt<qint64>("localOnly"), o.opt<qint64>("encrypted"),
                    o.opt<qint64>("failed")};
        }
        bool operator==(const Counts&) const = default;
    };
    struct Ref {
        std::optional<QString> slug, name, dbType;
        static Ref read(const dec::Obj& o)
        {
            return {o.opt<QString>("slug"), o.opt<QString>("name"), o.opt<QString>("dbType")};
        }
        bool operator==(const Ref&) const = default;
    };
    struct Owner {
        std::optional<QString> email, name;
        static Owner read(const dec::Obj& o) { return {o.opt<QString>("email"), o.opt<QString>("name")}; }
        bool operator==(const Owner&) const = default;
    };
    struct Item {
        QString id;
        std::optional<QString> filename;
        // A double holds whole byte counts exactly up to 2^53; above that a size may be rounded.
        std::optional<double> sizeBytes;
        std::optional<QString> status, error, createdAt;
        // Flags of this one backup; Counts uses the same two names for whole numbers.
        std::optional<bool> offsite, encrypted;
        // Both use Ref, whose fields are all optional, so a project without a dbType still fits.
        std::optional<Ref> database, project;
        std::optional<Owner> owner;
        static Item read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),       o.opt<QString>("filename"), o.opt<double>("sizeBytes"),
                    o.opt<QString>("status"),   o.opt<QString>("error"),    o.opt<QString>("createdAt"),
                    o.opt<bool>("offsite"),     o.opt<bool>("encrypted"),   o.opt<Ref>("database"),
                    o.opt<Ref>("project"),      o.opt<Owner>("owner")};
        }
        bool operator==(const Item&) const = default;
    };

    std::optional<qint64> total;
    std::optional<Counts> counts;
    // An empty optional and an empty list are different values and compare unequal.
    std::optional<QList<Item>> backups;

    static Backups read(const dec::Obj& o)
    {
        return {o.opt<qint64>("total"), o.opt<Counts>("counts"), o.opt<QList<Item>>("backups")};
    }
    bool operator==(const Backups&) const = default;
};

// The reply of GET "/admin/ops/keelbox": the platform's own backup jobs.
struct Keelbox {
    struct Run {
        std::optional<QString> start, end;
        std::optional<bool> ok;
        std::optional<QString> note;
        static Run read(const dec::Obj& o)
        {
            return {o.opt<QString>("start"), o.opt<QString>("end"), o.opt<bool>("ok"), o.opt<QString>("note")};
        }
        bool operator==(const Run&) const = default;
    };
    struct Job {
        std::optional<QString> job, label, state;
        std::optional<Run> lastRun;
        // Read apart from lastRun, so a last run with ok false can stand beside a lastOkAt that
        // has a value.
        std::optional<QString> lastOkAt, nextRun;
        static Job read(const dec::Obj& o)
        {
            return {o.opt<QString>("job"),  o.opt<QString>("label"),    o.opt<QString>("state"),
                    o.opt<Run>("lastRun"),  o.opt<QString>("lastOkAt"), o.opt<QString>("nextRun")};
        }
        bool operator==(const Job&) const = default;
    };
    std::optional<QList<Job>> jobs;
    std::optional<bool> timersOn;
    static Keelbox read(const dec::Obj& o) { return {o.opt<QList<Job>>("jobs"), o.opt<bool>("timersOn")}; }
    bool operator==(const Keelbox&) const = default;
};
