// bench_servers: the Servers pane with 10,000 SSH runner targets, and a
// deploy task whose output is 10 MiB. The local platform runs on a thread of
// its own, so only the client's work counts: the list arriving (decoded off
// the main thread, painted only where seen), the pointer moving over it, a
// scroll to its end, a connection test (one row changes), a refresh, opening
// a target, then a run whose 10 MiB output is shown and copied. Before them,
// a list of a few targets, one named with 1 MiB, is shown and hovered. Prints the
// time of each step, the longest stall of the GUI thread (the widest gap
// between the ticks of a 1 ms timer) and the peak RSS.
// Budget: no stall over 100 ms, peak RSS under 150 MB.
#include "BenchPlatform.h"
#include "State.h"
#include "core/Session.h"
#include "core/servers/ServersModel.h"
#include "kit/Clipboard.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/Theme.h"
#include "user/servers/ServerList.h"
#include "user/servers/ServersPage.h"
#include "user/servers/TaskBlock.h"
#include "user/servers/TaskList.h"
#include "user/servers/TaskOutput.h"

#include <QApplication>
#include <QJsonArray>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>

#include <memory>

namespace {

QList<lp::RunnerTarget> targets(int n)
{
    QList<lp::RunnerTarget> out;
    for (int i = 0; i < n; ++i)
        out.append(lp::RunnerTarget::fromJson(QJsonObject{{"id", QStringLiteral("srv_%1").arg(i, 12, 16, QLatin1Char('0'))},
                               {"name", QStringLiteral("runner-%1").arg(i)},
                               {"host", QStringLiteral("host-%1.example.net").arg(i)},
                               {"port", 22 + i % 3},
                               {"username", i % 2 ? "deploy" : "root"},
                               {"authType", i % 4 ? "key" : "password"},
                               {"taskCount", i % 7}}));
    return out;
}

// The task's one step: a pipeline of 10 MiB, lines of about 100 characters,
// each written as JSON text (its line break escaped). Its run prints the
// command back ("$ <command>", then "ok"): 10 MiB of output.
constexpr qint64 CommandChars = 10 * 1024 * 1024;
QByteArray commandLine(qint64 i)
{
    return QStringLiteral("echo 'build step output line %1: compiling module and linking objects into the bundle'\\n")
        .arg(i, 7, 10, QLatin1Char('0'))
        .toUtf8();
}
const qint64 CommandLineBytes = commandLine(0).size(); // as JSON: the line break is two bytes
const qint64 CommandLines = CommandChars / (CommandLineBytes - 1) + 1;

// The tasks reply and the run's reply, made a piece at a time as the client
// reads them: the platform never holds the 10 MiB, so only the client counts.
lp::Stream tasksReply(const QString& task)
{
    return bench::pieces(QStringLiteral("{\"tasks\":[{\"id\":\"%1\",\"name\":\"Build everything\",\"steps\":[{\"command\":\"")
                             .arg(task)
                             .toUtf8(),
                         CommandLines, CommandLineBytes, commandLine, "\"}]}]}");
}
lp::Stream runReply()
{
    return bench::pieces("{\"ok\":true,\"status\":\"success\",\"exitCode\":0,\"output\":\"$ ", CommandLines,
                         CommandLineBytes, commandLine, "\\nok\\n\"}");
}

void moveMouse(QWidget* w, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);
    constexpr int Count = 10000;
    const QString first = QStringLiteral("srv_%1").arg(0, 12, 16, QLatin1Char('0'));
    const QString task = QStringLiteral("tsk_big");

    bench::PlatformProcess platform;
    if (!platform.start([&](lp::Platform& p) {
            p.state().servers.servers = targets(Count);
            p.state().servers.nodes.clear();
            // The platform's own record of the task (it counts it and runs it);
            // its list and its run are answered by the streams below.
            p.state().servers.tasks.insert(
                first, {lp::DeployTask{task, QStringLiteral("Build everything"), {{std::nullopt, std::nullopt, QStringLiteral("true")}}}});
            p.server().scriptStream("GET", QStringLiteral("/api/remote/servers/%1/tasks").arg(first), tasksReply(task), -1);
            // The first list read: a few targets, one named with 1 MiB.
            QList<lp::RunnerTarget> few = targets(5);
            few[1].name = QString(1024 * 1024, QLatin1Char('n'));
            for (int i = 0; i < few[1].name.size(); i += 7)
                few[1].name[i] = QLatin1Char(' ');
            QJsonArray list;
            for (const lp::RunnerTarget& t : few)
                list.append(p.state().servers.serverJson(t));
            p.server().script("GET", QStringLiteral("/api/remote/servers"), lp::Reply::json(QJsonObject{{"servers", list}}), 1);
            p.server().scriptStream("POST", QStringLiteral("/api/remote/tasks/%1/run").arg(task), runReply(), -1);
        })) {
        out << "local platform did not start\n";
        return 1;
    }
    out << QString::asprintf("peak RSS at start %.1f MiB\n", bench::statusMiB("VmHWM"));

    bench::SignedIn signedIn(platform);
    if (!signedIn.wait(out))
        return 1;
    Session& session = signedIn.session();
    qsizetype copied = 0;
    Clipboard::install([&](const QString& text) { copied = text.size(); });

    bench::Steps steps(out);
    // What the process holds after a step (the peak says what it took on the way).
    const auto held = [&] { out << QString::asprintf("  RSS after the step %.1f MiB\n", bench::statusMiB("VmRSS")); };
    std::unique_ptr<ServersPage> page;
    steps.run("a target named with 1 MiB arrives", [&] {
        page = std::make_unique<ServersPage>(&session, nullptr);
        page->resize(1180, 900);
        page->show();
    }, [&] { return !page->model()->isLoading() && page->model()->servers().size() == 5; });
    steps.run("paint it again", [&] { page->grab(); }, [] { return true; });
    steps.run("pointer over its rows", [&] {
        for (int i = 0; i < 50; ++i)
            moveMouse(page->serverList(), QPoint(300, (i * 13) % std::max(1, page->serverList()->height())));
    }, [] { return true; });
    page.reset();
    bench::resetPeak();
    steps.run("the list of 10,000 targets arrives", [&] {
        page = std::make_unique<ServersPage>(&session, nullptr);
        page->resize(1180, 900);
        page->show();
    }, [&] { return !page->model()->isLoading() && page->model()->servers().size() == Count; });
    ServerList* list = page->serverList();
    held();
    out << QString::asprintf("  targets %lld, list height %d px\n", qlonglong(page->model()->servers().size()),
                             list->height());

    steps.run("pointer over 200 rows", [&] {
        for (int i = 0; i < 200; ++i)
            moveMouse(list, QPoint(300, (i * 97) % list->height()));
    }, [] { return true; });
    QScrollArea* scroll = nullptr;
    for (QWidget* w = list->parentWidget(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea*>(w);
    steps.run("scroll to the end and back", [&] {
        if (scroll) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            scroll->verticalScrollBar()->setValue(0);
        }
    }, [] { return true; });
    steps.run("test a connection (one row)", [&] { page->model()->test(first); },
              [&] { return page->model()->row(first).testResult.has_value(); });
    int loads = 0;
    QObject::connect(page->model(), &ServersModel::changed, page.get(), [&] { ++loads; });
    steps.run("refresh the list", [&] {
        loads = 0;
        page->model()->load(true);
    }, [&] { return loads > 1 && !page->model()->isRefreshing(); });
    steps.run("open the first target", [&] { page->model()->toggle(first); },
              [&] { return list->block() && page->model()->row(first).tasksLoaded; });
    held();
    steps.run("run a task: 10 MiB of output", [&] { page->model()->runTask(task); },
              [&] { return !page->model()->task(task).running && list->block()->list()->output(task); });
    held();
    TaskOutput* output = list->block()->list()->output(task);
    out << QString::asprintf("  output %lld bytes in %lld lines, panel %d px high\n",
                             qlonglong(output->shown().utf8().size()), qlonglong(output->shown().lineCount()),
                             output->height());
    steps.run("relayout with the output open", [&] {
        page->resize(1000, 900);
        QCoreApplication::processEvents();
        page->resize(1180, 900);
    }, [] { return true; });
    steps.run("copy the whole output", [&] { output->copyButton()->click(); }, [&] { return copied > 0; });
    out << QString::asprintf("  copied %lld characters\n", qlonglong(copied));
    held();

    const double peak = bench::statusMiB("VmHWM");
    out << QString::asprintf("longest stall %lld ms (budget 100 ms) -> %s\n", steps.worstMs(),
                             steps.worstMs() < 100 ? "within" : "over");
    out << QString::asprintf("peak RSS %.1f MiB (budget 150 MB) -> %s\n", peak, peak < 150 ? "within" : "over");
    page.reset();
    return 0;
}
