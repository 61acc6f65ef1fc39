#pragma once

// A session signed in against the local platform, and the pieces the shell's
// views need around it.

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

// Processes events until `done` holds (network replies arriving), up to ten seconds.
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

struct SignedIn {
    WirePlatform wire;
    MemoryTokenStore store;
    QString token;
    std::unique_ptr<Session> session;
    Nav nav;
    QList<QUrl> opened;

    explicit SignedIn(bool admin = false)
    {
        UrlOpener::install([this](const QUrl& u) {
            opened.append(u);
            return true;
        });
        token = wire.platform().issueToken(admin);
        store.setToken(token);
        session = std::make_unique<Session>(&store);
        nav.follow(session.get());
    }
    ~SignedIn() { UrlOpener::install({}); }

    bool ready()
    {
        return wire.ok() && waitUntil([this] { return session->state().kind == Session::State::Kind::SignedIn; });
    }
    lp::Server& server() { return wire.server(); }
};
