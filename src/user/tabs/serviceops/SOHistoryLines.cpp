/*
 * Keeps log lines newest first and holds live ones back during a pause. pushLive() sends a line
 * either to the front of m_lines or to the end of m_queue, and setPaused(false) moves the queue
 * over to the list.
 */
#include "user/tabs/serviceops/SOHistoryLines.h"

void SOHistoryLines::replace(const QList<SOLogLine>& lines)
{
    // The queue and the pause state stay as they are.
    m_lines.assign(lines.begin(), lines.end());
}

void SOHistoryLines::appendOlder(const QList<SOLogLine>& lines)
{
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
}

void SOHistoryLines::clear()
{
    m_lines.clear();
    m_queue.clear();
    m_queuedCount = 0;
}

bool SOHistoryLines::pushLive(const SOLogLine& line)
{
    if (m_paused) {
        m_queue.push_back(line);
        // The count is not cut with the queue: after 2500 lines the title says "Resume (2500)",
        // while resuming returns 2000.
        ++m_queuedCount;
        while (qsizetype(m_queue.size()) > Cap)
            m_queue.pop_front();
        return false;
    }
    m_lines.push_front(line);
    // A loop, because replace() and appendOlder() do not apply Cap and may leave the list well
    // above it.
    while (qsizetype(m_lines.size()) > Cap)
        m_lines.pop_back();
    return true;
}

qsizetype SOHistoryLines::setPaused(bool paused)
{
    if (paused == m_paused)
        return 0;
    m_paused = paused;
    if (paused || m_queue.empty()) {
        m_queuedCount = paused ? m_queuedCount : 0;
        return 0;
    }
    const qsizetype moved = qsizetype(m_queue.size());
    for (const SOLogLine& l : m_queue)
        m_lines.push_front(l); // the newest ends on top
    while (qsizetype(m_lines.size()) > Cap)
        m_lines.pop_back();
    m_queue.clear();
    m_queuedCount = 0;
    return moved;
}

QString SOHistoryLines::pauseTitle() const
{
    if (!m_paused)
        return QStringLiteral("Pause");
    if (m_queuedCount == 0)
        return QStringLiteral("Resume");
    return QStringLiteral("Resume (%1)").arg(m_queuedCount);
}

qsizetype SOHistoryLines::errors() const
{
    qsizetype n = 0;
    for (const SOLogLine& l : m_lines)
        if (l.stream == QLatin1String("stderr"))
            ++n;
    return n;
}
