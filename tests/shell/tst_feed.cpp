/*
 * Checks the command-line activity view at two levels. The static helpers that turn an entry into
 * a label, tooltip, age, tone or parsed event are driven by data tables, without a session. The
 * rest builds a real view against the local server: replies are scripted first, the view is then
 * constructed, which starts the audit seed and the event stream by itself, and the test waits for
 * a visible effect before it asserts. Timers and AppEvents are shared by the whole process, so
 * both are reset around each test.
 */
#include "core/AppEvents.h"
#include "shell/CliActivityView.h"
#include "ShellFixture.h"
#include "kit/Theme.h"
#include "core/Text.h"
#include "core/Timers.h"

#include <QLabel>
#include <QtTest>

using Entry = CliActivityView::Entry;

namespace {

// The defaults give a plain successful GET, so a test names just the fields it cares about. The
// fixed time is one minute before the noon used as now in ago().
Entry entry(const QString& id, const QString& method = QStringLiteral("GET"),
            const QString& path = QStringLiteral("/api/v1/projects"), qint64 status = 200)
{
    // The values are positional, so they depend on the field order of Entry; the empty optional
    // means the entry has no action.
    return Entry{id, method, path, std::nullopt, status, QStringLiteral("2026-01-01T11:59:00Z")};
}

// Reduces a list to its ids, so that one comparison covers order, duplicates and length together.
QStringList ids(const QList<Entry>& items)
{
    QStringList out;
    for (const Entry& e : items)
        out.append(e.id);
    return out;
}

// Builds the payload of one event. extra lands just before the closing brace, so it has to begin
// with a comma, as in ,"action":"x". Both markers are filled by a single two-argument arg() call,
// so a percent marker inside id is not replaced in turn.
QByteArray activityJson(const QString& id, const QString& extra = QString())
{
    return QStringLiteral(R"({"type":"activity","id":"%1","method":"POST","path":"/api/v1/projects/acme/services/api/deploy","statusCode":202,"createdAt":"2026-01-01T12:00:00Z"%2})")
        .arg(id, extra)
        .toUtf8();
}

} // namespace

// QtTest runs each private slot as a test, feeds it the rows of the slot with the same name plus
// _data, and calls init() and cleanup() around every row.
class TestFeed : public QObject {
    Q_OBJECT
private slots:
    // AppEvents is a singleton that outlives each test. unauthorizedStreamEndsTheSession()
    // connects a lambda holding a reference to a local list, with this object as context, so the
    // connection would survive that list; dropping all connections here stops a later signal from
    // writing to it.
    void init() { AppEvents::instance()->disconnect(); }
    // The tests install a pointer to a ManualTimers on their own stack. QtTest calls this even
    // when a QVERIFY has returned early, so the next test does not start with a pointer to a dead
    // object.
    void cleanup() { Timers::install(nullptr); }

    void label_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");
        // The words projects and services are dropped and the id is replaced, but it still counts
        // as a part: "…", "web" and "deployments" make up the three.
        QTest::newRow("uuid becomes an ellipsis")
            << "/api/v1/projects/3F2B9C1E-8a4d-4e6f-9b21-7c5d0e1fa234/services/web/deployments"
            << QString::fromUtf8("… / web / deployments");
        // Both projects and mine are dropped words, which would leave an empty label, so the whole
        // path comes back, prefix included.
        QTest::newRow("nothing left: the path as received") << "/api/v1/projects/mine" << "/api/v1/projects/mine";
        QTest::newRow("api prefix without version") << "/api/auth/cli/sessions" << "auth / cli / sessions";
        // Without the two dropped words, acme, api, logs and live remain; the limit of three cuts
        // from the front, so acme goes.
        QTest::newRow("last three parts") << "/api/v1/projects/acme/services/api/logs/live" << "api / logs / live";
        QTest::newRow("words dropped exactly") << "/api/v1/projects/acme/databases/main-db" << "acme / main-db";
        // The match on dropped words is case-sensitive: projects would vanish here, Projects
        // stays.
        QTest::newRow("word case kept") << "/api/v1/Projects/x" << "Projects / x";
        QTest::newRow("no api prefix") << "/health" << "health";
        QTest::newRow("empty slashes dropped") << "/api/v1//a///b/" << "a / b";
        // The version prefix is removed as text and needs no slash after it, so v1x leaves x as a
        // part.
        QTest::newRow("apiv1 without slash") << "/api/v1x/y" << "x / y";
        QTest::newRow("only slashes") << "/api/" << "/api/";
    }

    void label()
    {
        QFETCH(QString, path);
        QFETCH(QString, label);
        QCOMPARE(CliActivityView::label(entry(QStringLiteral("a"), QStringLiteral("GET"), path)), label);
    }

    // A path of a mebibyte: the label and the tooltip are worked out from the
    // path's shown slice (its start and its end), so each is bounded and still
    // reads as the path's last parts.
    void longPathLabel_data()
    {
        const QString mib(1 << 20, QLatin1Char('a'));
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QString>("ends");
        // The long part is cut in its middle, so its first characters open the label and its last
        // ones still stand before " / web / logs".
        QTest::newRow("long middle part") << "/api/v1/projects/" + mib + "/services/web/logs" << "aaa" << "a / web / logs";
        QTest::newRow("long last part") << "/api/v1/projects/acme/services/" + mib << "acme / aaa" << "aaa";
        QTest::newRow("no slashes") << mib << "aaa" << "aaa";
        // 37 characters repeated 30000 times make 1,110,000, more than the mebibyte of the other
        // rows, but spread over many short parts instead of one long one.
        QTest::newRow("long uuid run") << "/api/v1/projects/" + QString(QStringLiteral("3F2B9C1E-8a4d-4e6f-9b21-7c5d0e1fa234/")).repeated(30000) + "web"
                                      << QString::fromUtf8("…") << " / web";
    }
    void longPathLabel()
    {
        QFETCH(QString, path);
        QFETCH(QString, starts);
        QFETCH(QString, ends);
        const Entry e = entry(QStringLiteral("a"), QStringLiteral("GET"), path);
        const QString label = CliActivityView::label(e);
        // The bound allows ShownEnd characters from each end of the path plus one for the ellipsis
        // between them.
        QVERIFY2(label.size() <= 2 * Text::ShownEnd + 1, qPrintable(QString::number(label.size())));
        QVERIFY2(label.startsWith(starts), qPrintable(label.left(40)));
        QVERIFY2(label.endsWith(ends), qPrintable(label.right(40)));
        const QString tip = CliActivityView::tooltip(e);
        // The tooltip adds "GET " and " · 200" to the shown path, ten characters in all, which
        // fits in the allowance of 20.
        QVERIFY2(tip.size() <= 2 * Text::ShownEnd + 20, qPrintable(QString::number(tip.size())));
        // The second form is for the row without slashes, whose path does not begin with /api/.
        QVERIFY(tip.startsWith(QStringLiteral("GET /api/")) || tip.startsWith(QStringLiteral("GET aaa")));
        QVERIFY(tip.endsWith(QString::fromUtf8(" · 200")));
    }

    void ago_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("age");
        // now is 2026-01-01T12:00:00Z
        QTest::newRow("future") << "2026-01-01T12:00:05Z" << "now";
        // Below ten seconds the age reads now, and a time in the future gets the same word instead
        // of a negative number; counting starts at exactly 10 s.
        QTest::newRow("9 s") << "2026-01-01T11:59:51Z" << "now";
        QTest::newRow("10 s") << "2026-01-01T11:59:50Z" << "10s";
        // Ages are cut down, not rounded: 59.9 s gives 59s, and 3599 s gives 59m, not 1h.
        QTest::newRow("59.9 s truncated") << "2026-01-01T11:59:00.100Z" << "59s";
        QTest::newRow("65 s") << "2026-01-01T11:58:55Z" << "1m";
        QTest::newRow("3599 s") << "2026-01-01T11:00:01Z" << "59m";
        QTest::newRow("7200 s") << "2026-01-01T10:00:00Z" << "2h";
        QTest::newRow("3 days") << "2025-12-29T12:00:00Z" << "3d";
        // 13:00 at +02:00 is 11:00 UTC, one hour before now; ignoring the offset would place it in
        // the future and give now.
        QTest::newRow("offset zone") << "2026-01-01T13:00:00+02:00" << "1h";
        // A time that can't be read, or a date without a time, gives an empty text, so nothing
        // misleading is drawn.
        QTest::newRow("unparsable") << "yesterday" << "";
        QTest::newRow("date only") << "2026-01-01" << "";
    }

    void ago()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, age);
        // now is passed in and fixed in UTC, so the results depend neither on the clock nor on the
        // machine's time zone.
        const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(CliActivityView::ago(createdAt, now), age);
    }

    // Methods are compared by exact case: GET is grey, while get falls through to the brand colour
    // that other methods such as POST receive. DELETE is the one shortened here; PATCH stays
    // whole.
    void methodLook()
    {
        QCOMPARE(CliActivityView::tone(QStringLiteral("GET")), QColor(82, 82, 91));
        QCOMPARE(CliActivityView::tone(QStringLiteral("DELETE")), Theme::bad());
        QCOMPARE(CliActivityView::tone(QStringLiteral("POST")), Theme::brand());
        QCOMPARE(CliActivityView::tone(QStringLiteral("get")), Theme::brand());
        QCOMPARE(CliActivityView::methodText(QStringLiteral("DELETE")), QStringLiteral("DEL"));
        QCOMPARE(CliActivityView::methodText(QStringLiteral("PATCH")), QStringLiteral("PATCH"));
        QCOMPARE(CliActivityView::tooltip(entry(QStringLiteral("a"))), QString::fromUtf8("GET /api/v1/projects · 200"));
    }

    void events_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<qint64>("status");
        QTest::newRow("full") << activityJson(QStringLiteral("e1")) << true << qint64(202);
        // A missing status is accepted and becomes 0, whereas a status of the wrong type, as in a
        // later row, rejects the whole event. The time "t" passes too: createdAt must be present
        // but is not checked for being a readable date.
        QTest::newRow("no status gives 0")
            << QByteArray(R"({"type":"activity","id":"e","method":"GET","path":"/x","createdAt":"t"})") << true
            << qint64(0);
        QTest::newRow("other type") << QByteArray(R"({"type":"deploy","id":"e","method":"GET","path":"/x","createdAt":"t"})")
                                    << false << qint64(0);
        QTest::newRow("no type") << QByteArray(R"({"id":"e","method":"GET","path":"/x","createdAt":"t"})") << false
                                 << qint64(0);
        QTest::newRow("no createdAt") << QByteArray(R"({"type":"activity","id":"e","method":"GET","path":"/x"})")
                                      << false << qint64(0);
        QTest::newRow("no id") << QByteArray(R"({"type":"activity","method":"GET","path":"/x","createdAt":"t"})")
                               << false << qint64(0);
        QTest::newRow("status of the wrong type")
            << QByteArray(R"({"type":"activity","id":"e","method":"GET","path":"/x","statusCode":"200","createdAt":"t"})")
            << false << qint64(0);
        QTest::newRow("not json") << QByteArray("{\"type\":") << false << qint64(0);
        QTest::newRow("an array") << QByteArray("[1]") << false << qint64(0);
    }

    void events()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, counts);
        QFETCH(qint64, status);
        const auto e = CliActivityView::entryFromEvent(json);
        QCOMPARE(e.has_value(), counts);
        // For rejected rows there is no entry to look into, so their status column is just a
        // filler.
        if (e)
            QCOMPARE(e->statusCode, status);
    }

    // push, the limit of eight and the mark of the last arrival, against the
    // local platform (the view seeds and connects when built).
    void pushDedupeAndLimit()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // An empty seed leaves the list to the pushes below, and the refused stream adds no
        // entries of its own.
        s.server().script("GET", "/api/audit", lp::Reply::json(QJsonObject{{"logs", QJsonArray{}}}), -1);
        s.server().script("GET", "/api/events/activity", lp::Reply::message(503, "later"), -1);
        // Installed before the view is built, because the view asks for timers during
        // construction. The view is declared last and so destroyed first, while the timers and the
        // session it points to still exist.
        ManualTimers timers;
        Timers::install(&timers);
        CliActivityView view(s.session.get());
        // The seed is in (the stream is asked for after it).
        QVERIFY(waitUntil([&] { return s.server().count("GET", QStringLiteral("/api/events/activity")) >= 1; }));

        view.push(entry(QStringLiteral("a")));
        view.push(entry(QStringLiteral("b")));
        QCOMPARE(ids(view.items()), (QStringList{"b", "a"}));
        QCOMPARE(view.fresh(), std::optional<QString>(QStringLiteral("b")));

        // The same id again: nothing changes, the held entry stays.
        Entry again = entry(QStringLiteral("a"), QStringLiteral("DELETE"));
        // The repeat carries another method, so the check for GET below tells keeping the old
        // entry from overwriting it.
        view.push(again);
        QCOMPARE(ids(view.items()), (QStringList{"b", "a"}));
        QCOMPARE(view.items().at(1).method, QStringLiteral("GET"));
        QCOMPARE(view.fresh(), std::optional<QString>(QStringLiteral("b")));

        // The list holds b and a before the loop. Eight more arrivals make ten, and the limit
        // drops the oldest from the end, which leaves exactly n7 down to n0.
        for (int i = 0; i < 8; ++i)
            view.push(entry(QStringLiteral("n%1").arg(i)));
        QCOMPARE(view.items().size(), CliActivityView::MaxItems);
        QCOMPARE(ids(view.items()), (QStringList{"n7", "n6", "n5", "n4", "n3", "n2", "n1", "n0"}));
        QCOMPARE(view.fresh(), std::optional<QString>(QStringLiteral("n7")));
    }

    void seedThenLive()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // The chunks cover a comment, an event without a name, a named event whose id the seed
        // already holds, an activity lacking its fields, and one event split over two data lines.
        // That split at 30 falls inside the id, right after "live-", and the pieces must still
        // come out as live-2.
        lp::Stream stream;
        stream.chunks = {{0, ": hi\n\n"},
                         {20, "data: " + activityJson(QStringLiteral("live-1")) + "\n\n"},
                         {20, "event: activity\ndata: " + activityJson(QStringLiteral("aud-108")) + "\n\n"},
                         {20, "data: {\"type\":\"activity\"}\n\n"},
                         {20, "data: " + activityJson(QStringLiteral("live-2")).left(30) + "\ndata: "
                                  + activityJson(QStringLiteral("live-2")).mid(30) + "\n\n"}};
        // The connection stays open after the last chunk, so the view can still be live when the
        // test looks.
        stream.closeAtEnd = false;
        s.server().scriptStream("GET", "/api/events/activity", stream, 1);
        ManualTimers timers;
        Timers::install(&timers);
        CliActivityView view(s.session.get());

        // The seed: the first eight command-line records, in the server's order.
        QVERIFY(waitUntil([&] { return view.items().size() == 8; }));
        QCOMPARE(view.items().first().id, QStringLiteral("aud-109"));
        // From 109 to 101 there are nine numbers for eight entries, so the seed is not an unbroken
        // run of ids.
        QCOMPARE(view.items().last().id, QStringLiteral("aud-101"));
        // Seeded entries are not arrivals: the fresh mark stays empty until a live event comes in.
        QVERIFY(!view.fresh());

        QVERIFY(waitUntil([&] { return view.isLive(); }));
        // live-2 is the last event sent, so once it is marked the earlier chunks, the repeated and
        // the incomplete one included, have been dealt with.
        QVERIFY(waitUntil([&] { return view.fresh() == QStringLiteral("live-2"); }));
        // A repeated id adds nothing; the stream's new entries come first.
        QCOMPARE(ids(view.items()).mid(0, 3), (QStringList{"live-2", "live-1", "aud-109"}));
        // Two live entries came in at the front, so two seeded ones fell off the end.
        QCOMPARE(view.items().size(), 8);

        // The target is compared as a whole, so the source filter, the limit and their order in
        // the query all count.
        bool sawSeed = false;
        for (const lp::Request& r : s.server().journal())
            sawSeed = sawSeed || r.target == "/api/audit?source=cli&limit=8";
        QVERIFY(sawSeed);
    }

    // An event whose texts are a mebibyte each is taken whole: the stream's
    // bound per event is on its cost, not on the texts it carries.
    void liveEventOfLongTextsArrivesWhole()
    {
        SignedIn s;
        QVERIFY(s.ready());
        const QString path = QStringLiteral("/api/v1/projects/acme/") + QString(1 << 20, QLatin1Char('p'));
        const QString action = QString(1 << 20, QLatin1Char('a'));
        // The path is swapped in the finished bytes. The search text has to match the path in
        // activityJson() exactly, otherwise replace() changes nothing and the path comparison
        // below fails. With both texts the event is a little over two mebibytes.
        const QByteArray event = activityJson(QStringLiteral("live-long"),
                                              QStringLiteral(R"(,"action":"%1")").arg(action))
                                     .replace("/api/v1/projects/acme/services/api/deploy", path.toUtf8());
        lp::Stream stream;
        stream.chunks = {{0, ": hi\n\n"}, {20, "data: " + event + "\n\n"}};
        stream.closeAtEnd = false;
        s.server().scriptStream("GET", "/api/events/activity", stream, 1);
        CliActivityView view(s.session.get());
        QVERIFY(waitUntil([&] { return view.fresh() == QStringLiteral("live-long"); }));
        QCOMPARE(view.items().first().path, path);
        QCOMPARE(view.items().first().action, std::optional<QString>(action));
    }

    void failedSeedKeepsTheEmptySentence()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.server().script("GET", "/api/audit", lp::Reply::message(500, "no"), -1);
        s.server().script("GET", "/api/events/activity", lp::Reply::message(503, "later"), -1);
        ManualTimers timers;
        Timers::install(&timers);
        CliActivityView view(s.session.get());
        // An empty list straight after construction would prove nothing, so the checks wait until
        // the view has asked for a timer of 1000.
        int waits = 0;
        QVERIFY(waitUntil([&] {
            waits = timers.requested().count(1000);
            return waits >= 1;
        }));
        QVERIFY(view.items().isEmpty());
        QVERIFY(!view.isLive());
        // The empty name matches any label, and the search stops at direct children, so labels
        // nested deeper in the view are not picked up by mistake.
        auto* empty = view.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(empty);
        // The view is never shown, so isVisible() would be false for any child; isHidden() tells
        // whether the label itself was hidden.
        QVERIFY(!empty->isHidden());
        // The sentence is checked in two pieces, which leaves the text between them free.
        QVERIFY(empty->text().contains(QStringLiteral("Nothing yet. Commands you run with ")));
        QVERIFY(empty->text().contains(QStringLiteral(" show up here as they happen.")));
    }

    void unauthorizedStreamEndsTheSession()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.server().script("GET", "/api/audit", lp::Reply::json(QJsonObject{{"logs", QJsonArray{}}}), -1);
        s.server().script("GET", "/api/events/activity", lp::Reply::message(401, "gone"), -1);
        ManualTimers timers;
        Timers::install(&timers);
        QStringList ended;
        // Connected before the view exists, so the signal can't be missed however early the
        // refusal arrives.
        connect(AppEvents::instance(), &AppEvents::sessionEnded, this, [&](const QString& t) { ended.append(t); });
        CliActivityView view(s.session.get());
        QVERIFY(waitUntil([&] { return !ended.isEmpty(); }));
        // Comparing the whole list also proves that the signal came once, with the token of this
        // session.
        QCOMPARE(ended, QStringList{s.token});
        QVERIFY(!view.isLive());
    }

    void agesRedrawEveryFifteenSeconds()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.server().script("GET", "/api/events/activity", lp::Reply::message(503, "later"), -1);
        ManualTimers timers;
        Timers::install(&timers);
        CliActivityView view(s.session.get());
        // Counting only requests of RedrawMs keeps waits of other lengths out of the result. The
        // second request after one advance shows that the redraw asks for its next timer each time
        // it fires.
        QCOMPARE(timers.requested().count(CliActivityView::RedrawMs), 1);
        timers.advance(CliActivityView::RedrawMs);
        QCOMPARE(timers.requested().count(CliActivityView::RedrawMs), 2);
    }
};

// The view is a widget and needs the application object this macro creates. The moc include has to
// follow the class, because Q_OBJECT is used in a source file here, not in a header.
QTEST_MAIN(TestFeed)
#include "tst_feed.moc"
