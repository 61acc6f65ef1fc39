// Closing the window ends the process at once, also in the moment after a
// reply has arrived (the sign-in just finished, the first screen's data
// coming in): nothing waits on Qt's network thread at the end, and no
// warning of a connection to an object that is gone is printed. The sign-in
// is still kept in the keyring (run by scripts/with-keyring inside a
// throwaway D-Bus session and keyring).
#include "Platform.h"
#include "SecretService.h"
#include "Server.h"
#include "TestWire.h"
#include "TokenWaits.h"
#include "Wait.h"
#include "app/MainWindow.h"
#include "core/API.h"
#include "core/Call.h"
#include "core/Config.h"
#include "core/Nav.h"
#include "core/SecretStoreTokenStore.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/UrlOpener.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {

const QString CloseService = QStringLiteral("org.bremlo.test.close");
constexpr const char* CloseArg = "--close-right-after";

// Every message printed as the app prints it: the warnings that end a test
// program at once (tests/support/FailOnWarnings.cpp) would end this one
// before it has shown how long it takes to end. That handler puts itself on
// top of another one at the next event, once, so this one is installed
// again after that.
void printAll(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", context.category ? context.category : "default", qPrintable(message));
    std::fflush(stderr);
}

// This program, run again as the app: the main window against the local
// platform the test serves (at `origin`, its CA certificate in the file
// `caFile`), which stays up while the app ends, as a server does; signed in
// through the browser flow with the token in the real keyring. It closes
// the window once the token is kept: mode "sign-in" at that moment, mode
// "reply" the moment the next reply has arrived; the screen's next loads,
// sent just then, are making new connections. It prints the token, then
// "closing" just before the close, and ends as src/app/main.cpp does.
int closeRightAfter(int argc, char** argv, const QByteArray& mode, const QUrl& origin, const QString& caFile)
{
    using Kind = Session::State::Kind;
    QApplication app(argc, argv);
    QMetaObject::invokeMethod(&app, [&app] {
        qInstallMessageHandler(printAll);
        // That handler goes on top at the next event; this one again after it.
        QMetaObject::invokeMethod(&app, [] { qInstallMessageHandler(printAll); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    if (!Config::overrideForTests(origin, QSslCertificate::fromPath(caFile)))
        return 2;
    ManualTimers timers;
    Timers::install(&timers);
    UrlOpener::install([](const QUrl&) { return true; });

    SecretStoreTokenStore store(CloseService, QStringLiteral("session"));
    int code = 0;
    {
        Session session(&store);
        Nav nav;
        nav.follow(&session);
        MainWindow window(&session, &nav);
        const auto close = [&window] {
            std::printf("closing\n");
            std::fflush(stdout);
            window.close();
        };
        // Loads of the screen on connections of their own: addressed to the
        // platform by its other name (Qt keeps its open connections per
        // host), they each begin with a TLS handshake.
        const auto loadOnNewConnections = [&] {
            for (int i = 0; i < 4; ++i) {
                Result<BuiltRequest> built = session.api().request(ApiPath::fromText(QStringLiteral("/me")));
                if (!built.ok())
                    return;
                QUrl url = built.value().request.url();
                url.setHost(QStringLiteral("localhost"));
                built.value().request.setUrl(url);
                auto* call = new Call(&window);
                call->start(API::start(built.value()), built.value().path, built.value().token, ReplyLimits::current());
            }
        };
        const auto closeAtNextReply = [&] {
            QObject::connect(API::session(), &QNetworkAccessManager::finished, &window, [&] {
                loadOnNewConnections();
                close();
            }, Qt::SingleShotConnection);
        };
        bool started = false;
        QObject::connect(&session, &Session::stateChanged, &app, [&] {
            switch (session.state().kind) {
            case Kind::SignedOut:
                if (started) {
                    std::fprintf(stderr, "the sign-in failed: %s\n",
                                 qPrintable(session.state().message.value_or(QString())));
                    code = 4;
                    QCoreApplication::quit();
                    return;
                }
                started = true;
                QMetaObject::invokeMethod(&app, [&] { session.startSignIn(); }, Qt::QueuedConnection);
                return;
            case Kind::Waiting:
                // The poll goes out at once; the platform approves it.
                QMetaObject::invokeMethod(&app, [&] { timers.runNext(); }, Qt::QueuedConnection);
                return;
            case Kind::Checking:
                return;
            case Kind::SignedIn:
                std::printf("%s\n", qPrintable(session.api().token.value_or(QString())));
                std::fflush(stdout);
                QObject::connect(&store, &TokenStore::idle, &window, [&] {
                    if (mode == "sign-in") {
                        loadOnNewConnections();
                        close();
                    } else {
                        closeAtNextReply();
                    }
                }, Qt::SingleShotConnection);
                return;
            }
        });
        window.show();
        const int ran = app.exec();
        code = code ? code : ran;
        // A window full of screens takes a moment to go. Meanwhile Qt's
        // network thread goes on with the requests still on their way: a
        // TLS handshake done is reported to its reply, and the thread waits
        // until the main thread has taken the report.
        QThread::msleep(300);
    }
    store.finishPending(TokenStore::QuitWaitMs);
    Timers::install(nullptr);
    UrlOpener::install({});
    Config::resetForTests();
    return code;
}

} // namespace

class TestQuitKeychain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (const QString why = secretServiceMissing(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    // The time from the close to the end of the process, ten times each. A
    // wait on the network thread lasts Qt's full 5 s (and the warning of a
    // connection to nothing follows it); an end that waits on nothing takes a
    // fraction of the bound, the child's pause included, in the sanitized
    // build.
    void closeEndsTheProcess_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("right after the sign-in") << QStringLiteral("sign-in");
        QTest::newRow("right after the next reply") << QStringLiteral("reply");
    }
    void closeEndsTheProcess()
    {
        QFETCH(QString, mode);
        WirePlatform wire;
        QVERIFY(wire.ok());
        wire.platform().setPendingPolls(0);
        QTemporaryFile ca;
        QVERIFY(ca.open());
        ca.write(wire.server().caCertificate().toPem());
        ca.close();
        constexpr int Runs = 10;
        constexpr qint64 BoundMs = 2000;
        QStringList faults; // each run's, counted over all runs
        QByteArray lastErrors;
        for (int run = 0; run < Runs; ++run) {
            SecretStoreTokenStore store(CloseService, QStringLiteral("session"));
            QVERIFY(removeToken(store)); // the app starts signed out

            // The platform answers while the app runs and while it ends:
            // this side's event loop turns all along.
            QProcess app;
            QByteArray out;
            QElapsedTimer sinceClose;
            qint64 took = -1;
            connect(&app, &QProcess::readyReadStandardOutput, this, [&] {
                out += app.readAllStandardOutput();
                if (!sinceClose.isValid() && out.contains("closing\n"))
                    sinceClose.start();
            });
            connect(&app, &QProcess::finished, this, [&] { took = sinceClose.isValid() ? sinceClose.elapsed() : 0; });
            app.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(CloseArg), mode, wire.server().origin().toString(), ca.fileName()});
            QVERIFY(waitUntil([&] { return took >= 0; }, 60000));
            out += app.readAllStandardOutput();
            const QByteArray errors = app.readAllStandardError();
            QVERIFY2(out.contains("closing\n"), errors.constData());
            QCOMPARE(app.exitStatus(), QProcess::NormalExit);
            QVERIFY2(app.exitCode() == 0, errors.constData());
            qInfo("run %d: ended %lld ms after the close", run + 1, took);
            QStringList fault;
            if (took > BoundMs)
                fault << QStringLiteral("ended %1 ms after the close").arg(took);
            if (errors.contains("invalid nullptr parameter"))
                fault << QStringLiteral("a connection to nothing");
            if (!fault.isEmpty()) {
                faults << QStringLiteral("run %1: %2").arg(run + 1).arg(fault.join(QStringLiteral(", ")));
                lastErrors = errors;
            }

            // The sign-in is kept, read as the next start reads it.
            const QString token = QString::fromUtf8(out.left(out.indexOf('\n'))).trimmed();
            QVERIFY(!token.isEmpty());
            SecretStoreTokenStore next(CloseService, QStringLiteral("session"));
            QCOMPARE(readBack(next).value_or(QStringLiteral("<none>")), token);
            QVERIFY(removeToken(next));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 of %2 runs: %3\n%4")
                                                  .arg(faults.size())
                                                  .arg(Runs)
                                                  .arg(faults.join(QStringLiteral("; ")))
                                                  .arg(QString::fromUtf8(lastErrors.right(2000)))));
    }
};

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], CloseArg) == 0)
        return closeRightAfter(argc, argv, QByteArray(argv[2]), QUrl(QString::fromUtf8(argv[3])),
                               QString::fromUtf8(argv[4]));
    QCoreApplication app(argc, argv);
    TestQuitKeychain test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit_keychain.moc"
