// bench_canvas: a workspace of 500 nodes on the project canvas. Prints the time
// to lay out and paint the canvas (rendered into an image the size of a large
// window) at several zooms, and the cost of one pan frame and one zoom frame.
// A frame has 16 ms.
#include "core/Heap.h"
#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "user/canvas/CanvasView.h"
#include "user/canvas/DotGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Times a canvas view straight from main, with no platform and no event loop: made-up lists are
// written into the view's two loaders, their dataChanged signals are emitted by hand, and the view
// paints into an image. Zoom and pan go through the view's model as gestures, each closed by its
// ended call before the next kind begins. The figures at each zoom come in pairs, a first paint
// after fresh data and a median of repaints with nothing changed.
constexpr int Nodes = 500;
const QSize Window(1600, 1000);

// The remainders vary the optional fields from card to card: service 0 has a country and a CPU
// mark but no repository or domain, while service 1 has a repository and a domain but neither of
// the others.
ServiceList services(int n)
{
    static const char* const statuses[] = {"running", "deploying", "stopped", "error", "pending"};
    ServiceList l;
    for (int i = 0; i < n; ++i) {
        ServiceItem s;
        s.id = QStringLiteral("svc-%1").arg(i);
        s.name = QStringLiteral("service-number-%1").arg(i);
        s.slug = s.id;
        s.status = QString::fromLatin1(statuses[i % 5]);
        s.branch = QStringLiteral("main");
        if (i % 2)
            s.repoUrl = QStringLiteral("https://github.com/acme/x");
        if (i % 3)
            s.domain = QStringLiteral("svc-%1.acme.example").arg(i);
        if (i % 4 == 0)
            s.countryCode = QStringLiteral("de");
        if (i % 7 == 0)
            s.cpuSaturatedSince = QStringLiteral("2026-01-01T00:00:00Z");
        l.services.append(s);
    }
    return l;
}

DatabaseList databases(int n)
{
    DatabaseList l;
    for (int i = 0; i < n; ++i) {
        DatabaseItem d;
        d.id = QStringLiteral("db-%1").arg(i);
        d.name = QStringLiteral("database-%1").arg(i);
        d.slug = d.id;
        d.status = QStringLiteral("running");
        d.dbType = i % 2 ? QStringLiteral("postgresql") : QStringLiteral("redis");
        d.dbVersion = QStringLiteral("16");
        l.databases.append(d);
    }
    return l;
}

// Median of `runs` timings of fn, in milliseconds.
double median(int runs, const std::function<void()>& fn)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        fn();
        t.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    // The middle of the sorted times, so one slow run does not move the figure: 15 runs give index
    // 7. An even count takes the upper of the two middle values, and `runs` must be at least 1.
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Bremlo-Bench"));
    Theme::apply(app);
    QTextStream out(stdout);

    MemoryTokenStore store; // no token: the canvas is fed directly
    Session session(&store);
    Workspace ws;
    ws.id = QStringLiteral("w");
    ws.name = QStringLiteral("Bench");
    ws.slug = QStringLiteral("bench-canvas");
    CanvasView view(&session, ws);
    view.resize(Window);
    view.model().resetLayout();

    // Empties the canvas, then hands it the lists: the next paint lays every
    // card out and draws it afresh.
    const auto reload = [&] {
        // Only the services signal announces the emptied lists; both are emitted once the new data
        // is in place.
        view.servicesLoader()->data = ServiceList();
        view.databasesLoader()->data = DatabaseList();
        emit view.servicesLoader()->dataChanged();
        view.servicesLoader()->data = services(Nodes - 100);
        view.databasesLoader()->data = databases(100);
        emit view.servicesLoader()->dataChanged();
        emit view.databasesLoader()->dataChanged();
    };

    QElapsedTimer clock;
    clock.start();
    // The figure includes making the 400 services and 100 databases, as reload() builds them
    // itself.
    reload();
    const double layoutMs = double(clock.nsecsElapsed()) / 1e6;

    QImage img(Window, QImage::Format_ARGB32_Premultiplied);
    // The painter ends with the lambda, so its setup and finish are part of each timing.
    auto paint = [&] {
        QPainter p(&img);
        view.paintCanvas(p, QRect(QPoint(), Window));
    };

    out << "bench_canvas: " << view.nodes().size() << " nodes, " << Window.width() << "x" << Window.height()
        << " canvas\n";
    out << QString::asprintf("  node list and grid              %8.2f ms\n", layoutMs);

    for (const double zoom : {1.0, 0.6, 0.3}) {
        // Starts from the reset layout so that the previous round's zoom does not carry over. The
        // reload stays outside the clock, which restarts just before the first paint.
        view.model().resetLayout();
        view.model().pinchChanged(zoom);
        view.model().pinchEnded();
        reload();
        clock.restart();
        paint();
        const double first = double(clock.nsecsElapsed()) / 1e6;
        const double again = median(15, paint);
        const double background = median(15, [&] {
            QPainter p(&img);
            DotGrid::paint(p, QSizeF(Window), view.model().offset(), view.model().scale());
        });
        out << QString::asprintf("  zoom %3.0f%%: first paint %8.2f ms, repaint %8.2f ms (dot grid alone %8.2f ms)\n",
                                 zoom * 100, first, again, background);
    }

    // One pan frame and one zoom frame at the densest zoom (most cards visible).
    view.model().resetLayout();
    view.model().pinchChanged(0.3);
    view.model().pinchEnded();
    // Untimed, so the first paint after the zoom change does not fall into the pan figures.
    paint();
    double dx = 0;
    const double pan = median(15, [&] {
        // Grows within one gesture, so no two frames share a position: (7, 3.5) first, (105, 52.5)
        // at the fifteenth.
        dx += 7;
        view.model().panChanged(QPointF(dx, dx / 2));
        paint();
    });
    view.model().panEnded();
    double m = 1.0;
    const double zoom = median(15, [&] {
        // One unbroken pinch from 1.02 to 1.30, so each timed frame has a new scale.
        m += 0.02;
        view.model().pinchChanged(m);
        paint();
    });
    view.model().pinchEnded();
    out << QString::asprintf("  pan frame  (zoom 30%%)           %8.2f ms\n", pan);
    out << QString::asprintf("  zoom frame (from 30%%)           %8.2f ms\n", zoom);
    out << "  budget per frame: 16 ms\n";
    view.model().resetLayout();
    return 0;
}
