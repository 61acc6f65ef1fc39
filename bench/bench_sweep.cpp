// bench_sweep: the screen sweep (tools/screenshot/ScreenSweep.h) over every
// screen of the screenshot tool against the local platform in each of its two
// forms: long (every text the server chooses a mebibyte long, later ones of a
// reply 6 KiB) and wide (every list of rows the server sends 5,000 rows long).
// Each screen is loaded, its accessibility tree read, every control pressed
// and every control of what the presses open, its fields edited and its boxes
// selected whole, the same walk the screen test makes. The platform answers
// on this thread (a screen's factory sets its state up), and its time is
// taken out of the stalls.
// Prints, per form, each screen's longest stall, its most memory over its
// start (the peak resident memory, VmHWM, over the resident memory at the
// screen's start, the peak reset there: the same figure alone or after other
// screens) and how many problems the walk found, then the ten worst steps
// (screen, step, longest stall, memory over the screen's start) and "within"
// or "OVER" the budget: no stall over 100 ms, no step over 150 MiB over its
// screen's start.
// Arguments: screen names to walk (default: all of them, or the shard that
// BREMLO_SCREEN_SHARD names). BREMLO_SCREEN_FORM=long|wide walks one form
// (default: both). BREMLO_SWEEP_PROBLEMS=1 prints each problem;
// BREMLO_SWEEP_KEPT=1 also prints what each step keeps (the resident memory
// at its end, the freed heap handed back, over the screen's start).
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

namespace {

constexpr qint64 kBudgetMs = 100;
constexpr double kBudgetMiB = 150;

// How far a step is over its budget: the larger of its stall and its memory
// as a share of theirs.
double overBudget(const sweep::Step& s)
{
    return std::max(double(s.stallMs) / kBudgetMs, s.overStartMiB / kBudgetMiB);
}

bool within(const sweep::Step& s)
{
    return s.stallMs < kBudgetMs && s.overStartMiB < kBudgetMiB;
}

} // namespace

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
    QList<sweep::Form> forms{sweep::Form::Long, sweep::Form::Wide};
    if (const auto form = sweep::formNamed(qEnvironmentVariable("BREMLO_SCREEN_FORM")))
        forms = {*form};
    const bool tellProblems = qEnvironmentVariableIsSet("BREMLO_SWEEP_PROBLEMS");
    out << QString::asprintf("peak RSS at start %.1f MiB, %lld screens\n", bench::statusMiB("VmHWM"),
                             qlonglong(screens.size()));
    out.flush();

    qint64 worstOfAll = 0;
    bool allWithin = true;
    for (const sweep::Form form : std::as_const(forms)) {
        out << "== the " << sweep::formName(form) << " form\n";
        QList<sweep::Step> steps;
        int presses = 0;
        int unloaded = 0;
        int problems = 0;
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
            sweep::useForm(platform, form);
            if (!Config::overrideForTests(platform.origin(), {platform.caCertificate()}))
                return 1;
            sweep::Limits limits;
            limits.stallMs = kBudgetMs;
            limits.form = form;
            limits.kept = qEnvironmentVariableIsSet("BREMLO_SWEEP_KEPT");
            const sweep::Outcome o = sweep::sweepScreen(name, platform, limits);
            const auto worst = std::max_element(o.steps.begin(), o.steps.end(), [](const sweep::Step& a, const sweep::Step& b) {
                return a.stallMs < b.stallMs;
            });
            const auto most = std::max_element(o.steps.begin(), o.steps.end(), [](const sweep::Step& a, const sweep::Step& b) {
                return a.overStartMiB < b.overStartMiB;
            });
            // The stalls over the budget are the steps below; the others are
            // what the walk found besides.
            const QStringList found = [&] {
                QStringList f;
                for (const QString& p : o.problems)
                    if (!p.contains(QLatin1String(": the event loop stalled ")))
                        f << p;
                return f;
            }();
            out << QString::asprintf("%-28s %3d presses, longest stall %5lld ms, most memory %+7.1f MiB, longest list %5d, "
                                     "%3lld problems%s\n",
                                     qPrintable(name), o.pressed, worst == o.steps.end() ? 0LL : worst->stallMs,
                                     most == o.steps.end() ? 0.0 : most->overStartMiB, o.widest, qlonglong(found.size()),
                                     o.loaded ? "" : "  (short of its ready state)");
            if (tellProblems)
                for (const QString& p : found)
                    out << "    " << p.left(300) << "\n";
            out.flush();
            steps += o.steps;
            presses += o.pressed;
            unloaded += o.loaded ? 0 : 1;
            problems += int(found.size());
        }
        out << QString::asprintf("%lld steps, %d presses in %.1f s; %d screens short of their ready state; %d problems\n",
                                 qlonglong(steps.size()), presses, clock.elapsed() / 1000.0, unloaded, problems);

        std::stable_sort(steps.begin(), steps.end(),
                         [](const sweep::Step& a, const sweep::Step& b) { return overBudget(a) > overBudget(b); });
        out << "the ten worst steps of the " << sweep::formName(form) << " form (budget: 100 ms, +150 MiB):\n";
        for (qsizetype i = 0; i < std::min<qsizetype>(10, steps.size()); ++i) {
            const sweep::Step& s = steps.at(i);
            out << QString::asprintf("  %-28s stall %5lld ms (step %6lld ms) %+7.1f MiB%s -> %s  %s\n", qPrintable(s.screen),
                                     s.stallMs, s.ms, s.overStartMiB,
                                     s.keptMiB < 0 ? "" : qPrintable(QString::asprintf(" (kept %+.1f)", s.keptMiB)),
                                     within(s) ? "within" : "OVER", qPrintable(s.step.left(110)));
        }
        for (const sweep::Step& s : std::as_const(steps))
            worstOfAll = std::max(worstOfAll, s.stallMs);
        allWithin = allWithin && std::all_of(steps.begin(), steps.end(), [](const sweep::Step& s) { return s.overStartMiB < kBudgetMiB; });
        out.flush();
    }
    return bench::verdict(out, worstOfAll, bench::statusMiB("VmHWM"), allWithin) ? 0 : 1;
}
