#pragma once

// A signed-in session for a whole test program of drawer tabs, with the
// seams every tab reaches installed: hand-driven timers, a confirmer the test
// answers, a recorder of copied text (and, from SignedIn, of opened
// addresses), and counters of the tab context's two actions. Make it a member
// of the test object: QVERIFY(f.ready()) in initTestCase, f.reset() in init,
// f.end() in cleanupTestCase.

#include "Server.h"
#include "SignedIn.h"
#include "Wait.h"
#include "core/Timers.h"
#include "core/records/ServiceItem.h"
#include "core/records/Workspace.h"
#include "kit/Confirmer.h"
#include "user/drawer/TabContext.h"

#include <QSignalSpy>
#include <QSize>
#include <QStringList>

#include <memory>

namespace lp {
struct State;
}

struct TabFixture : SignedIn {
    ManualTimers timers;
    ManualConfirmer confirmer;
    QStringList copied; // what Clipboard was asked to copy
    int changed = 0;    // calls of the context's onChanged
    int closed = 0;     // calls of the context's close

    explicit TabFixture(bool admin = false);
    ~TabFixture();

    // Between cases: no scripts, an empty journal, no timers asked for, no
    // open question, empty recorders, counters at zero.
    void reset();
    // Uninstalls the seams and ends the session (idempotent).
    void end();

    lp::State& state();

    // The workspace "Acme" (slug "acme") and a service in it ("svc-<slug>").
    static Workspace acme();
    static ServiceItem service(const QString& slug = QStringLiteral("api"));
    // A context for `node` in Acme whose actions count into changed/closed.
    TabContext context(const CanvasNode& node);

    // A tab of type Tab for `node`, resized and shown.
    template <class Tab>
    std::unique_ptr<Tab> show(const CanvasNode& node, QSize size)
    {
        auto tab = std::make_unique<Tab>(context(node), session.get());
        tab->resize(size);
        tab->show();
        return tab;
    }

    // show(), then waits until the tab reports the end of its first load
    // (Tab::loadFinished). A load that does not end in time fails the
    // running test case; the tab is returned either way.
    template <class Tab>
    std::unique_ptr<Tab> showLoaded(const CanvasNode& node, QSize size, int timeoutMs = 10000)
    {
        auto tab = std::make_unique<Tab>(context(node), session.get());
        tab->resize(size);
        QSignalSpy done(tab.get(), &Tab::loadFinished);
        tab->show();
        [&] { QVERIFY2(!done.isEmpty() || done.wait(timeoutMs), "the tab did not finish its first load"); }();
        return tab;
    }

    // The journal's requests of `method` to `path` (still encoded, no query).
    QList<lp::Request> sent(const QByteArray& method, const QString& path);
    int count(const QByteArray& method, const QString& path) { return int(sent(method, path).size()); }
    // The journal's requests of `method` to exactly `target` (path and query).
    QList<lp::Request> sentTo(const QByteArray& method, const QByteArray& target);
    int countTo(const QByteArray& method, const QByteArray& target) { return int(sentTo(method, target).size()); }
};

// Waits until `spy` has recorded a signal whose first argument is `key`
// (at most timeoutMs; long transfers pass a longer time).
[[nodiscard]] bool waitKey(QSignalSpy& spy, const QString& key, int timeoutMs = 20000);

// Waits until `view` reports the end of its action `key` (actionFinished):
// a tab, or any view with the same signal.
template <class View>
[[nodiscard]] bool waitAction(View* view, const QString& key, int timeoutMs = 20000)
{
    QSignalSpy spy(view, &View::actionFinished);
    return waitKey(spy, key, timeoutMs);
}
