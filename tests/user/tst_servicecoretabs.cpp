// The Overview and Usage tabs against the local platform: the 15 s and 30 s
// loops (counted from the end of a pass, ended with the tab), the volume-usage
// pass, deploy and restart with their confirmation and the 402 alert, the
// database usage that never polls, and ErrorRule::Service requests on the wire.
#include "WideLists.h"
#include "Platform.h"
#include "Server.h"
#include "TabFixture.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Fmt.h"
#include "core/Poller.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PrimaryButton.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/controls/PGIcon.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/TabScroll.h"
#include "core/Call.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/UsageTab.h"
#include "user/tabs/servicecore/OverviewActionsCard.h"
#include "user/tabs/servicecore/OverviewDeploymentsCard.h"
#include "user/tabs/servicecore/OverviewInfoGrid.h"
#include "user/tabs/servicecore/OverviewNetworkCard.h"
#include "user/tabs/servicecore/OverviewVolumeRows.h"
#include "user/tabs/servicecore/SC.h"
#include "user/tabs/servicecore/SCDatabaseUsage.h"
#include "user/tabs/servicecore/SCLine.h"
#include "kit/controls/PGPlainButton.h"
#include "user/tabs/servicecore/SCRangePills.h"
#include "user/tabs/servicecore/SCServiceUsage.h"
#include "user/tabs/servicecore/UsageBillingCard.h"
#include "kit/ActionTable.h"
#include "kit/controls/Label.h"
#include "Platform.h"
#include "user/tabs/servicecore/SCSpinner.h"
#include "user/tabs/servicecore/ServiceOverviewTab.h"
#include "user/tabs/servicecore/UsageChartCard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QScrollBar>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QtTest>

#include <memory>

namespace {

// Builds the node most tests open. The slug ends up in request paths, so the default `api` gives
// targets under /api/projects/acme/services/api, and tests that spell out full targets depend on
// it. The domain set here is the one networkingCopiesAndOpens expects to copy and open.
CanvasNode service(const QString& slug = QStringLiteral("api"), const QString& status = QStringLiteral("running"))
{
    ServiceItem s = TabFixture::service(slug);
    s.status = status;
    s.domain = QStringLiteral("api.acme.example");
    return CanvasNode(s);
}

// A database node makes UsageTab offer databaseUsage(), where a service node makes it offer
// serviceUsage(). No request here is matched on the id or slug; the database routes are counted by
// pattern.
CanvasNode database()
{
    DatabaseItem d;
    d.id = QStringLiteral("db-main");
    d.name = QStringLiteral("main-db");
    d.slug = QStringLiteral("main-db");
    d.dbType = QStringLiteral("postgresql");
    return CanvasNode(d);
}

// The route pattern the server's scripts and counts are matched against. The braces stand for any
// workspace and service, and the query is not part of it: a read of .../uptime?hours=24 counts
// under S + "/uptime". S + "/usage" and S + "/volumes/{vol}/usage" are separate routes.
const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");

} // namespace

// Runs the real tabs against a scripted server, with time moved by hand. A test waits with
// waitUntil for replies to arrive, then moves the poll clock with fx.timers.advance. The order
// matters: the overview asks for its next timer only when a pass has ended, so advancing before
// that moves no poll. Checks read both sides, the tab's model and widgets and the server's journal
// of requests. The fixture is shared by the whole class and reset between tests.
class TestServiceCoreTabs : public QObject {
    Q_OBJECT

    TabFixture fx;

    // Counts by route pattern, so requests for different services, volumes or query values add up.
    // Use countTarget() when the exact path or query matters.
    int count(const QString& suffix, const QByteArray& method = "GET") { return fx.server().count(method, S + suffix); }
    // Counts journal entries whose target equals the given bytes, query included. The method is
    // not compared, so a GET and a POST to the same target would both count.
    int countTarget(const QByteArray& target)
    {
        int n = 0;
        for (const lp::Request& r : fx.server().journal())
            if (r.target == target)
                ++n;
        return n;
    }

    // The first pass and its volume-usage pass are in (so no request of this
    // tab reaches the server after the test).
    static bool settled(const ServiceOverviewTab& t)
    {
        // A total of 0 GB with active volumes present counts as not settled, since the usage
        // replies may still be on their way. A test whose active volumes all measure 0 would
        // therefore wait here until it fails.
        const SCOverviewModel& m = t.model();
        return m.loaded && m.volUsedGB && (m.activeVolumes().isEmpty() || *m.volUsedGB > 0) && !t.volumeUsagePending();
    }

    // Returns an owning pointer so that a test can destroy the tab midway with reset(). The fixed
    // 620 by 900 size matters too: it decides whether the page can scroll.
    std::unique_ptr<ServiceOverviewTab> overview(const CanvasNode& node = service())
    {
        return fx.show<ServiceOverviewTab>(node, {620, 900});
    }

private slots:
    // Qt Test runs this once before the first test, and a failed check here keeps the tests from
    // running at all.
    void initTestCase()
    {
        QVERIFY(fx.ready());
        fx.state().servicecore.moveFigures = false;
    }
    void cleanupTestCase()
    {
        fx.end();
    }
    // Runs before each test. The tests compare absolute numbers, such as exactly one /uptime read
    // or one open confirmation, so leftovers from the test before would break them.
    void init()
    {
        fx.reset();
    }

    // Holds one reply of the first pass to prove that the 15 s are counted from the end of a pass
    // and not from its start, then checks the exact requests of a pass and that destroying the tab
    // ends the loop.
    void overviewLoadsOnceThenEvery15sFromTheEndOfAPass()
    {
        // A slow first pass: the wait must not start before it ends.
        auto hold = std::make_shared<lp::Hold>();
        // Only /usage is held, so the other sources can answer while the pass as a whole stays
        // open. Without a count argument a scripted reply serves one request; later ones get the
        // platform's normal answer.
        fx.server().script("GET", S + QStringLiteral("/usage"), lp::Reply::held(lp::Reply::json(QJsonObject{}), hold));
        auto tab = overview();
        QVERIFY(!tab->spinner()->isHidden());
        QVERIFY(tab->content()->isHidden());
        // Both conditions are needed: the uptime read shows that the pass is under way, and
        // waiting() == 1 shows that the /usage request has reached the server and is parked there.
        QVERIFY(waitUntil([&] { return count(QStringLiteral("/uptime")) == 1 && hold->waiting() == 1; }));
        QVERIFY(!fx.timers.requested().contains(ServiceOverviewTab::PollMs)); // still in the pass
        hold->release();
        QVERIFY(waitUntil([&] { return settled(*tab); }));
        QVERIFY(tab->spinner()->isHidden());
        QVERIFY(!tab->content()->isHidden());
        // Exactly one timer for the finished pass. A second one would mean two loops running side
        // by side.
        QCOMPARE(fx.timers.requested().count(ServiceOverviewTab::PollMs), 1);
        QCOMPARE(countTarget("/api/projects/acme/services/api"), 1);
        for (const char* t : {"/api/projects/acme/services/api/uptime?hours=24",
                              "/api/projects/acme/services/api/metrics/history?hours=24",
                              "/api/projects/acme/services/api/metrics", "/api/projects/acme/services/api/usage",
                              "/api/projects/acme/services/api/volumes",
                              "/api/projects/acme/services/api/deployments?limit=8"})
            QCOMPARE(countTarget(t), 1);
        QCOMPARE(tab->model().svc->cpuLimit, std::optional<double>(1));
        // Eight came; the tab keeps the five it shows.
        QCOMPARE(tab->model().deps.size(), OverviewDeploymentsCard::MaxRows);
        // The model and the card are checked apart: trimming only in the card would leave the
        // model holding rows that nobody sees.
        QCOMPARE(tab->deployments()->rowCount(), OverviewDeploymentsCard::MaxRows);

        // Stops one millisecond short. With a 15 s period this is 14,999 ms, where nothing may be
        // sent; the single millisecond after it starts the second pass.
        fx.timers.advance(ServiceOverviewTab::PollMs - 1);
        QCOMPARE(count(QStringLiteral("/uptime")), 1); // never early
        fx.timers.advance(1);
        // The second request for a PollMs timer marks the end of the second pass, so the counts
        // read after it are final for that pass.
        QVERIFY(waitUntil([&] { return fx.timers.requested().count(ServiceOverviewTab::PollMs) == 2; }));
        QCOMPARE(count(QStringLiteral("/uptime")), 2);
        QCOMPARE(countTarget("/api/projects/acme/services/api"), 1); // the record only once

        // The tab goes away: nothing is left waiting, nothing more is sent.
        tab.reset();
        // Checked before the clock moves: a timer that outlived the tab would show up here.
        QCOMPARE(fx.timers.pendingCount(), 0);
        fx.timers.advance(ServiceOverviewTab::PollMs * 3);
        // An unrelated request is sent and awaited as a fence. A poll wrongly sent by the advance
        // above would have gone out before it, so the uptime count that follows is not read too
        // early.
        sendAndWait(fx.session->api(), QStringLiteral("/projects/acme/services"));
        QCOMPARE(count(QStringLiteral("/uptime")), 2);
    }

    // Breaks three sources of one pass in three ways and checks that each has its own outcome,
    // while the pass still ends and asks for the next timer.
    void overviewSourcesFailApart()
    {
        auto tab = overview();
        QVERIFY(waitUntil([&] { return settled(*tab); }));
        // The uptime must be there first, or finding it empty after the failed read would prove
        // nothing.
        QVERIFY(tab->model().uptime);
        const int deps = int(tab->model().deps.size());
        fx.server().script("GET", S + QStringLiteral("/uptime"), lp::Reply::message(500, QStringLiteral("down")));
        // A reply with status 200 whose "deployments" is a string instead of a list. It is treated
        // as a failed read, and the rows from the first pass stay.
        fx.server().script("GET", S + QStringLiteral("/deployments"), lp::Reply::json(QJsonObject{{"deployments", "x"}}));
        // 1e300 is a finite double and valid JSON but far outside the range of the integer types,
        // so code that formats or draws it must not simply cast it to an int.
        fx.server().script("GET", S + QStringLiteral("/metrics"), lp::Reply::json(QJsonObject{{"cpuPercent", 1e300}}));
        fx.timers.advance(ServiceOverviewTab::PollMs);
        QVERIFY(waitUntil([&] { return fx.timers.requested().count(ServiceOverviewTab::PollMs) == 2; }));
        QVERIFY(!tab->model().uptime);                        // cleared
        QCOMPARE(int(tab->model().deps.size()), deps);        // kept
        QCOMPARE(tab->model().latest->cpuPercent, 1e300);     // shown without a trap
        QVERIFY(tab->runtime() != nullptr);
    }

    // The record is read once, apart from the polled sources, so its 404 does not stop the first
    // pass from settling. The error line then carries the server's own message, and the grid
    // leaves out the previews row, since there is no record to take it from.
    void serviceRecordFailureShowsAfterTheFirstPass()
    {
        fx.server().script("GET", S, lp::Reply::message(404, QStringLiteral("Service not found")));
        auto tab = overview();
        QVERIFY(waitUntil([&] { return settled(*tab); }));
        QVERIFY(tab->serviceErrorLine()->isShowingError());
        QCOMPARE(*tab->serviceErrorLine()->error(), QStringLiteral("Service not found"));
        QVERIFY(!tab->infoGrid()->previewsEnabledShown());
    }

    // Follows the set of volume ids over three passes: the first measures, the second brings the
    // same ids and asks nothing, and the third changes the set and must reuse what is already
    // known.
    void volumeUsageIsKeyedByTheIds()
    {
        // `size` is the allocated space from the volume list, while `used` is what the platform
        // reports when that volume's usage is read. Keeping them apart lets the test check both
        // halves of the "used / allocated" line.
        auto volume = [](const char* id, double size, const char* status, double used) {
            return QJsonObject{{"id", id}, {"name", id}, {"mountPath", "/data"}, {"sizeGB", size},
                               {"status", status}, {"usedGB", used}};
        };
        // Seeds the platform's own state under a "workspace/service" key instead of scripting
        // replies, so the list route and the usage routes agree with each other.
        fx.state().storage.volumes.insert(
            QStringLiteral("acme/api"), QJsonArray{volume("vol-api-data", 10, "active", 3.42),
                                                   volume("vol-api-uploads", 2.5, "active", 0.87),
                                                   volume("vol-api-old", 1, "detached", 0.5)});
        auto tab = overview();
        QVERIFY(waitUntil([&] { return settled(*tab); }));
        // Two of three volumes are "active".
        QCOMPARE(count(QStringLiteral("/volumes/{vol}/usage")), 2);
        // The detached volume is left out of the used total but still counts as allocated: 10 +
        // 2.5 + 1 gives 13.50 GB, while used is about 3.42 + 0.87 = 4.29 GB.
        QCOMPARE(countTarget("/api/projects/acme/services/api/volumes/vol-api-old/usage"), 0);
        // (each usage read moves the figure up to 0.06 GB so the bar looks alive)
        QVERIFY(qAbs(*tab->model().volUsedGB - (3.42 + 0.87)) < 0.15);
        // The used half is taken from the model and not written as 4.29, because the measured
        // figure may have moved a little.
        QCOMPARE(tab->infoGrid()->usedLine()->value(),
                 Fmt::fixed(*tab->model().volUsedGB, 2) + QStringLiteral(" GB / 13.50 GB"));
        QCOMPARE(tab->infoGrid()->allocatedLine()->value(), QStringLiteral("13.50 GB"));
        // The same ids on the next pass: no new usage requests.
        fx.timers.advance(ServiceOverviewTab::PollMs);
        // The count proves that a second pass began, and isRunning() being false proves that it
        // ended. Either one alone could be true too early.
        QVERIFY(waitUntil([&] { return count(QStringLiteral("/uptime")) == 2 && !tab->poller()->isRunning(); }));
        QCOMPARE(count(QStringLiteral("/volumes/{vol}/usage")), 2);
        // New ids, one of them "..": that one is never sent and counts 0;
        // the volume already measured is not asked again.
        fx.server().script("GET", S + QStringLiteral("/volumes"),
                        lp::Reply::json(QJsonObject{{"volumes", QJsonArray{QJsonObject{{"id", ".."}, {"status", "active"}, {"sizeGB", 1}},
                                                                          QJsonObject{{"id", "vol-api-data"}, {"status", "active"}, {"sizeGB", 10}}}}}),
                        -1);
        // This pass receives the scripted list. The uploads volume is gone from it, so the used
        // total has to fall from about 4.29 to about 3.42 GB without a new request.
        fx.timers.advance(ServiceOverviewTab::PollMs);
        QVERIFY(waitUntil([&] { return count(QStringLiteral("/uptime")) == 3 && !tab->poller()->isRunning(); }));
        QVERIFY(waitUntil([&] { return tab->model().volumes.size() == 2 && !tab->volumeUsagePending(); }));
        QVERIFY(waitUntil([&] { return qAbs(tab->model().volUsedGB.value_or(0) - 3.42) < 0.15; }));
        QCOMPARE(count(QStringLiteral("/volumes/{vol}/usage")), 2);
        QCOMPARE(countTarget("/api/projects/acme/services/api/volumes/vol-api-data/usage"), 1);
        QCOMPARE(tab->model().volUsage.size(), 2); // vol-api-data and ".."; the gone ones are forgotten
        // A ".." segment would turn .../api/volumes/../usage into .../api/usage, which is the
        // service's own usage route. Both the plain and the percent-encoded spelling are looked
        // for, and the count after the loop must stay at one read for each of the three passes.
        for (const lp::Request& r : fx.server().journal())
            QVERIFY(!r.target.contains("/volumes/../") && !r.target.contains("/volumes/%2E%2E"));
        QCOMPARE(countTarget("/api/projects/acme/services/api/usage"), 3); // ".." never reached the service
    }

    // Every list of the Overview at 5,000 rows (a server that ignores the
    // deployments' limit): the tab keeps the five deployments it shows and
    // the volumes' figures, builds no more widgets than with a few rows, asks
    // for the active volumes' usage a few at a time, and a poll leaves the
    // page where it was.
    void thousandsOfRows()
    {
        // Far more rows than the tab can show, so a widget, request or accessible item made for
        // each row would exceed the bounds checked below by a wide margin.
        constexpr int N = 5000;
        constexpr int Active = 40;
        QJsonArray deps, volumes, points, checks;
        for (int i = 0; i < N; ++i) {
            // With i % 3 the first row, dep-0, is "failed" and the next two are "success". None is
            // in progress, so a busy deploy button later in the test can only come from the new
            // deployment.
            deps.append(QJsonObject{{"id", QStringLiteral("dep-%1").arg(i)}, {"status", i % 3 ? "success" : "failed"},
                                    {"commitHash", QStringLiteral("abc%1").arg(i)},
                                    {"commitMessage", QStringLiteral("Change %1").arg(i)},
                                    {"createdAt", "2026-12-01T10:00:00.000Z"}});
            // The first 40 volumes are active, so the rows at the top of the list are ones whose
            // usage may be asked. 40 is also more than the list shows at once, which lets the test
            // tell "in view" from "all active".
            volumes.append(QJsonObject{{"id", QStringLiteral("vol-%1").arg(i)}, {"name", QStringLiteral("data-%1").arg(i)},
                                       {"sizeGB", 1}, {"status", i < Active ? "active" : "detached"}});
            points.append(QJsonObject{{"timestamp", "2026-12-01T10:00:00.000Z"}, {"cpuPercent", i % 50}, {"memoryMB", 100 + i % 7}});
            checks.append(QJsonObject{{"ok", true}, {"responseMs", 100 + i % 40}, {"checkedAt", "2026-12-01T10:00:00.000Z"}});
        }
        // The count of -1 makes the reply stand for every later request, so the polls see the long
        // lists too.
        fx.server().script("GET", S + QStringLiteral("/deployments"), lp::Reply::json(QJsonObject{{"deployments", deps}}), -1);
        fx.server().script("GET", S + QStringLiteral("/volumes"), lp::Reply::json(QJsonObject{{"volumes", volumes}}), -1);
        fx.server().script("GET", S + QStringLiteral("/metrics/history"), lp::Reply::json(QJsonObject{{"metrics", points}}), -1);
        fx.server().script("GET", S + QStringLiteral("/uptime"),
                           lp::Reply::json(QJsonObject{{"uptimePercent", 99.5}, {"checks", checks}}), -1);
        auto hold = std::make_shared<lp::Hold>();
        // Held so that the first usage requests stay open while they are counted; released at once
        // they could finish before the limit is checked.
        fx.server().script("GET", S + QStringLiteral("/volumes/{vol}/usage"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"usedGB", 0.5}}), hold), -1);
        auto tab = overview();
        QVERIFY(waitUntil([&] { return tab->model().loaded; }));

        // The kept rows and figures.
        QCOMPARE(tab->model().deps.size(), OverviewDeploymentsCard::MaxRows);
        QCOMPARE(tab->model().deps.first().id, QStringLiteral("dep-0"));
        QCOMPARE(tab->deployments()->rowCount(), OverviewDeploymentsCard::MaxRows);
        QCOMPARE(tab->model().volumes.size(), N);
        // 5,000 volumes of 1 GB each. A whole total is shown with grouping and no decimals, unlike
        // the 13.50 GB of volumeUsageIsKeyedByTheIds.
        QCOMPARE(tab->infoGrid()->allocatedLine()->value(), QStringLiteral("5,000 GB"));

        // The usage of the active volumes in view of the storage cell's list
        // (not of all 40): a few requests at a time (the first ones wait at
        // the platform; no more are open meanwhile).
        const auto open = [&] { return int(tab->findChildren<Call*>().size()); };
        // The open requests are counted through the Call objects below the tab. That number is
        // only meaningful once at least one usage request is parked at the server.
        QVERIFY(waitUntil([&] { return hold->waiting() >= 1; }));
        QVERIFY2(open() <= ServiceOverviewTab::VolumeUsageAtOnce, qPrintable(QString::number(open())));
        QVERIFY(open() > 0);
        hold->release();
        QVERIFY(waitUntil([&] { return tab->model().volUsedGB.value_or(0) > 0 && !tab->volumeUsagePending(); }));
        // Both ends are inclusive, hence the + 1: rows 0 to 5 are six volumes. RowsShown + 1
        // leaves room for a row that is only partly in view.
        const auto [first, last] = tab->infoGrid()->volumeRows()->volumesInView();
        const int inView = last - first + 1;
        QVERIFY2(inView > 0 && inView <= OverviewVolumeRows::RowsShown + 1, qPrintable(QString::number(inView)));
        QCOMPARE(count(QStringLiteral("/volumes/{vol}/usage")), inView);
        // The tolerance grows with the number of volumes because each read may move on its own.
        // With six in view the total is 3.0 GB, give or take 0.42.
        QVERIFY(qAbs(*tab->model().volUsedGB - inView * 0.5) < inView * 0.07); // each read moves a little

        // Widgets and accessible children: bounded, whatever the lists hold.
        tab->grab();
        QVERIFY2(tab->findChildren<QWidget*>().size() < 320, qPrintable(QString::number(tab->findChildren<QWidget*>().size())));
        int items = 0;
        // Depth-first count of the accessible tree. It is a std::function because the lambda has
        // to call itself. The null check covers children without an interface, and the cap of
        // 10,000 ends the walk early if the tree holds an item for each row.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
            for (int c = 0; i && c < i->childCount() && items < 10000; ++c) {
                ++items;
                walk(i->child(c));
            }
        };
        walk(QAccessible::queryAccessibleInterface(tab.get()));
        QVERIFY2(items < 400, qPrintable(QString::number(items)));

        // A poll with a new deployment on top: the page stays where it was,
        // the card shows the new five.
        TabScroll* page = tab->findChild<TabScroll*>();
        QVERIFY(page);
        QScrollBar* bar = page->verticalScrollBar();
        // The page has to be scrollable, or an unchanged scroll position would be trivially true.
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        const int at = bar->value();
        // The newest deployment goes first, as the card reads the list from the top. It has no
        // hash or creation time, so the row must cope with missing fields as well.
        deps.prepend(QJsonObject{{"id", "dep-new"}, {"status", "building"}, {"commitMessage", "New"}});
        fx.server().script("GET", S + QStringLiteral("/deployments"), lp::Reply::json(QJsonObject{{"deployments", deps}}), -1);
        // Taken just before the advance, so the wait below asks for exactly one more pass whatever
        // was read earlier.
        const int uptimes = count(QStringLiteral("/uptime"));
        fx.timers.advance(ServiceOverviewTab::PollMs);
        QVERIFY(waitUntil([&] { return count(QStringLiteral("/uptime")) == uptimes + 1 && !tab->poller()->isRunning(); }));
        QVERIFY(waitUntil([&] { return tab->model().deps.first().id == QLatin1String("dep-new"); }));
        QCOMPARE(tab->model().deps.size(), OverviewDeploymentsCard::MaxRows);
        // The button takes its text from the newest deployment, so "building" shows here although
        // nothing was pressed in this tab.
        QCOMPARE(tab->quickActions()->deployButton()->text(), QStringLiteral("Building…"));
        // Lets posted layout events run first. A jump of the page caused by the rebuilt card would
        // otherwise come after the check.
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), at);
        QCOMPARE(count(QStringLiteral("/volumes/{vol}/usage")), inView); // the same volumes: no new pass
    }

    // Thousands of active volumes: usage is asked only for the volumes in
    // view of the storage cell's list, as they come into view, a few at a
    // time, never twice for one volume; those scrolled past before their turn
    // are not asked; End reaches the last volumes and asks for them.
    void volumeUsageOnlyForTheVolumesInView()
    {
        // All of these volumes are active, unlike in thousandsOfRows, so only the scroll position
        // can limit what is asked.
        constexpr int N = 5000;
        QJsonArray volumes;
        for (int i = 0; i < N; ++i)
            volumes.append(QJsonObject{{"id", QStringLiteral("vol-%1").arg(i)}, {"name", QStringLiteral("data-%1").arg(i)},
                                       {"sizeGB", 2}, {"status", "active"}});
        fx.server().script("GET", S + QStringLiteral("/volumes"), lp::Reply::json(QJsonObject{{"volumes", volumes}}), -1);
        auto hold = std::make_shared<lp::Hold>();
        // Each volume reports 1 GB, so the used total must equal the number of volumes measured,
        // which is compared further down.
        fx.server().script("GET", S + QStringLiteral("/volumes/{vol}/usage"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"usedGB", 1}}), hold), -1);
        // Gives the exact target for volume i as bytes, ready for countTarget(). The route pattern
        // alone could not tell which volume was asked.
        auto target = [](int i) { return QStringLiteral("/api/projects/acme/services/api/volumes/vol-%1/usage").arg(i).toUtf8(); };
        auto tab = overview();
        QVERIFY(waitUntil([&] { return tab->model().loaded && hold->waiting() >= 1; }));
        OverviewVolumeRows* rows = tab->infoGrid()->volumeRows();
        // Rows in view only mean something while the list itself is visible; hidden, it would
        // leave the checks below without a basis.
        QVERIFY(rows->isVisible());
        QCOMPARE(rows->volumes().size(), N);
        QCoreApplication::processEvents();
        const auto [first, last] = rows->volumesInView();
        QCOMPARE(first, 0);
        const int inView = last - first + 1;
        QVERIFY2(inView > 0 && inView <= OverviewVolumeRows::RowsShown + 1, qPrintable(QString::number(inView)));
        // Only volumes in view were asked, no more than VolumeUsageAtOnce.
        const int atTop = count(QStringLiteral("/volumes/{vol}/usage"));
        QVERIFY2(atTop >= 1 && atTop <= std::min(inView, ServiceOverviewTab::VolumeUsageAtOnce),
                 qPrintable(QStringLiteral("%1 asked, %2 in view").arg(atTop).arg(inView)));
        // The queue is worked from the top: if three requests are out, they are for vol-0, vol-1
        // and vol-2, each asked once.
        for (int i = 0; i < atTop; ++i)
            QCOMPARE(countTarget(target(i)), 1);
        // Every request counted so far is still parked, so none has finished and freed its slot
        // for another volume.
        QCOMPARE(hold->waiting(), atTop);
        QVERIFY(tab->volumeUsagePending());
        QCOMPARE(rows->valueText(0), QStringLiteral("\u2026 / 2 GB")); // asked, not known yet

        // While those wait, the list goes through the middle to the end:
        // the middle is dropped from the queue, so at most the free slots
        // were spent on it.
        rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum() / 2);
        // Read before End is pressed, because the range moves with the list. The bound of 1,000
        // only makes sure that the middle is far from the rows asked at the top.
        const int middle = rows->volumesInView().first;
        QVERIFY(middle > 1000);
        // The key goes to the list itself, so this also covers reaching the last volumes by
        // keyboard.
        rows->setFocus();
        QTest::keyClick(rows, Qt::Key_End);
        QCOMPARE(rows->volumesInView().second, N - 1);
        hold->release();
        QVERIFY(waitUntil([&] { return !tab->volumeUsagePending(); }));
        const int endFirst = rows->volumesInView().first;
        // After the release the queue drains into the rows now in view. Exactly 1 for each target
        // rules out both a skipped row and a repeated one.
        for (int i = endFirst; i < N; ++i)
            QCOMPARE(countTarget(target(i)), 1);
        QCOMPARE(rows->valueText(N - 1), QStringLiteral("1.00 GB / 2 GB"));
        int middleAsked = 0;
        for (int i = middle; i < middle + inView + 1; ++i)
            middleAsked += countTarget(target(i));
        // Only slots left free at the top could have gone to the middle. If the requests at the
        // top took all of them, the difference is 0 and no middle volume may have been asked.
        QVERIFY2(middleAsked <= ServiceOverviewTab::VolumeUsageAtOnce - atTop, qPrintable(QString::number(middleAsked)));
        const int asked = count(QStringLiteral("/volumes/{vol}/usage"));
        // The upper bound for the whole trip: the rows in view at the top, those at the end, and
        // at most one batch picked up on the way. Asking for all 5,000 would break it at once.
        QVERIFY2(asked <= inView + (N - endFirst) + ServiceOverviewTab::VolumeUsageAtOnce, qPrintable(QString::number(asked)));
        // "Used" sums the volumes measured.
        QCOMPARE(tab->model().volUsedGB.value_or(-1), double(tab->model().measuredVolumes()));

        // Back to the top: those are known, nothing is asked again; nor by a
        // poll that returns the same volumes.
        QTest::keyClick(rows, Qt::Key_Home);
        QCOMPARE(rows->volumesInView().first, 0);
        QCoreApplication::processEvents();
        QVERIFY(!tab->volumeUsagePending());
        // vol-0 was measured on the first visit, so scrolling back shows the known figure without
        // a second request.
        QCOMPARE(countTarget(target(0)), 1);
        fx.timers.advance(ServiceOverviewTab::PollMs);
        QVERIFY(waitUntil([&] { return count(QStringLiteral("/uptime")) == 2 && !tab->poller()->isRunning(); }));
        QCoreApplication::processEvents();
        QCOMPARE(count(QStringLiteral("/volumes/{vol}/usage")), asked);
    }

    // Follows a deploy from the click through the confirmation and the POST to the refreshed list,
    // then a restart that is cancelled.
    void deployAsksThenRunsAndRefreshes()
    {
        auto tab = overview();
        QVERIFY(waitUntil([&] { return settled(*tab); }));
        tab->quickActions()->deployButton()->click();
        QCOMPARE(fx.confirmer.openCount(), 1);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Deploy api?"));
        QCOMPARE(fx.confirmer.asked().last().confirm, QStringLiteral("Deploy"));
        QCOMPARE(count(QStringLiteral("/deploy"), "POST"), 0); // nothing until confirmed
        QVERIFY(fx.confirmer.answer(true));
        // Checked without waiting: the action is marked as running as soon as the confirmation is
        // answered, before any reply. The button text, the spinner and the disabled restart button
        // follow from that state, so no second action can be started from the buttons meanwhile.
        QCOMPARE(tab->model().acting, std::optional(SCOverviewModel::Action::deploy));
        QCOMPARE(tab->quickActions()->deployButton()->text(), QStringLiteral("Starting…"));
        QVERIFY(tab->quickActions()->isDeploySpinning());
        QVERIFY(!tab->quickActions()->restartButton()->isEnabled());
        // `acting` is cleared only once the new list is in, since the checks below read the
        // refreshed deployments without a further wait.
        QVERIFY(waitUntil([&] { return !tab->model().acting; }));
        QCOMPARE(count(QStringLiteral("/deploy"), "POST"), 1);
        // The host is told exactly once that something changed, so that it can refresh what it
        // shows.
        QCOMPARE(fx.changed, 1);
        QVERIFY(tab->actionLine()->done().has_value());
        QVERIFY(!tab->actionLine()->error());
        // The refreshed list starts with the new deployment, still running.
        QCOMPARE(tab->model().deps.first().status, std::optional<QString>(QStringLiteral("queued")));
        QCOMPARE(tab->quickActions()->deployButton()->text(), QStringLiteral("Queued…"));

        // Cancelling changes nothing.
        tab->ask(SCOverviewModel::Action::restart);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Restart api?"));
        QVERIFY(fx.confirmer.answer(false));
        // An answer of "no" has to clear the pending action too, not just send nothing; otherwise
        // the tab would still hold a question that is no longer open.
        QVERIFY(!tab->model().pending);
        QCOMPARE(count(QStringLiteral("/restart"), "POST"), 0);
    }

    // The platform refuses a deploy of http-api for lack of funds, with no reply scripted here.
    // Deploy turns that answer into an alert, while restart shows it as a plain error line.
    void deployWithoutFundsRaisesTheAlert()
    {
        auto tab = overview(service(QStringLiteral("http-api")));
        QVERIFY(waitUntil([&] { return settled(*tab); }));
        tab->ask(SCOverviewModel::Action::deploy);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return !tab->model().acting; }));
        // The model keeps the verb and not just a flag, because the alert's sentence is built from
        // it: "...enough balance to deploy http-api."
        QCOMPARE(tab->model().noFunds, std::optional<QString>(QStringLiteral("deploy")));
        QVERIFY(!tab->actionLine()->error());
        // Asked through the Confirmer: the test goes on while it is open.
        QCOMPARE(fx.confirmer.openCount(), 1);
        // The deploy question is answered by now, so the last confirmation asked is the alert
        // itself.
        const Confirmation asked = fx.confirmer.asked().last();
        QCOMPARE(asked.title, QStringLiteral("Insufficient Balance"));
        QVERIFY(asked.message.startsWith(QStringLiteral("You don't have enough balance to deploy http-api.")));
        QCOMPARE(asked.confirm, QStringLiteral("Add Funds"));
        QCOMPARE(asked.cancel, QStringLiteral("Close"));
        QVERIFY(!asked.destructive);
        QCOMPARE(fx.changed, 0);
        // "Add Funds" opens the billing page and dismisses the alert.
        QVERIFY(fx.confirmer.answer(true));
        // Answering the alert clears noFunds, so later updates of the tab do not raise it again.
        QVERIFY(waitUntil([&] { return !tab->model().noFunds; }));
        QCOMPARE(fx.opened.size(), 1);
        QVERIFY(fx.opened.first().path().endsWith(QStringLiteral("/billing")));

        // Restart answered 402 is an ordinary error line.
        tab->ask(SCOverviewModel::Action::restart);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return !tab->model().acting; }));
        QCOMPARE(tab->actionLine()->error(), std::optional<QString>(QStringLiteral("Insufficient balance")));
        QVERIFY(!tab->model().noFunds);
    }

    // Unlike the polls, an action the user has confirmed outlives its tab: the POST completes and
    // the host still hears of the change. Its completion must therefore not reach into the
    // destroyed tab.
    void actionFinishesAfterTheTabIsGone()
    {
        auto tab = overview();
        QVERIFY(waitUntil([&] { return settled(*tab); }));
        auto hold = std::make_shared<lp::Hold>();
        // Held so that the tab is certain to be destroyed while the request is still open.
        fx.server().script("POST", S + QStringLiteral("/restart"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"ok", true}}), hold));
        tab->ask(SCOverviewModel::Action::restart);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(tab->quickActions()->isRestartSpinning());
        tab.reset();
        hold->release();
        QVERIFY(waitUntil([&] { return fx.changed == 1; }));
        QCOMPARE(count(QStringLiteral("/restart"), "POST"), 1);
    }

    void networkingCopiesAndOpens()
    {
        auto tab = overview();
        QVERIFY(waitUntil([&] { return settled(*tab); }));
        OverviewNetworkCard* n = tab->networking();
        QCOMPARE(n->endpointText(), QStringLiteral("api.acme.example"));
        QCOMPARE(n->portText(), QStringLiteral("8080"));
        n->copyButton()->click();
        QCOMPARE(fx.copied, QStringList{QStringLiteral("api.acme.example")});
        n->openButton()->click();
        QCOMPARE(fx.opened, QList<QUrl>{QUrl(QStringLiteral("https://api.acme.example"))});
    }

    // The usage tab has two separate loads: the dashboard, which polls, and the chart history,
    // which is read once for each range chosen. The request counts below keep the two apart.
    void usagePollsEvery30sAndLoadsHistoryPerRange()
    {
        auto tab = std::make_unique<UsageTab>(fx.context(service()), fx.session.get());
        tab->resize(620, 900);
        tab->show();
        SCServiceUsage* u = tab->serviceUsage();
        QVERIFY(u);
        QVERIFY(!u->spinner()->isHidden());
        // The dashboard and the history arrive independently, so both are awaited before the
        // spinner and the charts are checked.
        QVERIFY(waitUntil([&] { return u->dashboard().has_value() && !u->history().isEmpty(); }));
        QVERIFY(u->spinner()->isHidden());
        QCOMPARE(countTarget("/api/projects/acme/services/api/metrics/history?hours=24"), 1);
        QCOMPARE(fx.timers.requested().count(SCServiceUsage::PollMs), 1);
        QVERIFY(!u->computeChart()->isCollecting());

        fx.timers.advance(SCServiceUsage::PollMs);
        QVERIFY(waitUntil([&] { return count(QStringLiteral("/usage-dashboard")) == 2; }));
        QCOMPARE(countTarget("/api/projects/acme/services/api/metrics/history?hours=24"), 1); // not with the poll

        // The second pill stands for 168 hours, which is seven days. The click is on the compute
        // chart, yet the cost chart's pills follow, because both charts share one range and one
        // history.
        u->computeChart()->pills()->pill(1)->click();
        QCOMPARE(u->range(), 168);
        QCOMPARE(u->costChart()->pills()->hours(), 168);
        QVERIFY(waitUntil([&] { return countTarget("/api/projects/acme/services/api/metrics/history?hours=168") == 1; }));
        // A failed history empties both charts.
        fx.server().script("GET", S + QStringLiteral("/metrics/history"), lp::Reply::message(500, QStringLiteral("x")));
        // 720 hours is 30 days. The read for it gets the scripted 500, and the history of the
        // earlier range is dropped so that it is not shown under the new one.
        u->setRange(720);
        QVERIFY(waitUntil([&] { return u->history().isEmpty(); }));
        QVERIFY(u->computeChart()->isCollecting());
        QVERIFY(u->costChart()->isCollecting());

        tab.reset();
        // The dashboard's poll timer must go with the tab, just as on the overview.
        QCOMPARE(fx.timers.pendingCount(), 0);
    }

    // A dashboard of thousands of line items: the billing card shows them
    // in one table (no label per item), paints only the rows in view, reads
    // the last item whole, and keeps its current row over a poll.
    void usageLineItemsAreOneTable()
    {
        constexpr int kRows = 4000;
        // Made before the tab, so that the first dashboard read already carries all the line
        // items.
        const WideLists wide(fx.platform(), kRows);
        auto tab = std::make_unique<UsageTab>(fx.context(service()), fx.session.get());
        tab->resize(620, 900);
        tab->show();
        SCServiceUsage* u = tab->serviceUsage();
        QVERIFY(waitUntil([&] { return u->dashboard().has_value(); }));
        UsageBillingCard* card = u->billing();
        QCOMPARE(card->itemRows(), kRows);
        // With one label for each item there would be 4,000 or more; a count under 20 leaves room
        // only for the card's fixed texts.
        QVERIFY2(card->findChildren<Label*>().size() < 20, qPrintable(QString::number(card->findChildren<Label*>().size())));
        // A dozen rows in sight, the rest scrolled to.
        QVERIFY(card->table()->viewport()->height() < 20 * card->table()->rowHeightPx());
        const QList<SCUsageDashboard::Item> items = u->dashboard()->billing->items.value();
        // cellText() counts the header as row 0, so the last of 4,000 items is row 4,000. The
        // table's own index has no header row and ends at 3,999, as checked below.
        QCOMPARE(card->cellText(kRows, UsageItems::Item), items.last().item.value_or(QString()));
        QCOMPARE(card->cellText(0, UsageItems::Amount), QStringLiteral("Amount"));

        ActionTable* table = card->table();
        table->setFocus();
        // Ctrl+End moves the current cell to the last row. A refill that resets the table would
        // lose it, and that is what the poll afterwards is meant to reveal.
        QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(table->currentIndex().row(), kRows - 1);
        fx.timers.advance(SCServiceUsage::PollMs);
        QVERIFY(waitUntil([&] { return count(QStringLiteral("/usage-dashboard")) == 2; }));
        QCoreApplication::processEvents();
        QCOMPARE(card->itemRows(), kRows);
        QCOMPARE(table->currentIndex().row(), kRows - 1);
    }

    // Separates a failure with nothing to show yet from one that follows a success. The first
    // hides the content behind the error line; the second is recorded but leaves the last good
    // figures on screen.
    void usageFirstFailureShowsTheErrorUntilASuccess()
    {
        fx.server().script("GET", S + QStringLiteral("/usage-dashboard"), lp::Reply::message(500, QStringLiteral("Broken")));
        auto tab = std::make_unique<UsageTab>(fx.context(service()), fx.session.get());
        tab->show();
        SCServiceUsage* u = tab->serviceUsage();
        QVERIFY(waitUntil([&] { return !u->isLoading(); }));
        QVERIFY(u->spinner()->isHidden());
        QCOMPARE(u->errorLine()->error(), std::optional<QString>(QStringLiteral("Broken")));
        QVERIFY(u->content()->isHidden());
        // The loop goes on after a failed pass. The script served a single request, so this poll
        // gets the platform's normal answer.
        fx.timers.advance(SCServiceUsage::PollMs);
        QVERIFY(waitUntil([&] { return u->dashboard().has_value(); }));
        QVERIFY(!u->errorLine()->isShowingError());
        QVERIFY(!u->content()->isHidden());
        // A later failure keeps the content.
        fx.server().script("GET", S + QStringLiteral("/usage-dashboard"), lp::Reply::message(500, QStringLiteral("Again")));
        fx.timers.advance(SCServiceUsage::PollMs);
        // error() is set although the error line stays hidden, so waiting on the line instead
        // would never end.
        QVERIFY(waitUntil([&] { return u->error().has_value(); }));
        QVERIFY(!u->content()->isHidden());
        QVERIFY(!u->errorLine()->isShowingError());
    }

    // The database side loads once and then only on request. No timer may be asked for, neither
    // after the load nor after a refresh, hence the two checks on fx.timers.
    void databaseUsageLoadsAndNeverPolls()
    {
        auto tab = std::make_unique<UsageTab>(fx.context(database()), fx.session.get());
        tab->show();
        SCDatabaseUsage* d = tab->databaseUsage();
        QVERIFY(d);
        QVERIFY(!d->spinner()->isHidden());
        QVERIFY(waitUntil([&] { return d->isLoaded(); }));
        QVERIFY(d->usage() && d->metrics());
        QVERIFY(fx.timers.requested().isEmpty());
        QCOMPARE(fx.server().count("GET", QStringLiteral("/api/projects/{ws}/databases/{db}/metrics")), 1);
        QVERIFY(d->shown(QStringLiteral("minutes")).endsWith(QStringLiteral(" min")));
        QVERIFY(d->shown(QStringLiteral("footer")).startsWith(QStringLiteral("Based on ")));

        // Refresh: a failed usage empties it; the button is busy meanwhile.
        auto hold = std::make_shared<lp::Hold>();
        // Held, so that the busy state can be seen and a second refresh tried while the first is
        // still running.
        fx.server().script("GET", QStringLiteral("/api/projects/{ws}/databases/{db}/usage"),
                           lp::Reply::held(lp::Reply::message(500, QStringLiteral("x")), hold));
        d->refreshButton()->click();
        QVERIFY(d->isRefreshing());
        QVERIFY(!d->refreshButton()->isEnabled());
        d->refresh(); // a second press while the first runs does nothing
        hold->release();
        QVERIFY(waitUntil([&] { return !d->isRefreshing(); }));
        // Two reads: the first load and one refresh. A third would mean that the repeated
        // refresh() had got through.
        QCOMPARE(fx.server().count("GET", QStringLiteral("/api/projects/{ws}/databases/{db}/metrics")), 2);
        QVERIFY(!d->usage());
        // With the usage gone the figure falls back to a zero with six decimals, and the footer
        // says there is no data; the amounts from before the refresh do not stay.
        QCOMPARE(d->shown(QStringLiteral("accrued")), QStringLiteral("$0.000000"));
        QCOMPARE(d->shown(QStringLiteral("footer")), QStringLiteral("No usage data available yet."));
        QVERIFY(fx.timers.requested().isEmpty());
    }

    // Sends requests through the session directly, without a tab, to see what ErrorRule::Service
    // makes of a refusal and of a normal answer.
    void callOnTheWire()
    {
        fx.server().script("GET", S + QStringLiteral("/usage"), lp::Reply::message(403, QStringLiteral("Not yours")));
        // Empty until the callback runs, which is what lets waitUntil tell "no reply yet" from a
        // reply that is an error.
        std::optional<Result<SCVolumeUsage>> got;
        QObject owner;
        // The path is given without the /api prefix, which does appear in the target the server
        // sees and in the pattern S.
        fx.session->api().call<SCVolumeUsage>(ApiPath::fromText(QStringLiteral("/projects/acme/services/api/usage")), QStringLiteral("GET"),
                                std::nullopt, &owner, [&](const Result<SCVolumeUsage>& r) { got = r; }, ErrorRule::Service);
        QVERIFY(waitUntil([&] { return got.has_value(); }));
        // Under this rule a 403 gets a fixed sentence, and the server's own "Not yours" is not
        // passed on.
        QCOMPARE(got->error().text(), QStringLiteral("This account is not allowed to do that."));
        // Emptied before the second call; with the old result still in place the next wait would
        // end at once and check the 403 again.
        got.reset();
        fx.session->api().call<SCVolumeUsage>(ApiPath::fromText(QStringLiteral("/projects/acme/services/storefront/volumes/vol-web-assets/usage")),
                                QStringLiteral("GET"), std::nullopt, &owner, [&](const Result<SCVolumeUsage>& r) { got = r; }, ErrorRule::Service);
        QVERIFY(waitUntil([&] { return got.has_value(); }));
        QVERIFY(got->ok());
        QVERIFY(got->value().usedGB.has_value());
    }
};

// Supplies main() with an application object, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestServiceCoreTabs)
#include "tst_servicecoretabs.moc"
