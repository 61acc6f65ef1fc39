#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The records of the user's own machines running the platform's agent.

// One own server.
struct PGOwnNode {
    QString id;
    QString name;
    std::optional<QString> hostname;
    std::optional<QString> publicIp;
    std::optional<QString> status;
    std::optional<QString> domainSuffix;
    std::optional<double> totalCpuCores;
    std::optional<double> totalMemoryMB;
    std::optional<double> totalDiskGB;
    std::optional<QString> agentVersion;
    std::optional<bool> autoUpdate;
    std::optional<QString> agentUpdateError;
    std::optional<qint64> serviceCount;
    std::optional<qint64> databaseCount;
    std::optional<bool> connected; // the agent has reported in at least once
    std::optional<bool> online;    // the agent is live

    static PGOwnNode read(const dec::Obj& o)
    {
        PGOwnNode n;
        n.id = o.req<QString>("id");
        n.name = o.req<QString>("name");
        n.hostname = o.opt<QString>("hostname");
        n.publicIp = o.opt<QString>("publicIp");
        n.status = o.opt<QString>("status");
        n.domainSuffix = o.opt<QString>("domainSuffix");
        n.totalCpuCores = o.opt<double>("totalCpuCores");
        n.totalMemoryMB = o.opt<double>("totalMemoryMB");
        n.totalDiskGB = o.opt<double>("totalDiskGB");
        n.agentVersion = o.opt<QString>("agentVersion");
        n.autoUpdate = o.opt<bool>("autoUpdate");
        n.agentUpdateError = o.opt<QString>("agentUpdateError");
        n.serviceCount = o.opt<qint64>("serviceCount");
        n.databaseCount = o.opt<qint64>("databaseCount");
        n.connected = o.opt<bool>("connected");
        n.online = o.opt<bool>("online");
        return n;
    }
    bool isConnected() const { return connected == true; }
    bool isOnline() const { return online == true; }
};

// GET "/nodes/mine".
struct PGOwnNodeList {
    QList<PGOwnNode> nodes;
    static PGOwnNodeList read(const dec::Obj& o) { return {o.req<QList<PGOwnNode>>("nodes")}; }
};

// DELETE "/nodes/mine/<id>": the command that removes the agent, if any.
struct PGDetach {
    std::optional<QString> cleanup;
    static PGDetach read(const dec::Obj& o) { return {o.opt<QString>("cleanup")}; }
};

// POST "/nodes/pair" (read as optional: null is no pairing).
struct PGPairing {
    QString code; // occurs inside `command`
    std::optional<QString> expiresAt;
    std::optional<QString> name;
    QString command; // to be run as root on the machine, by the user
    static PGPairing read(const dec::Obj& o)
    {
        return {o.req<QString>("code"), o.opt<QString>("expiresAt"), o.opt<QString>("name"), o.req<QString>("command")};
    }
    bool operator==(const PGPairing&) const = default;
};
