#pragma once

// Spins the event loop until `done()` holds, or gives up after timeoutMs.
// Only for waiting on real I/O (the local platform, the keyring); timers in
// tests are driven by ManualTimers instead.

#include <QElapsedTimer>
#include <QTest>

// The time-out of every wait on real I/O (waitUntil, waitKey, waitAction and
// the QTRY_ macros). A wait returns as soon as its condition holds, so a
// passing test never waits it out; it is long enough for a sanitized build on
// a machine that runs twice as many jobs as it has cores.
inline constexpr int kWaitMs = 180000;

// Qt's QTRY_VERIFY and QTRY_COMPARE give up after five seconds: the same wait
// as every other.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, kWaitMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, kWaitMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, kWaitMs)

template <class F>
[[nodiscard]] bool waitUntil(F done, int timeoutMs = kWaitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}
