#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The records of a service's Domains tab.

// One generated public domain, routed to one container port.
struct SCPortDomain {
    QString id;
    QString domain; // prefix "." rest
    std::optional<qint64> port;
    std::optional<QString> name;

    static SCPortDomain read(const dec::Obj& o)
    {
        return {o.req<QString>("id"), o.req<QString>("domain"), o.opt<qint64>("port"), o.opt<QString>("name")};
    }
    bool operator==(const SCPortDomain&) const = default;
};

// Reply of GET <service>/port-domains.
struct SCPortDomainList {
    std::optional<QList<SCPortDomain>> domains;

    static SCPortDomainList read(const dec::Obj& o) { return {o.opt<QList<SCPortDomain>>("domains")}; }
    bool operator==(const SCPortDomainList&) const = default;
};

// A host name of the user's own, pointed at the service.
struct SCCustomDomain {
    // The service port the domain routes to.
    struct PortInfo {
        std::optional<qint64> port;
        std::optional<QString> name;

        static PortInfo read(const dec::Obj& o) { return {o.opt<qint64>("port"), o.opt<QString>("name")}; }
        bool operator==(const PortInfo&) const = default;
    };

    QString id;
    QString domain;
    std::optional<QString> cnameTarget;
    std::optional<QString> status; // absent counts as "pending"
    std::optional<bool> sslEnabled;
    std::optional<QString> sslExpiresAt;
    std::optional<QString> verifiedAt;
    std::optional<QString> lastError;
    std::optional<PortInfo> portInfo;

    static SCCustomDomain read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),          o.req<QString>("domain"),     o.opt<QString>("cnameTarget"),
                o.opt<QString>("status"),      o.opt<bool>("sslEnabled"),    o.opt<QString>("sslExpiresAt"),
                o.opt<QString>("verifiedAt"),  o.opt<QString>("lastError"),  o.opt<PortInfo>("portInfo")};
    }
    bool operator==(const SCCustomDomain&) const = default;
};

// Reply of GET <service>/domains.
struct SCCustomDomainList {
    std::optional<QList<SCCustomDomain>> domains;

    static SCCustomDomainList read(const dec::Obj& o) { return {o.opt<QList<SCCustomDomain>>("domains")}; }
    bool operator==(const SCCustomDomainList&) const = default;
};

// Reply of a DNS verification.
struct SCVerifyResult {
    std::optional<bool> verified;
    std::optional<QString> error;

    static SCVerifyResult read(const dec::Obj& o) { return {o.opt<bool>("verified"), o.opt<QString>("error")}; }
    bool operator==(const SCVerifyResult&) const = default;
};

// Reply of a certificate request.
struct SCSslResult {
    std::optional<bool> success;
    std::optional<QString> error;

    static SCSslResult read(const dec::Obj& o) { return {o.opt<bool>("success"), o.opt<QString>("error")}; }
    bool operator==(const SCSslResult&) const = default;
};

// Reply of a port-domain rename.
struct SCRenameResult {
    std::optional<QString> message;
    std::optional<QString> domain;

    static SCRenameResult read(const dec::Obj& o) { return {o.opt<QString>("message"), o.opt<QString>("domain")}; }
    bool operator==(const SCRenameResult&) const = default;
};

// Reply of GET /cloudflare/status.
struct SCCloudflareStatus {
    std::optional<bool> connected;

    static SCCloudflareStatus read(const dec::Obj& o) { return {o.opt<bool>("connected")}; }
    bool operator==(const SCCloudflareStatus&) const = default;
};

// Reply of adding a custom domain.
struct SCAddDomainResult {
    // What became of the DNS record at Cloudflare (present only when tried).
    struct CF {
        std::optional<bool> ok;
        std::optional<QString> type;
        std::optional<QString> name;
        std::optional<QString> zone;
        std::optional<QString> error;

        static CF read(const dec::Obj& o)
        {
            return {o.opt<bool>("ok"), o.opt<QString>("type"), o.opt<QString>("name"), o.opt<QString>("zone"),
                    o.opt<QString>("error")};
        }
        bool operator==(const CF&) const = default;
    };

    std::optional<QString> message;
    std::optional<CF> cloudflare;

    static SCAddDomainResult read(const dec::Obj& o) { return {o.opt<QString>("message"), o.opt<CF>("cloudflare")}; }
    bool operator==(const SCAddDomainResult&) const = default;
};
