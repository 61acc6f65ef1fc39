// The "Monitoring" pane: its record, number formats and chart math without
// the network, then the pane against the local platform (load, refresh,
// the error box and Retry, the newest reply winning) and its projects table
// (search, type filter, sort, one open row, unfolding long resource lists).
#include "Platform.h"
#include "Server.h"
#include "MonitoringSamples.h"
#include "SignedIn.h"
#include "State.h"
#include "core/Call.h"
#include "core/Fmt.h"
#include "core/Nav.h"
#include "core/PG.h"
#include "core/PGMon.h"
#include "core/Session.h"
#include "core/monitoring/MonitoringMath.h"
#include "core/records/monitoring/PGMonitor.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSegmented.h"
#include "kit/frames/PGTH.h"
#include "kit/frames/Screen.h"
#include "user/monitoring/MonitoringCharts.h"
#include "user/monitoring/MonitoringErrorBox.h"
#include "user/monitoring/MonitoringProjects.h"
#include "user/monitoring/MonitoringRowButton.h"
#include "user/monitoring/MonitoringTable.h"
#include "user/monitoring/MonitoringTiles.h"
#include "user/monitoring/MonitoringView.h"
#include "user/monitoring/PGLineChart.h"
#include "user/monitoring/PGSpark.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>

namespace {

// Gives nullopt only when decoding fails. A body of "null" decodes to no record and is turned into
// an empty PGMonitor here, so has_value() answers "did it decode", and callers cannot tell "null"
// from "{}" by this helper.
std::optional<PGMonitor> decode(const QByteArray& body)
{
    const Result<std::optional<PGMonitor>> r = API::decodeBody<std::optional<PGMonitor>>(QStringLiteral("/projects/billing/monitoring?refresh=1"), body);
    if (!r.ok())
        return std::nullopt;
    return r.value() ? r.value() : std::optional<PGMonitor>(PGMonitor{});
}

// Clicks the line of the project `id` as the pointer does.
void clickRow(MonitoringProjects* t, const char* id)
{
    MonitoringTable* rows = t->table();
    // indexOf gives -1 for a project that is not listed, for instance one the search has filtered
    // out. The QVERIFY below then returns from this helper only; the calling test is marked as
    // failed but goes on.
    const int row = t->rowIds().indexOf(QString::fromLatin1(id));
    QVERIFY(row >= 0);
    // Part 0 of a row is the button that covers the project's line. Its rectangle is in the
    // coordinates of the table widget, which is why the click is sent to the table and not to a
    // child.
    const QRect line = rows->parts(row).at(0).rect;
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(line.left() + 60, line.center().y()));
}

// The accessible item named `name` under `list` (none: nullptr).
QAccessibleInterface* itemNamed(QWidget* list, const QString& name)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
    // Qt may give no interface for the widget, hence the test of a on each turn. With equal names
    // the first child wins, and an item that is not listed at the moment is not found, so callers
    // look items up again after the rows change.
    for (int i = 0; a && i < a->childCount(); ++i)
        if (QAccessibleInterface* c = a->child(i); c && c->text(QAccessible::Name) == name)
            return c;
    return nullptr;
}

} // namespace

// The tests share one signed-in session, its navigation and its local server, created once. init()
// empties the server's scripts and journal before each test, but the session and the navigation
// state carry over, so a test that depends on them sets them itself. Panes are held in locals of
// each test and are gone before the fixture is. Tests of formats and chart math call static
// functions or build widgets directly; the others drive a MonitoringView and compare it with what
// the server was asked.
class TestMonitoring : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedIn> m_f;

    lp::Server& server() { return m_f->server(); }
    // Counts by path, so a plain load and one with ?refresh=1 both count: after the first load and
    // one refresh this gives 2. Use monitoringTargets() where the query matters.
    int monitoringRequests() { return server().count("GET", QStringLiteral("/api/projects/billing/monitoring")); }
    QList<QByteArray> monitoringTargets()
    {
        // The path is compared without the query, while the target that is collected keeps it. The
        // list is in the journal's order, so it shows which of the requests asked for a refresh,
        // and last() is the newest.
        QList<QByteArray> out;
        for (const lp::Request& r : server().journal())
            if (r.path == "/api/projects/billing/monitoring")
                out << r.target;
        return out;
    }

    // A pane whose first load has ended.
    std::unique_ptr<MonitoringView> openPane()
    {
        auto v = std::make_unique<MonitoringView>(m_f->session.get(), &m_f->nav);
        v->resize(1280, 900);
        v->show();
        // A time-out only warns, because QVERIFY cannot be used in a function that returns a
        // value. An ended load is not a successful one either: after a failed reply the pane comes
        // back showing its error box, so callers check content().
        if (!waitUntil([&] { return !v->loading(); }))
            qWarning("the first load did not end");
        return v;
    }

private slots:
    void initTestCase()
    {
        // Fixes the default locale so that expected texts such as "$1,234.50" do not depend on the
        // machine. formatsIgnoreTheUserLocale() changes it for a moment and sets this same value
        // again.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_f = std::make_unique<SignedIn>();
        // A failure here makes Qt Test skip the test functions, which could do nothing without a
        // session.
        QVERIFY(m_f->ready());
    }
    // The panes were given plain pointers to the session and the navigation in this fixture, so it
    // may go only after the last pane has.
    void cleanupTestCase() { m_f.reset(); }
    // Qt Test calls this before each test function and again before each data row. A script that a
    // failed test did not use up cannot answer the next one, and request counts start from zero.
    void init()
    {
        server().clearScripts();
        server().clearJournal();
    }

    // --- the record ---

    void decoding_data()
    {
        // "ok" says only that the body decodes. Whether a decoded record has anything to show is
        // the pane's decision, tested in repliesWithoutFigures().
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty object") << QByteArray("{}") << true;
        // True because decode() replaces the missing record by an empty one; it is not counted as
        // a decoding error.
        QTest::newRow("null is no record") << QByteArray("null") << true;
        // Unknown keys are skipped at the top level, in the totals and in a project, so the server
        // may add fields without breaking the pane.
        QTest::newRow("unknown keys") << QByteArray(R"({"x":1,"totals":{"y":"z","services":3},"projects":[{"projectId":"a","projectName":"A","extra":[1]}]})") << true;
        QTest::newRow("project without name") << QByteArray(R"({"projects":[{"projectId":"a"}]})") << false;
        QTest::newRow("point without date") << QByteArray(R"({"series":[{"vcpuMin":1}]})") << false;
        QTest::newRow("projection without date") << QByteArray(R"({"costProjected":[{"cost":1}]})") << false;
        QTest::newRow("resource without id") << QByteArray(R"({"projects":[{"projectId":"a","projectName":"A","resources":[{"name":"x"}]}]})") << false;
        // Counts are whole numbers (qint64), so 2.5 fails the whole reply and is not rounded. In
        // the same way the text "true" or "7" is not converted to a flag or a number.
        QTest::newRow("fractional count") << QByteArray(R"({"totals":{"databases":2.5}})") << false;
        QTest::newRow("cached as text") << QByteArray(R"({"cached":"true"})") << false;
        QTest::newRow("preview number as text") << QByteArray(R"({"projects":[{"projectId":"a","projectName":"A","resources":[{"id":"r","previews":[{"prNumber":"7"}]}]}]})") << false;
        // An explicit null in an optional field counts as the field being absent, both for an
        // object (period) and for a number (projected).
        QTest::newRow("null optional") << QByteArray(R"({"period":null,"totals":{"projected":null}})") << true;
        QTest::newRow("a list that is an object") << QByteArray(R"({"topConsumers":{}})") << false;
        QTest::newRow("not JSON") << QByteArray("<html>") << false;
    }
    void decoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QCOMPARE(decode(body).has_value(), ok);
    }

    // One reply with each nested level filled, from the period down to a resource's preview; a
    // value or two is then read back from each level to show that the keys reach their members.
    void decodingReadsEveryField()
    {
        const auto m = decode(QByteArray(R"({"lastUpdatedAt":"2025-03-07T12:00:00.250Z","cached":true,)"
            R"("period":{"start":"2025-03-01","end":"2025-03-31","daysElapsed":6.5,"daysInPeriod":31},)"
            R"("totals":{"databases":2,"services":5,"vcpuMinutes":12.5,"memoryGBMinutes":3,"costSoFar":1.25,"projected":9},)"
            R"("series":[{"date":"2025-03-01","vcpuMin":1,"memGBMin":2,"costCumulative":0.5}],)"
            R"("costProjected":[{"date":"2025-03-02","cost":1.5}],)"
            R"("topConsumers":[{"projectName":"Acme","vcpuMinutes":10}],)"
            R"("projects":[{"projectId":"p","projectName":"P","databases":1,"services":2,"vcpuMinutes":3,"memoryGBMinutes":4,)"
            R"("totalCost":5,"transferPending":true,"transferTo":"jo","resources":[{"id":"r","name":"api","type":"SVC",)"
            R"("status":"deleted","deletedAt":"2025-03-03T00:00:00Z","cpuMin":1,"memGBMin":2,"diskGBMin":3,"cost":4,)"
            R"("previews":[{"prNumber":7,"prBranch":"b","label":"PR 7","cpuMin":1,"memGBMin":1,"diskGBMin":0,"cost":0.1}]}]}]})"));
        QVERIFY(m);
        QCOMPARE(m->cached, std::optional<bool>(true));
        QCOMPARE(m->period->daysElapsed, Opt(6.5));
        QCOMPARE(m->totals->databases, std::optional<qint64>(2));
        QCOMPARE(m->series->first().costCumulative, Opt(0.5));
        QCOMPARE(m->costProjected->first().date, QStringLiteral("2025-03-02"));
        QCOMPARE(m->topConsumers->first().projectName, std::optional<QString>(QStringLiteral("Acme")));
        const PGMonitor::Project& p = m->projects->first();
        QCOMPARE(p.transferTo, std::optional<QString>(QStringLiteral("jo")));
        const PGMonitor::Resource& r = p.resources->first();
        // This resource has both the status "deleted" and a time of deletion. The case of the
        // status alone is covered in resourcePanel().
        QVERIFY(r.isDeleted());
        QCOMPARE(r.previews->first().prNumber, std::optional<qint64>(7));
        QCOMPARE(r.previews->first().label, std::optional<QString>(QStringLiteral("PR 7")));
    }

    // --- formats ---

    void formats_data()
    {
        // The texts are already formatted when the rows are built, so a row's "got" is made in
        // this function and formats() only compares. initTestCase() has run by then, so the
        // default locale is the fixed one.
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("want");
        auto row = [](const char* name, const QString& got, const char* want) {
            // The expected text is read as UTF-8 because some rows expect a dash outside ASCII.
            QTest::newRow(name) << got << QString::fromUtf8(want);
        };
        row("compact absent", PGMon::compact(std::nullopt), "0.0");
        // The form is chosen by the value before rounding. 9.96 is below 10 and keeps one decimal,
        // which rounds up to "10.0", while 10 itself is already written without decimals.
        row("compact 9.96", PGMon::compact(9.96), "10.0");
        row("compact 10", PGMon::compact(10), "10");
        // compact() rounds a half away from zero, so 12.5 gives 13. fmt() rounds a half to the
        // even digit, so 2.5 gives 2 and 1234.5 gives 1,234. The two must not be swapped for each
        // other.
        row("compact 12.5 rounds away", PGMon::compact(12.5), "13");
        row("compact 999.4", PGMon::compact(999.4), "999");
        // Still below 1000 when the form is chosen, so it rounds to "1000" and does not become
        // "1.0K". The same happens one step up: 999999 / 1000 = 999.999, written "1000.0K" and not
        // "1.0M".
        row("compact 999.6", PGMon::compact(999.6), "1000");
        row("compact 1000", PGMon::compact(1000), "1.0K");
        row("compact 12345", PGMon::compact(12345), "12.3K");
        row("compact 999999", PGMon::compact(999999), "1000.0K");
        row("compact 1e6", PGMon::compact(1000000), "1.0M");
        row("compact 2345678", PGMon::compact(2345678), "2.3M");
        // A negative value takes the form for values below 10, whatever its size: one decimal, no
        // thousands suffix and no grouping.
        row("compact -5000", PGMon::compact(-5000), "-5000.0");
        row("compact 3.14", PGMon::compact(3.14), "3.1");
        row("usdFine absent", PGMon::usdFine(std::nullopt), "$0");
        row("usdFine 0", PGMon::usdFine(0), "$0");
        // Small amounts get more decimals: six below 0.01, four from 0.01 to below 1, and two with
        // grouped thousands from 1 on. The values 0.004, 0.01 and 1 stand on either side of these
        // limits.
        row("usdFine 0.004", PGMon::usdFine(0.004), "$0.004000");
        row("usdFine 0.000123", PGMon::usdFine(0.000123), "$0.000123");
        row("usdFine 0.01", PGMon::usdFine(0.01), "$0.0100");
        row("usdFine 0.5", PGMon::usdFine(0.5), "$0.5000");
        row("usdFine 1", PGMon::usdFine(1), "$1.00");
        row("usdFine 1234.5", PGMon::usdFine(1234.5), "$1,234.50");
        row("usdFine 1234.567", PGMon::usdFine(1234.567), "$1,234.57");
        // Being below 0.01, a negative amount gets six decimals, and its minus sign stands after
        // the dollar sign.
        row("usdFine negative", PGMon::usdFine(-2), "$-2.000000");
        row("fmt 0 digits", PGMon::fmt(1234.5, 0), "1,234");
        row("fmt 1 digit", PGMon::fmt(1234.5, 1), "1,234.5");
        row("fmt 7 with 2", PGMon::fmt(7, 2), "7.00");
        // 0.125 is exact in binary and so is a true tie; it shows the half-to-even rule, with 0.12
        // and not 0.13.
        row("fmt half even 0.125", PGMon::fmt(0.125, 2), "0.12");
        row("fmt half even 2.5", PGMon::fmt(2.5, 0), "2");
        row("fmt millions negative", PGMon::fmt(-1234567.891, 3), "-1,234,567.891");
        row("fmt not finite", PGMon::fmt(inf, 2), "—");
        row("dayLabel day", PGMon::dayLabel(QStringLiteral("2025-03-07")), "Mar 7");
        // The label keeps the day of the UTC time as written. In local time this moment is already
        // Mar 8 for zones east of UTC, and the label would then depend on the user's machine.
        row("dayLabel late UTC timestamp", PGMon::dayLabel(QStringLiteral("2025-03-07T23:30:00Z")), "Mar 7");
        // From here on the rows show that only a real date written year-month-day with two-digit
        // parts is labelled. Anything else gives the dash, with no attempt to guess the order or
        // to move Feb 30 into March.
        row("dayLabel other order", PGMon::dayLabel(QStringLiteral("07/03/2025")), "—");
        row("dayLabel empty", PGMon::dayLabel(QString()), "—");
        row("dayLabel absent", PGMon::dayLabel(std::optional<QString>()), "—");
        row("dayLabel impossible day", PGMon::dayLabel(QStringLiteral("2025-02-30")), "—");
        row("dayLabel one-digit month", PGMon::dayLabel(QStringLiteral("2025-3-07")), "—");
    }
    void formats()
    {
        QFETCH(QString, got);
        QFETCH(QString, want);
        QCOMPARE(got, want);
    }

    // The C library's number format follows the user's environment once the
    // application starts; the figures must not.
    void formatsIgnoreTheUserLocale()
    {
        // The machine may have no German locale installed, so one is built in a directory that is
        // removed at the end of the test.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const int rc = QProcess::execute(QStringLiteral("localedef"),
                                         {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                          QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))});
        // A non-zero result also covers localedef not being there to start, since
        // QProcess::execute then returns a negative number.
        if (rc != 0)
            QSKIP("localedef cannot build a German locale here");
        // LOCPATH makes the C library look for locales in the temporary directory, so it has to be
        // set before setlocale() is called.
        qputenv("LOCPATH", dir.path().toLocal8Bit());
        const char* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        QVERIFY(set);
        // Both the C library's numeric locale and Qt's default locale are switched, as a formatter
        // could follow either one and write "2,50" or "1.234,50".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The texts are collected first and compared only after the locales are put back. A
        // failing QCOMPARE leaves the function at once, and later tests would otherwise run with
        // German formats.
        const QString fixed = Fmt::fixed(2.5, 2);
        const QString money = PGMon::usdFine(1234.5);
        const QString compact = PGMon::compact(2345678);
        // The elapsed days get one decimal, 12.345 giving 12.3. The length of the period is
        // written plain when whole, as the 30 in tiles(), and with two decimals otherwise, so 30.5
        // gives 30.50.
        const QString days = MonitoringMath::daysLine(PGMonitor::Period{{}, {}, 12.345, 30.5});
        const QString label = PGMon::dayLabel(QStringLiteral("2025-03-07"));
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qunsetenv("LOCPATH");
        QCOMPARE(fixed, QStringLiteral("2.50"));
        QCOMPARE(money, QStringLiteral("$1,234.50"));
        QCOMPARE(compact, QStringLiteral("2.3M"));
        QCOMPARE(days, QStringLiteral("12.3 of 30.50 days"));
        QCOMPARE(label, QStringLiteral("Mar 7"));
    }

    // --- tiles ---

    void tiles()
    {
        PGMonitor m;
        m.period = PGMonitor::Period{{}, {}, 12.345, 30};
        // The second point has no vCPU figure, and the costs are running totals. Both matter for
        // the small curves checked below.
        m.series = QList<PGMonitor::Point>{point("2025-03-01", 1, 2, 1.0), point("2025-03-02", {}, 3, 2.5)};
        // The totals are given with databases first (3) and services second (5), but the tiles
        // show services first. The two counts differ so that a swap would be noticed.
        PGMonitor::Totals t{3, 5, 2345678, 12345, 1234.5, 3000};
        const QList<MonitoringTiles::Tile> tiles = MonitoringTiles::tilesOf(m, t);
        QCOMPARE(tiles.size(), 6);
        QStringList values, subs;
        for (const auto& x : tiles) {
            values << x.value;
            subs << x.sub;
        }
        QCOMPARE(values, QStringList({"5", "3", "2.3M", "12.3K", "$1,234.50", "$3,000.00"}));
        QCOMPARE(subs, QStringList({"Running now", "Running now", "vCPU-minutes", "GB-minutes", "12.3 of 30 days", "End of period"}));
        QVERIFY(!tiles.at(0).spark && !tiles.at(1).spark);
        // The absent vCPU figure is drawn as 0 and keeps its place, so the curve still has one
        // value for each day.
        QCOMPARE(*tiles.at(2).spark, QList<double>({1, 0}));
        // The cost curve shows the cost of each day, not the running total: 1.0 on the first day,
        // then 2.5 - 1.0 = 1.5.
        QCOMPARE(*tiles.at(4).spark, QList<double>({1.0, 1.5}));
        QVERIFY(tiles.at(5).accent && !tiles.at(4).accent);

        // Totals without any figure, and no period.
        const QList<MonitoringTiles::Tile> none = MonitoringTiles::tilesOf(PGMonitor{}, PGMonitor::Totals{});
        QStringList empty;
        for (const auto& x : none)
            empty << x.value;
        // Absent figures are written as zeros in the form of their tile: a whole count, one
        // decimal for minutes and two for money. The money differs from usdFine(), which writes an
        // absent amount as "$0".
        QCOMPARE(empty, QStringList({"0", "0", "0.0", "0.0", "$0.00", "$0.00"}));
        QCOMPARE(none.at(4).sub, QStringLiteral("0.0 of 0 days"));
    }

    // The domain is the lowest and the highest value, but it must not have zero height: no values
    // give 0 to 1, and a flat curve at 3 gives 3 to 4.
    void sparkDomain()
    {
        QCOMPARE(PGSpark::domain({}), (PGSpark::Domain{0, 1}));
        QCOMPARE(PGSpark::domain({3, 3, 3}), (PGSpark::Domain{3, 4}));
        QCOMPARE(PGSpark::domain({2, -1, 5}), (PGSpark::Domain{-1, 5}));
    }

    // --- charts ---

    void hoverIndex_data()
    {
        QTest::addColumn<int>("days");
        // The hover is an offset in days from the first date and may be a fraction; hoverIndex()
        // adds it to that date's Julian day, the unit in which the chart takes the pointer's
        // place.
        QTest::addColumn<Opt>("hover");
        QTest::addColumn<int>("want"); // -1: none
        QTest::newRow("no hover") << 3 << Opt() << -1;
        QTest::newRow("no dates") << 0 << Opt(5) << -1;
        QTest::newRow("one date, far away") << 1 << Opt(1e6) << 0;
        QTest::newRow("nearest") << 3 << Opt(1.7) << 2;
        // 1.5 is as far from day 1 as from day 2, and the earlier wins. At 1.7 the distances are
        // 0.7 and 0.3, which gives day 2 in the row above.
        QTest::newRow("halfway goes to the earlier") << 3 << Opt(1.5) << 1;
        QTest::newRow("before the first") << 3 << Opt(-4) << 0;
        QTest::newRow("after the last") << 3 << Opt(40) << 2;
        // A comparison with NaN is false whichever way it is put, so this has to be answered with
        // no index and not with whichever date the search began at.
        QTest::newRow("not a number") << 3 << Opt(notANumber) << -1;
    }
    void hoverIndex()
    {
        QFETCH(int, days);
        QFETCH(Opt, hover);
        QFETCH(int, want);
        const QDate first(2025, 3, 1);
        QList<QDate> dates;
        for (int i = 0; i < days; ++i)
            dates.append(first.addDays(i));
        // An empty hover has to stay empty here; turned into 0 plus the first day, it would point
        // at the first date and no longer test the case without a pointer.
        const std::optional<double> at = hover ? std::optional<double>(double(first.toJulianDay()) + *hover) : std::nullopt;
        const auto got = PGLineChart::hoverIndex(dates, at);
        QCOMPARE(got.has_value() ? int(*got) : -1, want);
    }

    // Money and plain values have different rules. From 1000 on, money is cut to whole thousands,
    // so 1999 gives $1k; from 10 it is rounded to whole dollars, and below that, negatives
    // included, it keeps one decimal. Plain values come out as PGMon::compact() writes them.
    void fmtY_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("money");
        QTest::addColumn<QString>("want");
        // Below 1000 the amount is rounded and gets no suffix, so 999.6 is labelled "$1000" while
        // 1000 is "$1k".
        QTest::newRow("$ 999.6") << 999.6 << true << "$1000";
        QTest::newRow("$ 1000") << 1000.0 << true << "$1k";
        QTest::newRow("$ 1999") << 1999.0 << true << "$1k";
        QTest::newRow("$ 25999") << 25999.0 << true << "$25k";
        QTest::newRow("$ 10.5") << 10.5 << true << "$11";
        QTest::newRow("$ 9.96") << 9.96 << true << "$10.0";
        QTest::newRow("$ 2.45") << 2.45 << true << "$2.5";
        QTest::newRow("$ 0") << 0.0 << true << "$0.0";
        QTest::newRow("$ -3") << -3.0 << true << "$-3.0";
        // 1e22 / 1000 is 1e19, more than a signed 64-bit integer holds (about 9.2e18), so the
        // thousands cannot be cut by converting to such an integer.
        QTest::newRow("$ beyond 64 bits") << 1e22 << true << "$10000000000000000000k";
        QTest::newRow("plain 999999") << 999999.0 << false << "1000.0K";
        QTest::newRow("plain 950") << 950.0 << false << "950";
    }
    void fmtY()
    {
        QFETCH(double, x);
        QFETCH(bool, money);
        QFETCH(QString, want);
        QCOMPARE(PGLineChart::fmtY(x, money), want);
    }

    // The number of ticks may vary with the step that is chosen, so only its limits are checked;
    // the ticks must start at zero and reach or pass the highest value.
    void yTicks()
    {
        const QList<double> t = PGLineChart::ticks(0, 87);
        QVERIFY(t.size() >= 4 && t.size() <= 7);
        QCOMPARE(t.first(), 0.0);
        QVERIFY(t.last() >= 87);
        // Without any height the axis still ends at 1, so that it has a span to place values on.
        // An infinite top gives the same plain axis of 0 and 1.
        QCOMPARE(PGLineChart::ticks(0, 0).last(), 1.0);
        QCOMPARE(PGLineChart::ticks(0, inf), QList<double>({0, 1}));
    }

    // The area under the first series stands on zero, also when the values
    // go below it (not on the plot's bottom edge).
    void chartAreaStandsOnZero()
    {
        const QList<QDate> dates{QDate(2025, 3, 6), QDate(2025, 3, 7), QDate(2025, 3, 8)};
        // In a series the first flag makes the line dashed and the second fills the area under it.
        // The value -12 pushes the axis below zero, so that zero and the bottom edge are no longer
        // the same place.
        PGLineChart chart(dates, {{QStringLiteral("Net"), {-12.0, 5.0, 30.0}, Qt::green, false, true, {}}}, true, 210);
        const LinePlot::Series& s = chart.series().at(0);
        QVERIFY(s.areaFill.isValid());
        std::optional<double> zero;
        // A tick carries its label and its position but not its value, so the zero line is found
        // by the text that fmtY() writes for 0.
        for (const LinePlot::YTick& t : chart.yTicks())
            if (t.left == PGLineChart::fmtY(0, true))
                zero = t.pos;
        // Positions are measured from the bottom edge, so a zero line above negative values must
        // lie higher than 0. Without this check the next one could pass with the area on the edge.
        QVERIFY(zero && *zero > 0);
        QCOMPARE(s.areaBase, *zero);
        // Values at or above zero keep the area on the bottom edge.
        PGLineChart positive(dates, {{QStringLiteral("Cost"), {1.0, 5.0, 3.0}, Qt::green, false, true, {}}}, true, 210);
        QCOMPARE(positive.series().at(0).areaBase, 0.0);
    }

    void chartTooltip()
    {
        const QList<QDate> dates{QDate(2025, 3, 6), QDate(2025, 3, 7), QDate(2025, 3, 8)};
        auto money = [](double v) { return QLatin1Char('$') + PGMon::fmt(v, 2); };
        // The series do not match the three dates on purpose: the first has two values and so none
        // for the last day, while the second lacks a value on the first day and has a fourth, 9.0,
        // that belongs to no day.
        PGLineChart chart(dates,
                          {{QStringLiteral("So far"), {1.5, 2.0}, Qt::green, false, true, money},
                           {QStringLiteral("Projected"), {{}, 2.0, 3.25, 9.0}, Qt::green, true, false, money}},
                          true, 210);
        QCOMPARE(chart.tipTitle(1), QStringLiteral("Mar 7"));
        // A day lists only the series that have a value there: "So far" alone on Mar 6, both on
        // Mar 7, and "Projected" alone on Mar 8.
        QCOMPARE(chart.tipRows(0).size(), 1);
        QCOMPARE(chart.tipRows(1).size(), 2);
        QCOMPARE(chart.tipRows(2).size(), 1);
        QCOMPARE(chart.tipRows(2).first().value, QStringLiteral("$3.25"));
        // Only points with a day are drawn; the first series alone is filled.
        QCOMPARE(chart.series().at(0).points.size(), 2);
        QCOMPARE(chart.series().at(1).points.size(), 2);
        QVERIFY(chart.series().at(0).areaFill.isValid());
        QVERIFY(!chart.series().at(1).areaFill.isValid());
        QVERIFY(chart.series().at(1).dashed);
        // The keyboard walks the days.
        QTest::keyClick(&chart, Qt::Key_Right);
        // With no day chosen yet, the first press of Right picks the first day and the next one
        // moves on. Escape clears the choice, so the tooltip has no day again.
        QCOMPARE(chart.hoverIndex(), std::optional<qsizetype>(0));
        QTest::keyClick(&chart, Qt::Key_Right);
        QCOMPARE(chart.hoverIndex(), std::optional<qsizetype>(1));
        QTest::keyClick(&chart, Qt::Key_Escape);
        QVERIFY(!chart.hoverIndex());
    }

    // --- projects table, without widgets ---

    // --- the pane on the local platform ---

    void loadsOnceWithoutRefresh()
    {
        // Built here and not by openPane(), because the state before the first reply is what has
        // to be seen. No events are processed between the constructor and these checks, so the
        // reply cannot arrive in between.
        auto v = std::make_unique<MonitoringView>(m_f->session.get(), &m_f->nav);
        // First appearance: the large indicator, the plain subtitle, no "Updated".
        QCOMPARE(v->content(), MonitoringView::Content::Progress);
        QVERIFY(v->loading() && !v->refreshing());
        // During the first load the pane shows its own large indicator; the one in the header
        // belongs to refreshes.
        QVERIFY(!v->screen()->isLoading());
        QCOMPARE(v->screen()->updatedText(), QString());
        QCOMPARE(MonitoringView::subtitle(v->data()), QStringLiteral("Usage and cost across all projects"));
        v->show();
        QVERIFY(waitUntil([&] { return !v->loading(); }));
        QCOMPARE(monitoringTargets(), QList<QByteArray>({"/api/projects/billing/monitoring"}));
        QCOMPARE(v->content(), MonitoringView::Content::Figures);
        // The platform answers a plain load from its cache, and the check of the subtitle's ending
        // needs that. Comparing the optional with true also fails if the field is absent.
        QVERIFY(v->data()->cached == true);
        QVERIFY(MonitoringView::subtitle(v->data()).endsWith(QStringLiteral(" · cached")));
        QVERIFY(v->screen()->updatedText().startsWith(QStringLiteral("Updated ")));
        QCOMPARE(v->tiles()->tiles().size(), 6);
        QVERIFY(!v->projects()->rowIds().isEmpty());
        // The resource chart begins with the last 7 days. The cost chart begins with 15 past days
        // and also draws the projected ones, hence more than 15 dates.
        QVERIFY(v->charts()->resourceChart()->dates().size() == 7);
        QVERIFY(v->charts()->costChart()->dates().size() > 15);
    }

    void subtitle_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("want");
        // An empty body stands for "no reply yet"; subtitle() below turns it into nullopt and does
        // not decode it.
        QTest::newRow("no reply") << QByteArray() << "Usage and cost across all projects";
        // The cached mark hangs on the period: without a period to show, the subtitle stays plain
        // even for a cached reply.
        QTest::newRow("no period, cached") << QByteArray(R"({"cached":true,"totals":{}})") << "Usage and cost across all projects";
        QTest::newRow("period") << QByteArray(R"({"period":{"start":"2025-03-01","end":"2025-03-31"}})")
                                << "Usage and cost across all projects · Mar 1 – Mar 31";
        QTest::newRow("cached") << QByteArray(R"({"cached":true,"period":{"start":"2025-03-01","end":"2025-03-31"}})")
                                << "Usage and cost across all projects · Mar 1 – Mar 31 · cached";
        // A period with only one end is still shown, with the dash of PGMon::dayLabel() for the
        // missing day.
        QTest::newRow("not cached") << QByteArray(R"({"cached":false,"period":{"start":"2025-03-01"}})")
                                    << "Usage and cost across all projects · Mar 1 – —";
    }
    void subtitle()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, want);
        QCOMPARE(MonitoringView::subtitle(body.isEmpty() ? std::nullopt : decode(body)), want);
    }

    void failedLoadShowsTheErrorBoxAndRetryRefreshes()
    {
        // The last argument limits the script to one request. Once scripts are used up, the
        // platform answers by itself, which is how the last Retry below succeeds.
        server().script("GET", QStringLiteral("/api/projects/billing/monitoring"), lp::Reply::message(500, "boom"), 1);
        auto v = openPane();
        QCOMPARE(v->content(), MonitoringView::Content::Error);
        QVERIFY(v->errorBox());
        QCOMPARE(v->screen()->error(), std::optional<QString>()); // the frame's banner never shows
        // Retry: a user refresh; the error box stays while it runs, with the header's indicator.
        auto hold = std::make_shared<lp::Hold>();
        // Holding the reply keeps the refresh open for as long as the test needs, so the state in
        // the middle can be checked without depending on timing.
        server().script("GET", QStringLiteral("/api/projects/billing/monitoring"),
                        lp::Reply::held(lp::Reply::message(500, "slow"), hold), 1);
        v->errorBox()->retry()->click();
        // Checked right after the click, before events are processed: the pane has to be marked as
        // refreshing when the request is started, not when something comes back.
        QVERIFY(v->refreshing() && !v->loading());
        QVERIFY(v->screen()->isLoading());
        QCOMPARE(v->content(), MonitoringView::Content::Error);
        // Waits until the server really holds the request, so that release() below has a reply to
        // let go.
        QVERIFY(waitUntil([&] { return hold->waiting() == 1; }));
        QVERIFY(v->refreshing());
        QCOMPARE(v->content(), MonitoringView::Content::Error);
        hold->release();
        QVERIFY(waitUntil([&] { return !v->refreshing(); }));
        QCOMPARE(v->content(), MonitoringView::Content::Error);
        QVERIFY(!v->screen()->isLoading());
        v->errorBox()->retry()->click();
        QVERIFY(waitUntil([&] { return !v->refreshing(); }));
        QCOMPARE(v->content(), MonitoringView::Content::Figures);
        // A refresh is computed anew by the platform, so its reply says it is not cached, unlike
        // that of a plain load.
        QVERIFY(v->data()->cached == false);
        // Only the first load is plain. Retry asks for fresh figures both times, although the pane
        // has never shown any.
        QCOMPARE(monitoringTargets(),
                 QList<QByteArray>({"/api/projects/billing/monitoring", "/api/projects/billing/monitoring?refresh=1",
                                    "/api/projects/billing/monitoring?refresh=1"}));
    }

    void repliesWithoutFigures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("undecodable") << QByteArray(R"({"totals":{"services":"3"}})");
    }
    void repliesWithoutFigures()
    {
        QFETCH(QByteArray, body);
        // The status is 200 in all three rows, so it is the body alone that leads to the error
        // box.
        server().script("GET", QStringLiteral("/api/projects/billing/monitoring"), lp::Reply::raw(200, body), 1);
        auto v = openPane();
        QCOMPARE(v->content(), MonitoringView::Content::Error);
        QCOMPARE(v->data().has_value(), body == "{}"); // {} is stored though it has no figures
        QCOMPARE(MonitoringView::subtitle(v->data()), QStringLiteral("Usage and cost across all projects"));
    }

    void failedRefreshKeepsTheFigures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 503 << QByteArray(R"({"message":"down"})");
        // A "null" or a body of the wrong shape counts as a failed refresh although the status is
        // 200. Stored as a reply, it would wipe out the figures on the screen.
        QTest::newRow("null") << 200 << QByteArray("null");
        QTest::newRow("undecodable") << 200 << QByteArray("[1]");
    }
    void failedRefreshKeepsTheFigures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        auto v = openPane();
        QCOMPARE(v->content(), MonitoringView::Content::Figures);
        // A copy, since the pane's own record is what the refresh might replace; a reference would
        // be compared with itself.
        const PGMonitor before = *v->data();
        const QString updated = v->screen()->updatedText();
        server().script("GET", QStringLiteral("/api/projects/billing/monitoring"), lp::Reply::raw(status, body), 1);
        // The refresh is started by its keyboard shortcut here; the other tests use Retry or the
        // signal.
        QTest::keyClick(v->screen(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(v->refreshing());
        QVERIFY(waitUntil([&] { return !v->refreshing(); }));
        QCOMPARE(*v->data(), before);
        QCOMPARE(v->content(), MonitoringView::Content::Figures);
        QCOMPARE(v->screen()->updatedText(), updated);
        QCOMPARE(monitoringTargets().last(), QByteArray("/api/projects/billing/monitoring?refresh=1"));
    }

    // A slow earlier reply never replaces a newer one.
    void newestLoadWins()
    {
        auto v = openPane();
        // A refresh answered late, then a second one answered at once.
        QJsonObject stale = QJsonDocument::fromJson(QByteArray(R"({"totals":{"services":1}})")).object();
        auto hold = std::make_shared<lp::Hold>();
        // Only the first refresh gets the stale reply and is held. It names 1 service so that it
        // can be told from the platform's own figures.
        server().script("GET", QStringLiteral("/api/projects/billing/monitoring"),
                        lp::Reply::held(lp::Reply::json(stale), hold), 1);
        v->screen()->refreshRequested();
        // The journal must hold the first load and the held refresh before the second is sent.
        // Otherwise the second could reach the server first and take the scripted reply.
        QVERIFY(waitUntil([&] { return server().journal().size() >= 2; }));
        emit v->screen()->refreshRequested();
        // The refresh ends with the reply to the newer request, though the older one is still
        // waiting at the server.
        QVERIFY(waitUntil([&] { return !v->refreshing(); }));
        const qint64 fresh = v->data()->totals->services.value_or(-1);
        // More than 1 shows that the figures came from the platform and not from the held reply;
        // without this the last comparison would prove nothing.
        QVERIFY(fresh > 1);
        // The late reply arrives (its call, which the session owns, ends) and is dropped.
        hold->release();
        // A call leaves the session when it has ended, so an empty list means that the late reply
        // was received and dealt with. Comparing earlier would pass merely because nothing had
        // arrived.
        QVERIFY(waitUntil([&] { return m_f->session->findChildren<Call*>().isEmpty(); }));
        QCOMPARE(v->data()->totals->services.value_or(-1), fresh);
        QCOMPARE(v->content(), MonitoringView::Content::Figures);
    }

    void refreshOutlivesThePane()
    {
        auto v = openPane();
        auto hold = std::make_shared<lp::Hold>();
        server().script("GET", QStringLiteral("/api/projects/billing/monitoring"),
                        lp::Reply::held(lp::Reply::json(QJsonObject{{"totals", QJsonObject{}}}), hold), 1);
        emit v->screen()->refreshRequested();
        // The request has to be at the server before the pane is destroyed, so that what is tested
        // is a refresh already under way.
        QVERIFY(waitUntil([&] { return monitoringRequests() == 2; }));
        // The call is a child of the session and not of the pane, which is why destroying the pane
        // does not end it.
        QCOMPARE(m_f->session->findChildren<Call*>().size(), 1);
        v.reset(); // the pane goes away; the refresh runs to its end, shown nowhere
        hold->release();
        QVERIFY(waitUntil([&] { return m_f->session->findChildren<Call*>().isEmpty(); }));
        QCOMPARE(monitoringTargets().last(), QByteArray("/api/projects/billing/monitoring?refresh=1"));
    }

    void leavingAndComingBackStartsAfresh()
    {
        {
            // The pane is changed and then destroyed at the end of this block. Search text and
            // ranges live in the pane, so a new one has its defaults again.
            auto v = openPane();
            v->setQuery(QStringLiteral("web"));
            v->setResRange(30);
        }
        // Not opened by openPane(), as the record must be seen to be absent while the new pane is
        // still loading: the old pane's figures are not handed on.
        auto v = std::make_unique<MonitoringView>(m_f->session.get(), &m_f->nav);
        QVERIFY(!v->data() && v->loading());
        QCOMPARE(v->query(), QString());
        QCOMPARE(v->resRange(), 7);
        QCOMPARE(v->costRange(), 15);
        QVERIFY(waitUntil([&] { return !v->loading(); }));
        // Coming back is a plain load like the first, so the server may answer it from its cache.
        for (const QByteArray& t : monitoringTargets())
            QVERIFY(!t.contains("refresh"));
    }

    void rangesRedrawTheirChart()
    {
        auto v = openPane();
        MonitoringCharts* c = v->charts();
        QVERIFY(c);
        // Remembered to show that the resource chips leave the cost chart alone: each chart has a
        // range of its own.
        const int costDays = int(c->costChart()->dates().size());
        c->resourceChips()->segments().at(2)->click(); // 30D
        QCOMPARE(v->resRange(), 30);
        QCOMPARE(c->resourceChart()->dates().size(), v->data()->series->size()); // fewer than 30 days so far
        QCOMPARE(c->costChart()->dates().size(), costDays);
        c->costChips()->segments().at(0)->click(); // 7D
        QCOMPARE(v->costRange(), 7);
        // The range limits only the past days; the projected days are all added after them. With
        // 17 projected days the chart has 7 + 17 = 24 dates.
        QCOMPARE(c->costChart()->dates().size(), 7 + v->data()->costProjected->size());
    }

    // The consumers are painted rows of one list, each told to assistive
    // technology with its name, rank and share, in the server's order.
    void consumersArePaintedRows()
    {
        auto v = openPane();
        MonitoringCharts* c = v->charts();
        QVERIFY(c);
        const QList<PGMonitor::Consumer> consumers = v->data()->topConsumers.value_or(QList<PGMonitor::Consumer>());
        QVERIFY(!consumers.isEmpty());
        QWidget* list = c->findChild<QWidget*>(QStringLiteral("consumerList"));
        QVERIFY(list);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        QVERIFY(a);
        // One child for each consumer, so the painted list can be read like a list of widgets. The
        // children are in the server's order, which lets the loop compare by index.
        QCOMPARE(a->childCount(), int(consumers.size()));
        const QList<MonitoringMath::ConsumerRow> rows = MonitoringMath::consumerRows(consumers);
        for (int i = 0; i < int(consumers.size()); ++i) {
            QAccessibleInterface* item = a->child(i);
            QVERIFY(item);
            QCOMPARE(item->text(QAccessible::Name), consumers.at(i).projectName.value_or(QString()));
            // The rank is the place in the server's list counted from 1, and the share is the text
            // that MonitoringMath makes for the same row.
            QCOMPARE(item->text(QAccessible::Description),
                     QStringLiteral("Rank %1, ").arg(i + 1) + rows.at(i).share);
            QCOMPARE(c->consumerTexts().at(i), QString::number(i + 1) + QLatin1Char(' ')
                                                   + consumers.at(i).projectName.value_or(QString()) + QLatin1Char(' ')
                                                   + rows.at(i).share);
        }
        QVERIFY(list->findChildren<QLabel*>().isEmpty()); // no widget per row
    }

    void viewProjectsOpensTheCanvas()
    {
        // The navigation is shared by the tests, so the starting pane is set here; otherwise the
        // canvas might already be the current one and the click would prove nothing.
        m_f->nav.setUserPane(UserPane::monitoring);
        auto v = openPane();
        v->charts()->viewProjects()->click();
        QCOMPARE(m_f->nav.userPane(), UserPane::canvas);
    }

    void projectsTable()
    {
        auto v = openPane();
        MonitoringProjects* t = v->projects();
        const QStringList all = t->rowIds();
        QCOMPARE(all.size(), 6);
        // The count line reads "listed of all" and then the cost, so a search changes its first
        // number only: "2 of 6" below.
        QVERIFY(t->countText().startsWith(QStringLiteral("6 of 6 · $")));

        // Search as the user types; the count line follows.
        QTest::keyClicks(t->search(), QStringLiteral("WEB"));
        QCOMPARE(v->query(), QStringLiteral("WEB"));
        t = v->projects();
        QCOMPARE(t->rowIds(), QStringList({"ws-web-app", "ws-website"}));
        QVERIFY(t->countText().startsWith(QStringLiteral("2 of 6 · $")));
        // The search has to be empty again before the filter is tried, since the two would
        // otherwise narrow the list together.
        t->search()->clear();

        // Databases only: projects without databases go, one whose only database is deleted stays.
        t->typeFilter()->segments().at(2)->click();
        QCOMPARE(v->typeFilter(), QStringLiteral("DB"));
        QCOMPARE(t->rowIds(), QStringList({"ws-acme", "ws-pipeline", "ws-web-app"}));
        t->typeFilter()->segments().at(0)->click();

        // Cost, either way.
        QCOMPARE(t->rowIds().first(), QStringLiteral("ws-acme"));
        // The list starts with the highest cost first, and one click turns it round. The second
        // click below puts it back, which the later steps by position start from.
        t->sortButton()->click();
        QVERIFY(!v->sortDesc());
        QCOMPARE(t->rowIds().first(), QStringLiteral("ws-sandbox"));
        QCOMPARE(t->sortButton()->symbol(), QStringLiteral("arrow.up"));
        t->sortButton()->click();

        // One open row: opening B closes A; clicking B again closes it.
        clickRow(t, "ws-acme");
        QCOMPARE(v->expanded(), std::optional<QString>(QStringLiteral("ws-acme")));
        QVERIFY(t->openPanel());
        clickRow(t, "ws-side");
        QCOMPARE(v->expanded(), std::optional<QString>(QStringLiteral("ws-side")));
        clickRow(t, "ws-side");
        QVERIFY(!v->expanded());
        QVERIFY(!t->openPanel());

        // The search keeps the open row; it shows again once listed.
        clickRow(t, "ws-acme");
        t->search()->setText(QStringLiteral("zzz"));
        // The open project is remembered but not listed, so there is no panel. The text is cleared
        // below and the panel returns without a click.
        QVERIFY(t->isEmptyShown());
        QVERIFY(!t->openPanel());
        // "No projects match." with 30 px above and below its line.
        QLabel* none = nullptr;
        // A label may exist and be hidden, so the text alone is not enough. isHidden() asks about
        // the label itself and not about the windows around it.
        for (QLabel* l : t->findChildren<QLabel*>())
            if (l->text() == QLatin1String("No projects match.") && !l->isHidden())
                none = l;
        QVERIFY(none);
        // Lets the layout do its pending work; before that the label and its box may still have
        // their old geometry.
        QCoreApplication::processEvents();
        QWidget* box = none->parentWidget();
        QVERIFY(box && box->layout());
        QCOMPARE(none->geometry().top(), 30);
        // QRect::bottom() is top + height - 1, hence the extra 1. A label 20 px high at 30 has its
        // bottom at 49, and in a box of 80 px that leaves 80 - 49 - 1 = 30.
        QCOMPARE(box->height() - none->geometry().bottom() - 1, 30);
        t->search()->clear();
        QVERIFY(t->openPanel());

        // The keyboard opens a row too.
        const QString second = t->rowIds().at(1);
        // The second row must not be open already, because Space on an open row would close it.
        QVERIFY(v->expanded() != second);
        t->table()->setFocus();
        // The walk starts from a known line: Down goes from 0 to 1, and Space presses the line it
        // lands on.
        t->table()->setCurrentRow(0);
        QTest::keyClick(t->table(), Qt::Key_Down);
        QTest::keyClick(t->table(), Qt::Key_Space);
        QCOMPARE(v->expanded(), std::optional<QString>(second));
    }

    // The column heads sit over their columns: the trailing room the rows
    // give the chevron is the same under the heads.
    void projectHeadsAlignWithColumns()
    {
        auto v = openPane();
        MonitoringProjects* t = v->projects();
        MonitoringTable* rows = t->table();
        QVERIFY(rows && rows->rows() > 0);
        PGTH* costHead = nullptr;
        for (PGTH* h : t->findChildren<PGTH*>())
            if (h->text() == QLatin1String("COST"))
                costHead = h;
        QVERIFY(costHead);
        // Positions mean something only once both widgets are shown and laid out, so the test
        // waits for that and then lets pending layout work finish.
        QVERIFY(waitUntil([&] { return rows->isVisible() && costHead->isVisible(); }));
        QCoreApplication::processEvents();
        // The cost cell ends where the share bar ends.
        const QList<PaintedRows::Part> parts = rows->parts(0);
        QVERIFY(parts.size() >= 2);
        const QRect bar = parts.at(1).rect;
        // Head and table are different widgets, so both points are mapped to the pane of projects
        // first. The right side of a QRect is its last pixel, and the 1 turns that into the edge,
        // to be compared with the head's left side plus 220.
        QCOMPARE(costHead->mapTo(t, QPoint(0, 0)).x() + 220, rows->mapTo(t, bar.topRight()).x() + 1);
    }

    // Names from the server are text: no markup, no keyboard mnemonic.
    void namesStayText()
    {
        // The name has an ampersand and tags, the receiver of the transfer has tags too. The empty
        // totals are enough for the pane to show its table with this one project.
        const QByteArray body = R"({"totals":{},"projects":[{"projectId":"p","projectName":"R&D <b>x</b>","transferPending":true,"transferTo":"<i>a</i>"}]})";
        server().script("GET", QStringLiteral("/api/projects/billing/monitoring"), lp::Reply::raw(200, body), 1);
        auto v = openPane();
        MonitoringTable* rows = v->projects()->table();
        QCOMPARE(rows->rows(), 1);
        // The row's button is named with the name as written; painted rows
        // draw text, never markup, and take no mnemonic.
        const QList<PaintedRows::Part> parts = rows->parts(0);
        QCOMPARE(parts.at(0).role, QAccessible::Button);
        QCOMPARE(parts.at(0).name, QStringLiteral("R&D <b>x</b>"));
        // Part 0 is the line's button, so an index above 0 means that the chip was found as a part
        // of its own.
        const int chip = rows->partNamed(0, MonitoringMath::transfer(rows->projects().at(0))->text);
        QVERIFY(chip > 0);
        // The tip is escaped although painted names are not: Qt shows a tooltip that looks like
        // HTML as rich text, so here the tags must be turned into entities to be read as written.
        QVERIFY(parts.at(chip).tip.contains(QStringLiteral("&lt;i&gt;a&lt;/i&gt;")));
    }

    // The painted rows as assistive technology sees them: each project line a
    // button named by the project that opens it, the open panel's resources
    // and previews as items, its fold button pressable; a press after the
    // rows were listed again reaches the project now in that place.
    void rowsForAssistiveTechnology()
    {
        auto v = openPane();
        MonitoringTable* rows = v->projects()->table();
        QAccessibleInterface* acme = itemNamed(rows, QStringLiteral("Acme"));
        QVERIFY(acme);
        QCOMPARE(acme->role(), QAccessible::Button);
        QVERIFY(acme->text(QAccessible::Description).contains(QStringLiteral("3 services · 2 databases")));
        // Does through the accessible action what a click on the line does, and the row opens in
        // the pane's own state.
        acme->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(v->expanded(), std::optional<QString>(QStringLiteral("ws-acme")));
        // Looked up only now, because the resources are children of the table only while their
        // project is open.
        QAccessibleInterface* api = itemNamed(rows, QStringLiteral("api"));
        QVERIFY(api);
        QVERIFY(api->text(QAccessible::Description).endsWith(QStringLiteral("Active")));
        QVERIFY(itemNamed(rows, QStringLiteral("PR #12 · feat/billing-v2")));

        // Listed again (searched): the first line is now the pipeline's.
        v->setQuery(QStringLiteral("pipe"));
        QCOMPARE(v->projects()->rowIds(), QStringList({"ws-pipeline"}));
        // The items are asked for again after the search. The first line now stands for another
        // project, and the press must open that one and not Acme, which is still remembered as
        // open.
        QAccessibleInterface* pipe = itemNamed(rows, QStringLiteral("Data Pipeline"));
        QVERIFY(pipe);
        pipe->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(v->expanded(), std::optional<QString>(QStringLiteral("ws-pipeline")));
        QAccessibleInterface* more = itemNamed(rows, QStringLiteral("Show all 11 resources"));
        QVERIFY(more);
        QCOMPARE(more->role(), QAccessible::Button);
        // The fold button is a child like the lines, and pressing it records the project in the
        // pane's showAll(); the table then lists all 11 resources.
        more->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(v->showAll().contains(QStringLiteral("ws-pipeline")));
        QCOMPARE(rows->resourceIds().size(), 11);
        v->setQuery(QString());
    }

    // From the keyboard: Up and Down walk the lines, Right and Left reach the
    // open row's fold button, Return presses what the keyboard is on.
    void rowsFromTheKeyboard()
    {
        auto v = openPane();
        MonitoringProjects* t = v->projects();
        MonitoringTable* rows = t->table();
        rows->setFocus();
        // The steps below count lines from here, so the starting line is set and not left to what
        // the focus chose.
        rows->setCurrentRow(0);
        QTest::keyClick(rows, Qt::Key_Return);
        QCOMPARE(v->expanded(), std::optional<QString>(t->rowIds().at(0)));
        // Down goes from line to line even though row 0 is open: two presses lead from 0 to 2
        // without stopping at its resources.
        QTest::keyClick(rows, Qt::Key_Down);
        QTest::keyClick(rows, Qt::Key_Down);
        QCOMPARE(rows->currentRow(), 2);
        QTest::keyClick(rows, Qt::Key_Up);
        // Opening row 1 closes row 0, yet the keyboard stays on row 1.
        QTest::keyClick(rows, Qt::Key_Return);
        QCOMPARE(v->expanded(), std::optional<QString>(t->rowIds().at(1)));
        QCOMPARE(rows->currentRow(), 1);
        QCOMPARE(*v->expanded(), QStringLiteral("ws-pipeline"));
        // The fold button is one part of the open row. An index above 0 says that it exists and is
        // not the line itself, which is part 0.
        QVERIFY(rows->showAllPart() > 0);
        QTest::keyClick(rows, Qt::Key_Right);
        QCOMPARE(rows->currentPart(), rows->showAllPart());
        QTest::keyClick(rows, Qt::Key_Return);
        QVERIFY(v->showAll().contains(QStringLiteral("ws-pipeline")));
        // Left returns to the line, so that Space closes the row; on the fold button it would have
        // pressed that.
        QTest::keyClick(rows, Qt::Key_Left);
        QCOMPARE(rows->currentPart(), 0);
        QTest::keyClick(rows, Qt::Key_Space);
        QVERIFY(!v->expanded());
    }

    void resourcePanel()
    {
        auto v = openPane();
        MonitoringProjects* t = v->projects();
        // Acme: deleted resources by status alone and by time, previews under their resource.
        v->toggleExpanded(QStringLiteral("ws-acme"));
        MonitoringTable* acme = t->openPanel();
        QVERIFY(acme);
        QCOMPARE(acme->resourceIds().size(), 8);
        // With exactly 8 resources nothing is folded away, so there is no button. The pipeline
        // with its 11 shows the other side of the limit.
        QVERIFY(!acme->showAllText());
        // Previews are counted apart and take no place among the 8 resources.
        QCOMPARE(acme->previewRowCount(), 3);
        QCOMPARE(acme->statusText(QStringLiteral("svc-old-api")), QStringLiteral("Deleted"));
        // The time of deletion is told in the tip only; the status text is the same with or
        // without it. db-scratch has no time and therefore no tip.
        QVERIFY(acme->statusTip(QStringLiteral("svc-old-api")).startsWith(QStringLiteral("Deleted Dec ")));
        QCOMPARE(acme->statusText(QStringLiteral("db-scratch")), QStringLiteral("Deleted"));
        QCOMPARE(acme->statusTip(QStringLiteral("db-scratch")), QString());
        QCOMPARE(acme->statusText(QStringLiteral("svc-cron")), QStringLiteral("Active")); // stopped, not deleted

        // The pipeline: 11 resources fold to 8 until unfolded; the project remembers it.
        v->toggleExpanded(QStringLiteral("ws-pipeline"));
        MonitoringTable* pipe = t->openPanel();
        QCOMPARE(pipe->resourceIds().size(), 8);
        QVERIFY(pipe->showAllText());
        QCOMPARE(*pipe->showAllText(), QStringLiteral("Show all 11 resources"));
        // Pressed by row and part, the way pointer and keyboard reach the button. The panel is
        // asked for again afterwards because the rows are listed anew.
        pipe->press(pipe->openRow(), pipe->showAllPart());
        pipe = t->openPanel();
        QCOMPARE(pipe->resourceIds().size(), 11);
        QCOMPARE(*pipe->showAllText(), QStringLiteral("Show fewer"));
        // Opening Acme closes the pipeline. When it is opened again it still lists 11, as the pane
        // keeps the unfolded projects by id, apart from the open row.
        v->toggleExpanded(QStringLiteral("ws-acme"));
        v->toggleExpanded(QStringLiteral("ws-pipeline"));
        QCOMPARE(t->openPanel()->resourceIds().size(), 11);
        // Under "Databases" only the two databases, no button.
        v->setTypeFilter(QStringLiteral("DB"));
        // The fold limit applies to the filtered list: two databases fit, so there is no button
        // even though this project is marked as unfolded.
        QCOMPARE(t->openPanel()->resourceIds(), QStringList({"db-warehouse", "db-queue"}));
        QVERIFY(!t->openPanel()->showAllText());

        // A project without resources says so.
        v->setTypeFilter(QStringLiteral("all"));
        // The filter was set back first, so that the empty panel comes from the project having no
        // resources and not from the filter.
        v->toggleExpanded(QStringLiteral("ws-sandbox"));
        QCOMPARE(t->openPanel()->emptyText(), QStringLiteral("No resources in this project."));
        // A refresh keeps the open row, the unfolded list and the filter.
        emit v->screen()->refreshRequested();
        QVERIFY(waitUntil([&] { return !v->refreshing(); }));
        QCOMPARE(v->expanded(), std::optional<QString>(QStringLiteral("ws-sandbox")));
        QVERIFY(v->showAll().contains(QStringLiteral("ws-pipeline")));
        QVERIFY(v->projects()->openPanel());
    }

    // The local platform: the figures move a little on a refresh only.
    void platformFiguresMoveOnRefresh()
    {
        // Asks the platform directly, without a pane, twice plainly and once with a refresh. The
        // order matters: the second plain request must come before the refresh, which changes the
        // figures.
        const auto first = decode(sendAndWait(m_f->session->api(), QStringLiteral("/projects/billing/monitoring")).value().body);
        const auto again = decode(sendAndWait(m_f->session->api(), QStringLiteral("/projects/billing/monitoring")).value().body);
        const auto fresh = decode(sendAndWait(m_f->session->api(), QStringLiteral("/projects/billing/monitoring?refresh=1")).value().body);
        QVERIFY(first && again && fresh);
        QCOMPARE(first->totals->costSoFar, again->totals->costSoFar);
        QVERIFY(*fresh->totals->costSoFar > *first->totals->costSoFar);
        // Plain replies are marked as cached and the refreshed one is not. The subtitle and Retry
        // tests above rely on this.
        QVERIFY(fresh->cached == false && first->cached == true);
        QCOMPARE(fresh->period->daysInPeriod, Opt(31));
        QCOMPARE(fresh->series->size(), 14);
        // Past and projected days fill the period together: 14 days so far and 17 to come make 31.
        QCOMPARE(fresh->series->size() + fresh->costProjected->size(), 31);
        QVERIFY(std::any_of(fresh->projects->begin(), fresh->projects->end(),
                            [](const PGMonitor::Project& p) { return p.transferPending == true; }));
        // The literal path is more specific than every workspace pattern.
        QVERIFY(lp::Server::match(QStringLiteral("/api/projects/billing/monitoring"), "/api/projects/billing/monitoring"));
        QVERIFY(server().routePatterns("GET").contains(QStringLiteral("/api/projects/billing/monitoring")));
    }
};

// Runs the tests in a QApplication, which the widgets need. The moc file is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMonitoring)
#include "tst_monitoring.moc"
