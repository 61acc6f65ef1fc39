#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// The reply of GET "/projects/{slug}/delete-code": the code the user types to
// confirm a deletion, and what the deletion removes.
struct SBDeleteCode {
    QString confirmationCode;
    std::optional<qint64> databaseCount;
    std::optional<qint64> serviceCount;
    std::optional<QString> warning; // accepted, never shown: the sheet has its own texts

    static SBDeleteCode read(const dec::Obj& o)
    {
        return {o.req<QString>("confirmationCode"), o.opt<qint64>("databaseCount"), o.opt<qint64>("serviceCount"),
                o.opt<QString>("warning")};
    }
};
