/*
 * Takes the new database's id from a reply shaped {"database": {"id": "..."}}, with both keys
 * required.
 */
#pragma once

#include "core/Decode.h"

#include <QString>

// Reply of POST "/projects/<ws>/databases".
struct CMCreatedDatabase {
    struct D {
        QString id;
        static D read(const dec::Obj& o) { return {o.req<QString>("id")}; }
    };
    D database;

    static CMCreatedDatabase read(const dec::Obj& o) { return {o.req<D>("database")}; }
};
