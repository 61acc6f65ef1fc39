/*
 * Decodes one usage reply into four optional readings. An empty reading compares unequal to a
 * reported 0, so "not measured" and "idle" stay different values.
 */
#pragma once

#include "core/Decode.h"

#include <optional>

// Current usage of a service (GET <service path>/metrics).
struct Metrics {
    std::optional<bool> hasMetrics;
    std::optional<double> memoryMB;
    std::optional<double> cpuPercent;
    std::optional<double> diskMB;

    static Metrics read(const dec::Obj& o)
    {
        return {o.opt<bool>("hasMetrics"), o.opt<double>("memoryMB"), o.opt<double>("cpuPercent"),
                o.opt<double>("diskMB")};
    }
    bool operator==(const Metrics&) const = default;
};
