// bench_servers: the Servers pane with 10,000 SSH runner targets, and a
// deploy task whose output is 10 MiB. The local platform runs on a thread of
// its own, so only the client's work counts: the list arriving (decoded off
// the main thread, painted only where seen), the pointer moving over it, a
// scroll to its end, a connection test (one row changes), a refresh, opening
// a target, then a run whose 10 MiB output is shown and copied. Before them,
// a pane whose server texts are each 1 MiB long: a few targets (one with a
// long name, host and user), a task with a long name, command and directory,
// own servers with a long name, address and agent error. It is shown,
// hovered and read by a screen reader; a target is tested (a long answer),
// opened, its task opened and run (a line of 1 MiB), the delete questions
// and the register sheet open. Prints the time of each step, the longest stall of the GUI thread (the widest gap
// between the ticks of a 1 ms timer) and the peak RSS.
// Budget: no stall over 100 ms, peak RSS under 150 MB.
#include "core/Heap.h"
#include "BenchPlatform.h"
#include "State.h"
#include "core/Session.h"
#include "core/servers/OwnNodesModel.h"
#include "core/servers/ServersModel.h"
#include "kit/Clipboard.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/Theme.h"
#include "user/servers/OwnNodesSection.h"
#include "user/servers/ServerList.h"
#include "user/servers/ServersPage.h"
#include "user/servers/TaskBlock.h"
#include "user/servers/TaskList.h"
#include "user/servers/TaskOutput.h"

#include <QAccessible>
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

// `head` made 1 MiB long with words after it.
QString mebibyteText(const QString& head)
{
    QString out = head;
    while (out.size() < (1 << 20))
        out += QStringLiteral(" lengthened by the server");
    out.truncate(1 << 20);
    return out;
}

// What a screen reader reads of the pane: every item's name, description,
// value, text, state, place and actions. The number of items read.
int readAloud(QAccessibleInterface* iface, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 60)
        return 0;
    for (QAccessible::Text k : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        (void)iface->text(k);
    if (QAccessibleTextInterface* text = iface->textInterface())
        (void)text->text(0, text->characterCount());
    (void)iface->state();
    (void)iface->rect();
    if (QAccessibleActionInterface* actions = iface->actionInterface())
        (void)actions->actionNames();
    int n = 1;
    for (int i = 0; i < iface->childCount(); ++i)
        n += readAloud(iface->child(i), depth + 1);
    return n;
}

// Closes the question or sheet shown over the window.
bool closeShownDialog()
{
    QDialog* shown = bench::shownDialog();
    if (shown)
        shown->reject();
    return shown != nullptr;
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
    Heap::keepCompact();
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
            // The first list read: a few targets, one named with 1 MiB, one
            // with a long name, host and user; its task with a long name,
            // command and directory (its run prints the command back: a line
            // of 1 MiB); a test that answers with 1 MiB; own servers with a
            // long name and address and an agent's long update error.
            QList<lp::RunnerTarget> few = targets(5);
            few[1].name = QString(1024 * 1024, QLatin1Char('n'));
            for (int i = 0; i < few[1].name.size(); i += 7)
                few[1].name[i] = QLatin1Char(' ');
            few[3].name = mebibyteText(QStringLiteral("Production web"));
            few[3].host = mebibyteText(QStringLiteral("web-1"));
            few[3].username = mebibyteText(QStringLiteral("deploy"));
            QJsonArray list;
            for (const lp::RunnerTarget& t : few)
                list.append(p.state().servers.serverJson(t));
            p.server().script("GET", QStringLiteral("/api/remote/servers"), lp::Reply::json(QJsonObject{{"servers", list}}), 1);
            p.state().servers.tasks.insert(
                few[3].id, {lp::DeployTask{QStringLiteral("tsk_long"), mebibyteText(QStringLiteral("Deploy frontend")),
                                           {{std::nullopt, mebibyteText(QStringLiteral("/srv/app")),
                                             mebibyteText(QStringLiteral("git pull"))}}}});
            p.server().script("POST", QStringLiteral("/api/remote/servers/%1/test").arg(few[2].id),
                              lp::Reply::json(QJsonObject{{"ok", false}, {"message", mebibyteText(QStringLiteral("connect ECONNREFUSED"))}}), 1);
            lp::OwnNode node;
            node.id = QStringLiteral("node_long");
            node.name = mebibyteText(QStringLiteral("Hetzner AX41"));
            node.status = QStringLiteral("ready");
            node.connected = true;
            node.online = true;
            node.publicIp = mebibyteText(QStringLiteral("203.0.113.17"));
            node.domainSuffix = mebibyteText(QStringLiteral("ax41"));
            node.agentVersion = QStringLiteral("1.6.2");
            QJsonObject failing = node.toJson();
            failing.insert(QStringLiteral("agentUpdateError"), mebibyteText(QStringLiteral("npm failed")));
            p.server().script("GET", QStringLiteral("/api/nodes/mine"),
                              lp::Reply::json(QJsonObject{{"nodes", QJsonArray{node.toJson(), failing}}}), 1);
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
    steps.run("texts of 1 MiB arrive", [&] {
        page = std::make_unique<ServersPage>(&session, nullptr);
        page->resize(1180, 900);
        page->show();
    }, [&] { return !page->model()->isLoading() && page->model()->servers().size() == 5
                    && page->ownServers()->model()->nodes().size() == 2; });
    steps.run("paint it again", [&] { page->grab(); }, [] { return true; });
    steps.run("pointer over its rows", [&] {
        for (int i = 0; i < 50; ++i)
            moveMouse(page->serverList(), QPoint(300, (i * 13) % std::max(1, page->serverList()->height())));
    }, [] { return true; });
    const auto readPane = [&](const QString& name) {
        int items = 0;
        steps.run(name, [&] { items = readAloud(QAccessible::queryAccessibleInterface(page.get())); }, [] { return true; });
        out << QString::asprintf("  %d items read\n", items);
    };
    readPane(QStringLiteral("a screen reader reads the pane"));
    {
        const QList<PGRemoteServer>& few = page->model()->servers();
        const QString tested = few.at(2).id;
        const QString opened = few.at(3).id;
        ServerList* shortList = page->serverList();
        steps.run("test: an answer of 1 MiB", [&] { page->model()->test(tested); },
                  [&] { return page->model()->row(tested).testResult.has_value(); });
        steps.run("open tasks of 1 MiB texts", [&] { page->model()->toggle(opened); },
                  [&] { return shortList->block() && page->model()->row(opened).tasksLoaded; });
        steps.run("open the task", [&] { page->model()->toggleTask(QStringLiteral("tsk_long")); },
                  [&] { return page->model()->task(QStringLiteral("tsk_long")).open; });
        steps.run("run it: a line of 1 MiB", [&] { page->model()->runTask(QStringLiteral("tsk_long")); },
                  [&] { return !page->model()->task(QStringLiteral("tsk_long")).running
                               && shortList->block()->list()->output(QStringLiteral("tsk_long")); });
        readPane(QStringLiteral("a screen reader reads it again"));
        TaskList* tasks = shortList->block()->list();
        steps.run("delete task: the question", [&] { tasks->press(tasks->find(QStringLiteral("Delete task"))); },
                  [] { return bench::shownDialog() != nullptr; });
        closeShownDialog();
        steps.run("delete server: the question",
                  [&] { shortList->press(shortList->find(QStringLiteral("Delete server"), 3)); },
                  [] { return bench::shownDialog() != nullptr; });
        closeShownDialog();
        steps.run("the register sheet", [&] { page->openAddSheet(); }, [] { return bench::shownDialog() != nullptr; });
        closeShownDialog();
    }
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
