/*
 * Feeds chosen byte chunks to the stream reader and checks the blocks it gives back, then runs
 * whole connections against a local scripted server. In the connection tests the order matters:
 * the server is scripted and the manual timers are installed first, the signals are connected
 * next, and start() comes last. From then on the event loop brings replies in, while a wait
 * between attempts passes only when the test calls runNext(). The event object and the installed
 * timers are shared by the whole process, so init() and cleanup() reset them around each test row.
 */
#include "core/AppEvents.h"
#include "Server.h"
#include "core/SseConnection.h"
#include "core/SseReader.h"
#include "TestWire.h"
#include "core/Timers.h"

#include <QtTest>

namespace {

// The reader keeps unfinished lines and blocks between calls, so the result depends on what it was
// fed before. cap() relies on this and calls here many times with one reader.
QStringList feedAll(SseReader& r, const QList<QByteArray>& chunks)
{
    QStringList out;
    for (const QByteArray& c : chunks)
        for (const SseReader::Block& b : r.feed(c))
            out.append(b.text);
    return out;
}

// Splits bytes into chunks of the given sizes (the last chunk takes the rest).
QList<QByteArray> split(const QByteArray& all, const QList<int>& sizes)
{
    QList<QByteArray> out;
    qsizetype at = 0;
    for (int n : sizes) {
        // Sizes left over once the bytes run out are ignored, so a caller may pass more than it
        // needs. Five bytes with sizes {2, 2} give chunks of 2, 2 and 1; with {3, 3, 3} they give
        // 3 and 2, as mid() stops at the end of the data.
        if (at >= all.size())
            break;
        out.append(all.mid(at, n));
        at += n;
    }
    if (at < all.size())
        out.append(all.mid(at));
    return out;
}

} // namespace

class TestSse : public QObject {
    Q_OBJECT
private slots:
    // unauthorized() connects a lambda that refers to its local list, with the test object as
    // context. That connection would outlive the function, so it is dropped before the next row
    // can emit the signal.
    void init() { AppEvents::instance()->disconnect(); }
    // The tests install a pointer to a ManualTimers on their own stack, which must not stay
    // installed once the test has returned.
    void cleanup() { Timers::install(nullptr); }
    // Streams aborted by the tests finish in Qt's network thread; let them
    // end before the application does.
    void cleanupTestCase() { QTest::qWait(300); }

    // --- the reader ---

    void lines_data()
    {
        // Each row is a stream cut into chunks and the block texts expected from it. A block is
        // delivered at its empty line, and its text is what follows "data: " on its lines.
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("blocks");

        QTest::newRow("lf") << QList<QByteArray>{"data: a\n\n"} << QStringList{"a"};
        QTest::newRow("crlf") << QList<QByteArray>{"data: a\r\n\r\n"} << QStringList{"a"};
        QTest::newRow("cr") << QList<QByteArray>{"data: a\r\r"} << QStringList{"a"};
        // Three kinds of line end close the three data lines and a CRLF makes the empty line, so
        // this is one block, "abc".
        QTest::newRow("mixed ends") << QList<QByteArray>{"data: a\r\ndata: b\rdata: c\n\r\n"} << QStringList{"abc"};
        // The LF that opens the second chunk belongs to the CR before it. Taken as a line end of
        // its own it would be an empty line, and "a" and "b" would come out as two blocks.
        QTest::newRow("cr then lf in next chunk is one end")
            << QList<QByteArray>{"data: a\r", "\ndata: b\r", "\n\r", "\n"} << QStringList{"ab"};
        // The counterpart of the row above: a CR after a CR is a second line end, so the block is
        // complete without waiting to see whether an LF follows.
        QTest::newRow("cr at chunk end, next chunk a new line")
            << QList<QByteArray>{"data: a\r", "\r"} << QStringList{"a"};
        QTest::newRow("lf after lf is an empty line")
            << QList<QByteArray>{"data: a\n", "\n"} << QStringList{"a"};
        QTest::newRow("prefix split across chunks") << QList<QByteArray>{"da", "ta", ": x", "y\n", "\n"}
                                                    << QStringList{"xy"};
        // The event stream standard puts a newline between data lines; this reader joins them
        // directly, so JSON cut in two comes out as {"a":1}.
        QTest::newRow("parts joined with nothing between")
            << QList<QByteArray>{"data: {\"a\":\ndata: 1}\n\n"} << QStringList{"{\"a\":1}"};
        QTest::newRow("two blocks") << QList<QByteArray>{"data: 1\n\ndata: 2\n\n"} << QStringList{"1", "2"};
        // The blank is part of the prefix. The standard would accept "data:x", but here the line
        // is ignored and the block stays empty.
        QTest::newRow("no blank after colon ignored") << QList<QByteArray>{"data:x\n\n"} << QStringList{};
        QTest::newRow("other lines ignored")
            << QList<QByteArray>{"event: activity\nid: 7\n: keep-alive\nretry: 5\ndata: z\n\n"} << QStringList{"z"};
        QTest::newRow("upper-case prefix ignored") << QList<QByteArray>{"DATA: x\n\n"} << QStringList{};
        QTest::newRow("leading blank ignored") << QList<QByteArray>{" data: x\n\n"} << QStringList{};
        QTest::newRow("empty lines alone deliver nothing") << QList<QByteArray>{"\n\n\r\n\r"} << QStringList{};
        // A block whose text is empty is not delivered at all, so the list has no entry rather
        // than an empty one.
        QTest::newRow("empty data part adds nothing") << QList<QByteArray>{"data: \n\n"} << QStringList{};
        // Only the one blank that belongs to the prefix is taken off.
        QTest::newRow("second blank kept") << QList<QByteArray>{"data:  x\n\n"} << QStringList{" x"};
        QTest::newRow("block without its empty line waits") << QList<QByteArray>{"data: a\n"} << QStringList{};
        // The é is the bytes C3 A9 and the ellipsis E2 80 A6, and both are cut. Decoding chunk by
        // chunk would turn the halves into replacement characters, so text may be decoded only
        // from joined bytes.
        QTest::newRow("utf-8 split inside a character")
            << QList<QByteArray>{"data: caf\xc3", "\xa9 \xe2\x80", "\xa6\n\n"} << QStringList{QString::fromUtf8("café …")};
    }

    void lines()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, blocks);
        SseReader r;
        QCOMPARE(feedAll(r, chunks), blocks);
    }

    // Every way of cutting one stream into chunks gives the same blocks.
    void everyChunkBoundary_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QStringList>("blocks");
        // The event line inside the first block must not break it, and the last two data lines
        // join to "two2".
        QTest::newRow("lf") << QByteArray("data: one\nevent: x\n\ndata: two\ndata: 2\n\n") << QStringList{"one", "two2"};
        QTest::newRow("crlf") << QByteArray("data: one\r\n\r\n:c\r\ndata: two\r\n\r\n") << QStringList{"one", "two"};
        QTest::newRow("cr") << QByteArray("data: one\r\rdata: two\r\r") << QStringList{"one", "two"};
    }

    void everyChunkBoundary()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QStringList, blocks);
        for (int size = 1; size <= stream.size(); ++size) {
            SseReader r;
            // Parentheses make this a list of stream.size() entries, each equal to size; braces
            // would make a list of two numbers. That is enough entries even for one-byte chunks,
            // and split() ignores the rest.
            QList<int> sizes(stream.size(), size);
            QCOMPARE(feedAll(r, split(stream, sizes)), blocks);
        }
        // Two cuts at every pair of positions.
        for (int a = 1; a < stream.size(); ++a)
            for (int b = a + 1; b < stream.size(); ++b) {
                // As a < b, none of the three chunks is empty. The 39 bytes of the "lf" stream
                // give 38 * 37 / 2 = 703 pairs, each with a new reader so that no state carries
                // over.
                SseReader r;
                QCOMPARE(feedAll(r, {stream.left(a), stream.mid(a, b - a), stream.mid(b)}), blocks);
            }
    }

    void blockBytesAndText()
    {
        SseReader r;
        // A block carries the raw bytes and the decoded text side by side. Here é is two bytes but
        // one character, so data has 10 bytes and text has 9 characters.
        const auto blocks = r.feed("data: {\"x\":\"\xc3\xa9\"}\n\n");
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.at(0).data, QByteArray("{\"x\":\"\xc3\xa9\"}"));
        QCOMPARE(blocks.at(0).text, QString::fromUtf8("{\"x\":\"é\"}"));
    }

    void cap_data()
    {
        QTest::addColumn<bool>("oneLine"); // the block's text on one line or many
        QTest::newRow("one long line") << true;
        QTest::newRow("many data lines") << false;
    }

    void cap()
    {
        QFETCH(bool, oneLine);
        SseReader r;
        QStringList got;
        const QByteArray part(64 * 1024, 'a');
        // The division rounds down and one part is added, so the total passes the cap whether or
        // not it is a multiple of the part size. A cap of 128 KB would give 3 parts, 192 KB.
        const qsizetype parts = SseReader::MaxPending / part.size() + 1; // one part over the cap
        // Here a single line grows past the cap before its line end arrives. In the other branch
        // each line is ended, and it is the sum of the block's lines that passes the cap.
        if (oneLine) {
            got += feedAll(r, {"data: "});
            for (qsizetype i = 0; i < parts; ++i)
                got += feedAll(r, {part});
            got += feedAll(r, {"\n"});
        } else {
            for (qsizetype i = 0; i < parts; ++i)
                got += feedAll(r, {"data: " + part + "\n"});
        }
        // However much was fed, the reader may not hold more than the cap, or an endless block
        // would use up the memory.
        QVERIFY(r.pendingSize() <= SseReader::MaxPending);
        // A line that ended the long one is not an empty line: nothing yet.
        got += feedAll(r, {"data: more\n"});
        QVERIFY(got.isEmpty());
        // The block ends at the empty line and is dropped; the next one is read.
        got += feedAll(r, {"\n", "data: next\n\n"});
        QCOMPARE(got, QStringList{"next"});
        QCOMPARE(r.pendingSize(), 0);
    }

    void capAllowsExactlyTheLimit()
    {
        SseReader r;
        // The prefix takes 6 bytes and the two line ends take 2, so the whole block is exactly
        // MaxPending bytes long and must still be delivered.
        const QByteArray text(SseReader::MaxPending - 8, 'b');
        const QStringList got = feedAll(r, {"data: " + text + "\n\n"});
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.at(0).size(), text.size());
    }

    void resetForgetsPartialState()
    {
        SseReader r;
        // Without the reset, the two line ends fed next would complete this line and deliver
        // "half" ahead of "b".
        r.feed("data: half");
        r.reset();
        QCOMPARE(feedAll(r, {"\n\ndata: b\n\n"}), QStringList{"b"});
    }

    // --- the waiting rule ---

    void backoff_data()
    {
        QTest::addColumn<QList<bool>>("accepted"); // per attempt: the stream was accepted
        QTest::addColumn<QList<int>>("waits");
        // The wait doubles with each refusal and stops at 30 seconds: 16 would become 32, which is
        // cut to 30.
        QTest::newRow("refusals") << QList<bool>(9, false) << QList<int>{1, 2, 4, 8, 16, 30, 30, 30, 30};
        QTest::newRow("accepted streams") << QList<bool>(3, true) << QList<int>{1, 1, 1};
        // An accepted stream sets the wait back to 1, and a refusal after it doubles from there,
        // giving 2 and not 1 again.
        QTest::newRow("accepted then refused") << QList<bool>{true, false, false} << QList<int>{1, 2, 4};
        QTest::newRow("refused, accepted, refused")
            << QList<bool>{false, false, false, true, false} << QList<int>{1, 2, 4, 1, 2};
    }

    void backoff()
    {
        QFETCH(QList<bool>, accepted);
        QFETCH(QList<int>, waits);
        // One object lives through the whole row, since next() depends on the attempts before it
        // and has to be called once for each, in order.
        SseConnection::Backoff b;
        QList<int> got;
        for (bool a : accepted)
            got.append(b.next(a));
        QCOMPARE(got, waits);
    }

    // --- over the wire ---

    void refusedStreamsBackOff()
    {
        WireServer wire;
        QVERIFY(wire.ok());
        wire.server().script("GET", "/api/events/activity", lp::Reply::message(500, "down"), -1);
        // With manual timers the waits below, 91 seconds in sum, take no real time.
        ManualTimers timers;
        Timers::install(&timers);

        QObject owner;
        auto* c = new SseConnection(ApiPath::fromText(QStringLiteral("/events/activity")), [] { return API(QStringLiteral("tok")); },
                                    &owner);
        QList<int> waits;
        connect(c, &SseConnection::waiting, c, [&](int s) { waits.append(s); });
        c->start();
        const QList<int> expected{1, 2, 4, 8, 16, 30, 30};
        for (int i = 0; i < expected.size(); ++i) {
            QTRY_COMPARE(waits.size(), i + 1);
            QVERIFY(!c->isLive());
            // The signal reports seconds while the timer is asked for milliseconds. Both must
            // describe the same wait.
            QCOMPARE(timers.requested().last(), waits.last() * 1000);
            QVERIFY(timers.runNext());
        }
        QCOMPARE(waits, expected);
        // The first request plus one after each of the seven waits makes eight. The last one may
        // still be on its way, hence the retrying compare.
        QTRY_COMPARE(wire.server().count("GET", "/api/events/activity"), expected.size() + 1);
    }

    void acceptedStreamDeliversAndReopensAfterOneSecond()
    {
        WireServer wire;
        QVERIFY(wire.ok());
        lp::Stream s;
        // Odd chunk boundaries, every line ending.
        s.chunks = {{0, "da"}, {10, "ta: {\"n\":"}, {10, "1}\r"}, {10, "\n\r\n:ping\rdata: {\"n\":2}\r\r"},
                    {10, "data: {\"n\":3}\n"}, {10, "\n"}};
        // Scripts answer newest first: the stream once, then refusals.
        wire.server().script("GET", "/api/events/activity", lp::Reply::message(503, "busy"), -1);
        wire.server().scriptStream("GET", "/api/events/activity", s, 1);
        ManualTimers timers;
        Timers::install(&timers);

        QObject owner;
        auto* c = new SseConnection(ApiPath::fromText(QStringLiteral("/events/activity")), [] { return API(QStringLiteral("tok")); },
                                    &owner);
        QStringList got;
        QList<bool> live;
        QList<int> waits;
        connect(c, &SseConnection::block, c, [&](const QByteArray&, const QString& t) { got.append(t); });
        connect(c, &SseConnection::liveChanged, c, [&](bool l) { live.append(l); });
        connect(c, &SseConnection::waiting, c, [&](int w) { waits.append(w); });
        c->start();
        // The wait is announced only after the stream has ended, so from here on the blocks and
        // the live changes are complete and can be compared at once.
        QTRY_COMPARE(waits.size(), 1);
        QCOMPARE(got, (QStringList{"{\"n\":1}", "{\"n\":2}", "{\"n\":3}"}));
        QCOMPARE(live, (QList<bool>{true, false}));
        QCOMPARE(waits.at(0), 1);

        // The request asked for an event stream with the bearer token.
        const lp::Request r = wire.server().last();
        // The request was fetched before the timer ran, while the accepted stream was still the
        // latest one the server had seen.
        QCOMPARE(r.header("Accept"), QByteArray("text/event-stream"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(r.header("User-Agent"), QByteArray(API::UserAgent));

        // Reopened after 1 s and refused: the next wait is 2 s.
        QVERIFY(timers.runNext());
        QTRY_COMPARE(waits.size(), 2);
        QCOMPARE(waits.at(1), 2);
    }

    void unauthorized_data()
    {
        // An empty token and no token are different cases, which the token text alone can't tell
        // apart, so a flag says which API to build.
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<QString>("token");
        QTest::newRow("token") << true << QStringLiteral("abc");
        QTest::newRow("empty token still counts") << true << QStringLiteral("");
        QTest::newRow("no token") << false << QString();
    }

    void unauthorized()
    {
        QFETCH(bool, withToken);
        QFETCH(QString, token);
        WireServer wire;
        QVERIFY(wire.ok());
        wire.server().script("GET", "/api/events/activity", lp::Reply::message(401, "no"), -1);
        ManualTimers timers;
        Timers::install(&timers);

        QStringList ended;
        connect(AppEvents::instance(), &AppEvents::sessionEnded, this, [&](const QString& t) { ended.append(t); });
        QObject owner;
        const API api = withToken ? API(std::optional<QString>(token)) : API();
        auto* c = new SseConnection(ApiPath::fromText(QStringLiteral("/events/activity")), [api] { return api; }, &owner);
        int waits = 0;
        connect(c, &SseConnection::waiting, c, [&](int) { ++waits; });
        c->start();
        // A 401 is followed by a wait like other refusals. The session signal must have been
        // emitted by then, as the next compare does not retry.
        QTRY_COMPARE(waits, 1);
        QCOMPARE(ended, withToken ? QStringList{token} : QStringList{});
        QVERIFY(!c->isLive());
    }

    void transportFailureBacksOff()
    {
        WireServer wire;
        QVERIFY(wire.ok());
        // The connection breaks without a usable reply, and this must lengthen the waits just as a
        // refusal by status does.
        wire.server().script("GET", "/api/events/activity", lp::Reply::dropped(), -1);
        ManualTimers timers;
        Timers::install(&timers);
        QObject owner;
        auto* c = new SseConnection(ApiPath::fromText(QStringLiteral("/events/activity")), [] { return API(QStringLiteral("t")); },
                                    &owner);
        QList<int> waits;
        connect(c, &SseConnection::waiting, c, [&](int w) { waits.append(w); });
        c->start();
        QTRY_COMPARE(waits.size(), 1);
        QVERIFY(timers.runNext());
        QTRY_COMPARE(waits.size(), 2);
        QCOMPARE(waits, (QList<int>{1, 2}));
    }

    void badPathWaitsWithoutSending()
    {
        ManualTimers timers;
        Timers::install(&timers);
        QObject owner;
        auto* c = new SseConnection(ApiPath::fromText(QStringLiteral("/events/../x")), [] { return API(); }, &owner);
        QList<int> waits;
        connect(c, &SseConnection::waiting, c, [&](int w) { waits.append(w); });
        c->start();
        // No event loop has turned since start(), so the wait must be announced from within that
        // call.
        QCOMPARE(waits, QList<int>{1});
        QVERIFY(!c->isConnecting());
    }

    // A burst far larger than one read is delivered whole and in order, one
    // chunk a turn: a marker queued at the first block of a turn runs before
    // the next chunk is read, so no turn delivers more than a chunk holds.
    // A stream that ends reports it after its last block.
    void floodIsReadOneChunkATurn_data()
    {
        QTest::addColumn<bool>("oneShot");
        QTest::newRow("kept open") << false;
        QTest::newRow("one-shot, closed at the end") << true;
    }

    void floodIsReadOneChunkATurn()
    {
        QFETCH(bool, oneShot);
        const int count = 40000; // about 400 KB
        QByteArray all;
        // Starting at 100000 keeps the number at six digits up to 139999, so each block has the
        // same 14 bytes and the stream is 560,000 bytes long.
        for (int i = 0; i < count; ++i)
            all += "data: " + QByteArray::number(100000 + i) + "\n\n"; // 14 bytes each
        WireServer wire;
        QVERIFY(wire.ok());
        lp::Stream s;
        s.chunks = {{0, all}};
        s.closeAtEnd = oneShot;
        wire.server().scriptStream("GET", "/api/events/activity", s, -1);
        ManualTimers timers;
        Timers::install(&timers);

        QObject owner;
        SseConnection::Options options;
        // The script answers again and again, so a connection that reopened after the close would
        // receive the same blocks a second time and go past count.
        options.reopen = !oneShot;
        auto* c = new SseConnection(ApiPath::fromText(QStringLiteral("/events/activity")), [] { return API(QStringLiteral("t")); },
                                    options, &owner);
        QList<int> got;
        got.reserve(count);
        int turnStart = 0;
        int mostInATurn = 0;
        bool markerQueued = false;
        int endedAt = -1;
        connect(c, &SseConnection::block, c, [&](const QByteArray&, const QString& t) {
            got.append(t.toInt());
            // The flag allows one marker at a time. The marker adds up what arrived since the one
            // before it, then clears the flag so that the next block starts a new turn.
            if (!markerQueued) {
                markerQueued = true;
                QMetaObject::invokeMethod(&owner, [&] {
                    markerQueued = false;
                    mostInATurn = std::max(mostInATurn, int(got.size()) - turnStart);
                    turnStart = int(got.size());
                }, Qt::QueuedConnection);
            }
        });
        connect(c, &SseConnection::ended, c, [&] { endedAt = int(got.size()); });
        c->start();
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), count, kWaitMs);
        // The marker of the last turn may still be queued. Waiting for it counts that turn too,
        // and leaves no call behind that refers to these locals.
        QTRY_VERIFY(!markerQueued);
        for (int i = 0; i < count; ++i)
            QCOMPARE(got.at(i), 100000 + i);
        // The extra one is a block begun in the chunk before. A chunk of 100 bytes could finish
        // that block with 1 byte and still hold 7 whole ones, so 8 = 100 / 14 + 1.
        QVERIFY2(mostInATurn <= SseConnection::ReadChunkBytes / 14 + 1, qPrintable(QString::number(mostInATurn)));
        if (oneShot) {
            QTRY_COMPARE(endedAt, count);
        } else {
            QVERIFY(c->isLive());
            QCOMPARE(endedAt, -1);
        }
    }

    void stopEndsWaitsAndStream()
    {
        WireServer wire;
        QVERIFY(wire.ok());
        lp::Stream s;
        s.chunks = {{0, "data: 1\n\n"}};
        // The server keeps the stream open, so it is stop() and not a close from the other side
        // that ends the live state.
        s.closeAtEnd = false;
        wire.server().scriptStream("GET", "/api/events/activity", s, -1);
        ManualTimers timers;
        Timers::install(&timers);
        QObject owner;
        auto* c = new SseConnection(ApiPath::fromText(QStringLiteral("/events/activity")), [] { return API(QStringLiteral("t")); },
                                    &owner);
        int blocks = 0;
        connect(c, &SseConnection::block, c, [&] { ++blocks; });
        c->start();
        QTRY_COMPARE(blocks, 1);
        QVERIFY(c->isLive());
        c->stop();
        // These checks run without turning the event loop: stop() must have taken effect when it
        // returns, with no timer left that could reopen the stream.
        QVERIFY(!c->isLive());
        QVERIFY(!c->isRunning());
        QCOMPARE(timers.pendingCount(), 0);
    }
};

QTEST_MAIN(TestSse)
#include "tst_sse.moc"
