// A test program that makes a connection to an object that does not exist,
// where its first argument says: "inside" (in a test function), "before"
// (before the run starts), "after" (after the run ended) or "none". Run by
// tst_failonwarnings, which checks that each such warning fails the program.
#include <QCoreApplication>
#include <QTest>

#include <cstring>

namespace {

const char* g_where = "none";

void connectToNothing()
{
    QObject sender;
    QObject* nothing = nullptr;
    QObject::connect(&sender, &QObject::objectNameChanged, nothing, [] {});
}

} // namespace

class WarningProbe : public QObject {
    Q_OBJECT
private slots:
    void run()
    {
        if (std::strcmp(g_where, "inside") == 0) {
            // As in any test that has seen an event since the run started.
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
            QCoreApplication::processEvents();
            connectToNothing();
        }
        QVERIFY(true);
    }
};

int main(int argc, char** argv)
{
    if (argc > 1)
        g_where = argv[1];
    QCoreApplication app(argc, argv);
    if (std::strcmp(g_where, "before") == 0)
        connectToNothing();
    WarningProbe probe;
    char* args[] = {argv[0]};
    const int failed = QTest::qExec(&probe, 1, args);
    if (std::strcmp(g_where, "after") == 0)
        connectToNothing();
    return failed;
}

#include "warning_probe.moc"
