// bench_meshdevices: the Devices tab of a Mesh network with 10,000 devices
// (a tenth of them waiting for approval), then a network of 20 devices each
// named with 512 KiB (shown on arrival and again at each reload), then a
// device named with 1 MiB and the questions and sheets its row opens (Sign
// out, Cut off, Rename, Remove), each opened and shown. The local platform runs in a
// process of its own, so only the client's work counts: loading and decoding
// the list, the table, searching as the user types, the filters and a
// reload. Prints the time of each step, the longest stall of the GUI thread
// (the widest gap between the ticks of a 1 ms timer) and the peak RSS,
// "within" or "OVER" the budget: no stall over 100 ms, peak RSS under 150 MB.
#include "core/Heap.h"
#include "BenchPlatform.h"
#include "State.h"
#include "core/Session.h"
#include "core/mesh/MeshDevices.h"
#include "kit/Theme.h"
#include "user/mesh/MeshDeviceItems.h"
#include "user/mesh/MeshListView.h"
#include "user/mesh/PGDevicesPanel.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QList<lp::MeshDevice> devices(int n)
{
    QList<lp::MeshDevice> out;
    for (int i = 0; i < n; ++i) {
        QJsonObject d{{"id", QStringLiteral("n-%1").arg(i)},
                      {"name", QStringLiteral("device-%1").arg(i)},
                      {"hostname", QStringLiteral("host-%1").arg(i)},
                      {"user", QStringLiteral("user%1").arg(i % 40)},
                      {"tags", QJsonArray{i % 10 == 0 ? "tag:bremlo-pending" : "tag:server"}},
                      {"ipv4", QStringLiteral("100.64.%1.%2").arg(i / 250).arg(i % 250)},
                      {"ipv6", QStringLiteral("fd7a:115c:a1e0::%1").arg(i, 0, 16)},
                      {"online", i % 3 == 0},
                      {"lastSeen", QStringLiteral("2026-12-%1T10:00:00.000Z").arg(1 + i % 14, 2, 10, QLatin1Char('0'))},
                      {"expiry", "2027-06-01T00:00:00.000Z"},
                      {"createdAt", "2026-11-20T10:00:00.000Z"},
                      {"registerMethod", i % 2 ? "authkey" : "cli"}};
        if (i % 10 == 0)
            d.insert(QStringLiteral("pending"), true);
        out.append(lp::MeshDevice::fromJson(d));
    }
    return out;
}

// `n` devices whose names (and host names) are `chars` characters long.
QList<lp::MeshDevice> longNamed(int n, int chars)
{
    QList<lp::MeshDevice> out = devices(n);
    for (int i = 0; i < n; ++i) {
        QString name(chars, Qt::Uninitialized);
        for (int j = 0; j < chars; ++j)
            name[j] = QLatin1Char("device-long name "[(i + j) % 17]);
        out[i].name = name;
        out[i].hostname = name;
        out[i].pending = false;
    }
    return out;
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

    bench::PlatformProcess platform;
    constexpr int LongCount = 20;
    constexpr int LongChars = 512 * 1024;
    if (!platform.start([](lp::Platform& p) {
            p.state().meshDevices.networks[QStringLiteral("acme")].nodes = devices(Count);
            p.state().meshDevices.networks[QStringLiteral("wide")].nodes = longNamed(LongCount, LongChars);
            p.state().meshDevices.networks[QStringLiteral("named")].nodes = longNamed(1, 1024 * 1024);
        })) {
        out << "local platform did not start\n";
        return 1;
    }
    out << QString::asprintf("peak RSS at start %.1f MiB\n", bench::statusMiB("VmHWM"));

    bench::SignedIn signedIn(platform);
    if (!signedIn.wait(out))
        return 1;
    Session& session = signedIn.session();

    bench::Steps steps(out);

    bench::Window window(QSize(1180, 1400));
    std::unique_ptr<PGDevicesPanel> panel;
    PGDevicesPanel::Args args;
    args.slug = QStringLiteral("acme");
    args.canAct = true;
    args.dnsSuffix = QStringLiteral("acme-net.mesh.internal");
    // Opening the tab (its request goes out), then the list arriving.
    steps.run("open the Devices tab", [&] {
        panel = std::make_unique<PGDevicesPanel>(&session, args);
        window.open(panel.get());
    }, [] { return true; });
    steps.run("load 10,000 devices", [] {},
              [&] { return panel->model()->nodes() && panel->model()->nodes()->size() == Count; });
    out << QString::asprintf("  devices %lld, waiting %lld, rows %d\n", qlonglong(panel->model()->nodes()->size()),
                             qlonglong(panel->model()->waiting().size()), panel->items()->rowCount());

    const QString typed = QStringLiteral("device-99");
    for (int i = 1; i <= typed.size(); ++i) {
        const QString q = typed.left(i);
        steps.run(QStringLiteral("search \"%1\"").arg(q), [&] { panel->setSearch(q); }, [] { return true; });
    }
    out << QString::asprintf("  rows %d\n", panel->items()->rowCount());
    steps.run("clear the search", [&] { panel->setSearch(QString()); }, [] { return true; });
    steps.run("filter waiting", [&] { panel->setFilter(MeshDeviceText::Filter::Waiting); }, [] { return true; });
    steps.run("filter offline > 7 days", [&] { panel->setFilter(MeshDeviceText::Filter::Offline); }, [] { return true; });
    steps.run("filter all", [&] { panel->setFilter(MeshDeviceText::Filter::All); }, [] { return true; });
    steps.run("scroll to the end", [&] { panel->table()->scrollToBottom(); }, [] { return true; });
    int loads = 0;
    steps.run("reload (a Mesh change)", [&] {
        QObject::connect(panel->model(), &MeshDevicesModel::changed, panel.get(), [&] { ++loads; });
        emit session.meshChanged();
    }, [&] { return loads > 0; });

    panel.reset();

    // Names of megabytes in all: the budget is counted over the case's start.
    bench::resetPeak();
    steps.overStart(bench::statusMiB("VmRSS"));
    out << QString::asprintf("%d devices named with 512 KiB, from %.1f MiB:\n", LongCount, bench::statusMiB("VmRSS"));
    args.slug = QStringLiteral("wide");
    steps.run("open the Devices tab", [&] {
        panel = std::make_unique<PGDevicesPanel>(&session, args);
        window.open(panel.get());
    }, [] { return true; });
    steps.run("load 20 devices of 512 KiB names", [] {},
              [&] { return panel->model()->nodes() && panel->model()->nodes()->size() == LongCount; });
    steps.run("paint", [&] { panel->grab(); }, [] { return true; });
    steps.run("search \"long\"", [&] { panel->setSearch(QStringLiteral("long")); }, [] { return true; });
    steps.run("clear the search", [&] { panel->setSearch(QString()); }, [] { return true; });
    loads = 0;
    steps.run("reload (the poll)", [&] {
        QObject::connect(panel->model(), &MeshDevicesModel::changed, panel.get(), [&] { ++loads; });
        emit session.meshChanged();
    }, [&] { return loads > 0; });
    out << QString::asprintf("  rows %d\n", panel->items()->rowCount());

    panel.reset();

    // A device named with 1 MiB: what its row opens holds a slice of the name.
    bench::resetPeak();
    steps.overStart(bench::statusMiB("VmRSS"));
    out << QString::asprintf("a device named with 1 MiB, from %.1f MiB:\n", bench::statusMiB("VmRSS"));
    args.slug = QStringLiteral("named");
    steps.run("open the Devices tab", [&] {
        panel = std::make_unique<PGDevicesPanel>(&session, args);
        window.open(panel.get());
    }, [] { return true; });
    steps.run("load a device of a 1 MiB name", [] {},
              [&] { return panel->model()->nodes() && panel->model()->nodes()->size() == 1; });
    const PGMeshNode named = panel->model()->nodes()->first();
    for (const auto& [open, what] : {std::pair{MeshDevicesModel::Open::SignOut, "Sign out"},
                                     std::pair{MeshDevicesModel::Open::Quarantine, "Cut off"},
                                     std::pair{MeshDevicesModel::Open::Rename, "Rename"},
                                     std::pair{MeshDevicesModel::Open::Remove, "Remove"}}) {
        QDialog* dialog = nullptr;
        steps.run(QStringLiteral("open %1 and show it").arg(QLatin1String(what)),
                  [&, open = open] { panel->model()->setOpen(open, named); },
                  [&] {
                      dialog = bench::shownDialog();
                      return dialog != nullptr;
                  });
        steps.run(QStringLiteral("paint %1").arg(QLatin1String(what)), [&] { dialog->grab(); }, [] { return true; });
        steps.run(QStringLiteral("close %1").arg(QLatin1String(what)), [&] { dialog->reject(); },
                  [] { return bench::shownDialog() == nullptr; });
        panel->model()->close();
    }

    steps.verdict();

    panel.reset();
    return 0;
}
