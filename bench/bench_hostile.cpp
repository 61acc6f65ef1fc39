// bench_hostile: the client against a server whose reply body never ends.
// Prints, for several calls in a row with the real limits, how long until the
// call gave up, what it reported, and the process's resident memory before,
// at its peak during, and after each call: memory stays flat (bounded by the
// size cap) however long the server keeps sending. Then a reply that drips a
// byte every 20 ms against a total deadline shortened to 2 s.
#include "core/Heap.h"
#include "Server.h"
#include "core/API.h"
#include "core/Config.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QThread>

namespace {

// Resident set size of this process in MiB (Linux).
double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

struct Outcome {
    qint64 ms = 0;
    double before = 0, peak = 0, after = 0;
    QString text;
};

Outcome run(const QString& path)
{
    Outcome o;
    o.before = residentMiB();
    o.peak = o.before;
    QElapsedTimer t;
    t.start();
    QObject owner;
    bool done = false;
    API().send(ApiPath::fromText(path), &owner)->then(&owner, [&](const HttpResult& r) {
        o.text = r.ok() ? QStringLiteral("status %1, %2 bytes").arg(r.value().status).arg(r.value().body.size())
                        : r.error().text();
        done = true;
    });
    while (!done && t.elapsed() < 300000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        o.peak = std::max(o.peak, residentMiB());
    }
    o.ms = t.elapsed();
    // Let the aborted reply and the server's connection go.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    o.after = residentMiB();
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    Heap::keepCompact();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    lp::Server server;
    if (!server.start()) {
        out << "local platform: " << server.errorString() << "\n";
        return 1;
    }
    Config::overrideForTests(server.origin(), {server.caCertificate()});
    server.scriptStream("GET", "/api/endless", lp::Stream::endless(QByteArray(64 * 1024, ' ')), -1);
    server.scriptStream("GET", "/api/drip", lp::Stream::drip(" ", 20), -1);

    out << "endless body, cap " << ReplyLimits::MaxBodyBytes / (1024 * 1024) << " MiB:\n";
    for (int i = 1; i <= 4; ++i) {
        const Outcome o = run(QStringLiteral("/endless"));
        out << QStringLiteral("  call %1: %2 ms, \"%3\", RSS %4 -> peak %5 -> %6 MiB\n")
                   .arg(i)
                   .arg(o.ms)
                   .arg(o.text)
                   .arg(o.before, 0, 'f', 1)
                   .arg(o.peak, 0, 'f', 1)
                   .arg(o.after, 0, 'f', 1);
        out.flush();
    }

    ReplyLimits shortDeadline;
    shortDeadline.totalTimeoutMs = 2000;
    ReplyLimits::overrideForTests(shortDeadline);
    const Outcome d = run(QStringLiteral("/drip"));
    out << QStringLiteral("drip of one byte every 20 ms, total deadline 2000 ms: %1 ms, \"%2\"\n")
               .arg(d.ms)
               .arg(d.text);
    ReplyLimits::overrideForTests(std::nullopt);
    return 0;
}
