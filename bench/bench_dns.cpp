// bench_dns: the Domains pane with a zone of 20,000 DNS records, then a zone
// of 20,000 records of 1.5 KB each (30 MB), then a zone whose reply is a
// list of 16.7 million zeros just under the 32 MiB cap (no record: refused,
// its memory that of the batched reader alone), a zone of 25 TXT records of
// 1 MiB each, a zone of one record of 30 MiB, a record named with 1 MiB and
// the question its Delete cell asks, then one reply body read up to the
// 32 MiB cap. The local platform runs in a process of its own, so only the
// client's work counts: loading and decoding the zone, filtering as the user
// types, paging through it and reading it again. The large bodies
// are made a piece at a time as the client reads them (never held whole by
// the platform). Prints the time of each step, the longest stall of the GUI
// thread (the widest gap between the ticks of a 1 ms timer) and the peak RSS,
// "within" or "OVER" the budget: no stall over 100 ms, peak RSS under 150 MB
// (for the zones of megabyte records, under 150 MB over the case's start).
#include "core/Heap.h"
#include "BenchPlatform.h"
#include "Server.h"
#include "State.h"
#include "core/API.h"
#include "core/Session.h"
#include "core/dns/DnsModel.h"
#include "core/paths/DnsPaths.h"
#include "kit/Theme.h"
#include "user/dns/DnsRecordModel.h"
#include "user/dns/DnsRecordPane.h"
#include "user/dns/DnsRecordTable.h"
#include "user/dns/DomainsPage.h"

#include <QDialog>

#include <QApplication>
#include <QJsonObject>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <tuple>
#include <memory>

namespace {

constexpr int HugeCount = 20000;
constexpr qint64 HugeRecordBytes = 1536; // each record's JSON and its separator
const QString HugeZone = QStringLiteral("zn-huge");
const QString ZerosZone = QStringLiteral("zn-zeros");

// Record i of the huge zone: a DKIM key of mixed case, padded so that with
// its separator (a comma, or a space after the last) it is HugeRecordBytes.
QByteArray hugeRecord(int i)
{
    static const QByteArray key = [] {
        const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        QByteArray k;
        for (int j = 0; j < int(HugeRecordBytes); ++j)
            k += alphabet.at((j * 37 + j / 7) % alphabet.size());
        return k;
    }();
    QByteArray r = QStringLiteral("{\"id\":\"h-%1\",\"type\":\"TXT\",\"name\":\"k%1._domainkey.huge-records.example\","
                                  "\"ttl\":1,\"content\":\"v=DKIM1; k=rsa; p=")
                       .arg(i, 5, 10, QLatin1Char('0'))
                       .toUtf8();
    r += key.left(HugeRecordBytes - r.size() - 3);
    r += "\"}";
    r += i + 1 < HugeCount ? ',' : ' ';
    return r;
}

// A zone of `count` TXT records whose content is `each` characters of a key
// (the name and the rest are short), made a record at a time as it is read.
constexpr qint64 MiB = 1024 * 1024;
// One record named with `chars` characters.
lp::Stream longNamedRecord(qint64 chars)
{
    return bench::pieces("{\"records\":[{\"id\":\"named-00\",\"type\":\"TXT\",\"ttl\":1,\"content\":\"v=spf1 -all\","
                         "\"name\":\"",
                         chars, 1, [](qint64 i) { return QByteArray(1, "abcdefghij-klmnopqrst."[i % 22]); }, "\"}]}");
}

lp::Stream longRecords(int count, qint64 each)
{
    const QByteArray head = "{\"id\":\"long-00\",\"type\":\"TXT\",\"name\":\"long00.long-records.example\","
                            "\"ttl\":1,\"content\":\"";
    const QByteArray tail = "\"}";
    const qint64 size = head.size() + each + tail.size() + 1;
    if (count == 1)
        return bench::pieces("{\"records\":[" + head, each, 1, [](qint64 i) { return QByteArray(1, "ABCDEFGHIJ klmnopqrst"[i % 21]); },
                             tail + "]}");
    return bench::pieces("{\"records\":[", count, size, [=](qint64 i) {
        static QByteArray body;
        if (body.size() != each) {
            body.resize(each);
            for (qint64 j = 0; j < each; ++j)
                body[j] = "ABCDEFGHIJ klmnopqrst"[j % 21];
        }
        QByteArray r = head;
        const QByteArray n = QByteArray::number(i).rightJustified(2, '0');
        r.replace(12, 2, n).replace(r.indexOf("long00"), 6, "long" + n);
        return r + body + tail + (i + 1 < count ? "," : " ");
    }, "]}");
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
    const QString hugePath = QStringLiteral("/api") + DnsPaths::records(QStringLiteral("cfa-acme"), HugeZone);
    constexpr qint64 CapBody = 32LL * 1024 * 1024 - 1024;
    const bool started = platform.start([&](lp::Platform& p) {
        p.state().dns.zones.append(lp::DnsZone{HugeZone, QStringLiteral("huge-records.example"), QStringLiteral("active"),
                                               false, QStringLiteral("cfa-acme"), QStringLiteral("Acme production")});
        p.server().scriptStream("GET", hugePath,
                                bench::pieces("{\"records\":[", HugeCount, HugeRecordBytes,
                                       [](qint64 i) { return hugeRecord(int(i)); }, "]}"),
                                2);
        p.state().dns.zones.append(lp::DnsZone{ZerosZone, QStringLiteral("zeros.example"), QStringLiteral("active"),
                                               false, QStringLiteral("cfa-acme"), QStringLiteral("Acme production")});
        // {"records":[0,0,…,0 ]} just under the cap.
        const qint64 zeros = (CapBody - 14) / 2;
        p.server().scriptStream("GET", QStringLiteral("/api") + DnsPaths::records(QStringLiteral("cfa-acme"), ZerosZone),
                                bench::pieces("{\"records\":[", zeros, 2,
                                              [zeros](qint64 i) { return QByteArray(i + 1 < zeros ? "0," : "0 "); }, "]}"),
                                1);
        for (const auto& [id, count, each] : {std::tuple{QStringLiteral("zn-mib"), 25, MiB},
                                              std::tuple{QStringLiteral("zn-30mib"), 1, 30 * MiB}}) {
            p.state().dns.zones.append(lp::DnsZone{id, id.mid(3) + QStringLiteral("-records.example"),
                                                   QStringLiteral("active"), false, QStringLiteral("cfa-acme"),
                                                   QStringLiteral("Acme production")});
            p.server().scriptStream("GET", QStringLiteral("/api") + DnsPaths::records(QStringLiteral("cfa-acme"), id),
                                    longRecords(count, each), 2);
        }
        p.state().dns.zones.append(lp::DnsZone{QStringLiteral("zn-named"), QStringLiteral("named-records.example"),
                                               QStringLiteral("active"), false, QStringLiteral("cfa-acme"),
                                               QStringLiteral("Acme production")});
        p.server().scriptStream("GET", QStringLiteral("/api") + DnsPaths::records(QStringLiteral("cfa-acme"), QStringLiteral("zn-named")),
                                longNamedRecord(MiB), 1);
        // A body just under the cap, of one byte repeated (read, not decoded).
        p.server().scriptStream("GET", QStringLiteral("/api/bench/body"),
                                bench::pieces("\"", CapBody - 2, 1, [](qint64) { return QByteArray("x"); }, "\""), 1);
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

    PGCFZone huge;
    for (const PGCFZone& z : m->state().zones)
        if (z.id == HugeZone)
            huge = z;
    m->setFilter(QString());
    m->selectZone(m->state().zones.first()); // the bulk zone's records go
    bench::spinUntil([&] { return m->state().recordsLoading == 0; });
    bench::resetPeak();
    out << QString::asprintf("a zone of %d records of 1.5 KB (%.1f MB), from %.1f MiB:\n", HugeCount,
                             HugeCount * HugeRecordBytes / 1e6, bench::statusMiB("VmRSS"));
    steps.run("load 20,000 records of 1.5 KB", [&] { m->selectZone(huge); },
              [&] { return m->state().recordsLoading == 0 && m->state().records.size() == HugeCount; });
    steps.run("page 40 of them", [&] { m->setPage(40); }, [] { return true; });
    steps.run("refresh the 30 MB zone", [&] { m->refreshRecords(); },
              [&] { return m->state().recordsLoading == 0; });
    out << QString::asprintf("  records %lld, page %d\n", qlonglong(m->state().records.size()), m->state().page);
    m->selectZone(m->state().zones.first());
    bench::spinUntil([&] { return m->state().recordsLoading == 0; });

    PGCFZone zeros;
    for (const PGCFZone& z : m->state().zones)
        if (z.id == ZerosZone)
            zeros = z;
    bench::resetPeak();
    out << QString::asprintf("a zone reply of 16.7 million zeros (32 MiB, refused), from %.1f MiB:\n",
                             bench::statusMiB("VmRSS"));
    steps.run("read the list of zeros", [&] { m->selectZone(zeros); },
              [&] { return m->state().recordsLoading == 0 && m->state().err.has_value(); });
    m->clearError();
    m->selectZone(m->state().zones.first());
    bench::spinUntil([&] { return m->state().recordsLoading == 0; });

    // Records of megabytes: the table shows a slice of each, whatever its length.
    for (const auto& [id, what] : {std::pair{QStringLiteral("zn-mib"), QStringLiteral("25 records of 1 MiB")},
                                   std::pair{QStringLiteral("zn-30mib"), QStringLiteral("one record of 30 MiB")}}) {
        PGCFZone zone;
        for (const PGCFZone& z : m->state().zones)
            if (z.id == id)
                zone = z;
        // Tens of megabytes of text held by design: the budget is counted
        // over the case's start.
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));
        out << QString::asprintf("a zone of %s, from %.1f MiB:\n", qPrintable(what), bench::statusMiB("VmRSS"));
        steps.run(QStringLiteral("load and show %1").arg(what), [&] { m->selectZone(zone); },
                  [&] { return m->state().recordsLoading == 0 && !m->state().records.isEmpty(); });
        steps.run("paint it again", [&] { page.grab(); }, [] { return true; });
        steps.run("resize and paint", [&] {
            page.resize(1100, 1000);
            page.grab();
            page.resize(1400, 1000);
        }, [] { return true; });
        steps.run("refresh it", [&] { m->refreshRecords(); }, [&] { return m->state().recordsLoading == 0; });
        out << QString::asprintf("  records %lld, content of the first %lld characters\n",
                                 qlonglong(m->state().records.size()),
                                 qlonglong(m->state().records.isEmpty() ? 0 : m->state().records.first().content.size()));
        m->selectZone(m->state().zones.first());
        bench::spinUntil([&] { return m->state().recordsLoading == 0; });
    }

    {
        // A record named with 1 MiB: the question its Delete cell asks holds a slice of the name.
        PGCFZone zone;
        for (const PGCFZone& z : m->state().zones)
            if (z.id == QLatin1String("zn-named"))
                zone = z;
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));
        out << QString::asprintf("a record named with 1 MiB, from %.1f MiB:\n", bench::statusMiB("VmRSS"));
        steps.run("load a record of a 1 MiB name", [&] { m->selectZone(zone); },
                  [&] { return m->state().recordsLoading == 0 && !m->state().records.isEmpty(); });
        DnsRecordTable* table = page.recordPane()->table();
        QDialog* question = nullptr;
        steps.run("press Delete and show the question", [&] {
            emit table->cellAction(table->model()->index(0, DnsRecordModel::Delete));
        }, [&] {
            question = bench::shownDialog();
            return question != nullptr;
        });
        steps.run("paint the question", [&] { question->grab(); }, [] { return true; });
        steps.run("close the question", [&] { question->reject(); }, [] { return bench::shownDialog() == nullptr; });
        m->selectZone(m->state().zones.first());
        bench::spinUntil([&] { return m->state().recordsLoading == 0; });
    }

    bench::resetPeak();
    steps.overStart(0);
    qint64 read = -1;
    QObject owner;
    steps.run("read a body of 32 MiB less 1 KiB", [&] {
        API(platform.token()).send(ApiPath::fromText(QStringLiteral("/bench/body")), &owner)->then(&owner, [&](const HttpResult& r) {
            read = r.ok() ? r.value().body.size() : 0;
        });
    }, [&] { return read >= 0; });
    out << QString::asprintf("  read %lld bytes\n", read);

    steps.verdict();
    return 0;
}
