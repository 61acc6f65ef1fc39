#pragma once

// What the benches that drive a screen against the local platform share: the
// platform in a process of its own (serialising its replies is not the
// client's time, and its state is not the client's memory) with the test
// configuration pointed at it, and the timed steps that print each step's
// time and longest stall.

#include "BenchProbe.h"
#include "Platform.h"
#include "core/Config.h"
#include "core/MemoryTokenStore.h"
#include "core/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSslCertificate>
#include <QTextStream>
#include <QUrl>
#include <QScrollArea>
#include <QApplication>
#include <QDialog>

#include <sys/prctl.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>

namespace bench {

// The dialog shown over the window (a question or a sheet), if any.
inline QDialog* shownDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible())
            return d;
    return nullptr;
}

class PlatformProcess {
public:
    // Starts the platform in a process of its own: this same program run
    // again with BREMLO_BENCH_SERVE set, which reaches this call, prepares
    // the platform with `prepare` and serves until this process ends. So
    // neither the platform's time nor its memory counts as the client's.
    // False when it did not start.
    bool start(const std::function<void(lp::Platform&)>& prepare = {})
    {
        if (qEnvironmentVariableIsSet("BREMLO_BENCH_SERVE"))
            serve(prepare);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BREMLO_BENCH_SERVE"), QStringLiteral("1"));
        m_child.setProcessEnvironment(env);
        m_child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_child.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        QStringList said;
        QElapsedTimer clock;
        clock.start();
        while (said.size() < 3 && clock.elapsed() < 120000) {
            if (!m_child.canReadLine() && !m_child.waitForReadyRead(1000)) {
                if (m_child.state() == QProcess::NotRunning)
                    return false;
                continue;
            }
            while (m_child.canReadLine() && said.size() < 3) {
                const QString line = QString::fromUtf8(m_child.readLine()).trimmed();
                if (line.startsWith(QLatin1String(Said)))
                    said << line.mid(qsizetype(qstrlen(Said)));
            }
        }
        if (said.size() < 3)
            return false;
        m_origin = QUrl(said.at(0));
        m_token = said.at(1);
        const QList<QSslCertificate> ca = QSslCertificate::fromData(QByteArray::fromBase64(said.at(2).toLatin1()));
        return !ca.isEmpty() && Config::overrideForTests(m_origin, {ca.first()});
    }
    // A valid token of the platform's administrator.
    QString token() const { return m_token; }

    ~PlatformProcess()
    {
        m_child.kill();
        m_child.waitForFinished(5000);
    }

private:
    static constexpr const char* Said = "bench-platform ";

    [[noreturn]] static void serve(const std::function<void(lp::Platform&)>& prepare)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // ends with the bench
        lp::Platform platform;
        if (!platform.start())
            std::_Exit(1);
        if (prepare)
            prepare(platform);
        QTextStream said(stdout);
        said << Said << platform.origin().toString() << '\n'
             << Said << platform.issueToken(true) << '\n'
             << Said << platform.caCertificate().toPem().toBase64() << '\n';
        said.flush();
        QCoreApplication::exec();
        std::_Exit(0);
    }

    QProcess m_child;
    QUrl m_origin;
    QString m_token;
};

// A session signed in with the platform's token.
class SignedIn {
public:
    explicit SignedIn(const PlatformProcess& platform)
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

// The app's window, shown and drawn before the steps, with a page that
// scrolls as the app's screens do: a pane opens in a window that is already
// on screen, so a step measures the pane, not the first top-level window of
// the process, and a pane that grows scrolls instead of growing the window.
class Window {
public:
    explicit Window(const QSize& size)
    {
        m_page.setFrameShape(QFrame::NoFrame);
        m_page.setWidgetResizable(true);
        m_page.resize(size);
        m_page.show();
        QCoreApplication::processEvents();
    }
    // Shows `pane` as the page's content (the page becomes its parent, and
    // the pane's owner may still delete it first).
    void open(QWidget* pane)
    {
        m_page.setWidget(pane);
        pane->show();
    }

private:
    QScrollArea m_page;
};

// Timed steps: each runs its action, spins until `done` and the redraw after
// it, and prints "<name> <ms> ms, longest stall <ms> ms, peak RSS <MiB>"
// with "within" or "OVER" against the budget: 100 ms, and a peak RSS under
// 150 MiB, or, after overStart(), under 150 MiB over the RSS the case started
// from (a case that holds texts of megabytes by design).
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
        const double peak = statusMiB("VmHWM");
        m_worst = std::max(m_worst, m_probe.worstMs());
        m_peak = std::max(m_peak, peak);
        const bool memoryWithin = peak - m_base < 150;
        m_memoryWithin = m_memoryWithin && memoryWithin;
        const QString over = m_base > 0 ? QString::asprintf(" (+%.1f)", peak - m_base) : QString();
        m_out << QString::asprintf("%-34s %6lld ms, longest stall %4lld ms, peak RSS %6.1f MiB%s -> %s%s\n",
                                   qPrintable(name), ms, m_probe.worstMs(), peak, qPrintable(over),
                                   m_probe.worstMs() < 100 && memoryWithin ? "within" : "OVER",
                                   ok ? "" : "  (DID NOT FINISH)");
        m_out.flush();
    }
    // The steps from here on count their peak over `startMiB` (call
    // bench::resetPeak() first); 0 returns to the plain budget.
    void overStart(double startMiB) { m_base = startMiB; }
    qint64 worstMs() const { return m_worst; }
    // The highest peak RSS seen at the end of a step (bench::resetPeak()
    // between cases starts each case's peak afresh; this keeps the highest).
    double peakMiB() const { return m_peak; }
    // The closing line: the longest stall and the highest peak of all steps,
    // within when every step was.
    bool verdict() const
    {
        return bench::verdict(m_out, m_worst, m_peak, m_memoryWithin);
    }

private:
    QTextStream& m_out;
    StallProbe m_probe;
    qint64 m_worst = 0;
    double m_peak = 0;
    double m_base = 0;
    bool m_memoryWithin = true;
};

} // namespace bench
