// bench_dns: the Domains pane with a zone of 20,000 DNS records. The local
// platform runs on a thread of its own, so only the client's work counts:
// loading and decoding the zone, filtering as the user types, sorting and
// paging through it. Prints the time of each step, the longest stall of the
// GUI thread (the widest gap between the ticks of a 1 ms timer) and the peak
// RSS. Budget: no stall over 100 ms, peak RSS under 150 MB.
#include "BenchProbe.h"
#include "Platform.h"
#include "core/Config.h"
#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "core/dns/DnsModel.h"
#include "kit/Theme.h"
#include "user/dns/DomainsPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace {


} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);

    // The platform lives on its own thread: serialising its replies is not the client's time.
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
    DomainsPage page(&session, nullptr);
    page.resize(1400, 1000);
    page.show();
    DnsModel* m = page.model();
    if (!bench::spinUntil([&] { return !m->state().loading && m->state().zonesLoading == 0 && m->state().recordsLoading == 0; })) {
        out << "the pane did not load\n";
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
        QCoreApplication::processEvents(); // the redraw after the last change
        const qint64 ms = t.elapsed();
        worst = std::max(worst, watch.worstMs());
        out << QString::asprintf("%-34s %6lld ms, longest stall %4lld ms%s\n", name, ms, watch.worstMs(),
                                 ok ? "" : "  (DID NOT FINISH)");
        out.flush();
    };

    PGCFZone bulk;
    for (const PGCFZone& z : m->state().zones)
        if (z.name == QLatin1String("bulk-records.example"))
            bulk = z;
    step("load 20,000 records", [&] { m->selectZone(bulk); },
         [&] { return m->state().recordsLoading == 0 && m->state().records.size() == 20000; });
    out << QString::asprintf("  records %lld, shown %lld, pages %d\n", qlonglong(m->state().records.size()),
                             qlonglong(m->shownCount()), m->totalPages());

    const QString typed = QStringLiteral("api-1");
    for (int i = 1; i <= typed.size(); ++i) {
        const QString q = typed.left(i);
        step(qPrintable(QStringLiteral("filter \"%1\"").arg(q)), [&] { m->setFilter(q); }, [] { return true; });
    }
    out << QString::asprintf("  shown %lld\n", qlonglong(m->shownCount()));
    step("clear the filter", [&] { m->setFilter(QString()); }, [] { return true; });
    step("100 per page", [&] { m->setPerPage(100); }, [] { return true; });
    for (int p : {2, 50, 200})
        step(qPrintable(QStringLiteral("page %1").arg(p)), [&] { m->setPage(p); }, [] { return true; });
    step("sort by name", [&] { m->setSort(DnsModel::Sort::Name, Qt::AscendingOrder); }, [] { return true; });
    step("sort by TTL, descending", [&] { m->setSort(DnsModel::Sort::Ttl, Qt::DescendingOrder); }, [] { return true; });
    step("filter \"mx\" while sorted", [&] { m->setFilter(QStringLiteral("mx")); }, [] { return true; });
    step("refresh the zone", [&] { m->refreshRecords(); },
         [&] { return m->state().recordsLoading == 0; });

    out << QString::asprintf("longest stall %lld ms (budget 100 ms)\n", worst);
    out << QString::asprintf("peak RSS %.1f MiB (budget 150 MB)\n", bench::statusMiB("VmHWM"));

    QMetaObject::invokeMethod(platform.get(), [&] { platform.reset(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
