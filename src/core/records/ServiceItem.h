/*
 * Extends the shared service fields with what the canvas list adds, and decodes the reply that
 * carries the list. The base part and the added part are read from the same flat object, so the
 * id, name and slug that the base requires are required of a list item too. Equality covers both
 * parts.
 */
#pragma once

#include "core/Decode.h"
#include "core/records/ServiceFields.h"

#include <QList>
#include <QString>

#include <optional>

// A service as the canvas lists it; identity is `id`.
struct ServiceItem : ServiceFields {
    std::optional<QString> deploymentType;
    std::optional<QString> status;
    std::optional<QString> lastDeployedAt;
    std::optional<QString> createdAt;
    std::optional<bool> autoDeployEnabled;
    std::optional<QString> serviceType;
    std::optional<QString> cpuSaturatedSince;
    std::optional<QString> templateId;
    std::optional<QString> countryCode;
    std::optional<QString> nodeName;

    static ServiceItem read(const dec::Obj& o)
    {
        // The base is the first element of the aggregate, so its value comes first; the others
        // follow in declaration order.
        return {ServiceFields::read(o),
                o.opt<QString>("deploymentType"),
                o.opt<QString>("status"),
                o.opt<QString>("lastDeployedAt"),
                o.opt<QString>("createdAt"),
                o.opt<bool>("autoDeployEnabled"),
                o.opt<QString>("serviceType"),
                o.opt<QString>("cpuSaturatedSince"),
                o.opt<QString>("templateId"),
                o.opt<QString>("countryCode"),
                o.opt<QString>("nodeName")};
    }
    bool operator==(const ServiceItem&) const = default;
};

// Reply of GET "/projects/<workspace>/services".
struct ServiceList {
    QList<ServiceItem> services;

    static ServiceList read(const dec::Obj& o) { return {o.req<QList<ServiceItem>>("services")}; }
    bool operator==(const ServiceList&) const = default;
};
