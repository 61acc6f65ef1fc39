// The poller (next pass a fixed time after the previous one ended, at most
// so many passes when bounded), the request scope (the latest round of
// requests wins; a debounced round starts after a quiet time) and the join
// (parts applied in the order they were added, once all have answered).
#include "Server.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Join.h"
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

    // A bounded poller stops after its last pass and says so; a pass that
    // stops it first ends it without that.
    void boundedRounds()
    {
        QObject view;
        auto* p = new Poller(1000, &view);
        int passes = 0;
        int exhausted = 0;
        p->start([&](const Poller::Done& done) { ++passes; done(); }, 3, [&] { ++exhausted; }, true);
        QCOMPARE(passes, 0); // waits first
        m_clock->advance(1000);
        QCOMPARE(passes, 1);
        m_clock->advance(1000);
        m_clock->advance(1000);
        QCOMPARE(passes, 3);
        QCOMPARE(exhausted, 1);
        QVERIFY(!p->isActive());
        m_clock->advance(5000);
        QCOMPARE(passes, 3);

        passes = 0;
        exhausted = 0;
        p->start([&](const Poller::Done& done) {
            if (++passes == 2)
                p->stop(); // the answer came
            done();
        }, 5, [&] { ++exhausted; });
        QCOMPARE(passes, 1); // the first pass runs at once
        m_clock->advance(1000);
        m_clock->advance(5000);
        QCOMPARE(passes, 2);
        QCOMPARE(exhausted, 0);
    }

    // A debounced round runs once, a quiet time after the last call; a reset
    // drops the waiting one.
    void debounce()
    {
        QObject view;
        auto* scope = new RequestScope(&view);
        QStringList ran;
        scope->debounce(300, [&] { ran << "a"; });
        m_clock->advance(200);
        scope->debounce(300, [&] { ran << "ab"; });
        m_clock->advance(299);
        QVERIFY(ran.isEmpty());
        m_clock->advance(1);
        QCOMPARE(ran, QStringList{"ab"});
        scope->debounce(300, [&] { ran << "abc"; });
        scope->reset();
        m_clock->advance(1000);
        QCOMPARE(ran, QStringList{"ab"});
    }

    // The parts are applied in the order they were added, whatever order the
    // answers came in, and only once the last has answered.
    void joinAppliesInOrder()
    {
        QStringList applied;
        int thens = 0;
        auto join = Join::make([&] { ++thens; });
        auto first = join->part<int>([&](const Result<int>& r) { applied << QString::number(r.value()); });
        auto second = join->part<QString>([&](const Result<QString>& r) { applied << r.error().text(); });
        auto third = join->part<int>([&](const Result<int>& r) { applied << QString::number(r.value()); });
        join.reset(); // the parts keep it
        third(Result<int>(3));
        second(Result<QString>(APIError::timedOut()));
        QVERIFY(applied.isEmpty());
        third(Result<int>(30)); // a second answer of one part changes nothing
        first(Result<int>(1));
        QCOMPARE(applied, (QStringList{"1", "The request timed out.", "3"}));
        QCOMPARE(thens, 1);
        first(Result<int>(10));
        QCOMPARE(thens, 1);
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
        auto hold = std::make_shared<lp::Hold>(); // the slow answer, let go only after the fast one
        wire.server().script("GET", "/api/slow", lp::Reply::held(lp::Reply::raw(200, "{\"n\":1}"), hold), -1);
        wire.server().script("GET", "/api/fast", lp::Reply::raw(200, "{\"n\":2}"), -1);
        API api;
        QObject view;
        auto* scope = new RequestScope(&view);
        QStringList seen;
        Call* a = api.send(ApiPath::fromText("/slow"), "GET", std::nullopt, scope->owner());
        a->then(scope->owner(), [&](const HttpResult&) { seen << "slow"; });
        const QPointer<QObject> first = scope->owner();
        QPointer<Call> slowCall(a);
        scope->reset();
        QVERIFY(waitUntil([&] { return slowCall.isNull(); })); // aborted, not left to answer later
        Call* b = api.send(ApiPath::fromText("/fast"), "GET", std::nullopt, scope->owner());
        QVERIFY(!scope->isCurrent(first));
        b->then(scope->owner(), [&](const HttpResult& r) {
            QVERIFY(r.ok());
            seen << "fast";
            scope->reset();
        });
        QVERIFY(waitUntil([&] { return !seen.isEmpty(); }));
        QCOMPARE(seen, QStringList{"fast"});
        // A request after the reset still works with a fresh round.
        Call* c = api.send(ApiPath::fromText("/fast"), "GET", std::nullopt, scope->owner());
        c->then(scope->owner(), [&](const HttpResult&) { seen << "again"; });
        QVERIFY(waitUntil([&] { return seen.size() == 2; }));
        QCOMPARE(seen, (QStringList{"fast", "again"}));
        hold->release();
    }
};

QTEST_GUILESS_MAIN(TestPoller)
#include "tst_poller.moc"
