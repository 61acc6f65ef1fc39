#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// Reply of GET "<database>/pitr": point-in-time recovery of a database.
// `unsupported` (any text, even empty) means the engine cannot do it; `pro`
// false that the plan lacks it (absent counts as true); `retentionDays`
// reads 7 when absent.
struct DBPitr {
    // The restorable span; either end may be absent.
    struct Window {
        std::optional<QString> from;
        std::optional<QString> to;

        static Window read(const dec::Obj& o) { return {o.opt<QString>("from"), o.opt<QString>("to")}; }
        bool operator==(const Window&) const = default;
    };

    bool enabled = false;
    std::optional<QString> enabledAt;
    std::optional<QString> lastBaseBackupAt;
    std::optional<QString> lastWalAt;
    std::optional<QString> error;
    std::optional<qint64> retentionDays;
    std::optional<Window> window;
    std::optional<QString> unsupported;
    std::optional<bool> pro;

    static DBPitr read(const dec::Obj& o)
    {
        return {o.req<bool>("enabled"),         o.opt<QString>("enabledAt"),  o.opt<QString>("lastBaseBackupAt"),
                o.opt<QString>("lastWalAt"),    o.opt<QString>("error"),      o.opt<qint64>("retentionDays"),
                o.opt<Window>("window"),        o.opt<QString>("unsupported"), o.opt<bool>("pro")};
    }
    bool operator==(const DBPitr&) const = default;

    qint64 days() const { return retentionDays.value_or(7); }
    bool planLacksIt() const { return pro == false; }
};
