// bench_logs: the service log viewer's line store and view at a million lines.
// Prints the time to load 1,000,000 lines, to filter them (by level, by a
// search, by both), to append a burst of 10,000 lines to a 1,000,000-line
// ring, to paint one frame of the view and to scroll it, and the memory held
// per byte of text. A frame has 16 ms. Times are wall clock with the
// process's CPU time after them (on a busy machine the second is the figure
// that counts).
#include "core/Heap.h"
#include "core/serviceops/SOLogStore.h"
#include "kit/Theme.h"
#include "user/tabs/serviceops/SOLogPanelView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextStream>

#include <ctime>

namespace {

const char* const Templates[] = {
    "2026-01-01T12:00:00.000Z GET /api/orders/%1 200 12ms",
    "2026-01-01T12:00:00.000Z POST /api/checkout 201 48ms user=%1",
    "2026-01-01T12:00:00.000Z warning: slow query (%1ms) on table orders",
    "2026-01-01T12:00:00.000Z Error: connect ECONNREFUSED 10.0.0.4:5432 (attempt %1)",
    "2026-01-01T12:00:00.000Z worker job %1 succeeded in 340ms",
    "2026-01-01T12:00:00.000Z cache hit ratio 0.93 shard=%1",
    "2026-01-01T12:00:00.000Z commande %1 trait\u00e9e \u2014 \u00e9tat: pr\u00eate",
};

QString makeLine(int i)
{
    return QString::fromUtf8(Templates[(i * 7 + i / 13) % 7]).arg(i);
}

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A wall-clock timer that also reads the CPU time the process used.
struct Timer {
    QElapsedTimer wall;
    double cpu0 = 0;
    void start() { restart(); }
    void restart()
    {
        wall.restart();
        cpu0 = cpuNow();
    }
    double cpu() const { return cpuNow() - cpu0; }
    qint64 nsecsElapsed() const { return wall.nsecsElapsed(); }
};

QString ms(const Timer& t, int per = 1)
{
    return QStringLiteral("%1 ms (cpu %2 ms)")
        .arg(double(t.nsecsElapsed()) / 1e6 / per, 0, 'f', 2)
        .arg(t.cpu() / per, 0, 'f', 2);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);
    constexpr int N = 1000000;

    QStringList lines;
    lines.reserve(N);
    for (int i = 0; i < N; ++i)
        lines.append(makeLine(i));
    const QString text = lines.join(QLatin1Char('\n'));

    Timer t;
    SOLogStore store;
    t.start();
    store.setText(text);
    out << "load 1,000,000 lines (split + classify): " << ms(t) << "\n";
    out << "text bytes: " << store.textBytes() << ", held: " << store.memoryBytes() << " ("
        << QString::number(double(store.memoryBytes()) / double(store.textBytes()), 'f', 2) << " bytes per text byte)\n";

    const struct {
        SOLevel level;
        const char* search;
    } filters[] = {{SOLevel::Error, ""}, {SOLevel::All, "checkout"}, {SOLevel::All, "ECONNREFUSED"},
                   {SOLevel::Warn, "orders"}, {SOLevel::All, "\u00e9tat"}, {SOLevel::All, "no such text"}};
    for (const auto& f : filters) {
        t.restart();
        const auto rows = store.filter(f.level, QString::fromUtf8(f.search));
        out << "filter level=" << SOLevels::rawValue(f.level) << " search=\"" << QString::fromUtf8(f.search)
            << "\": " << ms(t) << ", " << rows.size() << " rows\n";
    }

    // A ring of 1,000,000 lines taking bursts of 10,000.
    SOLogStore ring;
    ring.setCapacity(N);
    for (int i = 0; i < N; ++i)
        ring.appendLine(lines.at(i));
    QList<QString> burst;
    for (int i = 0; i < 10000; ++i)
        burst.append(makeLine(N + i));
    SOLogPanelView ringView(&ring);
    ringView.resize(1000, 600);
    ringView.show();
    t.restart();
    for (int b = 0; b < 10; ++b) {
        ring.appendLines(burst);
        ringView.setFilter(SOLevel::All, QString());
        ringView.scrollToRow(ringView.rowCount() - 1, false);
    }
    out << "append a burst of 10,000 lines to a full 1,000,000-line ring (average of 10): " << ms(t, 10)
        << "; ring holds " << ring.size() << " lines\n";

    // Painting and scrolling the view over the million lines.
    SOLogPanelView view(&store);
    view.resize(1000, 600);
    view.show();
    view.setFilter(SOLevel::All, QString());
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter p(&frame);
        view.viewport()->render(&p);
    };
    paint();
    t.restart();
    const int frames = 200;
    for (int i = 0; i < frames; ++i) {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 37);
        paint();
    }
    out << "scroll by 37 px and paint one frame (1000 x 600): " << ms(t, frames) << "\n";
    t.restart();
    for (int i = 0; i < 50; ++i) {
        view.verticalScrollBar()->setValue((i * 7919 % 1000) * (view.verticalScrollBar()->maximum() / 1000));
        paint();
    }
    out << "jump anywhere in 1,000,000 lines and paint: " << ms(t, 50) << "\n";
    t.restart();
    view.setFilter(SOLevel::All, QStringLiteral("checkout"));
    paint();
    out << "type a search (filter + paint): " << ms(t) << ", " << view.rowCount() << " rows\n";
    return 0;
}
