// The signed-out screens: "signin" (with a reason shown) and "waiting".
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "Platform.h"
#include "core/Session.h"
#include "app/Root.h"

namespace {

// A root over its own session and navigation state, which it owns.
Root* makeRoot(Session** out)
{
    // One parent for the store, session and navigation, so deleting it frees all three. It is kept
    // apart from the root, which uses them.
    auto* holder = new QObject;
    auto* store = new MemoryTokenStore(holder);
    auto* session = new Session(store, holder);
    auto* nav = new Nav(holder);
    nav->follow(session);
    auto* root = new Root(session, nav);
    // destroyed is emitted from the QObject destructor, after Root's own has run, so the session
    // and navigation outlive the root that points to them.
    QObject::connect(root, &QObject::destroyed, holder, &QObject::deleteLater);
    *out = session;
    return root;
}

const ShotRegistrar signIn(QStringLiteral("signin"), {1040, 660}, [](ShotEnv& env) -> QWidget* {
    Session* session = nullptr;
    Root* root = makeRoot(&session);
    env.ready = [session] { return session->state().kind == Session::State::Kind::SignedOut; };
    // signOut() changes the state this handler listens to, so the comparison must fail once a
    // reason is set, or the handler would keep triggering itself.
    QObject::connect(session, &Session::stateChanged, root, [session] {
        if (session->state() == Session::State::signedOut())
            session->signOut(QStringLiteral("Your session has ended. Sign in again."));
    });
    return root;
});

const ShotRegistrar waiting(QStringLiteral("waiting"), {1040, 660}, [](ShotEnv& env) -> QWidget* {
    // Set before the session exists, so sign-in is already held pending when startSignIn() runs
    // and the Waiting state lasts long enough to capture.
    env.platform->setPendingPolls(1000000);
    Session* session = nullptr;
    Root* root = makeRoot(&session);
    QObject::connect(session, &Session::stateChanged, root, [session] {
        if (session->state() == Session::State::signedOut())
            session->startSignIn();
    });
    env.ready = [session] { return session->state().kind == Session::State::Kind::Waiting; };
    return root;
});

} // namespace
