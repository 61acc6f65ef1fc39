// bench_monitoring: the Monitoring pane loading a reply with 10,000 projects
// (one resource each) and 10,000 top consumers from the local platform, then
// opening a project and typing a search. Prints each step's time, the peak
// resident memory and the longest main-thread stall.
//
// Usage: bench_monitoring [projects, default 10000]
#include "core/Heap.h"
#include "BenchProbe.h"
#include "Platform.h"
#include "Server.h"
#include "core/Config.h"
#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "user/monitoring/MonitoringView.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace {

// Builds the scripted answer for n projects. The figures fall as the index rises, so the projects
// come already ordered by use and by cost: with 10,000 of them vcpuMinutes runs from 1000.0 down
// to 500.05 and totalCost from 25.0 to 15.001. The minutes stay above zero up to 20,000 projects.
QJsonObject reply(int n)
{
    QJsonArray projects, consumers;
    for (int i = 0; i < n; ++i) {
        const QString id = QStringLiteral("ws-%1").arg(i);
        const QString name = QStringLiteral("project %1").arg(i);
        projects.append(QJsonObject{
            {"projectId", id},
            {"projectName", name},
            {"services", 1},
            {"databases", 0},
            {"vcpuMinutes", 1000.0 - i * 0.05},
            {"memoryGBMinutes", 500.0 - i * 0.02},
            {"totalCost", 25.0 - i * 0.001},
            {"resources", QJsonArray{QJsonObject{{"id", "svc-" + id}, {"name", "api"}, {"type", "SVC"},
                                                 {"status", "running"}, {"cpuMin", 12.5}, {"cost", 1.25}}}}});
        consumers.append(QJsonObject{{"projectName", name}, {"vcpuMinutes", 1000.0 - i * 0.05}});
    }
    QJsonArray series;
    for (int d = 1; d <= 30; ++d)
        series.append(QJsonObject{{"date", QStringLiteral("2026-11-%1").arg(d, 2, 10, QLatin1Char('0'))},
                                  {"vcpuMin", 100.0 * d},
                                  {"memGBMin", 40.0 * d},
                                  {"costCumulative", 3.5 * d}});
    return {{"totals", QJsonObject{{"services", n}, {"databases", 0}, {"vcpuMinutes", 1e6}, {"costSoFar", 120.5},
                                   {"projected", 310.0}}},
            {"series", series},
            {"projects", projects},
            {"topConsumers", consumers}};
}

// Runs the event loop until done() holds or ms have passed. The condition is tested once more on
// return, so one that comes true in the last pass still counts as success.
bool spin(const std::function<bool()>& done, int ms = 600000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which loads the platform plugin as it is built. A value
    // already in the environment is replaced.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);
    // An argument that is not a number becomes 0, as toInt() gives 0 on failure, and the run then
    // measures an empty reply.
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;

    lp::Platform platform;
    if (!platform.start()) {
        out << "local platform did not start\n";
        return 1;
    }
    // The origin and certificate exist only once the platform has started, and Session is built
    // after they are set.
    Config::overrideForTests(platform.origin(), {platform.caCertificate()});
    platform.server().script("GET", QStringLiteral("/api/projects/billing/monitoring"), lp::Reply::json(reply(n)), -1);
    MemoryTokenStore store;
    store.setToken(platform.issueToken());
    Session session(&store);
    Nav nav;
    if (!spin([&] { return session.state().kind == Session::State::Kind::SignedIn; }, 30000)) {
        out << "could not sign in\n";
        return 1;
    }
    // VmHWM never falls by itself, so the cost of building the reply in this process is printed
    // apart, before the pane exists.
    out << "reply built; peak RSS so far " << QString::number(bench::statusMiB("VmHWM"), 'f', 1) << " MiB\n";
    out.flush();

    bench::StallProbe probe;
    probe.start();
    QElapsedTimer clock;
    clock.start();
    MonitoringView view(&session, &nav);
    view.resize(1280, 900);
    view.show();
    if (!spin([&] { return !view.loading(); })) {
        out << "the pane did not load\n";
        return 1;
    }
    // One more pass handles what the end of loading has queued, such as repaints, so the time
    // printed covers showing as well as loading.
    QCoreApplication::processEvents();
    out << n << " projects and consumers: loaded and shown in " << clock.elapsed() << " ms\n";
    const qint64 open = probe.block([&] {
        view.toggleExpanded(QStringLiteral("ws-5000"));
        QCoreApplication::processEvents();
    });
    // Of the 10,000 names 111 begin with this text: project 99, 990 to 999 and 9900 to 9999.
    const qint64 search = probe.block([&] {
        view.setQuery(QStringLiteral("project 99"));
        QCoreApplication::processEvents();
    });
    const qint64 clear = probe.block([&] {
        view.setQuery(QString());
        QCoreApplication::processEvents();
    });
    probe.stop();
    out << "open a project " << open << " ms, type a search " << search << " ms, clear it " << clear << " ms\n";
    bench::report(out, QStringLiteral("monitoring"), probe);
    return 0;
}
