// bench_longlog: a build log of 32 MiB in the kit's LogBox (the build-log
// sheet's box), held whole: 32 lines of 1 MiB, then 400,000 lines of 80
// characters. Each case opens the box with the log, scrolls to its end and
// sideways along a long line, selects a line and copies it, selects all and
// copies it, and grows the log by a line. Prints each step's time, the
// longest stall of the GUI thread (the widest gap between the ticks of a
// 1 ms timer) and the peak RSS over the case's start (the log itself is made
// before it). Budget: no stall over 100 ms, +150 MB.
//
// Usage: bench_longlog
#include "core/Heap.h"
#include "BenchPlatform.h"
#include "BenchProbe.h"
#include "kit/Clipboard.h"
#include "kit/LineView.h"
#include "kit/Theme.h"
#include "kit/feedback/LogBox.h"

#include <QApplication>
#include <QScrollBar>
#include <QKeyEvent>
#include <QTextStream>

namespace {

// `total` characters of lines of `lineChars` each (the last line break
// included), as a build tool writes them.
QString makeLog(qsizetype total, qsizetype lineChars)
{
    QString out;
    out.reserve(total);
    qsizetype n = 0;
    while (out.size() < total) {
        const qsizetype end = std::min(total, out.size() + lineChars) - 1; // where the line break goes
        out += QStringLiteral("[%1] step ").arg(n++, 7, 10, QLatin1Char('0'));
        while (out.size() < end)
            out += QStringView(u"abcdefghij").first(std::min<qsizetype>(10, end - out.size()));
        out += QLatin1Char('\n');
    }
    return out;
}

// A key pressed in `w`, as the keyboard sends it.
void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);

    qsizetype copiedChars = -1;
    Clipboard::install([&](const QString& text) { copiedChars = text.size(); });

    bench::Steps steps(out);
    const qsizetype total = qsizetype(32) << 20;
    struct Case {
        QString name;
        qsizetype lineChars;
    };
    for (const Case& c : {Case{QStringLiteral("1 MiB lines"), qsizetype(1) << 20}, Case{QStringLiteral("80-character lines"), 80}}) {
        QString log = makeLog(total, c.lineChars);
        out << "32 MiB log of " << c.name << " (" << log.size() << " characters)\n";
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));

        auto box = std::make_unique<LogBox>();
        box->resize(900, 600);
        box->show();
        QCoreApplication::processEvents();
        LineView* view = box->view();
        QScrollBar* down = view->verticalScrollBar();
        QScrollBar* side = view->horizontalScrollBar();

        steps.run(QStringLiteral("open"), [&] { box->setText(log); },
                  [&] { return box->lineCount() > 0 && down->value() == down->maximum(); });
        steps.run(QStringLiteral("scroll to the top"), [&] { down->setValue(0); }, [] { return true; });
        steps.run(QStringLiteral("scroll to the end (End)"),
                  [&] {
                      view->setFocus();
                      press(view, Qt::Key_End);
                  },
                  [&] { return down->value() == down->maximum(); });
        steps.run(QStringLiteral("sideways to the middle"), [&] { side->setValue(side->maximum() / 2); },
                  [] { return true; });
        steps.run(QStringLiteral("sideways to the end"), [&] { side->setValue(side->maximum()); }, [] { return true; });
        steps.run(QStringLiteral("page up x10"),
                  [&] {
                      for (int i = 0; i < 10; ++i)
                          press(view, Qt::Key_PageUp);
                  },
                  [] { return true; });
        const qsizetype row = view->firstVisibleRow();
        steps.run(QStringLiteral("select a line and copy it"),
                  [&] {
                      copiedChars = -1;
                      view->selectRows(row, row);
                      view->copySelection();
                  },
                  [&] { return copiedChars > 0; });
        out << "  copied " << copiedChars << " characters\n";
        steps.run(QStringLiteral("select all and copy (Ctrl+A, Ctrl+C)"),
                  [&] {
                      copiedChars = -1;
                      press(view, Qt::Key_A, Qt::ControlModifier);
                      press(view, Qt::Key_C, Qt::ControlModifier);
                  },
                  [&] { return copiedChars == log.size(); });
        // The caller's own copy of the grown log (the box shares the old
        // one, so an append copies it): made before the step, as a reply
        // would bring it.
        QString grown = log + QStringLiteral("done\n");
        steps.run(QStringLiteral("grow by a line"), [&] { box->setText(grown); },
                  [&] { return box->text().size() == grown.size(); });
        log = grown;
        grown.clear();
        out << "  painted rows " << view->paintedRows() << ", most characters drawn on a row " << view->paintedChars()
            << "\n";
        steps.run(QStringLiteral("close"), [&] { box.reset(); }, [] { return true; });
        out.flush();
    }
    Clipboard::install({});
    return steps.verdict() ? 0 : 1;
}
