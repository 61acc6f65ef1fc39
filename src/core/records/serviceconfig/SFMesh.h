/*
 * Turns the JSON replies about a workspace's Mesh network into plain value records. The services
 * reply nests deepest: a row may hold a device, the device its last check, the check a report, and
 * the report up to four parts, each level decoded by its own read. The check reply reuses the same
 * report record outside that tree. Nearly all keys are optional, and their absence survives
 * decoding instead of turning into a default.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One line of a Mesh reachability report.
struct SFMeshReportPart {
    std::optional<bool> ok;
    std::optional<QString> state;
    std::optional<QString> name;
    std::optional<QList<QString>> ips;
    std::optional<QString> message;
    std::optional<double> daysLeft;
    std::optional<QString> target;
    std::optional<QString> address;
    std::optional<QString> note;

    static SFMeshReportPart read(const dec::Obj& o)
    {
        // The initialisers fill the fields by position, so this order must match the declarations
        // above. Swapping two neighbours of the same type, such as target and address, would still
        // compile and put each value in the wrong field.
        return {o.opt<bool>("ok"),           o.opt<QString>("state"),  o.opt<QString>("name"),
                o.opt<QList<QString>>("ips"), o.opt<QString>("message"), o.opt<double>("daysLeft"),
                o.opt<QString>("target"),    o.opt<QString>("address"), o.opt<QString>("note")};
    }
    bool operator==(const SFMeshReportPart&) const = default;
};

// The result of one reachability check of a service's Mesh device.
struct SFMeshReport {
    // Read from its own key, not computed from the ok values of the parts below.
    std::optional<bool> ok;
    std::optional<QString> error;
    std::optional<SFMeshReportPart> tailnet;
    std::optional<SFMeshReportPart> tls;
    std::optional<SFMeshReportPart> backend;
    std::optional<SFMeshReportPart> names;

    static SFMeshReport read(const dec::Obj& o)
    {
        return {o.opt<bool>("ok"),
                o.opt<QString>("error"),
                o.opt<SFMeshReportPart>("tailnet"),
                o.opt<SFMeshReportPart>("tls"),
                o.opt<SFMeshReportPart>("backend"),
                o.opt<SFMeshReportPart>("names")};
    }
    bool operator==(const SFMeshReport&) const = default;
};

// The last reachability check, run by hand or at a deploy.
struct SFMeshGate {
    std::optional<QString> at;
    std::optional<QString> reason;
    // Can be absent while the gate itself is present, so it needs its own test before use.
    std::optional<SFMeshReport> report;
    std::optional<bool> manual;

    static SFMeshGate read(const dec::Obj& o)
    {
        return {o.opt<QString>("at"), o.opt<QString>("reason"), o.opt<SFMeshReport>("report"), o.opt<bool>("manual")};
    }
    bool operator==(const SFMeshGate&) const = default;
};

// A service's device on the workspace's Mesh network.
struct SFMeshAgent {
    std::optional<QString> hostname;
    std::optional<QString> url;
    std::optional<QString> tag;
    std::optional<QString> status;
    std::optional<QString> statusReason;
    std::optional<QString> ipv4;
    std::optional<bool> outbound;
    std::optional<bool> privateOnly;
    std::optional<QString> socket;
    std::optional<QString> since;
    // Has no value when the reply carries no check for the device. lastGateAt comes from a
    // separate key and isn't derived from the gate's own time.
    std::optional<SFMeshGate> lastGate;
    std::optional<QString> lastGateAt;

    static SFMeshAgent read(const dec::Obj& o)
    {
        return {o.opt<QString>("hostname"), o.opt<QString>("url"),        o.opt<QString>("tag"),
                o.opt<QString>("status"),   o.opt<QString>("statusReason"), o.opt<QString>("ipv4"),
                o.opt<bool>("outbound"),    o.opt<bool>("privateOnly"),   o.opt<QString>("socket"),
                o.opt<QString>("since"),    o.opt<SFMeshGate>("lastGate"), o.opt<QString>("lastGateAt")};
    }
    bool operator==(const SFMeshAgent&) const = default;
};

// One service of the workspace as the Mesh sees it.
struct SFMeshRow {
    QString slug;
    std::optional<bool> allowed;
    // Optional while slug is required, so a service without a Mesh device can still have a row.
    std::optional<SFMeshAgent> mesh;

    static SFMeshRow read(const dec::Obj& o)
    {
        return {o.req<QString>("slug"), o.opt<bool>("allowed"), o.opt<SFMeshAgent>("mesh")};
    }
    bool operator==(const SFMeshRow&) const = default;
};

// GET /projects/<ws>/mesh/services
struct SFMeshServices {
    std::optional<bool> available;
    // Required, unlike the flag above: an empty array reads as no rows.
    QList<SFMeshRow> services;

    static SFMeshServices read(const dec::Obj& o)
    {
        return {o.opt<bool>("available"), o.req<QList<SFMeshRow>>("services")};
    }
    // Comparison descends through rows, devices and reports and respects row order, so the same
    // services in another order compare unequal. An absent flag also differs from a false one.
    bool operator==(const SFMeshServices&) const = default;
};

// GET /projects/<ws>/mesh
struct SFMeshStatus {
    std::optional<QString> role;
    static SFMeshStatus read(const dec::Obj& o) { return {o.opt<QString>("role")}; }
    bool operator==(const SFMeshStatus&) const = default;
};

// GET /projects/<ws>/mesh/policy
struct SFMeshPolicy {
    std::optional<QString> content;
    std::optional<QString> pendingTag;
    static SFMeshPolicy read(const dec::Obj& o) { return {o.opt<QString>("content"), o.opt<QString>("pendingTag")}; }
    bool operator==(const SFMeshPolicy&) const = default;
};

// Replies of turning Mesh on and off, and of a check.
struct SFMeshOnReply {
    std::optional<bool> restarting;
    static SFMeshOnReply read(const dec::Obj& o) { return {o.opt<bool>("restarting")}; }
};
struct SFMeshOffReply {
    std::optional<QString> note;
    static SFMeshOffReply read(const dec::Obj& o) { return {o.opt<QString>("note")}; }
};
struct SFMeshCheckReply {
    // Required here, though optional in SFMeshGate. Its own keys are all optional, so an empty
    // object still reads as a report.
    SFMeshReport report;
    static SFMeshCheckReply read(const dec::Obj& o) { return {o.req<SFMeshReport>("report")}; }
};
