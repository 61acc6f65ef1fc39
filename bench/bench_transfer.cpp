// bench_transfer: a file of a few hundred MB uploaded to the local platform
// and downloaded again through the raw transfers, every byte checked. Prints
// the throughput of each direction and the process's peak resident memory
// (VmHWM) before and after each one: it stays flat, as neither the client nor
// the platform (which runs in this process) ever holds a body whole.
//
// Usage: bench_transfer [size in MiB, default 400]
#include "core/Heap.h"
#include "core/paths/ApiPath.h"
#include "BenchProbe.h"
#include "Platform.h"
#include "core/API.h"
#include "core/Config.h"
#include "user/tabs/storage/SFTransfer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr qint64 MiB = 1024 * 1024;
const QString volume = QStringLiteral("vol_7f3a9c21e4b8d05a6c19");
const QString base = QStringLiteral("/projects/acme/services/api/volumes/") + volume;


struct Run {
    std::optional<APIError> error;
    qint64 ms = 0;
};

Run wait(SFTransfer* t)
{
    Run r;
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    QObject::connect(t, &SFTransfer::finished, [&](const std::optional<APIError>& e) {
        r.error = e;
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    r.ms = clock.elapsed();
    return r;
}

QString rate(qint64 bytes, qint64 ms)
{
    return QString::asprintf("%.1f MB/s", ms > 0 ? double(bytes) / 1e6 / (double(ms) / 1000.0) : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    Heap::keepCompact();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 size = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 400) * MiB;
    if (size <= 0) {
        out << "size must be a positive number of MiB\n";
        return 2;
    }

    lp::Platform platform;
    if (!platform.start()) {
        out << "local platform did not start\n";
        return 1;
    }
    Config::overrideForTests(platform.origin(), {platform.caCertificate()});
    const API api(platform.issueToken());

    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("bench.bin"));
    const QString dest = dir.filePath(QStringLiteral("back.bin"));
    QCryptographicHash localHash(QCryptographicHash::Sha256);
    {
        QFile f(src);
        if (!f.open(QIODevice::WriteOnly)) {
            out << "cannot write " << src << "\n";
            return 1;
        }
        for (qint64 at = 0; at < size; at += MiB) {
            const QByteArray piece = lp::generatedBytes(at, qMin(MiB, size - at));
            localHash.addData(piece);
            f.write(piece);
        }
    }
    out << QString::asprintf("file: %lld MiB; peak RSS before transfers %.1f MiB\n", size / MiB, bench::statusMiB("VmHWM"));
    out.flush();

    QObject owner;
    const Run up = wait(SFTransfer::upload(api, ApiPath::fromText(base + QStringLiteral("/files/upload?name=bench.bin")), src, &owner));
    if (up.error) {
        out << "upload failed: " << up.error->text() << "\n";
        return 1;
    }
    const auto node = platform.state().storage.files.value(volume).value(QStringLiteral("bench.bin"));
    const bool upOk = node.size() == size && node.sha256 == localHash.result().toHex();
    out << QString::asprintf("upload:   %lld ms, %s; peak RSS %.1f MiB; platform's size and SHA-256 %s\n", up.ms,
                             qPrintable(rate(size, up.ms)), bench::statusMiB("VmHWM"), upOk ? "match" : "DIFFER");
    out.flush();

    const Run down = wait(SFTransfer::download(api, ApiPath::fromText(base + QStringLiteral("/files/content?path=bench.bin&download=1")), dest, &owner));
    if (down.error) {
        out << "download failed: " << down.error->text() << "\n";
        return 1;
    }
    bool downOk = false;
    {
        QFile f(dest);
        downOk = f.open(QIODevice::ReadOnly) && f.size() == size;
        for (qint64 at = 0; downOk && at < size;) {
            const QByteArray piece = f.read(MiB);
            downOk = !piece.isEmpty() && piece == lp::generatedBytes(at, piece.size());
            at += piece.size();
        }
    }
    out << QString::asprintf("download: %lld ms, %s; peak RSS %.1f MiB; bytes %s\n", down.ms,
                             qPrintable(rate(size, down.ms)), bench::statusMiB("VmHWM"), downOk ? "match" : "DIFFER");
    out << QString::asprintf("RSS now %.1f MiB\n", bench::statusMiB("VmRSS"));
    return upOk && downOk ? 0 : 1;
}
