// The canvas widget against the local platform: loading, live figures, the
// header, the pointer and the drawer and menu it hosts; the dot grid and the
// card's figures.
#include "WideLists.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "core/Fmt.h"
#include "core/MemoryTokenStore.h"
#include "Platform.h"
#include "Server.h"
#include "core/Session.h"
#include "SignedIn.h"
#include "TestWire.h"
#include "core/Timers.h"
#include "user/canvas/CanvasHeader.h"
#include "user/canvas/CanvasView.h"
#include "user/canvas/DotGrid.h"
#include "user/canvas/NodeCard.h"
#include "user/canvas/NodeDrawer.h"
#include "user/canvas/NodeStyle.h"
#include "user/canvas/SymbolButton.h"
#include "user/canvas/ZoomBar.h"

#include <QPainter>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QSettings>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The id is the slug with "w-" in front, so the two differ and a mix-up shows. The tests below
// look for stored layouts under "canvas-acme-...", which is built on the slug. The default name is
// the "Acme" that the header title and the empty line are compared with.
Workspace workspace(const QString& slug, const QString& name = QStringLiteral("Acme"))
{
    Workspace w;
    w.id = QStringLiteral("w-") + slug;
    w.name = name;
    w.slug = slug;
    return w;
}

// One string serves as id, name and slug, so a test can find the node by the same word it put on
// the platform. The record goes through fromJson, the JSON form a reply has.
lp::CanvasService canvasService(const QString& id, const QString& status = QStringLiteral("running"))
{
    return lp::CanvasService::fromJson({{"id", id}, {"name", id}, {"slug", id}, {"status", status}});
}

// The memory figures are fixed and the cpu is the parameter, so the cpu value tells two records
// with the same id apart when the merging is checked.
QJsonObject statJson(const QString& id, double cpu)
{
    return {{"id", id}, {"cpuPercent", cpu}, {"memoryUsage", 1000.0}, {"memoryPercent", 10.0}};
}

// The optional fields stay unset here. The icon and text tests start from this bare record and
// fill in one field after another to see which fallback gives way.
ServiceItem service(const QString& id)
{
    ServiceItem s;
    s.id = id;
    s.name = id;
    s.slug = id;
    return s;
}

DatabaseItem database(const QString& id)
{
    DatabaseItem d;
    d.id = id;
    d.name = id;
    d.slug = id;
    return d;
}

// Inf and NaN feed the rows for figures that can't be shown as a number; meters and memoryText
// expect those to read as zero.
constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Drives a real canvas widget against one signed-in local platform that all the tests share. A
// test shapes the platform's state or scripts replies, opens its own canvas, then acts through
// mouse, keys or the view's methods and compares model, header, drawer, settings and request
// counts. Network replies arrive through the event loop, so tests wait on statsChanged, while the
// canvas's own delays run on manual timers and move when a test advances them. init() clears what
// one test could leave to the next. The later tests call the dot grid and the card's functions
// directly, without a canvas.
class TestCanvasView : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedIn> m_f;
    // Borrowed from m_f, which owns the session. It is good from initTestCase() until m_f is
    // reset.
    Session* m_session = nullptr;
    // Stands in for real time in the canvas's polling. The 10 s pause between stats passes ends
    // when a test calls advance(), so no extra pass slips in while a test waits for a reply.
    ManualTimers m_timers;

    lp::Server& server() { return m_f->server(); }
    // A reference into the running platform: a change made here shows in the canvas with its next
    // list or stats request, not before.
    lp::CanvasState& canvasState() { return m_f->platform().state().canvas; }

    // Counts what the server received since init() cleared the journal. The pattern has to match
    // the whole path: ".../services" doesn't include ".../services/stats", and statsLoop depends
    // on that to tell the lists from the figures.
    int requests(const QByteArray& method, const QString& pattern) { return server().count(method, pattern); }

    // A shown canvas whose first load (lists, then the first stats pass) is in.
    std::unique_ptr<CanvasView> openCanvas(const Workspace& ws, QSize size = QSize(1200, 800))
    {
        // The view has no parent, so the returned pointer is its sole owner and the canvas goes at
        // the end of the test.
        auto view = std::make_unique<CanvasView>(m_session, ws);
        view->resize(size);
        // The spy exists before show(), because showing the canvas is what starts the load; a
        // signal sent before the spy is connected would be lost.
        QSignalSpy stats(view.get(), &CanvasView::statsChanged);
        view->show();
        // A timeout is reported but doesn't end the test here, since a helper that returns a value
        // can't use QVERIFY. The caller's own checks then fail on the missing data.
        if (!stats.wait(kWaitMs))
            qWarning("the first stats pass did not finish");
        return view;
    }

    // Gives view coordinates at the present zoom and pan, so take it again after either changes.
    // The node must exist: the result of node() is dereferenced unchecked.
    QPoint cardCentre(CanvasView& v, const QString& id) { return v.cardRect(*v.node(id)).center().toPoint(); }

private slots:
    void initTestCase()
    {
        m_f = std::make_unique<SignedIn>();
        QVERIFY(m_f->ready());
        m_session = m_f->session.get();
        // Set for the whole run. copiedCardsFollowZoomPanAndFigures compares two canvases that
        // load their figures at different moments, and that needs the same figures served both
        // times.
        canvasState().moveFigures = false;
        // Comes before the first canvas is made, so each canvas in this class schedules its passes
        // on the manual timers.
        Timers::install(&m_timers);
    }

    void cleanupTestCase()
    {
        Timers::install(nullptr);
        // Points into the fixture destroyed on the next line, so it is cleared first.
        m_session = nullptr;
        m_f.reset();
    }

    // Qt Test runs this before each test function and again before each data row, so rows are as
    // independent of each other as tests are.
    void init()
    {
        // Canvases save zoom, pan and moved cards in the settings. A layout left by an earlier
        // test would shift the fixed coordinates that the next one clicks on and compares.
        QSettings().clear();
        // Replies scripted with a count of -1 keep answering, so without this they would still be
        // served in the next test.
        server().clearScripts();
        server().clearJournal();
        // statsLoop compares the full list of requested delays, which has to start empty.
        m_timers.clearRequested();
        // "t" is the scratch project. Tests that need their own nodes insert it, and removing it
        // here lets each of them start from nothing.
        canvasState().projects.remove(QStringLiteral("t"));
    }

    void loadsListsAndFigures()
    {
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        const QList<CanvasNode> nodes = v->nodes();
        // Seven services and three databases, the same numbers the header shows below.
        QCOMPARE(nodes.size(), 10);
        QVERIFY(nodes.first().isService());
        QVERIFY(nodes.last().isDatabase()); // services first, then databases
        QCOMPARE(nodes.first().id(), QStringLiteral("svc-api"));
        QCOMPARE(v->header()->title(), QStringLiteral("Acme"));
        QCOMPARE(v->header()->counts(), QStringLiteral("7 services · 3 databases"));
        QVERIFY(!v->header()->spinnerShown());
        QCOMPARE(v->header()->errorText(), QString());
        QVERIFY(v->stats().contains(QStringLiteral("svc-api")));
        QVERIFY(v->stats().contains(QStringLiteral("db-main")));
        QVERIFY(!v->stats().contains(QStringLiteral("svc-box"))); // stopped: no container
        // Never-moved nodes sit on the grid, in list order.
        QCOMPARE(v->position(nodes.at(0)), QPointF(60, 90));
        // The grid has three to a row, so index 4 is column 1 of row 1. Columns are 320 apart and
        // rows 230: 60 + 320 = 380 and 90 + 230 = 320.
        QCOMPARE(v->position(nodes.at(4)), QPointF(380, 320));
        // cardRect() and cardAt() work in the same view coordinates, so the middle of a card's
        // rectangle has to lead back to that card.
        QCOMPARE(v->cardAt(v->cardRect(nodes.at(4)).center()), std::optional<QString>(nodes.at(4).id()));
        QVERIFY(!v->emptyStateShown());
    }

    // Follows three passes by counting requests and requested delays. The delay is asked for when
    // a pass has ended, not when it starts, so a slow reply can't make passes overlap.
    void statsLoop()
    {
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        QCOMPARE(requests("GET", "/api/projects/acme/services"), 1);
        QCOMPARE(requests("GET", "/api/projects/acme/services/stats"), 1);
        QCOMPARE(requests("GET", "/api/projects/acme/databases/stats"), 1);
        // One delay after the first pass, in milliseconds.
        QCOMPARE(m_timers.requested(), QList<int>{10000});

        // The next pass starts 10 s after the previous one ended.
        QSignalSpy passes(v.get(), &CanvasView::statsChanged);
        // One millisecond short of the delay: nothing may go out yet. The single millisecond that
        // follows starts the second pass.
        m_timers.advance(9999);
        QCOMPARE(requests("GET", "/api/projects/acme/services/stats"), 1);
        m_timers.advance(1);
        QVERIFY(passes.wait(kWaitMs));
        QCOMPARE(requests("GET", "/api/projects/acme/services/stats"), 2);
        QCOMPARE(requests("GET", "/api/projects/acme/services"), 1); // the lists are not polled
        QCOMPARE(m_timers.requested(), (QList<int>{10000, 10000}));

        // Leaving the screen while a pass is in flight: no further pass.
        QSignalSpy landed(v.get(), &CanvasView::statsChanged);
        // Starts the third pass. The canvas is hidden before control returns to the event loop, so
        // its replies arrive when it is already off screen.
        m_timers.advance(10000);
        v->hide();
        QVERIFY(landed.wait(kWaitMs)); // the pass in flight still lands...
        // The third request for the databases' figures, one for each pass, so the last pass ran in
        // full.
        QCOMPARE(requests("GET", "/api/projects/acme/databases/stats"), 3);
        // The two delays are those asked for after the first and second pass. The third pass ended
        // while hidden and added none.
        QCOMPARE(m_timers.requested().size(), 2); // ...but schedules nothing
        QCOMPARE(m_timers.pendingCount(), 0);
    }

    // Each row gives the two stats replies and the ids that must remain. The halves succeed or
    // fail on their own: a failed half adds nothing and leaves the other untouched.
    void statsMerging_data()
    {
        QTest::addColumn<QJsonValue>("services"); // reply body of services/stats; undefined: 500
        QTest::addColumn<QJsonValue>("databases");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<double>("sharedCpu"); // cpu of the id "x" when present

        // "a" appears twice within the services and "x" in both halves. The first record seen wins
        // and services come before databases, so "a" must stay at 1 rather than 99, and "x" at 5
        // rather than 7.
        const QJsonObject svc{{"stats", QJsonArray{statJson("a", 1), statJson("x", 5), statJson("a", 99)}}};
        const QJsonObject db{{"stats", QJsonArray{statJson("d", 2), statJson("x", 7)}}};
        QTest::newRow("both") << QJsonValue(svc) << QJsonValue(db) << QStringList{"a", "d", "x"} << 5.0;
        // With the services' half gone, "x" comes from the databases and its cpu is 7.
        QTest::newRow("services fail") << QJsonValue(QJsonValue::Undefined) << QJsonValue(db) << QStringList{"d", "x"}
                                       << 7.0;
        // No ids remain, so the cpu in this row is a filler that isn't compared.
        QTest::newRow("both fail") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined)
                                   << QStringList{} << 0.0;
        // The second record has no id. It takes the valid "a" down with it: the half is accepted
        // whole or not at all.
        const QJsonObject noId{{"stats", QJsonArray{statJson("a", 1), QJsonObject{{"cpuPercent", 3}}}}};
        QTest::newRow("a record without id fails its half")
            << QJsonValue(noId) << QJsonValue(db) << QStringList{"d", "x"} << 7.0;
        // An object without "stats" counts as a failed half too, not as an empty list.
        QTest::newRow("missing key") << QJsonValue(QJsonObject{}) << QJsonValue(db) << QStringList{"d", "x"} << 7.0;
    }
    void statsMerging()
    {
        QFETCH(QJsonValue, services);
        QFETCH(QJsonValue, databases);
        QFETCH(QStringList, ids);
        QFETCH(double, sharedCpu);
        // Opened before the replies are scripted, so the first pass brings in the platform's own
        // figures. The exact comparison of ids further down then also shows that a new pass
        // replaces the old figures instead of adding to them.
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        // An undefined body becomes a 500 reply. The -1 keeps the reply in place for repeated
        // requests; without a count a script answers once, which headerErrorsAndRefresh relies on.
        auto answer = [this](const QString& pattern, const QJsonValue& body) {
            server().script("GET", pattern,
                            body.isUndefined() ? lp::Reply::message(500, QStringLiteral("boom")) : lp::Reply::json(body),
                            -1);
        };
        answer(QStringLiteral("/api/projects/acme/services/stats"), services);
        answer(QStringLiteral("/api/projects/acme/databases/stats"), databases);
        QSignalSpy passes(v.get(), &CanvasView::statsChanged);
        // Starts a pass directly, so no timer has to be advanced.
        v->loadStats();
        QVERIFY(passes.wait(kWaitMs));
        QStringList got = v->stats().keys();
        // Sorted so that the comparison doesn't depend on the order in which the figures are kept.
        got.sort();
        QCOMPARE(got, ids);
        // The figure is an optional that gets dereferenced, so rows without this id have to be
        // left out.
        if (v->stats().contains("x"))
            QCOMPARE(*v->stats().value("x").cpuPercent, sharedCpu);
        if (v->stats().contains("a"))
            QCOMPARE(*v->stats().value("a").cpuPercent, 1.0); // the earlier record wins
    }

    // The slug holds a space, a slash and a non-ASCII letter. The slash must become %2F, or the
    // slug would split into two path segments; the letter is escaped as its two UTF-8 bytes, C3
    // and BC.
    void escapedPaths()
    {
        auto v = std::make_unique<CanvasView>(m_session, workspace(QStringLiteral("a b/ü")));
        // The paths are compared before the view is shown, which needs no request. That is why
        // this test doesn't use openCanvas().
        QCOMPARE(v->servicesPath(), QStringLiteral("/projects/a%20b%2F%C3%BC/services"));
        QCOMPARE(v->databasesPath(), QStringLiteral("/projects/a%20b%2F%C3%BC/databases"));
        QCOMPARE(v->serviceStatsPath(), QStringLiteral("/projects/a%20b%2F%C3%BC/services/stats"));
        QCOMPARE(v->databaseStatsPath(), QStringLiteral("/projects/a%20b%2F%C3%BC/databases/stats"));
        QSignalSpy stats(v.get(), &CanvasView::statsChanged);
        v->show();
        QVERIFY(stats.wait(kWaitMs));
        QStringList paths;
        // The journal holds the path as it arrived, so this shows the escapes went out once:
        // neither undone nor escaped a second time on the way.
        for (const lp::Request& r : server().journal())
            paths << QString::fromLatin1(r.path);
        QVERIFY(paths.contains("/api/projects/a%20b%2F%C3%BC/services"));
        QVERIFY(paths.contains("/api/projects/a%20b%2F%C3%BC/databases/stats"));
        // A workspace without nodes shows the empty state.
        QCOMPARE(v->header()->counts(), QStringLiteral("0 services · 0 databases"));
        QVERIFY(v->emptyStateShown());
        QCOMPARE(v->emptyTitle(), QStringLiteral("Nothing in Acme yet"));
        QCOMPARE(CanvasView::emptyHint(), QStringLiteral("Right-click anywhere on the canvas to deploy something."));
    }

    void headerErrorsAndRefresh()
    {
        // The inner lists are the services and then the databases: one service, no database.
        canvasState().projects.insert(QStringLiteral("t"), {{canvasService("s1")}, {}});
        auto v = openCanvas(workspace(QStringLiteral("t")));
        // The wording has no singular form; a count of one still reads "1 services".
        QCOMPARE(v->header()->counts(), QStringLiteral("1 services · 0 databases"));

        // Both lists fail, once each. The replies are used up by the next refresh, and after that
        // the platform answers again.
        server().script("GET", "/api/projects/t/services", lp::Reply::message(500, QStringLiteral("services down")));
        server().script("GET", "/api/projects/t/databases", lp::Reply::message(502, QStringLiteral("databases down")));
        QSignalSpy nodes(v.get(), &CanvasView::statsChanged);
        // Ctrl+R: both lists, then one stats pass, without waiting for the loop.
        v->setFocus();
        QTest::keyClick(v.get(), Qt::Key_R, Qt::ControlModifier);
        // Checked straight after the key press, before the event loop has run, so the spinner has
        // to be set by the refresh itself and not by a reply.
        QVERIFY(v->header()->spinnerShown()); // while loading
        QCOMPARE(v->header()->counts(), QStringLiteral("1 services · 0 databases")); // the last counts stay
        QVERIFY(nodes.wait(kWaitMs));
        // Both lists failed with different messages, and the services' one takes the header's
        // single error line.
        QCOMPARE(v->header()->errorText(), QStringLiteral("services down"));
        QCOMPARE(v->nodes().size(), 1); // the last good list stays
        // One pass from opening and one from the refresh. The manual timers haven't moved, so the
        // second can't come from the loop, and it ran although both lists had failed.
        QCOMPARE(requests("GET", "/api/projects/t/services/stats"), 2);
        QVERIFY(!v->header()->spinnerShown());

        // Once the services load again, the databases' error shows.
        server().script("GET", "/api/projects/t/databases", lp::Reply::message(502, QStringLiteral("databases down")));
        QSignalSpy again(v.get(), &CanvasView::statsChanged);
        // The same refresh as Ctrl+R, through the header's button. The databases are scripted to
        // fail again while the services' script is spent, which leaves one error to show.
        v->header()->refreshButton()->click();
        QVERIFY(again.wait(kWaitMs));
        QCOMPARE(v->header()->errorText(), QStringLiteral("databases down"));
        QCOMPARE(v->header()->refreshButton()->toolTip(), QStringLiteral("Refresh (Ctrl+R)"));
    }

    // The empty line needs more than a canvas without nodes: both lists must have loaded, no list
    // may have failed and no create menu may be open. The test turns these conditions off and on
    // again one by one.
    void emptyStateWhileLoadingOrMenu()
    {
        canvasState().projects.insert(QStringLiteral("t"), {});
        auto v = std::make_unique<CanvasView>(m_session, workspace(QStringLiteral("t")));
        v->resize(900, 600);
        QSignalSpy firstPass(v.get(), &CanvasView::statsChanged);
        v->show();
        // Nothing has been answered yet, so an empty canvas doesn't mean an empty project.
        QVERIFY(!v->emptyStateShown()); // both lists loading
        QVERIFY(firstPass.wait(kWaitMs)); // the lists, then the first stats pass
        QVERIFY(v->emptyStateShown());
        v->onRightClick(QPointF(100, 100));
        QVERIFY(!v->emptyStateShown());
        QVERIFY(v->createMenu());
        v->closeMenu();
        QVERIFY(v->emptyStateShown());
        // A failed list shows its error, and no empty state beside it.
        server().script("GET", "/api/projects/t/services", lp::Reply::message(500, QStringLiteral("x")));
        QSignalSpy done(v.get(), &CanvasView::statsChanged);
        // The services fail this time. The earlier empty list is still held, yet the error alone
        // is enough to hide the line.
        v->refresh();
        QVERIFY(done.wait(kWaitMs));
        QCOMPARE(v->header()->errorText(), QStringLiteral("x"));
        QVERIFY(!v->emptyStateShown());
        // The next good pass shows it again.
        QSignalSpy good(v.get(), &CanvasView::statsChanged);
        // The scripted failure answered once and is spent, so this refresh reaches the platform's
        // real, empty lists.
        v->refresh();
        QVERIFY(good.wait(kWaitMs));
        QVERIFY(v->emptyStateShown());
    }

    // Unlike the failure in the test above, this one hits the very first load, when there is no
    // earlier good list to fall back on.
    void firstFailedListShowsNoEmptyState()
    {
        canvasState().projects.insert(QStringLiteral("t"), {});
        // Scripted before the view is shown, since showing it sends the first request.
        server().script("GET", "/api/projects/t/services", lp::Reply::message(500, QStringLiteral("services down")));
        auto v = std::make_unique<CanvasView>(m_session, workspace(QStringLiteral("t")));
        v->resize(900, 600);
        QSignalSpy firstPass(v.get(), &CanvasView::statsChanged);
        v->show();
        QVERIFY(firstPass.wait(kWaitMs));
        QCOMPARE(v->header()->errorText(), QStringLiteral("services down"));
        QVERIFY(!v->emptyStateShown());
    }

    // Covers how a press becomes a drag or a tap. A short movement still counts as a tap; a longer
    // one moves the card or pans the canvas. The zoom is halved first so that view points and
    // canvas units differ and a missing conversion would show.
    void dragAndTap()
    {
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        v->zoomOut();
        v->zoomOut();
        v->zoomOut();
        v->zoomOut();
        v->zoomOut(); // 0.5
        QCOMPARE(v->zoomBar()->label(), QStringLiteral("50%"));
        const QString id = QStringLiteral("svc-web");
        // Taken after zooming, because the card's place in the view depends on the scale.
        const QPoint from = cardCentre(*v, id);
        // The model lists moved nodes here; one that still sits on its grid slot has no entry.
        QCOMPARE(v->model().positions().contains(id), false);

        // The second move is measured from the press, not from the first move, so the card travels
        // 100 view points in all and not 150.
        QTest::mousePress(v.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(v.get(), from + QPoint(50, 0));
        QTest::mouseMove(v.get(), from + QPoint(100, 0));
        QTest::mouseRelease(v.get(), Qt::LeftButton, {}, from + QPoint(100, 0));
        // 100 view points at a scale of 0.5 are 200 canvas units, so the x goes from 380 to 580.
        // The y stays at the slot's 90.
        QCOMPARE(v->model().positions().value(id), QPointF(380 + 200, 90)); // from its grid slot
        QVERIFY(!v->model().selected()); // a drag is not a tap
        // Letting go is enough to save the moved card, under a key made from the workspace's slug.
        QVERIFY(QSettings().contains(QStringLiteral("canvas-acme-nodes")));

        // A 2-point press on a card is still a tap: it opens the drawer. (Its
        // left part: the card now lies under the next one, which is above it.)
        const QPoint at = (v->cardRect(*v->node(id)).topLeft() + QPointF(20, 40)).toPoint();
        // The moved card starts at x = 580 and the next one at 700, which leaves 120 units or 60
        // view points uncovered. A point 20 in from the left edge is inside that strip.
        QCOMPARE(v->cardAt(at), std::optional<QString>(id));
        QTest::mousePress(v.get(), Qt::LeftButton, {}, at);
        QTest::mouseMove(v.get(), at + QPoint(2, 0));
        QTest::mouseRelease(v.get(), Qt::LeftButton, {}, at + QPoint(2, 0));
        QCOMPARE(v->model().selected(), std::optional<QString>(id));
        QVERIFY(v->drawer());
        QCOMPARE(v->drawer()->nodeId(), id);

        // A 1-point drag on the background is a tap: the drawer closes.
        const QPoint bg(20, 700);
        // The first column begins at x = 60, which is 30 in the view at this zoom, so a point at
        // 20 lies left of the cards.
        QVERIFY(!v->cardAt(bg));
        const QPointF panBefore = v->model().offset();
        QTest::mousePress(v.get(), Qt::LeftButton, {}, bg);
        QTest::mouseMove(v.get(), bg + QPoint(1, 0));
        QTest::mouseRelease(v.get(), Qt::LeftButton, {}, bg + QPoint(1, 0));
        QVERIFY(!v->model().selected());
        QVERIFY(!v->drawer());
        // The one point of movement is dropped entirely when the press turns out to be a tap; the
        // pan doesn't creep.
        QCOMPARE(v->model().offset(), panBefore);

        // A longer one pans and saves the view at its end.
        QTest::mousePress(v.get(), Qt::LeftButton, {}, bg);
        QTest::mouseMove(v.get(), bg + QPoint(30, -20));
        QTest::mouseRelease(v.get(), Qt::LeftButton, {}, bg + QPoint(30, -20));
        // The pan is kept in view points, so 30 stays 30 at half zoom. A card's movement, by
        // contrast, is divided by the scale.
        QCOMPARE(v->model().offset(), panBefore + QPointF(30, -20));
        // Stored as x, y and scale. The scale is read from the model because repeated steps of 0.1
        // need not land on exactly 0.5.
        QCOMPARE(QSettings().value(QStringLiteral("canvas-acme-view")).toList(), (QVariantList{30.0, -20.0, v->model().scale()})); // five steps of 0.1 down from 1: about 0.5
    }

    void rightClicks()
    {
        // Two nodes in the top row leave the bottom-right corner empty.
        canvasState().projects.insert(
            QStringLiteral("t"),
            {{canvasService("svc-api")},
             {lp::CanvasDatabase::fromJson({{"id", "db-cache"}, {"name", "Cache"}, {"slug", "cache"}, {"dbType", "redis"}})}});
        auto v = openCanvas(workspace(QStringLiteral("t")), QSize(1000, 700));
        // Opens the drawer first, so that the right click has something to close.
        v->selectNode(QStringLiteral("svc-api"), true);
        QVERIFY(v->drawer());
        const QPoint bg(900, 600);
        QVERIFY(!v->cardAt(bg));
        QTest::mouseClick(v.get(), Qt::RightButton, {}, bg);
        QVERIFY(!v->drawer()); // the drawer closes
        QVERIFY(v->createMenu());
        // The model keeps the click itself, while the menu widget sits elsewhere: 240 further left
        // and 380 further up than (900, 600). A node created from the menu goes by the click, not
        // by the menu's corner.
        QCOMPARE(v->model().menu()->screen, QPointF(bg));
        QCOMPARE(v->createMenu()->pos(), QPoint(660, 220));
        // Escape closes the menu.
        QTest::keyClick(v->createMenu(), Qt::Key_Escape);
        QVERIFY(!v->model().menu());

        // A right click on a card opens its context menu instead.
        const QString db = QStringLiteral("db-cache");
        // The caller owns the returned menu and deletes it below. Its actions are reached by
        // index, so their order is part of what is checked: 0 opens, 1 copies the slug, 2 copies
        // the id.
        QMenu* menu = v->cardMenu(db);
        QStringList items;
        for (QAction* a : menu->actions())
            items << a->text();
        QCOMPARE(items, QStringList({"Open", "Copy slug", "Copy id"}));
        menu->actions().at(1)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("cache")); // the slug, not the name
        menu->actions().at(2)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), db);
        // Opens the create menu so that there is one for "Open" to leave alone, and for the right
        // click on a card further down.
        v->onRightClick(QPointF(10, 10));
        menu->actions().at(0)->trigger(); // "Open" leaves the menu open
        QCOMPARE(v->model().selected(), std::optional<QString>(db));
        QVERIFY(v->model().menu());
        delete menu;
        QTest::mouseClick(v.get(), Qt::RightButton, {}, cardCentre(*v, QStringLiteral("svc-api")));
        QVERIFY(v->model().menu()); // unchanged: the card's menu took the click
        // The card's menu is a popup that may appear a little later, so the test waits for it. It
        // is closed again before the canvas under it is destroyed.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QApplication::activePopupWidget()->close();
    }

    // A new node has to appear where the user right-clicked, whatever the zoom and pan. The click
    // is turned into canvas units once, when the menu opens, and back into view points when the
    // card is laid out.
    void createdNodeIsPlacedAndSelected()
    {
        canvasState().projects.insert(QStringLiteral("t"), {{canvasService("s1")}, {}});
        auto v = openCanvas(workspace(QStringLiteral("t")));
        v->model().panChanged(QPointF(100, 50));
        v->model().panEnded();
        v->model().pinchChanged(2.0);
        v->model().pinchEnded();
        v->onRightClick(QPointF(300, 250));
        const QPointF at = v->model().menu()->world;
        // The click minus the pan, divided by the zoom: (300 - 100) / 2 = 100 and (250 - 50) / 2 =
        // 100.
        QCOMPARE(at, QPointF(100, 100));

        // Added behind the canvas's back: the node isn't in the list it holds, so it has to reload
        // before there is anything to select.
        canvasState().projects[QStringLiteral("t")].services.append(canvasService("s2"));
        QSignalSpy selection(v.get(), &CanvasView::selectionChanged);
        // The spy on the line above comes first because the call closes the menu at once but
        // selects later, when the reloaded list contains the node.
        v->nodeCreated(QStringLiteral("s2"), at);
        QVERIFY(!v->createMenu());
        QVERIFY(!v->model().selected()); // only once the reload is in
        QVERIFY(selection.wait(kWaitMs));
        QCOMPARE(v->model().selected(), std::optional<QString>("s2"));
        QVERIFY(v->drawer());
        // The way back: 100 * 2 + 100 = 300 and 100 * 2 + 50 = 250. The card's top-left corner,
        // not its middle, lands on the click.
        QCOMPARE(v->cardRect(*v->node("s2")).topLeft(), QPointF(300, 250));
    }

    // The drawer belongs to the selected node being listed. A reload that still has the node
    // updates the drawer in place, one that lacks it removes the drawer, and its return brings a
    // new one.
    void drawerFollowsReloads()
    {
        canvasState().projects.insert(QStringLiteral("t"), {{canvasService("s1"), canvasService("s2")}, {}});
        auto v = openCanvas(workspace(QStringLiteral("t")));
        v->selectNode(QStringLiteral("s2"), true);
        // A QPointer, because a later reload deletes this drawer; a plain pointer would dangle
        // then.
        QPointer<NodeDrawer> first = v->drawer();
        QVERIFY(first);

        // A reload with a fresh record keeps the drawer and its state.
        lp::CanvasService fresh = canvasService("s2", QStringLiteral("stopped"));
        canvasState().projects[QStringLiteral("t")].services[1] = fresh;
        // (Waits for the record itself: the canvas's own stats can change
        // its nodes before this reload is in.)
        v->load();
        QTRY_VERIFY_WITH_TIMEOUT(v->drawer() && v->drawer()->statusWord() == QStringLiteral("stopped"), kWaitMs);
        // The same object with the new status, so whatever the user had open in the drawer is
        // kept.
        QCOMPARE(v->drawer(), first.data());

        // A reload that no longer lists it removes the drawer, the selection stays.
        canvasState().projects[QStringLiteral("t")].services.removeAt(1);
        v->load();
        QTRY_VERIFY_WITH_TIMEOUT(!v->drawer(), kWaitMs);
        // The selection outlives the drawer. That is why the node's return further down opens a
        // drawer without anybody selecting it again.
        QCOMPARE(v->model().selected(), std::optional<QString>("s2"));
        canvasState().projects[QStringLiteral("t")].services.append(fresh);
        v->load();
        QTRY_VERIFY_WITH_TIMEOUT(v->drawer() != nullptr, kWaitMs);
        QVERIFY(v->drawer() != first.data()); // a new drawer

        // Escape closes it.
        v->setFocus();
        // Escape clears the selection as well, unlike the reload above, so another load wouldn't
        // bring the drawer back.
        QTest::keyClick(v.get(), Qt::Key_Escape);
        QVERIFY(!v->model().selected());
        QVERIFY(!v->drawer());
    }

    void zoomBar()
    {
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        QCOMPARE(v->zoomBar()->label(), QStringLiteral("100%"));
        // Each click is a step of 10 points: from 100 to 110, then two steps down to 90.
        v->zoomBar()->zoomInButton()->click();
        QCOMPARE(v->zoomBar()->label(), QStringLiteral("110%"));
        v->zoomBar()->zoomOutButton()->click();
        v->zoomBar()->zoomOutButton()->click();
        QCOMPARE(v->zoomBar()->label(), QStringLiteral("90%"));
        QCOMPARE(v->zoomBar()->resetButton()->toolTip(), QStringLiteral("Reset layout"));
        v->zoomBar()->resetButton()->click();
        QCOMPARE(v->zoomBar()->label(), QStringLiteral("100%"));
        // The reset is saved at once, as zero pan and a scale of 1, without a gesture having to
        // end.
        QCOMPARE(QSettings().value(QStringLiteral("canvas-acme-view")).toList(), (QVariantList{0.0, 0.0, 1.0}));

        // A stored layout is restored when the canvas comes on screen.
        QSettings().setValue(QStringLiteral("canvas-acme-view"), QVariantList{12.0, 34.0, 0.6});
        // Moved cards are stored as JSON text, each id with its x and y in canvas units.
        QSettings().setValue(QStringLiteral("canvas-acme-nodes"), QByteArray(R"({"svc-api":[500,400]})"));
        auto again = openCanvas(workspace(QStringLiteral("acme")));
        QCOMPARE(again->zoomBar()->label(), QStringLiteral("60%"));
        // Canvas units times the scale plus the pan: 500 * 0.6 + 12 = 312 and 400 * 0.6 + 34 =
        // 274.
        QCOMPARE(again->cardRect(*again->node("svc-api")).topLeft(), QPointF(500 * 0.6 + 12, 400 * 0.6 + 34));
    }

    // The resting cards are copies of images drawn earlier. After a zoom
    // gesture, a pan and new figures for one card, the canvas looks exactly
    // as one opened afresh on the same state: nothing stays blurred from the
    // gesture, nothing shows the old figures.
    void copiedCardsFollowZoomPanAndFigures()
    {
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        // Paints into an image instead of grabbing the widget, so both canvases are compared at
        // the same size and pixel format. A new QImage has undefined pixels, so the comparison
        // also relies on paintCanvas() covering the whole rectangle.
        const auto picture = [](CanvasView& view) {
            QImage img(view.size(), QImage::Format_ARGB32_Premultiplied);
            QPainter p(&img);
            view.paintCanvas(p, view.rect());
            // The live status grids move with the clock: left out.
            const double s = view.model().scale();
            // Given in the card's own unscaled coordinates, hence the multiplication by the scale
            // before it is added to the card's corner.
            const QRectF m = NodeCard::matrixRect();
            for (const CanvasNode& n : view.nodes()) {
                const QRectF r = view.cardRect(n);
                const QRectF grid(r.x() + m.x() * s, r.y() + m.y() * s, m.width() * s, m.height() * s);
                // Two pixels wider on each side, so that rounding and smoothed edges of the moving
                // squares don't leak into the comparison.
                p.fillRect(grid.toAlignedRect().adjusted(-2, -2, 2, 2), Qt::black);
            }
            return img;
        };
        const QImage atStart = picture(*v); // every card drawn at 100%
        v->model().pinchChanged(0.8);
        // The picture is thrown away but the call matters: it makes the canvas draw its cards in
        // the middle of the gesture, which is the state that must not survive it.
        picture(*v); // drawn scaled while the gesture runs
        v->model().pinchChanged(0.63);
        v->model().pinchEnded(); // stores the view
        v->model().panChanged(QPointF(-37, 21));
        v->model().panEnded();
        const QJsonObject hot{{"id", "svc-api"}, {"cpuPercent", 88.5}, {"memoryUsage", 7.5e8}, {"memoryPercent", 70.0}};
        // Answers repeatedly, since the second canvas asks for the same figures when it opens.
        server().script("GET", QStringLiteral("/api/projects/acme/services/stats"),
                        lp::Reply::json(QJsonObject{{"stats", QJsonArray{hot}}}), -1);
        QSignalSpy pass(v.get(), &CanvasView::statsChanged);
        v->loadStats();
        QVERIFY(pass.wait(kWaitMs));
        const QImage settled = picture(*v);
        // Makes sure something did change. If zoom, pan and figures had no effect on the picture,
        // the equality at the end would prove nothing.
        QVERIFY(settled != atStart);

        // Takes its zoom and pan from the settings that the two gestures stored and its figures
        // from the scripted reply. It has no images from before, so its picture is the reference.
        auto fresh = openCanvas(workspace(QStringLiteral("acme")));
        QCOMPARE(fresh->model().scale(), v->model().scale());
        QCOMPARE(fresh->model().offset(), v->model().offset());
        QCOMPARE(fresh->stats().value(QStringLiteral("svc-api")).cpuPercent, std::optional<double>(88.5));
        QVERIFY(picture(*fresh) == settled);
    }

    void paintsWithoutDrawingOffScreenCards()
    {
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        QImage img(v->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        v->paintCanvas(p, v->rect());
        // Ends the painter before the image's pixels are read.
        p.end();
        // The first card's background is drawn where the card is.
        const QRectF r = v->cardRect(v->nodes().first());
        QCOMPARE(img.pixelColor(r.center().toPoint() + QPoint(0, 20)).rgb() != QColor(10, 10, 10).rgb(), true);
    }

    // Thousands of nodes: each node shares its loader's record (nothing is
    // copied per node), every node keeps its place on the grid, and a paint
    // lays out only the cards it shows.
    void wideListsShareRecords()
    {
        constexpr int Wide = 5000;
        // Declared before the canvas, so it is destroyed after it and the long lists stay in place
        // for the canvas's whole life.
        const WideLists wide(m_f->platform(), Wide);
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        // A large list is decoded aside and shown once decoded.
        QVERIFY(waitUntil([&] { return v->servicesLoader()->data && v->databasesLoader()->data; }));
        // References into the loaders' data, not copies: the address comparisons below would fail
        // against a copied list.
        const QList<ServiceItem>& services = v->servicesLoader()->data->services;
        const QList<DatabaseItem>& databases = v->databasesLoader()->data->databases;
        QVERIFY(services.size() >= Wide && databases.size() >= Wide);
        const QList<CanvasNode> nodes = v->nodes();
        QCOMPARE(nodes.size(), services.size() + databases.size());
        // Services come first, so a service has the same index in both lists. Equal addresses show
        // that the node points at the loader's record instead of holding its own.
        for (const qsizetype i : {qsizetype(0), services.size() - 1})
            QCOMPARE(nodes.at(i).service(), &services.at(i));
        QCOMPARE(nodes.last().database(), &databases.last());
        QCOMPARE(nodes.last().id(), databases.last().id);
        // A shared node equals a node of a copy of its record.
        QVERIFY(nodes.last() == CanvasNode(databases.last()));
        QVERIFY(!(nodes.first() == CanvasNode(databases.last())));
        // The last node sits on its own slot of the grid and is found there.
        const CanvasNode& last = nodes.last();
        // With at least 10000 nodes in rows of three, this slot is more than 3300 rows down. Hit
        // testing has to work that far outside the visible part too.
        QCOMPARE(v->position(last), CanvasModel::gridSlot(nodes.size() - 1));
        QCOMPARE(v->cardAt(v->cardRect(last).center()), std::optional<QString>(last.id()));
        QVERIFY(v->nodeIds().size() == nodes.size());
    }

    // --- the dot grid ---

    void dotGrid_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("y0");
        // Dots are 24 apart at zoom 1. The first one lies a full spacing before the pan, so that
        // the edge is covered: -10 - 24 = -34 and 5 - 24 = -19.
        QTest::newRow("zoom 1, pan (-10, 5)") << QPointF(-10, 5) << 1.0 << 24.0 << -34.0 << -19.0;
        QTest::newRow("zoom 0.3") << QPointF(0, 0) << 0.3 << 7.2 << -7.2 << -7.2;
        // The pan is first reduced by whole spacings: 100 leaves 4 and 50 leaves 2 when divided by
        // 48. One spacing back from there gives -44 and -46.
        QTest::newRow("zoom 2") << QPointF(100, 50) << 2.0 << 48.0 << 4.0 - 48.0 << 2.0 - 48.0;
        // The spacing would be 24 * 0.1 = 2.4, and the layout reports 0 instead, meaning no dots.
        // At 7.2, two rows up, they are still drawn.
        QTest::newRow("too dense to draw") << QPointF(0, 0) << 0.1 << 0.0 << 0.0 << 0.0;
    }
    void dotGrid()
    {
        QFETCH(QPointF, offset);
        QFETCH(double, scale);
        QFETCH(double, spacing);
        QFETCH(double, x0);
        QFETCH(double, y0);
        const DotGrid::Layout l = DotGrid::layout(offset, scale);
        // qFuzzyCompare works relative to its arguments and is no use next to zero, which the last
        // row expects; adding 1 to both sides avoids that.
        QVERIFY(qFuzzyCompare(1 + l.spacing, 1 + spacing));
        QVERIFY(qFuzzyCompare(1 + l.x0, 1 + x0));
        QVERIFY(qFuzzyCompare(1 + l.y0, 1 + y0));
    }

    void dotGridPanByOneSpacing()
    {
        const QSize size(200, 120);
        auto render = [&](QPointF offset) {
            QImage img(size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels and the dots are painted over what is there, so
            // the ground has to be set first.
            img.fill(Qt::black);
            QPainter p(&img);
            DotGrid::paint(p, QSizeF(size), offset, 1.5);
            return img;
        };
        const QImage before = render(QPointF(7, 3));
        // At zoom 1.5 the spacing is 24 * 1.5 = 36. Moving by exactly that, right and up, must
        // give the same picture.
        QCOMPARE(render(QPointF(7 + 36, 3 - 36)), before);
        // Ten points are no whole spacing, so the picture must differ. This rules out that the two
        // above are equal just because they are blank.
        QVERIFY(render(QPointF(17, 3)) != before);
    }

    void dotGridArea_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("offset");
        // The pans are fractional or negative, so dots fall between pixels and the area's edges
        // don't line up with the grid.
        QTest::newRow("zoom 0.3") << 0.3 << QPointF(-13.3, 7.9);
        QTest::newRow("zoom 1") << 1.0 << QPointF(5, -250.25);
        QTest::newRow("zoom 2") << 2.0 << QPointF(1000.5, 3);
    }
    void dotGridArea()
    {
        // Painting only an area (a repaint of part of the canvas) gives there
        // the same pixels as painting everything.
        QFETCH(double, scale);
        QFETCH(QPointF, offset);
        const QSize size(240, 160);
        const QRect area(37, 21, 90, 70);
        auto render = [&](const QRectF& part) {
            QImage img(size, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::black);
            QPainter p(&img);
            DotGrid::paint(p, QSizeF(size), offset, scale, part);
            return img;
        };
        // An empty rectangle as the last argument stands for the whole size.
        const QImage whole = render(QRectF());
        // Compares inside the area alone; what the partial paint leaves outside it is not looked
        // at.
        QCOMPARE(render(area).copy(area), whole.copy(area));
        // Dots are drawn (white at 0.15 over black), and only there.
        int lit = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                lit += qRed(whole.pixel(x, y)) > 0;
        QVERIFY(lit > 0);
        // Less than a quarter of the pixels are lit, so these are separate dots and not a filled
        // surface.
        QVERIFY(lit < size.width() * size.height() / 4);
    }

    // --- the card ---

    void statusStyle_data()
    {
        QTest::addColumn<QVariant>("status"); // invalid: absent
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("live");
        // The mixed capitals in these rows show that the status is matched without regard to case.
        QTest::newRow("Running") << QVariant("Running") << Theme::ok() << true;
        // Shares the colour of "running" but isn't live, so colour and liveness are separate
        // decisions. "pending", "creating" and "restarting" differ from "building" in the same
        // way.
        QTest::newRow("active") << QVariant("active") << Theme::ok() << false;
        QTest::newRow("building") << QVariant("building") << Theme::warn() << true;
        QTest::newRow("DEPLOYING") << QVariant("DEPLOYING") << Theme::warn() << true;
        QTest::newRow("pending") << QVariant("pending") << Theme::warn() << false;
        QTest::newRow("creating") << QVariant("creating") << Theme::warn() << false;
        QTest::newRow("restarting") << QVariant("restarting") << Theme::warn() << false;
        QTest::newRow("crashed") << QVariant("crashed") << Theme::bad() << false;
        QTest::newRow("failed") << QVariant("failed") << Theme::bad() << false;
        QTest::newRow("error") << QVariant("error") << Theme::bad() << false;
        QTest::newRow("stopped") << QVariant("stopped") << Theme::faint() << false;
        QTest::newRow("absent") << QVariant() << Theme::faint() << false;
    }
    void statusStyle()
    {
        QFETCH(QVariant, status);
        QFETCH(QColor, color);
        QFETCH(bool, live);
        // An invalid QVariant stands for a record with no status at all, which differs from an
        // empty text.
        const std::optional<QString> s = status.isValid() ? std::optional<QString>(status.toString()) : std::nullopt;
        QCOMPARE(NodeStyle::color(s), color);
        QCOMPARE(NodeStyle::live(s), live);
        // A node that isn't live has a still matrix: all nine squares at 0.55, whatever the tick
        // is.
        const std::array<double, 9> still = NodeCard::matrixOpacities(false, 12345);
        QVERIFY(std::all_of(still.begin(), still.end(), [](double o) { return o == 0.55; }));
    }

    void statusMatrix()
    {
        // The nine values run row by row, so index = row * 3 + column. The opacity depends on row
        // + column, which makes the wave run diagonally from the top-left corner.
        const std::array<double, 9> t0 = NodeCard::matrixOpacities(true, 0);
        QCOMPARE(t0[0], 1.0);  // (0,0)
        QCOMPARE(t0[1], 0.75); // (0,1)
        QCOMPARE(t0[3], 0.75); // (1,0): same anti-diagonal
        QCOMPARE(t0[8], 0.5);  // (2,2): index 4
        const std::array<double, 9> t2 = NodeCard::matrixOpacities(true, 2);
        QCOMPARE(t2[0], 0.5);
        QCOMPARE(NodeCard::matrixOpacities(true, 6), t0); // one wave per second
        // The tick counts sixths of a second since 2001-01-01 UTC.
        const qint64 ref = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        QCOMPARE(NodeCard::matrixTick(ref), 0);
        QCOMPARE(NodeCard::matrixTick(ref + 1000), 6);
        QCOMPARE(NodeCard::matrixTick(ref + 1500), 9);
        // The tick is rounded down: 166 ms are 0.996 of a sixth and still count as 0, while 167 ms
        // are 1.002 and count as 1.
        QCOMPARE(NodeCard::matrixTick(ref + 166), 0);
        QCOMPARE(NodeCard::matrixTick(ref + 167), 1);
    }

    void icons_data()
    {
        QTest::addColumn<bool>("isDatabase");
        QTest::addColumn<QVariant>("type"); // serviceType or dbType
        QTest::addColumn<bool>("repo");
        QTest::addColumn<QString>("symbol");
        // A database's type is matched without regard to case, unlike a service's type in the rows
        // further down.
        QTest::newRow("redis") << true << QVariant("Redis") << false << "bolt.horizontal";
        QTest::newRow("mongodb") << true << QVariant("mongodb") << false << "leaf";
        QTest::newRow("postgres") << true << QVariant("postgresql") << false << "cylinder.split.1x2";
        QTest::newRow("no db type") << true << QVariant() << false << "cylinder.split.1x2";
        // The type "blank" decides before the repository is looked at, as "marketplace" does too.
        QTest::newRow("blank") << false << QVariant("blank") << true << "terminal";
        QTest::newRow("windows") << false << QVariant("windows") << false << "pc";
        QTest::newRow("marketplace") << false << QVariant("marketplace") << true << "square.grid.3x3";
        // With a capital W the service type isn't recognised, so the repository decides: the code
        // symbol with one, the box without.
        QTest::newRow("Windows with repo") << false << QVariant("Windows") << true
                                           << "chevron.left.forwardslash.chevron.right";
        QTest::newRow("Windows without repo") << false << QVariant("Windows") << false << "shippingbox";
        QTest::newRow("app") << false << QVariant("app") << false << "shippingbox";
    }
    void icons()
    {
        QFETCH(bool, isDatabase);
        QFETCH(QVariant, type);
        QFETCH(bool, repo);
        QFETCH(QString, symbol);
        const std::optional<QString> t = type.isValid() ? std::optional<QString>(type.toString()) : std::nullopt;
        if (isDatabase) {
            DatabaseItem d = database("d");
            d.dbType = t;
            QCOMPARE(NodeStyle::icon(CanvasNode(d)), symbol);
        } else {
            ServiceItem s = service("s");
            s.serviceType = t;
            if (repo)
                s.repoUrl = QString(); // present, even empty
            QCOMPARE(NodeStyle::icon(CanvasNode(s)), symbol);
        }
    }

    // Starts from bare records and adds fields, so each fallback is seen before the value that
    // replaces it.
    void cardTexts()
    {
        ServiceItem s = service("s");
        // The subtitle is the domain, else the service type, else "service". The steps below go up
        // that ladder from the bottom.
        QCOMPARE(NodeCard::subtitle(CanvasNode(s)), QStringLiteral("service"));
        QCOMPARE(NodeCard::stripText(CanvasNode(s)), QStringLiteral("main"));
        QCOMPARE(NodeCard::statusText(CanvasNode(s)), QStringLiteral("unknown"));
        QVERIFY(!NodeCard::showsCpuMax(CanvasNode(s)));
        s.serviceType = QStringLiteral("blank");
        QCOMPARE(NodeCard::subtitle(CanvasNode(s)), QStringLiteral("blank"));
        s.domain = QStringLiteral("api.example");
        s.branch = QStringLiteral("dev");
        s.status = QStringLiteral("Running");
        // Sets the optional to an empty text. The badge depends on the field being there, not on
        // what it says.
        s.cpuSaturatedSince = QString();
        QCOMPARE(NodeCard::subtitle(CanvasNode(s)), QStringLiteral("api.example"));
        QCOMPARE(NodeCard::stripText(CanvasNode(s)), QStringLiteral("dev"));
        QCOMPARE(NodeCard::statusText(CanvasNode(s)), QStringLiteral("Running"));
        QVERIFY(NodeCard::showsCpuMax(CanvasNode(s))); // present, even empty
        QCOMPARE(NodeCard::stripSymbol(CanvasNode(s)), QStringLiteral("arrow.triangle.branch"));

        DatabaseItem d = database("d");
        // With neither type nor version there is no subtitle, while the strip below falls back to
        // "database".
        QCOMPARE(NodeCard::subtitle(CanvasNode(d)), QString());
        QCOMPARE(NodeCard::stripText(CanvasNode(d)), QStringLiteral("database"));
        QCOMPARE(NodeCard::stripSymbol(CanvasNode(d)), QStringLiteral("cylinder"));
        d.dbVersion = QStringLiteral("16");
        // The version alone is shown without a leading space; once the type is there as well, a
        // space joins the two.
        QCOMPARE(NodeCard::subtitle(CanvasNode(d)), QStringLiteral("16"));
        d.dbType = QStringLiteral("postgresql");
        QCOMPARE(NodeCard::subtitle(CanvasNode(d)), QStringLiteral("postgresql 16"));
        QCOMPARE(NodeCard::stripText(CanvasNode(d)), QStringLiteral("postgresql"));
    }

    void flags_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("flag");
        // Each letter is raised to a capital and shifted by 0x1F1A5 into the regional indicators:
        // D is 0x44, which gives 0x1F1E9.
        QTest::newRow("de") << "de" << QString::fromUcs4(U"\U0001F1E9\U0001F1EA");
        QTest::newRow("GB") << "GB" << QString::fromUcs4(U"\U0001F1EC\U0001F1E7");
        QTest::newRow("empty") << "" << "";
        // Nothing but the shift is applied to other characters: 0x31 + 0x1F1A5 = 0x1F1D6, which
        // isn't a flag letter.
        QTest::newRow("digit shifted as it comes") << "1" << QString::fromUcs4(U"\U0001F1D6");
        // 0xFFFF0 + 0x1F1A5 is 0x11F195, above the last code point 0x10FFFF, so that character is
        // left out. The "a" after it is still converted.
        QTest::newRow("beyond the last scalar dropped") << QString::fromUcs4(U"\U000FFFF0a")
                                                        << QString::fromUcs4(U"\U0001F1E6");
    }
    void flags()
    {
        QFETCH(QString, code);
        QFETCH(QString, flag);
        QCOMPARE(NodeCard::flag(code), flag);
    }

    void meters_data()
    {
        QTest::addColumn<QVariant>("cpu"); // invalid: absent; also used for the memory percent
        QTest::addColumn<QString>("cpuText");
        QTest::addColumn<double>("width"); // of 100 points
        QTest::newRow("absent") << QVariant() << "0.0%" << 0.0;
        // Any load above zero gets at least 2 points of width, so a busy node can be told from an
        // idle one even when its text rounds to 0.0%.
        QTest::newRow("tiny load shows a sliver") << QVariant(0.04) << "0.0%" << 2.0;
        QTest::newRow("half") << QVariant(50.0) << "50.0%" << 50.0;
        // Only the bar is limited to its full width; the text keeps the real figure. The same goes
        // for the negative value in the next row.
        QTest::newRow("above 100 fills") << QVariant(150.0) << "150.0%" << 100.0;
        QTest::newRow("negative is empty") << QVariant(-5.0) << "-5.0%" << 0.0;
        // Here the text falls back to zero as well, since there is no figure to print.
        QTest::newRow("not a number is empty") << QVariant(NaN) << "0.0%" << 0.0;
        QTest::newRow("infinite is empty") << QVariant(Inf) << "0.0%" << 0.0;
    }
    void meters()
    {
        QFETCH(QVariant, cpu);
        QFETCH(QString, cpuText);
        QFETCH(double, width);
        ContainerStat st;
        st.id = "x";
        // The same number goes into both fields, so one expected width checks the cpu bar and the
        // memory bar. An invalid value leaves both unset.
        if (cpu.isValid()) {
            st.cpuPercent = cpu.toDouble();
            st.memoryPercent = cpu.toDouble();
        }
        QCOMPARE(NodeCard::cpuText(&st), cpuText);
        QCOMPARE(NodeCard::meterWidth(NodeCard::cpuFill(&st), 100), width);
        QCOMPARE(NodeCard::meterWidth(NodeCard::memoryFill(&st), 100), width);
        // A node without any stats record reads the same as a record with absent figures.
        QCOMPARE(NodeCard::cpuText(nullptr), QStringLiteral("0.0%"));
        QCOMPARE(NodeCard::meterWidth(NodeCard::memoryFill(nullptr), 100), 0.0);
    }

    void memoryText_data()
    {
        QTest::addColumn<QVariant>("usage"); // invalid: absent
        QTest::addColumn<QString>("text");
        // Expected texts come from Fmt::bytes itself, so this test is about which number gets
        // formatted and not about the wording.
        const QString zero = Fmt::bytes(0.0);
        QTest::newRow("absent") << QVariant() << zero;
        QTest::newRow("truncated to whole bytes") << QVariant(1500.9) << Fmt::bytes(1500.0);
        QTest::newRow("not a number") << QVariant(NaN) << zero;
        QTest::newRow("infinite") << QVariant(Inf) << zero;
        // Too large for a 64-bit integer, so converting it would be undefined. It reads as zero
        // and isn't cut down to the largest value.
        QTest::newRow("beyond 64 bits") << QVariant(1e30) << zero;
        QTest::newRow("far below 64 bits") << QVariant(-1e30) << zero;
    }
    void memoryText()
    {
        QFETCH(QVariant, usage);
        QFETCH(QString, text);
        ContainerStat st;
        st.id = "x";
        if (usage.isValid())
            st.memoryUsage = usage.toDouble();
        QCOMPARE(NodeCard::memoryText(&st), text);
        QVERIFY(!text.isEmpty());
        // Absent or unusable figures give a zero amount, not the dash that Fmt has for missing
        // values.
        QVERIFY(text != Fmt::dash());
    }

    void hitArea()
    {
        const double h = NodeCard::height();
        QVERIFY(h > 100);
        QVERIFY(NodeCard::contains(QPointF(140, h / 2)));
        // One point below the top edge but 12 in from the side, where the corner's curve already
        // leaves room. At (0.5, 0.5) the curve cuts the point off.
        QVERIFY(NodeCard::contains(QPointF(12, 1)));
        QVERIFY(!NodeCard::contains(QPointF(0.5, 0.5))); // outside the rounded corner
        QVERIFY(!NodeCard::contains(QPointF(-2, 10)));   // the ring is not the card
        QVERIFY(!NodeCard::contains(QPointF(140, h + 4)));
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The class is
// declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestCanvasView)
#include "tst_canvasview.moc"
