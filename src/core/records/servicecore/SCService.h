/*
 * Decodes the reply for a single service. The outer SCServiceResp requires the `service` object,
 * while the fields inside it are optional, so an empty inner object still yields a record with
 * nothing set. Environment variables come along as a nested list of keys.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One environment variable of a service, reduced to its key.
struct SCKeyOnly {
    // The value of the variable is not read, so it is neither held here nor seen by the
    // comparison: a change of value alone leaves two records equal.
    std::optional<QString> key;

    static SCKeyOnly read(const dec::Obj& o) { return {o.opt<QString>("key")}; }
    bool operator==(const SCKeyOnly&) const = default;
};

// A service as the drawer's core tabs see it; every field may be absent.
struct SCService {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> slug;
    std::optional<QString> repoUrl;
    std::optional<QString> branch;
    std::optional<qint64> port;
    std::optional<QString> domain;
    std::optional<bool> prPreviewEnabled;
    std::optional<double> memoryLimit; // MB
    std::optional<double> cpuLimit;    // vCPU
    std::optional<QString> status;
    std::optional<QString> lastDeployedAt;
    std::optional<QString> cpuSaturatedSince;
    std::optional<QList<SCKeyOnly>> envVariables;

    static SCService read(const dec::Obj& o)
    {
        return {o.opt<QString>("id"),
                o.opt<QString>("name"),
                o.opt<QString>("slug"),
                o.opt<QString>("repoUrl"),
                o.opt<QString>("branch"),
                o.opt<qint64>("port"),
                o.opt<QString>("domain"),
                o.opt<bool>("prPreviewEnabled"),
                o.opt<double>("memoryLimit"),
                o.opt<double>("cpuLimit"),
                o.opt<QString>("status"),
                o.opt<QString>("lastDeployedAt"),
                o.opt<QString>("cpuSaturatedSince"),
                o.opt<QList<SCKeyOnly>>("envVariables")};
    }
    // The order of envVariables counts, since QList compares element by element: keys A, B against
    // B, A make two otherwise identical services unequal.
    bool operator==(const SCService&) const = default;
};

// Reply of GET <service path>.
struct SCServiceResp {
    SCService service;

    static SCServiceResp read(const dec::Obj& o) { return {o.req<SCService>("service")}; }
    bool operator==(const SCServiceResp&) const = default;
};
