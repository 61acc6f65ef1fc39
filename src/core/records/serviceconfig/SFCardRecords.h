#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// Replies read by the cards of a service's Settings tab.

// The workspace list as the private networking card reads it.
struct SFNetworkList {
    struct W {
        QString slug;
        std::optional<bool> privateNetworking;
        static W read(const dec::Obj& o) { return {o.req<QString>("slug"), o.opt<bool>("privateNetworking")}; }
    };
    QList<W> projects;
    static SFNetworkList read(const dec::Obj& o) { return {o.req<QList<W>>("projects")}; }
};

// Reply of turning private networking on or off.
struct SFNetworkReply {
    std::optional<bool> privateNetworking;
    std::optional<QString> message;
    static SFNetworkReply read(const dec::Obj& o)
    {
        return {o.opt<bool>("privateNetworking"), o.opt<QString>("message")};
    }
};

// The collaborators of a repository and the pending invitations.
struct SFCollaboratorList {
    struct Login {
        QString login;
        static Login read(const dec::Obj& o) { return {o.req<QString>("login")}; }
    };
    std::optional<QList<Login>> collaborators;
    std::optional<QList<Login>> invitations;
    static SFCollaboratorList read(const dec::Obj& o)
    {
        return {o.opt<QList<Login>>("collaborators"), o.opt<QList<Login>>("invitations")};
    }
};

// The latest security scan of a service.
struct SFScan {
    struct Finding {
        std::optional<QString> severity;
        std::optional<QString> kind;
        std::optional<QString> title;
        std::optional<QString> target;
        std::optional<QString> fix;
        static Finding read(const dec::Obj& o)
        {
            return {o.opt<QString>("severity"), o.opt<QString>("kind"), o.opt<QString>("title"),
                    o.opt<QString>("target"), o.opt<QString>("fix")};
        }
        bool operator==(const Finding&) const = default;
    };

    std::optional<QString> grade;
    std::optional<qint64> critical;
    std::optional<qint64> high;
    std::optional<qint64> medium;
    std::optional<qint64> low;
    std::optional<QList<Finding>> findings;
    std::optional<bool> imageScanned;
    std::optional<QString> createdAt;
    std::optional<QString> trigger;
    std::optional<QString> note;

    static SFScan read(const dec::Obj& o)
    {
        return {o.opt<QString>("grade"),      o.opt<qint64>("critical"),        o.opt<qint64>("high"),
                o.opt<qint64>("medium"),      o.opt<qint64>("low"),             o.opt<QList<Finding>>("findings"),
                o.opt<bool>("imageScanned"),  o.opt<QString>("createdAt"),      o.opt<QString>("trigger"),
                o.opt<QString>("note")};
    }
    // No critical and no high finding.
    bool isClean() const { return critical.value_or(0) == 0 && high.value_or(0) == 0; }
    bool operator==(const SFScan&) const = default;
};

// Reply of GET and POST on the scan paths.
struct SFScanReply {
    std::optional<SFScan> scan;
    static SFScanReply read(const dec::Obj& o) { return {o.opt<SFScan>("scan")}; }
};
