// bench_servicecore: a service's Deployments and Overview tabs when every
// list the server sends holds 5,000 rows (a server that ignores the
// deployments' limit; 5,000 volumes, all active, so the Overview asks for
// each one's usage; 5,000 health probes, metric samples and variables).
// Each case opens its tab, paints it, reads its accessibility tree whole,
// goes to the end (the history's End key; the Overview's page to its
// bottom), reads it again, acts on a row (the last deployment's logs and its
// re-run; the Overview's deploy) and polls. The local platform runs in a
// process of its own, so only the client's work counts. Prints each step's
// time, the longest stall of the GUI thread and the peak RSS over the
// case's start. Budget: no stall over 100 ms, peak RSS under 150 MiB over
// the case's start.
//
// Usage: bench_servicecore [rows]
#include "core/Heap.h"
#include "BenchPlatform.h"
#include "Http.h"
#include "Server.h"
#include "State.h"
#include "core/Session.h"
#include "core/TabContext.h"
#include "core/servicecore/SCDeploymentItems.h"
#include "kit/Theme.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/frames/TabScroll.h"
#include "user/tabs/servicecore/DeploymentsTab.h"
#include "user/tabs/servicecore/OverviewActionsCard.h"
#include "user/tabs/servicecore/SCDeploymentRows.h"
#include "user/tabs/servicecore/SCLogSheet.h"
#include "user/tabs/servicecore/ServiceOverviewTab.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextStream>

namespace {

// Needs the QApplication to exist, because QCoreApplication::arguments() reads the command line
// from it; main() therefore calls this after constructing the app. Text that is no number turns
// into 0 and is raised to 1, so "abc" gives a run with one row, not 5000.
int rowsWanted()
{
    const QStringList args = QCoreApplication::arguments();
    return args.size() > 1 ? std::max(1, args.at(1).toInt()) : 5000;
}

// Builds n rows whose values depend on the index alone, so two runs with the same count measure
// the same data. Statuses repeat every six rows, except that the last is "failed" whatever n is:
// with n = 3 the cycle alone would make it "building". main() acts on that last row.
QJsonArray deployments(int n)
{
    static const char* const statuses[] = {"success", "failed", "building", "success", "error", "success"};
    QJsonArray out;
    for (int i = 0; i < n; ++i) {
        // The hash stays seven hex digits and differs from row to row, since the index is added to
        // 0x1000000: row 10 gets 100000a.
        QJsonObject d{{"id", QStringLiteral("dep-%1").arg(i)},
                      {"status", i == n - 1 ? "failed" : statuses[i % 6]},
                      {"commitHash", QStringLiteral("%1").arg(0x1000000 + i, 7, 16)},
                      {"commitMessage", QStringLiteral("Fix the checkout flow for order %1").arg(i)},
                      {"branch", QStringLiteral("feature-%1").arg(i)},
                      {"author", QStringLiteral("dana%1").arg(i % 40)},
                      {"environment", i % 2 ? "production" : "staging"},
                      {"durationSec", 40 + i % 90},
                      {"stageTimings", QJsonObject{{"clone", 3}, {"build", 30}, {"release", 4}, {"health", 2}}},
                      {"createdAt", "2026-12-01T10:00:00.000Z"},
                      {"startedAt", "2026-12-01T10:00:00.000Z"},
                      {"completedAt", "2026-12-01T10:01:00.000Z"}};
        // Row 3 is a "success" in the cycle. With fewer than four rows no deployment is marked
        // active.
        if (i == 3)
            d.insert("isActive", true);
        out.append(d);
    }
    return out;
}

void prepare(lp::Platform& p, int n)
{
    // The braces are literal text handed to the platform as part of the path; no arg() fills them
    // in.
    const QString svc = QStringLiteral("/api/projects/{ws}/services/{svc}");
    p.server().script("GET", svc + QStringLiteral("/deployments"),
                      lp::Reply::json(QJsonObject{{"deployments", deployments(n)}}), -1);
    QJsonArray volumes, points, checks, vars;
    // One pass fills four lists of equal length. They travel by different routes: volumes go into
    // the platform's state, points and checks into replies of their own, and vars inside the
    // service's reply.
    for (int i = 0; i < n; ++i) {
        volumes.append(QJsonObject{{"id", QStringLiteral("vol-%1").arg(i)}, {"name", QStringLiteral("data-%1").arg(i)},
                                   {"mountPath", QStringLiteral("/data/%1").arg(i)}, {"sizeGB", 1 + i % 10},
                                   {"status", "active"}, {"usedGB", 0.25}});
        points.append(QJsonObject{{"timestamp", "2026-12-01T10:00:00.000Z"}, {"cpuPercent", i % 50},
                                  {"memoryMB", 100 + i % 70}, {"diskMB", 10}});
        // Every 17th probe fails, beginning with probe 0: 295 of 5000.
        checks.append(QJsonObject{{"ok", i % 17 != 0}, {"responseMs", 80 + i % 140}, {"checkedAt", "2026-12-01T10:00:00.000Z"}});
        vars.append(QJsonObject{{"key", QStringLiteral("VAR_%1").arg(i)}});
    }
    // The key joins the workspace slug and the service slug that serviceContext() sets; change
    // them together.
    p.state().storage.volumes.insert(QStringLiteral("acme/api"), volumes);
    p.server().script("GET", svc + QStringLiteral("/metrics/history"), lp::Reply::json(QJsonObject{{"metrics", points}}), -1);
    // The summary figures are constants, not worked out from the checks, so they stay the same for
    // any row count.
    p.server().script("GET", svc + QStringLiteral("/uptime"),
                      lp::Reply::json(QJsonObject{{"uptimePercent", 99.2}, {"avgMs", 140}, {"p95Ms", 210}, {"checks", checks}}),
                      -1);
    p.server().script("GET", svc,
                      lp::Reply::json(QJsonObject{{"service", QJsonObject{{"id", "svc-api"}, {"name", "api"},
                                                                          {"repoUrl", "https://github.com/acme/api"},
                                                                          {"port", 8080}, {"envVariables", vars}}}}),
                      -1);
}

// Describes the workspace and service by hand instead of taking them from the session, so its id
// and slugs must agree with what prepare() sets up. Both callbacks are empty: whatever a tab
// reports through them has no effect here.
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
    return TabContext::make(w, CanvasNode(s), [] {}, [] {});
}

// Every name, description and text of the accessibility tree under `iface`,
// as a screen reader reads a window; returns how many items it read.
int readAloud(QAccessibleInterface* iface, int depth = 0)
{
    // A null or invalid child counts as 0 and ends that branch. The root has depth 0, so 61 levels
    // are read at most, which bounds the recursion.
    if (!iface || !iface->isValid() || depth > 60)
        return 0;
    int n = 1;
    // The answers are dropped on purpose of measurement: asking is what makes the widgets work out
    // their texts and geometry, and that work is what the step times.
    iface->text(QAccessible::Name);
    iface->text(QAccessible::Description);
    iface->text(QAccessible::Value);
    iface->rect();
    for (int i = 0; i < iface->childCount(); ++i)
        n += readAloud(iface->child(i), depth + 1);
    return n;
}

// sendEvent() delivers at once, so the widget has handled the key when this returns and a grab()
// right after it paints the result. Only the press is sent, with no release.
void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Presses the button of the question shown whose text is `text`.
bool answer(const QString& text)
{
    // The text must match exactly, including any mnemonic ampersand. Returns right after the
    // click, since the click may close the dialog and its buttons must not be touched again. The
    // callers ignore the result; a missed button shows up as a step whose end condition is not
    // met.
    QDialog* d = bench::shownDialog();
    if (!d)
        return false;
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
        if (b->text() == text) {
            b->click();
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin while being constructed.
    // A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);
    const int n = rowsWanted();

    // Locals are destroyed in reverse order, so the window goes before the signed-in session, and
    // the platform last.
    bench::PlatformProcess platform;
    if (!platform.start([n](lp::Platform& p) { prepare(p, n); })) {
        out << "local platform did not start\n";
        return 1;
    }
    bench::SignedIn signedIn(platform);
    if (!signedIn.wait(out))
        return 1;
    Session& session = signedIn.session();
    bench::Steps steps(out);
    bench::Window window(QSize(760, 1000));
    // The window has drawn text before a tab opens in it, as the app's has:
    // loading the fonts is the process's, not the tab's.
    {
        auto* text = new QLabel(QStringLiteral("Deployments · Overview"));
        window.open(text);
        text->grab();
    }

    {
        // The peak is reset before the baseline is taken, so memory used by start-up or an earlier
        // case doesn't count. A case that starts at 90 MiB and peaks at 200 has used 110.
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));
        out << QString::asprintf("the Deployments tab with %d deployments, from %.1f MiB:\n", n, bench::statusMiB("VmRSS"));
        // Declared outside the step because the action assigns it and the end condition reads it
        // afterwards, both by reference.
        DeploymentsTab* tab = nullptr;
        steps.run("open the tab", [&] {
            tab = new DeploymentsTab(serviceContext(), &session);
            window.open(tab);
        }, [&] { return tab->loadsApplied() >= 1; });
        // grab() paints before it returns, so nothing is left to wait for and the end condition is
        // simply true.
        steps.run("paint it", [&] { tab->grab(); }, [] { return true; });
        int items = 0;
        steps.run("read it aloud", [&] { items = readAloud(QAccessible::queryAccessibleInterface(tab)); },
                  [] { return true; });
        out << "  accessible items " << items << ", rows " << tab->items()->rowCount() << ", built "
            << tab->rowList()->builtRows() << "\n";
        SCDeploymentRows* rows = tab->rowList();
        steps.run("End in the list", [&] {
            rows->setFocus();
            key(rows, Qt::Key_End);
            tab->grab();
        }, [] { return true; });
        steps.run("read it aloud at the end", [&] { items = readAloud(QAccessible::queryAccessibleInterface(tab)); },
                  [] { return true; });
        out << "  accessible items " << items << ", current row " << rows->currentRow() << "\n";
        // Finishes with End as well, putting the current row back on the last deployment, which
        // the log and re-run steps act on.
        steps.run("Page Up, Home", [&] {
            key(rows, Qt::Key_PageUp);
            key(rows, Qt::Key_Home);
            key(rows, Qt::Key_End);
            tab->grab();
        }, [] { return true; });
        // The sheet can exist while its text is still loading, so the end condition checks for
        // both.
        steps.run("the last row's logs", [&] {
            key(rows, Qt::Key_Left);
            key(rows, Qt::Key_Return);
        }, [&] { return tab->logSheet() && !tab->logSheet()->isLoading(); });
        steps.run("close the logs", [&] { tab->logSheet()->reject(); }, [&] { return !tab->logSheet(); });
        // Right starts from wherever Left put the selection in the logs step, so these two steps
        // must keep their order. The question stays open for the next step to answer.
        steps.run("the last row's Re-run", [&] {
            key(rows, Qt::Key_Right);
            key(rows, Qt::Key_Return);
        }, [&] { return bench::shownDialog() != nullptr; });
        // Read before the click, so only a later load ends the step: from 1, it waits for 2. An
        // error ends it too.
        const int loads = tab->loadsApplied();
        steps.run("re-deploy it (and reload)", [&] { answer(QStringLiteral("Re-deploy")); },
                  [&] { return tab->loadsApplied() > loads || tab->error(); });
        // Lives outside the step because the load's callback may set it after the action has
        // returned.
        bool done = false;
        steps.run("load it again (a poll)", [&] { tab->load([&] { done = true; }); }, [&] { return done; });
        out << "  current row " << rows->currentRow() << " of " << tab->items()->rowCount() << "\n";
        // An empty widget takes the tab's place before the next case reads its baseline.
        window.open(new QWidget);
    }

    {
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));
        out << QString::asprintf("the Overview tab with lists of %d, from %.1f MiB:\n", n, bench::statusMiB("VmRSS"));
        ServiceOverviewTab* tab = nullptr;
        steps.run("open the tab", [&] {
            tab = new ServiceOverviewTab(serviceContext(), &session);
            window.open(tab);
        }, [&] { return tab->model().loaded; });
        // Nothing to trigger: opening the tab already started this. A missing total counts as 0,
        // so the step ends only once a total above zero is in.
        steps.run("the volumes' usage", [] {}, [&] { return tab->model().volUsedGB.value_or(0) > 0; });
        steps.run("paint it", [&] { tab->grab(); }, [] { return true; });
        int items = 0;
        steps.run("read it aloud", [&] { items = readAloud(QAccessible::queryAccessibleInterface(tab)); },
                  [] { return true; });
        out << "  accessible items " << items << ", deployments kept " << tab->model().deps.size() << ", volumes "
            << tab->model().volumes.size() << "\n";
        // Needs a TabScroll somewhere below the tab. Painting inside the step adds the cost of
        // drawing the end of the page.
        steps.run("scroll to the end", [&] {
            QScrollBar* bar = tab->findChild<TabScroll*>()->verticalScrollBar();
            bar->setValue(bar->maximum());
            tab->grab();
        }, [] { return true; });
        steps.run("Deploy", [&] { tab->quickActions()->deployButton()->click(); },
                  [&] { return bench::shownDialog() != nullptr; });
        // Waits for the deploy to finish and for its question to be gone, so the refresh after it
        // starts with no dialog open.
        steps.run("confirm it", [&] { answer(QStringLiteral("Deploy")); },
                  [&] { return !tab->model().acting && !bench::shownDialog(); });
        const int passes = tab->passesApplied();
        steps.run("load it again (Refresh)", [&] { tab->refreshOnce(); },
                  [&] { return tab->passesApplied() > passes; });
        steps.run("read it aloud again", [&] { items = readAloud(QAccessible::queryAccessibleInterface(tab)); },
                  [] { return true; });
        window.open(new QWidget);
    }
    // The exit code is 1 for a failed verdict, but also when the platform or the sign-in fails
    // earlier; the printed text tells them apart.
    return steps.verdict() ? 0 : 1;
}
