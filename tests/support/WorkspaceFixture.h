#pragma once

// A session signed in against the local platform with the workspaces' sample
// data, a Nav, and helpers for the workspace switcher's tests.

#include "SignedIn.h"
#include "Wait.h"
#include "core/AppEvents.h"
#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "Platform.h"
#include "Server.h"
#include "core/Session.h"
#include "TestWire.h"
#include "core/Timers.h"
#include "core/records/Workspace.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>

#include <memory>

inline Workspace makeWorkspace(const QString& id, const QString& slug, std::optional<bool> pinned = std::nullopt,
                               std::optional<bool> isOwner = true, std::optional<QString> role = std::nullopt)
{
    Workspace w;
    w.id = id;
    w.name = slug;
    w.slug = slug;
    w.pinned = pinned;
    w.isOwner = isOwner;
    w.role = std::move(role);
    return w;
}

inline QJsonObject workspaceJson(const QString& id, const QString& name, const QString& slug, bool owner = true,
                                 std::optional<bool> pinned = std::nullopt)
{
    QJsonObject o{{"id", id}, {"name", name}, {"slug", slug}, {"isOwner", owner}};
    if (pinned)
        o.insert("pinned", *pinned);
    return o;
}

inline void clearStoredWorkspace() { QSettings().remove(QLatin1String(Nav::WorkspaceKey)); }
inline void storeWorkspace(const QString& slug) { QSettings().setValue(QLatin1String(Nav::WorkspaceKey), slug); }

// Counts the requests with `method` whose raw target (API base included) is `target`.
inline int countTarget(lp::Server& server, const QByteArray& method, const QByteArray& target)
{
    int n = 0;
    for (const lp::Request& r : server.journal())
        if (r.method == method && r.target == target)
            ++n;
    return n;
}

// The requests with `method` whose target starts with "/api/projects".
inline QList<lp::Request> projectRequests(lp::Server& server, const QByteArray& method)
{
    QList<lp::Request> out;
    for (const lp::Request& r : server.journal())
        if (r.method == method && r.target.startsWith("/api/projects"))
            out.append(r);
    return out;
}
