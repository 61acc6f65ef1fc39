#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// The reply of GET "/auth/2fa" (the body null also means off).
struct PG2FAStatus {
    bool enabled = false;
    std::optional<QString> enabledAt;
    std::optional<qint64> recoveryCodesLeft;

    static PG2FAStatus read(const dec::Obj& o)
    {
        return {o.req<bool>("enabled"), o.opt<QString>("enabledAt"), o.opt<qint64>("recoveryCodesLeft")};
    }
    bool operator==(const PG2FAStatus&) const = default;
};
