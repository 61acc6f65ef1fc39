// The Logs tab against the local platform: database logs, the service
// viewer's build and runtime logs, the history search with its paging, and
// the live tail over server-sent events.
#include "Platform.h"
#include "Server.h"
#include "TabFixture.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "kit/FileChooser.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PGCopyButton.h"
#include "user/tabs/serviceops/SOLogPanelView.h"
#include "user/tabs/serviceops/SODatabaseLogs.h"
#include "user/tabs/serviceops/SOHistoryView.h"
#include "user/tabs/serviceops/SOLogHistory.h"
#include "user/tabs/serviceops/SOServiceLogs.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

TabContext serviceCtx(const QString& slug, const QString& repo = QStringLiteral("https://github.com/acme/api"))
{
    ServiceItem s = TabFixture::service(slug);
    if (!repo.isEmpty())
        s.repoUrl = repo;
    return TabContext::make(TabFixture::acme(), CanvasNode(s), {}, {});
}

TabContext databaseCtx(const QString& slug)
{
    DatabaseItem d;
    d.id = QStringLiteral("db-") + slug;
    d.name = slug;
    d.slug = slug;
    return TabContext::make(TabFixture::acme(), CanvasNode(d), {}, {});
}

QByteArray searchReply(const QString& message, int n, bool more)
{
    QJsonArray lines;
    for (int i = 0; i < n; ++i)
        lines.append(QJsonObject{{"t", "2026-01-01T12:00:00.000Z"}, {"stream", "stdout"}, {"message", message}});
    QJsonObject o{{"lines", lines}};
    if (more) {
        o.insert(QStringLiteral("more"), true);
        o.insert(QStringLiteral("nextTo"), QStringLiteral("k999"));
    }
    return lp::jsonText(o);
}

} // namespace

class TestServiceOpsWire : public QObject {
    Q_OBJECT

    TabFixture fx;

    lp::LogsState& logsState() { return fx.state().logs; }

    QList<lp::Request> requests(const QString& pattern)
    {
        QList<lp::Request> out;
        for (const lp::Request& r : fx.server().journal())
            if (lp::Server::match(pattern, r.path))
                out.append(r);
        return out;
    }

    std::unique_ptr<SOLogHistory> readyHistory(const QString& slug = QStringLiteral("api"))
    {
        auto h = std::make_unique<SOLogHistory>(serviceCtx(slug), fx.session.get());
        h->resize(900, 600);
        h->show();
        QSignalSpy searched(h.get(), &SOLogHistory::searched);
        if (!searched.wait(kWaitMs))
            qWarning("the first search did not finish");
        return h;
    }

private slots:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        QVERIFY(fx.ready());
    }

    void cleanupTestCase()
    {
        fx.end();
    }

    void init()
    {
        fx.reset();
        logsState() = lp::LogsState();
    }

    // ---- database logs ----

    void databaseLogs()
    {
        SODatabaseLogs v(databaseCtx(QStringLiteral("main-db")).ref.path(), fx.session.get());
        QCOMPARE(v.shown(), QStringLiteral("spinner"));
        QVERIFY(!v.refreshButton()->isEnabled());
        QSignalSpy loaded(&v, &SODatabaseLogs::loaded);
        QVERIFY(loaded.wait(kWaitMs));
        QCOMPARE(v.shown(), QStringLiteral("text"));
        QCOMPARE(v.logs().count(QLatin1Char('\n')), 99);
        QVERIFY(v.copyButton()->isVisibleTo(&v));
        QCOMPARE(fx.server().last().target, QByteArray("/api/projects/acme/databases/main-db/logs?tail=100"));

        // A refresh keeps the text while it runs; a failure replaces it with the fixed line.
        fx.server().script("GET", QStringLiteral("/api/projects/{ws}/databases/{db}/logs"),
                        lp::Reply::message(500, QStringLiteral("boom")));
        v.refreshButton()->click();
        QCOMPARE(v.shown(), QStringLiteral("text"));
        QVERIFY(!v.refreshButton()->isEnabled());
        QVERIFY(loaded.wait(kWaitMs));
        QCOMPARE(v.logs(), QStringLiteral("Failed to load logs"));
        QVERIFY(v.refreshButton()->isEnabled());

        fx.server().script("GET", QStringLiteral("/api/projects/{ws}/databases/{db}/logs"),
                        lp::Reply::json(QJsonObject{{"logs", QJsonValue::Null}}));
        v.load();
        QVERIFY(loaded.wait(kWaitMs));
        QCOMPARE(v.shown(), QStringLiteral("empty"));
        QVERIFY(!v.copyButton()->isVisibleTo(&v));
    }

    // ---- service viewer ----

    void buildLogOfTheFirstDeployment()
    {
        SOServiceLogs v(serviceCtx(QStringLiteral("api")), fx.session.get());
        QSignalSpy deps(&v, &SOServiceLogs::depsLoaded);
        QSignalSpy log(&v, &SOServiceLogs::logLoaded);
        QVERIFY(deps.wait(kWaitMs));
        QCOMPARE(v.deps().size(), 8);
        QCOMPARE(v.selId(), v.deps().first().id);
        QTRY_VERIFY_WITH_TIMEOUT(!v.isLoading() && v.rows().size() > 10, kWaitMs);
        QVERIFY(v.raw().startsWith(QStringLiteral("[SUCCESS] Cloned repository")));
        QCOMPARE(v.rows().level(0), SOLevel::Success);
        QVERIFY(v.countLine().contains(QStringLiteral(" lines \u00b7 ")));
        QCOMPARE(requests(QStringLiteral("/api/projects/{ws}/services/{svc}/deployments")).first().target,
                 QByteArray("/api/projects/acme/services/api/deployments?limit=20"));

        // A deployment whose log is empty shows its error.
        const QString cancelled = v.deps().at(5).id;
        log.clear();
        v.select(cancelled);
        QVERIFY(log.wait(kWaitMs));
        QCOMPARE(v.raw(), QStringLiteral("Deployment cancelled by dana"));

        // A failed read keeps the fixed line and also says why (F8).
        fx.server().script("GET", QStringLiteral("/api/projects/{ws}/services/{svc}/deployments/{id}"),
                        lp::Reply::message(500, QStringLiteral("storage offline")));
        log.clear();
        v.select(v.deps().at(1).id);
        QVERIFY(log.wait(kWaitMs));
        QCOMPARE(v.raw(), QStringLiteral("No build log for this run."));
        QCOMPARE(v.loadError(), QStringLiteral("The build log could not be loaded: storage offline"));

        // Download: the slug, the mode and the raw text (F6 names are made safe).
        QTemporaryDir dir;
        ScriptedFileChooser chooser;
        FileChooser::install(&chooser);
        chooser.answerWith(dir.filePath(QStringLiteral("b.txt")));
        v.download();
        FileChooser::install(nullptr);
        QCOMPARE(chooser.requests().last().suggestedName, QStringLiteral("api-build-logs.txt"));
        QFile f(dir.filePath(QStringLiteral("b.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), v.raw());
    }

    void runtimeLinesAndFailure()
    {
        SOServiceLogs v(serviceCtx(QStringLiteral("api")), fx.session.get());
        QSignalSpy log(&v, &SOServiceLogs::logLoaded);
        v.setMode(SOLogMode::Runtime);
        QTRY_VERIFY_WITH_TIMEOUT(!v.isLoading() && v.rows().size() == 500, kWaitMs);
        QCOMPARE(requests(QStringLiteral("/api/projects/{ws}/services/{svc}/logs")).last().target,
                 QByteArray("/api/projects/acme/services/api/logs?lines=500"));
        v.setRuntimeLines(1000);
        QTRY_VERIFY_WITH_TIMEOUT(!v.isLoading() && v.rows().size() == 1000, kWaitMs);

        // Filters and "Scroll to error".
        v.setLevel(SOLevel::Warn);
        v.setSearch(QStringLiteral("slow"));
        QVERIFY(v.panel()->rowCount() > 0);
        v.scrollToError();
        QCOMPARE(v.level(), SOLevel::All);
        QCOMPARE(v.search(), QString());
        QCOMPARE(v.panel()->rowCount(), 1000);

        // A failed read: the empty log, with its reason (F8).
        fx.server().script("GET", QStringLiteral("/api/projects/{ws}/services/{svc}/logs"),
                        lp::Reply::message(402, QStringLiteral("Upgrade to see runtime logs")));
        log.clear();
        v.setRuntimeLines(200);
        QVERIFY(log.wait(kWaitMs));
        QCOMPARE(v.raw(), QString());
        QCOMPARE(v.rows().size(), 1);
        QCOMPARE(v.loadError(), QStringLiteral("Runtime logs could not be loaded: Upgrade to see runtime logs"));
    }

    void compareOpensTheCodeHost()
    {
        const QList<QUrl>& opened = fx.opened; // the fixture records what opens
        SOServiceLogs v(serviceCtx(QStringLiteral("api"), QStringLiteral("https://me:ghp_x@github.com/acme/api.git")),
                        fx.session.get());
        QSignalSpy deps(&v, &SOServiceLogs::depsLoaded);
        QVERIFY(deps.wait(kWaitMs));
        v.compare();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().userInfo(), QString());
        QVERIFY(opened.first().toString().startsWith(QStringLiteral("https://github.com/acme/api/compare/")));
        v.select(v.deps().last().id);
        v.compare();
        QCOMPARE(v.notice(), QStringLiteral("Nothing to compare."));
        QCOMPARE(opened.size(), 1);
    }

    // ---- history ----

    void statusGate()
    {
        auto h = std::make_unique<SOLogHistory>(serviceCtx(QStringLiteral("storefront")), fx.session.get());
        QCOMPARE(h->shown(), QStringLiteral("spinner"));
        QSignalSpy status(h.get(), &SOLogHistory::statusLoaded);
        QVERIFY(status.wait(kWaitMs));
        QCOMPARE(h->shown(), QStringLiteral("unavailable"));
        QVERIFY(h->unavailableText().startsWith(QStringLiteral("Log history is part of the Pro plan. History keeps 7 days")));
        QCOMPARE(requests(QStringLiteral("/api/projects/{ws}/services/{svc}/logs/search")).size(), 0);
    }

    void searchAndPaging()
    {
        auto h = readyHistory();
        QCOMPARE(h->shown(), QStringLiteral("content"));
        QCOMPARE(requests(QStringLiteral("/api/projects/{ws}/services/{svc}/logs/search")).last().target,
                 QByteArray("/api/projects/acme/services/api/logs/search?from=1h&limit=500"));
        QCOMPARE(h->lines().size(), 500);
        QVERIFY(h->more());
        QCOMPARE(h->summary(), QStringLiteral("500+ lines \u00b7 last 1h"));

        QSignalSpy searched(h.get(), &SOLogHistory::searched);
        h->loadOlder();
        QVERIFY(searched.wait(kWaitMs));
        QCOMPARE(h->lines().size(), 515); // 1h holds 515 lines, 7 s apart
        QVERIFY(!h->more());
        QVERIFY(requests(QStringLiteral("/api/projects/{ws}/services/{svc}/logs/search")).last().target.contains("&to=k500&"));

        // Typing starts nothing; Return applies the trimmed query.
        const int before = requests(QStringLiteral("/api/projects/{ws}/services/{svc}/logs/search")).size();
        h->submit(QStringLiteral("  error  "));
        QVERIFY(searched.wait(kWaitMs));
        QCOMPARE(requests(QStringLiteral("/api/projects/{ws}/services/{svc}/logs/search")).size(), before + 1);
        QCOMPARE(requests(QStringLiteral("/api/projects/{ws}/services/{svc}/logs/search")).last().target,
                 QByteArray("/api/projects/acme/services/api/logs/search?q=error&from=1h&limit=500"));
        QVERIFY(h->summary().endsWith(QStringLiteral(" \u00b7 matching \u201cerror\u201d")));

        // A failed search keeps the lines and shows why.
        const qsizetype kept = h->lines().size();
        fx.server().script("GET", QStringLiteral("/api/projects/{ws}/services/{svc}/logs/search"),
                        lp::Reply::message(503, QStringLiteral("Search is busy")));
        h->setRange(QStringLiteral("6h"));
        QVERIFY(searched.wait(kWaitMs));
        QCOMPARE(h->err(), QStringLiteral("Search is busy"));
        QCOMPARE(h->lines().size(), kept);
    }

    void stalePagingReplyIsDropped()
    {
        auto h = readyHistory();
        QSignalSpy searched(h.get(), &SOLogHistory::searched);
        const QString pattern = QStringLiteral("/api/projects/{ws}/services/{svc}/logs/search");
        lp::Reply stale = lp::Reply::raw(200, searchReply(QStringLiteral("STALE"), 3, false));
        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("GET", pattern, lp::Reply::held(stale, hold));
        h->loadOlder();                      // older page of "1h", answered late
        QVERIFY(waitUntil([&] { return requests(pattern).last().target.contains("to=k500"); }));
        h->setRange(QStringLiteral("6h"));   // a new query before it lands
        QVERIFY(searched.wait(kWaitMs));       // the 6h search
        QCOMPARE(h->range(), QStringLiteral("6h"));
        hold->release(); // the stale page lands now, after the new query
        fx.server().script("GET", pattern, lp::Reply::raw(200, searchReply(QStringLiteral("LATER"), 2, false)));
        QVERIFY(h->more());
        h->loadOlder();
        QTRY_VERIFY_WITH_TIMEOUT(h->lines().size() > 0 && h->lines().lines().back().message == QLatin1String("LATER"), kWaitMs);
        for (const SOLogLine& l : h->lines().lines())
            QVERIFY(l.message != QLatin1String("STALE"));
    }

    // ---- live tail ----

    void liveTailStreamsPausesAndEnds()
    {
        logsState().liveIntervalMs = 15;
        logsState().liveLines = 400;
        auto h = readyHistory();
        h->goLive();
        QCOMPARE(h->summary(), QStringLiteral("Connecting\u2026"));
        QCOMPARE(h->lines().size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(h->liveOpen() == true, kWaitMs);
        const lp::Request r = requests(QStringLiteral("/api/projects/{ws}/services/{svc}/logs/live")).last();
        QCOMPARE(r.target, QByteArray("/api/projects/acme/services/api/logs/live?backlog=200"));
        QCOMPARE(r.header("Accept"), QByteArray("text/event-stream"));
        QVERIFY(r.header("Authorization").startsWith("Bearer "));
        QTRY_VERIFY_WITH_TIMEOUT(h->lines().size() >= 200, kWaitMs);
        QCOMPARE(h->summary(), QStringLiteral("Following new lines"));

        h->togglePause();
        const qsizetype shown = h->lines().size();
        const QString top = h->lines().at(0).t;
        QTRY_VERIFY_WITH_TIMEOUT(h->lines().queuedCount() >= 5, kWaitMs);
        QCOMPARE(h->lines().size(), shown);
        QCOMPARE(h->pauseTitle(), QStringLiteral("Resume (%1)").arg(h->lines().queuedCount()));
        const qint64 queued = h->lines().queuedCount();
        h->togglePause();
        QVERIFY(h->lines().size() >= shown + queued);
        QCOMPARE(h->lines().at(queued).t, top);
        QVERIFY(h->lines().at(0).t > top);

        // The server closes the stream: the tail stays live with its lines,
        // reads "Connecting…", and makes no new connection.
        QTRY_VERIFY_WITH_TIMEOUT(!h->liveOpen().has_value(), kWaitMs);
        QCOMPARE(h->summary(), QStringLiteral("Connecting\u2026"));
        QVERIFY(h->isLive());
        QCOMPARE(h->lines().size(), 600);
        h->setStream(QStringLiteral("stderr")); // a filter change opens a new stream
        QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("/api/projects/{ws}/services/{svc}/logs/live")).size() == 2, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!h->liveOpen().has_value(), kWaitMs);
        for (const SOLogLine& l : h->lines().lines())
            QCOMPARE(l.stream, QStringLiteral("stderr"));

        h->stopLive();
        QSignalSpy searched(h.get(), &SOLogHistory::searched);
        QVERIFY(searched.wait(kWaitMs));
        QVERIFY(!h->isLive());
        QVERIFY(requests(QStringLiteral("/api/projects/{ws}/services/{svc}/logs/search")).last().target.endsWith(
            "&stream=stderr&limit=500"));
    }

    void liveTailRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("402") << 402 << "Live logs are part of the Pro plan.";
        QTest::newRow("503") << 503 << "Live tail could not start (503).";
        QTest::newRow("204") << 204 << "Live tail could not start (204).";
    }
    void liveTailRefusals()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        auto h = readyHistory();
        lp::Stream s;
        s.status = status;
        if (status != 204)
            s.chunks.append({0, "{\"message\":\"no\"}"});
        fx.server().scriptStream("GET", QStringLiteral("/api/projects/{ws}/services/{svc}/logs/live"), s);
        h->goLive();
        QTRY_COMPARE_WITH_TIMEOUT(h->err(), std::optional<QString>(text), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!h->liveOpen().has_value(), kWaitMs);
        QVERIFY(h->isLive());
        QCOMPARE(h->summary(), QStringLiteral("Connecting\u2026"));
        QCOMPARE(h->view()->placeholder(), QStringLiteral("Waiting for the next line\u2026"));
        QCOMPARE(h->lines().size(), 0);
    }

    void liveTailSkipsBadEvents()
    {
        auto h = readyHistory();
        lp::Stream s;
        s.chunks.append({0, "data: {\"t\":\"2026-01-01T00:00:00Z\",\"stream\":\"stdout\",\"message\":\"one\"}\n"
                            "data:{\"t\":\"2026-01-01T00:00:01Z\",\"stream\":\"stdout\",\"message\":\"two\"}  \r\n"
                            "DATA: {\"t\":\"x\",\"stream\":\"stdout\",\"message\":\"upper\"}\n"
                            "event: x\n: comment\n\n"
                            "data: {\"t\":\"x\",\"message\":\"no stream\"}\n"
                            "data: not json\n"
                            "data: {\"t\":\"2026-01-01T00:00:02Z\",\"stream\":\"stderr\",\"message\":\"three\"}\n"});
        fx.server().scriptStream("GET", QStringLiteral("/api/projects/{ws}/services/{svc}/logs/live"), s);
        h->goLive();
        QVERIFY(h->liveOpen().has_value());
        QTRY_VERIFY_WITH_TIMEOUT(!h->liveOpen().has_value(), kWaitMs);
        QCOMPARE(h->lines().size(), 3);
        QCOMPARE(h->lines().at(0).message, QStringLiteral("three"));
        QCOMPARE(h->lines().at(1).message, QStringLiteral("two"));
        QCOMPARE(h->lines().at(2).message, QStringLiteral("one"));
    }
};

QTEST_MAIN(TestServiceOpsWire)
#include "tst_serviceops_wire.moc"
