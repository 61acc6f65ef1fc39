#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// The reply of GET "/subscription/usage-limits": the plan's limits and the
// month's spending against the budget. The account box shows the spending
// when the reply has it; the billing pane reads a reply without `spend` as
// one it cannot use (complete() is false) and keeps what it showed.
struct UsageLimits {
    // One count against its limit; a limit of -1 means none.
    struct UL {
        qint64 used = 0;
        qint64 limit = 0;
        static UL read(const dec::Obj& o) { return {o.req<qint64>("used"), o.req<qint64>("limit")}; }
        bool operator==(const UL&) const = default;
    };
    struct Spend {
        double usedUsd = 0;
        double budgetUsd = 0;
        double pct = 0; // share of the budget used, in percent
        static Spend read(const dec::Obj& o)
        {
            return {o.req<double>("usedUsd"), o.req<double>("budgetUsd"), o.req<double>("pct")};
        }
        bool operator==(const Spend&) const = default;
    };
    std::optional<QString> plan;
    std::optional<QString> planName;
    std::optional<qint64> resetDays;
    std::optional<UL> services;
    std::optional<UL> activeServices;
    std::optional<UL> databases;
    std::optional<Spend> spend;

    static UsageLimits read(const dec::Obj& o)
    {
        return {o.opt<QString>("plan"),     o.opt<QString>("planName"),       o.opt<qint64>("resetDays"),
                o.opt<UL>("services"),      o.opt<UL>("activeServices"),      o.opt<UL>("databases"),
                o.opt<Spend>("spend")};
    }
    // Whether the reply carries everything the billing pane needs.
    bool complete() const { return spend.has_value(); }
    bool operator==(const UsageLimits&) const = default;
};
