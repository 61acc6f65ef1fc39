#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// Whether the signed-in user has connected a GitHub account
// (GET "/auth/github/status", read as an optional record: a body of null is
// no status and no error).
struct CMGitHubStatus {
    bool connected = false;
    std::optional<QString> username;

    static CMGitHubStatus read(const dec::Obj& o) { return {o.req<bool>("connected"), o.opt<QString>("username")}; }
};
