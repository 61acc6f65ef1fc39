#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// Reply of GET "<database>/backup-schedule": how often automatic backups run
// (0 or less: off), at which UTC hour the daily one starts, and how many the
// server keeps. `pro` false: the plan lacks the feature; `supported` false:
// the engine has none. Both count as true when absent.
struct DBSchedule {
    qint64 intervalHours = 0;
    qint64 hourUtc = 0;
    qint64 retention = 0;
    std::optional<QString> lastScheduledBackupAt;
    std::optional<bool> pro;
    std::optional<bool> supported;

    static DBSchedule read(const dec::Obj& o)
    {
        return {o.req<qint64>("intervalHours"), o.req<qint64>("hourUtc"),  o.req<qint64>("retention"),
                o.opt<QString>("lastScheduledBackupAt"), o.opt<bool>("pro"), o.opt<bool>("supported")};
    }
    bool operator==(const DBSchedule&) const = default;

    bool isOn() const { return intervalHours > 0; }
    bool isSupported() const { return supported.value_or(true); }
    bool planLacksIt() const { return pro == false; }
};

// Reply of PUT "<database>/backup-schedule": the values now in force; an
// absent field keeps what is shown.
struct DBScheduleSaved {
    std::optional<qint64> intervalHours;
    std::optional<qint64> hourUtc;
    std::optional<qint64> retention;
    std::optional<QString> lastScheduledBackupAt;

    static DBScheduleSaved read(const dec::Obj& o)
    {
        return {o.opt<qint64>("intervalHours"), o.opt<qint64>("hourUtc"), o.opt<qint64>("retention"),
                o.opt<QString>("lastScheduledBackupAt")};
    }
    bool operator==(const DBScheduleSaved&) const = default;
};
