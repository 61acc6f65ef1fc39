#include "core/Loader.h"
#include "Server.h"
#include "TestWire.h"
#include "core/records/Workspace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

const QByteArray listA = R"({"projects":[{"id":"1","name":"A","slug":"a"}]})";
const QByteArray listB = R"({"projects":[{"id":"2","name":"B","slug":"b"},{"id":"3","name":"C","slug":"c"}]})";

QString slugs(const Loader<WorkspaceList>& l)
{
    if (!l.data)
        return QStringLiteral("<none>");
    QStringList out;
    for (const Workspace& w : l.data->projects)
        out << w.slug;
    return out.join(QLatin1Char(','));
}

// A reply; answered only once `hold` is released when one is given.
lp::Reply reply(int status, const QByteArray& body, std::shared_ptr<lp::Hold> hold = {})
{
    return lp::Reply::held(lp::Reply::raw(status, body), std::move(hold));
}

} // namespace

class TestLoader : public QObject {
    Q_OBJECT
    ManualTimers* m_clock = nullptr;

    // Loads once and waits for the outcome.
    static bool loadAndWait(Loader<WorkspaceList>& l, const API& api, const QString& path)
    {
        int ended = 0;
        QObject ctx;
        QObject::connect(&l, &LoaderBase::loadingChanged, &ctx, [&] {
            if (!l.loading)
                ++ended;
        });
        l.load(api, ApiPath::fromText(path));
        return QTest::qWaitFor([&] { return ended > 0; }, 10000);
    }

private slots:
    void init()
    {
        m_clock = new ManualTimers(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        Timers::install(m_clock);
    }
    void cleanup()
    {
        Timers::install(nullptr);
        delete m_clock;
        m_clock = nullptr;
    }

    void newHolder()
    {
        Loader<WorkspaceList> l;
        QVERIFY(!l.data);
        QVERIFY(l.error.isEmpty());
        QVERIFY(!l.hasError());
        QVERIFY(!l.loading);
        QVERIFY(!l.loadedAt);
    }

    // A first load succeeds (or fails), then a second one at a later time
    // gives the outcome in the row.
    void outcomes_data()
    {
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<QString>("secondPath");
        QTest::addColumn<int>("secondStatus"); // -1: the connection is dropped
        QTest::addColumn<QByteArray>("secondBody");
        QTest::addColumn<QString>("slugs");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("loadedAtMinute"); // -1: none; 0: first load; 1: second load

        const QString ws = "/projects";
        QTest::newRow("success replaces the record") << 200 << ws << 200 << listB << "b,c" << "" << 1;
        QTest::newRow("null body: success without a record") << 200 << ws << 200 << QByteArray(" null ") << "<none>"
                                                              << "" << 1;
        QTest::newRow("500 without message keeps the record")
            << 200 << ws << 500 << QByteArray(R"({"detail":"x"})") << "a" << "Request failed (500)." << 0;
        QTest::newRow("500 with message") << 200 << ws << 500 << QByteArray(R"({"message":"Database is down"})")
                                          << "a" << "Database is down" << 0;
        QTest::newRow("401") << 200 << ws << 401 << QByteArray(R"({"message":"ignored"})") << "a"
                             << "Your session has ended. Sign in again." << 0;
        QTest::newRow("403 admin without message")
            << 200 << "/admin/overview" << 403 << QByteArray() << "a" << "This account is not allowed to do that." << 0;
        QTest::newRow("undecodable, query dropped from the text")
            << 200 << "/admin/backups?limit=60" << 200 << QByteArray(R"({"items":[]})") << "a"
            << "Unexpected response from /admin/backups." << 0;
        QTest::newRow("one bad element fails the reply")
            << 200 << ws << 200 << QByteArray(R"({"projects":[{"id":"1","name":"A","slug":"a"},{"id":"2"}]})")
            << "a" << "Unexpected response from /projects." << 0;
        QTest::newRow("dot segment: nothing sent")
            << 200 << "/projects/../admin" << 200 << listB << "a" << "The address of the request is not valid." << 0;
        QTest::newRow("failure then success clears the error")
            << 500 << ws << 200 << listB << "b,c" << "" << 1;
        QTest::newRow("failure then failure") << 500 << ws << 404 << QByteArray(R"({"error":"Not here"})")
                                              << "<none>" << "Not here" << -1;
    }
    void outcomes()
    {
        QFETCH(int, firstStatus);
        QFETCH(QString, secondPath);
        QFETCH(int, secondStatus);
        QFETCH(QByteArray, secondBody);
        QFETCH(QString, slugs);
        QFETCH(QString, error);
        QFETCH(int, loadedAtMinute);

        WireServer w;
        QVERIFY(w.ok());
        const QString pattern = "/api" + API::pathWithoutQuery(secondPath);
        // Scripts are used newest first: the first load takes the first reply.
        w.server().script("GET", pattern,
                          secondStatus < 0 ? lp::Reply::dropped() : reply(secondStatus, secondBody));
        w.server().script("GET", "/api/projects",
                          firstStatus == 200 ? reply(200, listA) : reply(firstStatus, R"({"message":"first failed"})"));

        const API api(QStringLiteral("tok"));
        Loader<WorkspaceList> l;
        const QDateTime t0 = m_clock->now();
        QVERIFY(loadAndWait(l, api, "/projects"));
        QCOMPARE(l.error, firstStatus == 200 ? QString() : QStringLiteral("first failed"));
        QCOMPARE(w.server().last().header("Authorization"), QByteArray("Bearer tok"));

        m_clock->advance(60000);
        const QString errorBefore = l.error;
        QSignalSpy loadingSpy(&l, &LoaderBase::loadingChanged);
        l.load(api, ApiPath::fromText(secondPath));
        // While it runs: busy, and the last outcome still shown.
        QVERIFY(l.loading);
        QCOMPARE(loadingSpy.size(), 1);
        QCOMPARE(l.error, errorBefore);
        QVERIFY(QTest::qWaitFor([&] { return !l.loading; }, 10000));

        QCOMPARE(loadingSpy.size(), 2);
        QCOMPARE(::slugs(l), slugs);
        QCOMPARE(l.error, error);
        if (loadedAtMinute < 0)
            QVERIFY(!l.loadedAt);
        else {
            QVERIFY(l.loadedAt);
            QCOMPARE(*l.loadedAt, t0.addSecs(60 * loadedAtMinute));
        }
    }

    // Two loads of one holder at once: both requests go out; `loading` drops
    // when the first ends, and the fields hold the outcome of the last to
    // end. The load that ends last is held by the server far longer than the
    // test runs and is ended by cancel(), so the order never rests on timing.
    void overlapping_data()
    {
        QTest::addColumn<bool>("heldStartsFirst");
        QTest::addColumn<int>("quickStatus");
        QTest::addColumn<QString>("afterQuick"); // slugs|error when `loading` first drops
        QTest::addColumn<QString>("afterHeld");  // slugs|error once the held load has ended too

        const QString cancelled = APIError::cancelled().text();
        QTest::newRow("held first, quick success") << true << 200 << "b,c|" << "b,c|" + cancelled;
        QTest::newRow("quick first, quick success") << false << 200 << "b,c|" << "b,c|" + cancelled;
        QTest::newRow("quick failure keeps the record")
            << true << 500 << "a|Request failed (500)." << "a|" + cancelled;
    }
    void overlapping()
    {
        QFETCH(bool, heldStartsFirst);
        QFETCH(int, quickStatus);
        QFETCH(QString, afterQuick);
        QFETCH(QString, afterHeld);

        WireServer w;
        QVERIFY(w.ok());
        w.server().script("GET", "/api/projects", reply(200, listA));
        auto hold = std::make_shared<lp::Hold>(); // never let go: the cancel ends the load
        w.server().script("GET", "/api/held", reply(200, listA, hold));
        w.server().script("GET", "/api/quick", reply(quickStatus, quickStatus == 200 ? listB : QByteArray("{}")));

        const API api;
        Loader<WorkspaceList> l;
        QVERIFY(loadAndWait(l, api, "/projects"));
        QStringList ends; // the fields each time `loading` drops
        connect(&l, &LoaderBase::loadingChanged, this, [&] {
            if (!l.loading)
                ends << ::slugs(l) + "|" + l.error;
        });
        if (heldStartsFirst) {
            l.load(api, ApiPath::fromText("/held"));
            l.load(api, ApiPath::fromText("/quick"));
        } else {
            l.load(api, ApiPath::fromText("/quick"));
            l.load(api, ApiPath::fromText("/held"));
        }
        QVERIFY(l.loading);
        QVERIFY(QTest::qWaitFor([&] { return ends.size() == 1; }, 10000));
        QVERIFY(!l.loading); // down, although the held load still runs
        QCOMPARE(ends.first(), afterQuick);
        QVERIFY(QTest::qWaitFor([&] { return w.server().count("GET", "/api/held") == 1; }, 10000));
        QCOMPARE(w.server().count("GET", "/api/quick"), 1);

        l.cancel(); // the held load ends now, as a failure
        QCOMPARE(ends.size(), 2);
        QCOMPARE(ends.last(), afterHeld);
        QVERIFY(!l.loading);
        QCOMPARE(::slugs(l) + "|" + l.error, afterHeld);
    }

    // A reply of API::AsideBytes or more is decoded off the main thread and
    // published afterwards; one that ends after a later load has been shown
    // does not replace that load's record (its end still lowers `loading`).
    void olderLongReplyIsDropped()
    {
        WireServer w;
        QVERIFY(w.ok());
        const QJsonObject project{{"id", "9"}, {"name", QString(API::AsideBytes, QLatin1Char('x'))}, {"slug", "long"}};
        const QByteArray longList = QJsonDocument(QJsonObject{{"projects", QJsonArray{project}}}).toJson();
        auto hold = std::make_shared<lp::Hold>();
        w.server().script("GET", "/api/long", reply(200, longList)); // the second (newest scripts answer first)
        w.server().script("GET", "/api/long", reply(200, longList, hold));
        w.server().script("GET", "/api/quick", reply(200, listB));

        const API api;
        Loader<WorkspaceList> l;
        int ends = 0;
        connect(&l, &LoaderBase::loadingChanged, this, [&] {
            if (!l.loading)
                ++ends;
        });
        l.load(api, ApiPath::fromText("/long"));
        QVERIFY(QTest::qWaitFor([&] { return hold->waiting() == 1; }, 10000));
        l.load(api, ApiPath::fromText("/quick"));
        QVERIFY(QTest::qWaitFor([&] { return ends == 1; }, 10000));
        QCOMPARE(::slugs(l), QStringLiteral("b,c"));

        hold->release();
        QVERIFY(QTest::qWaitFor([&] { return ends == 2; }, 10000));
        QCOMPARE(::slugs(l), QStringLiteral("b,c"));
        QVERIFY(l.error.isEmpty());

        // Alone, the long reply is shown.
        QVERIFY(loadAndWait(l, api, "/long"));
        QCOMPARE(::slugs(l), QStringLiteral("long"));
    }

    // The owner goes while the request runs: the request is aborted and
    // nothing is published (and nothing touches the freed holder).
    void ownerDestroyedMidLoad()
    {
        WireServer w;
        QVERIFY(w.ok());
        auto hold = std::make_shared<lp::Hold>();
        w.server().script("GET", "/api/slow", reply(200, listA, hold));
        w.server().script("GET", "/api/later", reply(200, listB));

        int published = 0;
        auto* view = new QObject;
        auto* l = new Loader<WorkspaceList>(view);
        connect(l, &LoaderBase::changed, this, [&] { ++published; });
        l->load(API(), ApiPath::fromText("/slow"));
        QCOMPARE(published, 1); // loading became true
        QVERIFY(QTest::qWaitFor([&] { return w.server().count("GET", "/api/slow") == 1; }, 10000));
        delete view;

        // The first reply is let go, then a second holder loads: once it has
        // its record, the first reply is long due.
        hold->release();
        Loader<WorkspaceList> later;
        QVERIFY(loadAndWait(later, API(), "/later"));
        QCOMPARE(::slugs(later), QStringLiteral("b,c"));
        QCOMPARE(published, 1);
    }

    // cancel() ends each load in flight as a failure with the cancellation
    // text; the last record stays.
    void cancelInFlight()
    {
        WireServer w;
        QVERIFY(w.ok());
        auto hold = std::make_shared<lp::Hold>(); // never let go: the cancel ends both loads
        w.server().script("GET", "/api/slow", reply(200, listB, hold), 2);
        w.server().script("GET", "/api/projects", reply(200, listA));

        Loader<WorkspaceList> l;
        QVERIFY(loadAndWait(l, API(), "/projects"));
        const auto loadedAt = l.loadedAt;
        l.load(API(), ApiPath::fromText("/slow"));
        l.load(API(), ApiPath::fromText("/slow"));
        QVERIFY(l.loading);
        l.cancel();
        QVERIFY(!l.loading);
        QCOMPARE(l.error, APIError::cancelled().text());
        QCOMPARE(::slugs(l), QStringLiteral("a"));
        QVERIFY(l.loadedAt && loadedAt);
        QCOMPARE(*l.loadedAt, *loadedAt);
    }
};

QTEST_GUILESS_MAIN(TestLoader)
#include "tst_loader.moc"
