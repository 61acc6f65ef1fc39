// bench_explorer: the Data Explorer's grid with a page holding one cell of
// 10 MB, read from its reply (off the main thread), shown, repainted as the
// drawer's stats poll does every 10 s and resized; then a grid of 100,000
// rows scrolled through; then a query reply of 100,000 rows as the server
// sends it, read as the query console reads it (off the main thread) and
// shown by its grid. Prints
// each step's time, each step's peak resident memory (counted from the
// step's start, the reply's body and its reading included) and the longest
// main-thread stall.
//
// Usage: bench_explorer [cell MB, default 10] [rows, default 100000]
#include "core/Heap.h"
#include "BenchProbe.h"
#include "core/database/DBReplies.h"
#include "core/database/DBStudioModel.h"
#include "kit/Theme.h"
#include "user/tabs/explorer/DBGrid.h"
#include "user/tabs/explorer/DBGridModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextStream>

#include <optional>

namespace {

// `count` rows built directly, as a reply's reading builds them.
QList<DBRow> page(int count)
{
    QList<DBRow> rows;
    for (int i = 0; i < count; ++i) {
        DBRow r;
        r.insert(QStringLiteral("id"), DBCell::num(QString::number(i + 1)));
        r.insert(QStringLiteral("name"), DBCell::str(QStringLiteral("user %1").arg(i)));
        r.insert(QStringLiteral("email"), DBCell::str(QStringLiteral("user%1@example.com").arg(i)));
        r.insert(QStringLiteral("payload"), DBCell::json(QStringLiteral("{\"n\":%1}").arg(i)));
        rows.append(r);
    }
    return rows;
}

// The body of a page's reply with one text of `bigBytes` in its first row.
QByteArray pageReply(int count, qint64 bigBytes)
{
    QByteArray body = "{\"rows\":[";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i)
            body += ',';
        body += "{\"id\":" + QByteArray::number(i + 1) + ",\"name\":\"user " + n + "\",\"email\":\"user" + n
              + "@example.com\",\"payload\":";
        body += i == 0 ? QByteArray('"' + QByteArray(bigBytes, 'a') + '"') : QByteArray("{\"n\":" + n + "}");
        body += '}';
    }
    body += "],\"fields\":[\"id\",\"name\",\"email\",\"payload\"],\"totalRows\":" + QByteArray::number(count) + "}";
    return body;
}

// The body of a query's reply holding the same rows, as the server writes it.
QByteArray queryReply(int count)
{
    QByteArray body;
    body.reserve(qsizetype(count) * 80 + 128);
    body += "{\"rows\":[";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i)
            body += ',';
        body += "{\"id\":" + QByteArray::number(i + 1) + ",\"name\":\"user " + n + "\",\"email\":\"user" + n
              + "@example.com\",\"payload\":{\"n\":" + n + "}}";
    }
    body += "],\"fields\":[{\"name\":\"id\"},{\"name\":\"name\"},{\"name\":\"email\"},{\"name\":\"payload\"}]}";
    return body;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10;
    const int rowsWanted = argc > 2 ? QByteArray(argv[2]).toInt() : 100000;
    const QStringList fields{"id", "name", "email", "payload"};
    QList<DBColumn> columns;
    for (const QString& f : fields) {
        DBColumn c;
        c.name = f;
        columns.append(c);
    }

    bench::StallProbe probe;
    double worstPeak = 0;
    auto stepPeak = [&] {
        const double peak = bench::statusMiB("VmHWM");
        worstPeak = std::max(worstPeak, peak);
        out << QString::asprintf("  peak RSS of the step %.1f MiB\n", peak);
        out.flush();
        bench::resetPeak();
    };
    DBGrid grid;
    grid.resize(1000, 600);
    grid.show();
    QImage frame(grid.size(), QImage::Format_ARGB32_Premultiplied);
    auto paint = [&] {
        QPainter p(&frame);
        grid.render(&p);
    };

    // The page's reply is read as the model reads it: off the main thread,
    // which keeps turning meanwhile.
    QByteArray pageBody = pageReply(DBStudioModel::PageSize, mb * 1024 * 1024);
    std::optional<QList<DBRow>> withBig;
    QElapsedTimer pageReading;
    pageReading.start();
    probe.start();
    DBPage::readAside(pageBody, &grid, [&](DBPage p) { withBig = p.rows.value_or(QList<DBRow>{}); });
    pageBody.clear();
    if (!bench::spinUntil([&] { return withBig.has_value(); }))
        out << "the page was not read\n";
    probe.stop();
    const qint64 readPage = pageReading.elapsed();
    const qint64 load = probe.block([&] {
        grid.setContent(fields, columns, *withBig, true);
        paint();
    });
    qint64 worstPoll = 0;
    for (int i = 0; i < 5; ++i) // the stats poll: the drawer lays out again, the grid repaints
        worstPoll = std::max(worstPoll, probe.block([&] {
            grid.resize(1000 - (i % 2), 600);
            paint();
        }));
    const qint64 copy = probe.block([&] {
        const QString whole = grid.gridModel()->index(0, grid.gridModel()->columnOf("payload")).data(DBGridModel::CopyRole).toString();
        if (whole.size() != mb * 1024 * 1024)
            out << "the copied value is not whole\n";
    });
    out << "page of " << withBig->size() << " rows with a " << mb << " MB cell: read " << readPage
        << " ms (off the main thread), show " << load
        << " ms, repaint on a poll (worst of 5) " << worstPoll << " ms, copy the value " << copy << " ms\n";
    grid.setContent({}, {}, {}, false);
    withBig.reset();
    stepPeak();

    QList<DBRow> many = page(rowsWanted);
    const qint64 big = probe.block([&] {
        grid.setContent(fields, columns, many, true);
        paint();
    });
    qint64 worstScroll = 0;
    for (int i = 0; i < 50; ++i)
        worstScroll = std::max(worstScroll, probe.block([&] {
            grid.verticalScrollBar()->setValue((i * 7919 % 1000) * (grid.verticalScrollBar()->maximum() / 1000));
            paint();
        }));
    out << rowsWanted << " rows: show " << big << " ms, jump and paint (worst of 50) " << worstScroll << " ms\n";
    grid.setContent({}, {}, {}, false);
    many.clear();
    stepPeak();

    // The query console's path: the reply's body, its reading as the model
    // reads it (the main thread turns meanwhile), the grid; then the grid
    // given the same rows again, as each edit of the query text does.
    QByteArray body = queryReply(rowsWanted);
    const qint64 bodyBytes = body.size();
    std::optional<DBQueryResult> result;
    QElapsedTimer reading;
    reading.start();
    probe.start();
    DBQueryResult::readAside(body, &grid, [&](DBQueryResult r) { result = std::move(r); });
    body.clear(); // the reply goes once its handler has run; the reading holds its own reference
    if (!bench::spinUntil([&] { return result.has_value(); }))
        out << "the query reply was not read\n";
    probe.stop();
    const qint64 read = reading.elapsed();
    const qint64 shown = probe.block([&] {
        grid.setContent(result->fields, {}, result->rows, false);
        paint();
    });
    const qint64 again = probe.block([&] {
        grid.setContent(result->fields, {}, result->rows, false);
        paint();
    });
    out << "query reply of " << result->rows.size() << " rows (" << bodyBytes / 1024 << " KiB): read " << read
        << " ms (off the main thread), show " << shown << " ms, show again " << again << " ms\n";
    grid.setContent({}, {}, {}, false);
    result.reset();
    stepPeak();

    // For comparison: the same reading on the main thread.
    body = queryReply(rowsWanted);
    QElapsedTimer direct;
    direct.start();
    const qsizetype directRows = DBQueryResult::read(body).rows.size();
    out << "  (" << directRows << " rows read on the main thread: " << direct.elapsed() << " ms)\n";
    body.clear();

    out << QString::asprintf("data explorer: worst peak RSS of a step %.1f MiB, longest main-thread stall %lld ms "
                             "(budget: 150 MiB, 100 ms) -> %s\n",
                             worstPeak, probe.worstMs(), worstPeak < 150 && probe.worstMs() < 100 ? "within" : "OVER");
    return 0;
}
