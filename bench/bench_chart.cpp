// bench_chart: the monitoring line chart built from 20,000 days with two
// series, then painted, and the admin bar charts built from 20,000 days.
// Prints each step's time, the peak resident memory and the longest
// main-thread stall (each build and paint blocks the thread).
//
// Usage: bench_chart [points, default 20000]
#include "core/Heap.h"
#include "BenchProbe.h"
#include "core/admin/AdminCharts.h"
#include "kit/Theme.h"
#include "user/monitoring/PGLineChart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

// Makes its data in memory, then runs each costly step inside one probe's block(), which returns
// that step's whole milliseconds and keeps the longest. The probe is never started, so its timer
// does not tick and the stall reported at the end is the slowest of the four blocks. Resizing,
// showing and data making go untimed. An argument that is not a number counts as 0 points.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;

    QList<QDate> dates;
    PGSeries cpu{QStringLiteral("vCPU"), {}, Theme::brand(), false, true, {}};
    PGSeries mem{QStringLiteral("Memory"), {}, Theme::info(), true, false, {}};
    const QDate first(1990, 1, 1);
    double a = 0, b = 0;
    for (int i = 0; i < n; ++i) {
        dates.append(first.addDays(i));
        // Running sums, so the lines never fall: a goes 0, 37, 111, 121.
        a += (i * 37) % 101;
        b += (i * 53) % 89;
        cpu.points.append(a);
        // Every 17th day from the first has no value, which puts gaps in this series while b keeps
        // adding up beneath them.
        mem.points.append(i % 17 == 0 ? std::optional<double>() : std::optional<double>(b));
    }

    bench::StallProbe probe;
    std::unique_ptr<PGLineChart> chart;
    const qint64 build = probe.block([&] { chart = std::make_unique<PGLineChart>(dates, QList<PGSeries>{cpu, mem}, false, 220); });
    chart->resize(900, 220);
    chart->show();
    QImage frame(chart->size(), QImage::Format_ARGB32_Premultiplied);
    const qint64 paint = probe.block([&] {
        QPainter p(&frame);
        chart->render(&p);
    });
    // The middle day, given as a Julian day number: day 10,000 of 20,000. Set before the block, so
    // only the repaint is timed.
    chart->setHover(double(first.addDays(n / 2).toJulianDay()));
    const qint64 hover = probe.block([&] {
        QPainter p(&frame);
        chart->render(&p);
    });
    out << "line chart of " << n << " points: build " << build << " ms, paint " << paint << " ms, paint with the "
        << "pointer " << hover << " ms\n";

    QList<Operations::Day> days;
    for (int i = 0; i < n; ++i) {
        Operations::Day d;
        d.day = first.addDays(i).toString(Qt::ISODate);
        // Both counts are 0 on every 21st day, so some days have no deploys.
        d.success = i % 7;
        d.failed = i % 3;
        days.append(d);
    }
    // Declared outside the block because its column count is printed afterwards.
    AdminCharts::Bars bars;
    const qint64 barsMs = probe.block([&] { bars = AdminCharts::deployBars(days); });
    out << "deploy bars of " << n << " days: build " << barsMs << " ms, " << bars.categories.size() << " columns\n";
    bench::report(out, QStringLiteral("chart"), probe);
    return 0;
}
