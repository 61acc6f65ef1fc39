#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// Live figures of one node's container; `id` is the service's or database's.
struct ContainerStat {
    QString id;
    std::optional<QString> slug;
    std::optional<double> cpuPercent;
    std::optional<double> memoryUsage;   // bytes
    std::optional<double> memoryLimit;   // bytes
    std::optional<double> memoryPercent; // of the limit

    static ContainerStat read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),          o.opt<QString>("slug"),        o.opt<double>("cpuPercent"),
                o.opt<double>("memoryUsage"), o.opt<double>("memoryLimit"), o.opt<double>("memoryPercent")};
    }
    bool operator==(const ContainerStat&) const = default;
};

// Reply of GET ".../services/stats" and ".../databases/stats".
struct StatList {
    QList<ContainerStat> stats;

    static StatList read(const dec::Obj& o) { return {o.req<QList<ContainerStat>>("stats")}; }
    bool operator==(const StatList&) const = default;
};
