// bench_servicelists: a service's Variables tab with 5,000 variables and its
// PR Previews tab with 5,000 previews. Each tab is opened, painted, read
// aloud as a screen reader reads a window, scrolled to its last row with End,
// and the last row acted on (a variable edited and saved, which reloads the
// list; a preview redeployed, which reloads it too). The Variables tab also
// moves the pointer over 40 rows (its selectable texts follow it) and types at
// the end of a 65,000-character value in its raw editor. The local platform runs
// in a process of its own, so only the client's work counts. Prints the time
// of each step, the longest stall of the GUI thread and the peak RSS over the
// case's start, "within" or "OVER" the budget (100 ms, +150 MB).
#include "core/Heap.h"
#include "BenchPlatform.h"
#include "Server.h"
#include "State.h"
#include "core/Session.h"
#include "core/previews/PreviewRows.h"
#include "core/serviceconfig/VariablesRows.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGTextArea.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/previews/PreviewsTab.h"
#include "user/tabs/previews/SCPreviewRows.h"
#include "user/tabs/serviceconfig/SFInput.h"
#include "user/tabs/serviceconfig/VariablesList.h"
#include "user/tabs/serviceconfig/VariablesTab.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextStream>

namespace {

constexpr int Many = 5000;
constexpr int LongValue = 65000;

int readAloud(QAccessibleInterface* iface, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 60)
        return 0;
    int n = 1;
    iface->text(QAccessible::Name);
    iface->text(QAccessible::Description);
    iface->text(QAccessible::Value);
    iface->rect();
    for (int i = 0; i < iface->childCount(); ++i)
        n += readAloud(iface->child(i), depth + 1);
    return n;
}

TabContext serviceContext()
{
    Workspace w;
    w.id = QStringLiteral("ws-acme");
    w.name = QStringLiteral("Acme");
    w.slug = QStringLiteral("acme");
    ServiceItem s;
    s.id = QStringLiteral("svc-api");
    s.name = QStringLiteral("api");
    s.slug = QStringLiteral("api");
    s.status = QStringLiteral("running");
    s.port = 8080;
    return TabContext::make(w, CanvasNode(s), [] {}, [] {});
}

QJsonObject previewEntry(qint64 n)
{
    return QJsonObject{{"id", QStringLiteral("pv-%1").arg(n)},
                       {"prNumber", n},
                       {"prTitle", QStringLiteral("Change number %1 of the login page").arg(n)},
                       {"prBranch", QStringLiteral("feature/login-%1").arg(n)},
                       {"baseBranch", "main"},
                       {"prUrl", QStringLiteral("https://github.com/acme/api/pull/%1").arg(n)},
                       {"status", n % 4 == 0 ? "building" : "running"},
                       {"commitHash", "0123456789abcdef0123456789abcdef01234567"},
                       {"domain", QStringLiteral("pr-%1-api.bremlo.app").arg(n)},
                       {"createdAt", "2026-12-16T10:00:00Z"},
                       {"expiresAt", "2026-12-17T10:00:00Z"}};
}

// A key pressed and let go on `w`, as the keyboard sends it.
void key(QWidget* w, int k, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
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

    bench::PlatformProcess platform;
    const bool started = platform.start([](lp::Platform& p) {
        QJsonArray env;
        for (int i = 0; i < Many; ++i)
            env.append(QJsonObject{{"id", QStringLiteral("env-%1").arg(i)},
                                   {"key", QStringLiteral("SERVICE_SETTING_%1").arg(i, 4, 10, QLatin1Char('0'))},
                                   {"value", QStringLiteral("postgres://user:secret@db-%1.internal:5432/app").arg(i)},
                                   {"isSecret", i % 7 == 0}});
        // One value as long as the raw editor's longest line allows (past
        // what a row's field holds): the raw editor lays it out and types in it.
        QJsonObject longOne = env.at(1).toObject();
        longOne.insert(QStringLiteral("value"), QString(LongValue, QLatin1Char('v')));
        env.replace(1, longOne);
        p.state().neighbours.env[QStringLiteral("acme/api")] = env;
        QJsonArray previews;
        for (int i = 1; i <= Many; ++i)
            previews.append(previewEntry(i));
        p.server().script("GET", QStringLiteral("/api/projects/{ws}/services/{svc}/previews"),
                          lp::Reply::json(QJsonObject{{"previews", previews}}), -1);
    });
    if (!started) {
        out << "the platform did not start\n";
        return 1;
    }
    bench::SignedIn signedIn(platform);
    if (!signedIn.wait(out))
        return 1;
    Session& session = signedIn.session();
    bench::Window window({900, 1000});
    bench::Steps steps(out);

    {
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));
        out << QString::asprintf("the Variables tab with %d variables, from %.1f MiB:\n", Many, bench::statusMiB("VmRSS"));
        VariablesTab* tab = nullptr;
        steps.run("open the tab", [&] {
            tab = new VariablesTab(serviceContext(), &session);
            window.open(tab);
        }, [&] { return tab->state().loaded; });
        out << "  rows " << tab->rows().rowCount() << "\n";
        steps.run("paint it", [&] { tab->grab(); }, [] { return true; });
        int items = 0;
        steps.run("read it aloud", [&] { items = readAloud(QAccessible::queryAccessibleInterface(tab)); },
                  [] { return true; });
        out << "  accessible items " << items << "\n";
        VariablesList* list = tab->listView();
        list->setFocus();
        steps.run("End (to the last row)", [&] { key(list, Qt::Key_End); },
                  [&] { return list->currentRow() == Many - 1; });
        steps.run("Page Up", [&] { key(list, Qt::Key_PageUp); }, [] { return true; });
        steps.run("End again", [&] { key(list, Qt::Key_End); }, [] { return true; });
        steps.run("edit the last row", [&] { list->pressButton(Many - 1, QStringLiteral("edit")); },
                  [&] { return tab->editField() != nullptr; });
        bool saved = false;
        QObject::connect(tab, &VariablesTab::actionFinished, [&] { saved = true; });
        steps.run("save it (and the reload)", [&] {
            key(tab->editField(), Qt::Key_End);
            key(tab->editField(), Qt::Key_X, QStringLiteral("x"));
            tab->editSaveButton()->click();
        }, [&] { return saved; });
        steps.run("read it aloud again", [&] { items = readAloud(QAccessible::queryAccessibleInterface(tab)); },
                  [] { return true; });
        steps.run("the pointer over 40 rows (their selectable texts)", [&] {
            list->verticalScrollBar()->setValue(0);
            for (int row = 0; row < 40; ++row) {
                QMouseEvent move(QEvent::MouseMove, QPointF(list->rowRect(row).center()),
                                 list->viewport()->mapToGlobal(QPointF(list->rowRect(row).center())), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(list->viewport(), &move);
            }
        }, [] { return true; });
        steps.run(QString::asprintf("raw mode (a line of %d characters)", LongValue), [&] {
            tab->setMode(QStringLiteral("raw"));
        }, [&] { return tab->rawEditor()->isVisible(); });
        steps.run("type at the end of that line", [&] {
            PGTextArea* raw = tab->rawEditor();
            QTextCursor c = raw->textCursor();
            c.movePosition(QTextCursor::Start);
            c.movePosition(QTextCursor::NextBlock);
            c.movePosition(QTextCursor::EndOfBlock);
            raw->setTextCursor(c);
            raw->setFocus();
            key(raw, Qt::Key_X, QStringLiteral("x"));
            key(raw, Qt::Key_Y, QStringLiteral("y"));
        }, [&] { return tab->state().rawText != tab->state().rawOriginal; });
        steps.run("close it", [&] { window.open(new QWidget); }, [] { return true; });
    }

    {
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));
        out << QString::asprintf("the PR Previews tab with %d previews, from %.1f MiB:\n", Many, bench::statusMiB("VmRSS"));
        PreviewsTab* tab = nullptr;
        steps.run("open the tab", [&] {
            tab = new PreviewsTab(serviceContext(), &session);
            window.open(tab);
        }, [&] { return tab->model().enabled.has_value() && tab->rowCount() == Many; });
        steps.run("paint it", [&] { tab->grab(); }, [] { return true; });
        int items = 0;
        steps.run("read it aloud", [&] { items = readAloud(QAccessible::queryAccessibleInterface(tab)); },
                  [] { return true; });
        out << "  accessible items " << items << ", rows built " << tab->list()->builtRows() << "\n";
        SCPreviewRows* list = tab->list();
        list->setFocus();
        steps.run("End (to the last row)", [&] { key(list, Qt::Key_End); },
                  [&] { return list->currentRow() == Many - 1; });
        steps.run("Page Up", [&] { key(list, Qt::Key_PageUp); }, [] { return true; });
        steps.run("End again", [&] { key(list, Qt::Key_End); }, [] { return true; });
        steps.run("redeploy the last (and the reload)",
                  [&] { tab->pressRowButton(Many, QStringLiteral("redeploy")); },
                  [&] { return tab->model().busy.isEmpty(); });
        bool refreshed = false;
        steps.run("Refresh (the reload of 5,000)", [&] { tab->reload([&] { refreshed = true; }); },
                  [&] { return refreshed; });
        steps.run("read it aloud again", [&] { items = readAloud(QAccessible::queryAccessibleInterface(tab)); },
                  [] { return true; });
        steps.run("close it", [&] { window.open(new QWidget); }, [] { return true; });
    }
    return steps.verdict() ? 0 : 1;
}
