#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The join keys of a workspace's Mesh network (same decoding rules as
// MeshNetwork.h).

// One key as the key list shows it: never the full key (identity: id).
struct PGMeshKey {
    QString id;
    QString label;
    QString templateName; // "template" on the wire: "warehouse", "server" or "personal"
    std::optional<bool> reusable;
    std::optional<QList<QString>> tags;
    std::optional<bool> needsApproval;
    std::optional<QString> forUserId;
    std::optional<QString> keyHint;
    std::optional<QString> expiresAt;
    std::optional<bool> used;
    std::optional<QString> createdAt;
    std::optional<QString> createdById;
    QString state;
    std::optional<bool> revokeIncomplete;

    static PGMeshKey read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),           o.req<QString>("label"),         o.req<QString>("template"),
                o.opt<bool>("reusable"),        o.opt<QList<QString>>("tags"),   o.opt<bool>("needsApproval"),
                o.opt<QString>("forUserId"),    o.opt<QString>("keyHint"),       o.opt<QString>("expiresAt"),
                o.opt<bool>("used"),            o.opt<QString>("createdAt"),     o.opt<QString>("createdById"),
                o.req<QString>("state"),        o.opt<bool>("revokeIncomplete")};
    }
    bool operator==(const PGMeshKey&) const = default;
};

// GET ".../mesh/keys".
struct PGMeshKeys {
    QList<PGMeshKey> keys;
    static PGMeshKeys read(const dec::Obj& o) { return {o.req<QList<PGMeshKey>>("keys")}; }
};

// POST ".../mesh/keys" (null: no record): the only reply with the full key.
struct PGCreatedKey {
    struct Commands {
        std::optional<QString> linux;
        std::optional<QString> macos;
        std::optional<QString> windows;
        std::optional<QString> android;
        std::optional<QString> ios;
        static Commands read(const dec::Obj& o)
        {
            return {o.opt<QString>("linux"), o.opt<QString>("macos"), o.opt<QString>("windows"),
                    o.opt<QString>("android"), o.opt<QString>("ios")};
        }
        bool operator==(const Commands&) const = default;
    };
    QString key;
    std::optional<QString> keyHint;
    std::optional<QString> expiresAt;
    QString serverUrl;
    std::optional<Commands> commands;
    static PGCreatedKey read(const dec::Obj& o)
    {
        return {o.req<QString>("key"), o.opt<QString>("keyHint"), o.opt<QString>("expiresAt"),
                o.req<QString>("serverUrl"), o.opt<Commands>("commands")};
    }
};
