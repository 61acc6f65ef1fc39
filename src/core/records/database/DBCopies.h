#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One copy, clone or restore job of a database; identity is `id`. `kind`:
// "clone", "pitr", anything else a restore from a backup. `status`:
// "running", "done", "failed".
struct DBCopyJob {
    // A database the job names (its source or its new target).
    struct Ref {
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<QString> slug;
        std::optional<QString> status;

        static Ref read(const dec::Obj& o)
        {
            return {o.opt<QString>("id"), o.opt<QString>("name"), o.opt<QString>("slug"), o.opt<QString>("status")};
        }
        bool operator==(const Ref&) const = default;
    };

    QString id;
    std::optional<QString> kind;
    std::optional<QString> status;
    std::optional<QString> phase;
    std::optional<QString> error;
    std::optional<qint64> anonymizedFields;
    std::optional<double> bytes;
    std::optional<QString> startedAt;
    std::optional<QString> finishedAt;
    std::optional<QString> backupId;
    std::optional<Ref> source;
    std::optional<Ref> target;

    static DBCopyJob read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),        o.opt<QString>("kind"),      o.opt<QString>("status"),
                o.opt<QString>("phase"),     o.opt<QString>("error"),     o.opt<qint64>("anonymizedFields"),
                o.opt<double>("bytes"),      o.opt<QString>("startedAt"), o.opt<QString>("finishedAt"),
                o.opt<QString>("backupId"),  o.opt<Ref>("source"),        o.opt<Ref>("target")};
    }
    bool operator==(const DBCopyJob&) const = default;

    bool isRunning() const { return status == QLatin1String("running"); }
};

// Reply of GET "<database>/copies". `pro` false: the plan lacks copies;
// `unsupported`: the text saying why this database cannot be copied.
struct DBCopies {
    QList<DBCopyJob> jobs;
    std::optional<bool> pro;
    std::optional<QString> unsupported;

    static DBCopies read(const dec::Obj& o)
    {
        return {o.req<QList<DBCopyJob>>("jobs"), o.opt<bool>("pro"), o.opt<QString>("unsupported")};
    }
    bool operator==(const DBCopies&) const = default;

    bool anyRunning() const
    {
        for (const DBCopyJob& j : jobs)
            if (j.isRunning())
                return true;
        return false;
    }
};
