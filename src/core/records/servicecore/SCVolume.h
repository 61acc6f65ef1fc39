#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One persistent volume of a service; identity is `id`.
struct SCVolume {
    QString id;
    std::optional<QString> name;
    std::optional<double> sizeGB;
    std::optional<QString> status;

    static SCVolume read(const dec::Obj& o)
    {
        return {o.req<QString>("id"), o.opt<QString>("name"), o.opt<double>("sizeGB"), o.opt<QString>("status")};
    }
    bool operator==(const SCVolume&) const = default;
};

// Reply of GET <service path>/volumes.
struct SCVolumeList {
    std::optional<QList<SCVolume>> volumes;

    static SCVolumeList read(const dec::Obj& o) { return {o.opt<QList<SCVolume>>("volumes")}; }
    bool operator==(const SCVolumeList&) const = default;
};

// Reply of GET <service path>/volumes/<id>/usage.
struct SCVolumeUsage {
    std::optional<double> usedGB;

    static SCVolumeUsage read(const dec::Obj& o) { return {o.opt<double>("usedGB")}; }
    bool operator==(const SCVolumeUsage&) const = default;
};
