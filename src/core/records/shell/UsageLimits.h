#pragma once

#include "core/Decode.h"

#include <optional>

// The reply of GET "/subscription/usage-limits" as far as the account box
// reads it: the period's spending against the budget, when the plan has one.
struct UsageLimits {
    struct Spend {
        double usedUsd = 0;
        double budgetUsd = 0;
        double pct = 0;
        static Spend read(const dec::Obj& o)
        {
            return {o.req<double>("usedUsd"), o.req<double>("budgetUsd"), o.req<double>("pct")};
        }
    };
    std::optional<Spend> spend;
    static UsageLimits read(const dec::Obj& o) { return {o.opt<Spend>("spend")}; }
};
