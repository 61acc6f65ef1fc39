/*
 * Decodes the monitoring reply into a tree of value records: PGMonitor holds the period, the
 * totals, the daily figures and the projects, a project holds its resources, and a resource holds
 * its previews. Each level has its own read(), which fills the struct by position, so fields and
 * calls must stay in the same order; many neighbours share a type, and a swap would compile. Inner
 * types stand before the types that use them. The defaulted comparisons nest as well, so comparing
 * two PGMonitor values compares the whole tree, including lastUpdatedAt and cached.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// Reply of GET "/projects/billing/monitoring": the current billing period's
// usage and cost across all of the user's projects (workspaces). Money is in
// US dollars; usage in vCPU-minutes, memory GB-minutes and disk GB-minutes;
// day fields begin with a calendar day "yyyy-MM-dd". Every field but the
// identities is optional; the body null is no record (decode it as
// std::optional<PGMonitor>).
struct PGMonitor {
    struct Period {
        std::optional<QString> start;
        std::optional<QString> end;
        // Doubles, so part of a day such as 12.5 fits. Before dividing by daysInPeriod, a caller
        // has to rule out both no value and 0.
        std::optional<double> daysElapsed;
        std::optional<double> daysInPeriod;

        static Period read(const dec::Obj& o)
        {
            return {o.opt<QString>("start"), o.opt<QString>("end"), o.opt<double>("daysElapsed"),
                    o.opt<double>("daysInPeriod")};
        }
        bool operator==(const Period&) const = default;
    };

    struct Totals {
        std::optional<qint64> databases; // running now
        std::optional<qint64> services;  // running now
        std::optional<double> vcpuMinutes;
        std::optional<double> memoryGBMinutes;
        std::optional<double> costSoFar;
        std::optional<double> projected;

        static Totals read(const dec::Obj& o)
        {
            return {o.opt<qint64>("databases"),     o.opt<qint64>("services"),
                    o.opt<double>("vcpuMinutes"),   o.opt<double>("memoryGBMinutes"),
                    o.opt<double>("costSoFar"),     o.opt<double>("projected")};
        }
        // Doubles are compared exactly: a costSoFar of 1.0 and one of 1.0000001 make two Totals
        // unequal.
        bool operator==(const Totals&) const = default;
    };

    // One day of usage with the period's cost up to and including that day.
    struct Point {
        QString date;
        std::optional<double> vcpuMin;
        std::optional<double> memGBMin;
        // A running sum, so the values must not be added up: 3.0 on one day and 4.5 on the next
        // mean that the second day cost 1.5 and the period 4.5 so far, not 7.5.
        std::optional<double> costCumulative;

        static Point read(const dec::Obj& o)
        {
            return {o.req<QString>("date"), o.opt<double>("vcpuMin"), o.opt<double>("memGBMin"),
                    o.opt<double>("costCumulative")};
        }
        bool operator==(const Point&) const = default;
    };

    // One day of the projection, on the scale of Point::costCumulative.
    struct Proj {
        QString date;
        std::optional<double> cost;

        static Proj read(const dec::Obj& o) { return {o.req<QString>("date"), o.opt<double>("cost")}; }
        bool operator==(const Proj&) const = default;
    };

    struct Consumer {
        // The only thing that names a consumer; there is no project id, so two projects with the
        // same name can't be told apart here.
        std::optional<QString> projectName;
        std::optional<double> vcpuMinutes;

        static Consumer read(const dec::Obj& o)
        {
            return {o.opt<QString>("projectName"), o.opt<double>("vcpuMinutes")};
        }
        bool operator==(const Consumer&) const = default;
    };

    struct Preview {
        // No field of a preview is required, so even an empty object decodes to an entry.
        std::optional<qint64> prNumber;
        std::optional<QString> prBranch;
        std::optional<QString> label;
        std::optional<double> cpuMin;
        std::optional<double> memGBMin;
        std::optional<double> diskGBMin;
        std::optional<double> cost;

        static Preview read(const dec::Obj& o)
        {
            return {o.opt<qint64>("prNumber"), o.opt<QString>("prBranch"), o.opt<QString>("label"),
                    o.opt<double>("cpuMin"),   o.opt<double>("memGBMin"),  o.opt<double>("diskGBMin"),
                    o.opt<double>("cost")};
        }
        bool operator==(const Preview&) const = default;
    };

    // A service ("SVC") or database ("DB") of a project, live or deleted.
    struct Resource {
        QString id;
        std::optional<QString> name;
        std::optional<QString> type;
        // isDeleted() looks for exactly "deleted" in lower case. No value compares unequal, and
        // then deletedAt alone decides.
        std::optional<QString> status;
        // Its presence is what counts for isDeleted(), so even an empty text marks the resource as
        // deleted.
        std::optional<QString> deletedAt;
        // Spelled "cpuMin" here, "vcpuMin" in Point and "vcpuMinutes" in Totals, Consumer and
        // Project. These are the keys looked up in the JSON; since the fields are optional, a
        // wrong spelling gives no error, just no value.
        std::optional<double> cpuMin;
        std::optional<double> memGBMin;
        std::optional<double> diskGBMin;
        std::optional<double> cost;
        std::optional<QList<Preview>> previews;

        static Resource read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),        o.opt<QString>("name"),      o.opt<QString>("type"),
                    o.opt<QString>("status"),    o.opt<QString>("deletedAt"), o.opt<double>("cpuMin"),
                    o.opt<double>("memGBMin"),   o.opt<double>("diskGBMin"),  o.opt<double>("cost"),
                    o.opt<QList<Preview>>("previews")};
        }
        // Deleted by its status word or by carrying a deletion time.
        bool isDeleted() const { return status == QLatin1String("deleted") || deletedAt.has_value(); }
        // Compares the stored fields, not isDeleted(): a resource deleted by its status word and
        // one deleted by its time are unequal.
        bool operator==(const Resource&) const = default;
    };

    struct Project {
        QString projectId;
        QString projectName;
        std::optional<qint64> databases;
        std::optional<qint64> services;
        std::optional<double> vcpuMinutes;
        std::optional<double> memoryGBMinutes;
        std::optional<double> totalCost;
        // Decoded independently of transferTo, so either can be set without the other.
        std::optional<bool> transferPending;
        std::optional<QString> transferTo;
        // Can include deleted resources, so filter with isDeleted() before counting the live ones.
        std::optional<QList<Resource>> resources;

        static Project read(const dec::Obj& o)
        {
            return {o.req<QString>("projectId"),     o.req<QString>("projectName"),
                    o.opt<qint64>("databases"),      o.opt<qint64>("services"),
                    o.opt<double>("vcpuMinutes"),    o.opt<double>("memoryGBMinutes"),
                    o.opt<double>("totalCost"),      o.opt<bool>("transferPending"),
                    o.opt<QString>("transferTo"),    o.opt<QList<Resource>>("resources")};
        }
        bool operator==(const Project&) const = default;
    };

    std::optional<QString> lastUpdatedAt;
    std::optional<bool> cached;
    std::optional<Period> period;
    std::optional<Totals> totals;
    // Nothing ties this list to costProjected by position; match their entries by date.
    std::optional<QList<Point>> series;
    std::optional<QList<Proj>> costProjected;
    std::optional<QList<Consumer>> topConsumers;
    std::optional<QList<Project>> projects;

    static PGMonitor read(const dec::Obj& o)
    {
        return {o.opt<QString>("lastUpdatedAt"),         o.opt<bool>("cached"),
                o.opt<Period>("period"),                 o.opt<Totals>("totals"),
                o.opt<QList<Point>>("series"),           o.opt<QList<Proj>>("costProjected"),
                o.opt<QList<Consumer>>("topConsumers"), o.opt<QList<Project>>("projects")};
    }
    bool operator==(const PGMonitor&) const = default;
};
