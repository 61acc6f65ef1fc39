/*
 * Supplies the current time and delayed calls, either from Qt or from a clock that moves only when
 * told to. Callers go through Timers::current(), which returns the installed instance or else a
 * shared real one. ManualTimers lists its requests; runNext() and advance() take out the earliest
 * due, ties in the order asked, and move the clock to its due time before running it.
 */
#include "core/Timers.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
class RealTimers : public Timers {
public:
    void after(int ms, QObject* context, std::function<void()> fn) override
    {
        // Precise: a coarse timer may fire up to 5 % early, and a wait is never early.
        QTimer::singleShot(std::max(0, ms), Qt::PreciseTimer, context, std::move(fn));
    }
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

Timers*& installed()
{
    static Timers* t = nullptr;
    return t;
}
} // namespace

Timers* Timers::current()
{
    static RealTimers real;
    Timers* t = installed();
    return t ? t : &real;
}

// Only the pointer is kept: the caller must keep the object alive while it is installed.
void Timers::install(Timers* timers) { installed() = timers; }

int Timers::secondsToMs(double seconds, double maxSeconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // 2,000,000 s is 2,000,000,000 ms, under the int limit of 2,147,483,647.
    const double s = std::min(seconds, std::min(maxSeconds, 2000000.0)); // well inside int ms
    return int(std::llround(s * 1000.0));
}

ManualTimers::ManualTimers(QDateTime start) : m_now(start.toMSecsSinceEpoch()) {}

void ManualTimers::after(int ms, QObject* context, std::function<void()> fn)
{
    m_requested.append(ms);
    m_pending.append({m_now + std::max(0, ms), ms, context, std::move(fn), m_seq++});
}

QDateTime ManualTimers::now() const { return QDateTime::fromMSecsSinceEpoch(m_now, Qt::UTC); }

int ManualTimers::pendingCount() const
{
    return int(std::count_if(m_pending.begin(), m_pending.end(), [](const Pending& p) { return !p.context.isNull(); }));
}

bool ManualTimers::runNext()
{
    m_pending.removeIf([](const Pending& p) { return p.context.isNull(); });
    if (m_pending.isEmpty())
        return false;
    auto it = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Taken out before it runs: fn may call after(), which changes m_pending.
    Pending p = *it;
    m_pending.erase(it);
    m_now = std::max(m_now, p.due);
    if (p.context)
        p.fn();
    return true;
}

void ManualTimers::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    // The earliest is looked up afresh each round, since fn may add timers: with advance(100), a
    // 30 ms timer that asks for itself again runs at 30, 60 and 90.
    for (;;) {
        m_pending.removeIf([](const Pending& p) { return p.context.isNull(); });
        auto it = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (it == m_pending.end() || it->due > target)
            break;
        Pending p = *it;
        m_pending.erase(it);
        m_now = p.due;
        if (p.context)
            p.fn();
    }
    m_now = target;
}
