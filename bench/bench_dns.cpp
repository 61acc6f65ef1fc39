// bench_dns: the Domains pane with a zone of 20,000 DNS records. The local
// platform runs on a thread of its own, so only the client's work counts:
// loading and decoding the zone, filtering as the user types and paging
// through it. Prints the time of each step, the longest stall of the
// GUI thread (the widest gap between the ticks of a 1 ms timer) and the peak
// RSS. Budget: no stall over 100 ms, peak RSS under 150 MB.
#include "BenchPlatform.h"
#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "core/dns/DnsModel.h"
#include "kit/Theme.h"
#include "user/dns/DomainsPage.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>


int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);

    bench::ThreadedPlatform platform;
    if (!platform.start()) {
        out << "local platform did not start\n";
        return 1;
    }
    out << QString::asprintf("peak RSS at start %.1f MiB\n", bench::statusMiB("VmHWM"));

    MemoryTokenStore store;
    store.setToken(platform.token());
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

    bench::Steps steps(out);

    PGCFZone bulk;
    for (const PGCFZone& z : m->state().zones)
        if (z.name == QLatin1String("bulk-records.example"))
            bulk = z;
    steps.run("load 20,000 records", [&] { m->selectZone(bulk); },
         [&] { return m->state().recordsLoading == 0 && m->state().records.size() == 20000; });
    out << QString::asprintf("  records %lld, shown %lld, pages %d\n", qlonglong(m->state().records.size()),
                             qlonglong(m->shownCount()), m->totalPages());

    const QString typed = QStringLiteral("api-1");
    for (int i = 1; i <= typed.size(); ++i) {
        const QString q = typed.left(i);
        steps.run(QStringLiteral("filter \"%1\"").arg(q), [&] { m->setFilter(q); }, [] { return true; });
    }
    out << QString::asprintf("  shown %lld\n", qlonglong(m->shownCount()));
    steps.run("clear the filter", [&] { m->setFilter(QString()); }, [] { return true; });
    steps.run("100 per page", [&] { m->setPerPage(100); }, [] { return true; });
    for (int p : {2, 50, 200})
        steps.run(QStringLiteral("page %1").arg(p), [&] { m->setPage(p); }, [] { return true; });
    steps.run("filter \"mx\"", [&] { m->setFilter(QStringLiteral("mx")); }, [] { return true; });
    steps.run("refresh the zone", [&] { m->refreshRecords(); },
         [&] { return m->state().recordsLoading == 0; });

    out << QString::asprintf("longest stall %lld ms (budget 100 ms)\n", steps.worstMs());
    out << QString::asprintf("peak RSS %.1f MiB (budget 150 MB)\n", bench::statusMiB("VmHWM"));

    return 0;
}
