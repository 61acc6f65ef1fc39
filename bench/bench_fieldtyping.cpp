// bench_fieldtyping: typing in a full one-line field. A field filled from a
// server's text holds it whole up to what the field takes (32,767 characters
// for a QLineEdit), and a QLineEdit lays its whole text out again at every
// change; this measures what one key costs there, from the key press to the
// end of the field's paint, in the plain QLineEdit and in the kit's fields
// that hold server texts (the panels' SBField, the tabs' SFInput, the
// account pages' PGField look), with Latin words and with mixed scripts, and
// the first key of a text too long for the field (it replaces the text).
// Prints min / median / max per field in milliseconds. Budget: 100 ms.
//
// Usage: bench_fieldtyping [keys per field, default 40]
#include "core/Heap.h"
#include "kit/Theme.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/PGField.h"
#include "kit/panel/SBField.h"
#include "user/tabs/serviceconfig/SFInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// `n` characters of words: Latin only, or Latin, Cyrillic, Greek, CJK and
// Arabic mixed (each script its own shaping run).
QString words(qsizetype n, bool mixed)
{
    const QStringList latin{QStringLiteral("deploy "), QStringLiteral("service "), QStringLiteral("region "),
                            QStringLiteral("cache "), QStringLiteral("worker ")};
    const QStringList many{QStringLiteral("deploy "), QStringLiteral("сервис "), QStringLiteral("λόγος "),
                           QStringLiteral("部署 "), QStringLiteral("خادم ")};
    const QStringList& from = mixed ? many : latin;
    QString out;
    out.reserve(n + 16);
    for (int i = 0; out.size() < n; ++i)
        out += from.at(i % from.size());
    out.truncate(n);
    return out;
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Figures {
    double min = 0, median = 0, max = 0;
    int samples = 0;
};

// One key: its press and release sent to `edit`, then the event loop until
// the field has painted. Milliseconds.
double oneKey(QLineEdit* edit, PaintCounter& counter, Qt::Key key, const QString& text)
{
    const int before = counter.paints;
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &release);
    while (counter.paints == before && t.elapsed() < 5000)
        QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

// Keys typed at the end of the field: a Backspace, then a letter, in turn,
// so a full field stays full and every key changes its text.
Figures typeAtTheEnd(QWidget* window, QLineEdit* edit, int keys)
{
    window->show();
    edit->setFocus();
    edit->end(false);
    QApplication::processEvents();
    PaintCounter counter;
    edit->installEventFilter(&counter);
    QList<double> ms;
    for (int i = 0; i < keys; ++i)
        ms << (i % 2 == 0 ? oneKey(edit, counter, Qt::Key_Backspace, QString())
                          : oneKey(edit, counter, Qt::Key_A, QStringLiteral("a")));
    edit->removeEventFilter(&counter);
    window->hide();
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms.at(ms.size() / 2), ms.last(), int(ms.size())};
}

void print(QTextStream& out, const QString& what, const Figures& f)
{
    out << qSetFieldWidth(58) << Qt::left << what << qSetFieldWidth(0) << QStringLiteral("min %1  median %2  max %3 ms (%4 keys)%5\n")
                                                             .arg(f.min, 7, 'f', 2)
                                                             .arg(f.median, 7, 'f', 2)
                                                             .arg(f.max, 7, 'f', 2)
                                                             .arg(f.samples)
                                                             .arg(f.max > 100 ? QStringLiteral("  OVER BUDGET") : QString());
    out.flush();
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
    const int keys = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 40;
    const int most = 32767;

    for (const bool mixed : {false, true}) {
        const QString full = words(most, mixed);
        const QString script = mixed ? QStringLiteral("mixed scripts") : QStringLiteral("Latin words");
        {
            QLineEdit edit;
            edit.resize(420, 30);
            edit.setText(full);
            print(out, QStringLiteral("QLineEdit, 32,767 (%1)").arg(script), typeAtTheEnd(&edit, &edit, keys));
        }
        {
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            auto* field = new SBField(QStringLiteral("Workspace name"));
            field->setTooLong(FieldText::TooLong::Replace);
            column->addWidget(field);
            window.resize(380, 60);
            field->setText(full);
            print(out, QStringLiteral("SBField (rename panel), 32,767 (%1)").arg(script),
                  typeAtTheEnd(&window, field->edit(), keys));
        }
        {
            SFInput input(QStringLiteral("node server.js"), true);
            input.resize(320, 28);
            input.setValue(full);
            print(out, QStringLiteral("SFInput (settings), 32,767 (%1)").arg(script), typeAtTheEnd(&input, &input, keys));
        }
        {
            QLineEdit edit;
            PGField::apply(&edit, false, 32);
            edit.resize(360, 32);
            FieldText::fill(&edit, full);
            print(out, QStringLiteral("PGField (account, DNS), 32,767 (%1)").arg(script), typeAtTheEnd(&edit, &edit, keys));
        }
    }

    // A text longer than the field holds: shown as its slice with the line
    // that says so; the first key replaces it whole.
    {
        QList<double> ms;
        for (int i = 0; i < std::max(3, keys / 4); ++i) {
            SFInput input(QStringLiteral("value"), true);
            input.setTooLong(FieldText::TooLong::Replace);
            input.resize(320, 28);
            input.setValue(words(1 << 20, true));
            input.show();
            input.setFocus();
            input.end(false);
            QApplication::processEvents();
            PaintCounter counter;
            input.installEventFilter(&counter);
            ms << oneKey(&input, counter, Qt::Key_X, QStringLiteral("x"));
            input.removeEventFilter(&counter);
        }
        std::sort(ms.begin(), ms.end());
        print(out, QStringLiteral("SFInput, 1 MiB: the first key replaces it"),
              {ms.first(), ms.at(ms.size() / 2), ms.last(), int(ms.size())});
    }
    return 0;
}
