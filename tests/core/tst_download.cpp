// The file transfers against the local platform. The one download: a body
// that arrives in drips is written whole, a connection reset in the middle or
// a stall leaves the chosen file as it was and no temporary file, a refusal
// keeps at most 64 KiB of its body, and every download ends exactly once.
// The one upload: the file goes up whole with its length. Both: a 401 does
// what the builder was told, and the whole deadline runs on the timers.
#include "Server.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/AppEvents.h"
#include "core/Download.h"
#include "core/RawRequest.h"
#include "core/Timers.h"
#include "core/Upload.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr qint64 MiB = 1024 * 1024;
const ApiPath path = ApiPath::fromText(QStringLiteral("/files/report.csv"));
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

    // An upload of `file` to `path`, built as the storage tabs build theirs.
    Upload* startUpload(const QString& file, QObject* owner, const API& api = API(QStringLiteral("tok")),
                        On401 on401 = On401::EndsSession)
    {
        RawRequest::Options options;
        options.method = "POST";
        options.accept = "*/*";
        options.contentType = "application/x-bremlo-upload";
        Result<BuiltRequest> built = RawRequest::build(api, path, on401, options);
        if (!built.ok())
            return nullptr;
        return new Upload(std::move(built).value(), file, owner);
    }

    // Runs a transfer to its end: its one report.
    Error finish(Transfer* d)
    {
        QSignalSpy done(d, &Transfer::finished);
        if (!done.wait(kWaitMs))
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

    // ---- the upload ---------------------------------------------------------

    // The file goes up whole as the body, its length announced, with the
    // builder's method, type and Accept; an empty file sends an empty body.
    void uploadSendsTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("bytes") << QByteArray("id,name\n1,alpha\n2,beta\n");
        QTest::newRow("empty") << QByteArray();
    }
    void uploadSendsTheFile()
    {
        QFETCH(QByteArray, content);
        const QString src = local(QStringLiteral("up.csv"));
        {
            QFile f(src);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        server().script("POST", wirePath, lp::Reply::json(QJsonObject{{"ok", true}}));
        QObject owner;
        Upload* u = startUpload(src, &owner);
        QVERIFY(u);
        QCOMPARE(finish(u), Error());
        const lp::Request sent = server().last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.body, content);
        QCOMPARE(sent.header("Content-Length"), QByteArray::number(content.size()));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-bremlo-upload"));
        QCOMPARE(sent.header("Accept"), QByteArray("*/*"));
        QCOMPARE(sent.bearer(), QStringLiteral("tok"));
    }

    // A file that cannot be read sends nothing and says why.
    void uploadOfAMissingFileSendsNothing()
    {
        QObject owner;
        Upload* u = startUpload(local(QStringLiteral("none.csv")), &owner);
        QVERIFY(u);
        const Error e = finish(u);
        QVERIFY(e);
        QCOMPARE(e->kind(), APIError::Kind::Transport);
        QVERIFY(!e->text().isEmpty());
        QVERIFY(server().journal().isEmpty());
    }

    // ---- what both share ----------------------------------------------------

    // A 401 on a transfer does what its builder was told: EndsSession posts
    // the session-ended notification for the token sent, as every call does;
    // Reported only reports it. Without a token nothing is posted.
    void unauthorizedFollowsTheBuilder_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<int>("on401");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("ended");
        for (const bool upload : {false, true}) {
            const char* what = upload ? "upload" : "download";
            QTest::addRow("%s, ends the session", what) << upload << int(On401::EndsSession) << "stale" << 1;
            QTest::addRow("%s, reported", what) << upload << int(On401::Reported) << "stale" << 0;
            QTest::addRow("%s, no token", what) << upload << int(On401::EndsSession) << QString() << 0;
        }
    }
    void unauthorizedFollowsTheBuilder()
    {
        QFETCH(bool, upload);
        QFETCH(int, on401);
        QFETCH(QString, token);
        QFETCH(int, ended);
        const API api = token.isEmpty() ? API() : API(token);
        const QString src = local(QStringLiteral("up.csv"));
        {
            QFile f(src);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("a,b\n");
        }
        server().script(upload ? "POST" : "GET", wirePath, lp::Reply::message(401, QStringLiteral("expired")));
        QSignalSpy endedSpy(AppEvents::instance(), &AppEvents::sessionEnded);
        QObject owner;
        Transfer* t = nullptr;
        if (upload) {
            t = startUpload(src, &owner, api, On401(on401));
        } else {
            Result<BuiltRequest> built = RawRequest::build(api, path, On401(on401));
            QVERIFY(built.ok());
            t = new Download(std::move(built).value(), local(QStringLiteral("report.csv")), &owner);
        }
        QVERIFY(t);
        const Error e = finish(t);
        QVERIFY(e);
        QCOMPARE(e->kind(), APIError::Kind::Http);
        QCOMPARE(e->status(), 401);
        QVERIFY(e->body().contains("expired")); // the caller words it
        QCOMPARE(endedSpy.size(), ended);
        if (ended)
            QCOMPARE(endedSpy.first().at(0).toString(), token);
        QCOMPARE(leftInDir(), QStringList{"up.csv"}); // the source file alone: no download left a file
    }

    // The whole deadline runs on the timers: the transfer ends timed out
    // exactly when it passes, however the bytes flow, and leaves nothing.
    void deadlineEndsTheTransfer_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<int>("deadlineMs");
        // A download's deadline shorter than its stall limit, so the timers
        // reach it first; an upload's the storage tabs' six hours.
        QTest::newRow("download") << false << Download::StallMs / 2;
        QTest::newRow("upload") << true << 6 * 3600 * 1000;
    }
    void deadlineEndsTheTransfer()
    {
        QFETCH(bool, upload);
        QFETCH(int, deadlineMs);
        const QString src = local(QStringLiteral("up.csv"));
        {
            QFile f(src);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(200000, 'u'));
        }
        auto hold = std::make_shared<lp::Hold>();
        if (upload)
            server().script("POST", wirePath, lp::Reply::held(lp::Reply::json(QJsonObject{{"ok", true}}), hold));
        else
            server().scriptStream("GET", wirePath, lp::Stream::drip("x", 20));
        QObject owner;
        Transfer* t = nullptr;
        if (upload) {
            t = startUpload(src, &owner);
        } else {
            Result<BuiltRequest> built = RawRequest::build(API(QStringLiteral("tok")), path, On401::Reported);
            QVERIFY(built.ok());
            t = new Download(std::move(built).value(), local(QStringLiteral("report.csv")), &owner);
        }
        QVERIFY(t);
        t->setDeadline(deadlineMs);
        QSignalSpy done(t, &Transfer::finished);
        if (upload)
            QVERIFY(waitUntil([&] { return hold->waiting() == 1; })); // the body is in, the answer held
        else
            QVERIFY(waitUntil([&] { return t->bytes() > 0; }));
        m_timers.advance(deadlineMs - 1);
        QVERIFY(done.isEmpty());
        m_timers.advance(1);
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).value<Error>(), Error(APIError::timedOut()));
        QCOMPARE(leftInDir(), QStringList{"up.csv"}); // the source file alone: no download left a file
        hold->release();
        QTest::qWait(50);
        QCOMPARE(done.size(), 1);
    }
};

QTEST_MAIN(TestDownload)
#include "tst_download.moc"
