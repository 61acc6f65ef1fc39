// Linked into every test program (not through the support library, whose
// unreferenced objects the linker would drop): a warning of a category that
// always means a fault in our code fails the test function that printed it,
// through QTest::failOnWarning. Outside the test functions (before the run,
// between programs' test cases, while the application or the process shuts
// down) it is printed and ends the program at once with exit code 1, so no
// such warning passes unseen.
//
// QTest's own message handler, installed when the test run starts, forwards
// nothing while it logs, and failOnWarning patterns last one test function.
// So the handler here is put on top of QTest's once that is in place (at the
// first event the application sees), and arms the pattern for the message
// itself just before passing it on.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Categories whose warnings are faults: a connection to or from an object
// that does not exist, to a signal or slot that does not exist.
constexpr const char* FailingCategories[] = {"qt.core.qobject.connect"};

bool failing(QtMsgType type, const QMessageLogContext& context)
{
    if (type != QtWarningMsg || !context.category)
        return false;
    for (const char* c : FailingCategories)
        if (std::strcmp(context.category, c) == 0)
            return true;
    return false;
}

QtMessageHandler outside = nullptr; // below QTest's handler (the default one)
QtMessageHandler testLog = nullptr; // QTest's handler, once the run started

// Outside the test functions: printed, and the program fails.
[[noreturn]] void failProgram(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (outside)
        outside(type, context, message);
    else
        std::fprintf(stderr, "%s: %s\n", context.category, qPrintable(message));
    std::fprintf(stderr, "FAIL!  : a \"%s\" warning outside the test functions fails the program\n",
                 context.category);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

void outsideHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (failing(type, context))
        failProgram(type, context, message);
    if (outside)
        outside(type, context, message);
}

// During the run, on top of QTest's handler.
void runHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (failing(type, context)) {
        if (QTest::currentTestFunction())
            QTest::failOnWarning(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(message)
                                                    + QLatin1Char('$')));
        else
            failProgram(type, context, message);
    }
    testLog(type, context, message);
}

class Stacker : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // QTest's handler replaces ours when the run starts; go on top of it.
        const QtMessageHandler current = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(current);
        if (current != outsideHandler && current != runHandler) {
            testLog = current;
            qInstallMessageHandler(runHandler);
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }
};

void install()
{
    outside = qInstallMessageHandler(outsideHandler);
    QCoreApplication::instance()->installEventFilter(new Stacker(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
