// A field filled from a server's text: it holds the whole text whenever it
// can, an edit anywhere is an edit of that whole text, and a text longer than
// the field holds is either read-only with a line saying so, or replaced whole
// by the first edit. Nothing the field gives back carries a slice's "…".
#include "kit/Clipboard.h"
#include "kit/ShownText.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/FieldText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using TooLong = FieldText::TooLong;
Q_DECLARE_METATYPE(FieldText::TooLong)

namespace {

const QChar kEllipsis(0x2026);

// A text of `n` characters that is not one repeated character, so a slice of
// it differs from any other slice of it.
QString textOf(qsizetype n)
{
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out += QChar(char16_t(u'a' + (i * 7 + i / 26) % 26));
    return out;
}

ElideLabel* noteOf(QLineEdit& field) { return field.findChild<ElideLabel*>(QStringLiteral("_bremloFieldTooLong")); }

bool noteShown(QLineEdit& field)
{
    ElideLabel* note = noteOf(field);
    return note && note->isVisibleTo(&field);
}

// A shown field of `maxLength` filled with `whole`, with the focus and the
// caret at its end, as the user finds it after pressing End.
struct Filled {
    QLineEdit field;
    Filled(const QString& whole, int maxLength, TooLong how, const QString& elsewhere = {})
    {
        field.setMaxLength(maxLength);
        field.resize(400, 30);
        FieldText::setTooLong(&field, how, elsewhere);
        FieldText::fill(&field, whole);
        field.show();
        field.activateWindow();
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_End);
    }
};

} // namespace

class TestFieldText : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Clipboard::install({}); }

    // End, one character: a text the field holds is edited whole; one it
    // cannot hold is read-only (and stays the whole text) or replaced by
    // what was typed.
    void typedAtTheEnd_data()
    {
        QTest::addColumn<QString>("whole");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<TooLong>("how");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("tooLong");
        const QString t3000 = textOf(3000);
        const QString t32767 = textOf(32767);
        const QString t40000 = textOf(40000);
        QTest::newRow("short") << QStringLiteral("Acme") << 32767 << TooLong::ReadOnly << QStringLiteral("Acmex") << false;
        QTest::newRow("3,000, read-only past the most") << t3000 << 32767 << TooLong::ReadOnly << t3000 + u'x' << false;
        QTest::newRow("3,000, replaced past the most") << t3000 << 32767 << TooLong::Replace << t3000 + u'x' << false;
        QTest::newRow("20,000") << textOf(20000) << 32767 << TooLong::Replace << textOf(20000) + u'x' << false;
        // Full: the field takes no more, and the text stays whole.
        QTest::newRow("32,767: a full field") << t32767 << 32767 << TooLong::Replace << t32767 << false;
        QTest::newRow("40,000, read-only") << t40000 << 32767 << TooLong::ReadOnly << t40000 << true;
        QTest::newRow("40,000, replaced") << t40000 << 32767 << TooLong::Replace << QStringLiteral("x") << true;
        QTest::newRow("a field of 253 holding 253") << textOf(253) << 253 << TooLong::Replace << textOf(253) << false;
        QTest::newRow("1,000 in a field of 253, replaced") << textOf(1000) << 253 << TooLong::Replace << QStringLiteral("x") << true;
        QTest::newRow("surrogate pairs in a field of 253, replaced")
            << QStringLiteral("a") + QStringLiteral("\U0001F600").repeated(300) + QStringLiteral("b") << 253 << TooLong::Replace
            << QStringLiteral("x") << true;
    }
    void typedAtTheEnd()
    {
        QFETCH(QString, whole);
        QFETCH(int, maxLength);
        QFETCH(TooLong, how);
        QFETCH(QString, expected);
        QFETCH(bool, tooLong);
        Filled f(whole, maxLength, how);
        QLineEdit& field = f.field;

        // Untouched: the whole text, shown whole when the field holds it.
        QCOMPARE(FieldText::value(&field), whole);
        QCOMPARE(FieldText::filledText(&field), whole);
        QVERIFY(!FieldText::edited(&field));
        QCOMPARE(FieldText::tooLong(&field), tooLong);
        QCOMPARE(noteShown(field), tooLong);
        QVERIFY(field.text().isValidUtf16());
        if (tooLong) {
            QVERIFY(field.text().size() <= std::min<qsizetype>(maxLength, ShownText::HeldMost));
            QVERIFY(field.text().startsWith(whole.left(20)));
            QVERIFY(FieldText::tooLongNote(&field).startsWith(QStringLiteral("Too long to edit here")));
            QCOMPARE(field.isReadOnly(), how == TooLong::ReadOnly);
        } else {
            QCOMPARE(field.text(), whole);
            QVERIFY(!field.isReadOnly());
        }

        QTest::keyClick(&field, Qt::Key_X);
        QCOMPARE(FieldText::value(&field), expected);
        QCOMPARE(FieldText::edited(&field), expected != whole);
        QVERIFY(!FieldText::value(&field).contains(kEllipsis));
        // A replaced text is an ordinary field again: the line is gone and
        // the next key edits what was typed.
        if (tooLong && how == TooLong::Replace) {
            QVERIFY(!FieldText::tooLong(&field));
            QVERIFY(!noteShown(field));
            QCOMPARE(field.text(), expected);
            QTest::keyClick(&field, Qt::Key_Y);
            QCOMPARE(FieldText::value(&field), expected + u'y');
        }
    }

    // The read-only form says where else the text can be edited; the field
    // keeps the line clear of its text.
    void readOnlyFormNamesTheOtherEditor()
    {
        const QString whole = textOf(40000);
        Filled f(whole, 32767, TooLong::ReadOnly, QStringLiteral("set it as code"));
        QVERIFY(f.field.isReadOnly());
        QVERIFY(noteShown(f.field));
        QCOMPARE(noteOf(f.field)->fullText(), QStringLiteral("Too long to edit here \u00B7 set it as code"));
        QVERIFY(f.field.textMargins().right() >= noteOf(f.field)->width());
        QVERIFY(f.field.accessibleDescription().contains(QStringLiteral("Too long to edit here")));
        QTest::keyClick(&f.field, Qt::Key_Backspace);
        QTest::keyClicks(&f.field, QStringLiteral("abc"));
        QCOMPARE(FieldText::value(&f.field), whole);
        QVERIFY(!FieldText::edited(&f.field));
    }

    // Every kind of first edit of a too-long text in the replacing form
    // leaves only what it put in: deleting, pasting, a select-all and type,
    // an insert as a context menu's paste makes it; and undo cannot bring the
    // slice back.
    void replacingEditsLeaveNoSlice_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("backspace") << "backspace" << QString();
        QTest::newRow("delete at the start") << "delete" << QString();
        QTest::newRow("paste") << "paste" << QStringLiteral("pasted");
        QTest::newRow("select all, type") << "selectall" << QStringLiteral("q");
        QTest::newRow("insert in the middle (a menu's paste)") << "insert" << QStringLiteral("mid");
        QTest::newRow("type, then undo") << "undo" << QStringLiteral("x");
    }
    void replacingEditsLeaveNoSlice()
    {
        QFETCH(QString, edit);
        QFETCH(QString, expected);
        const QString whole = textOf(40000);
        Filled f(whole, 32767, TooLong::Replace);
        QLineEdit& field = f.field;
        QSignalSpy edits(&field, &QLineEdit::textEdited);
        if (edit == QLatin1String("backspace")) {
            QTest::keyClick(&field, Qt::Key_Backspace);
        } else if (edit == QLatin1String("delete")) {
            QTest::keyClick(&field, Qt::Key_Home);
            QTest::keyClick(&field, Qt::Key_Delete);
        } else if (edit == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
            QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        } else if (edit == QLatin1String("selectall")) {
            QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&field, Qt::Key_Q);
        } else if (edit == QLatin1String("insert")) {
            field.setCursorPosition(10);
            field.insert(QStringLiteral("mid"));
        } else if (edit == QLatin1String("undo")) {
            QTest::keyClick(&field, Qt::Key_X);
            QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
        }
        QVERIFY(!edits.isEmpty());
        QCOMPARE(FieldText::value(&field), expected);
        QCOMPARE(field.text(), expected);
        QVERIFY(FieldText::edited(&field));
        QVERIFY(!FieldText::tooLong(&field));
    }

    // A handler connected before FieldText watches the field (a wrapper's
    // own forwarding) reads the same value as one connected after it.
    void handlersBeforeAndAfterReadTheValue_data()
    {
        QTest::addColumn<bool>("keyed"); // else a programmatic edit (a menu's paste)
        QTest::newRow("typed") << true;
        QTest::newRow("inserted") << false;
    }
    void handlersBeforeAndAfterReadTheValue()
    {
        QFETCH(bool, keyed);
        QLineEdit field;
        QStringList before;
        QStringList after;
        connect(&field, &QLineEdit::textEdited, &field, [&] { before << FieldText::value(&field); });
        FieldText::setTooLong(&field, TooLong::Replace);
        FieldText::fill(&field, textOf(40000));
        connect(&field, &QLineEdit::textEdited, &field, [&] { after << FieldText::value(&field); });
        field.show();
        field.setFocus();
        if (keyed) {
            QTest::keyClick(&field, Qt::Key_End);
            QTest::keyClick(&field, Qt::Key_Z);
        } else {
            field.end(false);
            field.insert(QStringLiteral("z"));
        }
        QCOMPARE(before, QStringList{QStringLiteral("z")});
        QCOMPARE(after, QStringList{QStringLiteral("z")});
    }

    // Copying a field that shows a too-long text copies the whole text.
    void copyTakesTheWholeText_data()
    {
        QTest::addColumn<TooLong>("how");
        QTest::newRow("read-only") << TooLong::ReadOnly;
        QTest::newRow("replaced") << TooLong::Replace;
    }
    void copyTakesTheWholeText()
    {
        QFETCH(TooLong, how);
        QStringList copied;
        Clipboard::install([&](const QString& t) { copied << t; });
        const QString whole = textOf(40000);
        Filled f(whole, 32767, how);
        QTest::keyClick(&f.field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&f.field, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(copied, QStringList{whole});
        QCOMPARE(FieldText::value(&f.field), whole); // copying is no edit
    }

    // The owner's own text ends the too-long form; a later fill with a text
    // the field holds gives the field back as it was (a field the owner made
    // read-only stays so).
    void theOwnersTextEndsTheTooLongForm_data()
    {
        QTest::addColumn<bool>("readOnlyBefore");
        QTest::newRow("editable field") << false;
        QTest::newRow("read-only field") << true;
    }
    void theOwnersTextEndsTheTooLongForm()
    {
        QFETCH(bool, readOnlyBefore);
        QLineEdit field;
        field.setReadOnly(readOnlyBefore);
        const QMargins margins = field.textMargins();
        FieldText::fill(&field, textOf(40000));
        QVERIFY(field.isReadOnly());
        field.setText(QStringLiteral("other"));
        QCOMPARE(FieldText::value(&field), QStringLiteral("other"));
        QVERIFY(FieldText::edited(&field));
        QCOMPARE(field.isReadOnly(), readOnlyBefore);
        QVERIFY(!FieldText::tooLong(&field));
        QCOMPARE(field.textMargins(), margins);

        FieldText::fill(&field, textOf(40000));
        QVERIFY(FieldText::tooLong(&field));
        FieldText::fill(&field, QStringLiteral("short"));
        QVERIFY(!FieldText::tooLong(&field));
        QCOMPARE(field.isReadOnly(), readOnlyBefore);
        QCOMPARE(field.text(), QStringLiteral("short"));
        QCOMPARE(FieldText::value(&field), QStringLiteral("short"));
    }

    // show() refills only when the value differs: the caret and an edit stay.
    void showKeepsTheCaretAndTheEdit()
    {
        const QString whole = textOf(3000);
        QLineEdit field;
        FieldText::fill(&field, whole);
        field.setCursorPosition(1);
        FieldText::show(&field, whole);
        QCOMPARE(field.cursorPosition(), 1);
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_End);
        QTest::keyClick(&field, Qt::Key_Backspace);
        const QString edited = whole.chopped(1);
        QCOMPARE(FieldText::value(&field), edited);
        FieldText::show(&field, edited);
        QCOMPARE(field.text(), edited);
        field.undo();
        QCOMPARE(FieldText::value(&field), whole);
        QVERIFY(!FieldText::edited(&field));
    }
};

QTEST_MAIN(TestFieldText)
#include "tst_fieldtext.moc"
