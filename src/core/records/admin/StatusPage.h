#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The reply of GET "/admin/status/incidents": the public status page's
// incidents. Times are counts since 1970 UTC: seconds, or milliseconds when
// the value is above 1e12.
struct StatusIncidents {
    struct Incident {
        QString id;
        std::optional<QString> title, status, severity;
        std::optional<QList<QString>> affected;
        std::optional<double> created_at, resolved_at;
        static Incident read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),           o.opt<QString>("title"),      o.opt<QString>("status"),
                    o.opt<QString>("severity"),     o.opt<QList<QString>>("affected"),
                    o.opt<double>("created_at"),    o.opt<double>("resolved_at")};
        }
        bool operator==(const Incident&) const = default;
    };
    std::optional<QList<Incident>> incidents;
    static StatusIncidents read(const dec::Obj& o) { return {o.opt<QList<Incident>>("incidents")}; }
    bool operator==(const StatusIncidents&) const = default;
};

// The reply of GET "/admin/status/resources": what the status page watches.
struct StatusResources {
    struct Resource {
        QString id;
        std::optional<QString> name, url;
        static Resource read(const dec::Obj& o)
        {
            return {o.req<QString>("id"), o.opt<QString>("name"), o.opt<QString>("url")};
        }
        bool operator==(const Resource&) const = default;
    };
    std::optional<QList<Resource>> resources;
    static StatusResources read(const dec::Obj& o) { return {o.opt<QList<Resource>>("resources")}; }
    bool operator==(const StatusResources&) const = default;
};
