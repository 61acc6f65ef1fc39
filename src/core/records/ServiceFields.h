#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// The fields every full service record starts with (the canvas list's item
// and the configuration tabs' record): identity, source and address.
struct ServiceFields {
    QString id;
    QString name;
    QString slug;
    std::optional<QString> repoUrl;
    std::optional<QString> branch;
    std::optional<qint64> port;
    std::optional<QString> domain;

    static ServiceFields read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),       o.req<QString>("name"),   o.req<QString>("slug"),
                o.opt<QString>("repoUrl"),  o.opt<QString>("branch"), o.opt<qint64>("port"),
                o.opt<QString>("domain")};
    }
    bool operator==(const ServiceFields&) const = default;
};
