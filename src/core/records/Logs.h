#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// A reply that carries log text.
struct Logs {
    std::optional<QString> logs;

    static Logs read(const dec::Obj& o) { return {o.opt<QString>("logs")}; }
    bool operator==(const Logs&) const = default;
};
