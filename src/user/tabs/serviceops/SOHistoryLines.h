#pragma once

#include "core/records/serviceops/SOLogLine.h"

#include <QList>

#include <deque>

// The lines of the history view, newest first, with the live tail's pause
// queue. Live lines are capped at 2000 shown; while paused they wait in a
// queue that keeps only the newest 2000 (the resume would cut the rest
// anyway) and an exact count of every line that arrived.
class SOHistoryLines {
public:
    static constexpr qsizetype Cap = 2000;

    const std::deque<SOLogLine>& lines() const { return m_lines; }
    qsizetype size() const { return qsizetype(m_lines.size()); }
    const SOLogLine& at(qsizetype i) const { return m_lines[size_t(i)]; }

    // A search reply: replaces the list, or (older page) goes after it.
    void replace(const QList<SOLogLine>& lines);
    void appendOlder(const QList<SOLogLine>& lines);
    // Empties the list and the queue.
    void clear();

    // One live line. Shown at the top (the oldest dropped beyond 2000) unless
    // paused; then queued. Returns true when the shown list changed.
    bool pushLive(const SOLogLine& line);

    bool isPaused() const { return m_paused; }
    // Pausing holds new lines back; resuming puts the queued lines on top,
    // newest first, cuts the list to 2000 and empties the queue. Returns the
    // number of lines put on top.
    qsizetype setPaused(bool paused);

    // Lines that arrived while paused (exact, also beyond what is kept).
    qint64 queuedCount() const { return m_queuedCount; }
    qsizetype queuedKept() const { return qsizetype(m_queue.size()); }
    // "Pause", "Resume", or "Resume (N)".
    QString pauseTitle() const;

    // Lines whose stream is exactly "stderr".
    qsizetype errors() const;

private:
    std::deque<SOLogLine> m_lines;
    std::deque<SOLogLine> m_queue; // arrival order, oldest first
    qint64 m_queuedCount = 0;
    bool m_paused = false;
};
