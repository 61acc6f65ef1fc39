#include "Accessible.h"
#include "DrawnText.h"
#include "kit/Clipboard.h"
#include "kit/LineView.h"
#include "kit/Theme.h"
#include "kit/feedback/LogBox.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

namespace {

void settle()
{
    // Queued work (layouts, the scroll-to-end hop) runs on the next turns.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QString manyLines(int n, const QString& prefix = QStringLiteral("line"))
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("%1 %2").arg(prefix).arg(i);
    return lines.join(QLatin1Char('\n'));
}

// A line of `chars` characters that tells where it is: a start mark, then
// every ten characters the column they start at, then an end mark.
QString longLine(qsizetype chars)
{
    QString s;
    s.reserve(chars + 10);
    s += QStringLiteral("<start>");
    while (s.size() < chars - 5)
        s += QStringLiteral("%1 ").arg(s.size(), 9, 10, QLatin1Char('0'));
    s.truncate(chars - 5);
    s += QStringLiteral("<end>");
    return s;
}

// The texts the view's rows draw in its current scroll position.
QStringList drawnRows(LineView* view)
{
    DrawnText drawn(view->viewport()->size());
    view->viewport()->render(&drawn);
    return drawn.texts();
}

// Records what goes to the clipboard while it lives.
struct CopiedTexts {
    QStringList texts;
    CopiedTexts() { Clipboard::install([this](const QString& t) { texts << t; }); }
    ~CopiedTexts() { Clipboard::install({}); }
};

} // namespace

class TestLogBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Theme::apply(*qApp); }

    // A whole text shows every line whole and comes back exactly from select
    // all + selectedText() and from Ctrl+A, Ctrl+C in the box (through the
    // clipboard seam): many lines, long lines, "\r\n" line ends, a final
    // line break, blank lines.
    void wholeTextRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("lines");
        QTest::newRow("6,000 lines") << manyLines(6000) << qsizetype(6000);
        QTest::newRow("a line of 4,000 characters") << QStringLiteral("before\n") + longLine(4000) + QStringLiteral("\nafter")
                                                    << qsizetype(3);
        QTest::newRow("a line of a mebibyte") << QStringLiteral("before\n") + longLine(1 << 20) + QStringLiteral("\nafter")
                                              << qsizetype(3);
        QTest::newRow("\\r\\n line ends") << QStringLiteral("one\r\ntwo\r\nthree\r\n") << qsizetype(3);
        QTest::newRow("a final line break") << QStringLiteral("one\ntwo\n") << qsizetype(2);
        QTest::newRow("blank lines") << QStringLiteral("\n\nmiddle\n\n\n") << qsizetype(5);
        QTest::newRow("one line break") << QStringLiteral("\n") << qsizetype(1);
        QTest::newRow("a certificate line among short ones")
            << QStringLiteral("A=1\nCERT=") + longLine(3012) + QStringLiteral("\nZ=2") << qsizetype(3);
    }
    void wholeTextRoundTrips()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, lines);
        CopiedTexts copied;
        LogBox box(text);
        box.resize(320, 140);
        box.show();
        settle();
        QCOMPARE(box.text(), text);
        QCOMPARE(box.shownText(), text);
        QCOMPARE(box.lineCount(), lines);

        box.selectAll();
        QCOMPARE(box.selectedText().size(), text.size());
        QVERIFY(box.selectedText() == text);

        box.view()->clearSelection();
        box.view()->setFocus();
        QTest::keyClick(box.view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.view(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(copied.texts.size(), 1);
        QVERIFY(copied.texts.first() == text);
    }

    // Part of the lines copies them as written, their "\r\n" between; rows
    // that end the text keep its final line break.
    void partOfTheLinesCopiesThemAsWritten()
    {
        CopiedTexts copied;
        LogBox box(QStringLiteral("a\r\nbb\r\nccc\r\nd\r\n"));
        box.resize(320, 140);
        box.show();
        settle();
        box.view()->selectRows(1, 2);
        QCOMPARE(box.selectedText(), QStringLiteral("bb\r\nccc"));
        box.view()->copySelection(); // a part is made on a worker thread
        QTRY_COMPARE(copied.texts, QStringList{QStringLiteral("bb\r\nccc")});
        box.view()->selectRows(2, 3);
        QCOMPARE(box.selectedText(), QStringLiteral("ccc\r\nd\r\n"));
        box.view()->selectRows(0, 0);
        QCOMPARE(box.selectedText(), QStringLiteral("a"));
    }

    // The rows painted are those in view, and on a row only the columns in
    // view: a line of a mebibyte draws a viewport's width of characters, at
    // its start and, scrolled to its end, at its end; the sideways range
    // comes from the line's length.
    void paintsOnlyWhatIsInView()
    {
        const QString line = longLine(1 << 20);
        LogBox box(manyLines(40) + QLatin1Char('\n') + line + QLatin1Char('\n') + manyLines(6000, QStringLiteral("after")));
        box.resize(320, 140);
        box.show();
        settle();
        LineView* view = box.view();
        const qreal advance = QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('M'));
        const qsizetype columnsInView = qsizetype(view->viewport()->width() / advance) + 2;
        const qsizetype mostDrawn = columnsInView + 2 * 8 + 2;
        const int rowsInView = view->viewport()->height() / view->rowHeight() + 2;
        QVERIFY(view->horizontalScrollBar()->maximum() >= (1 << 20) * advance - view->viewport()->width());

        // Scrolled to the end (the log look follows it): only those rows.
        QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
        QStringList drawn = drawnRows(view);
        QVERIFY(!drawn.isEmpty());
        QVERIFY(drawn.size() <= rowsInView);
        QVERIFY(view->paintedRows() <= rowsInView);
        QCOMPARE(drawn.last(), QStringLiteral("after 5999"));

        // The long line in view, at its start, then at its end.
        view->scrollToRow(40, false);
        drawn = drawnRows(view);
        QVERIFY(view->paintedChars() > 0 && view->paintedChars() <= mostDrawn);
        QVERIFY(std::any_of(drawn.cbegin(), drawn.cend(), [](const QString& t) { return t.startsWith(QStringLiteral("<start>0")); }));
        for (const QString& t : drawn)
            QVERIFY2(t.size() <= mostDrawn, qPrintable(QString::number(t.size())));

        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        drawn = drawnRows(view);
        QVERIFY(view->paintedChars() > 0 && view->paintedChars() <= mostDrawn);
        QVERIFY(std::any_of(drawn.cbegin(), drawn.cend(), [](const QString& t) { return t.endsWith(QStringLiteral("<end>")); }));

        // In the middle: the characters there, where they are in the line.
        const int middle = view->horizontalScrollBar()->maximum() / 2;
        view->horizontalScrollBar()->setValue(middle);
        drawn = drawnRows(view);
        const auto it = std::find_if(drawn.cbegin(), drawn.cend(), [](const QString& t) { return t.size() > 20; });
        QVERIFY(it != drawn.cend());
        const qsizetype from = line.indexOf(*it);
        QVERIFY(from > 0);
        QVERIFY(std::abs(from - qsizetype(middle / advance)) <= 8 + 2);
    }

    // Growing output is shown whole with its end in view; the lines before
    // the old last one stay, a last line that grew shows its new end.
    void growingOutputAppends()
    {
        LogBox box;
        box.resize(320, 140);
        box.show();
        settle();
        QString text = manyLines(300);
        box.setText(text);
        settle();
        QCOMPARE(box.lineCount(), qsizetype(300));
        for (const QString& more : {QStringLiteral(" and on"), QStringLiteral("\n"), QStringLiteral("next\r\n"),
                                    QStringLiteral("last") + longLine(5000)}) {
            text += more;
            box.setText(text);
            settle();
            QCOMPARE(box.lineCount(), text.endsWith(QLatin1Char('\n')) ? text.count(QLatin1Char('\n'))
                                                                      : text.count(QLatin1Char('\n')) + 1);
            box.selectAll();
            QVERIFY(box.selectedText() == text);
            QScrollBar* bar = box.view()->verticalScrollBar();
            QCOMPARE(bar->value(), bar->maximum());
        }
        QVERIFY(box.view()->horizontalScrollBar()->maximum() > 0);
        QVERIFY(drawnRows(box.view()).contains(QStringLiteral("line 299 and on")));

        // A text that does not start with the old one replaces it.
        box.setText(QStringLiteral("other\nlines"));
        QCOMPARE(box.lineCount(), qsizetype(2));
        box.selectAll();
        QCOMPARE(box.selectedText(), QStringLiteral("other\nlines"));
    }

    // The log look shows "No output." for an empty text, which is never
    // selected or copied; the field look shows nothing.
    void emptyTextShowsTheLooksEmptyText()
    {
        CopiedTexts copied;
        LogBox box;
        box.resize(320, 140);
        box.show();
        settle();
        QCOMPARE(box.shownText(), QStringLiteral("No output."));
        QCOMPARE(drawnRows(box.view()), QStringList{QStringLiteral("No output.")});
        box.selectAll();
        QCOMPARE(box.selectedText(), QString());
        box.view()->setFocus();
        QTest::keyClick(box.view(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(copied.texts.isEmpty());
        box.setText(QStringLiteral("built"));
        QCOMPARE(box.shownText(), QStringLiteral("built"));
        box.setText(QString());
        QCOMPARE(box.shownText(), QStringLiteral("No output."));
        QCOMPARE(box.text(), QString());

        LogBox field(LogBox::Look::field(Qt::black, Qt::white), QString());
        QCOMPARE(field.lineCount(), qsizetype(0));
        QCOMPARE(field.shownText(), QString());
    }

    // A box that is not selectable selects and copies nothing.
    void unselectableCopiesNothing()
    {
        CopiedTexts copied;
        LogBox box(QStringLiteral("A=1\nSECRET=\u2022\u2022"));
        box.setSelectable(false);
        box.resize(320, 140);
        box.show();
        settle();
        box.selectAll();
        QCOMPARE(box.selectedText(), QString());
        box.view()->setFocus();
        QTest::keyClick(box.view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.view(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(copied.texts.isEmpty());
        box.setSelectable(true);
        box.selectAll();
        QCOMPARE(box.selectedText(), box.text());
    }

    // The log look keeps its end in view: when shown, after every change
    // (also when the user had scrolled away); the field look starts at the top.
    void followsItsEnd()
    {
        LogBox shown(manyLines(150));
        shown.resize(320, 140);
        shown.show();
        settle();
        QScrollBar* bar = shown.view()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());

        bar->setValue(0);
        shown.setText(manyLines(150) + QStringLiteral("\nmore"));
        settle();
        QCOMPARE(bar->value(), bar->maximum());
        bar->setValue(0);
        shown.setText(manyLines(300, QStringLiteral("other")));
        settle();
        QCOMPARE(bar->value(), bar->maximum());

        LogBox field(LogBox::Look::field(Qt::black, Qt::white), manyLines(150));
        field.setMaximumHeight(200);
        field.resize(320, 140);
        field.show();
        settle();
        QVERIFY(field.view()->verticalScrollBar()->maximum() > 0);
        QCOMPARE(field.view()->verticalScrollBar()->value(), 0);
    }

    // The field look is as high as its lines, within its bounds.
    void fieldFitsItsLines()
    {
        LogBox few(LogBox::Look::field(Qt::black, Qt::white), manyLines(3));
        few.setMaximumHeight(420);
        LogBox many(LogBox::Look::field(Qt::black, Qt::white), manyLines(6000));
        many.setMaximumHeight(420);
        QVERIFY(few.sizeHint().height() >= 3 * few.view()->rowHeight());
        QVERIFY(few.sizeHint().height() < 10 * few.view()->rowHeight());
        QCOMPARE(many.sizeHint().height(), 420);
    }

    // Home, End, Page Up, Page Down, Up and Down move through the lines.
    void keyboardMoves()
    {
        LogBox box(LogBox::Look::field(Qt::black, Qt::white), manyLines(6000));
        box.resize(320, 200);
        box.show();
        settle();
        LineView* view = box.view();
        QScrollBar* bar = view->verticalScrollBar();
        view->setFocus();
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(view, Qt::Key_PageDown);
        QCOMPARE(bar->value(), bar->pageStep());
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(bar->value(), bar->pageStep() + view->rowHeight());
        QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_PageUp);
        QCOMPARE(bar->value(), 0);
    }

    // Assistive technology reads the lines in view, each a bounded slice.
    void assistiveTechnologyReadsTheLinesInView()
    {
        LogBox box(LogBox::Look::field(Qt::black, Qt::white),
                   QStringLiteral("first\n") + longLine(1 << 20) + QLatin1Char('\n') + manyLines(6000));
        box.resize(320, 200);
        box.show();
        settle();
        LineView* view = box.view();
        const int inView = view->paintedCount();
        QVERIFY(inView > 0 && inView <= view->viewport()->height() / view->rowHeight() + 1);
        QCOMPARE(view->paintedItem(0).name, QStringLiteral("first"));
        QVERIFY(view->paintedItem(1).name.startsWith(QStringLiteral("<start>")));
        QVERIFY(longestSpoken(&box) < 5000);
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(view->paintedItem(view->paintedCount() - 1).name, QStringLiteral("line 5999"));
    }
};

QTEST_MAIN(TestLogBox)
#include "tst_logbox.moc"
