#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The records of a workspace's Mesh network: its status, its devices, the
// members as the network sees them, the devices that offer routes, its
// activity and its usage. Every reply under "/projects/<ws>/mesh" decodes
// whole or not at all (core/Decode.h); lists keep the server's order.

// GET "/projects/<ws>/mesh": the network's state and the caller's role in it.
struct PGMeshStatus {
    bool enabled = false;
    std::optional<QString> role;
    std::optional<QString> domain;
    std::optional<QString> suggestedLabel;
    std::optional<bool> pro;
    std::optional<QString> label;
    std::optional<QString> url;
    std::optional<QString> status;
    std::optional<QString> statusReason;
    std::optional<QString> pendingTag;
    std::optional<qint64> policyVersion;
    std::optional<qint64> devices;
    std::optional<qint64> pending;
    std::optional<QString> lastSyncAt;
    std::optional<QString> lastHealthyAt;
    std::optional<QString> lastBackupAt;
    std::optional<QString> createdAt;

    static PGMeshStatus read(const dec::Obj& o)
    {
        return {o.req<bool>("enabled"),          o.opt<QString>("role"),          o.opt<QString>("domain"),
                o.opt<QString>("suggestedLabel"), o.opt<bool>("pro"),             o.opt<QString>("label"),
                o.opt<QString>("url"),            o.opt<QString>("status"),        o.opt<QString>("statusReason"),
                o.opt<QString>("pendingTag"),     o.opt<qint64>("policyVersion"),  o.opt<qint64>("devices"),
                o.opt<qint64>("pending"),         o.opt<QString>("lastSyncAt"),    o.opt<QString>("lastHealthyAt"),
                o.opt<QString>("lastBackupAt"),   o.opt<QString>("createdAt")};
    }
    bool operator==(const PGMeshStatus&) const = default;
};

// POST ".../mesh/enable": the new network's address.
struct PGEnabled {
    std::optional<QString> url;
    static PGEnabled read(const dec::Obj& o) { return {o.opt<QString>("url")}; }
};

// GET and PUT ".../mesh/settings".
struct PGMeshSettings {
    bool signInApproval = false;
    static PGMeshSettings read(const dec::Obj& o) { return {o.req<bool>("signInApproval")}; }
    bool operator==(const PGMeshSettings&) const = default;
};

// Whether the live policy keeps devices that wait for approval cut off.
struct PGIsolation {
    struct P {
        QString message;
        std::optional<qint64> line;
        std::optional<qint64> column;
        static P read(const dec::Obj& o)
        {
            return {o.req<QString>("message"), o.opt<qint64>("line"), o.opt<qint64>("column")};
        }
        bool operator==(const P&) const = default;
    };
    bool ok = false;
    std::optional<QList<P>> problems;
    static PGIsolation read(const dec::Obj& o) { return {o.req<bool>("ok"), o.opt<QList<P>>("problems")}; }
    bool operator==(const PGIsolation&) const = default;
};

// One device of the network (identity: id).
struct PGMeshNode {
    QString id;
    QString name;
    std::optional<QString> hostname;
    std::optional<QString> user;
    std::optional<QList<QString>> tags;
    std::optional<QString> ipv4;
    std::optional<QString> ipv6;
    std::optional<bool> online;
    std::optional<QString> lastSeen;
    std::optional<QString> expiry;
    std::optional<QString> createdAt;
    std::optional<QString> registerMethod;
    std::optional<QList<QString>> approvedRoutes;
    std::optional<QList<QString>> availableRoutes;
    std::optional<bool> pending;
    std::optional<QString> approvedAt;
    std::optional<QString> quarantinedAt;

    static PGMeshNode read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),
                o.req<QString>("name"),
                o.opt<QString>("hostname"),
                o.opt<QString>("user"),
                o.opt<QList<QString>>("tags"),
                o.opt<QString>("ipv4"),
                o.opt<QString>("ipv6"),
                o.opt<bool>("online"),
                o.opt<QString>("lastSeen"),
                o.opt<QString>("expiry"),
                o.opt<QString>("createdAt"),
                o.opt<QString>("registerMethod"),
                o.opt<QList<QString>>("approvedRoutes"),
                o.opt<QList<QString>>("availableRoutes"),
                o.opt<bool>("pending"),
                o.opt<QString>("approvedAt"),
                o.opt<QString>("quarantinedAt")};
    }
    bool operator==(const PGMeshNode&) const = default;
};

// GET ".../mesh/nodes".
struct PGMeshNodes {
    QList<PGMeshNode> nodes;
    std::optional<QString> pendingTag;
    std::optional<PGIsolation> isolation;
    static PGMeshNodes read(const dec::Obj& o)
    {
        return {o.req<QList<PGMeshNode>>("nodes"), o.opt<QString>("pendingTag"), o.opt<PGIsolation>("isolation")};
    }
};

// A member of the workspace as the network sees them (identity: userId).
struct PGMeshMember {
    QString userId;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> role;
    std::optional<QString> meshUser;
    static PGMeshMember read(const dec::Obj& o)
    {
        return {o.req<QString>("userId"), o.opt<QString>("name"), o.opt<QString>("email"), o.opt<QString>("role"),
                o.opt<QString>("meshUser")};
    }
    bool operator==(const PGMeshMember&) const = default;
};

// GET ".../mesh/members" (null: no record).
struct PGMeshMembers {
    QList<PGMeshMember> members;
    static PGMeshMembers read(const dec::Obj& o) { return {o.req<QList<PGMeshMember>>("members")}; }
};

// A device that offers subnet routes or an exit node (identity: nodeId).
struct PGRouteDevice {
    struct Exit {
        bool offered = false;
        bool approved = false;
        static Exit read(const dec::Obj& o) { return {o.req<bool>("offered"), o.req<bool>("approved")}; }
        bool operator==(const Exit&) const = default;
    };
    // Compared by value: two routes are the same element exactly when all
    // four fields are equal.
    struct Route {
        QString route;
        bool offered = false;
        bool approved = false;
        std::optional<QString> problem;
        static Route read(const dec::Obj& o)
        {
            return {o.req<QString>("route"), o.req<bool>("offered"), o.req<bool>("approved"),
                    o.opt<QString>("problem")};
        }
        bool operator==(const Route&) const = default;
    };
    QString nodeId;
    QString name;
    std::optional<bool> online;
    std::optional<bool> pending;
    Exit exit;
    QList<Route> routes;
    static PGRouteDevice read(const dec::Obj& o)
    {
        return {o.req<QString>("nodeId"), o.req<QString>("name"), o.opt<bool>("online"), o.opt<bool>("pending"),
                o.req<Exit>("exit"),      o.req<QList<Route>>("routes")};
    }
    bool operator==(const PGRouteDevice&) const = default;
};

inline size_t qHash(const PGRouteDevice::Route& r, size_t seed = 0)
{
    return qHashMulti(seed, r.route, r.offered, r.approved, r.problem.has_value(), r.problem.value_or(QString()));
}

// GET ".../mesh/routes" (null: no record).
struct PGRouteDevices {
    QList<PGRouteDevice> devices;
    static PGRouteDevices read(const dec::Obj& o) { return {o.req<QList<PGRouteDevice>>("devices")}; }
};

// One entry of the network's activity (identity: id).
struct PGMeshEvent {
    QString id;
    QString kind;
    QString summary;
    std::optional<QString> createdAt;
    static PGMeshEvent read(const dec::Obj& o)
    {
        return {o.req<QString>("id"), o.req<QString>("kind"), o.req<QString>("summary"), o.opt<QString>("createdAt")};
    }
    bool operator==(const PGMeshEvent&) const = default;
};

// GET ".../mesh/events?limit=200", in the server's order.
struct PGMeshEvents {
    QList<PGMeshEvent> events;
    static PGMeshEvents read(const dec::Obj& o) { return {o.req<QList<PGMeshEvent>>("events")}; }
};

// GET ".../mesh/usage" (null: no record): the last period's usage.
struct PGMeshUsage {
    std::optional<QString> billing;
    double serverMinutes = 0;
    double deviceMinutes = 0;
    qint64 peakDevices = 0;
    double chargedUsd = 0;
    static PGMeshUsage read(const dec::Obj& o)
    {
        return {o.opt<QString>("billing"), o.req<double>("serverMinutes"), o.req<double>("deviceMinutes"),
                o.req<qint64>("peakDevices"), o.req<double>("chargedUsd")};
    }
    bool operator==(const PGMeshUsage&) const = default;
};
