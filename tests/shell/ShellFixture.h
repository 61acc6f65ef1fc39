#pragma once

// A session signed in against the local platform, and the pieces the shell's
// views need around it.

#include "SignedIn.h"
#include "Wait.h"
#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "Platform.h"
#include "Server.h"
#include "core/Session.h"
#include "TestWire.h"
#include "core/UrlOpener.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

inline Workspace workspace(const QString& id, const QString& slug, std::optional<bool> isOwner = true,
                           std::optional<QString> role = std::nullopt)
{
    Workspace w;
    w.id = id;
    w.name = slug;
    w.slug = slug;
    w.isOwner = isOwner;
    w.role = std::move(role);
    return w;
}
