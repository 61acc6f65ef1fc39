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
}

void Poller::run()
{
    const quint64 gen = ++m_generation;
    m_running = true;
    QPointer<Poller> self(this);
    Pass pass = m_pass; // a pass may call stop() or start() while it runs
    pass([self, gen] {
        if (!self || self->m_generation != gen || !self->m_running)
            return;
        self->m_running = false;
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
