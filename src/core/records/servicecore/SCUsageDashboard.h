/*
 * Decodes the usage dashboard reply, one nested record per section. The outer read asks for each
 * section by key, and the section's own read then fills its figures. Both levels are optional, so
 * a caller has to test the section first and the figure inside it second. Nothing is computed
 * here: percentages, projections and remaining days are taken from the reply.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// Reply of GET <service path>/usage-dashboard; every member may be absent,
// so an empty object is a valid reply.
struct SCUsageDashboard {
    // The braces in read go by position and all six members are doubles, so a usage and its limit
    // swapped there would compile unnoticed.
    struct Current {
        std::optional<double> cpuVCPU;
        std::optional<double> cpuLimit;
        std::optional<double> memoryMB;
        std::optional<double> memoryLimit; // MB
        std::optional<double> diskMB;
        // Named in GB while the use beside it is in MB, so convert before dividing: 2000 MB of 10
        // GB is about a fifth, not 200 times the limit.
        std::optional<double> diskLimitGB;

        static Current read(const dec::Obj& o)
        {
            return {o.opt<double>("cpuVCPU"),     o.opt<double>("cpuLimit"), o.opt<double>("memoryMB"),
                    o.opt<double>("memoryLimit"), o.opt<double>("diskMB"),   o.opt<double>("diskLimitGB")};
        }
        bool operator==(const Current&) const = default;
    };
    struct IO {
        std::optional<double> readOps24h;
        std::optional<double> writeOps24h;
        std::optional<double> egressGB24h;

        static IO read(const dec::Obj& o)
        {
            return {o.opt<double>("readOps24h"), o.opt<double>("writeOps24h"), o.opt<double>("egressGB24h")};
        }
        bool operator==(const IO&) const = default;
    };
    // One line of the cost breakdown.
    struct Item {
        std::optional<QString> item;
        // Text, unlike the numeric `amount`, so it can't be added up across items without parsing.
        std::optional<QString> usage;
        std::optional<QString> unit;
        std::optional<double> amount;

        static Item read(const dec::Obj& o)
        {
            return {o.opt<QString>("item"), o.opt<QString>("usage"), o.opt<QString>("unit"), o.opt<double>("amount")};
        }
        bool operator==(const Item&) const = default;
    };
    struct Billing {
        std::optional<double> minutesUsed;
        std::optional<double> totalAccrued;
        // Held apart from `totalAccrued`; no check here keeps the projection at or above what has
        // accrued.
        std::optional<double> projectedEOM;
        std::optional<QList<Item>> items;

        static Billing read(const dec::Obj& o)
        {
            return {o.opt<double>("minutesUsed"), o.opt<double>("totalAccrued"), o.opt<double>("projectedEOM"),
                    o.opt<QList<Item>>("items")};
        }
        bool operator==(const Billing&) const = default;
    };
    struct Period {
        std::optional<double> progressPct;
        // A double, so a fraction of a day is possible and callers choose the rounding.
        std::optional<double> daysRemaining;

        static Period read(const dec::Obj& o) { return {o.opt<double>("progressPct"), o.opt<double>("daysRemaining")}; }
        bool operator==(const Period&) const = default;
    };
    struct Insights {
        std::optional<double> idlePct;
        std::optional<double> avgRamPct;
        std::optional<double> avgRamMB;

        static Insights read(const dec::Obj& o)
        {
            return {o.opt<double>("idlePct"), o.opt<double>("avgRamPct"), o.opt<double>("avgRamMB")};
        }
        bool operator==(const Insights&) const = default;
    };

    std::optional<Current> current;
    std::optional<IO> io;
    std::optional<Billing> billing;
    std::optional<Period> billingPeriod;
    std::optional<qint64> volumes;
    std::optional<Insights> insights;

    static SCUsageDashboard read(const dec::Obj& o)
    {
        return {o.opt<Current>("current"),       o.opt<IO>("io"),          o.opt<Billing>("billing"),
                o.opt<Period>("billingPeriod"),  o.opt<qint64>("volumes"), o.opt<Insights>("insights")};
    }
    // Reaches through the sections, comparing doubles exactly: a memoryMB of 512.0 against 512.1
    // makes two dashboards unequal. A missing section also differs from a present one with no
    // figures.
    bool operator==(const SCUsageDashboard&) const = default;
};
