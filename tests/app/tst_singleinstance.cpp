// One running copy per user: a second launch hands over and ends.
#include "app/SingleInstance.h"

#include <QLocalSocket>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Runs SingleInstance over real local sockets in a temporary runtime directory: the path it picks,
// a second launch handing over to the first, foreign messages, and a socket file with no listener.
// A launch calls forward() first and listen() once that returns false; the receiving side reports
// a hand-over through activateRequested. The tests share one directory, so each one that opens a
// socket uses its own instance name.
class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_runtime.isValid());
        // Set before any SingleInstance exists in the test, so the socket path resolves inside the
        // temporary directory and not the user's real one.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }

    void socketInRuntimeDir()
    {
        QCOMPARE(SingleInstance::socketPath(QStringLiteral("org.example.App")),
                 QDir(m_runtime.path()).filePath(QStringLiteral("org.example.App")));
    }

    void secondLaunchForwards()
    {
        SingleInstance first(QStringLiteral("bremlo-test-a"));
        QVERIFY(!first.forward()); // nobody runs yet
        QVERIFY(first.listen());
        QSignalSpy activated(&first, &SingleInstance::activateRequested);

        SingleInstance second(QStringLiteral("bremlo-test-a"));
        QVERIFY(second.forward());
        QVERIFY(activated.wait(kWaitMs));
        QCOMPARE(activated.count(), 1);
        // The second copy would end here; it must not take over.
        QVERIFY(!second.listen());
    }

    void otherMessagesAreIgnored()
    {
        SingleInstance first(QStringLiteral("bremlo-test-b"));
        QVERIFY(first.listen());
        QSignalSpy activated(&first, &SingleInstance::activateRequested);
        QLocalSocket s;
        s.connectToServer(first.path());
        QVERIFY(s.waitForConnected(2000));
        s.write("open https://example.com\nbremlo://signed-in\n");
        QVERIFY(s.waitForBytesWritten(2000));
        s.disconnectFromServer();
        SingleInstance second(QStringLiteral("bremlo-test-b"));
        QVERIFY(second.forward());
        QVERIFY(activated.wait(kWaitMs));
        // Two connections were made but one activation counts: the lines written by the raw socket
        // raised no signal, only the real forward() did.
        QCOMPARE(activated.count(), 1);
    }

    // A socket left behind by a copy that crashed is taken over.
    void staleSocketIsReplaced()
    {
        const QString path = SingleInstance::socketPath(QStringLiteral("bremlo-test-c"));
        // A socket file nobody listens on, as a crash leaves it.
        {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const QByteArray p = QFile::encodeName(path);
            qstrncpy(addr.sun_path, p.constData(), sizeof(addr.sun_path));
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
            ::close(fd);
        }
        // Closing a bound Unix socket leaves its file in place, which is the state this test
        // needs.
        QVERIFY(QFileInfo::exists(path));
        SingleInstance app(QStringLiteral("bremlo-test-c"));
        // The file exists but nobody accepts, so forward() has to report failure before listen()
        // can take over the path.
        QVERIFY(!app.forward());
        QVERIFY(app.listen());
        QVERIFY(app.isListening());
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
