// The one download against the local platform: a body that arrives in drips
// is written whole, a connection reset in the middle or a stall leaves the
// chosen file as it was and no temporary file, a refusal keeps at most
// 64 KiB of its body, and every download ends exactly once.
#include "Server.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Download.h"
#include "core/Timers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr qint64 MiB = 1024 * 1024;
const QString path = QStringLiteral("/files/report.csv");
const QString wirePath = QStringLiteral("/api/files/report.csv");

using Error = std::optional<APIError>;

QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestDownload : public QObject {
    Q_OBJECT

    std::unique_ptr<WireServer> m_wire;
    std::unique_ptr<QTemporaryDir> m_dir;
    ManualTimers m_timers;

    lp::Server& server() { return m_wire->server(); }
    QString local(const QString& name) const { return m_dir->filePath(name); }
    QStringList leftInDir() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    void writeOriginal(const QString& file)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("original");
    }

    Download* start(const QString& destination, QObject* owner)
    {
        Result<BuiltRequest> built = API(QStringLiteral("tok")).request(path);
        if (!built.ok())
            return nullptr;
        return new Download(std::move(built).value(), destination, owner);
    }

    // Runs a download to its end: its one report.
    Error finish(Download* d)
    {
        QSignalSpy done(d, &Download::finished);
        if (!done.wait(20000))
            return APIError::transport(QStringLiteral("no report"));
        return done.first().at(0).value<Error>();
    }

private slots:
    void init()
    {
        m_wire = std::make_unique<WireServer>();
        QVERIFY(m_wire->ok());
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        Timers::install(&m_timers);
    }

    void cleanup()
    {
        Timers::install(nullptr);
        m_wire.reset();
    }

    // Replies aborted by the tests finish in Qt's network thread; let them
    // end before the application does.
    void cleanupTestCase() { QTest::qWait(300); }

    // A body that arrives a piece at a time replaces the file once it is
    // whole; progress counts the bytes of the file, against the announced
    // length when there is one.
    void dripReplyIsWrittenWhole_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("close-delimited") << false;
        QTest::newRow("announced length") << true;
    }
    void dripReplyIsWrittenWhole()
    {
        QFETCH(bool, announced);
        lp::Stream s;
        s.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/csv")));
        s.chunks = {{0, "id,name\n"}, {30, "1,alpha\n"}, {30, "2,beta\n"}, {30, "3,gamma\n"}};
        const QByteArray whole = "id,name\n1,alpha\n2,beta\n3,gamma\n";
        if (announced)
            s.contentLength = whole.size();
        server().scriptStream("GET", wirePath, s);
        const QString dest = local(QStringLiteral("report.csv"));
        writeOriginal(dest);

        QObject owner;
        Download* d = start(dest, &owner);
        QVERIFY(d);
        QList<QPair<qint64, qint64>> seen;
        connect(d, &Download::progress, this, [&](qint64 bytes, qint64 total) {
            seen.append({bytes, total});
            // Nothing replaces the file before the body is whole.
            QCOMPARE(readAll(dest), QByteArray("original"));
        });
        const Error e = finish(d);
        QVERIFY2(!e, qPrintable(e ? e->text() : QString()));
        QCOMPARE(readAll(dest), whole);
        QCOMPARE(leftInDir(), QStringList{"report.csv"});
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), qMakePair(qint64(whole.size()), announced ? qint64(whole.size()) : qint64(-1)));
        for (int i = 1; i < seen.size(); ++i)
            QVERIFY(seen.at(i).first > seen.at(i - 1).first);
        const lp::Request r = server().last();
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(r.header("Accept-Encoding"), QByteArray("identity"));
    }

    // A connection reset in the middle of an announced body: a transport
    // failure, and the file as it was.
    void resetMidBodyKeepsTheFile()
    {
        server().scriptStream("GET", wirePath, lp::Stream::resetMidBody(8 * MiB, QByteArray(2 * MiB, 'y')));
        const QString dest = local(QStringLiteral("report.csv"));
        writeOriginal(dest);
        QObject owner;
        const Error e = finish(start(dest, &owner));
        QVERIFY(e);
        QCOMPARE(e->kind(), APIError::Kind::Transport);
        QCOMPARE(readAll(dest), QByteArray("original"));
        QCOMPARE(leftInDir(), QStringList{"report.csv"});
    }

    // A refusal reports its status and at most the first 64 KiB of its body;
    // the rest of a large one is not read and no file is made.
    void refusalKeepsTheHeadOfItsBody_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::newRow("small") << qint64(40);
        QTest::newRow("exactly the cap") << Download::ErrorBodyCap;
        QTest::newRow("40 MiB") << 40 * MiB;
    }
    void refusalKeepsTheHeadOfItsBody()
    {
        QFETCH(qint64, length);
        const QByteArray head = "{\"message\":\"";
        const QByteArray tail = "\"}";
        server().scriptStream("GET", wirePath, lp::Stream::sized(length, head, "x", tail, true, 503));
        const QString dest = local(QStringLiteral("report.csv"));
        QObject owner;
        const Error e = finish(start(dest, &owner));
        QVERIFY(e);
        QCOMPARE(e->kind(), APIError::Kind::Http);
        QCOMPARE(e->status(), 503);
        QCOMPARE(e->body().size(), qMin(length, Download::ErrorBodyCap));
        QVERIFY(e->body().startsWith(head));
        QCOMPARE(e->body().endsWith(tail), length <= Download::ErrorBodyCap);
        QVERIFY(!QFile::exists(dest));
        QCOMPARE(leftInDir(), QStringList{});
    }

    // No byte for 60 s on the timers stops the download with a clear text;
    // every byte that arrives starts the 60 s again.
    void stallDeadline()
    {
        lp::Stream s;
        s.chunks = {{0, "id,name\n"}, {300, "1,alpha\n"}};
        s.closeAtEnd = false;
        server().scriptStream("GET", wirePath, s);
        const QString dest = local(QStringLiteral("report.csv"));
        writeOriginal(dest);
        QObject owner;
        Download* d = start(dest, &owner);
        QVERIFY(d);
        QSignalSpy done(d, &Download::finished);
        QVERIFY(waitUntil([&] { return d->bytes() == 8; }));
        m_timers.advance(40000);
        QVERIFY(waitUntil([&] { return d->bytes() == 16; }));
        // 60 s after the start, but only 20 s after the last byte.
        m_timers.advance(20000);
        QVERIFY(done.isEmpty());
        m_timers.advance(39999);
        QVERIFY(done.isEmpty());
        m_timers.advance(1);
        QCOMPARE(done.size(), 1);
        const Error e = done.first().at(0).value<Error>();
        QVERIFY(e);
        QCOMPARE(*e, Download::stalled());
        QCOMPARE(e->text(), QStringLiteral("The download stopped: nothing arrived for 60 seconds."));
        QCOMPARE(readAll(dest), QByteArray("original"));
        QCOMPARE(leftInDir(), QStringList{"report.csv"});
        // Nothing more is reported, whatever comes after.
        m_timers.advance(120000);
        QTest::qWait(50);
        QCOMPARE(done.size(), 1);
    }

    // A cancellation ends it once; a second cancel, or the deadline after
    // it, reports nothing more. An owner that goes first hears nothing.
    void endsExactlyOnce()
    {
        server().scriptStream("GET", wirePath, lp::Stream::drip("x", 20));
        const QString dest = local(QStringLiteral("report.csv"));
        QObject owner;
        QPointer<Download> d = start(dest, &owner);
        QSignalSpy done(d, &Download::finished);
        QVERIFY(waitUntil([&] { return d->bytes() > 0; }));
        d->cancel();
        d->cancel();
        m_timers.advance(Download::StallMs);
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).value<Error>(), Error(APIError::cancelled()));
        QVERIFY(waitUntil([&] { return d.isNull(); }));
        QCOMPARE(done.size(), 1);
        QCOMPARE(leftInDir(), QStringList{});

        server().scriptStream("GET", wirePath, lp::Stream::drip("x", 20));
        auto gone = std::make_unique<QObject>();
        QPointer<Download> orphan = start(dest, gone.get());
        QSignalSpy none(orphan, &Download::finished);
        QVERIFY(waitUntil([&] { return orphan->bytes() > 0; }));
        gone.reset();
        QVERIFY(orphan.isNull());
        m_timers.advance(Download::StallMs);
        QVERIFY(none.isEmpty());
        QCOMPARE(leftInDir(), QStringList{});
    }
};

QTEST_MAIN(TestDownload)
#include "tst_download.moc"
