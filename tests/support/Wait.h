#pragma once

// Spins the event loop until `done()` holds, or gives up after timeoutMs.
// Only for waiting on real I/O (the local platform, the keyring); timers in
// tests are driven by ManualTimers instead.

#include <QElapsedTimer>
#include <QTest>

template <class F>
[[nodiscard]] bool waitUntil(F done, int timeoutMs = 20000)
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
