// bench_explorer: the Data Explorer's grid with a page holding one cell of
// 10 MB, shown, repainted as the drawer's stats poll does every 10 s and
// resized; then a grid of 100,000 rows scrolled through; then a query reply
// of 100,000 rows as the server sends it, read and shown by the query
// editor's grid. Prints each step's time, each step's peak resident memory
// (counted from the step's start, the reply's body and its reading included)
// and the longest main-thread stall.
//
// Usage: bench_explorer [cell MB, default 10] [rows, default 100000]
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

namespace {

QList<DBRow> page(int count, qint64 bigBytes)
{
    QList<DBRow> rows;
    for (int i = 0; i < count; ++i) {
        DBRow r;
        r.insert(QStringLiteral("id"), DBCell::num(QString::number(i + 1)));
        r.insert(QStringLiteral("name"), DBCell::str(QStringLiteral("user %1").arg(i)));
        r.insert(QStringLiteral("email"), DBCell::str(QStringLiteral("user%1@example.com").arg(i)));
        r.insert(QStringLiteral("payload"), i == 0 && bigBytes > 0 ? DBCell::json(QString(bigBytes, QLatin1Char('a')))
                                                                   : DBCell::json(QStringLiteral("{\"n\":%1}").arg(i)));
        rows.append(r);
    }
    return rows;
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

    QList<DBRow> withBig = page(DBStudioModel::PageSize, mb * 1024 * 1024);
    const qint64 load = probe.block([&] {
        grid.setContent(fields, columns, withBig, true);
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
    out << "page of " << DBStudioModel::PageSize << " rows with a " << mb << " MB cell: show " << load
        << " ms, repaint on a poll (worst of 5) " << worstPoll << " ms, copy the value " << copy << " ms\n";
    grid.setContent({}, {}, {}, false);
    withBig.clear();
    stepPeak();

    QList<DBRow> many = page(rowsWanted, 0);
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

    // The query console's path: the reply's body, its reading, the grid.
    QByteArray body = queryReply(rowsWanted);
    DBQueryResult result;
    const qint64 read = probe.block([&] { result = DBQueryResult::read(body); });
    body.clear();
    const qint64 shown = probe.block([&] {
        grid.setContent(result.fields, {}, result.rows, false);
        paint();
    });
    out << "query reply of " << result.rows.size() << " rows: read " << read << " ms, show " << shown << " ms\n";
    grid.setContent({}, {}, {}, false);
    result = {};
    stepPeak();

    out << QString::asprintf("data explorer: worst peak RSS of a step %.1f MiB, longest main-thread stall %lld ms "
                             "(budget: 150 MiB, 100 ms) -> %s\n",
                             worstPeak, probe.worstMs(), worstPeak < 150 && probe.worstMs() < 100 ? "within" : "OVER");
    return 0;
}
