// bench_admin: the administrator console's long lists, loaded from the local
// platform (in a process of its own, so only the client's work counts): a
// search reply of 10,000 customers and a watchlist of 10,000 flags (with
// evidence), after a search whose reply holds a customer named with 1 MiB.
// Each is loaded and decoded as the screens do, put into its
// table, painted and scrolled to the end; the search is run again with the
// same rows; a flag's status is changed (its row shows the change under way,
// then the list is read again without it). Prints the time of each step, the
// longest stall of the GUI thread and the peak RSS, "within" or "OVER" the
// budget: no stall over 100 ms, peak RSS under 150 MB.
#include "core/Heap.h"
#include "BenchPlatform.h"
#include "Server.h"
#include "State.h"
#include "admin/AdminTable.h"
#include "admin/CustomersView.h"
#include "admin/WatchlistView.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "core/admin/WatchlistModel.h"
#include "kit/Theme.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

constexpr int Rows = 10000;


QByteArray usersBody()
{
    QJsonArray users;
    for (int i = 0; i < Rows; ++i)
        users.append(QJsonObject{{"id", QStringLiteral("usr_%1").arg(i)},
                                 {"email", QStringLiteral("customer.%1+tag@example-%2.com").arg(i).arg(i % 97)},
                                 {"name", QStringLiteral("Customer Number %1").arg(i)},
                                 {"githubUsername", QStringLiteral("gh-%1").arg(i)},
                                 {"isAdmin", i % 500 == 0},
                                 {"createdAt", "2026-01-02T03:04:05Z"},
                                 {"projects", i % 9},
                                 {"walletUsd", (i % 4000) * 1.25}});
    return QJsonDocument(QJsonObject{{"total", Rows}, {"users", users}}).toJson(QJsonDocument::Compact);
}

// A search reply of a few customers, one whose name and email are 1 MiB long.
QByteArray longCellBody()
{
    QString longText(1024 * 1024, QLatin1Char('w'));
    for (int i = 0; i < longText.size(); i += 9)
        longText[i] = QLatin1Char(' ');
    QJsonArray users;
    for (int i = 0; i < 5; ++i)
        users.append(QJsonObject{{"id", QStringLiteral("usr_long_%1").arg(i)},
                                 {"email", i == 2 ? longText + QStringLiteral("@example.com") : QStringLiteral("c%1@example.com").arg(i)},
                                 {"name", i == 2 ? longText : QStringLiteral("Customer %1").arg(i)},
                                 {"isAdmin", false},
                                 {"createdAt", "2026-01-02T03:04:05Z"},
                                 {"projects", i},
                                 {"walletUsd", 1.25 * i}});
    return QJsonDocument(QJsonObject{{"total", 5}, {"users", users}}).toJson(QJsonDocument::Compact);
}

QByteArray flagsBody()
{
    QJsonArray flags;
    for (int i = 0; i < Rows; ++i)
        flags.append(QJsonObject{{"id", QStringLiteral("flag_%1").arg(i)},
                                 {"kind", i % 3 ? "crypto-mining" : "phishing"},
                                 {"severity", i % 2 ? "high" : "medium"},
                                 {"status", "open"},
                                 {"subject", QStringLiteral("Sustained CPU on %1 containers").arg(i % 40)},
                                 {"userId", QStringLiteral("usr_%1").arg(i)},
                                 {"count", i % 20},
                                 {"firstSeenAt", "2026-12-01T00:00:00Z"},
                                 {"lastSeenAt", "2026-12-14T00:00:00Z"},
                                 {"note", i % 5 ? "" : "Seen before"},
                                 {"user", QJsonObject{{"id", QStringLiteral("usr_%1").arg(i)},
                                                      {"email", QStringLiteral("c%1@example.com").arg(i)}}},
                                 {"details", QJsonObject{{"cpu", 99.5}, {"pool", "stratum+tcp://pool.example:3333"},
                                                         {"containers", i % 40}}}});
    return QJsonDocument(QJsonObject{{"counts", QJsonObject{{"open", Rows}}}, {"flags", flags}})
        .toJson(QJsonDocument::Compact);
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
        // The search answers with every user, whatever its limit.
        p.server().script("GET", QStringLiteral("/api/admin/users"),
                          lp::Reply::raw(200, usersBody(), "application/json"), -1);
        // Its first answer (the newest script comes first): the long cell.
        p.server().script("GET", QStringLiteral("/api/admin/users"),
                          lp::Reply::raw(200, longCellBody(), "application/json"), 1);
        p.state().admin.flags.clear(); // the bench's flags alone
        for (const QJsonValue& f : QJsonDocument::fromJson(flagsBody()).object().value("flags").toArray())
            p.state().admin.flags.append(lp::AdminFlag::fromJson(f.toObject()));
    });
    if (!started) {
        out << "local platform did not start\n";
        return 1;
    }
    out << QString::asprintf("peak RSS at start %.1f MiB\n", bench::statusMiB("VmHWM"));

    bench::SignedIn signedIn(platform);
    if (!signedIn.wait(out))
        return 1;
    Session& session = signedIn.session();

    bench::Steps steps(out);
    Nav nav;
    auto window = std::make_unique<bench::Window>(QSize(1200, 800));
    std::unique_ptr<CustomersView> view;
    out << "customer search, a customer named with 1 MiB:\n";
    steps.run("open the view", [&] {
        view = std::make_unique<CustomersView>(&session, &nav);
        window->open(view.get());
    }, [] { return true; });
    steps.run("load and show the list", [] {},
              [&] { return view->table()->rows()->rowCount() == 5 && !view->list()->loading; });
    steps.run("paint", [&] { view->grab(); }, [] { return true; });
    steps.run("choose the long customer", [&] { view->table()->rows()->setSelectedKey(QStringLiteral("usr_long_2")); },
              [] { return true; });
    steps.run("resize and paint", [&] {
        view->resize(view->width() - 300, view->height());
        view->grab();
    }, [] { return true; });
    view.reset();
    window = std::make_unique<bench::Window>(QSize(1200, 800));
    bench::resetPeak();

    out << "customer search, " << Rows << " users:\n";
    // Opening the view (its request goes out), then the list arriving.
    steps.run("open the view", [&] {
        view = std::make_unique<CustomersView>(&session, &nav);
        window->open(view.get());
    }, [] { return true; });
    steps.run("load and show the list", [] {},
              [&] { return view->table()->rows()->rowCount() == Rows && !view->list()->loading; });
    steps.run("paint", [&] { view->grab(); }, [] { return true; });
    steps.run("scroll to the end and paint", [&] {
        view->table()->scrollToBottom();
        view->grab();
    }, [] { return true; });
    steps.run("choose a customer", [&] { view->table()->rows()->setSelectedKey(QStringLiteral("usr_9999")); },
              [] { return true; });
    const int scrolled = view->table()->verticalScrollBar()->value();
    steps.run("search again (the same rows)", [&] { emit view->searchField()->returnPressed(); },
              [&] { return !view->list()->loading; });
    out << QString::asprintf("  rows %d, scroll kept %s\n", view->table()->rows()->rowCount(),
                             view->table()->verticalScrollBar()->value() == scrolled ? "yes" : "NO");
    view.reset();

    bench::resetPeak();
    out << "watchlist, " << Rows << " flags, from " << QString::number(bench::statusMiB("VmRSS"), 'f', 1) << " MiB:\n";
    window = std::make_unique<bench::Window>(QSize(1000, 800));
    std::unique_ptr<WatchlistView> watch;
    steps.run("open the view", [&] {
        watch = std::make_unique<WatchlistView>(&session, AdminKit::OpenCustomer{});
        window->open(watch.get());
    }, [] { return true; });
    steps.run("load and show the list", [] {},
              [&] { return watch->table()->rows()->rowCount() == Rows && !watch->model()->list()->loading; });
    steps.run("paint", [&] { watch->grab(); }, [] { return true; });
    steps.run("scroll to the end and paint", [&] {
        watch->table()->scrollToBottom();
        watch->grab();
    }, [] { return true; });
    steps.run("mark a flag cleared (one row, then read again)",
              [&] { watch->model()->set(QStringLiteral("flag_5000"), QStringLiteral("cleared")); },
              [&] { return !watch->model()->busy(); });
    out << QString::asprintf("  rows %d\n", watch->table()->rows()->rowCount());
    watch.reset();

    steps.verdict();
    return 0;
}
