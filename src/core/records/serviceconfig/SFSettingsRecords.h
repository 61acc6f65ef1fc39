#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// Replies the Settings tab of a service reads besides the service record.

// One place a service can run (GET "/nodes/available"). A location without an
// id stands for the platform's main region.
struct SFLocation {
    std::optional<QString> id;
    QString name;
    std::optional<QString> kind; // "own": one of the user's own servers

    static SFLocation read(const dec::Obj& o)
    {
        return {o.opt<QString>("id"), o.req<QString>("name"), o.opt<QString>("kind")};
    }
    bool isOwn() const { return kind == QStringLiteral("own"); }
    bool operator==(const SFLocation&) const = default;
};

struct SFLocationList {
    QList<SFLocation> locations;
    static SFLocationList read(const dec::Obj& o) { return {o.req<QList<SFLocation>>("locations")}; }
};

// One recent change of a service.
struct SFAuditRow {
    QString id;
    std::optional<QString> action;
    std::optional<QString> method;
    std::optional<QString> path;
    std::optional<QString> createdAt;

    static SFAuditRow read(const dec::Obj& o)
    {
        return {o.req<QString>("id"), o.opt<QString>("action"), o.opt<QString>("method"), o.opt<QString>("path"),
                o.opt<QString>("createdAt")};
    }
    bool operator==(const SFAuditRow&) const = default;
};

struct SFAuditList {
    std::optional<QList<SFAuditRow>> logs;
    static SFAuditList read(const dec::Obj& o) { return {o.opt<QList<SFAuditRow>>("logs")}; }
};

// The workspace's service list as the Settings tab reads it: which node runs
// each service.
struct SFServiceRows {
    struct Row {
        QString slug;
        std::optional<QString> nodeId;
        static Row read(const dec::Obj& o) { return {o.req<QString>("slug"), o.opt<QString>("nodeId")}; }
    };
    QList<Row> services;
    static SFServiceRows read(const dec::Obj& o) { return {o.req<QList<Row>>("services")}; }
};

struct SFBranches {
    struct B {
        QString name;
        static B read(const dec::Obj& o) { return {o.req<QString>("name")}; }
    };
    QList<B> branches;
    static SFBranches read(const dec::Obj& o) { return {o.req<QList<B>>("branches")}; }
};

// The workspaces offered as move targets (GET "/projects").
struct SFWorkspaceNames {
    struct W {
        QString slug;
        QString name;
        static W read(const dec::Obj& o) { return {o.req<QString>("slug"), o.req<QString>("name")}; }
    };
    QList<W> projects;
    static SFWorkspaceNames read(const dec::Obj& o) { return {o.req<QList<W>>("projects")}; }
};

// Reply of the resources save.
struct SFResourcesReply {
    std::optional<QString> message;
    static SFResourcesReply read(const dec::Obj& o) { return {o.opt<QString>("message")}; }
};

// A database a service depends on.
struct SFDependency {
    QString slug;
    QString name;
    static SFDependency read(const dec::Obj& o) { return {o.req<QString>("slug"), o.req<QString>("name")}; }
    bool operator==(const SFDependency&) const = default;
};

// Reply of the migration preflight.
struct SFPreflight {
    std::optional<bool> ok;
    std::optional<QString> message;
    std::optional<QList<QString>> warnings;
    std::optional<QList<SFDependency>> dependsOn;
    std::optional<QList<SFDependency>> unreachable;

    static SFPreflight read(const dec::Obj& o)
    {
        return {o.opt<bool>("ok"), o.opt<QString>("message"), o.opt<QList<QString>>("warnings"),
                o.opt<QList<SFDependency>>("dependsOn"), o.opt<QList<SFDependency>>("unreachable")};
    }
};

// Reply of the migration request.
struct SFMigrationReply {
    std::optional<QString> targetNode;
    std::optional<QList<QString>> warnings;
    std::optional<QList<QString>> movingDatabases;

    static SFMigrationReply read(const dec::Obj& o)
    {
        return {o.opt<QString>("targetNode"), o.opt<QList<QString>>("warnings"),
                o.opt<QList<QString>>("movingDatabases")};
    }
};
