// The Data Explorer tab on the local platform: the table browser, the grid's
// editor (saves exactly once; Escape saves nothing), deleting behind a
// confirmation, the insert-row sheet, the fullscreen sheet over the same
// model, and the query editor run with Ctrl+Return (a long result read off
// the main thread reaches only a tab that is still there).
#include "WideLists.h"
#include "Accessible.h"
#include "Platform.h"
#include "PoolHold.h"
#include "Server.h"
#include "State.h"
#include "TabFixture.h"
#include "Wait.h"
#include "core/API.h"
#include "core/Call.h"
#include "core/Session.h"
#include "core/database/DBStudioModel.h"
#include "core/records/DatabaseItem.h"
#include "kit/controls/FieldText.h"
#include "kit/Confirmer.h"
#include "kit/ShownText.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PGTextArea.h"
#include "kit/controls/PrimaryButton.h"
#include "user/tabs/database/DBSegmented.h"
#include "user/tabs/explorer/DBEditCell.h"
#include "user/tabs/explorer/DBGrid.h"
#include "user/tabs/explorer/DBGridArea.h"
#include "user/tabs/explorer/DBGridModel.h"
#include "user/tabs/explorer/DBInsertSheet.h"
#include "user/tabs/explorer/DBQueryEditor.h"
#include "user/tabs/explorer/DBStudioView.h"
#include "user/tabs/explorer/ExplorerTab.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Builds a running database node whose id is derived from the slug, so "main-db" gives
// "db-main-db". The slug is also what the request paths carry (/databases/main-db/...), and the
// type decides whether the tab starts with tables or, for MongoDB, in the query editor.
CanvasNode databaseNode(const QString& slug = QStringLiteral("main-db"), const QString& type = QStringLiteral("postgresql"))
{
    DatabaseItem d;
    d.id = QStringLiteral("db-") + slug;
    d.name = slug;
    d.slug = slug;
    d.status = QStringLiteral("running");
    d.dbType = type;
    return CanvasNode(d);
}

} // namespace

// The tests share one fixture and its local server, and init() resets both between them. A test
// opens its own tab, drives it through widgets or the model, waits for the model's finished signal
// with a key such as "page", "insert" or "query", and then checks what the widgets show against
// the statements the server logged.
class TestExplorerTab : public QObject {
    Q_OBJECT

    TabFixture fx;

    // Reads the statements back from the server's journal in the order they arrived. Saves,
    // deletes and inserts from the grid go to the same /query path as the query editor's text, so
    // one list covers them all; page reads are GET requests and stay out of it.
    QStringList queries()
    {
        QStringList out;
        for (const lp::Request& r : fx.server().journal())
            if (r.method == "POST" && r.path.endsWith("/query"))
                out.append(r.json().value(QStringLiteral("query")).toString());
        return out;
    }

    // Returns the tab once its table list has arrived, so callers can use the list at once.
    std::unique_ptr<ExplorerTab> openTab(const CanvasNode& node = databaseNode())
    {
        auto tab = fx.show<ExplorerTab>(node, {900, 620});
        // QVERIFY leaves the function with a bare return, which a function returning a pointer
        // can't compile, so it sits in a lambda. If the wait fails, the failure is recorded but
        // the tab is still returned and the caller runs on.
        [&] { QVERIFY(waitUntil([&] { return tab->model()->tablesLoaded(); })); }();
        return tab;
    }

    // The spy is attached before the table is opened, so a finished signal can't slip by between
    // the request and the wait. The result is returned rather than checked here, which lets the
    // caller's QVERIFY end the test itself.
    bool openTable(ExplorerTab* tab, const QString& name)
    {
        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        tab->view()->openTable(name);
        return waitKey(spy, QStringLiteral("page"));
    }

    // Double-clicks the cell of (row, field) in the drawer's grid.
    void doubleClick(DBGrid* grid, int row, const QString& field)
    {
        // The column is looked up by field name because an editable grid has a gutter at column 0
        // that shifts the fields by one, while a read-only grid has none.
        const QModelIndex index = grid->model()->index(row, grid->gridModel()->columnOf(field));
        const QRect r = grid->visualRect(index);
        // visualRect() is in viewport coordinates and item views take their mouse events there, so
        // the click goes to the viewport and not to the grid itself.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }

private slots:
    // When this check fails, Qt Test runs none of the test functions, so they may take a working
    // server for granted.
    void initTestCase() { QVERIFY(fx.ready()); }
    void cleanupTestCase() { fx.end(); }
    // Runs before each test function and each data row. Later tests count on the starting rows:
    // insertSheet leaves nine users while fullscreenSharesTheModel expects eight, and
    // deleteAsksFirst leaves four memberships while queryRunsWithCtrlReturn expects five.
    void init()
    {
        fx.reset();
        fx.state().explorer.load();
    }

    // The insert sheet's placeholder per column, decoded as the server sends it.
    void placeholders_data()
    {
        // The column is given as raw JSON rather than as a DBColumn, so the decoding of mixed
        // default types is tested together with the wording.
        QTest::addColumn<QByteArray>("column");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("default text") << QByteArray(R"({"name":"a","default":"'free'::text","nullable":false})")
                                      << "default: 'free'::text";
        // A default may be a JSON number or boolean as well as text. Zero is the telling case: it
        // must show as "default: 0" and not pass for a missing default.
        QTest::newRow("default number") << QByteArray(R"({"name":"a","default":0})") << "default: 0";
        QTest::newRow("default bool") << QByteArray(R"({"name":"a","default":true})") << "default: true";
        QTest::newRow("nullable") << QByteArray(R"({"name":"a","nullable":true})") << "NULL";
        // An empty or null default counts as no default, so the choice falls through to nullable
        // and the placeholder is NULL.
        QTest::newRow("nullable, empty default") << QByteArray(R"({"name":"a","nullable":true,"default":""})") << "NULL";
        QTest::newRow("nullable, null default") << QByteArray(R"({"name":"a","nullable":true,"default":null})") << "NULL";
        QTest::newRow("required") << QByteArray(R"({"name":"a","nullable":false})") << "";
        // Without the nullable key the column is treated as required, which leaves the placeholder
        // blank, the same as an explicit false.
        QTest::newRow("nullable absent") << QByteArray(R"({"name":"a"})") << "";
    }
    void placeholders()
    {
        QFETCH(QByteArray, column);
        QFETCH(QString, placeholder);
        const auto c = dec::parse<DBColumn>(column);
        // Must come before the dereference below: parse() gives an empty result for JSON it
        // refuses.
        QVERIFY(c);
        QCOMPARE(DBInsertSheet::placeholder(*c), placeholder);
    }

    // A value of megabytes shows as a bounded prefix; editing and copying
    // keep the whole value.
    void largeCellShowsAPrefix()
    {
        // The END mark sits after five million characters, so a copy or an edit value cut anywhere
        // short of the end would fail the comparison.
        const QString big = QString(5'000'000, QLatin1Char('x')) + QStringLiteral("END");
        // The emoji takes two UTF-16 units. With DisplayLimit - 1 letters before it, its first
        // half is the last unit within the limit and its second half the first one beyond, so a
        // plain cut at the limit would leave half a character.
        const QString emoji = QString(DBGridModel::DisplayLimit - 1, QLatin1Char('a')) + QString::fromUtf8("\U0001F600");
        DBGridModel m;
        m.setContent({"id", "blob", "e"}, {}, {DBRow{{"id", DBCell::num("1")}, {"blob", DBCell::str(big)},
                                                       {"e", DBCell::str(emoji + "tail")}}},
                     true);
        const QModelIndex cell = m.index(0, m.columnOf("blob"));
        const QString shown = cell.data(Qt::DisplayRole).toString();
        // The extra character is the ellipsis, which is added after the DisplayLimit units of the
        // value.
        QCOMPARE(shown.size(), DBGridModel::DisplayLimit + 1);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // Assistive technology gets the same bounded text as the screen, not the megabytes behind
        // it.
        QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), shown);
        QCOMPARE(cell.data(DBGridModel::CopyRole).toString(), big);
        QCOMPARE(m.cellAt(0, m.columnOf("blob")).text, big);
        // The cut never splits a character in two.
        const QString cut = m.index(0, m.columnOf("e")).data(Qt::DisplayRole).toString();
        // The cut steps back by one unit here: the result holds DisplayLimit - 1 letters and the
        // ellipsis, with the emoji dropped whole.
        QCOMPARE(cut, QString(DBGridModel::DisplayLimit - 1, QLatin1Char('a')) + QChar(0x2026));
        // A short value shows whole.
        QCOMPARE(m.index(0, m.columnOf("id")).data(Qt::DisplayRole).toString(), QStringLiteral("1"));
    }

    void columnsNeedNames()
    {
        // One bad entry refuses the whole list; the column isn't skipped and the rest kept.
        QVERIFY(!dec::parse<DBColumnList>(R"({"columns":[{"type":"text"}]})"));
        QVERIFY(!dec::parse<DBColumnList>(R"({"table":"t"})"));
        // The text "yes" is not taken for a boolean, so a wrongly typed flag fails the decode
        // instead of quietly turning into true or false.
        QVERIFY(!dec::parse<DBColumnList>(R"({"columns":[{"name":"a","isPrimaryKey":"yes"}]})"));
        // A null count is accepted, whereas the fraction on the next line is refused rather than
        // rounded.
        QVERIFY(dec::parse<DBTableList>(R"({"tables":[{"name":"a","columnCount":null}]})"));
        QVERIFY(!dec::parse<DBTableList>(R"({"tables":[{"name":"a","columnCount":1.5}]})"));
    }

    void browserListsAndOpensTables()
    {
        auto tab = openTab();
        DBStudioView* v = tab->view();
        QCOMPARE(v->listedTables().first(), QStringLiteral("users 6"));
        QCOMPARE(v->gridArea()->placeholderText(), QStringLiteral("Select a table"));
        // The search matches no table, which swaps the list for its note.
        QTest::keyClicks(v->search(), QStringLiteral("ZZZ"));
        QCOMPARE(v->listNote(), QStringLiteral("No tables"));
        v->search()->clear();
        // clear() changes the field from code, which QLineEdit reports as textChanged but not as
        // textEdited. Setting the model's filter directly makes the full list certain before a
        // table is opened.
        tab->model()->setFilter({});
        QVERIFY(openTable(tab.get(), QStringLiteral("orders")));
        DBGridArea* g = v->gridArea();
        // The page size is 50, so 120 rows make three pages: 1–50, 51–100 and 101–120. That is
        // where "1 / 3" comes from as well.
        QCOMPARE(g->rangeText(), QStringLiteral("1–50 of 120"));
        QCOMPARE(g->counterText(), QStringLiteral("1 / 3"));
        QVERIFY(!g->previousButton()->isEnabled());
        QVERIFY(g->insertButton()->isVisibleTo(g));
        QCOMPARE(g->grid()->gridModel()->columnCount(), 7); // gutter + six fields
        QCOMPARE(g->grid()->columnWidth(1), DBGrid::CellWidth);
        QCOMPARE(g->grid()->columnWidth(0), DBGrid::Gutter);
        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        // Both clicks happen without returning to the event loop, so the button must be disabled
        // by the first click itself and not when the reply arrives.
        g->nextButton()->click();
        g->nextButton()->click(); // disabled while loading
        QVERIFY(waitKey(spy, QStringLiteral("page")));
        QCOMPARE(g->rangeText(), QStringLiteral("51–100 of 120"));
        // Two reads in all: the first page when the table was opened and the second page after
        // Next. A third would mean that the second click had got through.
        QCOMPARE(fx.count("GET", "/api/projects/acme/databases/main-db/tables/orders/data"), 2);

        // Without a primary key a row can't be named in a WHERE clause, so the grid turns
        // read-only: no insert button, no gutter, a menu that just copies, and a double-click that
        // opens no editor.
        QVERIFY(openTable(tab.get(), QStringLiteral("audit_log")));
        QCOMPARE(g->badgeText(), QStringLiteral("read-only (no primary key)"));
        QVERIFY(!g->insertButton()->isVisibleTo(g));
        QCOMPARE(g->grid()->gridModel()->columnCount(), 4); // no gutter
        QCOMPARE(g->grid()->menuEntries(), QStringList{"Copy value"});
        doubleClick(g->grid(), 0, QStringLiteral("actor"));
        QVERIFY(!g->grid()->editor());
        // A null cell copies as the empty text.
        g->grid()->copyValue(2, g->grid()->gridModel()->columnOf(QStringLiteral("actor")));
        QCOMPARE(fx.copied, QStringList{QString()});
    }

    // Field names of a mebibyte: the header's sections keep their fixed
    // sizes and no name is measured whole, so the grid takes its columns at
    // once; the header paints and tells the names' slices.
    void gridOfLongFieldNames()
    {
        QStringList fields;
        // Each name has 1,048,576 letters behind a short prefix. The prefix keeps the six names
        // distinct, which matters because a row's cells are keyed by field name.
        for (int i = 0; i < 6; ++i)
            fields << QStringLiteral("field%1-").arg(i) + QString(1 << 20, QLatin1Char('f'));
        QList<DBRow> rows;
        for (int r = 0; r < 3; ++r) {
            DBRow row;
            for (const QString& f : std::as_const(fields))
                row.insert(f, DBCell::str(QStringLiteral("v%1").arg(r)));
            rows << row;
        }
        DBGrid grid;
        grid.resize(900, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QElapsedTimer clock;
        // The clock starts before the content is set, so it covers both taking the columns and the
        // layouts that follow.
        clock.start();
        grid.setContent(fields, {}, rows, true);
        // Each width differs from the one before (900, 700, 1000, 800), so every round is a real
        // resize. Asking for the size hint and running the event loop forces the layout and
        // painting that would measure the names.
        for (int width : {700, 1000, 800}) {
            grid.resize(width, 300);
            grid.horizontalHeader()->sizeHint();
            QCoreApplication::processEvents();
        }
        const qint64 took = clock.elapsed();
        QCOMPARE(grid.columnWidth(1), DBGrid::CellWidth);
        QCOMPARE(grid.columnWidth(0), DBGrid::Gutter);
        QCOMPARE(grid.horizontalHeader()->height(), DBGrid::HeaderHeight);
        QCOMPARE(grid.gridModel()->fieldAt(1), fields.first());
        // Bounds the longest text the grid gives to assistive technology, so a mebibyte of field
        // name isn't handed over whole.
        QVERIFY2(longestSpoken(&grid) <= ShownText::HeldMost, qPrintable(QString::number(longestSpoken(&grid))));
        // The limit is in milliseconds and covers setting the content and all three resizes. The
        // measured time is printed on failure.
        QVERIFY2(took < 2000, qPrintable(QString::number(took)));
    }

    // The keyboard reaches what the mouse does: Return on a table opens it,
    // Return on a cell edits it.
    void keyboardOpensAndEdits()
    {
        auto tab = openTab();
        QListView* list = tab->view()->tableList();
        // Row 2 of the list is memberships, as the selected table confirms below.
        list->setCurrentIndex(list->model()->index(2, 0));
        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(waitKey(spy, QStringLiteral("page")));
        QCOMPARE(tab->model()->selected(), QStringLiteral("memberships"));
        DBGrid* grid = tab->view()->gridArea()->grid();
        grid->setCurrentIndex(grid->model()->index(0, grid->gridModel()->columnOf(QStringLiteral("role"))));
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(grid->editor());
        QCOMPARE(grid->editor()->text(), QStringLiteral("owner"));
        // The model's editing state has to agree with the visible editor, since the model names
        // the column that a save will write.
        QCOMPARE(tab->model()->editing()->col, QStringLiteral("role"));
    }

    void returnSavesOnce()
    {
        auto tab = openTab();
        QVERIFY(openTable(tab.get(), QStringLiteral("users")));
        DBGrid* grid = tab->view()->gridArea()->grid();
        doubleClick(grid, 0, QStringLiteral("plan"));
        QVERIFY(grid->editor());
        QCOMPARE(grid->editor()->text(), QStringLiteral("pro"));
        grid->editor()->selectAll();
        QTest::keyClicks(grid->editor(), QStringLiteral("team"));
        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        QTest::keyClick(grid->editor(), Qt::Key_Return);
        // The editor goes away within the key press, before the server has answered. Its removal
        // can also cost it the focus, and losing focus is itself a way to save, so the single
        // UPDATE below shows that the two don't both send.
        QVERIFY(!grid->editor());
        // Waits for "page" because a save is followed by reading the page again. By then the
        // statement is in the journal and the rows hold the stored value.
        QVERIFY(waitKey(spy, QStringLiteral("page")));
        QCOMPARE(queries(), QStringList{"UPDATE \"users\" SET \"plan\" = E'team' WHERE \"id\" = 1"});
        QCOMPARE(tab->model()->rows().first().value("plan"), DBCell::str("team"));
    }

    // A cell's value is held whole by its editor: End and one character
    // save the whole value with it when the field holds it (a QLineEdit
    // handed it directly cut it at 32,767 characters); a longer value is
    // replaced by what was typed.
    void longCellEditedAtItsEnd_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("3,000") << 3000;
        QTest::newRow("40,000") << 40000;
    }
    void longCellEditedAtItsEnd()
    {
        QFETCH(int, length);
        // The long value is put straight into the server's row, so it reaches the grid through an
        // ordinary page read.
        lp::ExplorerState::Database* db = fx.state().explorer.find(lp::ExplorerState::key(QStringLiteral("acme"), QStringLiteral("main-db")));
        QVERIFY(db);
        lp::ExplorerState::Table* users = lp::ExplorerState::table(*db, QStringLiteral("users"));
        QVERIFY(users && users->rows.size() > 1);
        // Puts the row back when the test ends, including when a failed check returns early. It
        // holds a reference into the list, so the rows must stay where they are in the meantime.
        // The tab is declared later and is therefore destroyed first.
        struct Restore {
            QJsonObject& row;
            QJsonObject kept;
            ~Restore() { row = kept; }
        } restore{users->rows[1], users->rows[1]};
        const QString whole = QStringLiteral("Grace ") + QString(length, QLatin1Char('h'));
        users->rows[1].insert(QStringLiteral("name"), whole);

        auto tab = openTab();
        QVERIFY(openTable(tab.get(), QStringLiteral("users")));
        DBGrid* grid = tab->view()->gridArea()->grid();
        doubleClick(grid, 1, QStringLiteral("name"));
        QPointer<DBEditCell> editor = grid->editor();
        QVERIFY(editor);
        // The value is read through FieldText because the line edit's own text can't hold the
        // 40,006 characters of the longer case.
        QCOMPARE(FieldText::value(editor), whole);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_X);
        // The prefix "Grace " adds six characters. 3,000 gives 3,006, which fits, so the x is
        // appended; 40,000 gives 40,006, which exceeds 32,767, so the typed x becomes the entire
        // value.
        const QString expected = whole.size() <= 32767 ? whole + QLatin1Char('x') : QStringLiteral("x");
        // Drops the requests made while opening the table, so the save is the one statement left
        // to find.
        fx.server().clearJournal();
        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(waitKey(spy, QStringLiteral("page")));
        const QStringList sent = queries();
        QCOMPARE(sent.size(), 1);
        const QString statement = QStringLiteral("UPDATE \"users\" SET \"name\" = E'") + expected
            + QStringLiteral("' WHERE \"id\" = 2");
        // Sizes are compared first, so a shortened value fails with two readable numbers instead
        // of two very long strings.
        QCOMPARE(sent.first().size(), statement.size());
        QCOMPARE(sent.first(), statement);
    }

    void escapeSavesNothing()
    {
        auto tab = openTab();
        QVERIFY(openTable(tab.get(), QStringLiteral("users")));
        DBGrid* grid = tab->view()->gridArea()->grid();
        doubleClick(grid, 1, QStringLiteral("name"));
        // A QPointer turns null when the editor is deleted, which lets the test wait for the real
        // deletion further down and not just for the grid letting go of it.
        QPointer<DBEditCell> editor = grid->editor();
        QVERIFY(editor);
        // Leaves a changed value in the editor; without a change there would be nothing for Escape
        // to discard.
        QTest::keyClicks(editor, QStringLiteral("x"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!tab->model()->editing());
        QVERIFY(!grid->editor());
        // Focus moving on afterwards saves nothing either.
        tab->view()->search()->setFocus();
        QCoreApplication::processEvents();
        // Events that reach the editor on its way out could still trigger a save, so the check on
        // the journal waits until it is gone.
        QVERIFY(waitUntil([&] { return !editor; }));
        // A later request shows that no statement went out in between.
        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        tab->view()->gridArea()->refresh();
        QVERIFY(waitKey(spy, QStringLiteral("page")));
        QVERIFY(queries().isEmpty());
    }

    void clickingElsewhereSaves()
    {
        auto tab = openTab();
        QVERIFY(openTable(tab.get(), QStringLiteral("users")));
        DBGrid* grid = tab->view()->gridArea()->grid();
        tab->activateWindow();
        doubleClick(grid, 1, QStringLiteral("name"));
        QVERIFY(grid->editor());
        grid->editor()->setText(QStringLiteral("G. Hopper"));
        // setText() doesn't emit textEdited, so the signal is sent by hand to make the new text
        // count as typed.
        emit grid->editor()->textEdited(grid->editor()->text());
        QPointer<DBEditCell> editor = grid->editor();
        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        // The loss of focus is sent as an event directly to the editor, so the test doesn't depend
        // on the window system moving the real focus.
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(editor, &out);
        QVERIFY(!grid->editor());
        if (editor) // taken away, but not yet deleted: a second loss of focus saves nothing
            QCoreApplication::sendEvent(editor, &out);
        QVERIFY(waitKey(spy, QStringLiteral("page")));
        QCOMPARE(queries(), QStringList{"UPDATE \"users\" SET \"name\" = E'G. Hopper' WHERE \"id\" = 2"});
    }

    void deleteAsksFirst()
    {
        auto tab = openTab();
        QVERIFY(openTable(tab.get(), QStringLiteral("memberships")));
        DBGrid* grid = tab->view()->gridArea()->grid();
        // Column 0 is the gutter, where the trash button sits. The rectangle is used again after
        // the reload, which works because row 1 still exists then.
        const QRect trash = grid->visualRect(grid->model()->index(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, trash.center());
        // The click alone opens the question; the DELETE goes out after the answer.
        QCOMPARE(fx.confirmer.openCount(), 1);
        const Confirmation c = fx.confirmer.asked().last();
        QCOMPARE(c.title, QStringLiteral("Delete this row?"));
        QCOMPARE(c.message, QStringLiteral("The row is deleted from memberships at once."));
        QCOMPARE(c.confirm, QStringLiteral("Delete"));
        QVERIFY(c.destructive);
        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitKey(spy, QStringLiteral("page")));
        // memberships has a key of two columns, so both must be in the WHERE clause. With team_id
        // alone, the other members of team 1 would be deleted too.
        QCOMPARE(queries(), QStringList{"DELETE FROM \"memberships\" WHERE \"team_id\" = 1 AND \"user_id\" = 2"});
        QCOMPARE(tab->model()->rows().size(), 4);

        // Cancel sends nothing (a later reload shows no statement went out).
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, trash.center());
        QVERIFY(fx.confirmer.answer(false));
        spy.clear();
        tab->view()->gridArea()->refresh();
        QVERIFY(waitKey(spy, QStringLiteral("page")));
        // Still the one DELETE from the confirmed round.
        QCOMPARE(queries().size(), 1);
    }

    void insertSheet()
    {
        auto tab = openTab();
        QVERIFY(openTable(tab.get(), QStringLiteral("users")));
        tab->view()->gridArea()->insertButton()->click();
        DBInsertSheet* sheet = tab->insertSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->titleText(), QStringLiteral("Insert row · users"));
        QCOMPARE(sheet->field(QStringLiteral("plan"))->placeholderText(), QStringLiteral("default: 'free'::text"));
        QCOMPARE(sheet->field(QStringLiteral("name"))->placeholderText(), QStringLiteral("NULL"));
        QCOMPARE(sheet->field(QStringLiteral("email"))->placeholderText(), QString());

        // A refusal keeps the sheet and its values.
        QTest::keyClicks(sheet->field(QStringLiteral("name")), QStringLiteral("Alan"));
        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        sheet->insertButton()->click();
        // Checked before the event loop runs again, so the button is already locked while the
        // request is on its way and a second click can't insert twice.
        QCOMPARE(sheet->insertButton()->text(), QStringLiteral("Inserting…"));
        QVERIFY(!sheet->insertButton()->isEnabled());
        // A refused insert ends with "insert". An accepted one is followed by a reload, which is
        // why the next attempt waits for "page".
        QVERIFY(waitKey(spy, QStringLiteral("insert")));
        QCOMPARE(tab->insertSheet(), sheet);
        QCOMPARE(sheet->insertButton()->text(), QStringLiteral("Insert"));
        QCOMPARE(tab->view()->gridArea()->errorText(),
                 QStringLiteral("null value in column \"email\" violates not-null constraint"));

        QTest::keyClicks(sheet->field(QStringLiteral("email")), QStringLiteral("alan@acme.dev"));
        spy.clear();
        sheet->insertButton()->click();
        QVERIFY(waitKey(spy, QStringLiteral("page")));
        QVERIFY(!tab->insertSheet());
        // The columns come in table order, email before name, although the name was typed first.
        // Blank fields are left out of the statement, so the database applies its own default or
        // NULL to them.
        QCOMPARE(queries().last(), QStringLiteral("INSERT INTO \"users\" (\"email\", \"name\") VALUES (E'alan@acme.dev', E'Alan')"));
        QCOMPARE(tab->model()->total(), 9);

        // Escape closes a new, blank sheet without inserting.
        tab->view()->gridArea()->insertButton()->click();
        QVERIFY(tab->insertSheet());
        QCOMPARE(tab->insertSheet()->field(QStringLiteral("email"))->text(), QString());
        QTest::keyClick(tab->insertSheet(), Qt::Key_Escape);
        QVERIFY(!tab->model()->inserting());
        QVERIFY(!tab->insertSheet());
        // The two statements are the refused INSERT and the accepted one; Escape added none.
        QCOMPARE(queries().size(), 2);
    }

    // A table of thousands of columns: the insert sheet lists every column
    // in one painted list with one editor (no field per column), tells
    // assistive technology only the columns in view, and the last column is
    // reached, typed into and kept; Down in the editor goes to the next column.
    void insertSheetOfThousandsOfColumnsBuildsOneField()
    {
        constexpr int kRows = 3000;
        // Has to be a named local: an unnamed object would be destroyed at the end of the line.
        // Being declared before the tab, it also outlives it.
        const WideLists wide(fx.platform(), kRows);
        auto tab = openTab();
        QVERIFY(openTable(tab.get(), QStringLiteral("users")));
        tab->view()->gridArea()->insertButton()->click();
        DBInsertSheet* sheet = tab->insertSheet();
        QVERIFY(sheet);
        DBInsertFields* fields = sheet->fields();
        const QList<DBColumn> columns = tab->model()->insertColumns();
        QVERIFY(columns.size() >= kRows);
        QCOMPARE(fields->rows(), int(columns.size()));
        QCOMPARE(sheet->findChildren<QLineEdit*>().size(), 1);
        // The bound is far below the 3,000 columns, so even one widget per column would break it.
        QVERIFY2(sheet->findChildren<QWidget*>().size() < 100, qPrintable(QString::number(sheet->findChildren<QWidget*>().size())));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(fields);
        QVERIFY(a);
        // More than none, since an empty list would hide the fields from assistive technology, yet
        // far fewer than the columns, since only those in view are told.
        QVERIFY2(a->childCount() > 0 && a->childCount() < 60, qPrintable(QString::number(a->childCount())));

        const QString last = columns.last().name;
        // field() moves the single editor to the named column and returns it, so a pointer from an
        // earlier call now stands for the new column.
        QLineEdit* editor = sheet->field(last);
        QVERIFY(editor);
        QCOMPARE(fields->editorRow(), int(columns.size()) - 1);
        QVERIFY(editor->isVisible());
        QTest::keyClicks(editor, QStringLiteral("x1"));
        // Typing writes through to the model's new row at once. That is what lets the editor move
        // to another column without losing the text.
        QCOMPARE(tab->model()->newRow().value(last), QStringLiteral("x1"));

        QLineEdit* first = sheet->field(columns.first().name);
        QCOMPARE(first, editor); // the one editor moved
        QCOMPARE(editor->text(), QString());
        QTest::keyClick(editor, Qt::Key_Down);
        // The editor was on row 0, the first column, so Down takes it to row 1. Its accessible
        // name has to follow, or a screen reader would announce the column it left.
        QCOMPARE(fields->editorRow(), 1);
        QCOMPARE(editor->accessibleName(), columns.at(1).name);
        // The value typed in the last column stays when the editor comes back.
        QCOMPARE(sheet->field(last)->text(), QStringLiteral("x1"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!tab->insertSheet());
    }

    // Thousands of tables: the browser lists every one through a model, the
    // keys reach the last, and the current table stays current and in view
    // when the list is read again.
    void thousandsOfTablesKeepTheCurrentOverAReload()
    {
        constexpr int kRows = 3000;
        const WideLists wide(fx.platform(), kRows);
        auto tab = openTab();
        QVERIFY(waitUntil([&] { return tab->model()->tables().size() >= kRows; }));
        QListView* list = tab->view()->tableList();
        QCOMPARE(list->model()->rowCount(), int(tab->model()->tables().size()));
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_End);
        const int last = list->model()->rowCount() - 1;
        // The current row is now the last one, the position a rebuilt list would most easily lose.
        QCOMPARE(list->currentIndex().row(), last);
        const QString name = tab->model()->tables().last().name;

        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        // Reads the list again with the last table current but not opened.
        tab->model()->loadTables(tab->session()->api());
        QVERIFY(waitKey(spy, QStringLiteral("tables")));
        QCOMPARE(list->currentIndex().row(), last);
        // The row number alone could match while the list had changed, so the table's name is
        // compared too.
        QCOMPARE(list->currentIndex().data(Qt::UserRole + 2).toString(), name);
        QVERIFY(list->viewport()->rect().intersects(list->visualRect(list->currentIndex())));

        // Return opens the current table.
        QTest::keyClick(list, Qt::Key_Return);
        // The selection changes with the key press itself, so no wait for the page is needed.
        QCOMPARE(tab->model()->selected(), name);
    }

    void fullscreenSharesTheModel()
    {
        auto tab = openTab();
        QVERIFY(openTable(tab.get(), QStringLiteral("users")));
        tab->view()->fullscreenButton()->click();
        QVERIFY(tab->isFullscreen());
        DBStudioView* full = tab->fullscreenView();
        QVERIFY(full);
        // Both views use one model, so the rows already loaded show in the sheet at once; the row
        // count below is checked without waiting for another read.
        QCOMPARE(full->model(), tab->model());
        QCOMPARE(full->fullscreenButton()->text(), QStringLiteral("Exit"));
        QCOMPARE(full->gridArea()->grid()->gridModel()->rowCount(), 8);
        QCOMPARE(tab->fullscreenSheet()->windowModality(), Qt::WindowModal);
        QVERIFY(tab->fullscreenSheet()->isVisible());
        QTest::keyClick(tab->fullscreenSheet(), Qt::Key_Escape);
        QVERIFY(!tab->isFullscreen());
    }

    void queryRunsWithCtrlReturn()
    {
        auto tab = openTab();
        tab->view()->modeSwitch()->segments().at(1)->click();
        QCOMPARE(tab->model()->mode(), DBStudioModel::Mode::Sql);
        DBQueryEditor* q = tab->view()->queryEditor();
        QCOMPARE(q->editor()->placeholderText(), QStringLiteral("SELECT * FROM ..."));
        QCOMPARE(q->resultText(), QStringLiteral("Run a query to see results"));
        // Blanks alone don't count as a query, so Run stays disabled.
        QTest::keyClicks(q->editor(), QStringLiteral("   "));
        QVERIFY(!q->runButton()->isEnabled());
        q->editor()->setPlainText(QStringLiteral("SELECT * FROM memberships"));
        QVERIFY(q->runButton()->isEnabled());
        tab->activateWindow();
        // Focus takes effect in an active window, so activation is awaited before the editor is
        // given the focus and the key.
        QVERIFY(QTest::qWaitForWindowActive(tab.get()));
        q->editor()->setFocus();
        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        QTest::keyClick(q->editor(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(waitKey(spy, QStringLiteral("query")));
        QCOMPARE(queries(), QStringList{"SELECT * FROM memberships"});
        QCOMPARE(q->grid()->gridModel()->rowCount(), 5);
        QCOMPARE(q->grid()->gridModel()->columnCount(), 3); // read-only: no gutter
        QCOMPARE(q->footerText(), QStringLiteral("5 rows"));

        // Matches no row, so the statement succeeds with nothing to list and a message takes the
        // grid's place.
        q->editor()->setPlainText(QStringLiteral("DELETE FROM memberships WHERE role = 'nobody'"));
        spy.clear();
        q->runButton()->click();
        QVERIFY(waitKey(spy, QStringLiteral("query")));
        QCOMPARE(q->resultText(), QStringLiteral("✓ Query executed — no rows"));

        q->editor()->setPlainText(QStringLiteral("DROP TABLE users"));
        spy.clear();
        q->runButton()->click();
        QVERIFY(waitKey(spy, QStringLiteral("query")));
        QCOMPARE(q->errorText(), QStringLiteral("syntax error at or near \"DROP\""));
        // A failed query also clears the earlier outcome: the result text returns to its starting
        // prompt, so the last success isn't left standing beside the error.
        QCOMPARE(q->resultText(), QStringLiteral("Run a query to see results"));
    }

    void mongoCollections()
    {
        auto tab = openTab(databaseNode(QStringLiteral("events"), QStringLiteral("MongoDB")));
        DBQueryEditor* q = tab->view()->queryEditor();
        // A MongoDB node opens in the query mode without the switch being touched, and its
        // collections arrive through the same table list as chips.
        QCOMPARE(tab->model()->mode(), DBStudioModel::Mode::Sql);
        QVERIFY(waitUntil([&] { return q->chips().size() == 2; }));
        QCOMPARE(q->chips(), QStringList({"events", "sessions"}));
        tab->model()->mongoTemplate(QStringLiteral("sessions"));
        // Compared as text, so the order of the keys and the lack of spaces matter as well as the
        // values.
        QCOMPARE(q->editor()->toPlainText(),
                 QStringLiteral("{\"collection\":\"sessions\",\"filter\":{},\"limit\":50,\"operation\":\"find\"}"));
        QSignalSpy spy(tab->model(), &DBStudioModel::finished);
        q->run();
        QVERIFY(waitKey(spy, QStringLiteral("query")));
        QCOMPARE(q->grid()->gridModel()->rowCount(), 2);
        QCOMPARE(tab->view()->search()->placeholderText(), QStringLiteral("Search collections"));
        QVERIFY(queries().size() == 1);
    }

    // Thousands of collections: the chips are one list view over a model (no
    // button per collection), the keys reach the last chip, and Return on it
    // puts a find() on that collection in the editor.
    void thousandsOfCollectionsBuildNoButtonPerChip()
    {
        constexpr int kRows = 3000;
        const WideLists wide(fx.platform(), kRows);
        auto tab = openTab(databaseNode(QStringLiteral("events"), QStringLiteral("MongoDB")));
        DBQueryEditor* q = tab->view()->queryEditor();
        QVERIFY(waitUntil([&] { return q->chips().size() >= kRows; }));
        QCOMPARE(q->chips().size(), tab->model()->tables().size());
        // Widgets released with deleteLater() would still be found as children, so they are
        // deleted first and the count below covers just those in use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(q->findChildren<QAbstractButton*>().size() < 20, qPrintable(QString::number(q->findChildren<QAbstractButton*>().size())));
        auto* chips = q->findChild<QListView*>();
        QVERIFY(chips);
        QCOMPARE(chips->model()->rowCount(), int(q->chips().size()));
        chips->setFocus();
        chips->setCurrentIndex(chips->model()->index(0, 0));
        QTest::keyClick(chips, Qt::Key_End);
        // The current chip is the last of at least 3,000, reached with a single key.
        QCOMPARE(chips->currentIndex().row(), chips->model()->rowCount() - 1);
        QTest::keyClick(chips, Qt::Key_Return);
        const QString last = q->chips().last();
        QVERIFY(q->editor()->toPlainText().contains(QStringLiteral("\"collection\":\"") + last + QLatin1Char('"')));
    }

    // The tab closes while a long query result is read off the main thread:
    // the reading ends and nothing is applied.
    void longResultAfterTheTabHasGone()
    {
        QByteArray body = R"({"fields":[{"name":"id"},{"name":"note"}],"rows":[)";
        // Each row takes a little over 200 bytes, so 3,000 rows come to more than 600 KB.
        for (int i = 1; i <= 3000; ++i)
            body += QByteArray(i > 1 ? "," : "") + "{\"id\":" + QByteArray::number(i) + ",\"note\":\""
                  + QByteArray(200, 'n') + "\"}";
        body += "]}";
        // Keeps the test meaningful: if API::AsideBytes were raised above this size, the check
        // would fail here and the rest wouldn't pass without testing the long path.
        QVERIFY(body.size() >= API::AsideBytes);
        fx.server().script("POST", "/api/projects/{ws}/databases/{db}/query", lp::Reply::raw(200, body));
        auto tab = openTab();
        QPointer<DBStudioModel> model = tab->model();
        QSignalSpy spy(model.data(), &DBStudioModel::finished);
        PoolHold pool; // the reading waits until the tab has gone
        // The model doesn't hand out its call, so the calls under the session are listed before
        // the run and the new one is found as the difference.
        const QList<Call*> before = fx.session->findChildren<Call*>();
        model->setSql(QStringLiteral("SELECT * FROM notes"));
        model->run(fx.session->api());
        QPointer<Call> call;
        for (Call* c : fx.session->findChildren<Call*>())
            if (!before.contains(c))
                call = c;
        QVERIFY(call);
        // The call may delete itself once it is done, so a null pointer counts as finished too.
        QVERIFY(waitUntil([&] { return !call || call->isFinished(); }));
        // The reply has arrived but the model is still running: the reading is held back. This is
        // the moment at which the tab has to close.
        QVERIFY(model->running());
        tab.reset();
        // The model goes with the tab, so from here on the reading has nobody to report to.
        QVERIFY(!model);
        pool.release();
        // Waits until the reading has really ended, then delivers whatever it posted to the main
        // thread. Checking the spy before both steps would prove nothing, since a late result
        // could still follow.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QVERIFY(spy.isEmpty());
        // The query did reach the server, so the silence above comes from the closed tab and not
        // from a request that was never sent.
        QCOMPARE(queries(), QStringList{"SELECT * FROM notes"});
    }
};

QTEST_MAIN(TestExplorerTab)
#include "tst_explorertab.moc"
