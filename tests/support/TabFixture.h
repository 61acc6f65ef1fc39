#pragma once

// A signed-in session for a whole test program of drawer tabs: the model
// fixture (hand-driven timers, the journal, the tab context's counters)
// with the seams only views reach installed as well: a confirmer the test
// answers and a recorder of copied text (and, from SignedIn, of opened
// addresses). Make it a member of the test object: QVERIFY(f.ready()) in
// initTestCase, f.reset() in init, f.end() in cleanupTestCase.

#include "ModelFixture.h"
#include "kit/Confirmer.h"
#include "user/drawer/TabContext.h"

#include <QSignalSpy>
#include <QSize>
#include <QStringList>

#include <memory>

struct TabFixture : ModelFixture {
    ManualConfirmer confirmer;
    QStringList copied; // what Clipboard was asked to copy

    explicit TabFixture(bool admin = false);
    ~TabFixture();

    // Between cases: the model fixture's reset, no open question, nothing
    // copied.
    void reset();
    // Uninstalls the seams and ends the session (idempotent).
    void end();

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
};
