// bench_flood: a backup's progress stream that sends 200,000 "dumping" events
// and then "completed", read by the one-shot progress reader into a backup
// row on screen, as the Backups tab does. Prints how many states reached the
// row, the peak resident memory and the longest main-thread stall. The local
// platform writes the stream from a process of its own, so only the client's
// reading counts.
//
// Usage: bench_flood [events, default 200000]
#include "core/Heap.h"
#include "core/paths/ApiPath.h"
#include "BenchPlatform.h"
#include "Server.h"
#include "core/API.h"
#include "core/Config.h"
#include "core/database/DBProgressStream.h"
#include "kit/Theme.h"
#include "user/tabs/dbbackups/DBBackupRows.h"

#include <QApplication>
#include <QTextStream>

namespace {

// One event of a fixed length: its dumped byte count has 12 digits.
QByteArray event(qint64 i)
{
    return "data: {\"phase\":\"dumping\",\"dumpedBytes\":" + QByteArray::number(100000000000LL + i) + "}\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);
    const qint64 events = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200000;

    const qint64 each = event(0).size();
    const QByteArray last = "data: {\"phase\":\"completed\",\"percent\":100}\n\n";
    lp::Stream s;
    s.sourceBytes = events * each + last.size();
    s.source = [each, events, last](qint64 offset, qint64 n) {
        QByteArray piece;
        piece.reserve(n);
        while (n > 0) {
            QByteArray whole;
            qint64 from = 0;
            if (offset < events * each) {
                whole = event(offset / each);
                from = offset % each;
            } else {
                whole = last;
                from = offset - events * each;
            }
            const QByteArray part = whole.mid(from, n);
            piece += part;
            offset += part.size();
            n -= part.size();
        }
        return piece;
    };
    const QString path = QStringLiteral("/projects/acme/databases/main-db/backups/bk-flood/progress");
    bench::PlatformProcess platform;
    if (!platform.start([&](lp::Platform& p) { p.server().scriptStream("GET", QStringLiteral("/api") + path, s); })) {
        out << "local platform did not start\n";
        return 1;
    }
    const API api(platform.token());

    DBBackup b;
    b.id = QStringLiteral("bk-flood");
    b.filename = QStringLiteral("main-db-flood.sql.gz");
    b.status = QStringLiteral("running");
    DBBackupRows list;
    DBBackupRow first;
    first.setBackup(b, std::nullopt, std::nullopt);
    list.setRows({first});
    list.resize(900, list.height());
    list.show();

    bench::StallProbe probe;
    qint64 shown = 0;
    bool over = false;
    bool final = false;
    QObject owner;
    auto* stream = new DBProgressStream(api, ApiPath::fromText(path), &owner);
    QObject::connect(stream, &DBProgressStream::progress, [&](const DBProgress& p) {
        ++shown;
        DBBackupRow* row = list.row(b.id);
        const QString shape = row->shape();
        row->setBackup(b, p, std::nullopt);
        list.changed(b.id, shape);
    });
    QObject::connect(stream, &DBProgressStream::ended, [&](bool f) {
        over = true;
        final = f;
    });
    QElapsedTimer clock;
    clock.start();
    probe.start();
    stream->start();
    while (!over)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    probe.stop();
    out << events << " events read in " << clock.elapsed() << " ms; " << shown << " states reached the row; ended "
        << (final ? "with the final event" : "WITHOUT the final event") << "; the row shows " << list.row(b.id)->lineKind()
        << "\n";
    bench::report(out, QStringLiteral("progress flood"), probe);
    return final ? 0 : 1;
}
