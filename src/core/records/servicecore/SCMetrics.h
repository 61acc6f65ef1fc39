#pragma once

#include "core/Decode.h"
#include "core/records/Metrics.h"

#include <QList>
#include <QString>

#include <optional>

// The live figures of a service or database (GET <node path>/metrics): the
// same record the canvas reads.
using SCMetrics = Metrics;

// One sample of the metrics history.
struct SCMetricPoint {
    std::optional<QString> timestamp;
    std::optional<double> memoryMB;
    std::optional<double> cpuPercent;
    std::optional<double> diskMB;

    static SCMetricPoint read(const dec::Obj& o)
    {
        return {o.opt<QString>("timestamp"), o.opt<double>("memoryMB"), o.opt<double>("cpuPercent"),
                o.opt<double>("diskMB")};
    }
    bool operator==(const SCMetricPoint&) const = default;
};

// Reply of GET <service path>/metrics/history?hours=N.
struct SCMetricsHistory {
    std::optional<QList<SCMetricPoint>> metrics;

    static SCMetricsHistory read(const dec::Obj& o) { return {o.opt<QList<SCMetricPoint>>("metrics")}; }
    bool operator==(const SCMetricsHistory&) const = default;
};
