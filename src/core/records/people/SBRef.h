#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// A short reference to a workspace, as the inbox replies carry it. Every key
// may be absent or null.
struct SBRef {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> slug;

    static SBRef read(const dec::Obj& o) { return {o.opt<QString>("id"), o.opt<QString>("name"), o.opt<QString>("slug")}; }
    bool operator==(const SBRef&) const = default;
};
