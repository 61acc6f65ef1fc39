/*
 * Checks an in-process HTTPS and WebSocket server, and the platform of sign-in, access rules and
 * typed records built on it, largely by sending it real requests over loopback TLS. A request
 * leaves through Client, which trusts the CA the server hands out, and comes back as a Fetched
 * copy; the server's side of the same exchange is then read from its journal. Each network test
 * builds its own server or platform, so routes, scripts and journal entries do not carry over. A
 * server must be started before its origin or port is used, and a script must be set before the
 * request it is to answer.
 */
#include "Platform.h"
#include "SampleData.h"
#include "routes/RouteKit.h"
#include "Server.h"
#include "state/BillingState.h"
#include "state/CanvasState.h"

#include <QtTest>
#include <QWebSocket>

namespace {

// An upper bound in milliseconds, not a delay: the waits that use it return as soon as their
// condition holds.
constexpr int kWait = kWaitMs;

// Holds copies of what a reply had to say, because Client::wait() deletes the reply before it
// returns.
struct Fetched {
    // Stays 0 when no status line arrived: the attribute is then an invalid QVariant, and toInt()
    // turns that into 0.
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QList<QSslError> sslErrors;
    QList<QNetworkReply::RawHeaderPair> headers;
    QSslCertificate peer;

    // Returns the first match. A missing header and an empty one both come back empty, so a check
    // for absence can't rest on this.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        }
        return {};
    }
    // A body that is empty, malformed or not an object at the top level gives an empty object, so
    // members read from it fall back to their defaults instead of failing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// A QNetworkAccessManager that trusts the local platform's CA (or nothing extra).
class Client {
public:
    explicit Client(const QSslCertificate& ca = QSslCertificate())
    {
        // Works on a copy of the default configuration, so the extra CA is trusted by this client
        // alone and not by the whole process.
        m_ssl = QSslConfiguration::defaultConfiguration();
        m_ssl.setProtocol(QSsl::TlsV1_2OrLater);
        if (!ca.isNull())
            m_ssl.addCaCertificate(ca);
        // A redirect would be handed to the test as it is, not followed, so the status seen
        // belongs to the request that was sent.
        m_nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

    // Lets a QWebSocket, which does not go through m_nam, connect with the same trust.
    QSslConfiguration ssl() const { return m_ssl; }

    // target: raw, already encoded path and query ("/api/x?y=1").
    QNetworkReply* start(const QUrl& origin, const QByteArray& method, const QByteArray& target,
                         const QByteArray& body = {}, const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        // Parsing the joined bytes as an encoded URL keeps escapes such as "%2F" as they are;
        // setting the path from decoded text would lose the difference between "a%2Fb" and "a/b".
        // The origin must end without a slash, since the target brings its own.
        QNetworkRequest req(QUrl::fromEncoded(origin.toEncoded() + target));
        req.setSslConfiguration(m_ssl);
        for (const auto& h : headers)
            req.setRawHeader(h.first, h.second);
        // A body with no stated type goes out as JSON. A Content-Type from the caller wins, which
        // is why the caller's headers are set first.
        if (!body.isEmpty() && !req.hasRawHeader("Content-Type"))
            req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // Takes the verb as bytes, so PATCH, DELETE and even a lower-case "patch" share one path
        // with GET and POST.
        QNetworkReply* reply = m_nam.sendCustomRequest(req, method, body);
        // The errors are only noted, and ignoreSslErrors() is not called, so an untrusted
        // certificate still fails the handshake. The list belongs to the client, not to the reply:
        // with two replies running, the later report replaces the earlier one.
        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [this](const QList<QSslError>& e) {
            m_lastSslErrors = e;
        });
        return reply;
    }

    // Takes over the reply and deletes it, so the caller's pointer is dead afterwards. If the
    // limit passes first, the result holds whatever had arrived by then.
    Fetched wait(QNetworkReply* reply)
    {
        // A reply that is already finished will not emit finished() again; a spy set up now would
        // sit out the whole limit. This matters for aborted replies and for those a test has
        // already watched to the end.
        if (!reply->isFinished()) {
            QSignalSpy spy(reply, &QNetworkReply::finished);
            spy.wait(kWait);
        }
        Fetched f;
        f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An aborted reply has been closed, and reading from a closed device only produces a
        // warning.
        if (reply->isOpen())
            f.body = reply->readAll();
        f.error = reply->error();
        f.sslErrors = m_lastSslErrors;
        f.headers = reply->rawHeaderPairs();
        f.peer = reply->sslConfiguration().peerCertificate();
        // Cleared so that the next fetch does not report the errors of this one.
        m_lastSslErrors.clear();
        // A plain delete will do because wait() is called from the test bodies, not from a slot
        // that the reply itself is running.
        delete reply;
        return f;
    }

    // The blocking form, for tests that don't need to act while the request is under way. Those
    // that do call start() and wait() separately.
    Fetched fetch(const QUrl& origin, const QByteArray& method, const QByteArray& target, const QByteArray& body = {},
                  const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        return wait(start(origin, method, target, body, headers));
    }

private:
    QNetworkAccessManager m_nam;
    QSslConfiguration m_ssl;
    // Filled by the sslErrors signal and emptied by wait(), which moves its contents into the
    // Fetched it returns.
    QList<QSslError> m_lastSslErrors;
};

// Names the source of an answer in its body, so a test can tell a route from a script, or one
// script from another, when both would match the same request.
lp::Reply tagged(const QString& tag, int status = 200)
{
    return lp::Reply::json(QJsonObject{{"from", tag}}, status);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and its partner
// then runs once per row, with QFETCH reading the columns by name. A failed QVERIFY or QCOMPARE
// returns from the function at once, so the cleanup relies on local objects.
class TestLocalPlatform : public QObject {
    Q_OBJECT
private slots:
    void tlsHandshakeVerifiesAgainstTheTestCa()
    {
        lp::Server server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.route("GET", "/api/ping", [](const lp::Request&, const lp::Params&) { return tagged("ping"); });
        // Fixes the form Client::start() builds on: an IP address, the port actually in use and no
        // slash at the end.
        QCOMPARE(server.origin().toString(), QStringLiteral("https://127.0.0.1:%1").arg(server.port()));

        Client trusting(server.caCertificate());
        const Fetched ok = trusting.fetch(server.origin(), "GET", "/api/ping");
        QCOMPARE(ok.error, QNetworkReply::NoError);
        QVERIFY(ok.sslErrors.isEmpty());
        QCOMPARE(ok.status, 200);
        QCOMPARE(ok.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(ok.json().value("from").toString(), QStringLiteral("ping"));
        // Shows that the certificate presented was issued under the CA's name, which is what lets
        // a client trust it through the CA alone.
        QCOMPARE(ok.peer.issuerDisplayName(), server.caCertificate().subjectDisplayName());
        // A client checks the host in its URL against these entries. Since the origin uses the
        // address, the IP entry is the one that counts there; the DNS entry serves URLs written
        // with localhost.
        const auto san = ok.peer.subjectAlternativeNames();
        QVERIFY(san.values(QSsl::IpAddressEntry).contains(QStringLiteral("127.0.0.1")));
        QVERIFY(san.values(QSsl::DnsEntry).contains(QStringLiteral("localhost")));

        // Without the CA the handshake fails and nothing reaches the routes.
        Client stranger;
        const Fetched refused = stranger.fetch(server.origin(), "GET", "/api/ping");
        QCOMPARE(refused.error, QNetworkReply::SslHandshakeFailedError);
        QVERIFY(!refused.sslErrors.isEmpty());
        // The one entry is the trusting client's ping; a connection that fails in the handshake
        // adds none.
        QCOMPARE(server.journal().size(), 1);

        // The certificate is made once per process.
        lp::Server second;
        QVERIFY(second.start());
        // Both servers are running at this point, so each must have a port of its own.
        QVERIFY(second.port() != server.port());
        QCOMPARE(second.caCertificate(), server.caCertificate());
    }

    // The id column is the decoded value the handler should see, or "literal" where the fixed
    // route should answer. The 404 rows leave it empty, as their check looks at the error body
    // instead.
    void routesMatchEncodedSegments_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("id");

        QTest::newRow("plain") << QByteArray("/api/things/abc/x") << 200 << "abc";
        QTest::newRow("blank") << QByteArray("/api/things/a%20b/x") << 200 << "a b";
        QTest::newRow("utf-8") << QByteArray("/api/things/%C3%A9t%C3%A9/x") << 200 << QString::fromUtf8("été");
        // Pins the order of work: split into segments first, decode afterwards. Decoding first
        // would turn the path into /api/things/a/b/x, five segments against the pattern's four,
        // and the answer would be 404.
        QTest::newRow("encoded slash stays one segment") << QByteArray("/api/things/a%2Fb/x") << 200 << "a/b";
        // The opposite of the query rule, where "+" stands for a blank;
        // journalRecordsTheRawRequest() covers that side.
        QTest::newRow("plus is literal in a path") << QByteArray("/api/things/a+b/x") << 200 << "a+b";
        QTest::newRow("query ignored") << QByteArray("/api/things/q/x?id=zzz") << 200 << "q";
        QTest::newRow("literal beats parameter") << QByteArray("/api/things/special/x") << 200 << "literal";
        // A parameter needs at least one character, so "//" does not match {id} with an empty
        // value.
        QTest::newRow("empty segment") << QByteArray("/api/things//x") << 404 << "";
        QTest::newRow("literal is case-sensitive") << QByteArray("/api/Things/abc/x") << 404 << "";
        // The slash at the end adds an empty fifth segment, so the counts differ.
        QTest::newRow("trailing slash") << QByteArray("/api/things/abc/x/") << 404 << "";
        QTest::newRow("too short") << QByteArray("/api/things/abc") << 404 << "";
    }

    void routesMatchEncodedSegments()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QString, id);

        lp::Server server;
        QVERIFY(server.start());
        // The literal route is installed first on purpose: specificity, not order, decides.
        server.route("GET", "/api/things/special/x",
                     [](const lp::Request&, const lp::Params&) { return lp::Reply::json(QJsonObject{{"id", "literal"}}); });
        // Parameters are read by position, in the order of the placeholders in the pattern; the
        // name in braces is not used for the lookup here.
        server.route("GET", "/api/things/{id}/x", [](const lp::Request&, const lp::Params& p) {
            return lp::Reply::json(QJsonObject{{"id", p.value(0)}});
        });

        // Literal segments compare with the encoded text (Qt's client would
        // normalise "%73" to "s" itself, so this one is checked directly).
        QVERIFY(!lp::Server::match("/api/things/{id}/x", "/api/thing%73/abc/x"));
        // match() gives a result that tests false when the path doesn't fit, and otherwise holds
        // the decoded parameters: "%7E" comes back as "~".
        QCOMPARE(lp::Server::match("/api/things/{id}/x", "/api/things/%7E/x"), lp::Params{"~"});

        Client client(server.caCertificate());
        const Fetched f = client.fetch(server.origin(), "GET", target);
        QCOMPARE(f.status, status);
        if (status == 200) {
            QCOMPARE(f.json().value("id").toString(), id);
        } else {
            // An unmatched path still gets a JSON answer with a message, not an empty body.
            QCOMPARE(f.json(), (QJsonObject{{"message", "Not found"}}));
        }
        // Runs for the 404 rows too, so a request is journaled whether or not a route took it,
        // with its escapes and query untouched.
        QCOMPARE(server.last().target, target);
    }

    void journalRecordsTheRawRequest()
    {
        lp::Server server;
        QVERIFY(server.start());
        // Set up before the request is sent, as a spy only sees signals emitted after it exists.
        QSignalSpy seen(&server, &lp::Server::requestReceived);
        server.route("PATCH", "/api/echo/{name}",
                     [](const lp::Request& r, const lp::Params&) { return lp::Reply::json(r.json()); });

        Client client(server.caCertificate());
        // Each query item stands for one decoding case: a plain value, an escaped plus, UTF-8 with
        // a "+" for a blank, an empty value, and a name with no "=" at all.
        const QByteArray target = "/api/echo/a%20b?x=1&y=%2B&name=J%C3%BCrgen+X&empty=&flag";
        const Fetched f = client.fetch(server.origin(), "PATCH", target, R"({"a":1})",
                                       {{"X-Custom-Header", "Value 1"}, {"Authorization", "Bearer "}});
        QCOMPARE(f.status, 200);
        QCOMPARE(f.json(), (QJsonObject{{"a", 1}}));

        // A copy, so the checks below keep looking at this request even after more are sent.
        const lp::Request r = server.last();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().first().value<lp::Request>().target, target);
        QCOMPARE(r.method, QByteArray("PATCH"));
        QCOMPARE(r.target, target);
        // The target is cut at the "?", which belongs to neither half, and both halves stay
        // encoded.
        QCOMPARE(r.path, QByteArray("/api/echo/a%20b"));
        QCOMPARE(r.query, QByteArray("x=1&y=%2B&name=J%C3%BCrgen+X&empty=&flag"));
        QCOMPARE(r.body, QByteArray(R"({"a":1})"));
        QCOMPARE(r.header("x-custom-header"), QByteArray("Value 1"));
        // The test did not pass this header; Client::start() added it because there is a body. The
        // upper-case name also checks that the lookup ignores case.
        QVERIFY(r.hasHeader("CONTENT-TYPE"));
        QVERIFY(!r.hasHeader("X-Missing"));
        // header() gives an empty value for a missing header, so only hasHeader() can tell missing
        // from empty.
        QCOMPARE(r.header("X-Missing"), QByteArray(""));
        // header() ignores case and so can't show how a name was spelled; the raw list has to be
        // searched for that.
        const bool nameKept = std::any_of(r.headers.cbegin(), r.headers.cend(),
                                          [](const auto& h) { return h.first == "X-Custom-Header"; });
        QVERIFY(nameKept);
        QCOMPARE(r.queryItem("x"), QStringLiteral("1"));
        // With the query "y=%2B", a "+" must become a blank before the escapes are decoded. The
        // other way round, "%2B" would first become "+" and then a blank.
        QCOMPARE(r.queryItem("y"), QStringLiteral("+"));
        QCOMPARE(r.queryItem("name"), QString::fromUtf8("Jürgen X"));
        // Null means the item is absent, while empty but not null means it is present without a
        // value. "empty=" and "flag" both count as present, and code that tests only isEmpty()
        // would lose the difference.
        QVERIFY(!r.queryItem("empty").isNull());
        QVERIFY(r.queryItem("empty").isEmpty());
        QVERIFY(!r.queryItem("flag").isNull());
        QVERIFY(r.queryItem("missing").isNull());
        // "Bearer " alone is an empty token, not a missing one.
        QVERIFY(!r.bearer().isNull());
        QVERIFY(r.bearer().isEmpty());
        // Counts by method and route pattern, not by the target that was sent.
        QCOMPARE(server.count("PATCH", "/api/echo/{name}"), 1);
        QCOMPARE(server.count("GET", "/api/echo/{name}"), 0);

        // The method is kept as sent and matched exactly.
        const Fetched lower = client.fetch(server.origin(), "patch", "/api/echo/x", "{}");
        // The path fits the PATCH route, but "patch" is a different method, so no route answers.
        QCOMPARE(lower.status, 404);
        QCOMPARE(server.last().method, QByteArray("patch"));
        QCOMPARE(server.last().bearer(), QString());
        QCOMPARE(server.journal().size(), 2);

        server.clearJournal();
        QVERIFY(server.journal().isEmpty());
        // On an empty journal last() gives a blank request, so a test may call it without checking
        // first.
        QCOMPARE(server.last().method, QByteArray());
    }

    void scriptedRepliesWinAndExpire()
    {
        lp::Server server;
        QVERIFY(server.start());
        server.route("GET", "/api/thing/{id}", [](const lp::Request&, const lp::Params&) { return tagged("route"); });
        Client client(server.caCertificate());
        // Sends the same GET each time and folds status and source into one string, for example
        // "503 twice", so that one comparison shows which answer won.
        auto from = [&] {
            const Fetched f = client.fetch(server.origin(), "GET", "/api/thing/1");
            return QStringLiteral("%1 %2").arg(f.status).arg(f.json().value("from").toString());
        };

        // The last argument is how many requests the script answers before it is used up.
        server.script("GET", "/api/thing/{id}", tagged("twice", 503), 2);
        // A count of -1 means it is not used up. It also shows that a script for POST leaves GET
        // on the same path alone.
        server.script("POST", "/api/thing/{id}", tagged("other method", 500), -1);
        QCOMPARE(from(), QStringLiteral("503 twice"));
        QCOMPARE(from(), QStringLiteral("503 twice"));
        QCOMPARE(from(), QStringLiteral("200 route"));

        // Newest first; a forever script stays after the newer one is used up.
        server.script("GET", "/api/thing/{id}", tagged("forever", 409), -1);
        // With no count given, the script answers a single request.
        server.script("GET", "/api/thing/{id}", tagged("once", 418));
        QCOMPARE(from(), QStringLiteral("418 once"));
        QCOMPARE(from(), QStringLiteral("409 forever"));
        QCOMPARE(from(), QStringLiteral("409 forever"));
        server.clearScripts();
        QCOMPARE(from(), QStringLiteral("200 route"));

        // A script also answers where no route exists.
        server.script("DELETE", "/api/nowhere", lp::Reply::empty(204));
        const Fetched gone = client.fetch(server.origin(), "DELETE", "/api/nowhere");
        QCOMPARE(gone.status, 204);
        QVERIFY(gone.body.isEmpty());
        // Three calls, then three, then one after clearScripts(): 3 + 3 + 1 = 7. Scripted answers
        // count under the pattern just as routed ones do.
        QCOMPARE(server.count("GET", "/api/thing/{id}"), 7);
    }

    void replyBodies_data()
    {
        QTest::addColumn<lp::Reply>("reply");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");

        // The expected bytes have no blanks, so the JSON must be written in compact form.
        QTest::newRow("object") << lp::Reply::json(QJsonObject{{"a", 1}}) << QByteArray(R"({"a":1})")
                                << QByteArray("application/json");
        QTest::newRow("array") << lp::Reply::json(QJsonArray{1, "x"}) << QByteArray(R"([1,"x"])")
                               << QByteArray("application/json");
        // This row and the next two send a bare value at the top level. QJsonDocument holds an
        // object or an array, so such values can't simply be passed through it.
        QTest::newRow("null") << lp::Reply::json(QJsonValue::Null) << QByteArray("null")
                              << QByteArray("application/json");
        QTest::newRow("number") << lp::Reply::json(3) << QByteArray("3") << QByteArray("application/json");
        QTest::newRow("text") << lp::Reply::json("hi") << QByteArray("\"hi\"") << QByteArray("application/json");
        QTest::newRow("raw html") << lp::Reply::raw(200, "<p>x</p>", "text/html") << QByteArray("<p>x</p>")
                                  << QByteArray("text/html");
        // Only the body is set here. The row therefore pins the defaults: status 200, and JSON as
        // the type when none is given.
        lp::Reply bare;
        bare.body = "[]";
        QTest::newRow("body without type") << bare << QByteArray("[]") << QByteArray("application/json");
    }

    void replyBodies()
    {
        QFETCH(lp::Reply, reply);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);

        lp::Server server;
        QVERIFY(server.start());
        // No route is installed, so the script alone provides the answer.
        server.script("GET", "/api/body", reply);
        Client client(server.caCertificate());
        const Fetched f = client.fetch(server.origin(), "GET", "/api/body");
        QCOMPARE(f.status, 200);
        QCOMPARE(f.body, body);
        QCOMPARE(f.header("Content-Type"), contentType);
        // The length is counted in bytes of the encoded body, which is what the client needs to
        // find its end.
        QCOMPARE(f.header("Content-Length"), QByteArray::number(body.size()));
        // Does not depend on the row. An event is "data: ", the compact JSON and an empty line;
        // without that second line break a reader would still wait for the event to end.
        QCOMPARE(lp::Stream::event(QJsonObject{{"type", "x"}}), QByteArray("data: {\"type\":\"x\"}\n\n"));
    }

    void delayAndDrop()
    {
        lp::Server server;
        QVERIFY(server.start());
        Client client(server.caCertificate());

        lp::Reply slow = tagged("slow");
        slow.delayMs = 150;
        server.script("GET", "/api/slow", slow);
        // Started before the request, so connecting counts towards the time as well. Only a lower
        // bound is checked, because a loaded machine may take longer.
        QElapsedTimer clock;
        clock.start();
        const Fetched late = client.fetch(server.origin(), "GET", "/api/slow");
        QCOMPARE(late.status, 200);
        QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));

        // Qt's client sends a request again once when a reused connection
        // closes without an answer, so the drop is scripted for every attempt.
        server.script("POST", "/api/drop", lp::Reply::dropped(), -1);
        const Fetched dropped = client.fetch(server.origin(), "POST", "/api/drop", R"({"x":1})");
        QCOMPARE(dropped.error, QNetworkReply::RemoteHostClosedError);
        // No status line was sent before the connection closed, so the status keeps its default.
        QCOMPARE(dropped.status, 0);
        QVERIFY(server.count("POST", "/api/drop") >= 1);
        // The request is read in full and journaled before the connection is dropped, so a test
        // can still see what was sent.
        QCOMPARE(server.last().body, QByteArray(R"({"x":1})"));
        server.clearScripts();

        // A client that leaves while its answer is held does not upset the
        // server: the abandoned answer is let go first, the next one still arrives.
        auto hold = std::make_shared<lp::Hold>();
        server.script("GET", "/api/abandoned", lp::Reply::held(tagged("abandoned"), hold));
        QNetworkReply* gone = client.start(server.origin(), "GET", "/api/abandoned");
        // Waits until the request has reached the server and its answer is parked. Aborting sooner
        // could mean there was no answer to abandon.
        QTRY_COMPARE_WITH_TIMEOUT(hold->waiting(), 1, kWait);
        gone->abort();
        // The abort has already finished the reply, so this returns without waiting and serves to
        // free it.
        client.wait(gone);
        hold->release();
        server.script("GET", "/api/after", tagged("after"));
        // The real check of this part: the server still answers after letting go of a reply whose
        // client has left.
        QCOMPARE(client.fetch(server.origin(), "GET", "/api/after").status, 200);
    }

    void heldRepliesAnswerInReleaseOrder()
    {
        lp::Server server;
        QVERIFY(server.start());
        Client client(server.caCertificate());
        // Each request has a hold of its own, so the test decides which answer leaves first,
        // whatever order the requests arrived in.
        auto first = std::make_shared<lp::Hold>();
        auto second = std::make_shared<lp::Hold>();
        server.script("GET", "/api/one", lp::Reply::held(tagged("one"), first));
        server.script("GET", "/api/two", lp::Reply::held(tagged("two"), second));
        QNetworkReply* one = client.start(server.origin(), "GET", "/api/one");
        QNetworkReply* two = client.start(server.origin(), "GET", "/api/two");
        QStringList finished;
        connect(one, &QNetworkReply::finished, this, [&] { finished << "one"; });
        connect(two, &QNetworkReply::finished, this, [&] { finished << "two"; });
        // Both must be parked before either is released, or the order of finishing would depend on
        // which request was faster.
        QTRY_VERIFY_WITH_TIMEOUT(first->waiting() == 1 && second->waiting() == 1, kWait);
        QVERIFY(finished.isEmpty());

        second->release();
        QTRY_COMPARE_WITH_TIMEOUT(finished, QStringList{"two"}, kWait);
        // The request sent first is still open although the second has finished, so one held
        // answer does not block another connection.
        QVERIFY(!one->isFinished());
        first->release();
        QTRY_COMPARE_WITH_TIMEOUT(finished, (QStringList{"two", "one"}), kWait);
        // Both replies are finished by now, so wait() only collects their bodies and frees them.
        QCOMPARE(client.wait(one).json().value("from").toString(), QStringLiteral("one"));
        QCOMPARE(client.wait(two).json().value("from").toString(), QStringLiteral("two"));

        // Released already: a later request carrying the hold is answered at once.
        server.script("GET", "/api/one", lp::Reply::held(tagged("again"), first));
        QCOMPARE(client.fetch(server.origin(), "GET", "/api/one").json().value("from").toString(),
                 QStringLiteral("again"));
        // A released hold stays open: the request passed straight through and was not counted as
        // waiting.
        QCOMPARE(first->waiting(), 0);
    }

    void streamDeliversChunksLive()
    {
        lp::Server server;
        QVERIFY(server.start());
        const QByteArray first = lp::Stream::event(QJsonObject{{"n", 1}});
        const QByteArray second = lp::Stream::event(QJsonObject{{"n", 2}});
        server.stream("GET", "/api/events", [&](const lp::Request&, const lp::Params&) {
            lp::Stream s;
            // Each chunk is a delay and its bytes. The long delay keeps the second chunk back, so
            // if the first one shows up, it was sent on its own and not saved until the stream was
            // complete.
            s.chunks = {{0, first}, {60000, second}};
            return s;
        });
        Client client(server.caCertificate());

        QNetworkReply* reply = client.start(server.origin(), "GET", "/api/events", {}, {{"Accept", "text/event-stream"}});
        QByteArray received;
        // Empties the reply as data comes in, so the bytes are found in this variable and not in
        // the body that wait() returns.
        connect(reply, &QIODevice::readyRead, this, [&] { received += reply->readAll(); });
        QTRY_COMPARE_WITH_TIMEOUT(received, first, kWait);
        QVERIFY(!reply->isFinished());
        // Status and headers can be read while the body is still open, as they go out ahead of the
        // first chunk.
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->rawHeader("Content-Type"), QByteArray("text/event-stream"));
        // The length of a stream of chunks is not stated up front, so the client learns of the end
        // from the connection closing.
        QVERIFY(!reply->hasRawHeader("Content-Length"));
        reply->abort(); // leaving mid-stream
        client.wait(reply);

        // A scripted stream that ends closes the connection; the body is every chunk.
        lp::Stream shortStream;
        shortStream.status = 503;
        // A type given here replaces the text/event-stream that the routed stream above was sent
        // with.
        shortStream.headers = {{"Content-Type", "text/plain"}};
        shortStream.chunks = {{0, "a"}, {20, "b"}, {20, "c"}};
        server.scriptStream("GET", "/api/events", shortStream);
        const Fetched ended = client.fetch(server.origin(), "GET", "/api/events");
        QCOMPARE(ended.status, 503);
        QCOMPARE(ended.body, QByteArray("abc"));
        QCOMPARE(ended.header("Content-Type"), QByteArray("text/plain"));
        // One request reached the stream route and was aborted, the other took the script; both
        // count.
        QCOMPARE(server.count("GET", "/api/events"), 2);

        // A client that leaves mid-stream: the chunks still due are never
        // written; a later answer that is due after them still arrives.
        lp::Stream abandoned;
        abandoned.chunks = {{0, "a"}, {50, "b"}, {50, "c"}};
        // The server would leave this connection open even after the last chunk, so it is the
        // client that ends it.
        abandoned.closeAtEnd = false;
        server.scriptStream("GET", "/api/abandoned", abandoned);
        QNetworkReply* leaving = client.start(server.origin(), "GET", "/api/abandoned");
        // Waiting for the first byte makes sure that the abort falls between chunks, with two
        // still to come.
        QTRY_VERIFY_WITH_TIMEOUT(leaving->bytesAvailable() > 0, kWait);
        leaving->abort();
        client.wait(leaving);
        lp::Reply later = tagged("later");
        // The abandoned chunks are due at most 50 + 50 = 100 ms after the first one, so 300 ms
        // leaves time for both to fall due while this answer is pending.
        later.delayMs = 300;
        server.script("GET", "/api/later", later);
        QCOMPARE(client.fetch(server.origin(), "GET", "/api/later").status, 200);
    }

    void keepAliveReusesTheConnection()
    {
        lp::Server server;
        QVERIFY(server.start());
        server.route("GET", "/api/ping", [](const lp::Request&, const lp::Params&) { return tagged("ping"); });
        server.route("POST", "/api/ping", [](const lp::Request&, const lp::Params&) { return tagged("post"); });
        Client client(server.caCertificate());
        QCOMPARE(client.fetch(server.origin(), "GET", "/api/ping").status, 200);
        // The request with a body is in the middle on purpose: unless the server reads exactly
        // those bytes, the third request on the same connection would not parse.
        QCOMPARE(client.fetch(server.origin(), "POST", "/api/ping", R"({"a":1})").status, 200);
        QCOMPARE(client.fetch(server.origin(), "GET", "/api/ping").status, 200);
        const QList<lp::Request> j = server.journal();
        QCOMPARE(j.size(), 3);
        QCOMPARE(j[1].connectionId, j[0].connectionId);
        QCOMPARE(j[2].connectionId, j[0].connectionId);
        QCOMPARE(server.connectionCount(), 1);
    }

    // Large bodies both ways: a request body handed to an intake in pieces as
    // it arrives (never held whole), a refusal that still reads the body first,
    // and a reply made piece by piece from its offsets.
    void intakeAndGeneratedBodies()
    {
        lp::Server server;
        QVERIFY(server.start());
        // What the upload has shown so far. The byte count doubles as the offset at which the next
        // piece starts.
        struct Seen {
            qint64 bytes = 0;
            qint64 largestPiece = 0;
            bool same = true;
        };
        // Shared between the handler, the two callbacks and the test, so it lives as long as any
        // of them needs it.
        auto seen = std::make_shared<Seen>();
        server.intake("POST", "/api/sink", [seen](const lp::Request&, const lp::Params&) {
            *seen = Seen{};
            lp::Intake in;
            in.take = [seen](QByteArrayView piece) {
                // generatedBytes() can produce the expected pattern for any offset, so each piece
                // is compared without keeping the earlier ones. The comparison must come before
                // the count is raised: a second piece after 1000 bytes is checked from offset
                // 1000.
                seen->same = seen->same && lp::generatedBytes(seen->bytes, piece.size()).compare(piece) == 0;
                seen->bytes += piece.size();
                seen->largestPiece = std::max<qint64>(seen->largestPiece, piece.size());
            };
            // Makes the reply from the totals, so it has to run after the last piece has been
            // taken.
            in.end = [seen] { return lp::Reply::json(QJsonObject{{"bytes", double(seen->bytes)}}); };
            return in;
        });
        server.intake("POST", "/api/refuse", [](const lp::Request&, const lp::Params&) {
            return lp::Intake::refuse(lp::Reply::message(403, QStringLiteral("not here")));
        });
        server.route("GET", "/api/generated", [](const lp::Request&, const lp::Params&) {
            // The odd 7 bytes keep the size from being a multiple of any power-of-two piece size
            // above 1, so the last piece has to be cut short correctly.
            return lp::Reply::streamed(lp::Stream::generated(3 * 1024 * 1024 + 7));
        });
        Client client(server.caCertificate());
        const QByteArray body = lp::generatedBytes(0, 5 * 1024 * 1024);
        // Given explicitly, because Client::start() would otherwise label the bytes as JSON.
        const QList<QPair<QByteArray, QByteArray>> raw{{"Content-Type", "application/octet-stream"}};

        const Fetched sunk = client.fetch(server.origin(), "POST", "/api/sink", body, raw);
        QCOMPARE(sunk.status, 200);
        // JSON numbers are read as doubles, which hold 5242880 exactly.
        QCOMPARE(sunk.json().value("bytes").toDouble(), double(body.size()));
        QVERIFY(seen->same);
        // With at most 256 KiB a piece, the 5 MiB body must have come in at least 20 pieces.
        QVERIFY(seen->largestPiece <= 256 * 1024);
        // An intake's body is not kept in the journal; only the Content-Length header still tells
        // how large it was.
        QVERIFY(server.last().body.isEmpty());
        QCOMPARE(server.last().header("Content-Length"), QByteArray::number(body.size()));

        const Fetched refused = client.fetch(server.origin(), "POST", "/api/refuse", body, raw);
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.json().value("message").toString(), QStringLiteral("not here"));

        const Fetched generated = client.fetch(server.origin(), "GET", "/api/generated");
        QCOMPARE(generated.status, 200);
        // A generated stream knows its size beforehand and states it, unlike a stream made from a
        // list of chunks.
        QCOMPARE(generated.header("Content-Length"), QByteArray::number(3 * 1024 * 1024 + 7));
        QVERIFY(generated.body == lp::generatedBytes(0, 3 * 1024 * 1024 + 7));

        // A scripted reply wins over the intake and records the body as usual.
        server.script("POST", "/api/sink", lp::Reply::empty(204));
        QCOMPARE(client.fetch(server.origin(), "POST", "/api/sink", "abc", raw).status, 204);
        QCOMPARE(server.last().body, QByteArray("abc"));
        // Four requests: the sink, the refusal, the generated body and the scripted one.
        QCOMPARE(server.journal().size(), 4);
        QCOMPARE(server.journal().at(0).connectionId, server.journal().at(1).connectionId); // kept alive after the body
    }

    void rawWire_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("statusLines"); // every status line received, joined by "|"
        QTest::addColumn<bool>("closes");
        // Counts only requests that could be parsed; one refused for its syntax or its size leaves
        // no entry.
        QTest::addColumn<int>("journaled");

        const QByteArray get = "GET /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        // Both requests arrive in one write, so whatever is left in the buffer after the first
        // must be parsed as the second.
        QTest::newRow("two pipelined requests") << get + get << QByteArray("HTTP/1.1 200 OK|HTTP/1.1 200 OK")
                                                << false << 2;
        // HTTP/1.0 does not keep a connection open unless asked to. The answer still carries the
        // server's own version.
        QTest::newRow("HTTP/1.0 closes") << QByteArray("GET /api/ping HTTP/1.0\r\n\r\n")
                                         << QByteArray("HTTP/1.1 200 OK") << true << 1;
        QTest::newRow("Connection: close") << QByteArray("GET /api/ping HTTP/1.1\r\nConnection: close\r\n\r\n")
                                           << QByteArray("HTTP/1.1 200 OK") << true << 1;
        // No POST route exists, yet the five bytes of "hello" must be consumed; otherwise the next
        // request would seem to begin with "helloGET". The 404 is journaled as well, which makes
        // two.
        QTest::newRow("body by Content-Length")
            << QByteArray("POST /api/ping HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello" + get)
            << QByteArray("HTTP/1.1 404 Not Found|HTTP/1.1 200 OK") << false << 2;
        // After a request that can't be parsed, the server can't tell where the next one starts,
        // so it answers and closes.
        QTest::newRow("malformed request line") << QByteArray("NONSENSE\r\n\r\n")
                                                << QByteArray("HTTP/1.1 400 Bad Request") << true << 0;
        QTest::newRow("unknown version") << QByteArray("GET / HTTP/2.0\r\n\r\n")
                                         << QByteArray("HTTP/1.1 505 HTTP Version Not Supported") << true << 0;
        // The value is refused as a whole, not read as 1 up to the first bad character.
        QTest::newRow("bad Content-Length") << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 1x\r\n\r\n")
                                            << QByteArray("HTTP/1.1 400 Bad Request") << true << 0;
        // 64 MiB is 67108864 bytes, so this is one too many. No body follows, which means the
        // refusal has to come from the header alone.
        QTest::newRow("body over 64 MiB") << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 67108865\r\n\r\n")
                                          << QByteArray("HTTP/1.1 413 Content Too Large") << true << 0;
        // The value alone is 70 * 1024 = 71680 bytes, against a limit of 65536.
        QTest::newRow("header block over 64 KiB")
            << QByteArray("GET / HTTP/1.1\r\nX-Big: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n")
            << QByteArray("HTTP/1.1 431 Request Header Fields Too Large") << true << 0;
    }

    void rawWire()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, statusLines);
        QFETCH(bool, closes);
        QFETCH(int, journaled);

        lp::Server server;
        QVERIFY(server.start());
        server.route("GET", "/api/ping", [](const lp::Request&, const lp::Params&) { return lp::Reply::json("pong"); });

        // A bare TLS socket, because QNetworkAccessManager builds its requests itself and would
        // not send the malformed ones.
        QSslSocket socket;
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificate(server.caCertificate());
        socket.setSslConfiguration(ssl);
        QByteArray received;
        connect(&socket, &QIODevice::readyRead, this, [&] { received += socket.readAll(); });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.port());
        QTRY_VERIFY_WITH_TIMEOUT(socket.isEncrypted(), kWait);
        socket.write(bytes);

        // One bar separates two status lines, so one bar means two answers.
        const int expected = int(statusLines.count('|')) + 1;
        // Every answer's header block ends with an empty line, and the short JSON bodies contain
        // none, so counting them counts the answers.
        QTRY_VERIFY_WITH_TIMEOUT(received.count("\r\n\r\n") >= expected, kWait);
        if (closes)
            QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, kWait);
        QStringList lines;
        // Searches anywhere in the data, as a second answer follows the first one's body without a
        // line break: "pong" in quotes, then directly HTTP/1.1.
        static const QRegularExpression statusLine(QStringLiteral("HTTP/1\\.1 [0-9]{3} [^\\r]*"));
        for (const QRegularExpressionMatch& m : statusLine.globalMatch(QString::fromLatin1(received)))
            lines.append(m.captured());
        QCOMPARE(lines.join('|').toLatin1(), statusLines);
        // Refusals state their length too, so a client can read the error before the connection
        // goes.
        QCOMPARE(received.count("Content-Length: "), expected);
        // The server announces the close exactly in the rows where it does close.
        QCOMPARE(received.contains("Connection: close"), closes);
        if (!closes)
            QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        QCOMPARE(server.journal().size(), journaled);
    }

    void webSocketEchoes()
    {
        lp::Server server;
        QVERIFY(server.start());
        // Runs once the upgrade has succeeded, with the open socket, the request that asked for it
        // and the decoded parameters.
        server.websocket("/ws/echo/{id}", [](QWebSocket* ws, const lp::Request& r, const lp::Params& p) {
            const QString id = p.value(0);
            const QString who = QString::fromUtf8(r.header("X-Who"));
            // The id and the name are captured by value, since r and p are only references passed
            // for this call. Using the socket as the context ends the connection together with it.
            QObject::connect(ws, &QWebSocket::textMessageReceived, ws,
                             [ws, id, who](const QString& m) { ws->sendTextMessage(m + "/" + id + "/" + who); });
        });

        Client tls(server.caCertificate());
        QWebSocket client;
        client.setSslConfiguration(tls.ssl());
        QStringList got;
        connect(&client, &QWebSocket::textMessageReceived, this, [&](const QString& m) { got.append(m); });
        QNetworkRequest req(QUrl(QStringLiteral("wss://127.0.0.1:%1/ws/echo/a%20b").arg(server.port())));
        req.setRawHeader("X-Who", "ada");
        client.open(req);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::ConnectedState, kWait);
        client.sendTextMessage(QStringLiteral("hello"));
        client.sendTextMessage(QStringLiteral("again"));
        // Both messages go out before an answer is awaited and must come back in order. The
        // "a%20b" of the path shows up as "a b".
        QTRY_COMPARE_WITH_TIMEOUT(got, (QStringList{"hello/a b/ada", "again/a b/ada"}), kWait);

        // The upgrade is journaled as an ordinary GET, so its headers and path can be checked like
        // those of any other request.
        const lp::Request upgrade = server.last();
        QCOMPARE(upgrade.method, QByteArray("GET"));
        QCOMPARE(upgrade.path, QByteArray("/ws/echo/a%20b"));
        QCOMPARE(upgrade.header("Upgrade").toLower(), QByteArray("websocket"));
        QCOMPARE(server.count("GET", "/ws/echo/{id}"), 1);
        client.close();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, kWait);

        // A script answers an upgrade like any request: no socket then.
        server.script("GET", "/ws/echo/{id}", lp::Reply::message(403, "No."));
        QWebSocket refused;
        refused.setSslConfiguration(tls.ssl());
        bool failed = false;
        connect(&refused, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [&] { failed = true; });
        refused.open(QUrl(QStringLiteral("wss://127.0.0.1:%1/ws/echo/1").arg(server.port())));
        // The script takes the place of the upgrade, so the client sees an error instead of a
        // connection.
        QTRY_VERIFY_WITH_TIMEOUT(failed, kWait);
        QVERIFY(refused.state() != QAbstractSocket::ConnectedState);
        QCOMPARE(server.count("GET", "/ws/echo/{id}"), 2);

        // An open socket may still be there when the server goes away.
        QWebSocket lingering;
        lingering.setSslConfiguration(tls.ssl());
        lingering.open(QUrl(QStringLiteral("wss://127.0.0.1:%1/ws/echo/2").arg(server.port())));
        // Ends without a close(). Locals are destroyed in reverse order, so this client goes just
        // before the server, with no wait in between for the server's end to notice.
        QTRY_COMPARE_WITH_TIMEOUT(lingering.state(), QAbstractSocket::ConnectedState, kWait);
    }

    // The pending column is the number of polls answered with 202 before the token is given out.
    void signInOfferPollAndMe_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<bool>("admin");
        QTest::newRow("approved at the first poll") << 0 << false;
        QTest::newRow("one 202 then a token") << 1 << true;
        QTest::newRow("three 202 then a token") << 3 << false;
    }

    void signInOfferPollAndMe()
    {
        QFETCH(int, pending);
        QFETCH(bool, admin);

        lp::Platform platform;
        QVERIFY(platform.start());
        // Set before the offer is made, so the offer starts with the wanted number of polls ahead
        // of it.
        platform.setPendingPolls(pending);
        platform.setSignInUser(admin);
        const QUrl origin = platform.server().origin();
        Client client(platform.server().caCertificate());

        const Fetched offer = client.fetch(origin, "POST", "/api/auth/cli/sessions",
                                           R"({"hostname":"box","platform":"Bremlo for macOS"})");
        QCOMPARE(offer.status, 200);
        const QJsonObject o = offer.json();
        const QString code = o.value("code").toString();
        QVERIFY2(QRegularExpression("^[A-Z]{4}-[0-9]{4}$").match(code).hasMatch(), qPrintable(code));
        const QString secret = o.value("pollSecret").toString();
        // The long secret is what the polling client proves itself with; the short code is a
        // separate value and also appears in verifyUrl.
        QVERIFY(secret.size() >= 32);
        QCOMPARE(o.value("verifyUrl").toString(), origin.toString() + "/cli/verify?code=" + code + "&app=web");
        QCOMPARE(o.value("expiresIn").toInt(), 600);
        QCOMPARE(o.value("interval").toInt(), 1);

        const QByteArray pollBody = QJsonDocument(QJsonObject{{"pollSecret", secret}}).toJson(QJsonDocument::Compact);
        // Sent back to back, without keeping to the stated interval: approval here depends on the
        // number of polls, not on time.
        for (int i = 0; i < pending; ++i) {
            const Fetched wait = client.fetch(origin, "POST", "/api/auth/cli/sessions/poll", pollBody);
            QCOMPARE(wait.status, 202);
            QCOMPARE(wait.json(), QJsonObject{});
        }
        // Poll number pending + 1, the first that may succeed.
        const Fetched done = client.fetch(origin, "POST", "/api/auth/cli/sessions/poll", pollBody);
        QCOMPARE(done.status, 200);
        const QString token = done.json().value("token").toString();
        QVERIFY(!token.isEmpty());

        // The offer is used up.
        const Fetched again = client.fetch(origin, "POST", "/api/auth/cli/sessions/poll", pollBody);
        // A spent offer looks the same as one that never existed, so a token can be fetched only
        // once.
        QCOMPARE(again.status, 404);
        QCOMPARE(again.json().value("message").toString(), QStringLiteral("Unknown sign-in."));

        const Fetched me = client.fetch(origin, "GET", "/api/auth/me", {}, {{"Authorization", "Bearer " + token.toUtf8()}});
        QCOMPARE(me.status, 200);
        const QJsonObject user = me.json().value("user").toObject();
        QCOMPARE(user.value("name").toString(), QStringLiteral("Ada Lovelace"));
        QCOMPARE(user.value("email").toString(), QStringLiteral("ada@example.com"));
        QCOMPARE(user.value("githubUsername").toString(), QStringLiteral("ada"));
        QVERIFY(user.value("id").isString());
        QCOMPARE(user.value("isAdmin").toBool(), admin);
        // The pending polls, the one that brought the token and the one after it: with three
        // pending that makes five.
        QCOMPARE(platform.server().count("POST", "/api/auth/cli/sessions/poll"), pending + 2);
    }

    void signInRefusals()
    {
        lp::Platform platform;
        QVERIFY(platform.start());
        const QUrl origin = platform.origin();
        Client client(platform.caCertificate());
        auto poll = [&](const QByteArray& body) { return client.fetch(origin, "POST", "/api/auth/cli/sessions/poll", body); };

        const Fetched unknown = poll(R"({"pollSecret":"nope"})");
        QCOMPARE(unknown.status, 404);
        QCOMPARE(unknown.json().value("message").toString(), QStringLiteral("Unknown sign-in."));
        // A body without the secret is a bad request (400), while a secret that matches no offer
        // is not found (404).
        QCOMPARE(poll("{}").status, 400);

        // A lifetime of zero makes the offer expire at once, so the test need not wait. The secret
        // is still known, and the answer is 410, not 404.
        platform.setSignInExpiresIn(0);
        const Fetched offer = client.fetch(origin, "POST", "/api/auth/cli/sessions");
        QCOMPARE(offer.json().value("expiresIn").toInt(), 0);
        const QByteArray body =
            QJsonDocument(QJsonObject{{"pollSecret", offer.json().value("pollSecret")}}).toJson(QJsonDocument::Compact);
        const Fetched expired = poll(body);
        QCOMPARE(expired.status, 410);
        QCOMPARE(expired.json().value("message").toString(), QStringLiteral("The sign-in expired."));

        // Visiting the approval page with the code approves at once.
        platform.setSignInExpiresIn(600);
        // Without the visit to the page the next poll would be answered with 202, so the 200 at
        // the end can only come from that visit.
        platform.setPendingPolls(5);
        const QJsonObject o = client.fetch(origin, "POST", "/api/auth/cli/sessions").json();
        // Leaves the encoded path and query, the form that start() joins to the origin.
        const QByteArray target = QUrl(o.value("verifyUrl").toString()).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        const Fetched page = client.fetch(origin, "GET", target);
        QCOMPARE(page.status, 200);
        QVERIFY(page.header("Content-Type").startsWith("text/html"));
        QVERIFY(page.body.contains("Signed in. You can return to Bremlo."));
        const Fetched approved =
            poll(QJsonDocument(QJsonObject{{"pollSecret", o.value("pollSecret")}}).toJson(QJsonDocument::Compact));
        QCOMPARE(approved.status, 200);
    }

    void meNeedsAKnownToken_data()
    {
        QTest::addColumn<QByteArray>("authorization"); // "" = no header; "<admin>"/"<user>"/"<revoked>" = issued
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("admin");
        QTest::newRow("no header") << QByteArray() << 401 << false;
        // A header with an empty token must be refused like an unknown one; it must not match an
        // account by accident of being empty.
        QTest::newRow("empty bearer") << QByteArray("Bearer ") << 401 << false;
        QTest::newRow("unknown token") << QByteArray("Bearer lp_unknown") << 401 << false;
        QTest::newRow("not a bearer") << QByteArray("Basic YWRhOng=") << 401 << false;
        QTest::newRow("issued user") << QByteArray("<user>") << 200 << false;
        QTest::newRow("issued admin") << QByteArray("<admin>") << 200 << true;
        QTest::newRow("revoked") << QByteArray("<revoked>") << 401 << false;
    }

    void meNeedsAKnownToken()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        QFETCH(bool, admin);

        lp::Platform platform;
        QVERIFY(platform.start());
        QByteArray header = authorization;
        // Real tokens exist only once a platform is running, so the table holds markers that are
        // replaced here. Other values are sent as they stand.
        if (authorization == "<user>" || authorization == "<admin>")
            header = "Bearer " + platform.issueToken(authorization == "<admin>").toUtf8();
        if (authorization == "<revoked>") {
            // Issued first and then revoked, so the 401 is due to the revocation and not to a
            // token that was unknown from the start.
            const QString t = platform.issueToken(true);
            platform.revokeToken(t);
            header = "Bearer " + t.toUtf8();
        }
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!header.isEmpty())
            headers.append({"Authorization", header});

        Client client(platform.caCertificate());
        const Fetched me = client.fetch(platform.origin(), "GET", "/api/auth/me", {}, headers);
        QCOMPARE(me.status, status);
        if (status == 401) {
            QCOMPARE(me.json(), (QJsonObject{{"message", "Unauthorized"}}));
            // Puts the same question to the platform directly, using the recorded request, so
            // route and function must agree.
            QVERIFY(!platform.authorized(platform.server().last()));
        } else {
            // Starts as the opposite of the expected value, so the comparison passes only if
            // authorized() really writes to it.
            bool isAdmin = !admin;
            QVERIFY(platform.authorized(platform.server().last(), &isAdmin));
            QCOMPARE(isAdmin, admin);
            QCOMPARE(me.json().value("user").toObject().value("isAdmin").toBool(), admin);
        }
    }

    // Every route of the platform is added through a table that states its
    // access once: open, signed in (401 without a known token) or
    // administrators only (403 for a customer). Streams and intakes follow
    // the same rule as plain routes.
    void routeTableAccess_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("caller"); // "", "user" or "admin"
        QTest::addColumn<int>("status");
        // Goes with the table of expected results below by position: a route added here needs a
        // row there at the same index.
        const QList<QPair<QByteArray, QByteArray>> routes{{"GET", "/t/open"},   {"GET", "/t/signed"},
                                                          {"GET", "/t/admin"},  {"GET", "/t/stream"},
                                                          {"POST", "/t/intake"}, {"GET", "/t/open-stream"}};
        // Expected status for no token, a customer, an administrator.
        const QList<QList<int>> expected{{200, 200, 200}, {401, 200, 200}, {401, 403, 200},
                                         {401, 200, 200}, {401, 200, 200}, {200, 200, 200}};
        // In the order of the columns above. Route 2 with caller 1, for example, is /t/admin asked
        // for by a customer, which gives 403.
        const QStringList callers{QString(), QStringLiteral("user"), QStringLiteral("admin")};
        // Six routes by three callers give 18 rows, each named after its method, path and caller.
        for (qsizetype r = 0; r < routes.size(); ++r)
            for (qsizetype c = 0; c < callers.size(); ++c)
                QTest::addRow("%s %s by %s", routes[r].first.constData(), routes[r].second.constData(),
                              callers[c].isEmpty() ? "nobody" : qPrintable(callers[c]))
                    << routes[r].first << routes[r].second << callers[c] << expected[r][c];
    }

    void routeTableAccess()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QString, caller);
        QFETCH(int, status);

        lp::Platform platform;
        QVERIFY(platform.start());
        // Shared by the open and the signed-in table, so any difference between the two streams
        // comes from the access rule alone.
        const auto streamed = [](const lp::Request&, const lp::Params&) {
            lp::Stream s;
            s.chunks = {{0, QByteArray("data: {}\n\n")}};
            return s;
        };
        lp::RouteTable open(platform.server(), platform.state(), lp::RouteTable::Access::Open);
        open.get(QStringLiteral("/t/open"), [](const lp::Request&, const lp::Params&) { return tagged("open"); });
        open.stream("GET", QStringLiteral("/t/open-stream"), streamed);
        // With no access stated, a table asks for a signed-in caller; a route becomes open only
        // when its table says so.
        lp::RouteTable signedIn(platform.server(), platform.state());
        signedIn.get(QStringLiteral("/t/signed"), [](const lp::Request&, const lp::Params&) { return tagged("signed"); });
        signedIn.stream("GET", QStringLiteral("/t/stream"), streamed);
        signedIn.intake("POST", QStringLiteral("/t/intake"), [](const lp::Request&, const lp::Params&) {
            lp::Intake in;
            // The bytes are dropped, as only the decision to let the caller in matters here.
            in.take = [](QByteArrayView) {};
            in.end = [] { return tagged("intake"); };
            return in;
        });
        lp::RouteTable admin(platform.server(), platform.state(), lp::RouteTable::Access::Admin);
        admin.get(QStringLiteral("/t/admin"), [](const lp::Request&, const lp::Params&) { return tagged("admin"); });

        QList<QPair<QByteArray, QByteArray>> headers;
        if (!caller.isEmpty())
            headers.append({"Authorization", "Bearer " + platform.issueToken(caller == QLatin1String("admin")).toUtf8()});
        Client client(platform.caCertificate());
        const Fetched f = client.fetch(platform.origin(), method, path, method == "POST" ? QByteArray("{}") : QByteArray(),
                                       headers);
        QCOMPARE(f.status, status);
        // The two refusals have different bodies: 401 for a caller who isn't known, 403 for one
        // who is known but not allowed.
        if (status == 401)
            QCOMPARE(f.json(), (QJsonObject{{"message", "Unauthorized"}}));
        else if (status == 403)
            QCOMPARE(f.json(), (QJsonObject{{"message", "Forbidden"}}));
        else if (!path.contains("stream"))
            QVERIFY(f.json().contains("from"));
        else
            QCOMPARE(f.body, QByteArray("data: {}\n\n"));
    }

    // The canvas keeps its records typed: every member of the sample data
    // survives the round trip (a member the record lacks would vanish from
    // every list route), and other areas' changes go through its functions.
    void canvasRecordsAreTypedAndLossless()
    {
        const QJsonObject all = lp::loadObject(QStringLiteral(":/lp/data/canvas.json")).value("projects").toObject();
        // Without this, missing sample data would leave the loops below with nothing to compare,
        // and the test would pass.
        QVERIFY(!all.isEmpty());
        for (const QJsonValue& p : all) {
            for (const QJsonValue& v : p.toObject().value("services").toArray())
                QCOMPARE(lp::CanvasService::fromJson(v.toObject()).toJson(), v.toObject());
            for (const QJsonValue& v : p.toObject().value("databases").toArray())
                QCOMPARE(lp::CanvasDatabase::fromJson(v.toObject()).toJson(), v.toObject());
        }

        // Starts without the sample data, so the slugs in use are exactly those added here.
        lp::CanvasState canvas;
        canvas.addService("a", lp::CanvasService::fromJson({{"id", "s1"}, {"name", "Web"}, {"slug", "web"}}));
        canvas.addDatabase("a", lp::CanvasDatabase::fromJson({{"id", "d1"}, {"name", "db"}, {"slug", "db"}}));
        canvas.addService("b", lp::CanvasService::fromJson({{"id", "s2"}, {"name", "Web"}, {"slug", "web"}}));
        // The name is made into a lower-case slug first, and "web" is taken in this project, so a
        // number is added.
        QCOMPARE(canvas.uniqueSlug("a", "Web"), QStringLiteral("web-2"));
        // Services and databases of a project share their slugs: "db" belongs to a database, yet
        // the check covers it too.
        QCOMPARE(canvas.uniqueSlug("a", "DB"), QStringLiteral("db-2"));
        // Finds the record by its slug and lets the callback change it in place. The result says
        // whether there was such a record; with an unknown slug it is false.
        QVERIFY(canvas.updateService("a", "web", [](lp::CanvasService& s) { s.status = QStringLiteral("stopped"); }));
        QCOMPARE(canvas.servicesJson("a").at(0).toObject().value("status").toString(), QStringLiteral("stopped"));
        QVERIFY(!canvas.updateService("a", "nope", [](lp::CanvasService&) {}));
        QVERIFY(!canvas.moveService("a", "web", "b")); // "b" has a service called web
        QVERIFY(canvas.moveDatabase("a", "db", "b"));
        // A move carries the same record over, with its id, and the old project no longer lists
        // it.
        QCOMPARE(canvas.database("b", "db")->id, QStringLiteral("d1"));
        QVERIFY(!canvas.database("a", "db"));
        QVERIFY(canvas.removeService("b", "web"));
        QVERIFY(!canvas.service("b", "web"));
    }

    // The add-ons are typed records of the billing state: the sample data
    // survives the round trip, and holding one is asked, not read.
    void addonsAreTypedAndLossless()
    {
        const QJsonObject sample = lp::loadObject(QStringLiteral(":/lp/data/billing.json")).value("addons").toObject();
        lp::BillingState billing;
        billing.load();
        // Compares the whole object, so a member that the typed records do not carry would show up
        // as a difference.
        QCOMPARE(billing.addonsJson(), sample);

        // Replaces whatever load() brought in, so the answers below depend on this one record.
        billing.heldAddons = {lp::BillingState::HeldAddon::fromJson({{"kind", "own_servers"}, {"status", "active"}})};
        // With true only an add-on that is still active counts; with false one that has been
        // cancelled counts as well.
        QVERIFY(billing.holdsAddon("own_servers", true));
        QVERIFY(!billing.holdsAddon("priority_support", false));
        QVERIFY(billing.cancelAddon("own_servers"));
        QVERIFY(!billing.cancelAddon("own_servers")); // already cancelled
        QVERIFY(!billing.holdsAddon("own_servers", true));
        QVERIFY(billing.holdsAddon("own_servers", false)); // held to the period's end
        // Cancelling marks the record and leaves it in the list, which is why it can still be
        // found here.
        QVERIFY(billing.addonsJson().value("held").toArray().at(0).toObject().contains("cancelledAt"));
        QVERIFY(billing.addonOffer("priority_support"));
        // Offers are looked up separately from what is held: priority_support is on offer although
        // it is not held, and an unknown kind gives an empty result.
        QVERIFY(!billing.addonOffer("nope"));
    }
};

// Supplies main() with an application object, which the sockets and timers need for their event
// loop. The .moc include after it brings in the Q_OBJECT code for a class defined in a .cpp file
// and has to come after the class.
QTEST_MAIN(TestLocalPlatform)
#include "tst_localplatform.moc"
