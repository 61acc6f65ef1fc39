/*
 * Turns the deployments reply of a service into plain value records. The list's read takes the
 * array, its entries become SCDeployment values, and the stage timings nest one level deeper as
 * SCStages. A figure the reply may leave out is kept as an unset optional, so callers must test it
 * before use. None of the records derives or checks a value; they hold what was decoded.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// Seconds spent in each stage of a deployment, in the order they run.
struct SCStages {
    std::optional<double> clone;
    std::optional<double> build;
    std::optional<double> release;
    std::optional<double> health;

    static SCStages read(const dec::Obj& o)
    {
        // The braces fill the members by position, so this order must follow the declarations: two
        // of these doubles swapped would still compile and mislabel the stages.
        return {o.opt<double>("clone"), o.opt<double>("build"), o.opt<double>("release"), o.opt<double>("health")};
    }
    bool operator==(const SCStages&) const = default;
};

// One deployment; identity is `id`.
struct SCDeployment {
    QString id;
    std::optional<QString> status;
    std::optional<QString> error;
    std::optional<QString> commitHash;
    std::optional<QString> commitMessage;
    std::optional<QString> triggeredBy;
    std::optional<QString> branch;
    std::optional<QString> environment;
    std::optional<QString> author;
    std::optional<SCStages> stageTimings;
    std::optional<double> durationSec;
    std::optional<bool> isActive;
    std::optional<QString> startedAt;
    std::optional<QString> completedAt;
    std::optional<QString> createdAt;

    static SCDeployment read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),
                o.opt<QString>("status"),
                o.opt<QString>("error"),
                o.opt<QString>("commitHash"),
                o.opt<QString>("commitMessage"),
                o.opt<QString>("triggeredBy"),
                o.opt<QString>("branch"),
                o.opt<QString>("environment"),
                o.opt<QString>("author"),
                o.opt<SCStages>("stageTimings"),
                o.opt<double>("durationSec"),
                o.opt<bool>("isActive"),
                o.opt<QString>("startedAt"),
                o.opt<QString>("completedAt"),
                o.opt<QString>("createdAt")};
    }
    // Compares all fields, not the id alone: the same deployment with a changed status is unequal.
    // Match entries by `id`, then use this to detect a change.
    bool operator==(const SCDeployment&) const = default;
};

// Reply of GET <service path>/deployments?...: newest first.
struct SCDeploymentList {
    std::optional<QString> activeId;
    // Unset and set but empty are distinct states and compare unequal.
    std::optional<QList<SCDeployment>> deployments;

    static SCDeploymentList read(const dec::Obj& o)
    {
        return {o.opt<QString>("activeId"), o.opt<QList<SCDeployment>>("deployments")};
    }
    bool operator==(const SCDeploymentList&) const = default;
};
