#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// What the database settings of a service's previews point at (GET
// <service>/preview-db): the mode, the source database and the candidates.
struct SCPreviewDb {
    // One database that can serve as the source.
    struct Db {
        QString id;
        std::optional<QString> name;
        std::optional<QString> slug;
        std::optional<QString> dbType;

        static Db read(const dec::Obj& o)
        {
            return {o.req<QString>("id"), o.opt<QString>("name"), o.opt<QString>("slug"), o.opt<QString>("dbType")};
        }
        bool operator==(const Db&) const = default;
    };

    std::optional<QString> mode; // "shared", "readonly" or "clone"
    std::optional<QString> sourceId; // absent or empty: the server detects it
    std::optional<QList<Db>> databases;
    std::optional<bool> pro;       // only true unlocks "clone"
    std::optional<bool> supported; // only true shows the card

    static SCPreviewDb read(const dec::Obj& o)
    {
        return {o.opt<QString>("mode"), o.opt<QString>("sourceId"), o.opt<QList<Db>>("databases"), o.opt<bool>("pro"),
                o.opt<bool>("supported")};
    }
    bool operator==(const SCPreviewDb&) const = default;
};
