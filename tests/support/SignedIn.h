#pragma once

// A session signed in against the local platform (sample data and routes),
// a Nav following it, and a recorder for the addresses the app opens. Every
// test that needs a signed-in user starts here.

#include "TestWire.h"
#include "Wait.h"
#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "core/Session.h"

#include <QList>
#include <QUrl>

#include <memory>

namespace lp {
struct WorkspacesState;
struct CanvasState;
} // namespace lp

struct SignedIn {
    WirePlatform wire;
    MemoryTokenStore store;
    QString token;
    std::unique_ptr<Session> session;
    Nav nav;
    QList<QUrl> opened; // what UrlOpener was asked to open

    explicit SignedIn(bool admin = false);
    ~SignedIn();
    SignedIn(const SignedIn&) = delete;
    SignedIn& operator=(const SignedIn&) = delete;

    // The platform is up and the start-up check signed the session in.
    [[nodiscard]] bool ready();
    // Turns administrator mode on or off and waits for the answer.
    [[nodiscard]] bool adminMode(bool on);

    lp::Server& server();
    lp::Platform& platform();
    lp::WorkspacesState& workspaces();
    lp::CanvasState& canvas();
};
