// bench_sweep: the screen sweep (tools/screenshot/ScreenSweep.h) over every
// screen of the screenshot tool against the local platform in its long-text
// form: every text the server chooses a mebibyte long (later ones of a
// reply 6 KiB). Each screen is loaded, its accessibility tree read, every
// control pressed and every control of what the presses open, the same walk
// the screen test makes. The platform answers on this thread (a screen's
// factory sets its state up), and its time is taken out of the stalls.
// Prints each screen's longest stall and most resident memory over its start,
// then the ten worst steps (screen, step, longest stall, resident memory over
// the screen's start) and "within" or "OVER" the budget: no stall over
// 100 ms, no step over 150 MiB over its screen's start.
// Arguments: screen names to walk (default: all of them, or the shard that
// BREMLO_SCREEN_SHARD names).
#include "BenchProbe.h"
#include "Platform.h"
#include "ScreenSweep.h"
#include "Screens.h"
#include "core/Config.h"
#include "kit/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    sweep::prepareSweep();
    QTextStream out(stdout);

    QStringList screens = app.arguments().mid(1);
    if (screens.isEmpty())
        screens = screensOfThisShard();
    out << QString::asprintf("peak RSS at start %.1f MiB, %lld screens\n", bench::statusMiB("VmHWM"),
                             qlonglong(screens.size()));
    out.flush();

    QList<sweep::Step> steps;
    int presses = 0;
    int unloaded = 0;
    QElapsedTimer clock;
    clock.start();
    for (const QString& name : std::as_const(screens)) {
        if (shotRegistry().find(name) == shotRegistry().end()) {
            out << "no screen " << name << "\n";
            return 1;
        }
        lp::Platform platform;
        if (!platform.start()) {
            out << "local platform did not start\n";
            return 1;
        }
        platform.setLongTexts(qsizetype(1) << 20);
        if (!Config::overrideForTests(platform.origin(), {platform.caCertificate()}))
            return 1;
        bench::resetPeak();
        sweep::Limits limits;
        limits.stallMs = 100;
        const sweep::Outcome o = sweep::sweepScreen(name, platform, limits);
        const auto worst = std::max_element(o.steps.begin(), o.steps.end(), [](const sweep::Step& a, const sweep::Step& b) {
            return a.stallMs < b.stallMs;
        });
        const auto most = std::max_element(o.steps.begin(), o.steps.end(), [](const sweep::Step& a, const sweep::Step& b) {
            return a.overStartMiB < b.overStartMiB;
        });
        out << QString::asprintf("%-28s %3d presses, longest stall %5lld ms, most memory %+7.1f MiB%s\n",
                                 qPrintable(name), o.pressed, worst == o.steps.end() ? 0LL : worst->stallMs,
                                 most == o.steps.end() ? 0.0 : most->overStartMiB,
                                 o.loaded ? "" : "  (short of its ready state)");
        out.flush();
        steps += o.steps;
        presses += o.pressed;
        unloaded += o.loaded ? 0 : 1;
    }
    out << QString::asprintf("%lld steps, %d presses in %.1f s; %d screens short of their ready state\n",
                             qlonglong(steps.size()), presses, clock.elapsed() / 1000.0, unloaded);

    std::stable_sort(steps.begin(), steps.end(),
                     [](const sweep::Step& a, const sweep::Step& b) { return a.stallMs > b.stallMs; });
    out << "the ten worst steps:\n";
    for (qsizetype i = 0; i < std::min<qsizetype>(10, steps.size()); ++i) {
        const sweep::Step& s = steps.at(i);
        out << QString::asprintf("  %-28s stall %5lld ms (step %6lld ms) %+7.1f MiB -> %s  %s\n", qPrintable(s.screen),
                                 s.stallMs, s.ms, s.overStartMiB,
                                 s.stallMs < 100 && s.overStartMiB < 150 ? "within" : "OVER", qPrintable(s.step.left(110)));
    }
    const qint64 worst = steps.isEmpty() ? 0 : steps.first().stallMs;
    const bool memoryWithin = std::all_of(steps.begin(), steps.end(), [](const sweep::Step& s) { return s.overStartMiB < 150; });
    return bench::verdict(out, worst, bench::statusMiB("VmHWM"), memoryWithin) ? 0 : 1;
}
