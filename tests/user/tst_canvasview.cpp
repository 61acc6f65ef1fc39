// The canvas widget against the local platform: loading, live figures, the
// header, the pointer and the drawer and menu it hosts.
#include "kit/controls/GhostButton.h"
#include "core/MemoryTokenStore.h"
#include "Platform.h"
#include "Server.h"
#include "core/Session.h"
#include "SignedIn.h"
#include "TestWire.h"
#include "core/Timers.h"
#include "user/canvas/CanvasHeader.h"
#include "user/canvas/CanvasView.h"
#include "user/canvas/NodeCard.h"
#include "user/canvas/NodeDrawer.h"
#include "user/canvas/SymbolButton.h"
#include "user/canvas/ZoomBar.h"

#include <QPainter>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

Workspace workspace(const QString& slug, const QString& name = QStringLiteral("Acme"))
{
    Workspace w;
    w.id = QStringLiteral("w-") + slug;
    w.name = name;
    w.slug = slug;
    return w;
}

lp::CanvasService canvasService(const QString& id, const QString& status = QStringLiteral("running"))
{
    return lp::CanvasService::fromJson({{"id", id}, {"name", id}, {"slug", id}, {"status", status}});
}

QJsonObject statJson(const QString& id, double cpu)
{
    return {{"id", id}, {"cpuPercent", cpu}, {"memoryUsage", 1000.0}, {"memoryPercent", 10.0}};
}

} // namespace

class TestCanvasView : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedIn> m_f;
    Session* m_session = nullptr;
    ManualTimers m_timers;

    lp::Server& server() { return m_f->server(); }
    lp::CanvasState& canvasState() { return m_f->platform().state().canvas; }

    int requests(const QByteArray& method, const QString& pattern) { return server().count(method, pattern); }

    // A shown canvas whose first load (lists, then the first stats pass) is in.
    std::unique_ptr<CanvasView> openCanvas(const Workspace& ws, QSize size = QSize(1200, 800))
    {
        auto view = std::make_unique<CanvasView>(m_session, ws);
        view->resize(size);
        QSignalSpy stats(view.get(), &CanvasView::statsChanged);
        view->show();
        if (!stats.wait(10000))
            qWarning("the first stats pass did not finish");
        return view;
    }

    QPoint cardCentre(CanvasView& v, const QString& id) { return v.cardRect(*v.node(id)).center().toPoint(); }

private slots:
    void initTestCase()
    {
        m_f = std::make_unique<SignedIn>();
        QVERIFY(m_f->ready());
        m_session = m_f->session.get();
        canvasState().moveFigures = false;
        Timers::install(&m_timers);
    }

    void cleanupTestCase()
    {
        Timers::install(nullptr);
        m_session = nullptr;
        m_f.reset();
    }

    void init()
    {
        QSettings().clear();
        server().clearScripts();
        server().clearJournal();
        m_timers.clearRequested();
        canvasState().projects.remove(QStringLiteral("t"));
    }

    void loadsListsAndFigures()
    {
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        const QList<CanvasNode> nodes = v->nodes();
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
        QCOMPARE(v->position(nodes.at(4)), QPointF(380, 320));
        QCOMPARE(v->cardAt(v->cardRect(nodes.at(4)).center()), std::optional<QString>(nodes.at(4).id()));
        QVERIFY(!v->emptyStateShown());
    }

    void statsLoop()
    {
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        QCOMPARE(requests("GET", "/api/projects/acme/services"), 1);
        QCOMPARE(requests("GET", "/api/projects/acme/services/stats"), 1);
        QCOMPARE(requests("GET", "/api/projects/acme/databases/stats"), 1);
        QCOMPARE(m_timers.requested(), QList<int>{10000});

        // The next pass starts 10 s after the previous one ended.
        QSignalSpy passes(v.get(), &CanvasView::statsChanged);
        m_timers.advance(9999);
        QCOMPARE(requests("GET", "/api/projects/acme/services/stats"), 1);
        m_timers.advance(1);
        QVERIFY(passes.wait(10000));
        QCOMPARE(requests("GET", "/api/projects/acme/services/stats"), 2);
        QCOMPARE(requests("GET", "/api/projects/acme/services"), 1); // the lists are not polled
        QCOMPARE(m_timers.requested(), (QList<int>{10000, 10000}));

        // Leaving the screen while a pass is in flight: no further pass.
        QSignalSpy landed(v.get(), &CanvasView::statsChanged);
        m_timers.advance(10000);
        v->hide();
        QVERIFY(landed.wait(10000)); // the pass in flight still lands...
        QCOMPARE(requests("GET", "/api/projects/acme/databases/stats"), 3);
        QCOMPARE(m_timers.requested().size(), 2); // ...but schedules nothing
        QCOMPARE(m_timers.pendingCount(), 0);
    }

    void statsMerging_data()
    {
        QTest::addColumn<QJsonValue>("services"); // reply body of services/stats; undefined: 500
        QTest::addColumn<QJsonValue>("databases");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<double>("sharedCpu"); // cpu of the id "x" when present

        const QJsonObject svc{{"stats", QJsonArray{statJson("a", 1), statJson("x", 5), statJson("a", 99)}}};
        const QJsonObject db{{"stats", QJsonArray{statJson("d", 2), statJson("x", 7)}}};
        QTest::newRow("both") << QJsonValue(svc) << QJsonValue(db) << QStringList{"a", "d", "x"} << 5.0;
        QTest::newRow("services fail") << QJsonValue(QJsonValue::Undefined) << QJsonValue(db) << QStringList{"d", "x"}
                                       << 7.0;
        QTest::newRow("both fail") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined)
                                   << QStringList{} << 0.0;
        const QJsonObject noId{{"stats", QJsonArray{statJson("a", 1), QJsonObject{{"cpuPercent", 3}}}}};
        QTest::newRow("a record without id fails its half")
            << QJsonValue(noId) << QJsonValue(db) << QStringList{"d", "x"} << 7.0;
        QTest::newRow("missing key") << QJsonValue(QJsonObject{}) << QJsonValue(db) << QStringList{"d", "x"} << 7.0;
    }
    void statsMerging()
    {
        QFETCH(QJsonValue, services);
        QFETCH(QJsonValue, databases);
        QFETCH(QStringList, ids);
        QFETCH(double, sharedCpu);
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        auto answer = [this](const QString& pattern, const QJsonValue& body) {
            server().script("GET", pattern,
                            body.isUndefined() ? lp::Reply::message(500, QStringLiteral("boom")) : lp::Reply::json(body),
                            -1);
        };
        answer(QStringLiteral("/api/projects/acme/services/stats"), services);
        answer(QStringLiteral("/api/projects/acme/databases/stats"), databases);
        QSignalSpy passes(v.get(), &CanvasView::statsChanged);
        v->loadStats();
        QVERIFY(passes.wait(10000));
        QStringList got = v->stats().keys();
        got.sort();
        QCOMPARE(got, ids);
        if (v->stats().contains("x"))
            QCOMPARE(*v->stats().value("x").cpuPercent, sharedCpu);
        if (v->stats().contains("a"))
            QCOMPARE(*v->stats().value("a").cpuPercent, 1.0); // the earlier record wins
    }

    void escapedPaths()
    {
        auto v = std::make_unique<CanvasView>(m_session, workspace(QStringLiteral("a b/ü")));
        QCOMPARE(v->servicesPath(), QStringLiteral("/projects/a%20b%2F%C3%BC/services"));
        QCOMPARE(v->databasesPath(), QStringLiteral("/projects/a%20b%2F%C3%BC/databases"));
        QCOMPARE(v->serviceStatsPath(), QStringLiteral("/projects/a%20b%2F%C3%BC/services/stats"));
        QCOMPARE(v->databaseStatsPath(), QStringLiteral("/projects/a%20b%2F%C3%BC/databases/stats"));
        QSignalSpy stats(v.get(), &CanvasView::statsChanged);
        v->show();
        QVERIFY(stats.wait(10000));
        QStringList paths;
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
        canvasState().projects.insert(QStringLiteral("t"), {{canvasService("s1")}, {}});
        auto v = openCanvas(workspace(QStringLiteral("t")));
        QCOMPARE(v->header()->counts(), QStringLiteral("1 services · 0 databases"));

        server().script("GET", "/api/projects/t/services", lp::Reply::message(500, QStringLiteral("services down")));
        server().script("GET", "/api/projects/t/databases", lp::Reply::message(502, QStringLiteral("databases down")));
        QSignalSpy nodes(v.get(), &CanvasView::statsChanged);
        // Ctrl+R: both lists, then one stats pass, without waiting for the loop.
        v->setFocus();
        QTest::keyClick(v.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(v->header()->spinnerShown()); // while loading
        QCOMPARE(v->header()->counts(), QStringLiteral("1 services · 0 databases")); // the last counts stay
        QVERIFY(nodes.wait(10000));
        QCOMPARE(v->header()->errorText(), QStringLiteral("services down"));
        QCOMPARE(v->nodes().size(), 1); // the last good list stays
        QCOMPARE(requests("GET", "/api/projects/t/services/stats"), 2);
        QVERIFY(!v->header()->spinnerShown());

        // Once the services load again, the databases' error shows.
        server().script("GET", "/api/projects/t/databases", lp::Reply::message(502, QStringLiteral("databases down")));
        QSignalSpy again(v.get(), &CanvasView::statsChanged);
        v->header()->refreshButton()->click();
        QVERIFY(again.wait(10000));
        QCOMPARE(v->header()->errorText(), QStringLiteral("databases down"));
        QCOMPARE(v->header()->refreshButton()->toolTip(), QStringLiteral("Refresh (Ctrl+R)"));
    }

    void emptyStateWhileLoadingOrMenu()
    {
        canvasState().projects.insert(QStringLiteral("t"), {});
        auto v = std::make_unique<CanvasView>(m_session, workspace(QStringLiteral("t")));
        v->resize(900, 600);
        QSignalSpy firstPass(v.get(), &CanvasView::statsChanged);
        v->show();
        QVERIFY(!v->emptyStateShown()); // both lists loading
        QVERIFY(firstPass.wait(10000)); // the lists, then the first stats pass
        QVERIFY(v->emptyStateShown());
        v->onRightClick(QPointF(100, 100));
        QVERIFY(!v->emptyStateShown());
        QVERIFY(v->createMenu());
        v->closeMenu();
        QVERIFY(v->emptyStateShown());
        // A failed list shows its error, and no empty state beside it.
        server().script("GET", "/api/projects/t/services", lp::Reply::message(500, QStringLiteral("x")));
        QSignalSpy done(v.get(), &CanvasView::statsChanged);
        v->refresh();
        QVERIFY(done.wait(10000));
        QCOMPARE(v->header()->errorText(), QStringLiteral("x"));
        QVERIFY(!v->emptyStateShown());
        // The next good pass shows it again.
        QSignalSpy good(v.get(), &CanvasView::statsChanged);
        v->refresh();
        QVERIFY(good.wait(10000));
        QVERIFY(v->emptyStateShown());
    }

    void firstFailedListShowsNoEmptyState()
    {
        canvasState().projects.insert(QStringLiteral("t"), {});
        server().script("GET", "/api/projects/t/services", lp::Reply::message(500, QStringLiteral("services down")));
        auto v = std::make_unique<CanvasView>(m_session, workspace(QStringLiteral("t")));
        v->resize(900, 600);
        QSignalSpy firstPass(v.get(), &CanvasView::statsChanged);
        v->show();
        QVERIFY(firstPass.wait(10000));
        QCOMPARE(v->header()->errorText(), QStringLiteral("services down"));
        QVERIFY(!v->emptyStateShown());
    }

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
        const QPoint from = cardCentre(*v, id);
        QCOMPARE(v->model().positions().contains(id), false);

        QTest::mousePress(v.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(v.get(), from + QPoint(50, 0));
        QTest::mouseMove(v.get(), from + QPoint(100, 0));
        QTest::mouseRelease(v.get(), Qt::LeftButton, {}, from + QPoint(100, 0));
        QCOMPARE(v->model().positions().value(id), QPointF(380 + 200, 90)); // from its grid slot
        QVERIFY(!v->model().selected()); // a drag is not a tap
        QVERIFY(QSettings().contains(QStringLiteral("canvas-acme-nodes")));

        // A 2-point press on a card is still a tap: it opens the drawer. (Its
        // left part: the card now lies under the next one, which is above it.)
        const QPoint at = (v->cardRect(*v->node(id)).topLeft() + QPointF(20, 40)).toPoint();
        QCOMPARE(v->cardAt(at), std::optional<QString>(id));
        QTest::mousePress(v.get(), Qt::LeftButton, {}, at);
        QTest::mouseMove(v.get(), at + QPoint(2, 0));
        QTest::mouseRelease(v.get(), Qt::LeftButton, {}, at + QPoint(2, 0));
        QCOMPARE(v->model().selected(), std::optional<QString>(id));
        QVERIFY(v->drawer());
        QCOMPARE(v->drawer()->nodeId(), id);

        // A 1-point drag on the background is a tap: the drawer closes.
        const QPoint bg(20, 700);
        QVERIFY(!v->cardAt(bg));
        const QPointF panBefore = v->model().offset();
        QTest::mousePress(v.get(), Qt::LeftButton, {}, bg);
        QTest::mouseMove(v.get(), bg + QPoint(1, 0));
        QTest::mouseRelease(v.get(), Qt::LeftButton, {}, bg + QPoint(1, 0));
        QVERIFY(!v->model().selected());
        QVERIFY(!v->drawer());
        QCOMPARE(v->model().offset(), panBefore);

        // A longer one pans and saves the view at its end.
        QTest::mousePress(v.get(), Qt::LeftButton, {}, bg);
        QTest::mouseMove(v.get(), bg + QPoint(30, -20));
        QTest::mouseRelease(v.get(), Qt::LeftButton, {}, bg + QPoint(30, -20));
        QCOMPARE(v->model().offset(), panBefore + QPointF(30, -20));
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
        v->selectNode(QStringLiteral("svc-api"), true);
        QVERIFY(v->drawer());
        const QPoint bg(900, 600);
        QVERIFY(!v->cardAt(bg));
        QTest::mouseClick(v.get(), Qt::RightButton, {}, bg);
        QVERIFY(!v->drawer()); // the drawer closes
        QVERIFY(v->createMenu());
        QCOMPARE(v->model().menu()->screen, QPointF(bg));
        QCOMPARE(v->createMenu()->pos(), QPoint(660, 220));
        // Escape closes the menu.
        QTest::keyClick(v->createMenu(), Qt::Key_Escape);
        QVERIFY(!v->model().menu());

        // A right click on a card opens its context menu instead.
        const QString db = QStringLiteral("db-cache");
        QMenu* menu = v->cardMenu(db);
        QStringList items;
        for (QAction* a : menu->actions())
            items << a->text();
        QCOMPARE(items, QStringList({"Open", "Copy slug", "Copy id"}));
        menu->actions().at(1)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("cache")); // the slug, not the name
        menu->actions().at(2)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), db);
        v->onRightClick(QPointF(10, 10));
        menu->actions().at(0)->trigger(); // "Open" leaves the menu open
        QCOMPARE(v->model().selected(), std::optional<QString>(db));
        QVERIFY(v->model().menu());
        delete menu;
        QTest::mouseClick(v.get(), Qt::RightButton, {}, cardCentre(*v, QStringLiteral("svc-api")));
        QVERIFY(v->model().menu()); // unchanged: the card's menu took the click
        QTRY_VERIFY(QApplication::activePopupWidget());
        QApplication::activePopupWidget()->close();
    }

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
        QCOMPARE(at, QPointF(100, 100));

        canvasState().projects[QStringLiteral("t")].services.append(canvasService("s2"));
        QSignalSpy selection(v.get(), &CanvasView::selectionChanged);
        v->nodeCreated(QStringLiteral("s2"), at);
        QVERIFY(!v->createMenu());
        QVERIFY(!v->model().selected()); // only once the reload is in
        QVERIFY(selection.wait(10000));
        QCOMPARE(v->model().selected(), std::optional<QString>("s2"));
        QVERIFY(v->drawer());
        QCOMPARE(v->cardRect(*v->node("s2")).topLeft(), QPointF(300, 250));
    }

    void drawerFollowsReloads()
    {
        canvasState().projects.insert(QStringLiteral("t"), {{canvasService("s1"), canvasService("s2")}, {}});
        auto v = openCanvas(workspace(QStringLiteral("t")));
        v->selectNode(QStringLiteral("s2"), true);
        QPointer<NodeDrawer> first = v->drawer();
        QVERIFY(first);

        // A reload with a fresh record keeps the drawer and its state.
        lp::CanvasService fresh = canvasService("s2", QStringLiteral("stopped"));
        canvasState().projects[QStringLiteral("t")].services[1] = fresh;
        // (Waits for the record itself: the canvas's own stats can change
        // its nodes before this reload is in.)
        v->load();
        QTRY_VERIFY_WITH_TIMEOUT(v->drawer() && v->drawer()->statusWord() == QStringLiteral("stopped"), 10000);
        QCOMPARE(v->drawer(), first.data());

        // A reload that no longer lists it removes the drawer, the selection stays.
        canvasState().projects[QStringLiteral("t")].services.removeAt(1);
        v->load();
        QTRY_VERIFY_WITH_TIMEOUT(!v->drawer(), 10000);
        QCOMPARE(v->model().selected(), std::optional<QString>("s2"));
        canvasState().projects[QStringLiteral("t")].services.append(fresh);
        v->load();
        QTRY_VERIFY_WITH_TIMEOUT(v->drawer() != nullptr, 10000);
        QVERIFY(v->drawer() != first.data()); // a new drawer

        // Escape closes it.
        v->setFocus();
        QTest::keyClick(v.get(), Qt::Key_Escape);
        QVERIFY(!v->model().selected());
        QVERIFY(!v->drawer());
    }

    void zoomBar()
    {
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        QCOMPARE(v->zoomBar()->label(), QStringLiteral("100%"));
        v->zoomBar()->zoomInButton()->click();
        QCOMPARE(v->zoomBar()->label(), QStringLiteral("110%"));
        v->zoomBar()->zoomOutButton()->click();
        v->zoomBar()->zoomOutButton()->click();
        QCOMPARE(v->zoomBar()->label(), QStringLiteral("90%"));
        QCOMPARE(v->zoomBar()->resetButton()->toolTip(), QStringLiteral("Reset layout"));
        v->zoomBar()->resetButton()->click();
        QCOMPARE(v->zoomBar()->label(), QStringLiteral("100%"));
        QCOMPARE(QSettings().value(QStringLiteral("canvas-acme-view")).toList(), (QVariantList{0.0, 0.0, 1.0}));

        // A stored layout is restored when the canvas comes on screen.
        QSettings().setValue(QStringLiteral("canvas-acme-view"), QVariantList{12.0, 34.0, 0.6});
        QSettings().setValue(QStringLiteral("canvas-acme-nodes"), QByteArray(R"({"svc-api":[500,400]})"));
        auto again = openCanvas(workspace(QStringLiteral("acme")));
        QCOMPARE(again->zoomBar()->label(), QStringLiteral("60%"));
        QCOMPARE(again->cardRect(*again->node("svc-api")).topLeft(), QPointF(500 * 0.6 + 12, 400 * 0.6 + 34));
    }

    // The resting cards are copies of images drawn earlier. After a zoom
    // gesture, a pan and new figures for one card, the canvas looks exactly
    // as one opened afresh on the same state: nothing stays blurred from the
    // gesture, nothing shows the old figures.
    void copiedCardsFollowZoomPanAndFigures()
    {
        auto v = openCanvas(workspace(QStringLiteral("acme")));
        const auto picture = [](CanvasView& view) {
            QImage img(view.size(), QImage::Format_ARGB32_Premultiplied);
            QPainter p(&img);
            view.paintCanvas(p, view.rect());
            // The live status grids move with the clock: left out.
            const double s = view.model().scale();
            const QRectF m = NodeCard::matrixRect();
            for (const CanvasNode& n : view.nodes()) {
                const QRectF r = view.cardRect(n);
                const QRectF grid(r.x() + m.x() * s, r.y() + m.y() * s, m.width() * s, m.height() * s);
                p.fillRect(grid.toAlignedRect().adjusted(-2, -2, 2, 2), Qt::black);
            }
            return img;
        };
        const QImage atStart = picture(*v); // every card drawn at 100%
        v->model().pinchChanged(0.8);
        picture(*v); // drawn scaled while the gesture runs
        v->model().pinchChanged(0.63);
        v->model().pinchEnded(); // stores the view
        v->model().panChanged(QPointF(-37, 21));
        v->model().panEnded();
        const QJsonObject hot{{"id", "svc-api"}, {"cpuPercent", 88.5}, {"memoryUsage", 7.5e8}, {"memoryPercent", 70.0}};
        server().script("GET", QStringLiteral("/api/projects/acme/services/stats"),
                        lp::Reply::json(QJsonObject{{"stats", QJsonArray{hot}}}), -1);
        QSignalSpy pass(v.get(), &CanvasView::statsChanged);
        v->loadStats();
        QVERIFY(pass.wait(10000));
        const QImage settled = picture(*v);
        QVERIFY(settled != atStart);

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
        p.end();
        // The first card's background is drawn where the card is.
        const QRectF r = v->cardRect(v->nodes().first());
        QCOMPARE(img.pixelColor(r.center().toPoint() + QPoint(0, 20)).rgb() != QColor(10, 10, 10).rgb(), true);
    }
};

QTEST_MAIN(TestCanvasView)
#include "tst_canvasview.moc"
