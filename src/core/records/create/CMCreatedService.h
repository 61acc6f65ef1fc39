#pragma once

#include "core/Decode.h"

#include <QString>

// Reply of every creation that yields a service node: POST "/projects/<ws>/"
// + "services", "marketplace", "blank" or "windows".
struct CMCreatedService {
    struct S {
        QString id;
        static S read(const dec::Obj& o) { return {o.req<QString>("id")}; }
    };
    S service;

    static CMCreatedService read(const dec::Obj& o) { return {o.req<S>("service")}; }
};
