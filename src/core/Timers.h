#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// The clock and the timers of the app. Production uses QTimer and the system
// clock; tests install ManualTimers and move time by hand, so nothing sleeps.
class Timers {
public:
    virtual ~Timers() = default;

    // Runs fn once after ms milliseconds, unless context is destroyed first.
    virtual void after(int ms, QObject* context, std::function<void()> fn) = 0;
    virtual QDateTime now() const = 0;

    static Timers* current();
    static void install(Timers* timers); // nullptr restores the real ones

    // Seconds (which may come from a server) to timer milliseconds, clamped to
    // [0, maxSeconds]; non-finite input gives the lower bound.
    static int secondsToMs(double seconds, double maxSeconds = 24 * 3600);
};

// A hand-driven clock for tests: after() records the request, advance() moves
// the clock and runs what came due, in order.
class ManualTimers : public Timers {
public:
    struct Pending {
        qint64 due;
        int ms;
        QPointer<QObject> context;
        std::function<void()> fn;
        quint64 seq;
    };

    explicit ManualTimers(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));

    void after(int ms, QObject* context, std::function<void()> fn) override;
    QDateTime now() const override;

    void advance(qint64 ms);              // runs every timer due within ms
    bool runNext();                       // jumps to the next timer and runs it
    QList<int> requested() const { return m_requested; } // every ms asked for, in order
    void clearRequested() { m_requested.clear(); }
    int pendingCount() const;

private:
    qint64 m_now;
    quint64 m_seq = 0;
    QList<Pending> m_pending;
    QList<int> m_requested;
};
