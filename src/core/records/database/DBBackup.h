#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One backup of a database, as GET "<database>/backups" lists it. Identity
// is `id`; it also names the backup in request paths (one escaped segment).
// Status words the client acts on: "pending", "running", "completed",
// "failed". `trigger` is "schedule" (or "scheduled") for an automatic one.
struct DBBackup {
    QString id;
    std::optional<QString> filename;
    std::optional<double> size; // bytes
    std::optional<QString> status;
    std::optional<QString> error;
    std::optional<QString> createdAt;
    std::optional<QString> completedAt;
    std::optional<QString> trigger;

    static DBBackup read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),          o.opt<QString>("filename"), o.opt<double>("size"),
                o.opt<QString>("status"),      o.opt<QString>("error"),    o.opt<QString>("createdAt"),
                o.opt<QString>("completedAt"), o.opt<QString>("trigger")};
    }
    bool operator==(const DBBackup&) const = default;

    // Taken by the schedule rather than by hand.
    bool isAutomatic() const
    {
        return trigger == QLatin1String("schedule") || trigger == QLatin1String("scheduled");
    }
};

// Reply of GET "<database>/backups".
struct DBBackupList {
    QList<DBBackup> backups;

    static DBBackupList read(const dec::Obj& o) { return {o.req<QList<DBBackup>>("backups")}; }
    bool operator==(const DBBackupList&) const = default;
};

// Reply of POST "<database>/backups": the backup the server has started.
struct DBBackupCreated {
    QString backupId;

    static DBBackupCreated read(const dec::Obj& o) { return {o.req<QString>("backupId")}; }
    bool operator==(const DBBackupCreated&) const = default;
};
