#pragma once

// What the large-data benches report: the process's peak resident memory
// (VmHWM of /proc/self/status) and the longest time the main thread did not
// get back to its event loop (a 1 ms timer whose longest gap between two
// ticks is the longest stall; a blocking call is a stall of its own length).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTextStream>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <functional>

namespace bench {

// A figure of /proc/self/status in MiB ("VmHWM", "VmRSS").
inline double statusMiB(const QByteArray& key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Starts a new peak: the high-water mark drops to the current RSS, after
// the heap has handed back what earlier cases freed (the allocator keeps
// freed pages otherwise, and they would count against the next case).
// False where the kernel did not take the reset (VmHWM then keeps the peak of
// the whole run).
inline bool resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1 && f.flush();
}

// Runs the event loop until `done` holds; false after `capMs` without it.
inline bool spinUntil(const std::function<bool()>& done, int capMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > capMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The longest gap between two turns of the main thread's event loop while it
// runs, and the longest blocking step measured with block().
class StallProbe {
public:
    StallProbe()
    {
        m_tick.setInterval(1);
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_worst = std::max(m_worst, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_tick.start();
    }
    void stop() { m_tick.stop(); }
    // Starts again with no stall seen: the figures of one step alone.
    void restart()
    {
        m_worst = 0;
        start();
    }
    // Runs `step` and counts its length as a stall (it blocks the thread).
    template <class F>
    qint64 block(F&& step)
    {
        QElapsedTimer t;
        t.start();
        step();
        const qint64 ms = t.elapsed();
        m_worst = std::max(m_worst, ms);
        m_last = m_clock.isValid() ? m_clock.elapsed() : 0;
        return ms;
    }
    qint64 worstMs() const { return m_worst; }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

// "peak RSS 57.0 MiB, longest main-thread stall 12 ms (budget: 150 MiB, 100 ms)"
inline void report(QTextStream& out, const QString& what, const StallProbe& probe)
{
    const double peak = statusMiB("VmHWM");
    out << what << ": peak RSS " << QString::number(peak, 'f', 1) << " MiB, longest main-thread stall "
        << probe.worstMs() << " ms (budget: 150 MiB, 100 ms) -> "
        << (peak < 150 && probe.worstMs() < 100 ? "within" : "OVER") << "\n";
    out.flush();
}

// The closing line of a bench of timed steps: the longest stall of them all
// and the peak RSS against the budget. True when both are within it.
// "longest stall 42 ms, peak RSS 97.1 MiB (budget: 100 ms, 150 MiB) -> within"
inline bool verdict(QTextStream& out, qint64 worstMs, double peak = statusMiB("VmHWM"))
{
    const bool within = peak < 150 && worstMs < 100;
    out << "longest stall " << worstMs << " ms, peak RSS " << QString::number(peak, 'f', 1)
        << " MiB (budget: 100 ms, 150 MiB) -> " << (within ? "within" : "OVER") << "\n";
    out.flush();
    return within;
}

// The same where some steps count their memory over their case's start
// (Steps::overStart): `memoryWithin` says whether every step's did.
inline bool verdict(QTextStream& out, qint64 worstMs, double peak, bool memoryWithin)
{
    const bool within = memoryWithin && worstMs < 100;
    out << "longest stall " << worstMs << " ms, peak RSS " << QString::number(peak, 'f', 1)
        << " MiB (budget: 100 ms, 150 MiB or 150 MiB over the case's start) -> " << (within ? "within" : "OVER")
        << "\n";
    out.flush();
    return within;
}

} // namespace bench
