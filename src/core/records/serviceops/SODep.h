/*
 * Decodes the deployment list and the detail of a single deployment for the Logs tab. SODepList
 * requires its array, and an entry requires only its `id`. SODepDetail carries the build log and
 * error text, which the list entries lack, so showing them takes the second reply.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One deployment of a service as the Logs tab lists it; identity is `id`.
struct SODep {
    QString id;
    std::optional<QString> status;
    std::optional<QString> commitHash;
    std::optional<QString> commitMessage;
    std::optional<QString> triggeredBy;
    std::optional<QString> branch;
    std::optional<QString> environment;
    std::optional<QString> author;
    std::optional<double> durationSec;
    std::optional<bool> isActive;
    std::optional<QString> startedAt;
    std::optional<QString> completedAt;
    std::optional<QString> createdAt;

    static SODep read(const dec::Obj& o)
    {
        // Positional: the order must match the members above, and a new member needs its value at
        // the same place here, as most neighbours share a type and a slip would compile.
        return {o.req<QString>("id"),          o.opt<QString>("status"),      o.opt<QString>("commitHash"),
                o.opt<QString>("commitMessage"), o.opt<QString>("triggeredBy"), o.opt<QString>("branch"),
                o.opt<QString>("environment"), o.opt<QString>("author"),      o.opt<double>("durationSec"),
                o.opt<bool>("isActive"),       o.opt<QString>("startedAt"),   o.opt<QString>("completedAt"),
                o.opt<QString>("createdAt")};
    }
    // Covers the other fields besides `id`, so a deployment whose durationSec goes from unset to 0
    // counts as changed.
    bool operator==(const SODep&) const = default;
};

// Reply of GET <service>/deployments?limit=20.
struct SODepList {
    QList<SODep> deployments;

    static SODepList read(const dec::Obj& o) { return {o.req<QList<SODep>>("deployments")}; }
    bool operator==(const SODepList&) const = default;
};

// Reply of GET <service>/deployments/<id>.
struct SODepDetail {
    struct D {
        std::optional<QString> buildLog;
        std::optional<QString> error;

        static D read(const dec::Obj& o) { return {o.opt<QString>("buildLog"), o.opt<QString>("error")}; }
        bool operator==(const D&) const = default;
    };
    // Optional here, so test it before reaching for `buildLog` or `error`, which may themselves be
    // unset.
    std::optional<D> deployment;

    static SODepDetail read(const dec::Obj& o) { return {o.opt<D>("deployment")}; }
    bool operator==(const SODepDetail&) const = default;
};
