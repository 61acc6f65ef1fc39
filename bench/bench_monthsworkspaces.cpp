// bench_monthsworkspaces: two screens that once froze on what the server sent.
// The revenue pane with month labels of 1 MiB (12 months, two labels long),
// and with 5,000 months: opened, loaded and drawn, resized, read by assistive
// technology (the chart's columns and labels are bounded by its width). The
// workspace switcher's popover with 5,000 workspaces: opened, drawn, walked
// from the keyboard (End, Page Up, Home, Page Down), its accessibility tree
// read after each step, and the list loaded again. The local platform runs in
// a process of its own. Prints each step's time, the longest stall of the GUI
// thread and the peak RSS, "within" or "OVER" the budget (100 ms, +150 MiB).
#include "core/Heap.h"
#include "BenchPlatform.h"
#include "Server.h"
#include "State.h"
#include "admin/RevenueView.h"
#include "admin/StackedBars.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "user/workspaces/SBWorkspaceList.h"
#include "user/workspaces/WorkspacePopover.h"
#include "user/workspaces/WorkspaceSwitcher.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QListView>
#include <QTextStream>

#include <memory>

namespace {

constexpr int Workspaces = 5000;
constexpr int WideMonths = 5000;

// The remainders make neighbouring bars differ while keeping them in a narrow range: subscriptions
// 1000 to 1069, top-ups 200 to 212, usage 300 to 330.
QJsonObject revenueWithManyMonths()
{
    QJsonArray months;
    for (int i = 0; i < WideMonths; ++i)
        months.append(QJsonObject{{"month", QStringLiteral("M%1").arg(i)}, {"subscriptionsUsd", 1000 + i % 70},
                                  {"topupsUsd", 200 + i % 13}, {"usageUsd", 300 + i % 31}});
    return QJsonObject{{"mrrUsd", 12345.5}, {"paidCustomers", 321}, {"monthly", months}};
}

QJsonObject revenueWithLongMonths()
{
    QJsonArray months;
    for (int i = 0; i < 12; ++i) {
        QString label = QStringLiteral("2026-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        // The first two labels are "2026-01" or "2026-02", then 1,048,576 letters, then 0 or 1, so
        // they differ at both ends and are 1,048,584 characters long. QString keeps two bytes for
        // each character, so one label takes about 2 MiB in memory.
        if (i < 2)
            label += QString(1024 * 1024, QLatin1Char('m')) + QString::number(i);
        months.append(QJsonObject{{"month", label}, {"subscriptionsUsd", 1000 + i * 10}, {"topupsUsd", 200 + i},
                                  {"usageUsd", 300 + i * 3}});
    }
    return QJsonObject{{"mrrUsd", 12345.5}, {"paidCustomers", 321}, {"monthly", months}};
}

// Every name, description and value of the accessibility tree under `widget`
// (what a screen reader reads when it walks the window): the characters read.
qsizetype readTree(QAccessibleInterface* iface, int depth = 0)
{
    // child() may return null, which counts as nothing read. The depth limit bounds the recursion,
    // whatever tree the widgets report.
    if (!iface || depth > 40)
        return 0;
    qsizetype n = iface->text(QAccessible::Name).size() + iface->text(QAccessible::Description).size()
        + iface->text(QAccessible::Value).size();
    for (int i = 0; i < iface->childCount(); ++i)
        n += readTree(iface->child(i), depth + 1);
    return n;
}

// sendEvent() delivers the key at once, so the widget has handled it on return and the paint and
// read that follow in the same step see its effect.
void key(QWidget* to, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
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
        p.state().admin.revenue = revenueWithLongMonths();
        // The second load of the revenue: 5,000 months.
        p.server().script("GET", QStringLiteral("/api/admin/revenue"), lp::Reply::json(revenueWithManyMonths()), -1);
        // The first pane asks for the revenue twice, when it opens and at the refresh step, and
        // the 2 covers both; the pane opened after it then gets the 5,000 months. A load added to
        // the first case needs this number raised.
        p.server().script("GET", QStringLiteral("/api/admin/revenue"), lp::Reply::json(revenueWithLongMonths()), 2);
        // A reference into the platform's state: the workspaces are added after those already
        // there. isOwner and role come from the same test and so agree, and every 500th workspace
        // is pinned, which makes ten.
        QJsonArray& projects = p.state().workspaces.projects;
        for (int i = 0; i < Workspaces; ++i)
            projects.append(QJsonObject{{"id", QStringLiteral("ws-bench-%1").arg(i)},
                                        {"name", QStringLiteral("Bench workspace %1").arg(i)},
                                        {"slug", QStringLiteral("bench-%1").arg(i)},
                                        {"isOwner", i % 3 == 0},
                                        {"role", i % 3 == 0 ? "owner" : "member"},
                                        {"pinned", i % 500 == 0},
                                        {"serviceCount", i % 7},
                                        {"databaseCount", i % 3}});
    });
    if (!started) {
        out << "local platform did not start\n";
        return 1;
    }
    bench::SignedIn signedIn(platform);
    if (!signedIn.wait(out))
        return 1;
    Session& session = signedIn.session();
    bench::Steps steps(out);

    // The peak is reset and the current RSS read before the pane is built, so what start and
    // sign-in used is not counted as growth of this case.
    bench::resetPeak();
    const double revenueStart = bench::statusMiB("VmRSS");
    out << QString::asprintf("revenue, 12 months, two labels of 1 MiB, from %.1f MiB:\n", revenueStart);
    steps.overStart(revenueStart);
    auto window = std::make_unique<bench::Window>(QSize(1200, 900));
    std::unique_ptr<RevenueView> revenue;
    steps.run("open the pane", [&] {
        revenue = std::make_unique<RevenueView>(&session, AdminKit::OpenCustomer{});
        window->open(revenue.get());
    }, [] { return true; });
    // The action is empty because opening the pane has already started the load; the step only
    // waits. chart() is tested first since it can be null until there is something to draw.
    steps.run("load and show the chart", [] {}, [&] { return revenue->chart() && !revenue->revenue()->loading; });
    steps.run("paint", [&] { revenue->grab(); }, [] { return true; });
    // The narrower width makes the pane lay itself out again, and grab() draws it within the step
    // instead of leaving the paint to a later event.
    steps.run("resize and paint", [&] {
        revenue->resize(revenue->width() - 300, revenue->height());
        revenue->grab();
    }, [] { return true; });
    qsizetype read = 0;
    steps.run("read the accessibility tree", [&] { read = readTree(QAccessible::queryAccessibleInterface(revenue.get())); },
              [] { return true; });
    // The wait relies on load() having set loading by the time it returns; otherwise the state
    // left by the earlier load would end the step at once.
    steps.run("refresh", [&] { revenue->load(); }, [&] { return !revenue->revenue()->loading; });
    // -1 categories means that there is no chart.
    out << QString::asprintf("  categories %lld, characters read %lld\n",
                             qlonglong(revenue->chart() ? revenue->chart()->categories().size() : -1), qlonglong(read));
    // The pane goes before its window. A Qt parent deletes its children, so if the window were the
    // pane's parent, the other order would leave this pointer to delete it a second time.
    revenue.reset();
    window.reset();

    // The same pane with 5,000 months (short labels): the server decides how
    // many come.
    bench::resetPeak();
    const double wideStart = bench::statusMiB("VmRSS");
    out << QString::asprintf("revenue, %d months, from %.1f MiB:\n", WideMonths, wideStart);
    steps.overStart(wideStart);
    window = std::make_unique<bench::Window>(QSize(1200, 900));
    steps.run("open the pane", [&] {
        revenue = std::make_unique<RevenueView>(&session, AdminKit::OpenCustomer{});
        window->open(revenue.get());
    }, [] { return true; });
    steps.run("load and show the chart", [] {}, [&] { return revenue->chart() && !revenue->revenue()->loading; });
    steps.run("paint", [&] { revenue->grab(); }, [] { return true; });
    steps.run("resize and paint", [&] {
        revenue->resize(revenue->width() - 300, revenue->height());
        revenue->grab();
    }, [] { return true; });
    steps.run("read the accessibility tree", [&] { read = readTree(QAccessible::queryAccessibleInterface(revenue.get())); },
              [] { return true; });
    // Categories counts the months that came, columns and labels what was laid out for the width.
    // With 5,000 months the first should be far above the others if the width bounds the work.
    if (StackedBars* chart = revenue->chart())
        out << QString::asprintf("  categories %lld, columns laid out %lld, labels %lld, characters read %lld\n",
                                 qlonglong(chart->categories().size()), qlonglong(chart->columns().size()),
                                 qlonglong(chart->labels().size()), qlonglong(read));
    revenue.reset();
    window.reset();

    bench::resetPeak();
    const double popoverStart = bench::statusMiB("VmRSS");
    out << QString::asprintf("workspace popover, %d workspaces, from %.1f MiB:\n", Workspaces, popoverStart);
    steps.overStart(popoverStart);
    Nav nav;
    QWidget host;
    host.resize(400, 300);
    host.show();
    // Null until the first step's action has run. The host is its parent, but it is deleted by
    // hand below, while the host, nav and session it was given are still alive.
    WorkspaceSwitcher* sw = nullptr;
    steps.run("the switcher and its list", [&] {
        sw = new WorkspaceSwitcher(&session, &nav, &host);
        sw->show();
    },
              [&] { return nav.workspace().has_value() && !sw->list()->loading; });
    steps.run("open the popover (and load)", [&] { sw->setOpen(true); }, [&] { return !sw->list()->loading; });
    // These pointers are taken once, after the popover has opened, and used in the steps below,
    // through the searches and the second load. They must not be used after the switcher is
    // deleted.
    SBWorkspaceList* list = sw->popover()->listView();
    QListView* rows = list->rowsView();
    // Qt owns the interface and keeps it in its cache, so it is not deleted here.
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(sw->popover());
    steps.run("paint", [&] { sw->popover()->grab(); }, [] { return true; });
    steps.run("read the accessibility tree", [&] { read = readTree(tree); }, [] { return true; });
    // The search text occurs in 1,111 of the bench names: workspace 4, 40 to 49, 400 to 499 and
    // 4000 to 4999. Painting comes before reading, so the tree is read with the filtered rows
    // drawn.
    steps.run("type a search, then read", [&] {
        sw->setQuery(QStringLiteral("workspace 4"));
        sw->popover()->grab();
        readTree(tree);
    }, [] { return true; });
    steps.run("clear the search, then read", [&] {
        sw->setQuery(QString());
        sw->popover()->grab();
        readTree(tree);
    }, [] { return true; });
    // The focus event is sent straight to the rows, so it reaches them even if the window is not
    // active, as may be the case offscreen.
    steps.run("keyboard in", [&] {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(rows, &in);
        readTree(tree);
    }, [] { return true; });
    // The order matters, as each key starts from where the last one left the keyboard: End before
    // Page Up, so there is room to move up, and Home before Page Down and Down.
    for (const auto& [name, k] : {std::pair{"End, then read", int(Qt::Key_End)}, std::pair{"Page Up, then read", int(Qt::Key_PageUp)},
                                  std::pair{"Home, then read", int(Qt::Key_Home)},
                                  std::pair{"Page Down, then read", int(Qt::Key_PageDown)},
                                  std::pair{"Down, then read", int(Qt::Key_Down)}})
        steps.run(QString::fromLatin1(name), [&, k = k] {
            key(rows, k);
            sw->popover()->grab();
            readTree(tree);
        }, [] { return true; });
    // The list is replaced while the keyboard stands on a line inside it, and the line printed
    // below tells where it stands afterwards. The read is a step of its own, so its time is not
    // mixed with that of the load.
    steps.run("load again, then read", [&] { sw->load(); }, [&] { return !sw->list()->loading; });
    steps.run("read after the load", [&] { readTree(tree); }, [] { return true; });
    out << QString::asprintf("  lines %d, accessible items of the rows %d, keyboard on line %d\n", list->rowsModel()->rowCount(),
                             QAccessible::queryAccessibleInterface(rows)->childCount(), list->keyboardRow());
    steps.run("close", [&] { sw->setOpen(false); }, [] { return true; });
    delete sw;

    // The result is only printed here: the exit code is 0 whenever the run gets this far.
    steps.verdict();
    return 0;
}
