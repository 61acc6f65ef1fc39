#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// A place where something new can run: one of the platform's regions or one
// of the user's own servers (countryCode "own"). Identity in lists is key().
struct CMLocation {
    std::optional<QString> id; // sent as "nodeId"; absent: the platform's default placement (JSON null)
    QString name;
    std::optional<QString> domainSuffix;
    std::optional<QString> region;
    std::optional<QString> countryCode;
    std::optional<bool> supportsDocker;
    std::optional<QString> kind;

    static CMLocation read(const dec::Obj& o)
    {
        return {o.opt<QString>("id"),     o.req<QString>("name"),        o.opt<QString>("domainSuffix"),
                o.opt<QString>("region"), o.opt<QString>("countryCode"), o.opt<bool>("supportsDocker"),
                o.opt<QString>("kind")};
    }

    // `id` when present (the empty text included), else "default".
    QString key() const { return id ? *id : QStringLiteral("default"); }
};

// Reply of GET "/nodes/available".
struct CMLocationList {
    QList<CMLocation> locations;

    static CMLocationList read(const dec::Obj& o) { return {o.req<QList<CMLocation>>("locations")}; }
};
