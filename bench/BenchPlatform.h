#pragma once

// What the benches that drive a screen against the local platform share: the
// platform on a thread of its own (serialising its replies is not the
// client's time) with the test configuration pointed at it, and the timed
// steps that print each step's time and longest stall.

#include "BenchProbe.h"
#include "Platform.h"
#include "core/Config.h"
#include "core/MemoryTokenStore.h"
#include "core/Session.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSslCertificate>
#include <QTextStream>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>

namespace bench {

class ThreadedPlatform {
public:
    // Starts the platform; `prepare` runs on its thread before the first
    // request. False when it did not start.
    bool start(const std::function<void(lp::Platform&)>& prepare = {})
    {
        bool started = false;
        QSemaphore up;
        QObject::connect(&m_thread, &QThread::started, [&] {
            m_platform = std::make_unique<lp::Platform>();
            started = m_platform->start();
            if (started) {
                if (prepare)
                    prepare(*m_platform);
                m_origin = m_platform->origin();
                m_ca = m_platform->caCertificate();
                m_token = m_platform->issueToken(true);
            }
            up.release();
        });
        m_thread.start();
        up.acquire();
        return started && Config::overrideForTests(m_origin, {m_ca});
    }
    // A valid token of the platform's administrator.
    QString token() const { return m_token; }

    ~ThreadedPlatform()
    {
        if (m_platform)
            QMetaObject::invokeMethod(m_platform.get(), [this] { m_platform.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

private:
    QThread m_thread;
    std::unique_ptr<lp::Platform> m_platform;
    QUrl m_origin;
    QSslCertificate m_ca;
    QString m_token;
};

// A session signed in with the platform's token.
class SignedIn {
public:
    explicit SignedIn(const ThreadedPlatform& platform)
    {
        m_store.setToken(platform.token());
        m_session = std::make_unique<Session>(&m_store);
    }
    // Waits for the sign-in; false (and a line on `out`) when it did not come.
    bool wait(QTextStream& out)
    {
        if (spinUntil([&] { return m_session->state().kind == Session::State::Kind::SignedIn; }))
            return true;
        out << "not signed in\n";
        return false;
    }
    Session& session() { return *m_session; }

private:
    MemoryTokenStore m_store;
    std::unique_ptr<Session> m_session;
};

// A body of `count` pieces of `each` bytes (piece(i) for i = 0, 1, ...)
// between head and tail, sent as application/json with its length announced
// and made a piece at a time as the client reads it: the platform never holds
// it whole, so only the client's memory counts.
inline lp::Stream pieces(const QByteArray& head, qint64 count, qint64 each, std::function<QByteArray(qint64)> piece,
                         const QByteArray& tail)
{
    lp::Stream s;
    s.headers = {{"Content-Type", "application/json"}};
    s.sourceBytes = head.size() + count * each + tail.size();
    s.contentLength = s.sourceBytes;
    s.source = [=](qint64 offset, qint64 n) {
        QByteArray out;
        out.reserve(n);
        while (n > 0) {
            QByteArray whole;
            qint64 from = 0;
            if (offset < head.size()) {
                whole = head;
                from = offset;
            } else if (offset < head.size() + count * each) {
                const qint64 at = offset - head.size();
                whole = piece(at / each);
                from = at % each;
            } else {
                whole = tail;
                from = offset - head.size() - count * each;
            }
            const QByteArray part = whole.mid(from, n);
            if (part.isEmpty())
                break;
            out += part;
            offset += part.size();
            n -= part.size();
        }
        return out;
    };
    return s;
}

// Timed steps: each runs its action, spins until `done` and the redraw after
// it, and prints "<name> <ms> ms, longest stall <ms> ms, peak RSS <MiB>"
// with "within" or "OVER" against the budget (100 ms, 150 MiB).
class Steps {
public:
    explicit Steps(QTextStream& out) : m_out(out) {}
    void run(const QString& name, const std::function<void()>& act, const std::function<bool()>& done)
    {
        QElapsedTimer t;
        m_probe.restart();
        t.start();
        act();
        const bool ok = spinUntil(done);
        QCoreApplication::processEvents(); // the redraw after the last change
        const qint64 ms = t.elapsed();
        m_worst = std::max(m_worst, m_probe.worstMs());
        m_peak = std::max(m_peak, statusMiB("VmHWM"));
        const bool within = m_probe.worstMs() < 100 && statusMiB("VmHWM") < 150;
        m_out << QString::asprintf("%-34s %6lld ms, longest stall %4lld ms, peak RSS %6.1f MiB -> %s%s\n",
                                   qPrintable(name), ms, m_probe.worstMs(), statusMiB("VmHWM"),
                                   within ? "within" : "OVER", ok ? "" : "  (DID NOT FINISH)");
        m_out.flush();
    }
    qint64 worstMs() const { return m_worst; }
    // The highest peak RSS seen at the end of a step (bench::resetPeak()
    // between cases starts each case's peak afresh; this keeps the highest).
    double peakMiB() const { return m_peak; }
    // The closing line: the longest stall and the highest peak of all steps.
    bool verdict() const { return bench::verdict(m_out, m_worst, m_peak); }

private:
    QTextStream& m_out;
    StallProbe m_probe;
    qint64 m_worst = 0;
    double m_peak = 0;
};

} // namespace bench
