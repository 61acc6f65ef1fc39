#pragma once

#include <QObject>

#include <functional>

// Repeating work of one view: runs a pass, and the next one `intervalMs` after
// the previous pass ended (never counted from its start, so a slow pass
// never overlaps the next). The waits go through Timers, so tests move time
// by hand. Make it a child of the view: it stops with it.
//
// A pass is a function that receives `done` and calls it once when the pass
// has ended (its requests answered). A `done` that arrives after stop() or
// after a newer start() is ignored.
class Poller : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void()>;
    using Pass = std::function<void(const Done& done)>;

    Poller(int intervalMs, QObject* parent);

    // Runs the first pass now; replaces any pass already set.
    void start(Pass pass);
    // The same, for at most `maxRounds` passes: when the last one has ended
    // and no pass stopped the poller, it stops and `exhausted` runs. With
    // `waitFirst` the first pass, too, comes an interval after the start.
    void start(Pass pass, int maxRounds, std::function<void()> exhausted, bool waitFirst = false);
    // Runs a pass now unless one is running; the pending wait is dropped.
    void runNow();
    void stop();

    bool isActive() const { return bool(m_pass); }
    bool isRunning() const { return m_running; }
    int interval() const { return m_interval; }
    void setInterval(int ms) { m_interval = ms; }

private:
    void run();
    void schedule();

    int m_interval;
    Pass m_pass;
    int m_roundsLeft = -1; // -1: no limit
    std::function<void()> m_exhausted;
    quint64 m_generation = 0;
    bool m_running = false;
};
