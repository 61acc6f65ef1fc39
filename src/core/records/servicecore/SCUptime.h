/*
 * Decodes an uptime reply into summary figures plus the individual probes. The summary is taken as
 * sent and not computed from `checks`, so the two can disagree, for instance when `total` is set
 * and the list is not.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// Reply of GET <service path>/uptime?hours=N: the health probes of the window
// and their summary.
struct SCUptime {
    // One health probe.
    struct Check {
        // Three states: an unset value is neither a passed nor a failed probe, so test for
        // presence before reading the bool.
        std::optional<bool> ok;
        std::optional<double> responseMs;
        std::optional<QString> checkedAt;

        static Check read(const dec::Obj& o)
        {
            return {o.opt<bool>("ok"), o.opt<double>("responseMs"), o.opt<QString>("checkedAt")};
        }
        bool operator==(const Check&) const = default;
    };

    std::optional<qint64> total;
    std::optional<double> uptimePercent;
    std::optional<double> avgMs;
    std::optional<double> p95Ms;
    std::optional<QString> current; // "up" or "down"
    std::optional<QList<Check>> checks;

    static SCUptime read(const dec::Obj& o)
    {
        return {o.opt<qint64>("total"),     o.opt<double>("uptimePercent"), o.opt<double>("avgMs"),
                o.opt<double>("p95Ms"),     o.opt<QString>("current"),      o.opt<QList<Check>>("checks")};
    }
    bool operator==(const SCUptime&) const = default;
};
