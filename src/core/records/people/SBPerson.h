#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// A person as the people and inbox replies carry them. Every key may be
// absent or null, so any JSON object reads; a value of the wrong type still
// fails the reply.
struct SBPerson {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> githubUsername;
    std::optional<bool> twoFactor;

    static SBPerson read(const dec::Obj& o)
    {
        return {o.opt<QString>("id"), o.opt<QString>("name"), o.opt<QString>("email"),
                o.opt<QString>("githubUsername"), o.opt<bool>("twoFactor")};
    }
    bool operator==(const SBPerson&) const = default;
};
