// One real round trip through the desktop's Secret Service (run by
// scripts/with-keyring inside a throwaway D-Bus session and keyring), and the
// token of a sign-in or the removal of a sign-out kept by a process that quits
// the moment it has asked for them.
#include "Platform.h"
#include "SecretService.h"
#include "TestWire.h"
#include "TokenWaits.h"
#include "Wait.h"
#include "core/SecretStoreTokenStore.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/UrlOpener.h"

#include <qt6keychain/keychain.h>

#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {

// The keyring item of the short-lived app runs below.
const QString QuitService = QStringLiteral("org.bremlo.test.quit");
constexpr const char* QuitArg = "--sign-in-and-quit";

// This program, run again as the app (see quitRightAfter): signs in through
// the browser flow of the local platform, with the token in the real keyring,
// and quits at once, as a window closed at that moment does. Mode "sign-in"
// quits when the session turns signed in; "sign-out" waits for the token to be
// saved, then signs out and quits. Prints the token it signed in with. After
// the event loop it ends as src/app/main.cpp does: the session goes, then the
// store finishes what is pending.
int signInAndQuit(int argc, char** argv, const QByteArray& mode)
{
    using Kind = Session::State::Kind;
    QCoreApplication app(argc, argv);
    WirePlatform wire;
    if (!wire.ok())
        return 2;
    wire.platform().setPendingPolls(0);
    ManualTimers timers;
    Timers::install(&timers);
    UrlOpener::install([](const QUrl&) { return true; });

    SecretStoreTokenStore store(QuitService, QStringLiteral("session"));
    int code = 0;
    {
        Session session(&store);
        bool started = false;
        bool signingOut = false;
        QObject::connect(&session, &Session::stateChanged, &app, [&] {
            switch (session.state().kind) {
            case Kind::SignedOut:
                if (!started) {
                    started = true;
                    QMetaObject::invokeMethod(&app, [&] { session.startSignIn(); }, Qt::QueuedConnection);
                } else if (!signingOut) {
                    std::fprintf(stderr, "the sign-in failed: %s\n",
                                 qPrintable(session.state().message.value_or(QString())));
                    code = 4;
                    QCoreApplication::quit();
                }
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
                if (mode == "sign-in") {
                    QCoreApplication::quit();
                    return;
                }
                QObject::connect(&store, &TokenStore::idle, &app, [&] {
                    if (session.notice())
                        code = 3; // the keyring refused the token
                    signingOut = true;
                    session.signOut();
                    QCoreApplication::quit();
                }, Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
                return;
            }
        });
        const int ran = app.exec();
        code = code ? code : ran;
    }
    store.finishPending(TokenStore::QuitWaitMs);
    Timers::install(nullptr);
    UrlOpener::install({});
    return code;
}

} // namespace

class TestKeychain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (const QString why = secretServiceMissing(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void roundTrip()
    {
        SecretStoreTokenStore store;
        QVERIFY(removeToken(store));
        QCOMPARE(readBack(store), std::optional<QString>());

        const QString token = QString::fromUtf8("brm_tök€n-🔑-1");
        QVERIFY(writeToken(store, token));
        QCOMPARE(readBack(store), std::optional<QString>(token));

        // Writing again leaves one item with the second token.
        QVERIFY(writeToken(store, QStringLiteral("second")));
        QCOMPARE(readBack(store), std::optional<QString>(QStringLiteral("second")));

        QVERIFY(removeToken(store));
        QCOMPARE(readBack(store), std::optional<QString>());
        QVERIFY(removeToken(store)); // a missing item is harmless
        QCOMPARE(readBack(store), std::optional<QString>());
    }

    // An item whose bytes are not UTF-8 reads as no token.
    void invalidUtf8ReadsAsNone()
    {
        auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(SecretStoreTokenStore::Service));
        job->setKey(QString::fromLatin1(SecretStoreTokenStore::Key));
        job->setInsecureFallback(false);
        job->setBinaryData(QByteArray("ok\xff\xfe", 4));
        bool finished = false;
        bool ok = false;
        connect(job, &QKeychain::Job::finished, this, [&](QKeychain::Job* j) {
            finished = true;
            ok = j->error() == QKeychain::NoError;
        });
        job->start();
        QVERIFY(waitUntil([&] { return finished; }));
        QVERIFY(ok);

        SecretStoreTokenStore store;
        QCOMPARE(readBack(store), std::optional<QString>());
        QVERIFY(removeToken(store));
    }

    // The window closed in the moment after a sign-in (or a sign-out): the
    // process still leaves the keyring as the session last asked, and the
    // next start finds it so.
    void quitRightAfter_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("kept");
        QTest::newRow("sign-in") << QStringLiteral("sign-in") << true;
        QTest::newRow("sign-out") << QStringLiteral("sign-out") << false;
    }
    void quitRightAfter()
    {
        QFETCH(QString, mode);
        QFETCH(bool, kept);
        // The app starts signed out.
        SecretStoreTokenStore store(QuitService, QStringLiteral("session"));
        QVERIFY(removeToken(store));

        QProcess app;
        app.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QuitArg), mode});
        QVERIFY(app.waitForFinished(120000));
        const QByteArray errors = app.readAllStandardError();
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, errors.constData());
        const QString token = QString::fromUtf8(app.readAllStandardOutput()).trimmed();
        QVERIFY(!token.isEmpty());

        // Read as the next start reads it.
        SecretStoreTokenStore next(QuitService, QStringLiteral("session"));
        const QString none = QStringLiteral("<none>");
        QCOMPARE(readBack(next).value_or(none), kept ? token : none);
        QVERIFY(removeToken(next));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], QuitArg) == 0)
        return signInAndQuit(argc, argv, QByteArray(argv[2]));
    QCoreApplication app(argc, argv);
    TestKeychain test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychain.moc"
