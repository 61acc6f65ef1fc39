// What the client does with replies and values a hostile or broken server
// sends: bodies that never end, drip or are too large, paths Qt would
// rewrite on the way, event-stream blocks at the cap, integers JSON cannot
// carry exactly, and approval addresses that point elsewhere.

#include "core/API.h"
#include "core/Config.h"
#include "core/Decode.h"
#include "core/PlainTip.h"
#include "core/Text.h"
#include "core/SignInFlow.h"
#include "core/SseReader.h"
#include "Server.h"
#include "TestWire.h"
#include "TipText.h"
#include "Wait.h"

#include <QtTest>

namespace {

struct Numbers {
    qint64 n;
    static Numbers read(const dec::Obj& o) { return {o.req<qint64>("n")}; }
};

// A reply that decodes: {"n": 1} with as much blank space before the brace
// as it takes to reach `size` bytes.
QByteArray paddedRecord(qsizetype size)
{
    const QByteArray tail = R"({"n":1})";
    return QByteArray(size - tail.size(), ' ') + tail;
}

// Makes the limits of buffered replies small for one test.
struct Limits {
    explicit Limits(qint64 maxBody, int totalMs = ReplyLimits::TotalTimeoutMs)
    {
        ReplyLimits l;
        l.maxBodyBytes = maxBody;
        l.totalTimeoutMs = totalMs;
        ReplyLimits::overrideForTests(l);
    }
    ~Limits() { ReplyLimits::overrideForTests(std::nullopt); }
};

QStringList feedAll(SseReader& r, const QList<QByteArray>& chunks)
{
    QStringList out;
    for (const QByteArray& c : chunks)
        for (const SseReader::Block& b : r.feed(c))
            out.append(b.text);
    return out;
}

Result<Numbers> getNumbers(const QString& path, int timeoutMs = 10000)
{
    QObject owner;
    std::optional<Result<Numbers>> out;
    API().get<Numbers>(ApiPath::fromText(path), &owner, [&out](const Result<Numbers>& r) { out = r; });
    if (!waitUntil([&] { return out.has_value(); }, timeoutMs))
        return APIError::transport(QStringLiteral("test: no result in time"));
    return *out;
}

} // namespace

class TestHostile : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        ReplyLimits::overrideForTests(std::nullopt);
        Config::resetForTests();
    }

    // --- buffered replies: size cap and total deadline ---------------------

    // A tooltip shows server text as written whatever it holds: markup that
    // Qt would parse is escaped, everything else is left exactly as it was
    // (it doubles as accessible text), and line breaks and runs of spaces
    // survive the escaping.
    void plainTipShowsLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("plain name") << QStringLiteral("web-1") << true;
        QTest::newRow("link and image") << hostileName() << false;
        QTest::newRow("spaces before markup") << QStringLiteral("  <b>bold</b>") << false;
        QTest::newRow("entity") << QStringLiteral("a &lt;b&gt; c") << false;
        QTest::newRow("doctype") << QStringLiteral("<!DOCTYPE html><p>x") << false;
        QTest::newRow("long first line") << QString(5000, QLatin1Char('a')) + hostileName() << false;
        QTest::newRow("line breaks kept") << QStringLiteral("<b>one</b>\ntwo\n\n  three   four") << false;
        QTest::newRow("markup on a later line") << QStringLiteral("one\n<b>two</b>") << true;
        QTest::newRow("spaced tag") << QStringLiteral("a < b > c") << false;
        QTest::newRow("not a tag") << QStringLiteral("if a<3 then b>2") << true;
        QTest::newRow("empty") << QString() << true;
    }
    void plainTipShowsLiterally()
    {
        QFETCH(QString, text);
        QFETCH(bool, unchanged);
        const QString tip = plainTip(text);
        QCOMPARE(shownTip(tip), text);
        QCOMPARE(tip == text, unchanged);
    }

    // A tooltip is shaped whole too: one of megabytes shows its start (eight
    // lines' worth, marked as cut), plain or escaped.
    void plainTipOfMegabytesShowsItsStart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QString(1 << 20, QLatin1Char('a'));
        QTest::newRow("markup") << hostileName() + QString(1 << 20, QLatin1Char('a'));
    }
    void plainTipOfMegabytesShowsItsStart()
    {
        QFETCH(QString, text);
        const QString tip = plainTip(text);
        QVERIFY(tip.size() < 9 * Text::ShownEnd);
        QCOMPARE(shownTip(tip), text.left(8 * Text::ShownEnd) + QChar(0x2026));
    }

    void limitsAreNamed()
    {
        QCOMPARE(ReplyLimits::MaxBodyBytes, 32LL * 1024 * 1024);
        QCOMPARE(ReplyLimits::TotalTimeoutMs, 120000);
        QCOMPARE(API::TimeoutMs, 60000);
        QCOMPARE(ReplyLimits::current().maxBodyBytes, ReplyLimits::MaxBodyBytes);
        QCOMPARE(ReplyLimits::current().totalTimeoutMs, ReplyLimits::TotalTimeoutMs);
    }

    // A body that never ends is cut at the cap: the call fails with a clear
    // text instead of holding more and more memory.
    void endlessBodyIsCut()
    {
        WireServer w;
        QVERIFY(w.ok());
        Limits limits(1 << 20);
        w.server().scriptStream("GET", "/api/endless", lp::Stream::endless(QByteArray(4096, ' ')));
        const Result<Numbers> r = getNumbers(QStringLiteral("/endless"), 8000);
        QVERIFY(!r.ok());
        QCOMPARE(r.error().kind(), APIError::Kind::TooLarge);
        QCOMPARE(r.error().text(), QStringLiteral("The reply from Bremlo was too large."));
    }

    // The cap holds whether the body is announced (Content-Length, refused
    // before it is read) or only seen as it arrives; a body of exactly the
    // cap still decodes.
    void capBoundary_data()
    {
        QTest::addColumn<bool>("announce");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("ok");
        const qint64 cap = 256 * 1024;
        for (const bool announce : {true, false}) {
            const QByteArray how = announce ? "announced " : "close-delimited ";
            QTest::newRow(how + "at the cap") << announce << cap << true;
            QTest::newRow(how + "one byte over") << announce << cap + 1 << false;
            QTest::newRow(how + "far over") << announce << 8 * cap << false;
        }
    }
    void capBoundary()
    {
        QFETCH(bool, announce);
        QFETCH(qint64, size);
        QFETCH(bool, ok);
        WireServer w;
        QVERIFY(w.ok());
        Limits limits(256 * 1024);
        w.server().scriptStream("GET", "/api/big",
                                lp::Stream::sized(size, QByteArray(), QByteArray(1024, ' '), R"({"n":1})", announce));
        const Result<Numbers> r = getNumbers(QStringLiteral("/big"));
        if (ok) {
            QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().text()));
            QCOMPARE(r->n, 1);
        } else {
            QVERIFY(!r.ok());
            QCOMPARE(r.error().kind(), APIError::Kind::TooLarge);
        }
    }

    // A valid 200 MB body with the real limits: refused from its announced
    // length, so it never reaches the decoder (or the memory).
    void hugeValidBodyNeverDecoded()
    {
        WireServer w;
        QVERIFY(w.ok());
        const qint64 size = 200LL * 1000 * 1000;
        w.server().scriptStream("GET", "/api/huge",
                                lp::Stream::sized(size, QByteArray(), QByteArray(64 * 1024, ' '), R"({"n":1})"));
        const Result<Numbers> r = getNumbers(QStringLiteral("/huge"));
        QVERIFY(!r.ok());
        QCOMPARE(r.error().kind(), APIError::Kind::TooLarge);
    }

    // A body that drips one byte at a time never trips the idle time-out;
    // the total deadline ends it.
    void dripHitsTheDeadline()
    {
        WireServer w;
        QVERIFY(w.ok());
        Limits limits(ReplyLimits::MaxBodyBytes, 400);
        w.server().scriptStream("GET", "/api/drip", lp::Stream::drip(" ", 20));
        QElapsedTimer t;
        t.start();
        const Result<Numbers> r = getNumbers(QStringLiteral("/drip"), 8000);
        QVERIFY(!r.ok());
        QCOMPARE(r.error().kind(), APIError::Kind::TimedOut);
        QCOMPARE(r.error().text(), QStringLiteral("The request timed out."));
        QVERIFY(t.elapsed() >= 400);
        QCOMPARE(w.server().count("GET", "/api/drip"), 1);
    }

    // The deadline counts from the start of the call and ends with it: a
    // reply within it is delivered and nothing fires afterwards.
    void replyWithinTheDeadline()
    {
        WireServer w;
        QVERIFY(w.ok());
        Limits limits(ReplyLimits::MaxBodyBytes, 2000);
        lp::Reply slow = lp::Reply::raw(200, R"({"n":7})");
        slow.delayMs = 50; // a slow answer, well within the deadline
        w.server().script("GET", "/api/slow", slow);
        const Result<Numbers> r = getNumbers(QStringLiteral("/slow"));
        QVERIFY(r.ok());
        QCOMPARE(r->n, 7);
    }

    // A connection reset in the middle of the body is a transport failure,
    // never a short body handed to the decoder.
    void resetMidBody()
    {
        WireServer w;
        QVERIFY(w.ok());
        w.server().scriptStream("GET", "/api/reset", lp::Stream::resetMidBody(100000, paddedRecord(1000).left(500)),
                                -1);
        const Result<Numbers> r = getNumbers(QStringLiteral("/reset"));
        QVERIFY(!r.ok());
        QCOMPARE(r.error().kind(), APIError::Kind::Transport);
    }

    // --- exact request targets ----------------------------------------------

    // What the server receives is the built path, or nothing is sent. The
    // segments that Qt would empty (two characters beginning with ".", not
    // last) fail with the bad-address error.
    void exactTarget_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("wire"); // empty: nothing may be sent

        auto under = [](const QString& value) { return "/projects/" + API::seg(value) + "/services"; };
        for (const QString& s : {QStringLiteral(".a"), QStringLiteral(".1"), QStringLiteral(".-"), QStringLiteral(". "),
                                 QStringLiteral(".~"), QStringLiteral(".é"), QStringLiteral("._"), QStringLiteral(".Z")})
            QTest::newRow(qPrintable("slug " + s)) << under(s) << QByteArray();
        QTest::newRow("encoded dot then letter") << "/projects/%2Ea/services" << QByteArray();
        QTest::newRow("two in a row") << "/a/.b/.c/d" << QByteArray();

        QTest::newRow("slug a.") << under(QStringLiteral("a.")) << QByteArray("/api/projects/a./services");
        QTest::newRow("slug .ab") << under(QStringLiteral(".ab")) << QByteArray("/api/projects/.ab/services");
        QTest::newRow("slug ..a") << under(QStringLiteral("..a")) << QByteArray("/api/projects/..a/services");
        QTest::newRow("slug ...") << under(QStringLiteral("...")) << QByteArray("/api/projects/.../services");
        QTest::newRow("slug é") << under(QStringLiteral("é")) << QByteArray("/api/projects/%C3%A9/services");
        QTest::newRow("slug a b") << under(QStringLiteral("a b")) << QByteArray("/api/projects/a%20b/services");
        // "~" and "%7E" are one character to every server; Qt sends "~".
        QTest::newRow("slug ~x") << under(QStringLiteral("~x")) << QByteArray("/api/projects/~x/services");
        QTest::newRow("last segment .a") << "/projects/" + API::seg(QStringLiteral(".a"))
                                         << QByteArray("/api/projects/.a");
        QTest::newRow("query kept") << "/audit?source=cli&limit=8" << QByteArray("/api/audit?source=cli&limit=8");
        QTest::newRow("escaped query") << "/q?x=" + API::queryValue(QStringLiteral("a b&c"))
                                       << QByteArray("/api/q?x=a%20b%26c");
    }
    void exactTarget()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, wire);
        WireServer w;
        QVERIFY(w.ok());
        for (const QString& method : {QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("DELETE")}) {
            w.server().clearJournal();
            const HttpResult r = sendAndWait(API(QStringLiteral("t")), path, method);
            if (wire.isEmpty()) {
                QVERIFY(!r.ok());
                QCOMPARE(r.error().kind(), APIError::Kind::BadUrl);
                QCOMPARE(r.error().text(), QStringLiteral("The address of the request is not valid."));
                // A later request shows that nothing went out before it.
                QVERIFY(sendAndWait(API(), QStringLiteral("/later")).ok());
                QCOMPARE(w.server().journal().size(), 1);
                QCOMPARE(w.server().journal().at(0).target, QByteArray("/api/later"));
            } else {
                QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().text()));
                QCOMPARE(w.server().journal().size(), 1);
                QCOMPARE(w.server().journal().at(0).method, method.toUtf8());
                QCOMPARE(w.server().journal().at(0).target, wire);
                // The client's own view of the target is what the server saw.
                const auto built = API().request(ApiPath::fromText(path), method);
                QVERIFY(built.ok());
                QCOMPARE(API::wireTarget(built->request.url()), wire);
            }
        }
    }

    // A "#" would start a fragment that never reaches the server.
    void hashIsRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("in a segment") << "/projects/a#b/services";
        QTest::newRow("at the end") << "/projects/a#";
        QTest::newRow("in the query") << "/projects/a?x=1#frag";
        QTest::newRow("alone") << "/#";
    }
    void hashIsRefused()
    {
        QFETCH(QString, path);
        QVERIFY(!API::isSafePath(path));
        const auto built = API().request(ApiPath::fromText(path));
        QVERIFY(!built.ok());
        QCOMPARE(built.error().kind(), APIError::Kind::BadUrl);
        // Encoded, it is an ordinary character of a segment.
        QVERIFY(API::isSafePath("/projects/" + API::seg(QStringLiteral("a#b"))));
    }

    void normalTarget_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("plain") << QByteArray("/a/b?c=d") << QByteArray("/a/b?c=d");
        QTest::newRow("unreserved decoded") << QByteArray("/%7E%41%2D%2E%5F%30") << QByteArray("/~A-._0");
        QTest::newRow("reserved kept") << QByteArray("/%2F%3F%23%25%20") << QByteArray("/%2F%3F%23%25%20");
        QTest::newRow("hex upper-cased") << QByteArray("/%c3%a9") << QByteArray("/%C3%A9");
        QTest::newRow("cut escape") << QByteArray("/a%4") << QByteArray();
        QTest::newRow("bad escape") << QByteArray("/a%zz") << QByteArray();
    }
    void normalTarget()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        QCOMPARE(API::normalTarget(in), out);
    }

    // --- event-stream blocks --------------------------------------------------

    // The cap counts the data of a block, not its lines: a block of exactly
    // the cap is delivered however it is split into lines, one byte more is
    // dropped, and the next block is read.
    void sseCapCountsData_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("delivered");
        const qsizetype cap = SseReader::MaxPending;
        QTest::newRow("exactly the cap, one line") << cap << 1 << true;
        QTest::newRow("cap minus the prefix, one line") << cap - 6 << 1 << true;
        QTest::newRow("exactly the cap, 16 lines") << cap << 16 << true;
        QTest::newRow("one over, one line") << cap + 1 << 1 << false;
        QTest::newRow("one over, 16 lines") << cap + 1 << 16 << false;
    }
    void sseCapCountsData()
    {
        QFETCH(qsizetype, size);
        QFETCH(int, lines);
        QFETCH(bool, delivered);
        QByteArray stream;
        const qsizetype per = size / lines;
        for (int i = 0; i < lines; ++i)
            stream += "data: " + QByteArray(i == lines - 1 ? size - per * (lines - 1) : per, 'x') + "\n";
        stream += "\ndata: next\n\n";
        for (const qsizetype chunk : {qsizetype(1) << 16, qsizetype(7919)}) {
            SseReader r;
            QList<SseReader::Block> got;
            for (qsizetype at = 0; at < stream.size(); at += chunk) {
                got += r.feed(QByteArrayView(stream).sliced(at, qMin(chunk, stream.size() - at)));
                QVERIFY(r.pendingSize() <= SseReader::MaxPending + SseReader::MaxPrefix);
            }
            QCOMPARE(got.size(), delivered ? 2 : 1);
            if (delivered)
                QCOMPARE(got.at(0).data.size(), size);
            QCOMPARE(got.last().text, QStringLiteral("next"));
        }
    }

    // Comments and other fields take no room: a long one neither drops the
    // block around it nor the next one.
    void sseLongOtherLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        const QByteArray big(2 * SseReader::MaxPending, 'c');
        QTest::newRow("comment") << ":" + big;
        QTest::newRow("event field") << "event: " + big;
        QTest::newRow("data without blank") << "data:" + big;
        QTest::newRow("unknown field") << big;
    }
    void sseLongOtherLines()
    {
        QFETCH(QByteArray, line);
        SseReader r;
        QStringList got;
        got += feedAll(r, {"data: a\n"});
        for (qsizetype at = 0; at < line.size(); at += 65536) {
            got += feedAll(r, {line.mid(at, 65536)});
            QVERIFY(r.pendingSize() <= SseReader::MaxPrefix + 1);
        }
        got += feedAll(r, {"\ndata: b\n\n", line + "\n", "data: small\n\n"});
        QCOMPARE(got, (QStringList{"ab", "small"}));
    }

    // --- integers -------------------------------------------------------------

    void integerMagnitude_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("2^53 - 1") << QByteArray("9007199254740991") << true << 9007199254740991LL;
        QTest::newRow("-(2^53 - 1)") << QByteArray("-9007199254740991") << true << -9007199254740991LL;
        QTest::newRow("decimal form") << QByteArray("12.0") << true << 12LL;
        // Past 2^53 an integer is taken when the reply writes it out exactly;
        // a decimal or an exponent that Qt rounds into an integer is not.
        QTest::newRow("2^53") << QByteArray("9007199254740992") << true << 9007199254740992LL;
        QTest::newRow("2^53 + 1") << QByteArray("9007199254740993") << true << 9007199254740993LL;
        QTest::newRow("2^53 + 1 as decimal") << QByteArray("9007199254740993.0") << false << 0LL;
        QTest::newRow("-(2^53 + 1)") << QByteArray("-9007199254740993") << true << -9007199254740993LL;
        QTest::newRow("below int64") << QByteArray("-9223372036854775809") << false << 0LL;
        QTest::newRow("int64 max") << QByteArray("9223372036854775807") << true << 9223372036854775807LL;
        QTest::newRow("above int64") << QByteArray("9223372036854775808") << false << 0LL;
        QTest::newRow("exponent") << QByteArray("1e300") << false << 0LL;
    }
    void integerMagnitude()
    {
        QFETCH(QByteArray, number);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const auto r = dec::parse<Numbers>(R"({"n":)" + number + "}");
        QCOMPARE(r.has_value(), ok);
        if (ok)
            QCOMPARE(r->n, value);
        // int fields go through the same reading.
        const auto list = dec::parse<QList<int>>("[" + number + "]");
        if (!ok)
            QVERIFY(!list);
    }

    // --- the sign-in approval address -----------------------------------------

    void approvalAddress_data()
    {
        QTest::addColumn<QString>("verifyUrl");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("plain") << "https://bremlo.example/cli/verify?code=A"
                               << "https://bremlo.example/cli/verify?code=A&app=mac";
        QTest::newRow("default port written out") << "https://bremlo.example:443/v"
                                                  << "https://bremlo.example:443/v?app=mac";
        QTest::newRow("at sign in the path") << "https://bremlo.example/a@b" << "https://bremlo.example/a@b?app=mac";
        QTest::newRow("at sign in the query") << "https://bremlo.example/v?u=a@b"
                                              << "https://bremlo.example/v?u=a@b&app=mac";
        QTest::newRow("empty user part") << "https://@bremlo.example/x" << "";
        QTest::newRow("empty user and password") << "https://:@bremlo.example/x" << "";
        QTest::newRow("user part") << "https://u@bremlo.example/x" << "";
        QTest::newRow("empty user part, no path") << "https://@bremlo.example" << "";
        QTest::newRow("other port") << "https://bremlo.example:8443/x" << "";
        QTest::newRow("port 80") << "https://bremlo.example:80/x" << "";
        QTest::newRow("port 0") << "https://bremlo.example:0/x" << "";
        QTest::newRow("no slashes") << "https:bremlo.example/x" << "";
    }
    void approvalAddress()
    {
        QFETCH(QString, verifyUrl);
        QFETCH(QString, opened);
        Config::resetForTests();
        const std::optional<QUrl> got = SignInFlow::approvalAddress(verifyUrl);
        if (opened.isEmpty()) {
            QVERIFY2(!got, qPrintable(got ? got->toString() : QString()));
        } else {
            QVERIFY(got);
            QCOMPARE(got->toString(QUrl::FullyEncoded), opened);
        }
    }

    // On another origin the port is part of it.
    void approvalAddressKeepsTheOriginsPort()
    {
        QVERIFY(Config::overrideForTests(QUrl(QStringLiteral("https://127.0.0.1:4433")), {}));
        QVERIFY(SignInFlow::approvalAddress(QStringLiteral("https://127.0.0.1:4433/v")));
        QVERIFY(!SignInFlow::approvalAddress(QStringLiteral("https://127.0.0.1/v")));
        QVERIFY(!SignInFlow::approvalAddress(QStringLiteral("https://127.0.0.1:4434/v")));
        QVERIFY(!SignInFlow::approvalAddress(QStringLiteral("https://@127.0.0.1:4433/v")));
    }
};

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
