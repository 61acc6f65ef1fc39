#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The replies of the changes a database's Settings tab makes. Every field is
// optional unless said otherwise; a present value of the wrong type fails the
// whole reply.

// Reply of PATCH on a database's path (a rename): the database as it is now.
struct DBRenameReply {
    struct D {
        std::optional<QString> name;
        std::optional<QString> slug;

        static D read(const dec::Obj& o) { return {o.opt<QString>("name"), o.opt<QString>("slug")}; }
        bool operator==(const D&) const = default;
    };
    D database; // required

    static DBRenameReply read(const dec::Obj& o) { return {o.req<D>("database")}; }
    bool operator==(const DBRenameReply&) const = default;
};

// Reply of POST ".../private": the setting the server now holds.
struct DBPrivateReply {
    bool privateOnly = false; // required
    std::optional<bool> applied;
    std::optional<QString> message;

    static DBPrivateReply read(const dec::Obj& o)
    {
        return {o.req<bool>("privateOnly"), o.opt<bool>("applied"), o.opt<QString>("message")};
    }
    bool operator==(const DBPrivateReply&) const = default;
};

// Reply of POST ".../migrate": the migration has started.
struct DBMigrateReply {
    std::optional<QString> message;
    std::optional<QString> targetNode; // the target's display name
    std::optional<QStringList> warnings;

    static DBMigrateReply read(const dec::Obj& o)
    {
        return {o.opt<QString>("message"), o.opt<QString>("targetNode"), o.opt<QStringList>("warnings")};
    }
    bool operator==(const DBMigrateReply&) const = default;
};

// Reply of GET ".../migration": where the database runs now and how the last
// attempt ended.
struct DBMigration {
    struct Failure {
        std::optional<QString> message;

        static Failure read(const dec::Obj& o) { return {o.opt<QString>("message")}; }
        bool operator==(const Failure&) const = default;
    };
    std::optional<QString> status;
    std::optional<QString> nodeId;
    std::optional<Failure> lastFailure;

    static DBMigration read(const dec::Obj& o)
    {
        return {o.opt<QString>("status"), o.opt<QString>("nodeId"), o.opt<Failure>("lastFailure")};
    }
    bool operator==(const DBMigration&) const = default;
};

// Reply of POST ".../transfer" (a move to another workspace).
struct DBTransferReply {
    std::optional<QStringList> notes;

    static DBTransferReply read(const dec::Obj& o) { return {o.opt<QStringList>("notes")}; }
    bool operator==(const DBTransferReply&) const = default;
};

// Reply of POST ".../resources": the limits now stored.
struct DBResourcesReply {
    std::optional<bool> applied; // the database was recreated with them already
    std::optional<double> memoryLimitMB;
    std::optional<double> cpuLimit;

    static DBResourcesReply read(const dec::Obj& o)
    {
        return {o.opt<bool>("applied"), o.opt<double>("memoryLimitMB"), o.opt<double>("cpuLimit")};
    }
    bool operator==(const DBResourcesReply&) const = default;
};
