#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The edge protection rules of one service, applied at the reverse proxy in
// front of it. Every field is optional: an absent field stays absent.
struct SFProtection {
    std::optional<bool> enabled;
    std::optional<QString> geoMode;
    std::optional<QList<QString>> countries;
    std::optional<bool> rateLimitEnabled;
    std::optional<qint64> rateLimitRpm;
    std::optional<qint64> rateLimitBurst;
    std::optional<QString> ipMode;
    std::optional<QList<QString>> ipList;
    std::optional<bool> blockBadBots;
    std::optional<QList<QString>> allowedMethods;
    std::optional<bool> securityHeaders;
    std::optional<bool> noindex;

    static SFProtection read(const dec::Obj& o)
    {
        return {o.opt<bool>("enabled"),          o.opt<QString>("geoMode"),
                o.opt<QList<QString>>("countries"), o.opt<bool>("rateLimitEnabled"),
                o.opt<qint64>("rateLimitRpm"),   o.opt<qint64>("rateLimitBurst"),
                o.opt<QString>("ipMode"),        o.opt<QList<QString>>("ipList"),
                o.opt<bool>("blockBadBots"),     o.opt<QList<QString>>("allowedMethods"),
                o.opt<bool>("securityHeaders"),  o.opt<bool>("noindex")};
    }
    bool operator==(const SFProtection&) const = default;
};

// Reply of GET and PUT on a service's path + "/protection".
struct SFProtectionResponse {
    std::optional<bool> geoConfigured;
    std::optional<SFProtection> protection;

    static SFProtectionResponse read(const dec::Obj& o)
    {
        return {o.opt<bool>("geoConfigured"), o.opt<SFProtection>("protection")};
    }
    bool operator==(const SFProtectionResponse&) const = default;
};
