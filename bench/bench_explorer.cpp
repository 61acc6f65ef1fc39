// bench_explorer: the Data Explorer's grid with a page holding one cell of
// 10 MB, shown, repainted as the drawer's stats poll does every 10 s and
// resized; then a grid of 100,000 rows scrolled through. Prints each step's
// time, the peak resident memory and the longest main-thread stall (every
// step blocks the thread).
//
// Usage: bench_explorer [cell MB, default 10] [rows, default 100000]
#include "BenchProbe.h"
#include "core/database/DBStudioModel.h"
#include "kit/Theme.h"
#include "user/tabs/explorer/DBGrid.h"
#include "user/tabs/explorer/DBGridModel.h"

#include <QApplication>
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
    withBig.clear();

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
    bench::report(out, QStringLiteral("data explorer"), probe);
    return 0;
}
