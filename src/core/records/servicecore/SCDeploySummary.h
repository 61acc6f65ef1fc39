#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// Reply of GET <service path>/deployments-summary; every figure may be absent.
struct SCDeploySummary {
    std::optional<qint64> total;
    std::optional<qint64> successful;
    std::optional<double> successRate; // percent
    std::optional<double> avgDeploySec;
    std::optional<QString> activeReleaseId;
    std::optional<qint64> rollbackReadyCount;
    std::optional<qint64> branchPreviews;
    std::optional<double> trendPct; // against the last 7 days

    static SCDeploySummary read(const dec::Obj& o)
    {
        return {o.opt<qint64>("total"),           o.opt<qint64>("successful"),
                o.opt<double>("successRate"),     o.opt<double>("avgDeploySec"),
                o.opt<QString>("activeReleaseId"), o.opt<qint64>("rollbackReadyCount"),
                o.opt<qint64>("branchPreviews"),  o.opt<double>("trendPct")};
    }
    bool operator==(const SCDeploySummary&) const = default;
};

// Reply of GET <service path>/deployments/<id>: the build log or the error.
struct SCDeploymentDetail {
    struct D {
        std::optional<QString> buildLog;
        std::optional<QString> error;

        static D read(const dec::Obj& o) { return {o.opt<QString>("buildLog"), o.opt<QString>("error")}; }
        bool operator==(const D&) const = default;
    };
    D deployment;

    static SCDeploymentDetail read(const dec::Obj& o) { return {o.req<D>("deployment")}; }
    bool operator==(const SCDeploymentDetail&) const = default;
};

// A reply that only carries a text to show.
struct SCMessage {
    std::optional<QString> message;

    static SCMessage read(const dec::Obj& o) { return {o.opt<QString>("message")}; }
    bool operator==(const SCMessage&) const = default;
};
