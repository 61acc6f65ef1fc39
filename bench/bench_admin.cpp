// bench_admin: the administrator console's long lists. Decodes a search
// reply of 10,000 customers and a watchlist of 10,000 flags (with evidence),
// puts each into its table, paints the table and scrolls it to the end.
// Prints the time of each step on the GUI thread (the longest is the longest
// stall the window would see) and the peak resident memory. Budget: under
// 100 ms per step, under 150 MB.
#include "BenchProbe.h"
#include "admin/AdminTable.h"
#include "admin/CustomersView.h"
#include "core/Decode.h"
#include "core/Nav.h"
#include "core/admin/AdminLists.h"
#include "core/records/admin/UserList.h"
#include "core/records/admin/Watchlist.h"
#include "kit/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <functional>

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
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);
    qint64 longest = 0;
    QString longestStep;
    const auto step = [&](const QString& name, const std::function<void()>& f) {
        QElapsedTimer t;
        t.start();
        f();
        const qint64 ms = t.elapsed();
        out << QStringLiteral("  %1: %2 ms\n").arg(name).arg(ms);
        out.flush();
        if (ms > longest) {
            longest = ms;
            longestStep = name;
        }
    };

    out << "customer search, " << Rows << " users:\n";
    const QByteArray users = usersBody();
    std::optional<UserList> list;
    step(QStringLiteral("decode the reply"), [&] { list = dec::parse<UserList>(users); });
    if (!list || !list->users)
        return 1;
    Nav nav;
    CustomersView view(nullptr, &nav);
    view.resize(1200, 800);
    view.show();
    QApplication::processEvents();
    step(QStringLiteral("fill the list"), [&] { view.table()->setRows(AdminLists::users(*list->users)); });
    step(QStringLiteral("paint"), [&] { view.grab(); });
    step(QStringLiteral("scroll to the end and paint"), [&] {
        view.table()->scrollToBottom();
        view.grab();
    });
    step(QStringLiteral("choose a customer"), [&] { view.table()->rows()->setSelectedKey(QStringLiteral("usr_9999")); });

    out << "watchlist, " << Rows << " flags:\n";
    const QByteArray flags = flagsBody();
    std::optional<Watchlist> watch;
    step(QStringLiteral("decode the reply"), [&] { watch = dec::parse<Watchlist>(flags); });
    if (!watch || !watch->flags)
        return 1;
    AdminTable table;
    table.setMaxVisibleRows(8);
    table.resize(1000, 600);
    table.show();
    step(QStringLiteral("fill the list"), [&] { table.setRows(AdminLists::flags(*watch->flags, std::nullopt)); });
    step(QStringLiteral("paint"), [&] { table.grab(); });
    step(QStringLiteral("a change under way (rows rebuilt)"),
         [&] { table.setRows(AdminLists::flags(*watch->flags, QStringLiteral("flag_5000"))); });
    step(QStringLiteral("scroll to the end and paint"), [&] {
        table.scrollToBottom();
        table.grab();
    });

    out << QStringLiteral("longest stall: %1 ms (%2); budget 100 ms\n").arg(longest).arg(longestStep);
    out << QStringLiteral("peak RSS: %1 MiB; budget 150 MB\n").arg(bench::statusMiB("VmHWM"), 0, 'f', 1);
    return 0;
}
