// A connection to an object that does not exist fails the test program
// wherever the warning comes: in a test function, before the run and after
// it. The probe program is linked with the same warning check as every test.
#include <QProcess>
#include <QTest>

class TestFailOnWarnings : public QObject {
    Q_OBJECT
private slots:
    void nullConnect_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("fails");
        QTest::newRow("none") << QStringLiteral("none") << false;
        QTest::newRow("in a test function") << QStringLiteral("inside") << true;
        QTest::newRow("before the run") << QStringLiteral("before") << true;
        QTest::newRow("after the run") << QStringLiteral("after") << true;
    }
    void nullConnect()
    {
        QFETCH(QString, where);
        QFETCH(bool, fails);
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral(WARNING_PROBE), {where});
        QVERIFY(probe.waitForFinished(120000));
        const QByteArray output = probe.readAll();
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QVERIFY2((probe.exitCode() != 0) == fails, output.constData());
        QCOMPARE(output.contains("invalid nullptr parameter"), fails);
    }
};

QTEST_GUILESS_MAIN(TestFailOnWarnings)
#include "tst_failonwarnings.moc"
