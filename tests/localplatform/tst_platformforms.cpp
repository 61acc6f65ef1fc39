// The local platform's two other forms: long texts (every text the server
// chooses made long, values the client matches or sends back kept; a Mesh
// policy long inside and still a policy; a request carrying a cut
// lengthened text reported) and wide lists (every list of rows holding N
// distinct, addressable copies).
#include "Forms.h"
#include "Platform.h"
#include "Server.h"
#include "core/mesh/PGMesh.h"
#include "state/MeshPolicyState.h"

#include <QtTest>

namespace {

// A request that ends without an HTTP answer leaves status at 0, because the missing attribute
// converts to 0. Tests that read the body alone then fail on its contents.
struct Fetched {
    int status = 0;
    QByteArray body;
    // Both readers parse the body afresh on each call. A body that isn't JSON, or whose top level
    // is the other kind, yields an empty object or array and not an error, so a wrong shape shows
    // up as a failed value or size check.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
};

// Blocking HTTP client for the tests: each fetch sends one request and runs the event loop until
// the reply finishes. The constructor reads the origin, the CA certificate and a token from the
// platform, so the platform has to be started first, as init() does. It copies what it needs and
// keeps no reference to the platform.
class Client {
public:
    explicit Client(lp::Platform& platform) : m_origin(platform.origin())
    {
        m_ssl = QSslConfiguration::defaultConfiguration();
        // Adds the platform's own certificate authority to the default ones, so the TLS handshake
        // verifies in the ordinary way and fetch() needs no handling of certificate errors.
        m_ssl.addCaCertificate(platform.caCertificate());
        m_token = platform.issueToken(true).toUtf8();
    }

    Fetched fetch(const QByteArray& method, const QByteArray& target, const QByteArray& body = {},
                  const QByteArray& contentType = "application/json")
    {
        // The target is appended in encoded form, so percent escapes and a query such as
        // ?with=a--w7 go out as the test wrote them. Targets start with a slash, since none is
        // added here.
        QNetworkRequest req(QUrl::fromEncoded(m_origin.toEncoded() + target));
        req.setSslConfiguration(m_ssl);
        req.setRawHeader("Authorization", "Bearer " + m_token);
        // A request without a body carries no content type; the JSON default applies as soon as
        // there is one, so form and plain text tests must name theirs.
        if (!body.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        QNetworkReply* reply = m_nam.sendCustomRequest(req, method, body);
        // A reply that has already finished won't emit finished() again, so waiting on it would
        // run into the timeout.
        if (!reply->isFinished()) {
            QSignalSpy done(reply, &QNetworkReply::finished);
            // QVERIFY expands to a bare return on failure, which doesn't compile in a function
            // returning Fetched; the lambda gives it a void function to leave. A timeout therefore
            // marks the test as failed, but fetch() itself carries on and returns what it has.
            [&] { QVERIFY(done.wait(kWaitMs)); }();
        }
        Fetched f;
        f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        f.body = reply->readAll();
        // The caller owns a reply from QNetworkAccessManager. Status and body are already copied
        // into f, so nothing refers to it any more.
        delete reply;
        return f;
    }

private:
    QUrl m_origin;
    QSslConfiguration m_ssl;
    QByteArray m_token;
    QNetworkAccessManager m_nam;
};

// The two lengths, counted in QChars, that the tests pass to setLongTexts(): kLong for the first
// texts and the shorter kLater for those that follow. They differ so that a size check tells which
// of the two was applied.
constexpr qsizetype kLong = 4096;
constexpr qsizetype kLater = 1024;

// The JSON of every "data:" line of an event stream.
QList<QJsonObject> events(const QByteArray& body)
{
    // Each data line is parsed by itself, so an event has to keep its JSON on one line. The 5
    // skips "data:", and trimming drops the blank after it and any carriage return.
    QList<QJsonObject> out;
    for (const QByteArray& line : body.split('\n'))
        if (line.startsWith("data:"))
            out << QJsonDocument::fromJson(line.mid(5).trimmed()).object();
    return out;
}

// The distinct values of one key across the rows. A result as large as the row count means no two
// rows share a value; rows lacking the key all collapse into one empty string, so they make the
// count fall short.
QSet<QString> texts(const QJsonArray& rows, const QString& key)
{
    QSet<QString> out;
    // Going through QVariant turns numeric ids into text as well; QJsonValue::toString() would
    // give an empty string for each number and make them look equal.
    for (const QJsonValue& r : rows)
        out.insert(r.toObject().value(key).toVariant().toString());
    return out;
}

// Holds comments and trailing commas, which QJsonDocument rejects, so the tests read it through
// MeshPolicyState::parse() and PGMesh. group:ops, db-box and tag:server each occur in several
// sections, which lets the policy test check that a lengthened name stays consistent. tag:waiting
// is the reply's pendingTag and has to survive unchanged.
const char* const kPolicy = R"({
  // who may use which tag
  "tagOwners": {
    "tag:server": ["autogroup:admin", "group:ops"],
    "tag:waiting": ["autogroup:admin"],
  },
  "groups": {"group:ops": ["dana@acme.dev"]},
  "hosts": {"db-box": "100.64.0.20"},
  "acls": [
    {"action": "accept", "src": ["group:ops", "autogroup:member"], "dst": ["tag:server:443", "db-box:5432", "*:*"]},
  ],
  "tests": [{"src": "db-box", "accept": ["tag:server:443"], "deny": ["tag:waiting:22"]}],
})";

} // namespace

// Each test follows the same order: switch a form on, script or route an answer on the platform's
// server, fetch it over HTTPS, then compare what arrived with what was scripted.
class TestPlatformForms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and again for every data row, so modes,
    // scripted answers and recorded elisions from one row can't reach the next. The client comes
    // last because its constructor needs a running platform.
    void init()
    {
        m_platform = std::make_unique<lp::Platform>();
        QVERIFY(m_platform->start());
        m_client = std::make_unique<Client>(*m_platform);
    }
    // The client goes first, so its network manager and connections are gone before the server
    // they talk to.
    void cleanup()
    {
        m_client.reset();
        m_platform.reset();
    }

    // Texts the client only shows come long; values it matches, parses or
    // sends back stay as the server has them.
    void longTextsKeepWhatTheClientMatches_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("kept");
        // One row per key. The value is the same for every key, so the outcome depends on the
        // key's name and not on what the text looks like.
        for (const char* shown : {"brand", "month", "path", "version", "dbVersion", "agentVersion", "workspace",
                                  "service", "database", "trigger", "currency", "engine", "name", "message"})
            QTest::newRow(shown) << QString::fromLatin1(shown) << false;
        for (const char* matched : {"id", "userId", "slug", "status", "createdAt", "date", "type", "role", "pendingTag",
                                    "code", "liveVersion", "key", "link", "fullName", "severity", "source"})
            QTest::newRow(matched) << QString::fromLatin1(matched) << true;
    }
    void longTextsKeepWhatTheClientMatches()
    {
        QFETCH(QString, key);
        QFETCH(bool, kept);
        m_platform->setLongTexts(kLong, kLater);
        const QString value = QStringLiteral("v1.2");
        // Beside a message, as an error's code comes.
        QJsonObject reply{{key, value}};
        // A code is kept when it stands beside a message, as the "code" row expects;
        // shownCodesComeLong() covers it alone. When the key under test is "message" itself,
        // inserting here would overwrite the value being checked.
        if (key != QLatin1String("message"))
            reply.insert(QStringLiteral("message"), QStringLiteral("m"));
        m_platform->server().script("GET", "/api/one", lp::Reply::json(reply));
        const QString got = m_client->fetch("GET", "/api/one").json().value(key).toString();
        if (kept) {
            QCOMPARE(got, value);
        } else {
            QCOMPARE(got.size(), kLong);
            // The original text stays at the front with the filler straight after it, so a
            // lengthened text can still be recognised by its start.
            QVERIFY(got.startsWith(value + lp::forms::filler()));
        }
    }

    // A lengthened text arrives exactly as lengthenedText() makes it, in an
    // answer and in each event of a stream, whatever its characters need
    // in JSON; texts that look like the platform's own stand-ins stay as
    // they are.
    void longTextsArriveExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("Alpha");
        // The blank after \x01 matters: a hex escape takes every hex digit that follows, so an "e"
        // directly behind it would become part of the character.
        QTest::newRow("escaped") << QStringLiteral("quote \" back \\ tab \t nl \n ctl \x01 end");
        // Text whose length in QChars differs from what a reader counts: the rocket is a surrogate
        // pair, and the last letter is an e followed by a combining accent.
        QTest::newRow("scripts") << QStringLiteral("Ünïcödé 日本語 עברית 🚀 e\u0301");
        QTest::newRow("stand-in look-alike") << (QChar(1) + QStringLiteral("lp-long:0") + QChar(1));
        // This row and the next sit on the boundary: the name has 4095 or 4096 characters, while
        // the note, two characters longer, has 4097 or 4098 and so starts out above kLong.
        QTest::newRow("one short of the length") << QString(kLong - 1, QLatin1Char('x'));
        QTest::newRow("at the length") << QString(kLong, QLatin1Char('y'));
    }
    void longTextsArriveExactly()
    {
        QFETCH(QString, value);
        // With 1 as the third argument, the first text under a key comes at kLong and the next one
        // under that key at kLater. Hence the second row's name is expected shorter, while note
        // and title, each first under its own key, are at full length.
        m_platform->setLongTexts(kLong, kLater, 1);
        const QJsonObject row{{"name", value}, {"note", value + QStringLiteral(" 2")}};
        m_platform->server().script("GET", "/api/rows",
                                    lp::Reply::json(QJsonObject{{"rows", QJsonArray{row, row}}, {"title", value}}));
        const QJsonObject got = m_client->fetch("GET", "/api/rows").json();
        const QJsonArray rows = got.value("rows").toArray();
        QCOMPARE(rows.size(), 2);
        // Expected values come from lengthenedText() itself, so the whole string is compared, not
        // just its size. A character lost or escaped twice on the way through JSON would show.
        QCOMPARE(rows.at(0).toObject().value("name").toString(), lp::forms::lengthenedText(value, kLong));
        QCOMPARE(rows.at(0).toObject().value("note").toString(), lp::forms::lengthenedText(value + QStringLiteral(" 2"), kLong));
        QCOMPARE(rows.at(1).toObject().value("name").toString(), lp::forms::lengthenedText(value, kLater));
        QCOMPARE(got.value("title").toString(), lp::forms::lengthenedText(value, kLong));

        lp::Stream s;
        // Two events with the same text: the second is expected at kLater, so the count of long
        // texts runs on from one event of a stream to the next.
        s.chunks << QPair<int, QByteArray>{0, lp::Stream::event(QJsonObject{{"message", value}})}
                 << QPair<int, QByteArray>{0, lp::Stream::event(QJsonObject{{"message", value}, {"done", true}})};
        m_platform->server().scriptStream("GET", "/api/events", s);
        // The qualifier is needed because the variable being declared is already in scope in its
        // own initialiser and hides the function of the same name.
        const QList<QJsonObject> events = ::events(m_client->fetch("GET", "/api/events").body);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(0).value("message").toString(), lp::forms::lengthenedText(value, kLong));
        QCOMPARE(events.at(1).value("message").toString(), lp::forms::lengthenedText(value, kLater));
    }

    // A code without a message is one the client shows (a sign-in's code to
    // type in the browser), not an error's: it comes long.
    void shownCodesComeLong()
    {
        m_platform->setLongTexts(kLong, kLater);
        m_platform->server().script("GET", "/api/offer", lp::Reply::json(QJsonObject{{"code", "ABCD-1234"}}));
        // The same key is kept in longTextsKeepWhatTheClientMatches(), where a message stands
        // beside it; the absence of that message is the whole difference.
        QCOMPARE(m_client->fetch("GET", "/api/offer").json().value("code").toString().size(), kLong);
    }

    // Objects whose keys are names (a database's variables) come with long
    // keys; other objects keep theirs.
    void namesAsKeysComeLong()
    {
        m_platform->setLongTexts(kLong, kLater);
        m_platform->server().script(
            "GET", "/api/db",
            lp::Reply::json(QJsonObject{{"environmentVariables", QJsonObject{{"POSTGRES_DB", "app"}}},
                                        {"counts", QJsonObject{{"open", 3}}}}));
        const QJsonObject got = m_client->fetch("GET", "/api/db").json();
        const QStringList vars = got.value("environmentVariables").toObject().keys();
        QCOMPARE(vars.size(), 1);
        QCOMPARE(vars.first().size(), kLong);
        // The variable's name remains the start of the key. The "counts" object next to it is
        // compared whole, so neither its key nor its number may change.
        QVERIFY(vars.first().startsWith(QLatin1String("POSTGRES_DB")));
        QCOMPARE(got.value("counts").toObject(), (QJsonObject{{"open", 3}}));
    }

    // The policy stays a policy the client reads, its tags, groups, hosts
    // and tests long inside it, each the same wherever it appears.
    void policyIsLongInsideAndStillAPolicy()
    {
        m_platform->setLongTexts(kLong, kLater);
        m_platform->server().script("GET", "/api/policy",
                                    lp::Reply::json(QJsonObject{{"version", 3},
                                                                {"pendingTag", "tag:waiting"},
                                                                {"content", QString::fromUtf8(kPolicy)}}));
        // The policy travels as a string inside the JSON reply, so lengthening has to reach into
        // the text of "content" and leave something that still parses.
        const QJsonObject reply = m_client->fetch("GET", "/api/policy").json();
        const QString content = reply.value("content").toString();
        QString error;
        const std::optional<QJsonObject> policy = lp::MeshPolicyState::parse(content, &error);
        QVERIFY2(policy, qPrintable(error));

        // The policy names two tag owners, but one tag is expected here: tag:waiting is passed as
        // the pending tag and left out of the result. It must therefore still equal the reply's
        // pendingTag exactly; a lengthened copy on either side would give two.
        const QStringList tags = PGMesh::tagOwners(content, reply.value("pendingTag").toString());
        QCOMPARE(tags.size(), 1);
        const QString server = tags.first();
        QVERIFY(server.startsWith(QLatin1String("tag:server") + lp::forms::filler()));
        QVERIFY(server.size() >= kLater);
        QVERIFY(PGMesh::keys("tagOwners", content).contains(QStringLiteral("tag:waiting")));

        const QStringList groups = PGMesh::keys("groups", content);
        QCOMPARE(groups.size(), 1);
        // The trailing blank is the test: the original key ends at "group:ops", so only a key with
        // text added after the name matches. The hosts check below works the same way.
        QVERIFY(groups.first().startsWith(QLatin1String("group:ops ")));
        const QStringList hosts = PGMesh::keys("hosts", content);
        QCOMPARE(hosts.size(), 1);
        QVERIFY(hosts.first().startsWith(QLatin1String("db-box ")));
        // Looking the address up under the long key shows that the key changed and its value did
        // not.
        QCOMPARE(policy->value("hosts").toObject().value(hosts.first()).toString(), QStringLiteral("100.64.0.20"));

        const QJsonObject acl = policy->value("acls").toArray().first().toObject();
        QCOMPARE(acl.value("action").toString(), QStringLiteral("accept"));
        QCOMPARE(acl.value("src").toArray(), (QJsonArray{groups.first(), "autogroup:member"}));
        // The port stays at the end: "tag:server:443" becomes the long tag followed by ":443", not
        // a text with filler behind the port. The wildcard "*:*" names nothing and is kept.
        QCOMPARE(acl.value("dst").toArray(), (QJsonArray{server + ":443", hosts.first() + ":5432", "*:*"}));
        QCOMPARE(policy->value("tagOwners").toObject().value(server).toArray(),
                 (QJsonArray{"autogroup:admin", groups.first()}));
        QCOMPARE(policy->value("groups").toObject().value(groups.first()).toArray(), (QJsonArray{"dana@acme.dev"}));
        const QJsonObject test = policy->value("tests").toArray().first().toObject();
        QCOMPARE(test.value("src").toString(), hosts.first());
        QCOMPARE(test.value("accept").toArray(), (QJsonArray{server + ":443"}));
        // The pending tag is left alone inside a longer destination too, so it still agrees with
        // its key in tagOwners.
        QCOMPARE(test.value("deny").toArray(), (QJsonArray{"tag:waiting:22"}));
    }

    // The sample workspace's live policy, through its own route.
    void samplePolicyComesLongAndParses()
    {
        m_platform->setLongTexts(kLong, kLater);
        const QJsonObject reply = m_client->fetch("GET", "/api/projects/acme/mesh/policy").json();
        const QString content = reply.value("content").toString();
        QVERIFY(lp::MeshPolicyState::parse(content));
        const QStringList tags = PGMesh::tagOwners(content, reply.value("pendingTag").toString());
        // Without this, an empty list would let the loop below pass with nothing checked.
        QVERIFY(!tags.isEmpty());
        for (const QString& tag : tags)
            QVERIFY2(tag.contains(lp::forms::filler()), qPrintable(tag.left(60)));
    }

    // A body that carries a lengthened text the client cut is reported; a
    // whole one with something typed after it, or an elision typed in an
    // ordinary text, is not.
    void elisionsInRequests_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("reported");
        const QString whole = lp::forms::lengthenedText(QStringLiteral("Dana"), kLong);
        const QString later = lp::forms::lengthenedText(QStringLiteral("Dana"), kLater);
        // What a client sends when it elides for display and then submits the result: the first
        // 200 of 4096 characters and an ellipsis (U+2026).
        const QString cut = whole.left(200) + QChar(0x2026);
        // Cut inside the filler's first word, so recognising it can't depend on finding the
        // complete filler before the ellipsis.
        const QString cutInFiller = QStringLiteral("Dana lengthe") + QChar(0x2026);
        auto json = [](const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); };
        const QByteArray js = "application/json";

        QTest::newRow("cut") << js << json({{"name", cut}}) << QStringList{"PATCH /api/echo: name"};
        QTest::newRow("cut mid-word") << js << json({{"note", cutInFiller}}) << QStringList{"PATCH /api/echo: note"};
        // A text in an array has no key of its own and is reported under the key that holds the
        // array, here "tags" and not the outer "a".
        QTest::newRow("deep in a list") << js << json({{"a", QJsonObject{{"tags", QJsonArray{"x", cut}}}}})
                                        << QStringList{"PATCH /api/echo: tags"};
        // When the cut text is itself a key, the report names that key.
        QTest::newRow("an object key") << js << json({{"vars", QJsonObject{{cut, "1"}}}})
                                       << QStringList{"PATCH /api/echo: " + cut};
        QTest::newRow("whole, then typed") << js << json({{"name", whole + "x"}}) << QStringList{};
        QTest::newRow("whole, then a typed elision") << js << json({{"name", whole + QChar(0x2026)}}) << QStringList{};
        // A whole text of the shorter length has to count as whole as well; judged against kLong
        // alone, its 1024 characters and an ellipsis would pass for a cut.
        QTest::newRow("later length whole, then a typed elision")
            << js << json({{"name", later + QChar(0x2026)}}) << QStringList{};
        QTest::newRow("an elision typed") << js << json({{"name", QStringLiteral("Wait") + QChar(0x2026) + " more"}})
                                          << QStringList{};
        // The value is percent-encoded here, so the ellipsis is visible only after the form has
        // been decoded.
        QTest::newRow("form") << QByteArray("application/x-www-form-urlencoded")
                              << ("title=" + QUrl::toPercentEncoding(cut) + "&x=1") << QStringList{"PATCH /api/echo: title"};
        // Plain text has no field to name, so the report says "(body)".
        QTest::newRow("plain") << QByteArray("text/plain") << cut.toUtf8() << QStringList{"PATCH /api/echo: (body)"};
        QTest::newRow("plain, typed") << QByteArray("text/plain") << QStringLiteral("so").append(QChar(0x2026)).toUtf8()
                                      << QStringList{};
    }
    void elisionsInRequests()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, reported);
        m_platform->setLongTexts(kLong, kLater);
        m_platform->server().script("PATCH", "/api/echo", lp::Reply::empty(204));
        QCOMPARE(m_client->fetch("PATCH", "/api/echo", body, contentType).status, 204);
        // The journal is no witness: the report is made as requests arrive.
        m_platform->server().clearJournal();
        QCOMPARE(m_platform->takeElisions(), reported);
        // Taking the report also empties it, so a second call returns nothing even though the
        // first one did.
        QCOMPARE(m_platform->takeElisions(), QStringList{});
    }

    // Every list of rows holds N distinct rows; a list inside a row, a
    // series of points and a list of plain values stay as they are.
    void wideListsHoldDistinctRows()
    {
        const int n = 300;
        m_platform->setWideLists(n);
        // The children have ids and would look like rows by themselves; being inside a row is what
        // exempts them. Row a has two and row b none, so a copy can be matched to its original by
        // its number of children.
        const QJsonObject row1{{"id", "a"},
                               {"name", "Alpha"},
                               {"slug", "alpha"},
                               {"email", "a@acme.dev"},
                               {"children", QJsonArray{QJsonObject{{"id", "c1"}}, QJsonObject{{"id", "c2"}}}}};
        const QJsonObject row2{{"id", "b"}, {"name", "Beta"}, {"slug", "beta"}, {"email", "b@acme.dev"},
                               {"children", QJsonArray{}}};
        // The points are known by a time or a date and carry no id or name, unlike the rows above.
        const QJsonArray series{QJsonObject{{"t", "2026-12-01T00:00:00Z"}, {"value", 1}},
                                QJsonObject{{"t", "2026-12-02T00:00:00Z"}, {"value", 2}}};
        const QJsonArray days{QJsonObject{{"date", "2026-12-01"}, {"vcpuMin", 3}, {"costCumulative", 1.5}}};
        m_platform->server().script(
            "GET", "/api/list",
            lp::Reply::json(QJsonObject{{"page", QJsonObject{{"items", QJsonArray{row1, row2}}}},
                                        {"series", series},
                                        {"days", days},
                                        {"points", QJsonArray{1, 2, 3}},
                                        {"total", 2}}));
        const QJsonObject got = m_client->fetch("GET", "/api/list").json();
        const QJsonArray items = got.value("page").toObject().value("items").toArray();
        QCOMPARE(items.size(), n);
        for (const char* key : {"id", "name", "slug", "email"})
            QCOMPARE(texts(items, key).size(), n);
        QCOMPARE(items.at(0).toObject(), row1);
        // Copies run through the originals in turn: with two rows, index 3 is row 3 % 2 = 1, Beta,
        // in round 3 / 2 = 1, hence "--w1". The mark goes before the @, so the copy still has the
        // form of an email address.
        QCOMPARE(items.at(3).toObject().value("email").toString(), QStringLiteral("b--w1@acme.dev"));
        for (const QJsonValue& item : items) {
            const QJsonObject o = item.toObject();
            QCOMPARE(o.value("children").toArray().size(), o.value("id").toString().startsWith(u'a') ? 2 : 0);
        }
        QCOMPARE(got.value("series").toArray(), series);
        QCOMPARE(got.value("days").toArray(), days);
        QCOMPARE(got.value("points").toArray(), (QJsonArray{1, 2, 3}));
        // The total is the scripted number, not the widened count of 300.
        QCOMPARE(got.value("total").toInt(), 2);

        // Also covers a list that is the whole answer, and an id that is a number: texts() turns
        // the ids into strings, and all 300 must differ.
        m_platform->server().script("GET", "/api/array", lp::Reply::json(QJsonArray{QJsonObject{{"id", 7}, {"name", "Seven"}}}));
        const QJsonArray array = m_client->fetch("GET", "/api/array").array();
        QCOMPARE(array.size(), n);
        QCOMPARE(texts(array, "id").size(), n);
    }

    // A sample list through its route: the people widen, known by their
    // own userId, and each keeps its own devices.
    void sampleRowsWidenWithTheirOwnIdentity()
    {
        const int n = 1000;
        m_platform->setWideLists(n);
        const QJsonObject got = m_client->fetch("GET", "/api/projects/acme/mesh/people").json();
        const QJsonArray people = got.value("people").toArray();
        QCOMPARE(people.size(), n);
        QCOMPARE(texts(people, "userId").size(), n);
        // Zero switches widening off on the same platform, so the second fetch gives the originals
        // to compare the copies with.
        m_platform->setWideLists(0);
        const QJsonArray plain = m_client->fetch("GET", "/api/projects/acme/mesh/people").json().value("people").toArray();
        QVERIFY(plain.size() < n);
        // Row i is a copy of original i % plain.size(), so both must have the same number of
        // devices.
        for (qsizetype i = 0; i < n; ++i)
            QCOMPARE(people.at(i).toObject().value("devices").toArray().size(),
                     plain.at(i % plain.size()).toObject().value("devices").toArray().size());
    }

    // A request that names a copy is answered as its original, and the
    // answer names the copy again.
    void copiesAreAddressable()
    {
        m_platform->setWideLists(50);
        // Both handlers write to this list by reference, so they may run only while this function
        // does. It records what a handler was given, as opposed to what the client sent.
        QStringList seen;
        m_platform->server().route("GET", "/api/things/{id}", [&](const lp::Request& r, const lp::Params& p) {
            seen << QString::fromUtf8(r.target);
            // Only the originals' ids are accepted, so a 200 for "a--w7" can't come about unless
            // the mark was removed before the handler ran.
            if (p.at(0) != QLatin1String("a") && p.at(0) != QLatin1String("42"))
                return lp::Reply::message(404, "Not found");
            return lp::Reply::json(QJsonObject{{"thing", QJsonObject{{"id", p.at(0)}, {"name", "Alpha"}}},
                                               {"parentId", "p-1"}});
        });
        m_platform->server().route("POST", "/api/things", [&](const lp::Request& r, const lp::Params&) {
            seen << r.json().value("id").toString();
            return lp::Reply::json(QJsonObject{{"ok", true}});
        });

        // The copy is named in the path and in the query; the handler must see "a" in both. In the
        // answer, the id turns back into "a--w7" while the unrelated parentId stays "p-1".
        Fetched copy = m_client->fetch("GET", "/api/things/a--w7?with=a--w7");
        QCOMPARE(copy.status, 200);
        QCOMPARE(copy.json().value("thing").toObject().value("id").toString(), QStringLiteral("a--w7"));
        QCOMPARE(copy.json().value("parentId").toString(), QStringLiteral("p-1"));
        QCOMPARE(seen.takeFirst(), QStringLiteral("/api/things/a?with=a"));
        // The journal keeps the request as it arrived.
        QCOMPARE(m_platform->server().last().path, QByteArray("/api/things/a--w7"));

        // Numeric ids can't carry a "--w" mark, so a copy is a multiple of kCopyNumberStep above
        // its original: this is copy 3 of 42, and the handler has to receive 42.
        const qint64 numeric = 42 + 3 * lp::forms::kCopyNumberStep;
        copy = m_client->fetch("GET", "/api/things/" + QByteArray::number(numeric));
        QCOMPARE(copy.status, 200);
        QCOMPARE(seen.takeFirst(), QStringLiteral("/api/things/42"));

        // The mark alone doesn't make a row exist: "zz" is unknown to the handler, so its copy is
        // as well. The handler still recorded the call, which is why the list is cleared next.
        QCOMPARE(m_client->fetch("GET", "/api/things/zz--w7").status, 404);
        seen.clear();
        // The same translation applies to an id inside a JSON body, here with a copy number of two
        // digits.
        QCOMPARE(m_client->fetch("POST", "/api/things", R"({"id":"a--w12"})").status, 200);
        QCOMPARE(seen, QStringList{"a"});
    }

    // A sample row's copy reaches the sample route of its original.
    void sampleCopyIsAnsweredAsItsOriginal()
    {
        m_platform->setWideLists(40);
        const QJsonArray people =
            m_client->fetch("GET", "/api/projects/acme/mesh/people").json().value("people").toArray();
        const QString copy = people.last().toObject().value("userId").toString();
        // Makes sure the last of the 40 people really is a copy; an original here would let the
        // sign-out pass without testing anything.
        QVERIFY(copy.contains(QLatin1String("--w")));
        const Fetched signedOut = m_client->fetch("POST", "/api/projects/acme/mesh/people/" + copy.toUtf8() + "/signout");
        QCOMPARE(signedOut.status, 200);
        const Fetched unknown = m_client->fetch("POST", "/api/projects/acme/mesh/people/u-404--w2/signout");
        QCOMPARE(unknown.status, 404);
    }

    // The lists of every event of a stream widen too.
    void eventStreamsWiden()
    {
        m_platform->setWideLists(120);
        lp::Stream s;
        s.chunks << QPair<int, QByteArray>{0, lp::Stream::event(QJsonObject{{"rows", QJsonArray{QJsonObject{{"id", "e1"}}}}})}
                 << QPair<int, QByteArray>{0, lp::Stream::event(QJsonObject{{"done", true}})};
        m_platform->server().scriptStream("GET", "/api/events", s);
        const QList<QJsonObject> got = events(m_client->fetch("GET", "/api/events").body);
        QCOMPARE(got.size(), 2);
        const QJsonArray rows = got.first().value("rows").toArray();
        QCOMPARE(rows.size(), 120);
        QCOMPARE(texts(rows, "id").size(), 120);
        // An event without a list of rows passes through unchanged.
        QCOMPARE(got.last(), (QJsonObject{{"done", true}}));
    }

    // Both forms at once: the widened answer comes long, identifiers kept.
    void bothFormsCompose()
    {
        m_platform->setWideLists(20);
        // Third argument 1 again: the first row's name comes at kLong and those of the later rows
        // at kLater.
        m_platform->setLongTexts(kLong, kLater, 1);
        m_platform->server().script("GET", "/api/list",
                                    lp::Reply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "a"}, {"name", "Alpha"}}}}}));
        const QJsonArray items = m_client->fetch("GET", "/api/list").json().value("items").toArray();
        QCOMPARE(items.size(), 20);
        QCOMPARE(texts(items, "id").size(), 20);
        QCOMPARE(items.at(0).toObject().value("name").toString().size(), kLong);
        QCOMPARE(items.at(5).toObject().value("id").toString(), QStringLiteral("a--w5"));
        // Shows the order in which the forms apply: the copy's mark belongs to the name and the
        // filler follows it. Lengthening first would put the mark behind the filler. With a single
        // original, the row index 5 is also the copy number.
        QVERIFY(items.at(5).toObject().value("name").toString().startsWith(QLatin1String("Alpha--w5") + lp::forms::filler()));
        QCOMPARE(items.at(5).toObject().value("name").toString().size(), kLater);
        // Turned off, the answers are plain again.
        m_platform->setWideLists(0);
        m_platform->setLongTexts(0);
        QCOMPARE(m_client->fetch("GET", "/api/projects/acme/mesh/people").json().value("people").toArray().at(0)
                     .toObject().value("name").toString(),
                 QStringLiteral("Dana Whitfield"));
    }

private:
    // Declared before the client, so that default destruction also removes the client first, in
    // the same order as cleanup().
    std::unique_ptr<lp::Platform> m_platform;
    std::unique_ptr<Client> m_client;
};

// Creates the application object that the network classes and the event loop inside fetch() depend
// on, then runs the slots.
QTEST_MAIN(TestPlatformForms)
#include "tst_platformforms.moc"
