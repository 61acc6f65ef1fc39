/*
 * Decodes a snapshot of the platform's infrastructure and, separately, a series of host samples
 * over time. Health::read fills one optional section per subsystem, so a section can be missing
 * while the others are still usable. Each section is a nested record with its own read and
 * equality. The identity functions give list entries that have no required id a text key; equality
 * cannot serve for that, because it also covers figures that change between snapshots. Percentages
 * and totals are taken as received, not calculated.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The reply of GET "/admin/health": the platform's own infrastructure (host,
// Docker, the platform database, the PM2 processes with the tail of their
// error log, and the agent nodes). Only a node's id is required.
struct Health {
    struct Disk {
        // percent is a key of its own and may differ from usedGB divided by totalGB. The total
        // comes before the used figure here, while HealthHistory::Point has them the other way
        // round.
        std::optional<double> totalGB, usedGB, availGB, percent;
        static Disk read(const dec::Obj& o)
        {
            return {o.opt<double>("totalGB"), o.opt<double>("usedGB"), o.opt<double>("availGB"),
                    o.opt<double>("percent")};
        }
        bool operator==(const Disk&) const = default;
    };
    struct Mem {
        // In megabytes, where Disk uses gigabytes, so the two need converting before they are set
        // side by side.
        std::optional<double> totalMB, usedMB, percent;
        static Mem read(const dec::Obj& o)
        {
            return {o.opt<double>("totalMB"), o.opt<double>("usedMB"), o.opt<double>("percent")};
        }
        bool operator==(const Mem&) const = default;
    };
    struct Host {
        std::optional<Disk> disk;
        std::optional<Mem> mem;
        // Three doubles in a row; read has to keep the sequence 1, 5, 15, since the compiler would
        // accept any other.
        std::optional<double> load1, load5, load15;
        std::optional<qint64> cpuCount;
        static Host read(const dec::Obj& o)
        {
            return {o.opt<Disk>("disk"),    o.opt<Mem>("mem"),       o.opt<double>("load1"),
                    o.opt<double>("load5"), o.opt<double>("load15"), o.opt<qint64>("cpuCount")};
        }
        bool operator==(const Host&) const = default;
    };
    // Its five key names also occur in Docker, but these are read from the nested "reclaimable"
    // object. imagesGB here and Docker::imagesGB are therefore two different figures.
    struct Reclaimable {
        std::optional<double> imagesGB, containersGB, volumesGB, buildCacheGB, totalGB;
        static Reclaimable read(const dec::Obj& o)
        {
            return {o.opt<double>("imagesGB"), o.opt<double>("containersGB"), o.opt<double>("volumesGB"),
                    o.opt<double>("buildCacheGB"), o.opt<double>("totalGB")};
        }
        bool operator==(const Reclaimable&) const = default;
    };
    struct Counts {
        // buildCache is a whole number here; the size in gigabytes is Docker::buildCacheGB.
        std::optional<qint64> images, containers, runningContainers, volumes, buildCache;
        static Counts read(const dec::Obj& o)
        {
            return {o.opt<qint64>("images"), o.opt<qint64>("containers"), o.opt<qint64>("runningContainers"),
                    o.opt<qint64>("volumes"), o.opt<qint64>("buildCache")};
        }
        bool operator==(const Counts&) const = default;
    };
    struct Volume {
        // Used as the key when present, even if the text is empty. Without it identity makes up a
        // random key.
        std::optional<QString> name;
        std::optional<double> sizeGB;
        std::optional<qint64> refCount;
        std::optional<bool> usedByRunning;
        std::optional<QList<QString>> containers;
        static Volume read(const dec::Obj& o)
        {
            return {o.opt<QString>("name"), o.opt<double>("sizeGB"), o.opt<qint64>("refCount"),
                    o.opt<bool>("usedByRunning"), o.opt<QList<QString>>("containers")};
        }
        bool operator==(const Volume&) const = default;
    };
    struct Docker {
        // reclaimableGB and the totalGB inside reclaimable are separate keys. Neither is filled
        // from the other, so one can be empty while the other has a value.
        std::optional<double> imagesGB, containersGB, volumesGB, buildCacheGB, totalGB, reclaimableGB;
        std::optional<Reclaimable> reclaimable;
        std::optional<Counts> counts;
        std::optional<QList<Volume>> top10Volumes;
        static Docker read(const dec::Obj& o)
        {
            return {o.opt<double>("imagesGB"),      o.opt<double>("containersGB"), o.opt<double>("volumesGB"),
                    o.opt<double>("buildCacheGB"),  o.opt<double>("totalGB"),      o.opt<double>("reclaimableGB"),
                    o.opt<Reclaimable>("reclaimable"), o.opt<Counts>("counts"),    o.opt<QList<Volume>>("top10Volumes")};
        }
        bool operator==(const Docker&) const = default;
    };
    struct Table {
        std::optional<QString> schema, name;
        // rowsEstimate is a double, so format it without decimals where a row count is shown.
        std::optional<double> sizeGB, rowsEstimate;
        static Table read(const dec::Obj& o)
        {
            return {o.opt<QString>("schema"), o.opt<QString>("name"), o.opt<double>("sizeGB"),
                    o.opt<double>("rowsEstimate")};
        }
        bool operator==(const Table&) const = default;
    };
    struct Postgres {
        std::optional<double> databaseGB;
        std::optional<QList<Table>> topTables;
        static Postgres read(const dec::Obj& o)
        {
            return {o.opt<double>("databaseGB"), o.opt<QList<Table>>("topTables")};
        }
        bool operator==(const Postgres&) const = default;
    };
    // Two snapshots of one process usually differ as values but share a key: with name "api" and
    // uptimeMs going from 1000 to 2000, equality is false while identity gives "api" both times.
    // Processes that have the same name also share a key.
    struct PM2 {
        std::optional<QString> name;
        // Reaches the key just when name is absent: pmId 7 then gives "7". With both absent the
        // key is "0", the same as for pmId 0.
        std::optional<qint64> pmId;
        std::optional<QString> status;
        std::optional<qint64> restarts, unstableRestarts;
        std::optional<double> uptimeMs, memoryMB, cpu;
        static PM2 read(const dec::Obj& o)
        {
            return {o.opt<QString>("name"),      o.opt<qint64>("pmId"),     o.opt<QString>("status"),
                    o.opt<qint64>("restarts"),   o.opt<qint64>("unstableRestarts"), o.opt<double>("uptimeMs"),
                    o.opt<double>("memoryMB"),   o.opt<double>("cpu")};
        }
        bool operator==(const PM2&) const = default;
    };
    struct PM2Errors {
        std::optional<QString> path;
        // Absent lines and an empty list are different values; a display that treats them alike
        // has to test for both.
        std::optional<QList<QString>> lines;
        std::optional<QString> modifiedAt;
        static PM2Errors read(const dec::Obj& o)
        {
            return {o.opt<QString>("path"), o.opt<QList<QString>>("lines"), o.opt<QString>("modifiedAt")};
        }
        bool operator==(const PM2Errors&) const = default;
    };
    struct Node {
        QString id;
        std::optional<QString> name, hostname, status, lastHeartbeat, agentVersion, kind;
        // The order is uneven: cpu puts the total first, memory and disk put the used figure
        // first. All six are doubles, so read must follow this order exactly. The cpu pair also
        // mixes units, cores and percent, so dividing one by the other gives no load figure.
        std::optional<double> totalCpuCores, usedCpuPercent, usedMemoryMB, totalMemoryMB, usedDiskGB, totalDiskGB;
        static Node read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),
                    o.opt<QString>("name"),
                    o.opt<QString>("hostname"),
                    o.opt<QString>("status"),
                    o.opt<QString>("lastHeartbeat"),
                    o.opt<QString>("agentVersion"),
                    o.opt<QString>("kind"),
                    o.opt<double>("totalCpuCores"),
                    o.opt<double>("usedCpuPercent"),
                    o.opt<double>("usedMemoryMB"),
                    o.opt<double>("totalMemoryMB"),
                    o.opt<double>("usedDiskGB"),
                    o.opt<double>("totalDiskGB")};
        }
        bool operator==(const Node&) const = default;
    };

    std::optional<QString> at;
    std::optional<Host> host;
    std::optional<Docker> docker;
    std::optional<Postgres> postgres;
    std::optional<QList<PM2>> pm2;
    std::optional<PM2Errors> pm2Errors;
    std::optional<QList<Node>> nodes;

    static Health read(const dec::Obj& o)
    {
        // Only the outermost values are listed here; each section fills its own fields in its own
        // read.
        return {o.opt<QString>("at"),        o.opt<Host>("host"),           o.opt<Docker>("docker"),
                o.opt<Postgres>("postgres"), o.opt<QList<PM2>>("pm2"),      o.opt<PM2Errors>("pm2Errors"),
                o.opt<QList<Node>>("nodes")};
    }
    bool operator==(const Health&) const = default;

    // The keys the lists are told apart by.
    static QString identity(const PM2& p);   // name, else pmId, else "0"
    // The dot is written even when a part is absent: "public" and "users" give "public.users", a
    // lone name gives ".users", and with neither the key is ".".
    static QString identity(const Table& t); // schema + "." + name
    // For an unnamed volume two calls on the same object return different texts, so call it once
    // per entry and keep the result. Calling it again on each refresh would make the entry look
    // new.
    static QString identity(const Volume& v); // name, else a fresh unique text
};

// The reply of GET "/admin/health/history?hours=168": samples of the host.
struct HealthHistory {
    struct Point {
        std::optional<QString> at;
        // Used comes before total for disk and memory, and the Docker sizes run build cache,
        // volumes, images, the reverse of their order in Health::Docker. Copying a key order from
        // there would mix up the figures without a compile error.
        std::optional<double> diskUsedGB, diskTotalGB, memUsedMB, memTotalMB, load1, dockerBuildCacheGB,
            dockerVolumesGB, dockerImagesGB;
        static Point read(const dec::Obj& o)
        {
            return {o.opt<QString>("at"),           o.opt<double>("diskUsedGB"),  o.opt<double>("diskTotalGB"),
                    o.opt<double>("memUsedMB"),     o.opt<double>("memTotalMB"),  o.opt<double>("load1"),
                    o.opt<double>("dockerBuildCacheGB"), o.opt<double>("dockerVolumesGB"),
                    o.opt<double>("dockerImagesGB")};
        }
        bool operator==(const Point&) const = default;
    };
    std::optional<double> hours;
    // Read apart from hours; nothing checks that the samples span that time or are sorted by at.
    std::optional<QList<Point>> points;
    static HealthHistory read(const dec::Obj& o) { return {o.opt<double>("hours"), o.opt<QList<Point>>("points")}; }
    bool operator==(const HealthHistory&) const = default;
};
