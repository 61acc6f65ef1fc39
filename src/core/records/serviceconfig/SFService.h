/*
 * Decodes one service with its settings and environment variables from the reply to a GET on its
 * path. The response unwraps the "service" object, the service record fills its inherited fields
 * and its own from that object, and each variable reads itself from the nested list.
 */
#pragma once

#include "core/Decode.h"
#include "core/records/ServiceFields.h"

#include <QList>
#include <QString>

#include <optional>

// One environment variable of a service. Only `isSecret` true makes a secret.
struct SFEnvVar {
    // May be absent, in which case identity() falls back to the key: id "v7" with key "PORT" gives
    // "v7", and without an id it gives "PORT".
    std::optional<QString> id;
    QString key;
    std::optional<QString> value;
    std::optional<bool> isSecret;

    static SFEnvVar read(const dec::Obj& o)
    {
        return {o.opt<QString>("id"), o.req<QString>("key"), o.opt<QString>("value"), o.opt<bool>("isSecret")};
    }
    // Lists identify a variable by its id, else by its key.
    QString identity() const { return id.value_or(key); }
    // Compares all four fields, so two variables with the same identity() but different values are
    // unequal.
    bool operator==(const SFEnvVar&) const = default;
};

// The service record as the configuration tabs read it (GET on the service's path).
struct SFService : ServiceFields {
    std::optional<QString> status;
    std::optional<QString> lastError;
    std::optional<QString> description;
    std::optional<QString> startCommand;
    std::optional<QString> buildCommand;
    std::optional<QString> dockerfilePath;
    std::optional<bool> autoDeployEnabled;
    std::optional<bool> prPreviewEnabled;
    std::optional<double> memoryLimit; // MB
    std::optional<double> cpuLimit;    // vCPU
    std::optional<QString> healthCheckPath;
    std::optional<qint64> healthCheckInterval;
    std::optional<qint64> healthCheckTimeout;
    std::optional<qint64> healthCheckRetries;
    std::optional<QString> registryUrl;
    std::optional<QString> registryUsername;
    std::optional<bool> hasRegistryAuth;
    std::optional<QList<SFEnvVar>> envVariables;

    static SFService read(const dec::Obj& o)
    {
        // The base is the first element of this aggregate and reads the same JSON object, so its
        // keys sit beside the ones below, not in a nested object. The rest must follow declaration
        // order: the three health check numbers share a type, so a swap among them would compile
        // unnoticed.
        return {ServiceFields::read(o),
                o.opt<QString>("status"),
                o.opt<QString>("lastError"),
                o.opt<QString>("description"),
                o.opt<QString>("startCommand"),
                o.opt<QString>("buildCommand"),
                o.opt<QString>("dockerfilePath"),
                o.opt<bool>("autoDeployEnabled"),
                o.opt<bool>("prPreviewEnabled"),
                o.opt<double>("memoryLimit"),
                o.opt<double>("cpuLimit"),
                o.opt<QString>("healthCheckPath"),
                o.opt<qint64>("healthCheckInterval"),
                o.opt<qint64>("healthCheckTimeout"),
                o.opt<qint64>("healthCheckRetries"),
                o.opt<QString>("registryUrl"),
                o.opt<QString>("registryUsername"),
                o.opt<bool>("hasRegistryAuth"),
                o.opt<QList<SFEnvVar>>("envVariables")};
    }
    // Covers the ServiceFields part too, and the variables in their list order.
    bool operator==(const SFService&) const = default;
};

// Reply of GET on a service's path.
struct SFServiceResponse {
    SFService service;

    static SFServiceResponse read(const dec::Obj& o) { return {o.req<SFService>("service")}; }
    bool operator==(const SFServiceResponse&) const = default;
};
