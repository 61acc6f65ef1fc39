/*
 * Decodes the list of databases into value records that can be compared. DatabaseList::read()
 * reads the array, whose entries are DatabaseItem records; id, name and slug are required there
 * and the rest optional.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// A database as the canvas lists it; identity is `id`.
struct DatabaseItem {
    QString id;
    QString name;
    QString slug;
    std::optional<QString> status;
    std::optional<qint64> port;
    std::optional<QString> host;
    std::optional<QString> dbType;
    std::optional<QString> dbVersion;
    std::optional<QString> createdAt;
    std::optional<QString> countryCode;

    static DatabaseItem read(const dec::Obj& o)
    {
        // Filled by position: a new field must take the same place here as in the declarations.
        return {o.req<QString>("id"),        o.req<QString>("name"),      o.req<QString>("slug"),
                o.opt<QString>("status"),    o.opt<qint64>("port"),       o.opt<QString>("host"),
                o.opt<QString>("dbType"),    o.opt<QString>("dbVersion"), o.opt<QString>("createdAt"),
                o.opt<QString>("countryCode")};
    }
    // Compares all fields, not just id, so a changed status makes two records of one database
    // unequal.
    bool operator==(const DatabaseItem&) const = default;
};

// Reply of GET "/projects/<workspace>/databases".
struct DatabaseList {
    QList<DatabaseItem> databases;

    static DatabaseList read(const dec::Obj& o) { return {o.req<QList<DatabaseItem>>("databases")}; }
    bool operator==(const DatabaseList&) const = default;
};
