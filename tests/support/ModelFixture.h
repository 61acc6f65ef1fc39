#pragma once

// A signed-in session for a whole test program of models, without widgets:
// hand-driven timers installed, the journal of what was sent, and counters
// of a tab context's two actions. TabFixture adds the seams only views
// reach. Make it a member of the test object: QVERIFY(f.ready()) in
// initTestCase, f.reset() in init, f.end() in cleanupTestCase.

#include "Server.h"
#include "SignedIn.h"
#include "Wait.h"
#include "core/TabContext.h"
#include "core/Timers.h"
#include "core/records/ServiceItem.h"
#include "core/records/Workspace.h"

#include <QSignalSpy>

namespace lp {
struct State;
}

struct ModelFixture : SignedIn {
    ManualTimers timers;
    int changed = 0; // calls of the context's onChanged
    int closed = 0;  // calls of the context's close

    explicit ModelFixture(bool admin = false);
    ~ModelFixture();

    // Between cases: no scripts, an empty journal, no timers asked for,
    // empty recorders, counters at zero.
    void reset();
    // Uninstalls the timers and ends the session (idempotent).
    void end();

    lp::State& state();

    // The workspace "Acme" (slug "acme") and a service in it ("svc-<slug>").
    static Workspace acme();
    static ServiceItem service(const QString& slug = QStringLiteral("api"));
    // A context for `node` in Acme whose actions count into changed/closed.
    TabContext context(const CanvasNode& node);

    // The journal's requests of `method` to `path` (still encoded, no query).
    QList<lp::Request> sent(const QByteArray& method, const QString& path);
    int count(const QByteArray& method, const QString& path) { return int(sent(method, path).size()); }
    // The journal's requests of `method` to exactly `target` (path and query).
    QList<lp::Request> sentTo(const QByteArray& method, const QByteArray& target);
    int countTo(const QByteArray& method, const QByteArray& target) { return int(sentTo(method, target).size()); }
};

// Waits until `spy` has recorded a signal whose first argument is `key`
// (at most timeoutMs; long transfers pass a longer time).
[[nodiscard]] bool waitKey(QSignalSpy& spy, const QString& key, int timeoutMs = kWaitMs);

// Waits until `view` reports the end of its action `key` (actionFinished):
// a model, a tab, or any object with the same signal.
template <class View>
[[nodiscard]] bool waitAction(View* view, const QString& key, int timeoutMs = kWaitMs)
{
    QSignalSpy spy(view, &View::actionFinished);
    return waitKey(spy, key, timeoutMs);
}
