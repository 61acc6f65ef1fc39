// bench_meshdevices: the Devices tab of a Mesh network with 10,000 devices
// (a tenth of them waiting for approval). The local platform runs on a
// thread of its own, so only the client's work counts: loading and decoding
// the list, the table, searching as the user types, the filters and a
// reload. Prints the time of each step, the longest stall of the GUI thread
// (the widest gap between the ticks of a 1 ms timer) and the peak RSS.
// Budget: no stall over 100 ms, peak RSS under 150 MB.
#include "BenchProbe.h"
#include "Platform.h"
#include "State.h"
#include "core/Config.h"
#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "core/mesh/MeshDevices.h"
#include "kit/Theme.h"
#include "user/mesh/MeshDeviceItems.h"
#include "user/mesh/MeshListView.h"
#include "user/mesh/PGDevicesPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QSemaphore>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QJsonArray devices(int n)
{
    QJsonArray out;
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
        out.append(d);
    }
    return out;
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

    QThread serverThread;
    std::unique_ptr<lp::Platform> platform;
    QUrl origin;
    QSslCertificate ca;
    QString token;
    bool started = false;
    QSemaphore up;
    QObject::connect(&serverThread, &QThread::started, [&] {
        platform = std::make_unique<lp::Platform>();
        started = platform->start();
        if (started) {
            platform->state().meshDevices.networks[QStringLiteral("acme")].nodes = devices(Count);
            origin = platform->origin();
            ca = platform->caCertificate();
            token = platform->issueToken();
        }
        up.release();
    });
    serverThread.start();
    up.acquire();
    if (!started) {
        out << "local platform did not start\n";
        return 1;
    }
    Config::overrideForTests(origin, {ca});
    out << QString::asprintf("peak RSS at start %.1f MiB\n", bench::statusMiB("VmHWM"));

    MemoryTokenStore store;
    store.setToken(token);
    Session session(&store);
    if (!bench::spinUntil([&] { return session.state().kind == Session::State::Kind::SignedIn; })) {
        out << "not signed in\n";
        return 1;
    }

    bench::StallProbe watch;
    qint64 worst = 0;
    auto step = [&](const char* name, const std::function<void()>& act, const std::function<bool()>& done) {
        QElapsedTimer t;
        watch.restart();
        t.start();
        act();
        const bool ok = bench::spinUntil(done);
        QCoreApplication::processEvents();
        const qint64 ms = t.elapsed();
        worst = std::max(worst, watch.worstMs());
        out << QString::asprintf("%-34s %6lld ms, longest stall %4lld ms%s\n", name, ms, watch.worstMs(),
                                 ok ? "" : "  (DID NOT FINISH)");
        out.flush();
    };

    std::unique_ptr<PGDevicesPanel> panel;
    PGDevicesPanel::Args args;
    args.slug = QStringLiteral("acme");
    args.canAct = true;
    args.dnsSuffix = QStringLiteral("acme-net.mesh.internal");
    step("load 10,000 devices", [&] {
        panel = std::make_unique<PGDevicesPanel>(&session, args);
        panel->resize(1180, 1400);
        panel->show();
    }, [&] { return panel->model()->nodes() && panel->model()->nodes()->size() == Count; });
    out << QString::asprintf("  devices %lld, waiting %lld, rows %d\n", qlonglong(panel->model()->nodes()->size()),
                             qlonglong(panel->model()->waiting().size()), panel->items()->rowCount());

    const QString typed = QStringLiteral("device-99");
    for (int i = 1; i <= typed.size(); ++i) {
        const QString q = typed.left(i);
        step(qPrintable(QStringLiteral("search \"%1\"").arg(q)), [&] { panel->setSearch(q); }, [] { return true; });
    }
    out << QString::asprintf("  rows %d\n", panel->items()->rowCount());
    step("clear the search", [&] { panel->setSearch(QString()); }, [] { return true; });
    step("filter waiting", [&] { panel->setFilter(MeshDeviceText::Filter::Waiting); }, [] { return true; });
    step("filter offline > 7 days", [&] { panel->setFilter(MeshDeviceText::Filter::Offline); }, [] { return true; });
    step("filter all", [&] { panel->setFilter(MeshDeviceText::Filter::All); }, [] { return true; });
    step("scroll to the end", [&] { panel->table()->scrollToBottom(); }, [] { return true; });
    int loads = 0;
    step("reload (a Mesh change)", [&] {
        QObject::connect(panel->model(), &MeshDevicesModel::changed, panel.get(), [&] { ++loads; });
        emit session.meshChanged();
    }, [&] { return loads > 0; });

    out << QString::asprintf("longest stall %lld ms (budget 100 ms)\n", worst);
    out << QString::asprintf("peak RSS %.1f MiB (budget 150 MB)\n", bench::statusMiB("VmHWM"));

    panel.reset();
    QMetaObject::invokeMethod(platform.get(), [&] { platform.reset(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
