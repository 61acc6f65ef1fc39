// A service's long lists against the local platform, thousands of rows each:
// the Variables tab and the PR Previews tab. Each holds every row in its model
// and builds, paints and reads aloud only the rows in view; a reload keeps the
// chosen row and the rows in view; End reaches the last row, whose actions
// send their own requests. And a long one-line value edited in its row is
// sent whole, with the edit; one longer than its field holds is edited in
// the raw editor. A row's key and value can be selected and copied whole.
#include "Platform.h"
#include "Server.h"
#include "State.h"
#include "TabFixture.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Session.h"
#include "core/previews/PreviewRows.h"
#include "core/serviceconfig/VariablesRows.h"
#include "core/serviceconfig/VariablesText.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGTextArea.h"
#include "kit/controls/PGIcon.h"
#include "user/tabs/previews/PreviewsTab.h"
#include "user/tabs/previews/SCPreviewRows.h"
#include "user/tabs/serviceconfig/SFInput.h"
#include "user/tabs/serviceconfig/SFSecretInput.h"
#include "user/tabs/serviceconfig/VariablesList.h"
#include "user/tabs/serviceconfig/VariablesTab.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

constexpr int Many = 5000;
const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");
const QByteArray Wire = "/api/projects/acme/services/api";

QJsonObject stored(const QString& key, const QString& value, bool secret = false)
{
    return {{"id", QStringLiteral("env-") + key}, {"key", key}, {"value", value}, {"isSecret", secret}};
}

QString varKey(int i) { return QStringLiteral("KEY_%1").arg(i, 4, 10, QLatin1Char('0')); }

QJsonObject previewEntry(qint64 n)
{
    return QJsonObject{{"id", QStringLiteral("pv-%1").arg(n)},
                       {"prNumber", n},
                       {"prTitle", QStringLiteral("Change %1").arg(n)},
                       {"prBranch", QStringLiteral("feature/%1").arg(n)},
                       {"prUrl", QStringLiteral("https://github.com/acme/api/pull/%1").arg(n)},
                       {"status", n % 3 == 0 ? "building" : "running"},
                       {"commitHash", "0123456789abcdef"},
                       {"domain", QStringLiteral("pr-%1-api.bremlo.app").arg(n)}};
}

QJsonObject previewReply(const QList<qint64>& numbers)
{
    QJsonArray list;
    for (qint64 n : numbers)
        list.append(previewEntry(n));
    return QJsonObject{{"previews", list}};
}

QList<qint64> numbers(qint64 first, int count)
{
    QList<qint64> out;
    for (int i = 0; i < count; ++i)
        out << first + i;
    return out;
}

// The painted items assistive technology has for a list (its child widgets
// aside: the viewport and the scroll bars).
int accessibleItems(QWidget* list)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
    return a ? a->childCount() : -1;
}

// A mouse event at `at` in `w`, as the window delivers it there.
void mouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The pointer moved to `at` in `w`, no button held.
void pointerTo(QWidget* w, const QPoint& at) { mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }

// Moves the keyboard along the current row to the button read as `name`.
bool keyTo(ScrollRows* list, const QString& name)
{
    for (int i = 0; i < 12; ++i) {
        const QList<ScrollRows::Part> parts = list->parts(list->currentRow());
        if (list->currentPart() >= 0 && parts.value(list->currentPart()).name == name)
            return true;
        QTest::keyClick(list, Qt::Key_Right);
    }
    return false;
}

} // namespace

class TestServiceLists : public QObject {
    Q_OBJECT

    TabFixture fx;

    QJsonArray& env() { return fx.state().neighbours.env[QStringLiteral("acme/api")]; }

    void fillVariables()
    {
        QJsonArray all;
        for (int i = 0; i < Many; ++i)
            all.append(stored(varKey(i), QStringLiteral("value-%1").arg(i)));
        env() = all;
    }

    std::unique_ptr<VariablesTab> openVariables()
    {
        auto tab = fx.show<VariablesTab>(CanvasNode(TabFixture::service(QStringLiteral("api"))), {640, 700});
        [&] { QVERIFY(waitUntil([&] { return tab->state().loaded; })); }();
        return tab;
    }

    std::unique_ptr<PreviewsTab> openPreviews(const QList<qint64>& prs)
    {
        fx.server().script("GET", S + QStringLiteral("/previews"), lp::Reply::json(previewReply(prs)));
        ServiceItem s = TabFixture::service(QStringLiteral("api"));
        s.port = 8080;
        auto t = fx.show<PreviewsTab>(CanvasNode(s), {640, 1000});
        [&] { QVERIFY(waitUntil([&] { return t->model().enabled.has_value() && t->rowCount() == prs.size(); })); }();
        return t;
    }

    static void reloadVariables(VariablesTab* tab)
    {
        QSignalSpy loaded(tab, &VariablesTab::loadFinished);
        tab->load();
        QVERIFY(loaded.wait(10000));
        // The view lays its rows out once per burst of changes.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { QVERIFY(fx.ready()); }
    void cleanupTestCase() { fx.end(); }
    void init() { fx.reset(); }

    // ---- Variables --------------------------------------------------------

    // Thousands of variables: every one in the model, a screenful built.
    void variablesBuildOnlyTheRowsInView()
    {
        fillVariables();
        auto tab = openVariables();
        QVERIFY(tab);
        QCOMPARE(tab->rows().rowCount(), Many);
        QCOMPARE(tab->listView()->rows(), Many);
        // No widget per row: no row buttons, no row labels.
        QCOMPARE(tab->findChildren<PGIcon*>().size(), 1); // the redeploy banner's dismiss
        QVERIFY2(tab->findChildren<QLabel*>().size() < 40, qPrintable(QString::number(tab->findChildren<QLabel*>().size())));
        // Assistive technology reads the rows in view: a screenful of rows,
        // each with its texts and buttons.
        const auto [first, last] = tab->listView()->rowsInView();
        QCOMPARE(first, 0);
        QVERIFY(last > 3 && last < 40);
        const int items = accessibleItems(tab->listView());
        QVERIFY2(items > 4 * (last - first + 1) && items < 400, qPrintable(QString::number(items)));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(tab->listView());
        bool found = false;
        for (int i = 0; i < a->childCount() && !found; ++i)
            found = a->child(i)->role() == QAccessible::ListItem && a->child(i)->text(QAccessible::Name) == varKey(0)
                && a->child(i)->text(QAccessible::Description) == QStringLiteral("value-0");
        QVERIFY(found);
    }

    // A reload that adds a variable above and removes one below keeps the
    // chosen variable chosen and the rows in view where they were.
    void variablesReloadKeepsTheChosenRowAndTheView()
    {
        fillVariables();
        auto tab = openVariables();
        QVERIFY(tab);
        VariablesList* list = tab->listView();
        list->setFocus();
        list->setCurrentRow(2500);
        const QString chosen = tab->rows().at(list->currentRow()).key;
        QCOMPARE(chosen, varKey(2500));
        const QString topKey = tab->rows().at(list->rowsInView().first).key;
        const int offset = list->rowRect(list->rowsInView().first).top();

        env().prepend(stored(QStringLiteral("AAA_NEW"), QStringLiteral("n")));
        env().removeAt(4000);
        reloadVariables(tab.get());
        QCOMPARE(tab->rows().rowCount(), Many);
        QCOMPARE(tab->rows().at(list->currentRow()).key, chosen);
        QCOMPARE(list->currentRow(), 2501);
        QCOMPARE(tab->rows().at(list->rowsInView().first).key, topKey);
        QCOMPARE(list->rowRect(list->rowsInView().first).top(), offset);
    }

    // Home, End, Page Up and Page Down move through the list; the last row's
    // trash button, reached by the keyboard, deletes that variable.
    void variablesEndReachesTheLastRowAndItsDelete()
    {
        fillVariables();
        auto tab = openVariables();
        QVERIFY(tab);
        VariablesList* list = tab->listView();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentRow(), Many - 1);
        QCOMPARE(list->rowsInView().second, Many - 1);
        QTest::keyClick(list, Qt::Key_PageUp);
        QVERIFY(list->currentRow() < Many - 5 && list->currentRow() > Many - 40);
        QTest::keyClick(list, Qt::Key_PageDown);
        QCOMPARE(list->currentRow(), Many - 1);
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->rowsInView().first, 0);
        QTest::keyClick(list, Qt::Key_End);
        // Ctrl+C copies the chosen row's key.
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(fx.copied, QStringList{varKey(Many - 1)});

        QVERIFY(keyTo(list, QStringLiteral("Delete")));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete ") + varKey(Many - 1) + QStringLiteral("?"));
        QSignalSpy spy(tab.get(), &VariablesTab::actionFinished);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitKey(spy, varKey(Many - 1)));
        QCOMPARE(fx.countTo("DELETE", Wire + "/env/" + varKey(Many - 1).toUtf8()), 1);
        QCOMPARE(tab->rows().rowCount(), Many - 1);

        // The pencil of the row now last, pressed by assistive technology,
        // opens the one editor over that row.
        QTest::keyClick(list, Qt::Key_End);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface* pencil = nullptr;
        for (int i = 0; i < a->childCount(); ++i)
            if (a->child(i)->text(QAccessible::Name) == QLatin1String("Edit value"))
                pencil = a->child(i); // the last row's is the last one
        QVERIFY(pencil);
        pencil->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(tab->state().editing, std::optional<QString>(varKey(Many - 2)));
        QVERIFY(tab->editField());
        QCOMPARE(tab->findChildren<SFInput*>(QStringLiteral("edit-field")).size(), 1);
        QVERIFY(tab->editField()->isVisible());
        SFInput* field = tab->editField();
        QVERIFY(list->rowRect(Many - 2).contains(field->mapTo(list->viewport(), field->rect().center())));
        // It follows its row: out of sight at the top of the list, back at the end.
        list->setCurrentRow(0);
        QVERIFY(!field->isVisible());
        list->setCurrentRow(Many - 2);
        QVERIFY(field->isVisible());
        QVERIFY(list->rowRect(Many - 2).contains(field->mapTo(list->viewport(), field->rect().center())));
    }

    // A one-line credential of 3,000 characters edited at its end: the
    // request carries the whole value and the typed character, no "…".
    void longValueEditedAtItsEndIsSentWhole()
    {
        QString json = QStringLiteral("{\"type\":\"service_account\",\"key\":\"");
        while (json.size() < 2998)
            json += QStringLiteral("abcdefghij");
        json = json.left(2998) + QStringLiteral("\"}");
        QCOMPARE(json.size(), 3000);
        env() = QJsonArray{stored(QStringLiteral("GOOGLE_CREDENTIALS"), json), stored(QStringLiteral("A"), "1")};
        auto tab = openVariables();
        QVERIFY(tab);
        VariablesList* list = tab->listView();
        list->pressButton(0, QStringLiteral("edit"));
        SFInput* field = tab->editField();
        QVERIFY(field);
        // Unchanged, the field stands for the whole value.
        QCOMPARE(tab->state().editValue, json);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("x"));
        QSignalSpy spy(tab.get(), &VariablesTab::actionFinished);
        QVERIFY(tab->editSaveButton());
        tab->editSaveButton()->click();
        QVERIFY(waitKey(spy, QStringLiteral("GOOGLE_CREDENTIALS")));
        const QList<lp::Request> sent = fx.sentTo("POST", Wire + "/env");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
        QVERIFY2(!body.value("value").toString().contains(QChar(0x2026)), "the value carries an elision");
        QCOMPARE(body.value("value").toString().size(), json.size() + 1);
        QCOMPARE(body.value("value").toString(), json + QStringLiteral("x"));
    }

    // A value longer than the row's field holds (40,000 characters), in the
    // plain field and in the masked one of a password-like key: the field is
    // read-only and names the raw editor, typing changes nothing, Save sends
    // the value whole; the raw editor holds the line and saves it with an edit.
    void valueTooLongForItsFieldIsEditedInRawMode_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("masked");
        QTest::newRow("plain") << QStringLiteral("SERVICE_JSON") << false;
        QTest::newRow("password-like") << QStringLiteral("DB_PASSWORD") << true;
    }
    void valueTooLongForItsFieldIsEditedInRawMode()
    {
        QFETCH(QString, key);
        QFETCH(bool, masked);
        QString big;
        for (int i = 0; big.size() < 40000; ++i)
            big += QStringLiteral("%1,").arg(i, 6, 10, QLatin1Char('0'));
        big = big.left(40000);
        env() = QJsonArray{stored(key, big), stored(QStringLiteral("A"), "1")};
        auto tab = openVariables();
        QVERIFY(tab);
        tab->listView()->pressButton(0, QStringLiteral("edit"));
        QLineEdit* line = masked ? (tab->editSecretField() ? tab->editSecretField()->edit() : nullptr)
                                 : static_cast<QLineEdit*>(tab->editField());
        QVERIFY(line);
        QVERIFY(FieldText::tooLong(line));
        QVERIFY(line->isReadOnly());
        QCOMPARE(FieldText::tooLongNote(line), QStringLiteral("Too long to edit here \u00B7 edit it in Raw mode"));
        QCOMPARE(FieldText::value(line), big);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("x"));
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(tab->state().editValue, big);

        // Save sends the value whole (nothing of the slice the field shows).
        QSignalSpy spy(tab.get(), &VariablesTab::actionFinished);
        tab->editSaveButton()->click();
        QVERIFY(waitKey(spy, key));
        for (const lp::Request& r : fx.sentTo("POST", Wire + "/env"))
            QCOMPARE(QJsonDocument::fromJson(r.body).object().value("value").toString(), big);
        QCOMPARE(fx.countTo("POST", Wire + "/env"), 1);

        // The raw editor holds the whole line and takes an edit at its end.
        tab->setMode(QStringLiteral("raw"));
        PGTextArea* raw = tab->rawEditor();
        QVERIFY(!raw->isHeld());
        QVERIFY(raw->isEditable());
        // A line that long is not wrapped (each key would lay it out again).
        QCOMPARE(raw->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(raw->text(), key + QLatin1Char('=') + big + QStringLiteral("\nA=1"));
        QTextCursor c = raw->textCursor();
        c.movePosition(QTextCursor::Start);
        c.movePosition(QTextCursor::EndOfBlock);
        raw->setTextCursor(c);
        raw->setFocus();
        QTest::keyClicks(raw, QStringLiteral("y"));
        QCOMPARE(tab->state().rawText, key + QLatin1Char('=') + big + QStringLiteral("y\nA=1"));
        tab->askSaveRaw();
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitKey(spy, QStringLiteral("save")));
        QVERIFY2(!tab->state().problem, qPrintable(tab->state().problem.value_or(QString())));
        const QList<lp::Request> sent = fx.sentTo("POST", Wire + "/env");
        QCOMPARE(sent.size(), 2);
        const QJsonObject body = QJsonDocument::fromJson(sent.last().body).object();
        QCOMPARE(body.value("key").toString(), key);
        QCOMPARE(body.value("value").toString(), big + QStringLiteral("y"));
    }

    // The row under the pointer carries real selectable texts over its key
    // and value: a selection copies what it stands for in the whole text (a
    // 3,000-character value whole, a masked value only its bullets), and the
    // list keeps one pair of them whatever the number of rows.
    void rowKeyAndValueAreSelectedAndCopiedWhole()
    {
        fillVariables();
        QString json = QStringLiteral("{\"key\":\"");
        while (json.size() < 2998)
            json += QStringLiteral("abcdefghij");
        json = json.left(2998) + QStringLiteral("\"}");
        QCOMPARE(json.size(), 3000);
        env()[1] = stored(varKey(1), json);
        env()[2] = stored(QStringLiteral("DB_PASSWORD"), QStringLiteral("hunter2"));
        auto tab = openVariables();
        QVERIFY(tab);
        VariablesList* list = tab->listView();
        ElideLabel* key = list->keyText();
        ElideLabel* value = list->valueText();
        QVERIFY(key && value);
        QCOMPARE(list->textRow(), -1);
        QVERIFY(!key->isVisible() && !value->isVisible());

        // The pointer over a row brings the texts there, over its painted ones.
        pointerTo(list->viewport(), list->rowRect(1).center());
        QCOMPARE(list->textRow(), 1);
        QVERIFY(key->isVisible() && value->isVisible());
        QVERIFY(list->rowRect(1).contains(key->geometry()));
        QVERIFY(list->rowRect(1).contains(value->geometry()));
        QCOMPARE(key->fullText(), varKey(1));
        QCOMPARE(value->fullText(), json);
        QVERIFY(value->isElided());
        QVERIFY(value->text().size() < 400);

        // A drag over the whole value, then Ctrl+C: the whole value.
        const int mid = value->height() / 2;
        mouse(value, QEvent::MouseButtonPress, QPoint(0, mid), Qt::LeftButton, Qt::LeftButton);
        mouse(value, QEvent::MouseMove, QPoint(value->width() / 2, mid), Qt::NoButton, Qt::LeftButton);
        mouse(value, QEvent::MouseMove, QPoint(value->width() - 1, mid), Qt::NoButton, Qt::LeftButton);
        mouse(value, QEvent::MouseButtonRelease, QPoint(value->width() - 1, mid), Qt::LeftButton, Qt::NoButton);
        QVERIFY(value->hasSelectedText());
        QTest::keyClick(value, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(fx.copied.last(), json);
        // The start alone is the start; from there over the cut, the rest whole.
        value->setSelection(0, 4);
        QTest::keyClick(value, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(fx.copied.last(), json.left(4));
        value->setSelection(4, int(value->text().size()) - 4);
        QTest::keyClick(value, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(fx.copied.last(), json.mid(4));
        // The key, selected whole.
        key->setSelection(0, int(key->text().size()));
        QTest::keyClick(key, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(fx.copied.last(), varKey(1));

        // A masked value: only the bullets it shows.
        pointerTo(list->viewport(), list->rowRect(2).center());
        QCOMPARE(list->textRow(), 2);
        QCOMPARE(key->fullText(), QStringLiteral("DB_PASSWORD"));
        QCOMPARE(value->fullText(), QStringLiteral("••••••••••••"));
        value->setSelection(0, int(value->text().size()));
        QTest::keyClick(value, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(fx.copied.last(), QStringLiteral("••••••••••••"));

        // Walking the pointer down the rows moves the same pair; no widget per row.
        for (int row = 0; row < 12; ++row)
            pointerTo(list->viewport(), list->rowRect(row).center());
        QCOMPARE(list->textRow(), 11);
        QCOMPARE(key->fullText(), varKey(11));
        QCOMPARE(list->viewport()->findChildren<QLabel*>().size(), 2);
        QVERIFY2(tab->findChildren<QLabel*>().size() < 40, qPrintable(QString::number(tab->findChildren<QLabel*>().size())));

        // Scrolled out of view they are gone; back in view, over their row again.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QCOMPARE(list->textRow(), -1);
        QVERIFY(!key->isVisible() && !value->isVisible());
        list->verticalScrollBar()->setValue(0);
        QCOMPARE(list->textRow(), 11);
        QVERIFY(list->rowRect(11).contains(key->geometry()));
    }

    // ---- PR Previews ------------------------------------------------------

    void previewsBuildOnlyTheRowsInView()
    {
        auto t = openPreviews(numbers(1, Many));
        QVERIFY(t);
        SCPreviewRows* list = t->list();
        QCOMPARE(t->lines().rowCount(), Many);
        QCOMPARE(list->rows(), Many);
        // Rows are built for what is in view (and one per shape to measure).
        QVERIFY2(list->builtRows() < 40, qPrintable(QString::number(list->builtRows())));
        const auto [first, last] = list->rowsInView();
        QCOMPARE(first, 0);
        QVERIFY(last > 1 && last < 20);
        const int items = accessibleItems(list);
        QVERIFY2(items > 8 && items < 300, qPrintable(QString::number(items)));
        // The list scrolls inside the tab: it is no taller than the tab.
        QVERIFY(list->height() < t->height());
    }

    void previewsReloadKeepsTheChosenRowAndTheView()
    {
        auto t = openPreviews(numbers(1, Many));
        QVERIFY(t);
        SCPreviewRows* list = t->list();
        list->setFocus();
        list->setCurrentRow(3000);
        const qint64 chosen = t->lines().at(list->currentRow()).preview.prNumber;
        const qint64 top = t->lines().at(list->rowsInView().first).preview.prNumber;
        // One new preview first, one gone after the chosen one.
        QList<qint64> next = numbers(1, Many);
        next.prepend(90000);
        next.removeAt(4500);
        fx.server().script("GET", S + QStringLiteral("/previews"), lp::Reply::json(previewReply(next)));
        bool done = false;
        t->reload([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCoreApplication::processEvents();
        QCOMPARE(t->rowCount(), Many);
        QCOMPARE(t->lines().at(list->currentRow()).preview.prNumber, chosen);
        QCOMPARE(list->currentRow(), 3001);
        QCOMPARE(t->lines().at(list->rowsInView().first).preview.prNumber, top);
    }

    void previewsEndReachesTheLastRowAndItsRedeploy()
    {
        auto t = openPreviews(numbers(1, Many));
        QVERIFY(t);
        SCPreviewRows* list = t->list();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentRow(), Many - 1);
        QCOMPARE(list->rowsInView().second, Many - 1);
        QTest::keyClick(list, Qt::Key_PageUp);
        QVERIFY(list->currentRow() < Many - 1 && list->currentRow() > Many - 20);
        QTest::keyClick(list, Qt::Key_End);
        QVERIFY(list->builtRows() < 60);

        QVERIFY(keyTo(list, QStringLiteral("Redeploy")));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return t->model().busy.isEmpty(); }));
        QCOMPARE(fx.countTo("POST", Wire + "/previews/" + QByteArray::number(Many) + "/redeploy"), 1);
        QCOMPARE(fx.countTo("POST", Wire + "/previews/" + QByteArray::number(Many - 1) + "/redeploy"), 0);
    }
};

QTEST_MAIN(TestServiceLists)
#include "tst_servicelists.moc"
