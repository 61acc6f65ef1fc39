/*
 * Answers from a zero-delay timer, so `finish` never runs inside the start call, while the
 * counters go up at once.
 */
#include "core/MemoryTokenStore.h"

#include <QTimer>

void MemoryTokenStore::startRead(std::function<void(std::optional<QByteArray>)> finish)
{
    ++m_reads;
    QTimer::singleShot(0, this, [this, finish] { finish(m_item); });
}

void MemoryTokenStore::startWrite(const QByteArray& utf8, std::function<void(bool)> finish)
{
    ++m_writes;
    QTimer::singleShot(0, this, [this, utf8, finish] {
        // Read when the timer fires, so setFailWrites() still affects a write already started.
        if (m_failWrites)
            return finish(false);
        m_item = utf8;
        finish(true);
    });
}

void MemoryTokenStore::startRemove(std::function<void()> finish)
{
    ++m_removes;
    QTimer::singleShot(0, this, [this, finish] {
        m_item.reset();
        finish();
    });
}
