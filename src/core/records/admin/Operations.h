/*
 * Decodes the operations reply: deploy figures for a time window, followed by five lists of
 * deploys, services and containers that need attention. Each list has its own element type, since
 * the entries differ in what they carry and in whether they have an id. The outer read leaves a
 * missing section empty, and the nested reads fill their fields by position. Rates, totals and
 * lists are independent values, so a summary figure need not match the number of entries.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The reply of GET "/admin/ops/operations": deploys of a recent window and
// the services and containers in trouble. Failed and slow deploys, services
// in error and state mismatches require their id.
struct Operations {
    struct Day {
        // Text as received and not parsed as a date; the order of the days is that of the list.
        std::optional<QString> day;
        std::optional<qint64> success, failed;
        static Day read(const dec::Obj& o)
        {
            return {o.opt<QString>("day"), o.opt<qint64>("success"), o.opt<qint64>("failed")};
        }
        bool operator==(const Day&) const = default;
    };
    struct Deploys {
        // total is not calculated from the other three, so 10 may stand beside 7, 1 and 1 without
        // any error.
        std::optional<qint64> total, success, failed, active;
        // Neither scaled nor derived from success and total; a caller has to know the unit the
        // server uses before formatting it.
        std::optional<double> successRate;
        std::optional<QList<Day>> perDay;
        static Deploys read(const dec::Obj& o)
        {
            return {o.opt<qint64>("total"),  o.opt<qint64>("success"),     o.opt<qint64>("failed"),
                    o.opt<qint64>("active"), o.opt<double>("successRate"), o.opt<QList<Day>>("perDay")};
        }
        bool operator==(const Deploys&) const = default;
    };
    struct Failed {
        QString id;
        // All ten values that read supplies are texts, so the compiler cannot notice two exchanged
        // keys. Check the sequence field by field when adding one.
        std::optional<QString> at, service, workspace, ownerId, ownerEmail, branch, commit, triggeredBy, error;
        static Failed read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),         o.opt<QString>("at"),        o.opt<QString>("service"),
                    o.opt<QString>("workspace"),  o.opt<QString>("ownerId"),   o.opt<QString>("ownerEmail"),
                    o.opt<QString>("branch"),     o.opt<QString>("commit"),    o.opt<QString>("triggeredBy"),
                    o.opt<QString>("error")};
        }
        bool operator==(const Failed&) const = default;
    };
    struct Slow {
        QString id;
        std::optional<QString> at;
        // In seconds, and it stands between at and service both here and in read.
        std::optional<double> durationSec;
        std::optional<QString> service, workspace, ownerEmail;
        static Slow read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),       o.opt<QString>("at"),        o.opt<double>("durationSec"),
                    o.opt<QString>("service"),  o.opt<QString>("workspace"), o.opt<QString>("ownerEmail")};
        }
        bool operator==(const Slow&) const = default;
    };
    struct InError {
        QString id;
        // ownerId is available here and in Failed; Slow, Restarting and Mismatch identify the
        // owner by ownerEmail alone.
        std::optional<QString> name, workspace, ownerId, ownerEmail, serviceType, since, lastError;
        static InError read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),          o.opt<QString>("name"),       o.opt<QString>("workspace"),
                    o.opt<QString>("ownerId"),     o.opt<QString>("ownerEmail"), o.opt<QString>("serviceType"),
                    o.opt<QString>("since"),       o.opt<QString>("lastError")};
        }
        bool operator==(const InError&) const = default;
    };
    // The one list entry here without an id, and all its fields are optional. Code that needs a
    // key has to pick a field such as container and handle its absence.
    struct Restarting {
        std::optional<QString> container, name, workspace, ownerEmail, state;
        // An empty exitCode is not the same as 0, so test for a value before reading it as a
        // normal exit.
        std::optional<qint64> restartCount, exitCode;
        std::optional<bool> oomKilled;
        static Restarting read(const dec::Obj& o)
        {
            return {o.opt<QString>("container"),  o.opt<QString>("name"),        o.opt<QString>("workspace"),
                    o.opt<QString>("ownerEmail"), o.opt<QString>("state"),       o.opt<qint64>("restartCount"),
                    o.opt<qint64>("exitCode"),    o.opt<bool>("oomKilled")};
        }
        bool operator==(const Restarting&) const = default;
    };
    struct Mismatch {
        QString id;
        // containerState is the one state field in this record; there is no matching field for the
        // state on the database side, just dbSince.
        std::optional<QString> name, workspace, ownerEmail, containerState, dbSince;
        static Mismatch read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),          o.opt<QString>("name"),           o.opt<QString>("workspace"),
                    o.opt<QString>("ownerEmail"),  o.opt<QString>("containerState"), o.opt<QString>("dbSince")};
        }
        bool operator==(const Mismatch&) const = default;
    };

    // The window applies to no calculation here; it is carried along so that a display can state
    // it.
    std::optional<double> windowHours;
    std::optional<Deploys> deploys;
    std::optional<QList<Failed>> failedRecent;
    std::optional<QList<Slow>> slowest;
    std::optional<QList<InError>> servicesInError;
    std::optional<QList<Restarting>> restarting;
    std::optional<QList<Mismatch>> mismatch;

    static Operations read(const dec::Obj& o)
    {
        // Keys and members differ in name from the element types, so match them by member order:
        // failedRecent holds Failed, slowest holds Slow, servicesInError holds InError.
        return {o.opt<double>("windowHours"),        o.opt<Deploys>("deploys"),
                o.opt<QList<Failed>>("failedRecent"), o.opt<QList<Slow>>("slowest"),
                o.opt<QList<InError>>("servicesInError"), o.opt<QList<Restarting>>("restarting"),
                o.opt<QList<Mismatch>>("mismatch")};
    }
    bool operator==(const Operations&) const = default;
};
