#pragma once

// A token store's asynchronous calls, waited for: the keyring tests read,
// write and remove the kept token this way.

#include "Wait.h"
#include "core/TokenStore.h"

#include <QString>

#include <optional>

// What the store reads back (none when nothing is kept), or "<no answer>"
// when it never answers.
inline std::optional<QString> readBack(TokenStore& store)
{
    std::optional<std::optional<QString>> got;
    store.read(&store, [&](std::optional<QString> t) { got = t; });
    if (!waitUntil([&] { return got.has_value(); }))
        return QStringLiteral("<no answer>");
    return *got;
}

inline bool writeToken(TokenStore& store, const QString& token)
{
    std::optional<bool> saved;
    store.write(token, &store, [&](bool ok) { saved = ok; });
    return waitUntil([&] { return saved.has_value(); }) && *saved;
}

[[nodiscard]] inline bool removeToken(TokenStore& store)
{
    bool done = false;
    store.remove(&store, [&] { done = true; });
    return waitUntil([&] { return done; });
}
