// The poller (next pass a fixed time after the previous one ended) and the
// request scope (the latest round of requests wins).
#include "Server.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Poller.h"
#include "core/RequestScope.h"
#include "core/Timers.h"

#include <QtTest>

class TestPoller : public QObject {
    Q_OBJECT
    ManualTimers* m_clock = nullptr;

private slots:
    void init()
    {
        m_clock = new ManualTimers;
        Timers::install(m_clock);
    }
    void cleanup()
    {
        Timers::install(nullptr);
        delete m_clock;
    }

    // The wait starts when a pass ends, however long the pass took.
    void countsFromTheEndOfAPass()
    {
        QObject view;
        auto* p = new Poller(15000, &view);
        int passes = 0;
        Poller::Done pending;
        p->start([&](const Poller::Done& done) { ++passes; pending = done; });
        QCOMPARE(passes, 1);
        QVERIFY(p->isRunning());
        m_clock->advance(60000); // the pass has not ended: nothing is scheduled
        QCOMPARE(passes, 1);
        QCOMPARE(m_clock->pendingCount(), 0);
        pending();
        QVERIFY(!p->isRunning());
        QCOMPARE(m_clock->requested(), QList<int>{15000});
        m_clock->advance(14999);
        QCOMPARE(passes, 1);
        m_clock->advance(1);
        QCOMPARE(passes, 2);
        pending();
        pending(); // a second call of the same done changes nothing
        QCOMPARE(m_clock->pendingCount(), 1);
    }

    void stopsWithStopAndWithTheView()
    {
        int passes = 0;
        {
            QObject view;
            auto* p = new Poller(1000, &view);
            p->start([&](const Poller::Done& done) { ++passes; done(); });
            m_clock->advance(1000);
            QCOMPARE(passes, 2);
            p->stop();
            m_clock->advance(5000);
            QCOMPARE(passes, 2);
            p->start([&](const Poller::Done& done) { ++passes; done(); });
            QCOMPARE(passes, 3);
        }
        m_clock->advance(5000); // the view is gone and its poller with it
        QCOMPARE(passes, 3);
    }

    // A late done of a stopped or replaced pass does not schedule anything.
    void lateDoneIgnored()
    {
        QObject view;
        auto* p = new Poller(1000, &view);
        QList<Poller::Done> dones;
        int passes = 0;
        p->start([&](const Poller::Done& done) { ++passes; dones << done; });
        p->stop();
        dones.first()();
        QCOMPARE(m_clock->pendingCount(), 0);
        p->start([&](const Poller::Done& done) { ++passes; dones << done; });
        dones.first()(); // the first pass's done, after a new start
        QVERIFY(p->isRunning());
        dones.last()();
        m_clock->advance(1000);
        QCOMPARE(passes, 3);
    }

    // runNow() drops the pending wait and runs at once, but never beside a
    // running pass.
    void runNow()
    {
        QObject view;
        auto* p = new Poller(1000, &view);
        int passes = 0;
        Poller::Done pending;
        p->start([&](const Poller::Done& done) { ++passes; pending = done; });
        p->runNow();
        QCOMPARE(passes, 1);
        pending();
        p->runNow();
        QCOMPARE(passes, 2);
        m_clock->advance(999); // the wait of the first pass no longer fires
        pending();
        m_clock->advance(999);
        QCOMPARE(passes, 2);
        m_clock->advance(1);
        QCOMPARE(passes, 3);
    }

    // A reset ends the round: its calls are aborted at once and their
    // handlers never run; the newer round delivers, also when it resets the
    // scope from inside its own handler.
    void scopeLatestWins()
    {
        WireServer wire;
        QVERIFY(wire.ok());
        lp::Reply slow = lp::Reply::raw(200, "{\"n\":1}");
        slow.delayMs = 2000;
        wire.server().script("GET", "/api/slow", slow, -1);
        wire.server().script("GET", "/api/fast", lp::Reply::raw(200, "{\"n\":2}"), -1);
        API api;
        QObject view;
        auto* scope = new RequestScope(&view);
        QStringList seen;
        Call* a = api.send("/slow", "GET", std::nullopt, scope->owner());
        a->then(scope->owner(), [&](const HttpResult&) { seen << "slow"; });
        const quint64 first = scope->round();
        QPointer<Call> slowCall(a);
        scope->reset();
        QVERIFY(waitUntil([&] { return slowCall.isNull(); })); // aborted, not left to answer later
        Call* b = api.send("/fast", "GET", std::nullopt, scope->owner());
        QVERIFY(scope->round() > first);
        b->then(scope->owner(), [&](const HttpResult& r) {
            QVERIFY(r.ok());
            seen << "fast";
            scope->reset();
        });
        QVERIFY(waitUntil([&] { return !seen.isEmpty(); }));
        QCOMPARE(seen, QStringList{"fast"});
        // A request after the reset still works with a fresh round.
        Call* c = api.send("/fast", "GET", std::nullopt, scope->owner());
        c->then(scope->owner(), [&](const HttpResult&) { seen << "again"; });
        QVERIFY(waitUntil([&] { return seen.size() == 2; }));
        QCOMPARE(seen, (QStringList{"fast", "again"}));
    }
};

QTEST_GUILESS_MAIN(TestPoller)
#include "tst_poller.moc"
