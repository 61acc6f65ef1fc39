#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <cmath>
#include <optional>

// The wire records of a service's persistent volumes (read only; the client
// never sends them back).

// One persistent volume of a service; identity is `id`.
struct SFVolume {
    struct Owner {
        qint64 uid = 0;
        qint64 gid = 0;
        static Owner read(const dec::Obj& o) { return {o.req<qint64>("uid"), o.req<qint64>("gid")}; }
        bool operator==(const Owner&) const = default;
    };
    struct Access {
        std::optional<bool> enabled;
        std::optional<QString> proto; // key "protocol"
        std::optional<QString> host;
        std::optional<qint64> port;
        std::optional<QString> username;
        std::optional<QString> password;
        static Access read(const dec::Obj& o)
        {
            return {o.opt<bool>("enabled"), o.opt<QString>("protocol"), o.opt<QString>("host"),
                    o.opt<qint64>("port"),  o.opt<QString>("username"), o.opt<QString>("password")};
        }
        bool operator==(const Access&) const = default;
    };

    QString id;
    QString name;
    QString mountPath;
    std::optional<double> sizeGB;
    std::optional<QString> status;
    std::optional<double> estimatedMonthlyCost;
    std::optional<Owner> owner;
    std::optional<Access> access;
    std::optional<QString> snapshotSchedule;
    std::optional<qint64> snapshotRetention;
    std::optional<QString> lastSnapshotAt;

    static SFVolume read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),
                o.req<QString>("name"),
                o.req<QString>("mountPath"),
                o.opt<double>("sizeGB"),
                o.opt<QString>("status"),
                o.opt<double>("estimatedMonthlyCost"),
                o.opt<Owner>("owner"),
                o.opt<Access>("access"),
                o.opt<QString>("snapshotSchedule"),
                o.opt<qint64>("snapshotRetention"),
                o.opt<QString>("lastSnapshotAt")};
    }
    bool operator==(const SFVolume&) const = default;

    bool isActive() const { return status && *status == QLatin1String("active"); }
    bool accessOn() const { return access && access->enabled.value_or(false); }
    bool isDaily() const { return snapshotSchedule && *snapshotSchedule == QLatin1String("daily"); }
};

// GET <service>/volumes
struct SFVolumeList {
    QList<SFVolume> volumes;
    static SFVolumeList read(const dec::Obj& o) { return {o.req<QList<SFVolume>>("volumes")}; }
};

// GET <volume>/usage (the body may be null).
struct SFVolumeUsage {
    std::optional<double> usedGB;
    std::optional<double> sizeGB;
    std::optional<double> availableGB;
    std::optional<double> pct;
    static SFVolumeUsage read(const dec::Obj& o)
    {
        return {o.opt<double>("usedGB"), o.opt<double>("sizeGB"), o.opt<double>("availableGB"), o.opt<double>("pct")};
    }
    bool operator==(const SFVolumeUsage&) const = default;
};

// One snapshot of a volume; identity is `id`.
struct SFSnapshot {
    QString id;
    std::optional<QString> filename;
    std::optional<double> sizeBytes;
    std::optional<QString> status;
    std::optional<QString> trigger;
    std::optional<QString> error;
    std::optional<QString> createdAt;
    static SFSnapshot read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),          o.opt<QString>("filename"), o.opt<double>("sizeBytes"),
                o.opt<QString>("status"),      o.opt<QString>("trigger"),  o.opt<QString>("error"),
                o.opt<QString>("createdAt")};
    }
    bool operator==(const SFSnapshot&) const = default;
};

// GET <volume>/snapshots (the body may be null).
struct SFSnapshotList {
    std::optional<QList<SFSnapshot>> snapshots;
    static SFSnapshotList read(const dec::Obj& o) { return {o.opt<QList<SFSnapshot>>("snapshots")}; }
};

// Reply of creating or deleting a volume.
struct SFRemounted {
    std::optional<bool> remounted;
    static SFRemounted read(const dec::Obj& o) { return {o.opt<bool>("remounted")}; }
};

// Reply of an SFTP access change.
struct SFAccessReply {
    std::optional<SFVolume> volume;
    static SFAccessReply read(const dec::Obj& o) { return {o.opt<SFVolume>("volume")}; }
};

// The gigabyte label: "—" when absent, "3 GB" for a whole value, else "%.1f GB".
inline QString sfGB(std::optional<double> gb)
{
    if (!gb)
        return QStringLiteral("\u2014");
    const double v = *gb;
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2e18)
        return QString::number(qint64(v)) + QStringLiteral(" GB");
    return QString::asprintf("%.1f GB", v);
}

// One entry of a volume folder; identity is `name`.
struct SFFileEntry {
    QString name;
    QString type; // "dir" for a folder; anything else is a file
    std::optional<double> size;
    std::optional<double> mtime; // seconds since 1970 UTC
    static SFFileEntry read(const dec::Obj& o)
    {
        return {o.req<QString>("name"), o.req<QString>("type"), o.opt<double>("size"), o.opt<double>("mtime")};
    }
    bool isDir() const { return type == QLatin1String("dir"); }
    bool operator==(const SFFileEntry&) const = default;
};

// GET <volume>/files[?path=]
struct SFFileList {
    std::optional<QString> path;
    QList<SFFileEntry> entries;
    static SFFileList read(const dec::Obj& o) { return {o.opt<QString>("path"), o.req<QList<SFFileEntry>>("entries")}; }
};
