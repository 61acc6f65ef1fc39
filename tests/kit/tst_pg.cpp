#include "core/AppEvents.h"
#include "kit/FileChooser.h"
#include "core/PG.h"
#include "kit/PGSave.h"
#include "Server.h"
#include "TestWire.h"
#include "core/Timers.h"
#include "core/UrlOpener.h"
#include "core/records/Logs.h"
#include "core/records/Workspace.h"

#include <QtTest>

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <limits>

using OptText = std::optional<QString>;
// Test columns travel as QVariant, which needs this type registered. The macro specialises a
// template and so must stay outside the unnamed namespace below. Carrying the optional itself lets
// a row tell "no text" from "empty text".
Q_DECLARE_METATYPE(OptText)

namespace {

// Builds a finished reply in memory, so judging can be tested on a status and a body without a
// server. The return converts the plain reply into the result type that API::body takes.
HttpResult httpReply(int status, const QByteArray& body)
{
    HttpReply r;
    r.status = status;
    r.body = body;
    return r;
}

// The clock of these tests: 2026-03-01 12:00:00 UTC.
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Converts to UTC before printing, so the text carries its zone, and keeps milliseconds so that a
// row such as 44.9 s is not rounded on its way into PG::rel.
QString iso(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

} // namespace

// The fixture's only state is the clock, a raw pointer it owns: init creates it and cleanup
// deletes it, so it is null outside a running test. Everything else a test needs lives in its own
// locals.
class TestPG : public QObject {
    Q_OBJECT
    ManualTimers* m_clock = nullptr;

private slots:
    // Runs once, before any test. The sign in a POSIX TZ value is reversed: "-2" means two hours
    // east of UTC, so 13:04 UTC reads as 15:04 local.
    void initTestCase()
    {
        // Local time two hours ahead of UTC, so conversions show.
        qputenv("TZ", "<+02>-2");
        // Makes the C library read the changed TZ value; the environment variable alone does not
        // guarantee that.
        tzset();
        // Pins the default locale so that text depending on it does not vary with the machine.
        // fullTimeDay switches it for one check and then sets this same value again.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Qt Test calls this before every data row, not just once per function, so each row starts
    // with a new clock standing at kNow.
    void init()
    {
        m_clock = new ManualTimers(kNow);
        Timers::install(m_clock);
    }
    // Also runs after a failed check, since QVERIFY and QCOMPARE merely return from the test
    // function. That makes it the right place for undoing installs.
    void cleanup()
    {
        // The clock is uninstalled before it is deleted, so that no installed pointer refers to
        // freed memory.
        Timers::install(nullptr);
        delete m_clock;
        m_clock = nullptr;
        // openHTTPS installs a lambda that captures a local list by reference, and the save tests
        // install choosers that are their own locals. Those objects are gone when the test
        // returns, so neither may stay installed for the next one.
        UrlOpener::install({});
        FileChooser::install(nullptr);
    }

    // --- judging replies ---------------------------------------------------

    void judge_data()
    {
        // The message column holds what textOr gives with an empty fallback. An empty string
        // therefore stands both for success and for a refusal whose server text was empty.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::addColumn<OptText>("code");

        const OptText none;
        QTest::newRow("200 empty body") << 200 << QByteArray() << true << "" << none;
        QTest::newRow("299 any bytes") << 299 << QByteArray("not json") << true << "" << none;
        // A 401 without usable text gets the sentence about the ended session; other statuses fall
        // back to "Request failed (N).".
        QTest::newRow("401 empty body") << 401 << QByteArray() << false << "Your session has ended. Sign in again."
                                        << none;
        QTest::newRow("401 with message") << 401 << QByteArray(R"({"message":"Token expired"})") << false
                                          << "Token expired" << none;
        QTest::newRow("401 with error only") << 401 << QByteArray(R"({"error":"Unauthorized"})") << false
                                             << "Unauthorized" << none;
        QTest::newRow("403 not JSON") << 403 << QByteArray("Forbidden") << false << "Request failed (403)." << none;
        QTest::newRow("403 with error") << 403 << QByteArray(R"({"error":"Plan too small"})") << false
                                        << "Plan too small" << none;
        // A message that is a string wins even when it is empty, and error is then not consulted.
        // The next but one row shows the contrast: a message that is a number is passed over, and
        // error supplies the text.
        QTest::newRow("empty message wins over error")
            << 400 << QByteArray(R"({"message":"","error":"Bad input"})") << false << "" << none;
        QTest::newRow("message text wins") << 422 << QByteArray(R"({"message":"Name taken","error":"x"})") << false
                                           << "Name taken" << none;
        // Wrong JSON types count as absent: the number 5 gives way to the error text, and the
        // numeric code 17 yields no code at all.
        QTest::newRow("message a number, error text, code a number")
            << 400 << QByteArray(R"({"message":5,"error":"Bad input","code":17})") << false << "Bad input" << none;
        QTest::newRow("empty error") << 500 << QByteArray(R"({"error":""})") << false << "" << none;
        QTest::newRow("code kept") << 409 << QByteArray(R"({"message":"Busy","code":"MESH_PENDING"})") << false
                                   << "Busy" << OptText("MESH_PENDING");
        // The code is read independently of the text, so E1 survives although neither message nor
        // error is there and the text is the generic one.
        QTest::newRow("neither") << 500 << QByteArray(R"({"detail":"x","code":"E1"})") << false
                                 << "Request failed (500)." << OptText("E1");
        // Only a JSON object can supply text. An array that merely contains the word "message" is
        // treated like a body that is not JSON.
        QTest::newRow("top-level array") << 500 << QByteArray(R"(["message"])") << false << "Request failed (500)."
                                         << none;
        QTest::newRow("HTML error page") << 502 << QByteArray("<html>Bad gateway</html>") << false
                                         << "Request failed (502)." << none;
        // Success means the 2xx range, so a redirect that reaches this point is a failure like any
        // other.
        QTest::newRow("redirect") << 302 << QByteArray() << false << "Request failed (302)." << none;
    }
    // On success the body must come back byte for byte, even when it is not JSON, as in the 299
    // row. On failure the raw body, status and code are kept beside the text.
    void judge()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QFETCH(OptText, code);

        const Result<QByteArray> r = API::body(httpReply(status, body), ErrorRule::Pages);
        QCOMPARE(r.ok(), ok);
        if (ok) {
            QCOMPARE(r.value(), body);
            return;
        }
        const APIError& e = r.error();
        QCOMPARE(e.status(), status);
        // An empty server text leaves the page's own fallback in place.
        QCOMPARE(e.textOr(QString()), message);
        QCOMPARE(e.code(), code);
        QCOMPARE(e.body(), body);
    }

    // When there was no reply to judge, API::body has to hand on the very same error. Comparing
    // whole errors shows that it is not rewritten into a refusal with a status.
    void judgePassesClientErrorsThrough()
    {
        for (const APIError& err : {APIError::transport("Connection refused"), APIError::cancelled(),
                                    APIError::badUrl("/a/../b"), APIError::timedOut()}) {
            const Result<QByteArray> r = API::body(err, ErrorRule::Pages);
            QVERIFY(!r.ok());
            QCOMPARE(r.error(), err);
        }
    }

    void decode_data()
    {
        // The path serves only to word the error. It is cut at the question mark, so
        // "/projects?limit=5&q=a" is reported as "/projects" and query values stay out of the
        // message.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("record") << "/projects" << QByteArray(R"({"projects":[]})") << true << "";
        QTest::newRow("empty body") << "/projects" << QByteArray() << false << "Unexpected response from /projects.";
        QTest::newRow("query dropped") << "/projects?limit=5&q=a" << QByteArray("{}") << false
                                       << "Unexpected response from /projects.";
        // JSON null is refused for a plain record; decodeOptional covers the type for which it is
        // a valid answer.
        QTest::newRow("null for a plain record") << "/p" << QByteArray("null") << false
                                                 << "Unexpected response from /p.";
    }
    // A decoding error has status 0, no code and an empty body, so the text that failed to parse
    // is not carried along. Its own message is never empty, hence textOr ignores the fallback.
    void decode()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        const Result<WorkspaceList> r = API::decodeBody<WorkspaceList>(path, body);
        QCOMPARE(r.ok(), ok);
        if (ok)
            return;
        const APIError& e = r.error();
        QCOMPARE(e.kind(), APIError::Kind::Decoding);
        QCOMPARE(e.status(), 0);
        QCOMPARE(e.code(), OptText());
        QCOMPARE(e.body(), QByteArray());
        QCOMPARE(e.text(), message);
        QCOMPARE(e.textOr("fallback"), message);
    }

    // For an optional record, null means "nothing there" and succeeds with an empty optional, even
    // with a space before it. An empty body is still a decoding error, so a missing answer is not
    // mistaken for null.
    void decodeOptional()
    {
        const auto none = API::decodeBody<std::optional<Logs>>("/logs", " null");
        QVERIFY(none.ok());
        QVERIFY(!none.value());
        const auto some = API::decodeBody<std::optional<Logs>>("/logs", R"({"logs":"x"})");
        QVERIFY(some.ok() && some.value() && some.value()->logs == QStringLiteral("x"));
        QVERIFY(!API::decodeBody<std::optional<Logs>>("/logs", "").ok());
    }

    void msg_data()
    {
        // The kind column is an index into the errors array in msg. Rows and array must keep the
        // same order: row 3, for instance, expects the text of the fourth entry, the transport
        // error.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server text") << 0 << "Card declined";
        QTest::newRow("empty server text") << 1 << "Could not load.";
        QTest::newRow("cancellation") << 2 << "Could not load.";
        QTest::newRow("transport error") << 3 << "Connection refused";
        QTest::newRow("time-out") << 4 << "The request timed out.";
        QTest::newRow("refused without server text") << 5 << "Request failed (500).";
        QTest::newRow("local failure") << 6 << "Disk full";
        QTest::newRow("local failure without text") << 7 << "Could not load.";
    }
    // The page's fallback appears in three cases: an empty server text, a cancellation and a local
    // failure without text. A refusal made by APIError::http from an empty body already has its
    // generic sentence, so that one is shown instead.
    void msg()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        const APIError errors[] = {
            APIError::refused(402, QStringLiteral("Card declined"), std::nullopt, "{}"),
            APIError::refused(400, QString(), std::nullopt, R"({"message":""})"),
            APIError::cancelled(),
            APIError::transport("Connection refused"),
            APIError::timedOut(),
            APIError::http(500, ""),
            APIError::local("Disk full"),
            APIError::local(""),
        };
        QCOMPARE(errors[kind].textOr("Could not load."), expected);
    }

    // --- over the wire ------------------------------------------------------

    void dataOverTheWire()
    {
        // The replies are scripted before any request is sent. The scripts name paths under /api
        // while the calls leave that prefix out, so the test also covers how the full address is
        // put together.
        WireServer w;
        QVERIFY(w.ok());
        w.server().script("POST", "/api/mesh/keys", lp::Reply::raw(201, R"({"id":"k1"})"));
        w.server().script("GET", "/api/subscription/current",
                          lp::Reply::raw(401, R"({"message":"Token expired","code":"expired"})"));
        // A dropped connection may be retried once by the network stack: drop every time.
        w.server().script("GET", "/api/dropped", lp::Reply::dropped(), -1);

        // The spy must exist before the requests start, or the signal sent for the 401 would be
        // missed.
        QSignalSpy ended(AppEvents::instance(), &AppEvents::sessionEnded);
        const API api(QStringLiteral("tok"));
        QObject owner;
        // Each optional stays empty until its handler fills it, which lets the wait below tell
        // "not answered yet" from "answered with an error".
        std::optional<Result<QByteArray>> created, refused, dropped;
        api.call<QByteArray>(ApiPath::fromText("/mesh/keys"), "POST", QJsonObject{{"name", "laptop"}}, &owner,
                 [&](const Result<QByteArray>& r) { created = r; }, ErrorRule::Pages);
        api.call<QByteArray>(ApiPath::fromText("/subscription/current"), "GET", std::nullopt, &owner,
                 [&](const Result<QByteArray>& r) { refused = r; }, ErrorRule::Pages);
        api.call<QByteArray>(ApiPath::fromText("/dropped"), "GET", std::nullopt, &owner, [&](const Result<QByteArray>& r) { dropped = r; }, ErrorRule::Pages);
        // The three requests are under way together. This spins the event loop until all have been
        // answered, in whatever order, or fails after ten seconds.
        QVERIFY(QTest::qWaitFor([&] { return created && refused && dropped; }, 10000));

        QVERIFY(created->ok());
        QCOMPARE(created->value(), QByteArray(R"({"id":"k1"})"));
        // The entry is looked up by method because the requests may reach the server in any order,
        // so its position in the journal means nothing.
        const auto journal = w.server().journal();
        const auto post = std::find_if(journal.begin(), journal.end(), [](const lp::Request& r) {
            return r.method == "POST";
        });
        QVERIFY(post != journal.end());
        QCOMPARE(post->json(), (QJsonObject{{"name", "laptop"}}));

        QVERIFY(!refused->ok());
        const APIError& e = refused->error();
        QCOMPARE(e.kind(), APIError::Kind::Http);
        QCOMPARE(e.status(), 401);
        QCOMPARE(e.text(), QStringLiteral("Token expired"));
        QCOMPARE(e.code(), OptText("expired"));
        QCOMPARE(e.body(), QByteArray(R"({"message":"Token expired","code":"expired"})"));
        // Of the three outcomes only the 401 may announce the end of the session, and just once.
        // The signal carries the token the request was made with, so a listener can tell which
        // session it concerns.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toString(), QStringLiteral("tok"));

        QVERIFY(!dropped->ok());
        QCOMPARE(dropped->error().kind(), APIError::Kind::Transport);
    }

    // Decodes one matching and one mismatching reply for the same path. The second request is
    // started inside the first one's handler, so the two cannot overtake each other and each
    // result belongs to a known call.
    void fetchDecodes()
    {
        WireServer w;
        QVERIFY(w.ok());
        w.server().script("GET", "/api/projects", lp::Reply::raw(200, R"({"unexpected":true})"));
        w.server().script("GET", "/api/projects", lp::Reply::raw(200, R"({"projects":[{"id":"1","name":"A","slug":"a"}]})"));
        QObject owner;
        std::optional<Result<WorkspaceList>> good, bad;
        // The API object is a temporary that is destroyed at the end of this statement, long
        // before the reply comes in. The request and its handler must not depend on it staying
        // alive.
        API().call<WorkspaceList>(ApiPath::fromText("/projects"), "GET", std::nullopt, &owner,
                                 [&](const Result<WorkspaceList>& r) {
                                     good = r;
                                     API().call<WorkspaceList>(ApiPath::fromText("/projects?page=2"), "GET", std::nullopt, &owner,
                                                              [&](const Result<WorkspaceList>& r2) { bad = r2; }, ErrorRule::Pages);
                                 }, ErrorRule::Pages);
        QVERIFY(QTest::qWaitFor([&] { return good && bad; }, 10000));
        QVERIFY(good->ok());
        QCOMPARE(good->value().projects.size(), 1);
        QVERIFY(!bad->ok());
        // The request asked for "/projects?page=2", yet the error equals one made for "/projects":
        // the query is dropped on the real path through call as well.
        QCOMPARE(bad->error(), APIError::decoding("/projects"));
        QCOMPARE(bad->error().text(), QStringLiteral("Unexpected response from /projects."));
    }

    // The owner passed to call bounds the life of the handler. Here it is deleted before the event
    // loop has run again, so the reply finds no owner and the handler, which captures locals by
    // reference, must not run.
    void ownerGoneNoHandler()
    {
        WireServer w;
        QVERIFY(w.ok());
        w.server().script("GET", "/api/slow", lp::Reply::raw(200, "{}"));
        auto* owner = new QObject;
        bool ran = false;
        API().call<QByteArray>(ApiPath::fromText("/slow"), "GET", std::nullopt, owner, [&](const Result<QByteArray>&) { ran = true; }, ErrorRule::Pages);
        delete owner;
        // A later request on a live owner: once it is back, the first is long settled.
        QObject live;
        bool later = false;
        API().call<QByteArray>(ApiPath::fromText("/slow"), "GET", std::nullopt, &live, [&](const Result<QByteArray>&) { later = true; }, ErrorRule::Pages);
        QVERIFY(QTest::qWaitFor([&] { return later; }, 10000));
        QVERIFY(!ran);
    }

    // --- dates and numbers --------------------------------------------------

    void when_data()
    {
        QTest::addColumn<OptText>("text");
        QTest::addColumn<qint64>("msecs"); // -1: none
        // Midnight UTC at the start of 2000, in milliseconds. PG::when accepts only later
        // instants: exactly this one gives none, one second more gives y2k + 1000.
        const qint64 y2k = 946684800000LL;
        QTest::newRow("none") << OptText() << qint64(-1);
        QTest::newRow("exactly 2000") << OptText("2000-01-01T00:00:00Z") << qint64(-1);
        // 01:00 at one hour east of UTC is the same instant as midnight UTC, so the limit is
        // applied after the offset and not to the digits as written.
        QTest::newRow("2000 as an offset") << OptText("2000-01-01T01:00:00+01:00") << qint64(-1);
        QTest::newRow("one second later") << OptText("2000-01-01T00:00:01Z") << y2k + 1000;
        // 11:59:00.250 lies 59.750 s before noon, hence the 59750. In the next row, digits beyond
        // the millisecond are cut off: .123456 becomes 123.
        QTest::newRow("fraction") << OptText("2026-03-01T11:59:00.250Z") << kNow.toMSecsSinceEpoch() - 59750;
        QTest::newRow("long fraction") << OptText("2000-01-01T00:00:00.123456Z") << y2k + 123;
        // An offset of -05:30 is added back to reach UTC: 06:30 + 5:30 = 12:00, which is kNow.
        QTest::newRow("negative offset") << OptText("2026-03-01T06:30:00-05:30") << kNow.toMSecsSinceEpoch();
        // From here on a part is missing or wrong: the time, the zone, the T, the seconds, a day
        // that exists. Each gives none instead of a guess, for example no local time is assumed
        // without a zone.
        QTest::newRow("date only") << OptText("2026-03-01") << qint64(-1);
        QTest::newRow("no zone") << OptText("2026-03-01T12:00:00") << qint64(-1);
        QTest::newRow("space separator") << OptText("2026-03-01 12:00:00Z") << qint64(-1);
        QTest::newRow("no seconds") << OptText("2026-03-01T12:00Z") << qint64(-1);
        QTest::newRow("impossible day") << OptText("2026-02-30T12:00:00Z") << qint64(-1);
        QTest::newRow("garbage") << OptText("soon") << qint64(-1);
        QTest::newRow("1999") << OptText("1999-12-31T23:59:59Z") << qint64(-1);
    }
    // The -1 can mark "none" because every accepted instant lies after 2000 and so has a positive
    // count of milliseconds.
    void when()
    {
        QFETCH(OptText, text);
        QFETCH(qint64, msecs);
        const auto t = PG::when(text);
        QCOMPARE(t.has_value(), msecs >= 0);
        if (t)
            QCOMPARE(t->toMSecsSinceEpoch(), msecs);
    }

    void rel_data()
    {
        QTest::addColumn<OptText>("text");
        QTest::addColumn<QString>("expected");
        // Turns an age in seconds into the text PG::rel takes, counted from the same kNow that the
        // manual clock shows. A negative age lies in the future.
        auto ago = [](double seconds) { return OptText(iso(kNow.addMSecs(qint64(-seconds * 1000)))); };
        QTest::newRow("none") << OptText() << "—";
        QTest::newRow("unparsable") << OptText("yesterday") << "—";
        QTest::newRow("before 2000") << OptText("1999-06-01T00:00:00Z") << "—";
        QTest::newRow("now") << ago(0) << "just now";
        QTest::newRow("44 s ago") << ago(44) << "just now";
        QTest::newRow("44.9 s ago") << ago(44.9) << "just now";
        // At 45 s the wording changes to minutes, and 45 / 60 = 0.75 rounds to 1. Just below, 44.9
        // s still reads "just now", so the limit is tested on the unrounded time.
        QTest::newRow("45 s ago") << ago(45) << "1m ago";
        QTest::newRow("30 s ahead") << ago(-30) << "in a moment";
        QTest::newRow("89 s ago") << ago(89) << "1m ago";
        QTest::newRow("90 s ago, half up") << ago(90) << "2m ago";
        // The unit is chosen before rounding: 3570 s is under an hour, so it stays in minutes, and
        // 59.5 rounds up to 60 instead of turning into 1h.
        QTest::newRow("59.5 min ago") << ago(3570) << "60m ago";
        QTest::newRow("90 min ago") << ago(5400) << "2h ago";
        QTest::newRow("2 h ahead") << ago(-7200) << "in 2h";
        // 150 / 60 = 2.5 gives 3, so halves go up here too; rounding to the even number would give
        // 2.
        QTest::newRow("150 s ahead") << ago(-150) << "in 3m";
        QTest::newRow("59 days ago") << ago(59 * 86400) << "59d ago";
        // Far from now a calendar date replaces the count, in both directions. Going back 59 days
        // from March 1 reaches January 1, and two more days reach December 30, 2025.
        QTest::newRow("61 days ago") << ago(61 * 86400) << "Dec 30, 2025";
        QTest::newRow("90 days ahead") << ago(-90 * 86400) << "May 30, 2026";
    }
    void rel()
    {
        QFETCH(OptText, text);
        QFETCH(QString, expected);
        QCOMPARE(PG::rel(text), expected);
    }

    void fullTimeDay()
    {
        // Local time is UTC+2 in these tests.
        auto plain = [](QString s) { return s.replace(QChar(0x202F), QLatin1Char(' ')); };
        // 13:04 UTC is 3:04 PM at two hours ahead. Some locale data puts a narrow no-break space
        // (U+202F) before PM; plain turns it into an ordinary space so that either form passes.
        QCOMPARE(plain(PG::full(OptText("2026-01-05T13:04:00Z"))), QStringLiteral("Jan 5, 2026, 3:04 PM"));
        QCOMPARE(PG::full(OptText()), QString());
        QCOMPARE(PG::full(OptText("2000-01-01T00:00:00Z")), QString());
        QCOMPARE(PG::full(OptText("bad")), QString());

        QCOMPARE(PG::time(OptText("2026-01-05T13:04:00Z")), QStringLiteral("15:04"));
        // 23:30 UTC plus two hours is 01:30 local time, on the next day.
        QCOMPARE(PG::time(OptText("1999-12-31T23:30:00Z")), QStringLiteral("01:30")); // no year-2000 rule
        QCOMPARE(PG::time(OptText()), QStringLiteral("—"));
        QCOMPARE(PG::time(OptText("13:04")), QStringLiteral("—"));

        // The day is taken in local time: 23:30 UTC on January 5 is already 01:30 on January 6.
        QCOMPARE(PG::day(QDateTime(QDate(2026, 1, 5), QTime(23, 30), Qt::UTC)), QStringLiteral("Jan 6, 2026"));
        // With French as the default locale the result must still read "Sep 1, 2026": PG::day has
        // a fixed English form and does not follow the default.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(PG::day(QDateTime(QDate(2026, 9, 1), QTime(8, 0), Qt::UTC)), QStringLiteral("Sep 1, 2026"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void num_data()
    {
        // Whole values print without decimals, other finite ones with two. Negative zero counts as
        // whole and loses its sign, while -0.004 is not whole and keeps its sign after rounding.
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("negative whole") << -7.0 << "-7";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("half") << 2.5 << "2.50";
        // 0.125 is exact in binary, so this is a true tie between 0.12 and 0.13, and it goes to
        // the even digit.
        QTest::newRow("printf tie") << 0.125 << "0.12";
        QTest::newRow("two decimals") << 1234.5678 << "1234.57";
        QTest::newRow("small negative") << -0.004 << "-0.00";
        // 1e20 is beyond a 64-bit integer, whose limit is about 9.2e18, so whole values cannot be
        // printed by converting them to one. The next row needs all 16 digits, past the range
        // where doubles hold every integer.
        QTest::newRow("big whole") << 1e20 << "100000000000000000000";
        QTest::newRow("2^53 + 2") << 9007199254740994.0 << "9007199254740994";
        // Not-a-number and infinity are told apart: the first prints as "nan", both infinities as
        // a dash.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "nan";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "—";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "—";
    }
    void num()
    {
        QFETCH(double, x);
        QFETCH(QString, expected);
        QCOMPARE(PG::num(x), expected);
    }

    // --- desktop services ---------------------------------------------------

    void openHTTPS_data()
    {
        // Each refused row breaks one condition: the text must be there, parse strictly, use
        // https, name a host and carry no user part. Spaces are not trimmed or repaired.
        QTest::addColumn<OptText>("text");
        QTest::addColumn<bool>("opened");
        QTest::newRow("none") << OptText() << false;
        QTest::newRow("empty") << OptText("") << false;
        QTest::newRow("https") << OptText("https://pay.example.com/checkout?s=1") << true;
        QTest::newRow("capital scheme") << OptText("HTTPS://pay.example.com/") << true;
        QTest::newRow("http") << OptText("http://pay.example.com/") << false;
        QTest::newRow("no scheme") << OptText("pay.example.com/checkout") << false;
        QTest::newRow("no host") << OptText("https:///checkout") << false;
        QTest::newRow("scheme only") << OptText("https://") << false;
        // Everything before the @ is a user name and password, so the real host is evil.example
        // although the text seems to start with a bank's address.
        QTest::newRow("user and password") << OptText("https://bank.example:pw@evil.example/") << false;
        QTest::newRow("user only") << OptText("https://pay.example.com@evil.example/") << false;
        QTest::newRow("other scheme") << OptText("javascript:alert(1)") << false;
        QTest::newRow("space inside") << OptText("https://pay.example.com/a b") << false;
        QTest::newRow("leading space") << OptText(" https://pay.example.com/") << false;
    }
    void openHTTPS()
    {
        QFETCH(OptText, text);
        QFETCH(bool, opened);
        QList<QUrl> seen;
        // Records the address instead of starting a browser and reports success. A refused text
        // must do more than return false: it must not reach this opener at all, hence the count of
        // 0 below.
        UrlOpener::install([&](const QUrl& u) {
            seen << u;
            return true;
        });
        QCOMPARE(PG::openHTTPS(text), opened);
        QCOMPARE(seen.size(), opened ? 1 : 0);
        // For the row with HTTPS in capitals this shows that the address handed on has its scheme
        // in lower case.
        if (opened)
            QCOMPARE(seen.first().scheme(), QStringLiteral("https"));
    }

    void qr()
    {
        const QImage img = PG::qr("otpauth://totp/Bremlo:ann@x.io?secret=JBFHX9CSUMMI2IFV&issuer=Bremlo");
        QVERIFY(!img.isNull());
        QCOMPARE(img.width(), img.height());
        // Each module is drawn 8 pixels wide, so the width has to be a multiple of 8.
        QCOMPARE(img.width() % 8, 0);
        // Quiet zone: four white modules; then the finder pattern's dark corner.
        QCOMPARE(img.pixel(0, 0), qRgb(255, 255, 255));
        // Pixel 31 is the last of the quiet zone (4 x 8 = 32) and pixel 32 the first dark one.
        // Pixel 39 ends that same module, which shows that it is filled to its full size.
        QCOMPARE(img.pixel(4 * 8 - 1, 4 * 8 - 1), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(4 * 8, 4 * 8), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(4 * 8 + 7, 4 * 8 + 7), qRgb(0, 0, 0));

        // "hello" fits version 1: 21 modules plus 2 x 4 quiet modules, 8 px each.
        QCOMPARE(PG::qr("hello").width(), (21 + 8) * 8);
        QVERIFY(!PG::qr(QStringLiteral("Zürich ✓")).isNull());
        // Lower-case letters need byte mode, where the largest QR code holds 2953 bytes, so 3000
        // cannot fit. Too much text and no text both give a null image, which callers have to
        // check for.
        QVERIFY(PG::qr(QString(3000, QLatin1Char('a'))).isNull());
        QVERIFY(PG::qr(QString()).isNull());
    }

    void safeFileName_data()
    {
        // Only the part after the last slash or backslash is kept, then cleaned. When nothing is
        // left, as with "..", an empty name or "reports/", the name becomes "download".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "invoice-2026-01.pdf" << "invoice-2026-01.pdf";
        QTest::newRow("climbing path") << "../../etc/passwd" << "passwd";
        QTest::newRow("folder") << "a/b" << "b";
        QTest::newRow("backslashes") << "..\\..\\boot.ini" << "boot.ini";
        QTest::newRow("empty") << "" << "download";
        QTest::newRow("dot dot") << ".." << "download";
        QTest::newRow("trailing slash") << "reports/" << "download";
        // Leading dots go, so a saved file is not hidden on Unix.
        QTest::newRow("hidden") << ".bashrc" << "bashrc";
        QTest::newRow("control characters") << "codes\n\t.txt" << "codes.txt";
        // U+202E makes the text after it display from right to left, so this name would look as if
        // it ended in "exe.pdf". Removing the character lets the true ending show.
        QTest::newRow("direction override") << QString("evil\u202Efdp.exe") << "evilfdp.exe";
        QTest::newRow("spaces kept inside") << "  my codes.txt " << "my codes.txt";
    }
    void safeFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(PG::safeFileName(name), expected);
    }

    // The limit is counted in bytes, not characters: 300 letters of 2 bytes each plus ".pdf" make
    // 604. The cut is taken from the stem so that the ending survives, which leaves room for at
    // most 125 letters.
    void safeFileNameLength()
    {
        const QString name = QString(300, QChar(0x00E9)) + ".pdf";
        const QString safe = PG::safeFileName(name);
        QVERIFY(safe.toUtf8().size() <= 255);
        QVERIFY(safe.endsWith(".pdf"));
        QVERIFY(safe.startsWith(QChar(0x00E9)));
    }

    // The cut falls between whole characters: an accent never loses its
    // letter, an emoji is never halved.
    void fitFileNameCutsWholeCharacters()
    {
        // An e followed by a combining accent: two code points that must stay together. With 4 of
        // the 255 bytes kept for ".pdf", 251 remain, and 251 / 3 gives 83 whole pairs.
        const QString accented = QStringLiteral("e\u0301"); // 3 bytes
        QCOMPARE(PG::fitFileName(accented.repeated(300) + ".pdf"), accented.repeated(83) + ".pdf");
        // One emoji takes 4 bytes in UTF-8 and two QChars in a QString, so a cut by QChar could
        // split it. 255 / 4 gives 63; with ".log" kept, 251 / 4 gives the 62 expected at the end
        // of this test.
        const QString emoji = QString::fromUtf8("\U0001F600");
        QCOMPARE(PG::fitFileName(emoji.repeated(100)), emoji.repeated(63));
        QCOMPARE(PG::fitFileName(QString(255, QLatin1Char('a'))), QString(255, QLatin1Char('a')));
        QCOMPARE(PG::fitFileName(QString(256, QLatin1Char('a'))), QString(255, QLatin1Char('a')));
        // A name of a mebibyte: the same cut, whatever follows it; a letter
        // whose accent lies just past what fits is left out whole.
        QCOMPARE(PG::fitFileName(accented.repeated(1 << 19) + ".pdf"), accented.repeated(83) + ".pdf");
        // After 254 bytes the bare e would still fit as byte 255, but with its accent it needs 3
        // bytes, so the pair is dropped and the name ends at 254.
        QCOMPARE(PG::fitFileName(QString(254, QLatin1Char('a')) + accented.repeated(1 << 19)), QString(254, QLatin1Char('a')));
        QCOMPARE(PG::fitFileName(QString(255, QLatin1Char('a')) + accented.repeated(1 << 19)), QString(255, QLatin1Char('a')));
        // Through the save dialog's helper as well.
        QCOMPARE(PG::safeFileName(emoji.repeated(100) + ".log"), emoji.repeated(62) + ".log");
    }

    // Saves over an existing file. The old contents are longer than the new ones, so writing over
    // them without truncation would leave a tail that the comparison below catches.
    void saveWritesAtomically()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath("codes.txt");
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents that are longer");
        }
        ScriptedFileChooser chooser;
        chooser.answerWith(target);
        FileChooser::install(&chooser);

        QObject owner;
        std::optional<Result<bool>> out;
        // The scripted chooser answers at once, so the handler has already run when save returns
        // and no wait is needed. The path-like name also shows that the suggestion is cleaned
        // before the dialog gets it.
        PG::save("abcd-efgh\n", "../../etc/passwd", "text/plain", &owner, [&](const Result<bool>& r) { out = r; });
        QVERIFY(out);
        QVERIFY(out->ok());
        QVERIFY(out->value());
        QCOMPARE(chooser.requests().size(), 1);
        QCOMPARE(chooser.requests().first().suggestedName, QStringLiteral("passwd"));
        QCOMPARE(chooser.requests().first().contentType, QStringLiteral("text/plain"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("abcd-efgh\n"));
        // Hidden files are listed too, so a temporary file left behind by the save would show up
        // here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"codes.txt"});
    }

    // Cancelling is not an error: the result is ok but holds false. Callers thus see three
    // outcomes: true for saved, false for cancelled, and an error.
    void saveCancelledWritesNothing()
    {
        QTemporaryDir dir;
        ScriptedFileChooser chooser;
        chooser.cancelNext();
        FileChooser::install(&chooser);
        QObject owner;
        std::optional<Result<bool>> out;
        PG::save("x", "a.pdf", "application/pdf", &owner, [&](const Result<bool>& r) { out = r; });
        QVERIFY(out && out->ok());
        QVERIFY(!out->value());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(chooser.requests().size(), 1);
    }

    // The folder in the chosen path does not exist, so the write cannot succeed. The failure
    // arrives through the handler as a local error whose own text takes the place of the fallback.
    void saveFailureReportsTheWriteError()
    {
        QTemporaryDir dir;
        ScriptedFileChooser chooser;
        chooser.answerWith(dir.filePath("missing/folder/a.pdf"));
        FileChooser::install(&chooser);
        QObject owner;
        std::optional<Result<bool>> out;
        PG::save("x", "a.pdf", "application/pdf", &owner, [&](const Result<bool>& r) { out = r; });
        QVERIFY(out);
        QVERIFY(!out->ok());
        QVERIFY(!out->error().text().isEmpty());
        QCOMPARE(out->error().kind(), APIError::Kind::Local);
        QCOMPARE(out->error().textOr("fallback"), out->error().text());
        QVERIFY(!QFile::exists(dir.filePath("missing/folder/a.pdf")));
    }
    // The user chose the link's name: a save replaces the link with the new
    // file and never writes where it points, also when it points nowhere.
    void saveReplacesASymbolicLink_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::addColumn<bool>("ownerOnly");
        QTest::newRow("link to another file") << false << false;
        QTest::newRow("link to another file, owner only") << false << true;
        QTest::newRow("dangling link") << true << false;
    }
    void saveReplacesASymbolicLink()
    {
        QFETCH(bool, dangling);
        QFETCH(bool, ownerOnly);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The link's target sits in a folder of its own, so the two listings at the end can check
        // the link's folder and the target's folder separately.
        QVERIFY(QDir(dir.path()).mkdir("elsewhere"));
        const QString other = dir.filePath("elsewhere/notes.txt");
        if (!dangling) {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the user's own notes");
        }
        const QString link = dir.filePath("codes.txt");
        // A symbolic link may be made to a file that does not exist, which is how the dangling row
        // gets its starting point.
        QVERIFY(QFile::link(other, link));

        ScriptedFileChooser chooser;
        chooser.answerWith(link);
        FileChooser::install(&chooser);
        QObject owner;
        std::optional<Result<bool>> out;
        PG::save(
            "abcd-efgh\n", "codes.txt", "text/plain", &owner, [&](const Result<bool>& r) { out = r; },
            ownerOnly ? PG::FileAccess::OwnerOnly : PG::FileAccess::Default);
        QVERIFY(out && out->ok() && out->value());

        // These checks look at the chosen name itself: it has to be a regular file now. Reading
        // the contents alone would not show that, since opening a link follows it.
        const QFileInfo saved(link);
        QVERIFY(!saved.isSymbolicLink());
        QVERIFY(saved.isFile());
        QFile f(link);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("abcd-efgh\n"));
        if (ownerOnly) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(link).constData(), &st), 0);
            // The mask keeps the permission bits and drops the file type that st_mode also holds.
            // 0600 is read and write for the owner and nothing for others.
            QCOMPARE(st.st_mode & 0777, mode_t(0600));
        }
        // Writing through the link would have created the missing target, or overwritten the notes
        // in the other case. Both are ruled out here.
        if (dangling) {
            QVERIFY(!QFileInfo::exists(other));
        } else {
            QFile o(other);
            QVERIFY(o.open(QIODevice::ReadOnly));
            QCOMPARE(o.readAll(), QByteArray("the user's own notes"));
        }
        // Nothing else is left beside the saved file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"codes.txt"});
        // QDir::System is part of the filter because Qt lists broken links only with it; without
        // it a leftover dangling link would go unnoticed.
        QCOMPARE(QDir(dir.filePath("elsewhere")).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 dangling ? QStringList{} : QStringList{"notes.txt"});
    }

    // A file holding secrets is its owner's alone, also when it replaces a
    // file others could read, whatever the umask; other files keep the
    // default.
    void saveOwnerOnly_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("ownerOnly");
        QTest::newRow("new file, owner only") << false << true;
        QTest::newRow("replacing a readable file, owner only") << true << true;
        QTest::newRow("new file, default") << false << false;
    }
    void saveOwnerOnly()
    {
        QFETCH(bool, existing);
        QFETCH(bool, ownerOnly);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath("bremlo-recovery-codes.txt");
        // The old file gets mode 0644. A save that took over the permissions of the file it
        // replaces would then fail the 0600 check.
        if (existing) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther));
        }
        ScriptedFileChooser chooser;
        chooser.answerWith(target);
        FileChooser::install(&chooser);
        // The umask belongs to the whole process, so it is fixed only around the save and restored
        // before the first check that could return early. With 022 a default file gets 0666 less
        // 022, which is the 0644 expected below, whatever mask the test was started with.
        const mode_t oldMask = ::umask(022);
        QObject owner;
        std::optional<Result<bool>> out;
        PG::save(
            "abcd-efgh\n", "bremlo-recovery-codes.txt", "text/plain", &owner,
            [&](const Result<bool>& r) { out = r; },
            ownerOnly ? PG::FileAccess::OwnerOnly : PG::FileAccess::Default);
        ::umask(oldMask);
        QVERIFY(out && out->ok() && out->value());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        if (ownerOnly)
            QCOMPARE(st.st_mode & 0777, mode_t(0600));
        else
            QCOMPARE(st.st_mode & 0777, mode_t(0644));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("abcd-efgh\n"));
    }
};

QTEST_MAIN(TestPG)
#include "tst_pg.moc"
