/*
 * Starts the platform, puts a token it issued into the store, and only then creates the session on
 * that store, with nav following it.
 */
#include "SignedIn.h"

#include "Platform.h"
#include "Server.h"
#include "core/UrlOpener.h"

SignedIn::SignedIn(bool admin)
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

// Ends the session while nav still exists; plain member destruction would take nav, declared
// later, first.
SignedIn::~SignedIn()
{
    UrlOpener::install({});
    session.reset();
}

bool SignedIn::ready()
{
    return wire.ok() && waitUntil([this] { return session->state().kind == Session::State::Kind::SignedIn; });
}

// False on a timeout, and also when the answer leaves the mode other than asked.
bool SignedIn::adminMode(bool on)
{
    bool done = false;
    QObject context;
    session->setAdminMode(on, &context, [&done] { done = true; });
    return waitUntil([&] { return done; }) && session->adminMode() == on;
}

lp::Server& SignedIn::server() { return wire.server(); }
lp::Platform& SignedIn::platform() { return wire.platform(); }
lp::WorkspacesState& SignedIn::workspaces() { return wire.platform().state().workspaces; }
lp::CanvasState& SignedIn::canvas() { return wire.platform().state().canvas; }
