#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One environment variable of a preview (GET <preview>/env). A secret's
// value may be left out by the server.
struct SCPreviewEnv {
    QString id;
    QString key;
    std::optional<QString> value;
    std::optional<bool> isSecret; // absent counts as false

    static SCPreviewEnv read(const dec::Obj& o)
    {
        return {o.req<QString>("id"), o.req<QString>("key"), o.opt<QString>("value"), o.opt<bool>("isSecret")};
    }
    bool secret() const { return isSecret.value_or(false); }
    bool operator==(const SCPreviewEnv&) const = default;
};

struct SCPreviewEnvList {
    std::optional<QList<SCPreviewEnv>> envVariables;

    static SCPreviewEnvList read(const dec::Obj& o) { return {o.opt<QList<SCPreviewEnv>>("envVariables")}; }
    bool operator==(const SCPreviewEnvList&) const = default;
};
