/*
 * Decodes metered use and cost for a billing period into nested records. SCUsage reads its own
 * totals, one SCCost for each of memory, cpu and disk, and a PreviewUsage whose list holds one P
 * per preview. Costs arrive as a number and as ready text, read independently of each other.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The cost of one resource in the current billing period.
struct SCCost {
    std::optional<double> cost; // US dollars
    // Not produced from `cost`: either of the two may be set without the other, so a caller
    // showing the text needs an answer for when it is unset.
    std::optional<QString> costFormatted;

    static SCCost read(const dec::Obj& o) { return {o.opt<double>("cost"), o.opt<QString>("costFormatted")}; }
    bool operator==(const SCCost&) const = default;
};

// Reply of GET <node path>/usage: metered use and cost of the period.
struct SCUsage {
    struct PreviewUsage {
        struct P {
            std::optional<QString> previewId;
            std::optional<qint64> prNumber;
            std::optional<QString> prBranch;
            std::optional<double> totalMinutes;
            std::optional<double> totalCost;
            std::optional<QString> totalCostFormatted;

            static P read(const dec::Obj& o)
            {
                return {o.opt<QString>("previewId"),    o.opt<qint64>("prNumber"),  o.opt<QString>("prBranch"),
                        o.opt<double>("totalMinutes"),  o.opt<double>("totalCost"), o.opt<QString>("totalCostFormatted")};
            }
            bool operator==(const P&) const = default;
        };

        // Read from its own key, not summed over `previews`.
        std::optional<double> totalCost;
        std::optional<QString> totalCostFormatted;
        std::optional<QList<P>> previews;

        static PreviewUsage read(const dec::Obj& o)
        {
            return {o.opt<double>("totalCost"), o.opt<QString>("totalCostFormatted"), o.opt<QList<P>>("previews")};
        }
        bool operator==(const PreviewUsage&) const = default;
    };

    std::optional<double> totalMinutes;
    std::optional<SCCost> memory;
    std::optional<SCCost> cpu;
    std::optional<SCCost> disk;
    // Also read as sent: with memory at 2, cpu at 3 and no total in the reply, this stays unset
    // and does not become 5.
    std::optional<double> totalCost;
    std::optional<QString> totalCostFormatted;
    std::optional<PreviewUsage> previewUsage;

    static SCUsage read(const dec::Obj& o)
    {
        return {o.opt<double>("totalMinutes"), o.opt<SCCost>("memory"),        o.opt<SCCost>("cpu"),
                o.opt<SCCost>("disk"),         o.opt<double>("totalCost"),      o.opt<QString>("totalCostFormatted"),
                o.opt<PreviewUsage>("previewUsage")};
    }
    bool operator==(const SCUsage&) const = default;
};
