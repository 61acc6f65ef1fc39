/*
 * Runs a pass, waits the interval after its end and runs it again, until stopped or out of rounds.
 * A generation number ties the loop together: stop() and each run() raise it, and the callbacks of
 * a pass and of a timer carry the number they were made under and do nothing once it has moved on.
 */
#include "core/Poller.h"

#include "core/Timers.h"

#include <QPointer>

Poller::Poller(int intervalMs, QObject* parent) : QObject(parent), m_interval(intervalMs) {}

void Poller::start(Pass pass)
{
    stop();
    m_pass = std::move(pass);
    run();
}

void Poller::start(Pass pass, int maxRounds, std::function<void()> exhausted, bool waitFirst)
{
    stop();
    if (maxRounds <= 0) {
        if (exhausted)
            exhausted();
        return;
    }
    m_pass = std::move(pass);
    m_roundsLeft = maxRounds;
    m_exhausted = std::move(exhausted);
    if (waitFirst)
        schedule();
    else
        run();
}

void Poller::runNow()
{
    if (!m_pass || m_running)
        return;
    ++m_generation; // drops the pending wait
    run();
}

void Poller::stop()
{
    ++m_generation;
    m_pass = nullptr;
    m_running = false;
    m_roundsLeft = -1;
    m_exhausted = nullptr;
}

void Poller::run()
{
    const quint64 gen = ++m_generation;
    m_running = true;
    // With maxRounds 3 the count goes 2, 1, 0, and the done that finds 0 ends the loop.
    if (m_roundsLeft > 0)
        --m_roundsLeft;
    QPointer<Poller> self(this);
    Pass pass = m_pass; // a pass may call stop() or start() while it runs
    pass([self, gen] {
        // A second done of the same pass finds m_running false and is dropped.
        if (!self || self->m_generation != gen || !self->m_running)
            return;
        self->m_running = false;
        if (self->m_roundsLeft == 0) {
            // Copied first because stop() clears the member; stopping before the call lets the
            // callback start the poller afresh.
            const std::function<void()> exhausted = self->m_exhausted;
            self->stop();
            if (exhausted)
                exhausted();
            return;
        }
        self->schedule();
    });
}

void Poller::schedule()
{
    const quint64 gen = m_generation;
    Timers::current()->after(m_interval, this, [this, gen] {
        if (m_generation == gen && m_pass)
            run();
    });
}
