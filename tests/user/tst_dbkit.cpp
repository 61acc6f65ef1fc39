// The shared kit of the database tabs: how refused replies are worded, the
// raw requests of progress streams and downloads, loose values, the
// formatters, the strict records and the small controls.
#include "Server.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/AppEvents.h"
#include "core/Timers.h"
#include "core/database/DBEngine.h"
#include "core/database/DBFmt.h"
#include "core/API.h"
#include "core/RawRequest.h"
#include "core/records/database/DBDetail.h"
#include "core/records/database/DBLoose.h"
#include "core/records/database/DBUserInfo.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "user/tabs/database/DBAsk.h"
#include "user/tabs/database/DBCopyButton.h"
#include "user/tabs/database/DBEyeButton.h"
#include "user/tabs/database/DBHeader.h"
#include "user/tabs/database/DBSegmented.h"
#include "user/tabs/database/DBSwitch.h"
#include "user/tabs/database/DBValueField.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

#include <memory>

namespace {

// Masked passwords in the maskURL rows become these eight bullets whatever their length, so
// "secret" and the single letter "b" look alike. The constant is built during static
// initialisation, so DBFmt::bullets has to work without an application object.
const QString B8 = DBFmt::bullets(8);

// An empty result means the record was refused; detailDecodes and detailRefuses both read it that
// way.
std::optional<DBDetail> detail(const QByteArray& json) { return dec::parse<DBDetail>(json); }

} // namespace

// One local server is shared by the tests, while timers, clipboard and confirmer are process-wide
// hooks that a test installs for itself. Those hooks refer to objects on the test's own stack, so
// each test that installs one puts the default back at its end.
class TestDBKit : public QObject {
    Q_OBJECT

    std::unique_ptr<WireServer> wire;

private slots:
    // QtTest runs this once before the first test. A failed QVERIFY here makes it skip the tests
    // that follow, so none of them runs against a server that did not start.
    void initTestCase()
    {
        wire = std::make_unique<WireServer>();
        QVERIFY(wire->ok());
    }
    void cleanupTestCase() { wire.reset(); }
    // QtTest calls this before each test function and again before each data row. Because the
    // journal starts empty, a test may count its entries or read the last one and see only its own
    // requests.
    void init()
    {
        wire->server().clearScripts();
        wire->server().clearJournal();
    }

    // ---- ErrorRule::Database ----------------------------------------------

    void checkWording_data()
    {
        // The rows fix an order of choice: a 401 has its own wording, then a text "message" counts
        // even when empty, then a text "error", and last a wording made from the status. The kind
        // travels as an int and is compared as an int in checkWording.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");

        const int http = int(APIError::Kind::Http);
        // The server's own words are dropped for a 401: "token expired" does not reach the user.
        QTest::newRow("401 with a message") << 401 << QByteArray(R"({"message":"token expired"})")
                                            << int(APIError::Kind::Unauthorized)
                                            << "Your session has ended. Sign in again.";
        // A present but empty message ends the search. "boom" is not used, and the text falls back
        // to the status.
        QTest::newRow("empty message wins over error") << 500 << QByteArray(R"({"message":"","error":"boom"})") << http
                                                       << "Request failed (500).";
        // The number 5 is not text, so this message counts as missing, unlike an empty one, and
        // "error" is read instead.
        QTest::newRow("number message, text error") << 500 << QByteArray(R"({"message":5,"error":"disk full"})") << http
                                                    << "disk full";
        QTest::newRow("message") << 409 << QByteArray(R"({"message":"Busy","error":"x"})") << http << "Busy";
        // Usable server text turns a 403 into the plain Http kind. Only the two rows below, with
        // nothing to show, give Forbidden and its fixed sentence.
        QTest::newRow("403 with only error") << 403 << QByteArray(R"({"error":"Owner only"})") << http << "Owner only";
        QTest::newRow("403 empty body") << 403 << QByteArray() << int(APIError::Kind::Forbidden)
                                        << "This account is not allowed to do that.";
        QTest::newRow("403 empty message") << 403 << QByteArray(R"({"message":""})") << int(APIError::Kind::Forbidden)
                                           << "This account is not allowed to do that.";
        QTest::newRow("404 html") << 404 << QByteArray("<html>nope</html>") << http << "Request failed (404).";
        // The word is an element of an array here, not a key of an object, so it supplies no text.
        QTest::newRow("array body") << 400 << QByteArray(R"(["message"])") << http << "Request failed (400).";
        QTest::newRow("not http") << 0 << QByteArray() << http << "Request failed (0).";
    }
    void checkWording()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, text);
        // An empty optional would mean the reply was accepted. QVERIFY leaves the function on
        // failure, so the lines after it may dereference the value.
        const std::optional<APIError> e = API::check(HttpReply{status, body, {}}, ErrorRule::Database);
        QVERIFY(e.has_value());
        QCOMPARE(int(e->kind()), kind);
        QCOMPARE(e->status(), status);
        QCOMPARE(e->text(), text);
    }

    void checkPassesSuccessAndOffersFallbacks()
    {
        // Only the status counts at this step: a 200 whose body is not JSON still passes. A body
        // that does not fit its record is reported later, by the decoding that decodeOverTheWire
        // goes through.
        QVERIFY(!API::check(HttpReply{200, "not json", {}}, ErrorRule::Database));
        QVERIFY(!API::check(HttpReply{204, {}, {}}, ErrorRule::Database));
        // An empty or missing server text lets a screen put its own words.
        QCOMPARE(API::check(HttpReply{500, R"({"message":""})", {}}, ErrorRule::Database)->textOr("Could not load"), QStringLiteral("Could not load"));
        QCOMPARE(API::check(HttpReply{502, {}, {}}, ErrorRule::Database)->textOr("Could not load"), QStringLiteral("Could not load"));
        // Server text that can be shown wins over the screen's fallback, here "gateway" from the
        // error field.
        QCOMPARE(API::check(HttpReply{502, R"({"error":"gateway"})", {}}, ErrorRule::Database)->textOr("Could not load"), QStringLiteral("gateway"));
    }

    void decodeOverTheWire()
    {
        lp::Server& s = wire->server();
        // The script names the path as the server sees it, with "/api" in front; the client's
        // ApiPath leaves that prefix out.
        s.script("GET", "/api/projects/a/databases/b/users", lp::Reply::json(QJsonObject{{"users", QJsonArray{}}}));
        API api(QStringLiteral("tok"));
        // Still empty means no answer yet, which keeps a pending call apart from one that was
        // answered with an error. The callbacks write into locals, so each call is waited for
        // before the test goes on.
        std::optional<Result<DBUserList>> got;
        QObject owner;
        api.call<DBUserList>(ApiPath::fromText("/projects/a/databases/b/users"), "GET", std::nullopt, &owner,
                                  [&](const Result<DBUserList>& r) { got = r; }, ErrorRule::Database);
        QVERIFY(waitUntil([&] { return got.has_value(); }));
        QVERIFY(got->ok());
        QVERIFY(got->value().users.isEmpty());

        // A 2xx that does not decode names the path without its query.
        s.script("GET", "/api/projects/a/databases/b/tables/t/data", lp::Reply::json(QJsonObject{{"rows", 1}}));
        // Without this reset the next wait would end at once on the first call's answer, and the
        // checks would read the wrong result.
        got.reset();
        api.call<DBUserList>(ApiPath::fromText("/projects/a/databases/b/tables/t/data?limit=50&offset=0"), "GET", std::nullopt,
                                  &owner, [&](const Result<DBUserList>& r) { got = r; }, ErrorRule::Database);
        QVERIFY(waitUntil([&] { return got.has_value(); }));
        QCOMPARE(got->error().text(), QStringLiteral("Unexpected response from /projects/a/databases/b/tables/t/data."));

        // A refused reply through send(): the database wording.
        s.script("DELETE", "/api/projects/a/databases/b/users/u1", lp::Reply::raw(403, R"({"error":"Owner only"})"));
        std::optional<Result<HttpReply>> sent;
        api.call<HttpReply>(ApiPath::fromText("/projects/a/databases/b/users/u1"), "DELETE", std::nullopt, &owner,
                    [&](const Result<HttpReply>& r) { sent = r; }, ErrorRule::Database);
        QVERIFY(waitUntil([&] { return sent.has_value(); }));
        QCOMPARE(sent->error().text(), QStringLiteral("Owner only"));
        // The call was given no body, yet the DELETE arrives with an empty JSON object.
        QCOMPARE(s.last().body, QByteArray("{}"));
    }

    // ---- RawRequest ------------------------------------------------------

    void transportAddresses_data()
    {
        // The rule under test: https may go to a named host or an address on whatever port, while
        // http is accepted only for the exact hosts localhost and 127.0.0.1. Another scheme or a
        // missing host is refused.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://bremlo.example/api/x" << true;
        QTest::newRow("https any host") << "https://10.1.2.3:8443/api/x" << true;
        QTest::newRow("http localhost") << "http://localhost:8080/api/x" << true;
        QTest::newRow("http loopback ip") << "http://127.0.0.1:9/api/x" << true;
        QTest::newRow("http elsewhere") << "http://bremlo.example/api/x" << false;
        // The host merely begins with "localhost", so a prefix comparison would let it through.
        // The whole host has to match.
        QTest::newRow("http lookalike") << "http://localhost.evil.example/api/x" << false;
        // This address is loopback too, but it is not the one literal address that the rule
        // accepts.
        QTest::newRow("http other loopback") << "http://127.0.0.2/api/x" << false;
        QTest::newRow("ftp elsewhere") << "ftp://bremlo.example/x" << false;
        QTest::newRow("no host") << "file:///etc/passwd" << false;
        // The bracket of the IPv6 host is never closed, so QUrl treats the address as invalid.
        QTest::newRow("invalid") << "http://[::1" << false;
    }
    void transportAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(RawRequest::allowed(QUrl(url)), allowed);
    }

    void transportHeadersAndRefusals()
    {
        // The result is tested before use because build gives nothing for a path it refuses, as
        // the last lines of this test show.
        const auto signedIn = RawRequest::build(API(QStringLiteral("tok")), ApiPath::fromText("/projects/a/databases/b/backups/k/download"), On401::Reported);
        QVERIFY(signedIn);
        const QNetworkRequest& r = signedIn->request;
        QCOMPARE(r.rawHeader("User-Agent"), QByteArray("BremloMac/1.0 (macOS)"));
        QCOMPARE(r.rawHeader("Authorization"), QByteArray("Bearer tok"));
        // The test asks whether the header exists, because rawHeader returns an empty array both
        // for a missing header and for an empty one.
        QVERIFY(!r.hasRawHeader("Accept"));
        QVERIFY(!r.hasRawHeader("Content-Type"));
        QVERIFY(!signedIn->hasBody);
        // Qt's transfer timeout runs out when no bytes move for that long. A long download
        // therefore goes on as long as data keeps arriving.
        QCOMPARE(r.transferTimeout(), RawRequest::IdleMs);
        QCOMPARE(r.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(), int(QNetworkRequest::ManualRedirectPolicy));

        // With no token the header is left out altogether, not sent as "Bearer" with nothing after
        // it.
        const auto signedOut = RawRequest::build(API(), ApiPath::fromText("/projects/a/databases/b/backups/k/download"), On401::Reported);
        QVERIFY(signedOut);
        QVERIFY(!signedOut->request.hasRawHeader("Authorization"));

        // Dot-only and empty segments are never sent.
        QVERIFY(!RawRequest::build(API(), ApiPath::fromText("/projects/a/databases/b/backups/../download"), On401::Reported));
        QVERIFY(!RawRequest::build(API(), ApiPath::fromText("/projects/a/databases/b/backups//download"), On401::Reported));
        // "%2e" is an encoded dot, so this segment is as dot-only as a literal one. Comparing the
        // raw text with "." would miss it.
        QVERIFY(!RawRequest::build(API(), ApiPath::fromText("/projects/a/databases/b/backups/%2e/download"), On401::Reported));
    }

    void transportFollowsNoRedirectAndEndsNoSession()
    {
        lp::Server& s = wire->server();
        lp::Reply redirect = lp::Reply::empty(302);
        redirect.headers.append(qMakePair(QByteArray("Location"), QByteArray("https://elsewhere.example/file")));
        s.script("GET", "/api/x/download", redirect);
        s.script("GET", "/api/x/progress", lp::Reply::message(401, "expired"));
        QSignalSpy ended(AppEvents::instance(), &AppEvents::sessionEnded);

        for (const char* p : {"/x/download", "/x/progress"}) {
            const auto built = RawRequest::build(API(QStringLiteral("tok")), ApiPath::fromText(QString::fromLatin1(p)), On401::Reported);
            QVERIFY(built);
            // The deleter uses deleteLater, so the reply is destroyed from the event loop and not
            // in the middle of its own signal handling. It also covers the early return of a
            // failed QVERIFY.
            std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(API::startTransfer(built.value()),
                                                                            [](QNetworkReply* r) { r->deleteLater(); });
            QVERIFY(waitUntil([&] { return reply->isFinished(); }));
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            QCOMPARE(status, QByteArray(p).endsWith("download") ? 302 : 401);
            // This looks at what reached the server, so it also covers a header that might be
            // added after build.
            QCOMPARE(s.last().header("Accept"), QByteArray());
        }
        // The request was built with On401::Reported: the 401 stays a status for the caller to
        // read and does not announce the end of the session.
        QCOMPARE(ended.count(), 0);
        // The redirect's target was never asked for.
        QCOMPARE(s.journal().size(), 2);
    }

    // ---- DBLoose and the records ----------------------------------------

    void looseValues_data()
    {
        // Scalars turn into the text a user would read, while null, objects and arrays all become
        // empty text and are not refused.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QByteArray("null") << "";
        QTest::newRow("string") << QByteArray("\"a b\"") << "a b";
        QTest::newRow("integer") << QByteArray("100") << "100";
        QTest::newRow("negative") << QByteArray("-42") << "-42";
        // A whole number loses its fraction part even when the JSON spells it out.
        QTest::newRow("integral float") << QByteArray("2.0") << "2";
        // This is 2^53 + 1, the first whole number a double cannot hold. Passing it through a
        // double would give 9007199254740992, so the value has to be read as a 64-bit integer.
        QTest::newRow("big int64") << QByteArray("9007199254740993") << "9007199254740993";
        QTest::newRow("fraction") << QByteArray("0.5") << "0.5";
        QTest::newRow("2.5") << QByteArray("2.5") << "2.5";
        // 1e20 is above the int64 limit of about 9.22e18, so it keeps the floating-point form.
        QTest::newRow("beyond int64") << QByteArray("1e20") << "1e+20";
        QTest::newRow("true") << QByteArray("true") << "true";
        QTest::newRow("false") << QByteArray("false") << "false";
        QTest::newRow("object") << QByteArray("{\"a\":1}") << "";
        QTest::newRow("array") << QByteArray("[1]") << "";
    }
    void looseValues()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        // QJsonDocument accepts only an object or an array at the top level, so the bare value is
        // wrapped in an array and taken out again.
        const QJsonValue v = QJsonDocument::fromJson("[" + json + "]").array().at(0);
        QCOMPARE(DBLoose::from(v).text, text);
    }

    void detailDecodes()
    {
        const auto minimal = detail(R"({"database":{"id":"d","name":"Main","slug":"main"}})");
        QVERIFY(minimal);
        QCOMPARE(minimal->database.slug, QStringLiteral("main"));
        // Parts that are left out stay absent; no empty connection or settings object is made up
        // for them.
        QVERIFY(!minimal->database.connection && !minimal->database.settings && !minimal->database.environmentVariables);

        const auto full = detail(R"({"database":{"id":"d","name":"Main","slug":"main","port":5432,
            "settings":{"maxConnections":100,"sharedBuffers":16384,"memoryLimitMB":512.5,"cpuLimit":0.5,"privateOnly":null},
            "connection":{"host":"h","port":6543,"user":"u","password":"p","database":"db","connectionString":"x"},
            "environmentVariables":{"A":1,"B":2.5,"C":true,"D":null,"E":{"x":1},"F":"text"},"createdAt":"2026-01-01T00:00:00Z"}})");
        QVERIFY(full);
        const DBDetail::D& d = full->database;
        QCOMPARE(d.settings->sharedBuffers->text, QStringLiteral("16384"));
        QVERIFY(!d.settings->privateOnly); // null leaves it absent
        // The database's own port is 5432, so 6543 can only have come from the connection block.
        QCOMPARE(*d.connection->port, 6543);
        const QMap<QString, DBLoose>& env = *d.environmentVariables;
        // All six keys survive, including those whose value is null or an object. Such entries
        // keep their name and show empty text.
        QCOMPARE(env.size(), 6);
        QCOMPARE(env.value("A").text, QStringLiteral("1"));
        QCOMPARE(env.value("B").text, QStringLiteral("2.5"));
        QCOMPARE(env.value("C").text, QStringLiteral("true"));
        QCOMPARE(env.value("D").text, QString());
        // QMap::value returns a default entry for an unknown key, so the empty text checked above
        // does not prove that "D" was kept. This does.
        QVERIFY(env.contains("D"));
        QCOMPARE(env.value("E").text, QString());
        QCOMPARE(env.value("F").text, QStringLiteral("text"));

        // The same setting arrives as the number 16384 above and as text here. The loose type
        // takes both and keeps the text unchanged.
        const auto buffers = detail(R"({"database":{"id":"d","name":"n","slug":"s","settings":{"sharedBuffers":"128MB"}}})");
        QCOMPARE(buffers->database.settings->sharedBuffers->text, QStringLiteral("128MB"));
        // When the target type is optional, a top-level null counts as a successful parse and not
        // as a refusal.
        QVERIFY(dec::parse<std::optional<DBDetail>>("null").has_value());
    }

    void detailRefuses_data()
    {
        // A field that may be absent must still have the right type when it is there: one wrong
        // value, however deeply nested, refuses the whole record.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no database") << QByteArray(R"({})");
        QTest::newRow("no slug") << QByteArray(R"({"database":{"id":"d","name":"n"}})");
        QTest::newRow("null name") << QByteArray(R"({"database":{"id":"d","name":null,"slug":"s"}})");
        QTest::newRow("port as text") << QByteArray(R"({"database":{"id":"d","name":"n","slug":"s","port":"5432"}})");
        // A fraction is refused, not cut down to 5432.
        QTest::newRow("fractional port") << QByteArray(R"({"database":{"id":"d","name":"n","slug":"s","port":5432.5}})");
        QTest::newRow("env as array") << QByteArray(R"({"database":{"id":"d","name":"n","slug":"s","environmentVariables":[]}})");
        QTest::newRow("privateOnly as text") << QByteArray(R"({"database":{"id":"d","name":"n","slug":"s","settings":{"privateOnly":"yes"}}})");
        QTest::newRow("connection port text") << QByteArray(R"({"database":{"id":"d","name":"n","slug":"s","connection":{"port":"1"}}})");
        // Text is refused for cpuLimit, although sharedBuffers in the same settings object accepts
        // it. Only the loose fields are lenient.
        QTest::newRow("cpu as text") << QByteArray(R"({"database":{"id":"d","name":"n","slug":"s","settings":{"cpuLimit":"1"}}})");
    }
    void detailRefuses()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!detail(json));
    }

    void usersDecode()
    {
        QVERIFY(dec::parse<DBUserList>(R"({"users":[{"id":"1","username":"ro","label":"","port":5432}]})"));
        QVERIFY(!dec::parse<DBUserList>(R"({"users":[{"id":"1"}]})"));
        // The first user is fine, but the second has a number as its id. One bad entry refuses the
        // list; it is not skipped.
        QVERIFY(!dec::parse<DBUserList>(R"({"users":[{"id":"1","username":"a"},{"id":2,"username":"b"}]})"));
        // A missing "users" key is an error and is not read as an empty list.
        QVERIFY(!dec::parse<DBUserList>(R"({})"));
        QVERIFY(!dec::parse<DBUserCreated>(R"({"user":{"username":"x"}})"));
        QCOMPARE(dec::parse<DBUserCreated>(R"({"user":{"id":"9","username":"x"}})")->user.id, QStringLiteral("9"));
    }

    void engines()
    {
        // A database whose type was not set counts as postgresql, and so does a node that holds a
        // service, as the last line checks.
        DatabaseItem db;
        QCOMPARE(DBEngine::of(CanvasNode(db)), QStringLiteral("postgresql"));
        // The capital letter matters: the engine is recognised whatever the case of the stored
        // type.
        db.dbType = QStringLiteral("Redis");
        QVERIFY(DBEngine::isRedis(CanvasNode(db)));
        QCOMPARE(DBEngine::of(CanvasNode(ServiceItem{})), QStringLiteral("postgresql"));
    }

    // ---- DBFmt ----------------------------------------------------------

    void maskURL_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Without a scheme there is no telling where a password might be, so the whole text is
        // replaced. The 24 bullets are the same for an empty value and so say nothing about its
        // length.
        QTest::newRow("no scheme") << "user:pw@host" << DBFmt::bullets(24);
        QTest::newRow("empty") << "" << DBFmt::bullets(24);
        QTest::newRow("no credentials") << "postgresql://host:5432/db" << "postgresql://host:5432/db";
        QTest::newRow("user only") << "redis://user@host:6379" << "redis://user@host:6379";
        QTest::newRow("password") << "postgresql://u:secret@h:5432/db" << "postgresql://u:" + B8 + "@h:5432/db";
        // The password is "p@ss@w0rd" and ends at the last @ before the path. Stopping at the
        // first one would leave "ss@w0rd" readable.
        QTest::newRow("password with @") << "postgresql://u:p@ss@w0rd@h:5432/db" << "postgresql://u:" + B8 + "@h:5432/db";
        // An empty password gets bullets as well, so the result does not show that it was empty.
        QTest::newRow("empty password") << "mysql://u:@h/db" << "mysql://u:" + B8 + "@h/db";
        // Here the last @ of the whole text belongs to the path. Masking up to it would swallow
        // the host.
        QTest::newRow("@ in path stays") << "mongodb://u:pw@h/db@x" << "mongodb://u:" + B8 + "@h/db@x";
        QTest::newRow("password parameter") << "postgresql://h/db?user=u&password=s3cret&sslmode=require"
                                            << "postgresql://h/db?user=u&password=" + B8 + "&sslmode=require";
        // The parameter name matches in any case and keeps its spelling. Its value ends at the
        // "#", so the fragment is left alone.
        QTest::newRow("parameter any case") << "jdbc:x://h/db?PASSWORD=a#frag" << "jdbc:x://h/db?PASSWORD=" + B8 + "#frag";
        QTest::newRow("both") << "postgresql://u:a@h/db?password=b" << "postgresql://u:" + B8 + "@h/db?password=" + B8;
        // The name has to match as a whole: "passwordless" only begins with the word.
        QTest::newRow("other parameters stay") << "redis://h?passwordless=1&db=0" << "redis://h?passwordless=1&db=0";
        QTest::newRow("query right after host") << "redis://u:p@h?x=1" << "redis://u:" + B8 + "@h?x=1";
        // The slash in "ab/cd" looks like the start of the path, yet the @ comes after it. Ending
        // the search at the first slash would find no password and show this one in full. The rows
        // with ? and # below pose the same problem.
        QTest::newRow("password with /") << "postgresql://app:ab/cd@db.internal:5432/app"
                                         << "postgresql://app:" + B8 + "@db.internal:5432/app";
        QTest::newRow("password with ?") << "mysql://u:a?b@h/db" << "mysql://u:" + B8 + "@h/db";
        QTest::newRow("password with #") << "mysql://u:a#b@h:3306" << "mysql://u:" + B8 + "@h:3306";
        QTest::newRow("password with / and @") << "postgresql://u:x/y@z@h/db" << "postgresql://u:" + B8 + "@h/db";
        QTest::newRow("password with / and a parameter") << "postgresql://u:a/b@h/db?password=c"
                                                         << "postgresql://u:" + B8 + "@h/db?password=" + B8;
    }
    void maskURL()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(DBFmt::maskURL(in), out);
    }

    void bytes_data()
    {
        // The value and its presence are separate columns; the test joins them into an optional,
        // so "none" passes no value at all and not a zero.
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0.0 << false << "0 B";
        // Plain bytes are cut, not rounded, so 1023.9 never reads "1024 B".
        QTest::newRow("1023.9") << 1023.9 << true << "1023 B";
        QTest::newRow("1024") << 1024.0 << true << "1 KB";
        // The unit is chosen before rounding: 1048575 / 1024 is 1023.999, still below one MB, and
        // printing it without decimals gives 1024.
        QTest::newRow("just under MiB") << 1048575.0 << true << "1024 KB";
        QTest::newRow("1.5 MiB") << 1572864.0 << true << "1.5 MB";
        QTest::newRow("1 GiB") << 1073741824.0 << true << "1.00 GB";
        QTest::newRow("NaN") << qQNaN() << true << "0 B";
        QTest::newRow("infinity") << qInf() << true << "0 B";
        QTest::newRow("negative") << -5.7 << true << "-5 B";
        // Cutting leaves zero, and it has to appear without a minus sign.
        QTest::newRow("tiny negative") << -0.2 << true << "0 B";
        // The value does not fit an integer type, so it has to be formatted as a double. GB is the
        // largest unit, and the expected text is computed because it is hundreds of digits long.
        QTest::newRow("huge") << 1e300 << true << QString::asprintf("%.2f GB", 1e300 / 1073741824.0);
    }
    void bytes()
    {
        QFETCH(double, value);
        QFETCH(bool, present);
        QFETCH(QString, text);
        QCOMPARE(DBFmt::bytes(present ? std::optional<double>(value) : std::nullopt), text);
    }

    void flag_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("flag");
        // A flag is a pair of regional indicator symbols, which start at U+1F1E6 for A. D is three
        // further on, U+1F1E9, and E is four, U+1F1EA.
        const QString de = QString::fromUtf8("\U0001F1E9\U0001F1EA");
        QTest::newRow("lower") << "de" << de;
        QTest::newRow("upper") << "DE" << de;
        QTest::newRow("three") << "deu" << QString();
        QTest::newRow("digit") << "d1" << QString();
        QTest::newRow("empty") << "" << QString();
        // Two characters long, but "é" lies outside A to Z and has no indicator symbol.
        QTest::newRow("accented") << QString::fromUtf8("dé") << QString();
    }
    void flag()
    {
        QFETCH(QString, code);
        QFETCH(QString, flag);
        QCOMPARE(DBFmt::flag(code).value_or(QString()), flag);
        QVERIFY(!DBFmt::flag(std::nullopt));
    }

    void whenAndHours()
    {
        QCOMPARE(DBFmt::when(std::nullopt), QStringLiteral("—"));
        QCOMPARE(DBFmt::when(QString()), QStringLiteral("—"));
        QCOMPARE(DBFmt::when(QStringLiteral("yesterday")), QStringLiteral("—"));
        // A date without a time is not enough and gives the same dash as missing or unreadable
        // text.
        QCOMPARE(DBFmt::when(QStringLiteral("2026-01-31")), QStringLiteral("—"));
        QCOMPARE(DBFmt::when(QStringLiteral("2026-01-31T09:30:00Z")), DBFmt::when(QStringLiteral("2026-01-31T09:30:00.000Z")));
        QVERIFY(DBFmt::when(QStringLiteral("2026-01-31T09:30:00Z")).contains(QStringLiteral("31")));

        // localHour depends on the current day and time, so the clock is fixed at 15:17 UTC.
        ManualTimers clock(QDateTime(QDate(2026, 3, 10), QTime(15, 17), QTimeZone::utc()));
        Timers::install(&clock);
        const QDateTime zero(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc());
        // The argument is an hour in UTC and the result is local: in a zone two hours ahead, hour
        // 0 reads "02:00". The expected text is converted the same way, so the test does not
        // depend on the machine's zone.
        QCOMPARE(DBFmt::localHour(0), zero.toLocalTime().toString("HH:mm"));
        QCOMPARE(DBFmt::localHour(23), zero.addSecs(23 * 3600).toLocalTime().toString("HH:mm"));
        const QString now = clock.now().toLocalTime().toString("HH:mm");
        // Hours outside 0 to 23 give the current time, here 15:17 UTC in local form, and do not
        // wrap round to another hour.
        QCOMPARE(DBFmt::localHour(24), now);
        QCOMPARE(DBFmt::localHour(-1), now);
        Timers::install(nullptr);

        // The zone is 3600 seconds ahead, so 10:30 becomes 09:30 in UTC. The milliseconds are
        // written even when they are zero.
        QCOMPARE(DBFmt::iso(QDateTime(QDate(2026, 1, 31), QTime(10, 30), QTimeZone(3600))),
                 QStringLiteral("2026-01-31T09:30:00.000Z"));
    }

    // ---- controls -------------------------------------------------------

    void valueFieldShows_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("secret");
        QTest::addColumn<bool>("reveal");
        QTest::addColumn<QString>("masked");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "h" << false << false << QString() << "h";
        QTest::newRow("plain empty") << "" << false << false << QString() << QStringLiteral("—");
        // A secret with no masked form of its own shows a fixed 24 bullets, not one per character.
        QTest::newRow("hidden") << "pw" << true << false << QString() << DBFmt::bullets(24);
        QTest::newRow("hidden masked") << "u:pw@h" << true << false << "u:•@h" << "u:•@h";
        QTest::newRow("revealed") << "pw" << true << true << "x" << "pw";
        QTest::newRow("revealed empty") << "" << true << true << QString() << QStringLiteral("—");
    }
    void valueFieldShows()
    {
        QFETCH(QString, value);
        QFETCH(bool, secret);
        QFETCH(bool, reveal);
        QFETCH(QString, masked);
        QFETCH(QString, shown);
        // A null string in the row stands for "no masked form given", which is different from an
        // empty one; QString keeps the two apart.
        const std::optional<QString> m = masked.isNull() ? std::nullopt : std::optional<QString>(masked);
        QCOMPARE(DBValueField::displayed(value, secret, reveal, m), shown);
    }

    void valueFieldRevealsAndCopies()
    {
        QStringList copied;
        Clipboard::install([&](const QString& s) { copied.append(s); });
        ManualTimers timers;
        Timers::install(&timers);

        DBValueField field(QStringLiteral("Connection string"), "postgresql://u:pw@h/db", true,
                           DBFmt::maskURL("postgresql://u:pw@h/db"));
        // While hidden, the field shows only the mask, and its text cannot be selected until it is
        // revealed.
        QVERIFY(!field.isSelectable());
        QCOMPARE(field.shownText(), "postgresql://u:" + B8 + "@h/db");
        QVERIFY(field.eye());
        QCOMPARE(field.eye()->toolTip(), QStringLiteral("Reveal"));
        field.copyButton()->click();
        QCOMPARE(copied, QStringList{"postgresql://u:pw@h/db"}); // the real value while hidden
        field.eye()->click();
        QCOMPARE(field.shownText(), QStringLiteral("postgresql://u:pw@h/db"));
        QVERIFY(field.isSelectable());
        QCOMPARE(field.eye()->toolTip(), QStringLiteral("Hide"));

        // With no value there is nothing to copy, so the button is not created. The eye likewise
        // exists only for a secret, so callers must expect a null pointer from either.
        DBValueField empty(std::nullopt, QString(), true);
        QVERIFY(!empty.copyButton());
        DBValueField plain(std::nullopt, "x", false);
        QVERIFY(!plain.eye());

        Timers::install(nullptr);
        Clipboard::install({});
    }

    void copyButtonLookEndsAfterFirstPress()
    {
        Clipboard::install([](const QString&) {});
        ManualTimers timers;
        Timers::install(&timers);
        DBCopyButton b("v", QStringLiteral("Copy all"));
        b.click();
        QVERIFY(b.isCopied());
        // The copied look lasts 1500 ms from the first press: 1000 + 499 leaves it on, and one
        // more millisecond ends it. Had the second press restarted it, it would last until 2500.
        timers.advance(1000);
        b.click(); // does not extend the copied look
        timers.advance(499);
        QVERIFY(b.isCopied());
        timers.advance(1);
        QVERIFY(!b.isCopied());
        // This moves past 2500 ms, where a timer left over from the second press would have fired.
        timers.advance(2000);
        QVERIFY(!b.isCopied());
        b.click();
        QVERIFY(b.isCopied());
        Timers::install(nullptr);
        Clipboard::install({});
    }

    void headerUpperCases() { QCOMPARE(DBHeader("Environment Variables", Qt::gray).text(), QStringLiteral("ENVIRONMENT VARIABLES")); }

    void segmentedAsksOnlyForAChange()
    {
        QList<QVariant> asked;
        // Two segments share the value true on purpose of the checks below: selection follows the
        // value and not the position.
        DBSegmented seg({{false, "Simple"}, {true, "Raw"}, {true, "Also raw"}}, false,
                        [&](const QVariant& v) { asked.append(v); });
        seg.segments().at(0)->click();
        QVERIFY(asked.isEmpty());
        seg.segments().at(1)->click();
        QCOMPARE(asked, QList<QVariant>{true});
        QVERIFY(seg.isSelected(0) && !seg.isSelected(1)); // moves only when the owner says so
        seg.setValue(true);
        QVERIFY(!seg.isSelected(0) && seg.isSelected(1) && seg.isSelected(2));
        // The third segment was not the one chosen, but its value is already the current one, so
        // nothing is asked. The count also shows that setValue did not call back.
        seg.segments().at(2)->click();
        QCOMPARE(asked.size(), 1);
        seg.setDisabled(true);
        seg.segments().at(0)->click();
        QCOMPARE(asked.size(), 1);
    }

    void switchAsksAndKeepsItsState()
    {
        int presses = 0;
        DBSwitch sw(false, false, [&] { ++presses; });
        sw.click();
        QCOMPARE(presses, 1);
        QVERIFY(!sw.isOn());
        // QAbstractButton::toggle flips the checked state without emitting clicked. The switch has
        // to report this route as well and still keep showing the state its owner set.
        sw.toggle(); // the accessibility action checks the button directly
        QCOMPARE(presses, 2);
        QVERIFY(!sw.isOn());
        sw.setOn(true);
        QVERIFY(sw.isOn());
        sw.setDisabled(true);
        sw.click();
        // The count is unchanged by the disabled click and also by setOn above, so a change made
        // by the owner is not reported back as a press.
        QCOMPARE(presses, 2);
    }

    void askAndAlertGoThroughTheConfirmer()
    {
        ManualConfirmer confirmer;
        Confirmer::install(&confirmer);
        QObject context;
        int runs = 0;
        DBAsk ask{QUuid::createUuid(), "Delete?", "Gone for good.", "Delete", true, [&] { ++runs; }};
        DBAsk::present(nullptr, ask, &context);
        QCOMPARE(confirmer.asked().last().confirm, QStringLiteral("Delete"));
        QVERIFY(confirmer.asked().last().destructive);
        QVERIFY(confirmer.answer(false));
        QCOMPARE(runs, 0);
        // The same question can be presented again after a refusal, and its action runs only on a
        // yes.
        DBAsk::present(nullptr, ask, &context);
        QVERIFY(confirmer.answer(true));
        QCOMPARE(runs, 1);

        int oks = 0;
        DBAlert::present(nullptr, {QUuid::createUuid(), "Moved", "The database moved.", [&] { ++oks; }}, &context);
        QCOMPARE(confirmer.told().last().title, QStringLiteral("Moved"));
        QCOMPARE(confirmer.told().last().message, QStringLiteral("The database moved."));
        // Showing the alert does not run its action; that happens when it is dismissed.
        QCOMPARE(oks, 0);
        QVERIFY(confirmer.dismiss());
        QCOMPARE(oks, 1);
        // Nothing is waiting any more, so a second dismissal reports false.
        QVERIFY(!confirmer.dismiss());
        Confirmer::install(nullptr);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below for the
// Q_OBJECT code to be linked in.
QTEST_MAIN(TestDBKit)
#include "tst_dbkit.moc"
