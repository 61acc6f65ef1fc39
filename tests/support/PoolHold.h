#pragma once

// Keeps every thread of the global pool busy until release() (or the end of
// its scope): work started aside (API::aside) waits in the pool's queue, so a
// test can act between a reply's arrival and the end of its reading.

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

class PoolHold {
public:
    PoolHold() : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i)
            QThreadPool::globalInstance()->start([gate = m_gate] { gate->acquire(); });
    }
    ~PoolHold() { release(); }
    PoolHold(const PoolHold&) = delete;
    PoolHold& operator=(const PoolHold&) = delete;

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_gate->release(m_count);
    }

private:
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    int m_count;
    bool m_released = false;
};
