/*
 * Exercises a plain text editor that is driven by a page through setText, setMarks, setReveal or a
 * whole Value passed to render, and that reports the user's edits through textEdited. Most tests
 * set a state, act as the user would by key, clipboard or accessibility interface, then compare
 * text, caret, tints, notice and signal count. Two rules run through them: changes by the page are
 * never reported as edits, and no line longer than longestLine() enters the document. Texts that
 * break the limit are held unshown, while edits that break it are refused with a notice.
 */
#include "kit/controls/PGTextArea.h"

#include <QtTest>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>

#include <optional>

using IntSet = QSet<int>;
// A painted mark: selection start, selection end (equal for a bare position
// that tints its whole visual line) and whether it is the error tint.
struct Mark {
    int start;
    int end;
    bool error;
    // Comparing whole Marks lists with QCOMPARE rests on this equality.
    bool operator==(const Mark&) const = default;
};
using Marks = QList<Mark>;
Q_DECLARE_METATYPE(Mark)

namespace {
// Reads the marks back from the editor's extra selections, so tests see what is painted rather
// than what was asked for. An unknown tint or a missing full width property is logged as a warning
// and does not itself fail the test.
Marks marksOf(const PGTextArea& area)
{
    Marks out;
    for (const auto& sel : area.extraSelections()) {
        const QColor bg = sel.format.background().color();
        out.append({sel.cursor.selectionStart(), sel.cursor.selectionEnd(), bg == PGTextArea::errorTint()});
        if (!(bg == PGTextArea::errorTint() || bg == PGTextArea::warnTint()))
            qWarning() << "unexpected tint" << bg;
        if (!sel.format.boolProperty(QTextFormat::FullWidthSelection))
            qWarning() << "mark without full width";
    }
    // Sorted by position, so expected lists can be written top to bottom whatever order the editor
    // builds its selections in.
    std::sort(out.begin(), out.end(), [](const Mark& a, const Mark& b) { return a.start < b.start; });
    return out;
}

// Lines start at 0, 4, 8, 14 and 19, and the text is 23 long with no final break. Many positions
// below are these numbers, so changing the text means changing them too.
const QString kFive = QStringLiteral("one\ntwo\nthree\nfour\nfive");
} // namespace

namespace QTest {
// Makes a failed comparison print a mark as "2..5 error". QTest frees the result with delete[],
// which is why it has to come from qstrdup.
template <> char* toString(const Mark& m)
{
    return qstrdup(QByteArray::number(m.start) + ".." + QByteArray::number(m.end) + (m.error ? " error" : " warn"));
}
} // namespace QTest

class TestPGTextArea : public QObject {
    Q_OBJECT
private slots:
    void typingWritesWholeTextAndUpdateKeepsCaret()
    {
        PGTextArea area;
        area.setText(QStringLiteral("hello world"));
        area.show();
        QSignalSpy edited(&area, &PGTextArea::textEdited);

        // The caret sits between "hello" and the space, so an insertion there moves it from 5 to
        // 6, and a reset to the start or end would be noticed.
        QTextCursor c = area.textCursor();
        c.setPosition(5);
        area.setTextCursor(c);
        QTest::keyClick(&area, 'X');

        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).toString(), QStringLiteral("helloX world"));
        QCOMPARE(area.textCursor().position(), 6);

        // The page renders again with the text it stored: nothing is replaced.
        area.setText(edited.at(0).at(0).toString());
        QCOMPARE(area.textCursor().position(), 6);
        // Replacing the whole plain text would clear the undo history, so a surviving undo step
        // shows the document was left alone.
        QVERIFY(area.document()->isUndoAvailable());
        QCOMPARE(edited.count(), 1);
    }

    void pageReplacesTextAtNextUpdate()
    {
        PGTextArea area;
        // Connected before the first setText, so the count of zero below covers both texts set by
        // the page.
        QSignalSpy edited(&area, &PGTextArea::textEdited);
        area.setText(QStringLiteral("first"));
        QTextCursor c = area.textCursor();
        c.setPosition(3);
        area.setTextCursor(c);
        area.setText(QStringLiteral("loaded document"));
        QCOMPARE(area.text(), QStringLiteral("loaded document"));
        QCOMPARE(edited.count(), 0); // the page's own change is not reported back
    }

    void otherLineEndsDoNotResetTheCaret()
    {
        PGTextArea area;
        area.setText(QStringLiteral("a\r\nb\rc"));
        QCOMPARE(area.text(), QStringLiteral("a\nb\nc"));
        QTextCursor c = area.textCursor();
        // Position 3 is just after "b". The second setText passes the raw line ends again, so it
        // has to be compared in normalised form; a raw comparison would see a difference, replace
        // the text and lose the caret.
        c.setPosition(3);
        area.setTextCursor(c);
        area.setText(QStringLiteral("a\r\nb\rc"));
        QCOMPARE(area.textCursor().position(), 3);
    }

    // Lines count from 1, and a range runs from the line's first character up to, but not
    // including, the start of the next line. Offsets refer to the string as given, before any line
    // ends are normalised.
    void lineRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const QString t = QStringLiteral("ab\ncd\nef");
        QTest::newRow("first") << t << 1 << 0 << 3;
        QTest::newRow("middle, break included") << t << 2 << 3 << 6;
        QTest::newRow("last, no break") << t << 3 << 6 << 8;
        // Line numbers out of range are clamped to the nearest line instead of giving an empty or
        // invalid range.
        QTest::newRow("zero is the first") << t << 0 << 0 << 3;
        QTest::newRow("negative is the first") << t << -4 << 0 << 3;
        QTest::newRow("past the end is the last") << t << 40 << 6 << 8;
        QTest::newRow("after a final break: the empty end") << QStringLiteral("ab\n") << 2 << 3 << 3;
        QTest::newRow("empty text") << QString() << 1 << 0 << 0;
        QTest::newRow("crlf is one break") << QStringLiteral("a\r\nb") << 2 << 3 << 4;
        QTest::newRow("crlf line") << QStringLiteral("a\r\nb") << 1 << 0 << 3;
        QTest::newRow("cr") << QStringLiteral("a\rb") << 2 << 2 << 3;
        // The Unicode line separator and next line characters end a line too, each being a single
        // character, so "b" starts at 2.
        QTest::newRow("line separator") << QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") << 2 << 2 << 3;
        QTest::newRow("next line") << QStringLiteral("a") + QChar(0x0085) + QStringLiteral("b") << 2 << 2 << 3;
        QTest::newRow("empty lines") << QStringLiteral("\n\n\n") << 2 << 1 << 2;
    }
    void lineRange()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(int, start);
        QFETCH(int, end);
        const auto r = PGTextArea::lineRange(text, line);
        QCOMPARE(r.first, start);
        QCOMPARE(r.second, end);
    }

    void marks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<IntSet>("warn");
        QTest::addColumn<IntSet>("error");
        QTest::addColumn<Marks>("expected");
        // Lines start at 0, 2 and 5, and the final break ends at 9, where an empty fourth line
        // begins.
        const QString t = QStringLiteral("a\nbb\nccc\n");
        QTest::newRow("warning on line 2") << t << IntSet{2} << IntSet{} << Marks{{2, 5, false}};
        // A line named in both sets gets one mark, not two tints on top of each other.
        QTest::newRow("error wins on the same line") << t << IntSet{2} << IntSet{2} << Marks{{2, 5, true}};
        QTest::newRow("several lines") << t << IntSet{1, 3} << IntSet{2}
                                       << Marks{{0, 2, false}, {2, 5, true}, {5, 9, false}};
        QTest::newRow("zero and negative tint the first line")
            << t << IntSet{0} << IntSet{-3} << Marks{{0, 2, true}};
        QTest::newRow("past the end: nothing after the final break") << t << IntSet{} << IntSet{99} << Marks{};
        // The last line has no break to select, so its mark is the bare position where it starts,
        // 5, and the full width property tints the line.
        QTest::newRow("past the end: the last line")
            << QStringLiteral("a\nbb\nccc") << IntSet{} << IntSet{99} << Marks{{5, 5, true}};
        QTest::newRow("empty text") << QString() << IntSet{} << IntSet{1} << Marks{};
        QTest::newRow("no marks") << t << IntSet{} << IntSet{} << Marks{};
    }
    void marks()
    {
        QFETCH(QString, text);
        QFETCH(IntSet, warn);
        QFETCH(IntSet, error);
        QFETCH(Marks, expected);
        PGTextArea area;
        area.resize(300, 200);
        area.show();
        area.setText(text);
        area.setMarks(warn, error);
        QCOMPARE(marksOf(area), expected);
        QCOMPARE(area.text(), text); // marks never touch the text
    }

    void marksStayOnTheirLineNumbersWhileTyping()
    {
        PGTextArea area;
        area.resize(300, 200);
        area.show();
        area.setText(QStringLiteral("a\nb\nc"));
        area.setMarks({}, {2});
        QCOMPARE(marksOf(area), (Marks{{2, 4, true}}));
        QTextCursor c = area.textCursor();
        c.setPosition(0);
        area.setTextCursor(c);
        QTest::keyClick(&area, Qt::Key_Return);
        QCOMPARE(area.text(), QStringLiteral("\na\nb\nc"));
        QCOMPARE(marksOf(area), (Marks{{1, 3, true}}));
        // Repainting the marks after the edit must not cost the user the undo step for that edit.
        QVERIFY(area.document()->isUndoAvailable());
    }

    void revealMovesToTheLineOnce()
    {
        // The area is a child here so that the window can be asked which child holds its focus, an
        // answer that does not need the window to be active.
        QWidget window;
        auto* area = new PGTextArea(&window);
        window.show();
        area->setText(kFive);
        const int line3 = PGTextArea::lineRange(kFive, 3).first;
        const int line4 = PGTextArea::lineRange(kFive, 4).first;

        area->setReveal(3);
        QCOMPARE(area->textCursor().position(), line3);
        QVERIFY(!area->textCursor().hasSelection());
        QCOMPARE(window.focusWidget(), area);
        QCOMPARE(area->revealed(), std::optional<int>(3));

        auto moveCaret = [area](int pos) {
            QTextCursor c = area->textCursor();
            c.setPosition(pos);
            area->setTextCursor(c);
        };
        // Moves the caret away, as a user would, so that a repeated reveal would show up as a jump
        // back to 8.
        moveCaret(0);
        area->setReveal(3); // the same again: nothing
        QCOMPARE(area->textCursor().position(), 0);
        area->setReveal(std::nullopt); // none: nothing, nothing forgotten
        area->setReveal(3);
        QCOMPARE(area->textCursor().position(), 0);
        area->setReveal(4);
        QCOMPARE(area->textCursor().position(), line4);
        // Only the last revealed line is remembered: after 4 in between, 3 counts as new and moves
        // the caret again.
        area->setReveal(3);
        QCOMPARE(area->textCursor().position(), line3);
    }

    void revealScrollsTheLineIntoView()
    {
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines << QStringLiteral("line %1").arg(i);
        PGTextArea area;
        area.resize(300, 120);
        area.show();
        area.setText(lines.join(QLatin1Char('\n')));
        // The starting point is the top, so the value above 0 further down can only come from the
        // reveal.
        QCOMPARE(area.verticalScrollBar()->value(), 0);
        area.setReveal(150);
        QVERIFY(area.verticalScrollBar()->value() > 0);
        // Both rectangles are in viewport coordinates. A moved scroll bar alone would not prove
        // that the caret's line is the one in view.
        QVERIFY(area.viewport()->rect().contains(area.cursorRect().center()));
        QCOMPARE(area.textCursor().block().text(), QStringLiteral("line 150"));
    }

    void readOnlyStillMarksAndReveals()
    {
        PGTextArea area;
        area.resize(300, 200);
        area.show();
        area.setText(kFive);
        area.setEditable(false);
        QSignalSpy edited(&area, &PGTextArea::textEdited);
        QTest::keyClicks(&area, QStringLiteral("zz"));
        QCOMPARE(area.text(), kFive);
        QCOMPARE(edited.count(), 0);
        // Selecting by mouse and by keyboard has to survive read-only, so that the text can still
        // be picked out and copied.
        QVERIFY(area.textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(area.textInteractionFlags() & Qt::TextSelectableByKeyboard);
        area.setMarks({1}, {});
        QCOMPARE(marksOf(area), (Marks{{0, 4, false}}));
        area.setReveal(2);
        QCOMPARE(area.textCursor().position(), 4);
        area.setEditable(true);
        QVERIFY(!area.isReadOnly());
    }

    void typedQuotesAndDashesStayAndPasteIsPlain()
    {
        PGTextArea area;
        area.show();
        QSignalSpy edited(&area, &PGTextArea::textEdited);
        QTest::keyClicks(&area, QStringLiteral("\"a\" -- 'b'"));
        QCOMPARE(area.text(), QStringLiteral("\"a\" -- 'b'"));

        // Offers the same content as HTML and as plain text, and the editor has to take the plain
        // one. The clipboard takes ownership of the object, so it is not deleted here.
        auto* mime = new QMimeData;
        mime->setHtml(QStringLiteral("<b>bold</b> <i>x</i>"));
        mime->setText(QStringLiteral("bold x"));
        QGuiApplication::clipboard()->setMimeData(mime);
        area.paste();
        QCOMPARE(area.text(), QStringLiteral("\"a\" -- 'b'bold x"));
        // Typing has already reported its own edits, so only the last report is compared; it
        // carries the whole text, not just the pasted part.
        QCOMPARE(edited.last().at(0).toString(), area.text());
    }

    void renderAppliesEverything()
    {
        PGTextArea area;
        area.show();
        PGTextArea::Value v;
        v.text = kFive;
        v.mono = true;
        v.editable = false;
        v.reveal = 2;
        v.errorLines = {5};
        area.render(v);
        QCOMPARE(area.text(), kFive);
        QVERIFY(area.isMono());
        const QFontMetrics fm(area.font()); // monospaced by its glyphs
        // The narrowest and widest letters having the same advance shows that a monospaced font
        // was really found, not merely requested.
        QCOMPARE(fm.horizontalAdvance(QLatin1Char('i')), fm.horizontalAdvance(QLatin1Char('W')));
        QVERIFY(!area.isEditable());
        QCOMPARE(area.textCursor().position(), 4);
        QCOMPARE(marksOf(area).size(), 1);
        QCOMPARE(marksOf(area).at(0).start, PGTextArea::lineRange(kFive, 5).first);
    }

    // A text whose line is longer than the editor holds (from the server, or
    // kept by the page) is kept whole and unshown: the editor says so in
    // place, takes no input and never reports an edit, so what the page
    // saves or sends is the text it set.
    void textWithATooLongLineIsHeldWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("line");
        const int most = PGTextArea::longestLine();
        QTest::newRow("one line of 1 MiB") << QString(1 << 20, QLatin1Char('x')) << true << 1;
        // The long line comes third, after two lines with CRLF ends, so the notice also has to
        // count the pair as one break.
        QTest::newRow("one line of 4 MiB among short ones")
            << QStringLiteral("{\r\n  // a\r\n") + QString(4 << 20, QLatin1Char('y')) + QStringLiteral("\n}") << true << 3;
        // This row and the next pin the limit from both sides: longestLine() characters are shown,
        // one more is held.
        QTest::newRow("one character too many") << QStringLiteral("a\n") + QString(most + 1, QLatin1Char('z')) << true << 2;
        QTest::newRow("the longest line held is shown")
            << QStringLiteral("a\n") + QString(most, QLatin1Char('z')) << false << 0;
    }
    void textWithATooLongLineIsHeldWhole()
    {
        QFETCH(QString, text);
        QFETCH(bool, held);
        QFETCH(int, line);
        PGTextArea area;
        area.resize(400, 200);
        area.show();
        QSignalSpy edited(&area, &PGTextArea::textEdited);
        PGTextArea::Value v;
        v.text = text;
        v.mono = true;
        // Set along with the text so the test can check that marks and reveal are left out while
        // it is held, and are applied once a fitting text arrives.
        v.errorLines = {1};
        v.reveal = 2;
        area.render(v);
        // Even a held text comes back with normalised line ends, and otherwise whole.
        QString expected = text;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(area.text(), expected);
        QCOMPARE(area.isHeld(), held);
        if (!held) {
            QVERIFY(area.isEditable());
            QVERIFY(area.notice().isEmpty());
            // A QTextDocument counts one character more than its text, for the final paragraph
            // separator. An empty document therefore has a count of 1, which is what the held case
            // checks below.
            QCOMPARE(area.document()->characterCount(), int(expected.size()) + 1);
            return;
        }
        QVERIFY(!area.isEditable());
        QCOMPARE(area.document()->characterCount(), 1); // nothing of it is laid out
        QVERIFY2(area.notice().startsWith(QStringLiteral("Line %1 is ").arg(line)), qPrintable(area.notice()));
        QVERIFY(area.notice().contains(QStringLiteral("kept as it is")));
        QVERIFY(area.findChild<QLabel*>(QStringLiteral("textAreaNotice"))->isVisible());
        QVERIFY(area.extraSelections().isEmpty());
        QVERIFY(!area.revealed());

        // Typing, pasting and the same text again change nothing.
        QTest::keyClicks(&area, QStringLiteral("ab"));
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        area.paste();
        // Setting the same long text again is no change either: it stays held and nothing is
        // reported.
        area.setText(text);
        QCOMPARE(area.text(), expected);
        QCOMPARE(edited.count(), 0);

        // A text that fits is shown and editable again.
        v.text = kFive;
        area.render(v);
        QVERIFY(!area.isHeld());
        QVERIFY(area.isEditable());
        QVERIFY(area.notice().isEmpty());
        QVERIFY(!area.findChild<QLabel*>(QStringLiteral("textAreaNotice"))->isVisible());
        QCOMPARE(area.document()->toPlainText(), kFive);
        QCOMPARE(marksOf(area).size(), 1);
        QCOMPARE(area.revealed(), std::optional<int>(2));
        QCOMPARE(edited.count(), 0);
    }

    // A paste that would make a line longer than the editor holds is not
    // inserted, and says so; the text stays as the user had it.
    void pasteOfATooLongLineIsRefused_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectFrom");
        QTest::addColumn<int>("selectTo");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("line"); // 0: inserted
        const int most = PGTextArea::longestLine();
        // In these rows the line number is the one the result would have, counted over the text
        // before and the pasted text together.
        QTest::newRow("1 MiB into an empty editor") << QString() << 0 << 0 << QString(1 << 20, QLatin1Char('x')) << 1;
        QTest::newRow("4 MiB after short lines")
            << QStringLiteral("A a 1.2.3.4\n") << 12 << 12 << QString(4 << 20, QLatin1Char('x')) << 2;
        QTest::newRow("the first pasted line joins the text before")
            << QStringLiteral("TXT t ") << 6 << 6 << QString(most - 5, QLatin1Char('x')) + QStringLiteral("\nA b c") << 1;
        QTest::newRow("the last pasted line joins the text after")
            << QStringLiteral("ok\ntail") << 3 << 3 << QStringLiteral("A b c\r\n") + QString(most - 3, QLatin1Char('x')) << 3;
        // The 100 selected characters go away, so "ab" and "cd" plus most - 4 make exactly the
        // limit. Counting the selection too would refuse a paste that fits.
        QTest::newRow("replacing a selection: only what stays counts")
            << QStringLiteral("ab") + QString(100, QLatin1Char('s')) + QStringLiteral("cd") << 2 << 102
            << QString(most - 4, QLatin1Char('x')) << 0;
        // The limit is per line, not per text: eight lines of full length go in.
        QTest::newRow("a long text in lines that fit")
            << QString() << 0 << 0 << (QString(most, QLatin1Char('x')) + QLatin1Char('\n')).repeated(8) << 0;
    }
    void pasteOfATooLongLineIsRefused()
    {
        QFETCH(QString, before);
        QFETCH(int, selectFrom);
        QFETCH(int, selectTo);
        QFETCH(QString, pasted);
        QFETCH(int, line);
        PGTextArea area;
        area.resize(400, 200);
        area.show();
        area.setText(before);
        QSignalSpy edited(&area, &PGTextArea::textEdited);
        QTextCursor c = area.textCursor();
        // The first call sets the anchor and the second drags the caret, so equal values leave a
        // bare caret and 2 to 102 selects the middle.
        c.setPosition(selectFrom);
        c.setPosition(selectTo, QTextCursor::KeepAnchor);
        area.setTextCursor(c);
        QGuiApplication::clipboard()->setText(pasted);
        area.paste();
        if (line == 0) {
            QCOMPARE(edited.count(), 1);
            QVERIFY(area.notice().isEmpty());
            QVERIFY(!area.isHeld());
            return;
        }
        QCOMPARE(area.text(), before);
        QCOMPARE(edited.count(), 0);
        QVERIFY(area.isEditable());
        QVERIFY2(area.notice().startsWith(QStringLiteral("Not pasted: line %1 would be ").arg(line)),
                 qPrintable(area.notice()));
        // The next edit takes the notice away.
        QTest::keyClick(&area, 'q');
        QCOMPARE(edited.count(), 1);
        QVERIFY(area.notice().isEmpty());
    }

    // Text that assistive technology inserts, replaces, deletes or sets as
    // the value takes the guard a paste takes: a line too long for the
    // editor is not put in, and the notice says so; the rest are edits of
    // the user's, reported once each. A held text takes nothing.
    void accessibleEditsTakeTheGuard_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("op"); // insert, replace, delete, value
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line"); // 0: done, -1: held, nothing happens
        QTest::addColumn<QString>("after");
        const int most = PGTextArea::longestLine();
        const QString big(4 << 20, QLatin1Char('x'));
        QTest::newRow("insert 4 MiB after short lines")
            << QStringLiteral("A a 1.2.3.4\n") << "insert" << 12 << 12 << big << 2 << QString();
        QTest::newRow("replace a line by 4 MiB") << kFive << "replace" << 4 << 7 << big << 2 << QString();
        QTest::newRow("a value with a line of 4 MiB") << kFive << "value" << 0 << 0 << QStringLiteral("ok\n") + big << 2
                                                     << QString();
        // most - 1 characters between "a" and "b" make most + 1, so the guard has to measure the
        // resulting line and not just the inserted text.
        QTest::newRow("the inserted line joins the text around it")
            << QStringLiteral("ab") << "insert" << 1 << 1 << QString(most - 1, QLatin1Char('x')) << 1 << QString();
        // Taking out text can break the limit as well: without the break between them, two full
        // lines become one of twice the length.
        QTest::newRow("a deletion that joins two long lines")
            << QString(most, QLatin1Char('a')) + QLatin1Char('\n') + QString(most, QLatin1Char('b')) << "delete" << most
            << most + 1 << QString() << 1 << QString();
        QTest::newRow("insert that fits") << kFive << "insert" << 3 << 3 << QStringLiteral("!") << 0
                                          << QStringLiteral("one!\ntwo\nthree\nfour\nfive");
        // The CRLF inside the replacement becomes a single break, as it does in a text set by the
        // page.
        QTest::newRow("replace that fits") << kFive << "replace" << 4 << 7 << QStringLiteral("2\r\n2") << 0
                                           << QStringLiteral("one\n2\n2\nthree\nfour\nfive");
        // From 3 to 7 covers the break after "one" and the word "two", so the line disappears
        // whole.
        QTest::newRow("delete") << kFive << "delete" << 3 << 7 << QString() << 0
                                << QStringLiteral("one\nthree\nfour\nfive");
        QTest::newRow("value that fits") << kFive << "value" << 0 << 0 << QStringLiteral("new\ntext") << 0
                                         << QStringLiteral("new\ntext");
        // The text is already held before the operation, so even one harmless character is turned
        // away, and no new notice appears.
        QTest::newRow("held: nothing goes in")
            << QStringLiteral("a\n") + big << "insert" << 0 << 0 << QStringLiteral("x") << -1 << QString();
    }
    void accessibleEditsTakeTheGuard()
    {
        QFETCH(QString, before);
        QFETCH(QString, op);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, after);
        PGTextArea area;
        area.resize(400, 200);
        area.show();
        area.setText(before);
        // Taken before the operation, since the held case requires the notice to stay word for
        // word the same.
        const QString heldNotice = area.notice();
        QSignalSpy edited(&area, &PGTextArea::textEdited);
        // The interface belongs to Qt's accessibility cache, so the test does not delete it.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&area);
        QVERIFY(iface);
        QAccessibleEditableTextInterface* edit = iface->editableTextInterface();
        QVERIFY(edit);
        if (op == QLatin1String("insert"))
            edit->insertText(from, text);
        else if (op == QLatin1String("replace"))
            edit->replaceText(from, to, text);
        else if (op == QLatin1String("delete"))
            edit->deleteText(from, to);
        else
            iface->setText(QAccessible::Value, text);
        if (line == 0) {
            QCOMPARE(area.text(), after);
            // A replacement counts as one edit; a removal followed by a separately reported
            // insertion would give 2 here and expose a half-changed text.
            QCOMPARE(edited.count(), 1);
            QCOMPARE(edited.last().at(0).toString(), after);
            QVERIFY(area.notice().isEmpty());
            return;
        }
        QCOMPARE(area.text(), before);
        QCOMPARE(edited.count(), 0);
        if (line < 0) {
            QVERIFY(area.isHeld());
            QCOMPARE(area.notice(), heldNotice);
            // Assistive technology has to be told that a held text takes no input, not only have
            // its edits ignored.
            QVERIFY(iface->state().readOnly);
            return;
        }
        QVERIFY(area.isEditable());
        QVERIFY2(area.notice().startsWith(QStringLiteral("Not inserted: line %1 would be ").arg(line)),
                 qPrintable(area.notice()));
    }

    // Assistive technology reads the editor as Qt's own plain editor tells
    // it: the text, the caret and the selection, and can move them.
    void accessibleTextReadsTheDocument()
    {
        PGTextArea area;
        area.resize(400, 200);
        area.show();
        area.setText(kFive);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&area);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QVERIFY(iface->state().editable && iface->state().multiLine);
        QCOMPARE(iface->text(QAccessible::Value), kFive);
        QAccessibleTextInterface* t = iface->textInterface();
        QVERIFY(t);
        // The document's closing paragraph separator is not part of the count, so offsets agree
        // with those of text().
        QCOMPARE(t->characterCount(), int(kFive.size()));
        // The break between the lines has to read as "\n", not as the paragraph separator Qt uses
        // inside a document.
        QCOMPARE(t->text(4, 13), QStringLiteral("two\nthree"));
        t->setSelection(0, 4, 7);
        QCOMPARE(area.textCursor().selectedText(), QStringLiteral("two"));
        int start = -1;
        int end = -1;
        t->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(4, 7));
        QCOMPARE(t->selectionCount(), 1);
        // Placing the caret at 8, the start of "three", also drops the selection made above.
        t->setCursorPosition(8);
        QCOMPARE(t->cursorPosition(), 8);
        QCOMPARE(t->selectionCount(), 0);
        const QRect eighth = t->characterRect(8);
        QVERIFY(eighth.isValid());
        // Character rectangles and points are both in screen coordinates, so they can be passed on
        // directly. One pixel in from the left edge, at mid-height, is near enough to the start of
        // the character to give 8 and not 9.
        QCOMPARE(t->offsetAtPoint(eighth.topLeft() + QPoint(1, eighth.height() / 2)), 8);
    }

    void typingStopsAtTheLongestLine()
    {
        PGTextArea area;
        area.show();
        const QString full(PGTextArea::longestLine(), QLatin1Char('x'));
        area.setText(full);
        QSignalSpy edited(&area, &PGTextArea::textEdited);
        area.moveCursor(QTextCursor::End);
        QTest::keyClick(&area, 'y');
        QCOMPARE(area.text(), full);
        QCOMPARE(edited.count(), 0);
        QVERIFY(area.notice().startsWith(QStringLiteral("Line 1 has reached")));
        QTest::keyClick(&area, Qt::Key_Return); // a new line is always possible
        QTest::keyClick(&area, 'y');
        QCOMPARE(area.text(), full + QStringLiteral("\ny"));
        QVERIFY(area.notice().isEmpty());
    }

    // The font is in place before the text is: a text is laid out once.
    void renderSetsTheFontBeforeTheText()
    {
        PGTextArea area;
        area.show();
        QList<bool> monoWhenSet;
        // Each change of the document records whether the monospaced font was already in place at
        // that moment. Setting the font after the text would record false and lay the text out a
        // second time.
        connect(area.document(), &QTextDocument::contentsChanged, &area,
                [&] { monoWhenSet << (area.document()->defaultFont() == area.font() && area.isMono()); });
        PGTextArea::Value v;
        v.text = kFive;
        v.mono = true;
        area.render(v);
        // Without this check the next one would pass on an empty list, even if no change had been
        // seen.
        QVERIFY(!monoWhenSet.isEmpty());
        QVERIFY(!monoWhenSet.contains(false));
    }
};

// Generates a main of its own, so this test is built as an executable separate from the other one.
QTEST_MAIN(TestPGTextArea)
#include "tst_pgtextarea.moc"
