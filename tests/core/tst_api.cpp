/*
 * Exercises the client's HTTP layer with Qt Test, from the text of a path to the result a caller
 * receives. The pure checks call the builders, the reply judging and the decoding directly. The
 * wire checks start a local server, script its replies, send through a real API object and then
 * read the server's journal to see what arrived. Delivery is tested as well: worker threads hand
 * results back through the event loop, so such tests must spin it or drain it before looking.
 * Configuration, application events and the global thread pool are shared by the whole process, so
 * what one test changes there can reach the next.
 */
#include "core/paths/AccountPaths.h"
#include "core/paths/ActivityPaths.h"
#include "core/paths/BillingPaths.h"
#include "core/paths/CanvasPaths.h"
#include "core/paths/DatabasePaths.h"
#include "core/paths/LogsPaths.h"
#include "core/paths/MeshPaths.h"
#include "core/paths/NodeRef.h"
#include "core/paths/CreatePaths.h"
#include "core/paths/GitHubPaths.h"
#include "core/paths/ServerPaths.h"
#include "core/paths/ServicePaths.h"
#include "core/paths/StoragePaths.h"
#include "core/paths/WorkspacePaths.h"
#include "core/records/CanvasNode.h"
#include "core/API.h"
#include "core/AppEvents.h"
#include "core/Config.h"
#include "Server.h"
#include "TestWire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <limits>

using Token = std::optional<QString>;
// QFETCH and addColumn carry their values through Qt's meta-type system, which has to know these
// types first. The optional matters for the token: an unset one sends no Authorization header,
// while an empty text is still a token and gives "Bearer " with nothing after it.
Q_DECLARE_METATYPE(Token)
Q_DECLARE_METATYPE(std::optional<QJsonObject>)

namespace {
// A path reaches the request builders only as an ApiPath, which only the
// builders of core/paths make: text of any kind does not compile there.
static_assert(!std::is_constructible_v<ApiPath, const char*>);
static_assert(!std::is_constructible_v<ApiPath, QString>);
// Implicit conversion is what would let a caller pass plain text where a path argument is
// expected, so it is ruled out here in its own right.
static_assert(!std::is_convertible_v<QString, ApiPath>);
// Inside a concept, a call that does not compile makes the answer false instead of stopping the
// build. That is why these checks depend on a template parameter: the assertions below can then
// state that a call must be impossible.
template <class P>
concept Sendable = requires(const API& api, const P& path, QObject* owner) { api.send(path, owner); };
template <class P>
concept Requestable = requires(const API& api, const P& path) { api.request(path); };
template <class P>
concept Gettable = requires(const API& api, const P& path, QObject* owner) {
    api.get<QByteArray>(path, owner, [](const Result<QByteArray>&) {});
};
// The positive case gives the two negative ones their meaning. If a signature changed so that
// these expressions compiled for no type, the negative assertions would still hold, and this line
// would be the one to fail.
static_assert(Sendable<ApiPath> && Requestable<ApiPath> && Gettable<ApiPath>);
static_assert(!Sendable<const char*> && !Requestable<const char*> && !Gettable<const char*>);
static_assert(!Sendable<QString> && !Requestable<QString> && !Gettable<QString>);

// The smallest record the typed decoding can produce. The decoder finds read() on the type, and
// req makes id mandatory: {"id":"a","x":1} gives a record with the extra member ignored, while
// {"x":1} becomes a decoding error.
struct Rec {
    QString id;
    static Rec read(const dec::Obj& o) { return {o.req<QString>("id")}; }
};
} // namespace

// Qt Test runs each private slot as a test, and a slot with a twin ending in _data once per row of
// that twin. A failed QVERIFY or QCOMPARE returns from the slot at once, so lines that dereference
// an optional or a result rely on the check just before them.
class TestAPI : public QObject {
    Q_OBJECT
private slots:
    // A large reply is parsed off the main thread and handed over on a later
    // turn, only while its context lives; a small one, a refusal and a
    // malformed body are judged as decode() judges them.
    void decodeAsideHandsOverOnTheMainThread()
    {
        // Few long values: large, yet quick to parse under sanitizers.
        QList<QString> big;
        // Gives 600 strings of 1000 letters. With 1200 quotes, 599 commas and two brackets the
        // compact array is 601801 bytes, and the check below fails if the threshold ever grows
        // past that. The letter changes from one entry to the next, so swapped neighbours would
        // show in the comparison.
        for (int i = 0; i < 600; ++i)
            big << QString(1000, QLatin1Char('a' + i % 26));
        QJsonArray arr;
        for (const QString& v : big)
            arr.append(v);
        const QByteArray body = QJsonDocument(arr).toJson(QJsonDocument::Compact);
        QVERIFY(body.size() >= API::AsideBytes);
        const HttpResult ok = HttpReply{200, body, {}};

        QObject context;
        // Unset means nothing was handed over yet, which keeps that state apart from both a
        // success and an error.
        std::optional<Result<QList<QString>>> got;
        QThread* ranOn = nullptr;
        API::decodeAside<QList<QString>>(QStringLiteral("/v1/x"), ok, ErrorRule::Client, &context,
                                       [&](const Result<QList<QString>>& r) {
                                           got = r;
                                           ranOn = QThread::currentThread();
                                       });
        QVERIFY(!got); // not within the call
        // The macro runs the event loop while it waits, and that is what lets the hand-over from
        // the worker reach this thread. A plain blocking wait would keep it queued.
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), kWaitMs);
        QCOMPARE(ranOn, QThread::currentThread());
        QVERIFY(got->ok());
        QCOMPARE(got->value(), big);

        // The context goes before the parse ends: nothing runs.
        bool ran = false;
        {
            // The context dies at the end of this block, and no event loop turn happens in
            // between, so the result cannot be delivered while it still lives. The flag is
            // declared outside the block because the handler refers to it.
            QObject gone;
            API::decodeAside<QList<QString>>(QStringLiteral("/v1/x"), ok, ErrorRule::Client, &gone,
                                           [&](const Result<QList<QString>>&) { ran = true; });
        }
        // The order matters. Waiting for the pool first makes sure the parse has ended and
        // whatever it posts is queued; sending the posted events then gives a wrongly kept handler
        // its chance to run. The other way round, the flag would be read too early to prove
        // anything.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!ran);

        // A malformed large body is the decoding error, worded as decode() words it.
        QByteArray broken = body;
        // Dropping the closing bracket leaves the text well formed up to its very end, so the
        // parser has to go through the whole body before it can refuse it.
        broken.chop(1);
        got.reset();
        // The path carries a query on purpose: the expected text names /v1/x without "?page=2".
        API::decodeAside<QList<QString>>(QStringLiteral("/v1/x?page=2"), HttpResult(HttpReply{200, broken, {}}),
                                       ErrorRule::Client, &context,
                                       [&](const Result<QList<QString>>& r) { got = r; });
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), kWaitMs);
        QVERIFY(!got->ok());
        QCOMPARE(got->error().text(), QStringLiteral("Unexpected response from /v1/x."));

        // Small bodies and refusals are handled at once.
        got.reset();
        // There is no waiting before the next check, so the handler must have run inside the call
        // itself.
        API::decodeAside<QList<QString>>(QStringLiteral("/v1/x"), HttpResult(HttpReply{200, "[\"x\",\"y\"]", {}}),
                                       ErrorRule::Client, &context,
                                       [&](const Result<QList<QString>>& r) { got = r; });
        QVERIFY(got && got->ok() && got->value() == (QList<QString>{"x", "y"}));
        got.reset();
        // This is the same large body, but the status already decides the outcome, so there is
        // nothing to parse aside and the error must arrive within the call.
        API::decodeAside<QList<QString>>(QStringLiteral("/v1/x"), HttpResult(HttpReply{403, body, {}}),
                                       ErrorRule::Client, &context,
                                       [&](const Result<QList<QString>>& r) { got = r; });
        QVERIFY(got && !got->ok());
    }

    // --- request building ---------------------------------------------------
    void buildRequest_data()
    {
        // These rows serve both buildRequest() and wire(), so the same expectations hold for the
        // request as built and as received. Column names must match the QFETCH names in both. An
        // empty contentType or sentBody means that part is absent.
        QTest::addColumn<Token>("token");
        QTest::addColumn<QString>("method");
        QTest::addColumn<std::optional<QJsonObject>>("body");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("sentBody");

        const std::optional<QJsonObject> none;
        // QJsonObject keeps its keys sorted, so the text written has "n" before "name" whatever
        // the order here. The expected bodies below depend on that.
        const std::optional<QJsonObject> dict = QJsonObject{{"name", "x"}, {"n", 2}};
        QTest::newRow("GET signed out") << Token() << "GET" << none << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("GET signed in") << Token("tok") << "GET" << none << QByteArray("Bearer tok") << QByteArray()
                                       << QByteArray();
        QTest::newRow("empty token") << Token("") << "GET" << none << QByteArray("Bearer ") << QByteArray()
                                     << QByteArray();
        // A call without a body still sends {} with a JSON content type unless its method is
        // exactly "GET". The comparison is case-sensitive, as the lower-case row shows: "get" is
        // treated like DELETE and POST.
        QTest::newRow("DELETE no body") << Token("t") << "DELETE" << none << QByteArray("Bearer t")
                                        << QByteArray("application/json") << QByteArray("{}");
        QTest::newRow("lower-case get") << Token() << "get" << none << QByteArray() << QByteArray("application/json")
                                        << QByteArray("{}");
        QTest::newRow("POST no body") << Token() << "POST" << none << QByteArray() << QByteArray("application/json")
                                      << QByteArray("{}");
        // The exception for GET covers a missing body; one that was given is sent, with its
        // content type.
        QTest::newRow("GET with body") << Token() << "GET" << dict << QByteArray() << QByteArray("application/json")
                                       << QByteArray(R"({"n":2,"name":"x"})");
        QTest::newRow("PATCH with body") << Token("t") << "PATCH" << dict << QByteArray("Bearer t")
                                         << QByteArray("application/json") << QByteArray(R"({"n":2,"name":"x"})");
        // A reader may take a U+FEFF that starts a string's bytes for a byte
        // order mark (Qt's parser does, the local platform's too): it goes as
        // its escape.
        QTest::newRow("a U+FEFF in key and text")
            << Token() << "PUT"
            << std::optional<QJsonObject>(QJsonObject{{QStringLiteral("\uFEFFk"), QStringLiteral("\uFEFFv=spf1 \uFEFF")}})
            << QByteArray() << QByteArray("application/json") << QByteArray(R"({"\ufeffk":"\ufeffv=spf1 \ufeff"})");
    }
    void buildRequest()
    {
        QFETCH(Token, token);
        QFETCH(QString, method);
        QFETCH(std::optional<QJsonObject>, body);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, sentBody);

        // The path is already encoded and has a query. The full URL must keep both as they are:
        // decoding %20 would give an invalid address, and encoding it again would give %2520.
        const auto built = API(token).request(ApiPath::fromText(QStringLiteral("/projects/a%20b?x=1")), method, body);
        QVERIFY(built.ok());
        const QNetworkRequest& r = built->request;
        QCOMPARE(r.url().toString(QUrl::FullyEncoded), API::base() + "/projects/a%20b?x=1");
        QCOMPARE(built->method, method.toUtf8());
        QCOMPARE(r.rawHeader("User-Agent"), QByteArray("BremloMac/1.0 (macOS)"));
        QCOMPARE(r.rawHeader("Accept"), QByteArray("application/json"));
        // rawHeader() returns empty bytes both for a missing header and for an empty one, so
        // presence is compared separately from the value. The same goes for the content type and
        // for the body flag below.
        QCOMPARE(r.hasRawHeader("Authorization"), token.has_value());
        QCOMPARE(r.rawHeader("Authorization"), authorization);
        QCOMPARE(r.hasRawHeader("Content-Type"), !contentType.isEmpty());
        QCOMPARE(r.rawHeader("Content-Type"), contentType);
        QCOMPARE(built->hasBody, !sentBody.isEmpty());
        QCOMPARE(built->body, sentBody);
        // Qt counts this in milliseconds, so a transfer with no progress for 60 seconds is given
        // up.
        QCOMPARE(r.transferTimeout(), 60000);
    }

    // What reaches the server: exact method text, headers, body; no cookies.
    void wire_data() { buildRequest_data(); }
    void wire()
    {
        QFETCH(Token, token);
        QFETCH(QString, method);
        QFETCH(std::optional<QJsonObject>, body);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, sentBody);

        WireServer w;
        QVERIFY(w.ok());
        // The route is scripted under the method text of the row, so a "get" that was changed to
        // "GET" on the way would miss it. The {id} stands for a single segment, here a%20b.
        w.server().script(method.toUtf8(), "/api/things/{id}",
                          lp::Reply::raw(200, "{}", "application/json"));
        const HttpResult r = sendAndWait(API(token), "/things/a%20b", method, body);
        QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().text()));
        QCOMPARE(r->status, 200);

        // Exactly one entry also rules out a silent retry or a preliminary request.
        QCOMPARE(w.server().journal().size(), 1);
        const lp::Request got = w.server().last();
        QCOMPARE(got.method, method.toUtf8());
        QCOMPARE(got.path, QByteArray("/api/things/a%20b"));
        QCOMPARE(got.header("User-Agent"), QByteArray("BremloMac/1.0 (macOS)"));
        QCOMPARE(got.header("Accept"), QByteArray("application/json"));
        QCOMPARE(got.hasHeader("Authorization"), token.has_value());
        // White space around a header value is not part of it in HTTP, so "Bearer " may arrive as
        // "Bearer". Both sides are trimmed to compare what the wire can actually carry.
        QCOMPARE(got.header("Authorization").trimmed(), authorization.trimmed());
        QCOMPARE(got.header("Content-Type"), contentType);
        QCOMPARE(got.body, sentBody);
        QVERIFY(!got.hasHeader("Cookie"));
    }

    void cookiesNeverStoredOrSent()
    {
        WireServer w;
        QVERIFY(w.ok());
        lp::Reply setCookie = lp::Reply::raw(200, "{}");
        // The cookie's path and its Secure flag fit the second request, which goes to the same
        // https origin. A client that kept cookies would therefore send it to /api/b, and its
        // absence there shows that this one does not.
        setCookie.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("sid=abc; Path=/; Secure")));
        w.server().script("GET", "/api/a", setCookie);
        w.server().script("GET", "/api/b", lp::Reply::raw(200, "{}"));
        QVERIFY(sendAndWait(API(), "/a").ok());
        QVERIFY(sendAndWait(API(), "/b").ok());
        QVERIFY(!w.server().last().hasHeader("Cookie"));
    }

    // --- judging replies ----------------------------------------------------
    void check_data()
    {
        // A kind of -1 stands for no error; the others are the enum's values as int. The rows 199,
        // 299 and 300 mark the edges: success is 200 to 299, and what lies outside is refused,
        // status 0 included.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const int http = int(APIError::Kind::Http), unauth = int(APIError::Kind::Unauthorized),
                  forb = int(APIError::Kind::Forbidden);
        // For a success the body is not looked at here. Whether it can be decoded is a separate
        // question, judged later by decode().
        QTest::newRow("200") << 200 << QByteArray("garbage") << -1 << QString();
        QTest::newRow("299") << 299 << QByteArray() << -1 << QString();
        QTest::newRow("401 with message") << 401 << QByteArray(R"({"message":"nope"})") << unauth
                                          << "Your session has ended. Sign in again.";
        // A 403 is Forbidden with a fixed text when the server gives no usable message, even if
        // "error" is filled. With a message, as in the next row, it becomes a plain Http error
        // that shows the server's words. A 401 keeps its fixed text either way.
        QTest::newRow("403 no message") << 403 << QByteArray(R"({"message":"","error":"E"})") << forb
                                        << "This account is not allowed to do that.";
        QTest::newRow("403 with message") << 403 << QByteArray(R"({"message":"Owners only."})") << http
                                          << "Owners only.";
        QTest::newRow("500 error used when message empty") << 500 << QByteArray(R"({"message":"","error":"Boom"})")
                                                           << http << "Boom";
        QTest::newRow("500 message not text") << 500 << QByteArray(R"({"message":5})") << http
                                              << "Request failed (500).";
        QTest::newRow("500 html") << 500 << QByteArray("<html>oops</html>") << http << "Request failed (500).";
        QTest::newRow("400 array body") << 400 << QByteArray(R"(["message"])") << http << "Request failed (400).";
        QTest::newRow("404 message") << 404 << QByteArray(R"({"message":"Gone","error":"x"})") << http << "Gone";
        QTest::newRow("302 redirect") << 302 << QByteArray() << http << "Request failed (302).";
        QTest::newRow("not http") << 0 << QByteArray() << http << "Request failed (0).";
        QTest::newRow("199") << 199 << QByteArray() << http << "Request failed (199).";
        QTest::newRow("300") << 300 << QByteArray() << http << "Request failed (300).";
    }
    void check()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const auto err = API::check(HttpReply{status, body, {}});
        // The expected kind doubles as the answer to whether there is an error at all: -1 means
        // none, and anything from 0 up is an enum value.
        QCOMPARE(err.has_value(), kind >= 0);
        if (err) {
            QCOMPARE(int(err->kind()), kind);
            QCOMPARE(err->text(), text);
        }
    }

    // The error rule table: what the user reads for one refused reply under
    // each rule, side by side (textOr with the screen's fallback "Fallback.").
    void errorTextOrder_data()
    {
        // One row is one refused reply, and the columns after body hold what each rule makes of
        // it, in the order added here. The rows must be refusals, because the test needs an error
        // object from every rule it tries.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("serviceConfig");
        QTest::addColumn<QString>("flag"); // a watchlist flag's status change
        QTest::addColumn<QString>("backupDownload");
        const QString ended = QStringLiteral("Your session has ended. Sign in again.");
        const QString notAllowed = QStringLiteral("This account is not allowed to do that.");
        const QString fallback = QStringLiteral("Fallback.");
        QTest::newRow("401 bare") << 401 << QByteArray() << ended << ended << ended << ended << ended << "Could not update the flag (401)."
            << ended;
        // At a 401 some rules insist that the session has ended whatever the server says, while
        // the pages, flag and backup columns prefer its message. With just an "error" member, as
        // in the next row, the pages column alone still shows the server's text.
        QTest::newRow("401 message") << 401 << QByteArray(R"({"message":"Token expired"})") << ended
                                     << "Token expired" << ended << ended << ended << "Token expired"
            << "Token expired";
        QTest::newRow("401 error") << 401 << QByteArray(R"({"error":"Unauthorized"})") << ended << "Unauthorized"
                                   << ended << ended << ended << "Could not update the flag (401)."
            << ended;
        QTest::newRow("403 bare") << 403 << QByteArray("Forbidden") << notAllowed << "Request failed (403)."
                                  << notAllowed << notAllowed << notAllowed << "Could not update the flag (403)."
            << "Download failed (403).";
        // This row separates the rules that read "error" at a 403 from those that do not: pages,
        // database and serviceConfig show it, client and service keep the fixed refusal, and flag
        // and backupDownload use their own wording with the status.
        QTest::newRow("403 error only") << 403 << QByteArray(R"({"error":"Plan too small"})") << notAllowed
                                        << "Plan too small" << "Plan too small" << notAllowed << "Plan too small" << "Could not update the flag (403)."
            << "Download failed (403).";
        // The service column keeps the fixed text here even though the server sent a message; the
        // other columns show that message.
        QTest::newRow("403 message") << 403 << QByteArray(R"({"message":"Owners only."})") << "Owners only."
                                     << "Owners only." << "Owners only." << notAllowed << "Owners only." << "Owners only."
            << "Owners only.";
        // An empty message is not the same as a missing one. The client rule skips it and shows
        // "Bad input"; pages, database and flag take it as an answer without text and use the
        // screen's fallback; service and serviceConfig name the status, and backupDownload words
        // its own failure.
        QTest::newRow("empty message, error") << 400 << QByteArray(R"({"message":"","error":"Bad input"})")
                                              << "Bad input" << fallback << fallback << "Request failed (400)."
                                              << "Request failed (400)." << "Fallback."
            << "Download failed (400).";
        QTest::newRow("empty error") << 500 << QByteArray(R"({"error":""})") << "Request failed (500)." << fallback
                                     << fallback << "Request failed (500)." << "Request failed (500)." << "Could not update the flag (500)."
            << "Download failed (500).";
        // A message that is not text counts as missing, unlike the empty one above. The first five
        // columns then move on to "error", while the flag and backup rules do not read that member
        // and name the status.
        QTest::newRow("message not text") << 400 << QByteArray(R"({"message":5,"error":"Bad input"})")
                                          << "Bad input" << "Bad input" << "Bad input" << "Bad input" << "Bad input" << "Could not update the flag (400)."
            << "Download failed (400).";
        QTest::newRow("message wins") << 422 << QByteArray(R"({"message":"Name taken","error":"x"})")
                                      << "Name taken" << "Name taken" << "Name taken" << "Name taken" << "Name taken" << "Name taken"
            << "Name taken";
        QTest::newRow("neither") << 500 << QByteArray(R"({"detail":"x"})") << "Request failed (500)."
                                 << "Request failed (500)." << fallback << "Request failed (500)."
                                 << "Request failed (500)." << "Could not update the flag (500)."
            << "Download failed (500).";
        QTest::newRow("not JSON") << 502 << QByteArray("<html>Bad gateway</html>") << "Request failed (502)."
                                  << "Request failed (502)." << fallback << "Request failed (502)."
                                  << "Request failed (502)." << "Could not update the flag (502)."
            << "Download failed (502).";
        QTest::newRow("array body") << 500 << QByteArray(R"(["message"])") << "Request failed (500)."
                                    << "Request failed (500)." << fallback << "Request failed (500)."
                                    << "Request failed (500)." << "Could not update the flag (500)."
            << "Download failed (500).";
        // The service configuration rule reads only the first 64 KB of the body.
        const QByteArray late = "{\"pad\":\"" + QByteArray(70000, 'a') + "\",\"message\":\"late\"}";
        // The member sits after more than 70000 bytes of padding, while 64 KB are 65536. A text
        // cut there ends inside the padding string and is no longer valid JSON, which leaves the
        // serviceConfig column with the status alone.
        QTest::newRow("message past 64 KB") << 500 << late << "late" << "late" << "late" << "late"
                                            << "Request failed (500)." << "late"
            << "late";
    }
    void errorTextOrder()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, client);
        QFETCH(QString, pages);
        QFETCH(QString, flag);
        const auto c = API::check(HttpReply{status, body, {}});
        const auto p = API::check(HttpReply{status, body, {}}, ErrorRule::Pages);
        QVERIFY(c && p);
        QCOMPARE(c->text(), client);
        // Under the client rule an error has its own words in every row, so the fallback passed in
        // must not change the text.
        QCOMPARE(c->textOr(QStringLiteral("Fallback.")), client);
        QCOMPARE(p->textOr(QStringLiteral("Fallback.")), pages);
        const auto f = API::check(HttpReply{status, body, {}}, ErrorRule::AdminFlag);
        QVERIFY(f);
        QCOMPARE(f->textOr(QStringLiteral("Fallback.")), flag);
        QCOMPARE(f->status(), status);
        // Both keep what the server sent.
        QCOMPARE(c->status(), status);
        QCOMPARE(p->status(), status);
        QCOMPARE(c->body(), body);
        QCOMPARE(p->body(), body);

        // Each rule is paired with the name of the column that holds its expected text. The name
        // is looked up at run time, so it has to be spelled exactly as in addColumn.
        const std::pair<ErrorRule, const char*> tabRules[] = {
            {ErrorRule::Database, "database"}, {ErrorRule::Service, "service"}, {ErrorRule::ServiceConfig, "serviceConfig"},
            {ErrorRule::BackupDownload, "backupDownload"}};
        for (const auto& [rule, column] : tabRules) {
            const auto e = API::check(HttpReply{status, body, {}}, rule);
            QVERIFY(e);
            // QTEST takes the column by name, which is what allows a loop here; QFETCH would need
            // a separate variable for each rule.
            QTEST(e->textOr(QStringLiteral("Fallback.")), column);
            QCOMPARE(e->status(), status);
        }
        // A 2xx reply is no error under any rule.
        for (const ErrorRule rule : {ErrorRule::Client, ErrorRule::Pages, ErrorRule::Database, ErrorRule::Service,
                                     ErrorRule::ServiceConfig, ErrorRule::BackupDownload})
            QVERIFY(!API::check(HttpReply{204, body, {}}, rule));
    }

    void errorKeepsCode()
    {
        // The machine-readable code is kept beside the text whichever rule words the error. A code
        // that is not text, such as 17, is reported as absent rather than turned into "17". The
        // status 409 is a refusal, so check() has an error to dereference.
        const HttpReply reply{409, R"({"message":"Busy","code":"MESH_PENDING"})", {}};
        QCOMPARE(API::check(reply)->code(), std::optional<QString>("MESH_PENDING"));
        QCOMPARE(API::check(reply, ErrorRule::Pages)->code(), std::optional<QString>("MESH_PENDING"));
        QCOMPARE(API::check(HttpReply{409, R"({"code":17})", {}})->code(), std::optional<QString>());
    }

    void errorTextOrFallback_data()
    {
        // The first column is an index into the array of errors in the test, counted from 0. A new
        // row and its array entry have to be added at the same position.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cancelled") << 0 << "Fallback.";
        QTest::newRow("transport") << 1 << "Connection refused";
        QTest::newRow("transport without text") << 2 << "The network connection failed.";
        QTest::newRow("decoding") << 3 << "Unexpected response from /p.";
        QTest::newRow("local") << 4 << "Disk full";
        QTest::newRow("local without text") << 5 << "Fallback.";
        // This row and the next differ in how the error was made: http() with an empty text falls
        // back to naming the status, whereas refused() with none leaves the wording to the
        // screen's fallback.
        QTest::newRow("http without text") << 6 << "Request failed (500).";
        QTest::newRow("http with empty server text") << 7 << "Fallback.";
        QTest::newRow("time-out") << 8 << "The request timed out.";
    }
    void errorTextOrFallback()
    {
        QFETCH(int, which);
        QFETCH(QString, expected);
        const APIError errors[] = {
            APIError::cancelled(),      APIError::transport("Connection refused"), APIError::transport(""),
            APIError::decoding("/p"),   APIError::local("Disk full"),              APIError::local(""),
            APIError::http(500, ""),    APIError::refused(500, QString()),         APIError::timedOut(),
        };
        QCOMPARE(errors[which].textOr(QStringLiteral("Fallback.")), expected);
    }

    // --- path builders: fixed text and escaped segments ----------------------
    void pathBuilders()
    {
        QCOMPARE(WorkspacePaths::list(), QStringLiteral("/projects"));
        QCOMPARE(WorkspacePaths::workspace("acme"), QStringLiteral("/projects/acme"));
        // A name is one segment whatever it contains. The slash in "a b/c" becomes %2F, so it
        // cannot split the path and address something else.
        QCOMPARE(WorkspacePaths::deleteCode("a b/c"), QStringLiteral("/projects/a%20b%2Fc/delete-code"));
        QCOMPARE(WorkspacePaths::pin("acme"), QStringLiteral("/projects/acme/pin"));
        QCOMPARE(WorkspacePaths::leave("acme"), QStringLiteral("/projects/acme/leave"));
        QCOMPARE(CanvasPaths::services("a?b"), QStringLiteral("/projects/a%3Fb/services"));
        QCOMPARE(CanvasPaths::databases("acme"), QStringLiteral("/projects/acme/databases"));
        QCOMPARE(CanvasPaths::serviceStats("acme"), QStringLiteral("/projects/acme/services/stats"));
        QCOMPARE(CanvasPaths::databaseStats("acme"), QStringLiteral("/projects/acme/databases/stats"));
        // The same builder serves both kinds of node. The item inside the CanvasNode selects
        // /services or /databases, and its slug, escaped, becomes the last segment: web#1 gives
        // web%231, since a bare # would begin a fragment.
        ServiceItem svc;
        svc.slug = QStringLiteral("web#1");
        DatabaseItem db;
        db.slug = QStringLiteral("main");
        QCOMPARE(CanvasPaths::node("acme", CanvasNode(svc)), QStringLiteral("/projects/acme/services/web%231"));
        QCOMPARE(CanvasPaths::node("acme", CanvasNode(db)), QStringLiteral("/projects/acme/databases/main"));
        QCOMPARE(MeshPaths::workspaces(), QStringLiteral("/mesh/workspaces"));
        QCOMPARE(MeshPaths::status("é"), QStringLiteral("/projects/%C3%A9/mesh"));
        QCOMPARE(BillingPaths::usageLimits(), QStringLiteral("/subscription/usage-limits"));
        // A dot segment stays a segment the client refuses to send.
        QVERIFY(!API::isSafePath(WorkspacePaths::workspace("..").text()));
        // An empty name gives /projects//pin. The builder itself returns that path, and it is
        // isSafePath() that turns it down, so the refusal rests on the check made before sending.
        QVERIFY(!API::isSafePath(WorkspacePaths::pin("").text()));
    }

    // The paths that call sites once wrote by hand, now built in core/paths:
    // the same text on the wire as before.
    void handWrittenPaths_data()
    {
        // The rows store plain text, taken from each path by an explicit conversion. This goes one
        // way: a path yields its text, while the assertions at the top keep text from becoming a
        // path.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("me") << QString(AccountPaths::me()) << "/auth/me";
        QTest::newRow("cli sessions") << QString(AccountPaths::cliSessions()) << "/auth/cli/sessions";
        QTest::newRow("cli poll") << QString(AccountPaths::cliSessionsPoll()) << "/auth/cli/sessions/poll";
        QTest::newRow("locations") << QString(ServerPaths::available()) << "/nodes/available";
        QTest::newRow("network") << QString(WorkspacePaths::network("a b")) << "/projects/a%20b/network";
        QTest::newRow("mesh services") << QString(MeshPaths::services("acme")) << "/projects/acme/mesh/services";
        QTest::newRow("mesh service") << QString(MeshPaths::service("acme", "web/1"))
                                      << "/projects/acme/mesh/services/web%2F1";
        QTest::newRow("mesh private") << QString(MeshPaths::servicePrivate("acme", "web"))
                                      << "/projects/acme/mesh/services/web/private";
        QTest::newRow("mesh check") << QString(MeshPaths::serviceCheck("acme", "web"))
                                    << "/projects/acme/mesh/services/web/check";
        QTest::newRow("github status") << QString(GitHubPaths::status()) << "/auth/github/status";
        // An empty search leaves its parameter out instead of sending "search=" with no value. The
        // optional repository address of collaborators() is treated the same way.
        QTest::newRow("repos") << QString(GitHubPaths::repos("")) << "/github/repos?page=1";
        QTest::newRow("repos search") << QString(GitHubPaths::repos("a b&c")) << "/github/repos?page=1&search=a%20b%26c";
        QTest::newRow("branches") << QString(GitHubPaths::branches("o/x", "r s")) << "/github/repos/o%2Fx/r%20s/branches";
        QTest::newRow("collaborators") << QString(GitHubPaths::collaborators()) << "/github/collaborators";
        QTest::newRow("collaborators of") << QString(GitHubPaths::collaborators("https://g/x"))
                                          << "/github/collaborators?repoUrl=https%3A%2F%2Fg%2Fx";
        QTest::newRow("templates") << QString(CreatePaths::templates("acme")) << "/projects/acme/marketplace/templates";
        QTest::newRow("marketplace") << QString(CreatePaths::marketplace("acme")) << "/projects/acme/marketplace";
        QTest::newRow("blank") << QString(CreatePaths::blank("acme")) << "/projects/acme/blank";
        QTest::newRow("windows") << QString(CreatePaths::windows("a?")) << "/projects/a%3F/windows";
        QTest::newRow("cli audit") << QString(ActivityPaths::cliAudit(8)) << "/audit?source=cli&limit=8";
        QTest::newRow("writes audit") << QString(ActivityPaths::writesAudit("we b", 6))
                                      << "/audit?search=we%20b&writesOnly=1&limit=6";
        QTest::newRow("activity") << QString(ActivityPaths::stream()) << "/events/activity";
        // Stop and start are built on whatever path they are given. Here that is the list of
        // services, so the result addresses the whole workspace rather than one service.
        const ApiPath svc = CanvasPaths::services("acme");
        QTest::newRow("stop") << QString(ServicePaths::stop(svc)) << "/projects/acme/services/stop";
        QTest::newRow("start") << QString(ServicePaths::start(svc)) << "/projects/acme/services/start";
    }
    void handWrittenPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(path, expected);
    }

    // The paths under a drawer's node start from its reference; ids are
    // segments, file paths and names query values.
    void nodePaths()
    {
        // The id and the slug differ on purpose, so the checks can tell them apart: the reference
        // keeps "s1" as its id, while its path is made from the slug.
        ServiceItem svc;
        svc.id = QStringLiteral("s1");
        svc.slug = QStringLiteral("web#1");
        DatabaseItem db;
        db.slug = QStringLiteral("main");
        const NodeRef service = NodeRef::of(QStringLiteral("acme"), CanvasNode(svc));
        const NodeRef database = NodeRef::of(QStringLiteral("acme"), CanvasNode(db));
        QVERIFY(service.isService());
        QVERIFY(!database.isService());
        QCOMPARE(service.id, QStringLiteral("s1"));
        QCOMPARE(service.path(), CanvasPaths::node("acme", CanvasNode(svc)));
        QCOMPARE(database.path(), QStringLiteral("/projects/acme/databases/main"));

        // The builders below append to this path and must leave it as it is. It already contains
        // web%231, and escaping it a second time would give web%25231, which names another
        // service.
        const ApiPath s = service.path();
        QCOMPARE(ServicePaths::envVar(s, "A/B"), s + "/env/A%2FB");
        QCOMPARE(ServicePaths::redeploy(s, "d 1"), s + "/deployments/d%201/redeploy");
        QCOMPARE(ServicePaths::deploymentsLatest(s, 8), s + "/deployments?limit=8");
        QCOMPARE(ServicePaths::metricsHistory(s, 24), s + "/metrics/history?hours=24");
        // Without a target the query disappears entirely. With one, the value follows the query
        // rules: n~1&x keeps its tilde, and the ampersand becomes %26 so that it cannot start
        // another parameter.
        QCOMPARE(ServicePaths::migratePreflight(s, std::nullopt), s + "/migrate/preflight");
        QCOMPARE(ServicePaths::migratePreflight(s, QStringLiteral("n~1&x")), s + "/migrate/preflight?targetNodeId=n~1%26x");
        QCOMPARE(ServicePaths::domainVerify(ServicePaths::domain(s, "x")), s + "/domains/x/verify");
        QCOMPARE(ServicePaths::portDomainRename(s, "p"), s + "/port-domains/p/rename");

        const ApiPath d = database.path();
        // Paths are built in steps: the table's path comes first, its name escaped as a segment,
        // and tableData() then adds the suffix and the paging.
        QCOMPARE(DatabasePaths::tableData(DatabasePaths::table(d, "a b"), 50, 100), d + "/tables/a%20b/data?limit=50&offset=100");
        QCOMPARE(DatabasePaths::user(d, "u/1"), d + "/users/u%2F1");
        QCOMPARE(DatabasePaths::privateNetwork(d), d + "/private");

        const ApiPath v = StoragePaths::volume(s, "v1");
        QCOMPARE(v, s + "/volumes/v1");
        // An empty folder means no path parameter, for listing and for uploading alike. In
        // upload() the name then becomes the first parameter and takes the question mark, as the
        // next lines show.
        QCOMPARE(StoragePaths::files(v, ""), v + "/files");
        QCOMPARE(StoragePaths::files(v, "/a b"), v + "/files?path=%2Fa%20b");
        QCOMPARE(StoragePaths::upload(v, "", "x&y.txt"), v + "/files/upload?name=x%26y.txt");
        QCOMPARE(StoragePaths::upload(v, "/d", "x"), v + "/files/upload?path=%2Fd&name=x");
        QCOMPARE(StoragePaths::content(v, "/f", true), v + "/files/content?path=%2Ff&download=1");
        QCOMPARE(StoragePaths::snapshotRestore(v, "s 1"), v + "/snapshots/s%201/restore");

        QCOMPARE(LogsPaths::runtime(s, 200), s + "/logs?lines=200");
        QCOMPARE(LogsPaths::live(s, 200), s + "/logs/live?backlog=200");
        QCOMPARE(LogsPaths::databaseTail(d, 100), d + "/logs?tail=100");
    }

    // --- path segments and query values -------------------------------------
    void seg_data()
    {
        // Letters, digits, hyphen, underscore and dot pass unchanged; anything else is written as
        // the percent-escaped bytes of its UTF-8 form, so é takes two escapes and the emoji four.
        // A lone surrogate has no UTF-8 form and yields an empty segment, which the check before
        // sending then refuses.
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("plain") << "Az09-_." << "Az09-_.";
        QTest::newRow("space") << "a b" << "a%20b";
        QTest::newRow("slash") << "a/b" << "a%2Fb";
        QTest::newRow("tilde") << "~x" << "%7Ex";
        QTest::newRow("question") << "a?b" << "a%3Fb";
        QTest::newRow("percent") << "100%" << "100%25";
        QTest::newRow("e acute") << QStringLiteral("é") << "%C3%A9";
        QTest::newRow("emoji") << QStringLiteral("\U0001F600") << "%F0%9F%98%80";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << "";
    }
    void seg()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(API::seg(in), out);
    }

    void queryValue_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // The tilde is where the two escapers part: a query value keeps it, whereas seg() writes
        // %7E. Swapping one for the other would change the text on the wire.
        QTest::newRow("keeps tilde") << "a~b-c_d.e" << "a~b-c_d.e";
        // Many servers read a bare plus in a query as a space, so it has to be escaped to survive
        // as itself.
        QTest::newRow("plus") << "a+b" << "a%2Bb";
        QTest::newRow("amp eq") << "a&b=c" << "a%26b%3Dc";
        QTest::newRow("space") << "a b" << "a%20b";
    }
    void queryValue()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(API::queryValue(in), out);
    }

    // A dot or empty segment would let Qt rewrite the path (even encoded), so
    // such a call fails with nothing sent.
    void unsafePathsAreNotSent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("dot dot") << "/projects/../services";
        QTest::newRow("dot") << "/projects/./x";
        QTest::newRow("encoded dot dot") << "/projects/%2E%2E/x";
        QTest::newRow("lower encoded") << "/projects/%2e./x";
        // Escaping does not help here: the dot is among the characters seg() keeps, so ".." comes
        // out unchanged. The path has to be checked after it is put together.
        QTest::newRow("seg of dot dot") << "/projects/w/services/" + API::seg(QStringLiteral(".."));
        QTest::newRow("empty segment") << "/projects//services";
        QTest::newRow("seg of empty") << "/projects/" + API::seg(QString()) + "/x";
        QTest::newRow("trailing slash") << "/projects/";
        QTest::newRow("no leading slash") << "projects";
        // The query is set aside before the segments are judged, so the last segment here is ".."
        // and not "..?x=1".
        QTest::newRow("dot dot before query") << "/a/..?x=1";
        QTest::newRow("bad percent") << "/a/%zz";
        QTest::newRow("space") << "/a b";
    }
    void unsafePathsAreNotSent()
    {
        QFETCH(QString, path);
        WireServer w;
        QVERIFY(w.ok());
        const HttpResult r = sendAndWait(API(QStringLiteral("t")), path, QStringLiteral("DELETE"));
        QVERIFY(!r.ok());
        QCOMPARE(r.error().kind(), APIError::Kind::BadUrl);
        // The error alone would not show that nothing went out. The empty journal does: no request
        // reached the server, not even one it had no route for.
        QVERIFY(w.server().journal().isEmpty());
    }

    void dotsInsideSegmentsAreFine()
    {
        WireServer w;
        QVERIFY(w.ok());
        w.server().script("GET", "/api/files/{name}", lp::Reply::raw(200, "{}"));
        // The refusal concerns segments that are exactly one or two dots. Three dots, or a name
        // that merely starts with one, are ordinary names and must arrive unaltered.
        QVERIFY(sendAndWait(API(), "/files/" + API::seg(QStringLiteral("...")), QStringLiteral("GET")).ok());
        QVERIFY(sendAndWait(API(), "/files/" + API::seg(QStringLiteral(".env")), QStringLiteral("GET")).ok());
        QCOMPARE(w.server().journal().size(), 2);
        QCOMPARE(w.server().journal().at(1).path, QByteArray("/api/files/.env"));
    }

    void nonFiniteBodyIsNotSent_data()
    {
        QTest::addColumn<double>("value");
        // JSON has no form for these numbers, and Qt would write them as null. Refusing the body
        // keeps a limit from silently turning into "no value" on the server.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
    }
    void nonFiniteBodyIsNotSent()
    {
        QFETCH(double, value);
        WireServer w;
        QVERIFY(w.ok());
        // The bad number sits in an object within an array within an object, so a check of the
        // top-level members alone would miss it.
        const QJsonObject nested{{"limits", QJsonArray{1, QJsonObject{{"cpu", value}}}}};
        const HttpResult r = sendAndWait(API(), "/things", QStringLiteral("PATCH"), nested);
        QVERIFY(!r.ok());
        QCOMPARE(r.error().kind(), APIError::Kind::BadBody);
        QVERIFY(w.server().journal().isEmpty());
    }

    // A body written aside goes out as send() writes it, headers included;
    // one JSON cannot carry is not sent.
    void sendAsideWritesTheBodyOnAWorker_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("sent");
        // The size stays at 2 MiB of UTF-16 units: the three characters put in take four units,
        // since the emoji needs two. The text begins with U+FEFF and ends in a quote, so both ends
        // need escaping and a truncated or wrongly joined body would show.
        QString doc(2 * 1024 * 1024, QLatin1Char('a'));
        doc.replace(0, 4, QStringLiteral("\uFEFF\u00E9\U0001F600"));
        doc[doc.size() - 1] = QLatin1Char('"');
        QTest::newRow("megabytes") << QJsonObject{{"content", doc}, {"baseVersion", 7}} << true;
        QTest::newRow("empty") << QJsonObject() << true;
        QTest::newRow("nan") << QJsonObject{{"x", std::numeric_limits<double>::quiet_NaN()}} << false;
    }
    void sendAsideWritesTheBodyOnAWorker()
    {
        QFETCH(QJsonObject, body);
        QFETCH(bool, sent);
        WireServer w;
        QVERIFY(w.ok());
        w.server().script("PUT", "/api/doc", lp::Reply::raw(200, "{}", "application/json"));
        QObject owner;
        // Starting at true makes the check below fail if the function never runs. The flag is
        // atomic because a worker writes it while this thread reads it.
        std::atomic<bool> onMain{true};
        QThread* main = QThread::currentThread();
        // The function runs on another thread, so it holds its own copy of the body. The flag may
        // be taken by reference because the test waits for the call to end before leaving.
        Call* call = API().sendAside(ApiPath::fromText("/doc"), QStringLiteral("PUT"),
                                     [body, main, &onMain] {
                                         onMain = QThread::currentThread() == main;
                                         return body;
                                     },
                                     &owner);
        const HttpResult r = waitFor(call);
        QVERIFY(!onMain);
        if (!sent) {
            QVERIFY(!r.ok());
            QCOMPARE(r.error().kind(), APIError::Kind::BadBody);
            QVERIFY(w.server().journal().isEmpty());
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().text()));
        QCOMPARE(w.server().journal().size(), 1);
        const lp::Request got = w.server().last();
        // The ordinary builder, given the same object, supplies the expected bytes. Both ways of
        // sending therefore have to agree exactly, escapes included, and not merely parse to the
        // same value.
        const Result<BuiltRequest> expected = API().request(ApiPath::fromText("/doc"), QStringLiteral("PUT"), body);
        QVERIFY(expected.ok());
        QCOMPARE(got.body, expected->body);
        QCOMPARE(got.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(QJsonDocument::fromJson(got.body).object(), body);
    }

    // A call cancelled, or gone with its owner, while its body is written
    // sends nothing; the cancelled one still hears of it once.
    void sendAsideCancelledBeforeItGoes_data()
    {
        QTest::addColumn<bool>("ownerGoes");
        QTest::newRow("cancelled") << false;
        QTest::newRow("owner gone") << true;
    }
    void sendAsideCancelledBeforeItGoes()
    {
        QFETCH(bool, ownerGoes);
        WireServer w;
        QVERIFY(w.ok());
        w.server().script("PUT", "/api/doc", lp::Reply::raw(200, "{}", "application/json"));
        // Two semaphores put the steps in a fixed order: began reports that the worker is writing
        // the body, and gate holds it there until the call has been cancelled or destroyed. They
        // are shared with the function, so they outlive this slot if the worker is still using
        // them.
        auto gate = std::make_shared<QSemaphore>();
        auto began = std::make_shared<QSemaphore>();
        auto* owner = new QObject;
        int heard = 0;
        std::optional<HttpResult> got;
        // The guarded pointer turns null when the call is destroyed, which lets the test see that
        // deleting the owner took the call along.
        QPointer<Call> call = API().sendAside(ApiPath::fromText("/doc"), QStringLiteral("PUT"),
                                              [gate, began] {
                                                  began->release();
                                                  gate->acquire();
                                                  return QJsonObject{{"a", 1}};
                                              },
                                              owner);
        call->then(owner, [&](const HttpResult& r) {
            ++heard;
            got = r;
        });
        // Without this wait the cancel could come before the worker had started, and the case
        // under test, a body half written, would not occur.
        QVERIFY(began->tryAcquire(1, kWaitMs));
        if (ownerGoes) {
            delete owner;
            // Cleared so that the delete at the end does nothing in this case; deleting a null
            // pointer is allowed.
            owner = nullptr;
            QVERIFY(!call);
        } else {
            call->cancel();
        }
        gate->release();
        QThreadPool::globalInstance()->waitForDone(kWaitMs);
        // The pool is finished by now, but a request would start from the event loop. Running it
        // for 50 ms gives a wrongly sent one time to show up in the journal.
        QTest::qWait(50);
        QVERIFY(w.server().journal().isEmpty());
        QCOMPARE(heard, ownerGoes ? 0 : 1);
        if (!ownerGoes)
            QVERIFY(got->isCancelled());
        delete owner;
    }

    // --- notifications --------------------------------------------------------
    void notifications_data()
    {
        // A 401 ends the session if the request carried a token, and an empty one counts. A 403 is
        // announced for paths beginning with /admin, token or not. That is a plain text prefix, so
        // /administrators matches too. Other statuses, and a 403 elsewhere, announce nothing.
        QTest::addColumn<Token>("token");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("forbidden");
        QTest::newRow("401 with token") << Token("abc") << 401 << "/projects" << true << false;
        QTest::newRow("401 empty token") << Token("") << 401 << "/projects" << true << false;
        QTest::newRow("401 no token") << Token() << 401 << "/auth/cli/sessions" << false << false;
        QTest::newRow("403 admin") << Token("abc") << 403 << "/admin/overview" << false << true;
        QTest::newRow("403 admin prefix only") << Token() << 403 << "/administrators" << false << true;
        QTest::newRow("403 projects") << Token("abc") << 403 << "/projects/x" << false << false;
        QTest::newRow("401 admin") << Token("abc") << 401 << "/admin/health" << true << false;
        QTest::newRow("500 admin") << Token("abc") << 500 << "/admin/health" << false << false;
    }
    void notifications()
    {
        QFETCH(Token, token);
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(bool, ended);
        QFETCH(bool, forbidden);

        WireServer w;
        QVERIFY(w.ok());
        w.server().script("GET", "/api" + path, lp::Reply::raw(status, R"({"message":"m"})"));
        // The spies have to exist before the request is sent, since they record just the signals
        // emitted from then on.
        QSignalSpy endedSpy(AppEvents::instance(), &AppEvents::sessionEnded);
        QSignalSpy forbiddenSpy(AppEvents::instance(), &AppEvents::adminForbidden);
        const HttpResult r = sendAndWait(API(token), path);
        // A 401 or 403 still counts as a delivered reply at this level. The result fails when no
        // reply was obtained; judging the status is left to check().
        QVERIFY(r.ok());
        QCOMPARE(r->status, status);
        QCOMPARE(endedSpy.size(), ended ? 1 : 0);
        if (ended)
            QCOMPARE(endedSpy.at(0).at(0).toString(), *token); // carries the request's own token
        QCOMPARE(forbiddenSpy.size(), forbidden ? 1 : 0);
    }

    // --- redirects -----------------------------------------------------------
    void redirectsAreReturnedNotFollowed()
    {
        WireServer w;
        QVERIFY(w.ok());
        lp::Reply redirect = lp::Reply::raw(302, R"({"note":"moved"})");
        // The target is a working route on the same server, so following the redirect would
        // succeed and show as status 200 with two journal entries.
        redirect.headers.append(qMakePair(QByteArray("Location"), w.server().origin().toString().toUtf8() + "/api/elsewhere"));
        w.server().script("GET", "/api/here", redirect);
        w.server().script("GET", "/api/elsewhere", lp::Reply::raw(200, "{}"));
        const HttpResult r = sendAndWait(API(QStringLiteral("secret")), "/here");
        QVERIFY(r.ok());
        QCOMPARE(r->status, 302);
        QCOMPARE(r->body, QByteArray(R"({"note":"moved"})"));
        QCOMPARE(API::check(r.value())->text(), QStringLiteral("Request failed (302)."));
        QCOMPARE(w.server().journal().size(), 1); // never followed, so the token went nowhere else
    }

    void redirectToOtherHostGetsNoToken()
    {
        WireServer w;
        QVERIFY(w.ok());
        lp::Reply redirect = lp::Reply::empty(307);
        // A 307 asks the client to repeat the request with the same method and body at another
        // origin, which is how a token could travel there. Getting the 307 itself back shows that
        // the reply was handed over instead.
        redirect.headers.append(qMakePair(QByteArray("Location"), QByteArray("https://localhost:1/api/x")));
        w.server().script("POST", "/api/here", redirect);
        const HttpResult r = sendAndWait(API(QStringLiteral("secret")), "/here", QStringLiteral("POST"));
        QVERIFY(r.ok());
        QCOMPARE(r->status, 307);
        QCOMPARE(w.server().journal().size(), 1);
    }

    // --- transport failures, cancellation ----------------------------------
    void droppedConnectionIsTransportError()
    {
        WireServer w;
        QVERIFY(w.ok());
        lp::Reply drop;
        drop.drop = true;
        w.server().script("GET", "/api/x", drop, -1); // Qt retries once on a reused connection
        const HttpResult r = sendAndWait(API(), "/x");
        QVERIFY(!r.ok());
        QCOMPARE(r.error().kind(), APIError::Kind::Transport);
        // The wording comes from the network layer and is not fixed here, but there must be some,
        // since the user reads it.
        QVERIFY(!r.error().text().isEmpty());
    }

    void untrustedCertificateFails()
    {
        WireServer w;
        QVERIFY(w.ok());
        // Same origin, but without trusting the local CA.
        QVERIFY(Config::overrideForTests(w.server().origin(), {}));
        w.server().script("GET", "/api/x", lp::Reply::raw(200, "{}"));
        const HttpResult r = sendAndWait(API(QStringLiteral("t")), "/x");
        QVERIFY(!r.ok());
        QCOMPARE(r.error().kind(), APIError::Kind::Transport);
        QVERIFY(w.server().journal().isEmpty());
    }

    void cancelDeliversCancelled()
    {
        WireServer w;
        QVERIFY(w.ok());
        auto hold = std::make_shared<lp::Hold>(); // never let go: the call ends first
        w.server().script("GET", "/api/slow", lp::Reply::held(lp::Reply::raw(200, "{}"), hold));
        QObject owner;
        Call* call = API().send(ApiPath::fromText("/slow"), &owner);
        std::optional<HttpResult> got;
        call->then(&owner, [&](const HttpResult& r) { got = r; });
        // Waits until the server has the request, so that the cancel meets a call in flight and
        // not one still connecting.
        QTRY_COMPARE_WITH_TIMEOUT(w.server().journal().size(), 1, kWaitMs);
        call->cancel();
        // No event loop runs between the cancel and this check, so the handler must be called from
        // within cancel() itself.
        QVERIFY(got);
        QVERIFY(got->isCancelled());
    }

    void destroyedOwnerNeverHearsBack()
    {
        WireServer w;
        QVERIFY(w.ok());
        auto hold = std::make_shared<lp::Hold>();
        w.server().script("GET", "/api/slow", lp::Reply::held(lp::Reply::raw(200, "{}"), hold));
        bool ran = false;
        auto* owner = new QObject;
        QPointer<Call> call = API().send(ApiPath::fromText("/slow"), owner);
        call->then(owner, [&](const HttpResult&) { ran = true; });
        // The server is now holding the answer back, so the owner is destroyed while its call is
        // truly waiting for it.
        QTRY_COMPARE_WITH_TIMEOUT(hold->waiting(), 1, kWaitMs);
        delete owner;
        QVERIFY(!call); // the handler went with its call
        // The slow answer is let go, then a later request is answered: the
        // slow answer, had it been delivered, would have come first.
        hold->release();
        w.server().script("GET", "/api/later", lp::Reply::raw(200, "{}"));
        QVERIFY(sendAndWait(API(), QStringLiteral("/later")).ok());
        QVERIFY(!ran);
    }

    // --- typed decoding -----------------------------------------------------
    void decode_data()
    {
        // One table covers plain and optional decoding. The optional column picks the type, and
        // the result column folds the three outcomes into a single text so they can be compared in
        // one line.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("optional");
        QTest::addColumn<QString>("result"); // "rec:<id>", "none" or the error text
        QTest::newRow("record") << "/r" << 200 << QByteArray(R"({"id":"a","x":1})") << false << "rec:a";
        QTest::newRow("empty body plain") << "/r" << 200 << QByteArray() << false << "Unexpected response from /r.";
        // An empty body is not the same as null. Null is a valid answer for an optional record and
        // gives "none"; zero bytes are not JSON and remain an error for both types.
        QTest::newRow("empty body optional") << "/r" << 200 << QByteArray() << true << "Unexpected response from /r.";
        QTest::newRow("null optional") << "/r" << 200 << QByteArray("null") << true << "none";
        QTest::newRow("null plain") << "/r" << 200 << QByteArray("null") << false << "Unexpected response from /r.";
        QTest::newRow("query cut") << "/r/x?a=1&b=2" << 200 << QByteArray("{}") << false
                                   << "Unexpected response from /r/x.";
        // The status is judged before the body, so a refused reply yields the server's refusal and
        // not a complaint about the missing id.
        QTest::newRow("401 not decoding") << "/r" << 401 << QByteArray("{}") << false
                                          << "Your session has ended. Sign in again.";
        QTest::newRow("403 message") << "/r" << 403 << QByteArray(R"({"message":"No."})") << true << "No.";
        QTest::newRow("missing member") << "/r" << 201 << QByteArray(R"({"x":1})") << false
                                        << "Unexpected response from /r.";
    }
    // A value dropped aside is freed once, on a thread of the pool, and the
    // caller's copy is gone at once.
    void dropAsideFreesOnAWorker()
    {
        // Notes the thread its destructor runs on. The list is shared, so it outlives the value,
        // and the null check covers a Held that was given no list.
        struct Held {
            std::shared_ptr<QList<QThread*>> freedOn;
            ~Held()
            {
                if (freedOn)
                    freedOn->append(QThread::currentThread());
            }
        };
        auto freedOn = std::make_shared<QList<QThread*>>();
        auto value = std::make_shared<Held>();
        value->freedOn = freedOn;
        API::dropAside(std::move(value));
        QVERIFY(!value);
        // Waiting for the pool also makes the list readable here: the worker's append is complete
        // before this returns.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        // A size of 1 shows that the destructor ran once, and the thread check after it that this
        // did not happen on the caller's thread.
        QCOMPARE(freedOn->size(), 1);
        QVERIFY(freedOn->first() != QThread::currentThread());
    }

    void decode()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, optional);
        QFETCH(QString, result);
        const HttpReply reply{status, body, {}};
        QString got;
        if (optional) {
            const auto r = API::decode<std::optional<Rec>>(path, reply);
            // The order of the tests matters: the value may be read only after ok() holds, and the
            // record inside it only after the optional proves to be set.
            got = !r.ok() ? r.error().text() : r.value() ? "rec:" + r.value()->id : QStringLiteral("none");
        } else {
            const auto r = API::decode<Rec>(path, reply);
            got = r.ok() ? "rec:" + r->id : r.error().text();
        }
        QCOMPARE(got, result);
    }

    void getDecodesOverTheWire()
    {
        WireServer w;
        QVERIFY(w.ok());
        w.server().script("GET", "/api/rec", lp::Reply::raw(200, R"({"id":"z"})"));
        w.server().script("POST", "/api/rec", lp::Reply::raw(200, R"({"nope":1})"));
        QObject owner;
        std::optional<Result<Rec>> got, posted;
        // Both calls share one owner and are in flight together. Nothing fixes which answer comes
        // first, so the wait below asks for both. The POST answer has status 200 but no id, which
        // turns it into a decoding error.
        API().get<Rec>(ApiPath::fromText("/rec"), &owner, [&](const Result<Rec>& r) { got = r; });
        API().post<Rec>(ApiPath::fromText("/rec"), QJsonObject{{"a", 1}}, &owner, [&](const Result<Rec>& r) { posted = r; });
        QTRY_VERIFY_WITH_TIMEOUT(got && posted, kWaitMs);
        QVERIFY(got->ok());
        QCOMPARE(got->value().id, QStringLiteral("z"));
        QVERIFY(!posted->ok());
        QCOMPARE(posted->error().text(), QStringLiteral("Unexpected response from /rec."));
    }

    void configAcceptsHttpsOnly()
    {
        // An override must be https, name a host and carry no path. The three refused here leave
        // the configuration untouched, which the next check of the base shows. That check also
        // needs the default to be in place, so earlier overrides must have been undone by then.
        QVERIFY(!Config::overrideForTests(QUrl("http://127.0.0.1:1"), {}));
        QVERIFY(!Config::overrideForTests(QUrl("https://"), {}));
        QVERIFY(!Config::overrideForTests(QUrl("https://h/path"), {}));
        QCOMPARE(Config::apiBase(), QStringLiteral("https://bremlo.example/api"));
        QVERIFY(Config::overrideForTests(QUrl("https://h.test"), {}));
        QCOMPARE(Config::apiBase(), QStringLiteral("https://h.test/api"));
        // The override lasts for the whole process, so it is taken back before another test can
        // pick up the made-up host.
        Config::resetForTests();
    }
};

// Supplies main() with an application object, which the network classes and the queued hand-overs
// depend on. Because the class with Q_OBJECT is defined in a source file, its generated
// meta-object code has to be included after it.
QTEST_MAIN(TestAPI)
#include "tst_api.moc"
