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
// Each screen is walked in a process of its own (this program, started again
// with --one), so what a screen costs never depends on what ran before it:
// walked alone or in its shard, a screen gives the same figures. -j N walks
// N screens at a time (default 1: side by side they take each other's
// processor time, and the stalls would show it).
// Arguments: screen names to walk (default: all of them, or the shard that
// BREMLO_SCREEN_SHARD names). BREMLO_SCREEN_FORM=long|wide walks one form
// (default: both). BREMLO_SWEEP_PROBLEMS=1 prints each problem;
// BREMLO_SWEEP_KEPT=1 also prints what each step keeps (the resident memory
// at its end, the freed heap handed back, over the screen's start).
#include "core/Heap.h"
#include "BenchProbe.h"
#include "Platform.h"
#include "ScreenSweep.h"
#include "Screens.h"
#include "core/Config.h"
#include "kit/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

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

// One line of what a walk in its own process tells its parent: fields
// separated by tabs, no tab or line break inside one.
QString field(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// What a screen's walk gave, as its process told it.
struct Walk {
    QString name;
    bool ran = false; // the process told its outcome
    int pressed = 0;
    bool loaded = false;
    int widest = 0;
    QStringList found; // problems besides the stalls over the budget
    QList<sweep::Step> steps;
    QString failure; // why the process told nothing
};

// --one NAME FORM: walks one screen against a platform of its own, in this
// process, and prints its outcome for the parent.
int walkOne(const QString& name, sweep::Form form)
{
    QTextStream out(stdout);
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
    for (const sweep::Step& s : o.steps)
        out << "STEP\t" << s.stallMs << '\t' << s.ms << '\t' << QString::number(s.overStartMiB, 'f', 2) << '\t'
            << QString::number(s.keptMiB, 'f', 2) << '\t' << field(s.step) << '\n';
    // The stalls over the budget are the steps; the others are what the
    // walk found besides.
    for (const QString& p : o.problems)
        if (!p.contains(QLatin1String(": the event loop stalled ")))
            out << "PROBLEM\t" << field(p.left(2000)) << '\n';
    out << "SCREEN\t" << o.pressed << '\t' << (o.loaded ? 1 : 0) << '\t' << o.widest << '\n';
    out.flush();
    return 0;
}

// Reads what a --one process printed.
Walk readWalk(const QString& name, const QByteArray& printed)
{
    Walk w;
    w.name = name;
    for (const QByteArray& raw : printed.split('\n')) {
        const QStringList f = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        if (f.first() == QLatin1String("STEP") && f.size() >= 6) {
            sweep::Step s;
            s.screen = name;
            s.stallMs = f.at(1).toLongLong();
            s.ms = f.at(2).toLongLong();
            s.overStartMiB = f.at(3).toDouble();
            s.keptMiB = f.at(4).toDouble();
            s.step = f.mid(5).join(QLatin1Char(' '));
            w.steps << s;
        } else if (f.first() == QLatin1String("PROBLEM") && f.size() >= 2) {
            w.found << f.mid(1).join(QLatin1Char(' '));
        } else if (f.first() == QLatin1String("SCREEN") && f.size() >= 4) {
            w.ran = true;
            w.pressed = f.at(1).toInt();
            w.loaded = f.at(2).toInt() != 0;
            w.widest = f.at(3).toInt();
        }
    }
    return w;
}

// Walks `screens` in `form`, each in a process of its own, `jobs` at a time;
// `done` gets each walk in the order of `screens`.
void walkAll(const QStringList& screens, sweep::Form form, int jobs, const std::function<void(const Walk&)>& done)
{
    struct Running {
        QProcess* process;
        qsizetype index;
    };
    QList<Walk> walks(screens.size());
    QList<bool> finished(screens.size(), false);
    qsizetype next = 0;
    qsizetype told = 0;
    QList<Running> running;
    QEventLoop loop;
    const auto startMore = [&] {
        while (running.size() < jobs && next < screens.size()) {
            auto* p = new QProcess;
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const qsizetype index = next++;
            QObject::connect(p, &QProcess::finished, &loop, [&, p, index](int code, QProcess::ExitStatus status) {
                Walk w = readWalk(screens.at(index), p->readAllStandardOutput());
                if (!w.ran)
                    w.failure = status == QProcess::CrashExit ? QStringLiteral("its process crashed")
                                                              : QStringLiteral("its process ended with %1").arg(code);
                walks[index] = w;
                finished[index] = true;
                running.erase(std::remove_if(running.begin(), running.end(), [p](const Running& r) { return r.process == p; }),
                              running.end());
                p->deleteLater();
                while (told < screens.size() && finished.at(told))
                    done(walks.at(told++));
                loop.quit();
            });
            // Each walk starts from settings of its own (the workspace a
            // walk chose, a canvas's view), so no walk inherits another's.
            auto* home = new QTemporaryDir;
            QObject::connect(p, &QObject::destroyed, [home] { delete home; });
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char* key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
                env.insert(QLatin1String(key), home->filePath(QLatin1String(key)));
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--one"), screens.at(index), sweep::formName(form)});
            running << Running{p, index};
        }
    };
    while (told < screens.size()) {
        startMore();
        loop.exec();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == QLatin1String("--one")) {
        Theme::apply(app);
        sweep::prepareSweep();
        const auto form = sweep::formNamed(args.at(2));
        return form ? walkOne(args.at(1), *form) : 1;
    }
    QTextStream out(stdout);
    int jobs = 1;
    if (const qsizetype j = args.indexOf(QLatin1String("-j")); j >= 0 && j + 1 < args.size()) {
        jobs = std::max(1, args.at(j + 1).toInt());
        args.remove(j, 2);
    }

    QStringList screens = args;
    if (screens.isEmpty())
        screens = screensOfThisShard();
    for (const QString& name : std::as_const(screens))
        if (shotRegistry().find(name) == shotRegistry().end()) {
            out << "no screen " << name << "\n";
            return 1;
        }
    QList<sweep::Form> forms{sweep::Form::Long, sweep::Form::Wide};
    if (const auto form = sweep::formNamed(qEnvironmentVariable("BREMLO_SCREEN_FORM")))
        forms = {*form};
    const bool tellProblems = qEnvironmentVariableIsSet("BREMLO_SWEEP_PROBLEMS");
    out << QString::asprintf("%lld screens, each walked in a process of its own, %d at a time\n", qlonglong(screens.size()),
                             jobs);
    out.flush();

    qint64 worstOfAll = 0;
    bool allWithin = true;
    double mostOfAll = 0;
    for (const sweep::Form form : std::as_const(forms)) {
        out << "== the " << sweep::formName(form) << " form\n";
        QList<sweep::Step> steps;
        int presses = 0;
        int unloaded = 0;
        int problems = 0;
        int failed = 0;
        QElapsedTimer clock;
        clock.start();
        walkAll(screens, form, jobs, [&](const Walk& w) {
            if (!w.ran) {
                out << QString::asprintf("%-28s told nothing: %s\n", qPrintable(w.name), qPrintable(w.failure));
                out.flush();
                ++failed;
                return;
            }
            const auto worst = std::max_element(w.steps.begin(), w.steps.end(), [](const sweep::Step& a, const sweep::Step& b) {
                return a.stallMs < b.stallMs;
            });
            const auto most = std::max_element(w.steps.begin(), w.steps.end(), [](const sweep::Step& a, const sweep::Step& b) {
                return a.overStartMiB < b.overStartMiB;
            });
            out << QString::asprintf("%-28s %3d presses, longest stall %5lld ms, most memory %+7.1f MiB, longest list %5d, "
                                     "%3lld problems%s\n",
                                     qPrintable(w.name), w.pressed, worst == w.steps.end() ? 0LL : worst->stallMs,
                                     most == w.steps.end() ? 0.0 : most->overStartMiB, w.widest, qlonglong(w.found.size()),
                                     w.loaded ? "" : "  (short of its ready state)");
            if (tellProblems)
                for (const QString& p : w.found)
                    out << "    " << p.left(300) << "\n";
            out.flush();
            steps += w.steps;
            presses += w.pressed;
            unloaded += w.loaded ? 0 : 1;
            problems += int(w.found.size());
        });
        out << QString::asprintf("%lld steps, %d presses in %.1f s; %d screens short of their ready state; %d problems; "
                                 "%d walks that told nothing\n",
                                 qlonglong(steps.size()), presses, clock.elapsed() / 1000.0, unloaded, problems, failed);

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
        for (const sweep::Step& s : std::as_const(steps)) {
            worstOfAll = std::max(worstOfAll, s.stallMs);
            mostOfAll = std::max(mostOfAll, s.overStartMiB);
        }
        allWithin = allWithin && failed == 0
                    && std::all_of(steps.begin(), steps.end(), [](const sweep::Step& s) { return s.overStartMiB < kBudgetMiB; });
        out.flush();
    }
    out << QString::asprintf("most memory of any step over its screen's start: %+.1f MiB\n", mostOfAll);
    return bench::verdict(out, worstOfAll, mostOfAll, allWithin) ? 0 : 1;
}
