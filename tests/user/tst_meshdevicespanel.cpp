/*
 * Drives the device, key, route and wizard widgets through Qt Test and checks what they show,
 * copy, ask and send. Tests that need server data open a SignedIn session, build a panel on it and
 * run the event loop with waitUntil until the model has loaded; tests of a single item model hand
 * it rows directly. Each test runs between init and cleanup, which install manual timers, a manual
 * confirmer and a recording clipboard, so questions wait for an answer and copied texts gather in
 * one list. The helpers before the class turn menus, tooltips and cell pieces into strings, so
 * that one comparison covers a whole menu or cell.
 */
#include "kit/ShownText.h"
#include "Accessible.h"
#include "Platform.h"
#include "Server.h"
#include "SheetBounds.h"
#include "SignedIn.h"
#include "State.h"
#include "TipText.h"
#include "Wait.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/mesh/MeshDevices.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCheck.h"
#include "kit/controls/PGCode.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGSelect.h"
#include "kit/controls/QrCode.h"
#include "kit/feedback/PGBanner.h"
#include "kit/frames/PGPanel.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "user/mesh/MeshDeviceItems.h"
#include "user/mesh/MeshListView.h"
#include "user/mesh/MeshTable.h"
#include "user/mesh/PGChooser.h"
#include "user/mesh/PGConnectSteps.h"
#include "user/mesh/PGDeviceSheets.h"
#include "user/mesh/PGDevicesPanel.h"
#include "user/mesh/PGKeyWizard.h"
#include "user/mesh/PGKeysPanel.h"
#include "user/mesh/PGLinkSignIn.h"
#include "user/mesh/PGMeshStatusPill.h"
#include "user/mesh/PGPendingRow.h"
#include "user/mesh/PGRoutesCard.h"
#include "user/mesh/PGTagPicker.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QApplication>
#include <QtTest>

// The Devices and Keys tabs' widgets against the local platform: the table
// and its menu, the waiting device's decision, the sheets, the routes card,
// the key list and the add-a-device wizard.
namespace {

// Takes over the menu: it is deleted here, so callers pass one made for this call and must not
// touch it afterwards. A separator becomes "-", which lets a test compare the entries and their
// grouping as one list.
QStringList menuTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Deleted only after the loop has copied the texts out, since the actions a menu owns go with
    // it.
    delete menu;
    return out;
}

// The Mesh tooltips that show server text, each with the text it shows for
// a name from the server.
enum class Tip { Table, StatusPill, DeviceAddress, DeviceRoutes, DeviceActions, KeyRevoke, ChooserHint };

// Puts `name` in the one field that feeds the tooltip at `where`, builds the smallest model or
// widget that shows it, and returns the raw tooltip. `expected` must not be null: it starts as the
// bare name, and the cases whose tooltip adds words of its own overwrite it, for example with
// "Revoke " before the name.
QString tipOf(Tip where, const QString& name, QString* expected)
{
    *expected = name;
    // The node starts with harmless texts, so in the three device cases the name under test sits
    // in one field alone and the tooltip can have got it from nowhere else.
    PGMeshNode node;
    node.id = QStringLiteral("n-1");
    node.name = QStringLiteral("laptop");
    switch (where) {
    case Tip::Table: {
        MeshRowsModel m({QStringLiteral("Name")});
        MeshRowsModel::Cell c(QStringLiteral("Ada"));
        // The tip differs from the cell's text "Ada", so a result that holds the name was read
        // from the tip and not from what the cell shows.
        c.tip = name;
        m.setRows({MeshRowsModel::Row{c}});
        return m.index(0, 0).data(Qt::ToolTipRole).toString();
    }
    case Tip::StatusPill:
        return PGMeshStatusPill(QStringLiteral("degraded"), name).toolTip();
    case Tip::DeviceAddress:
    case Tip::DeviceRoutes:
    case Tip::DeviceActions: {
        // The three device tooltips share one model and differ in the field filled and the column
        // asked: the IPv6 address is read from Address, the offered routes from SignIn, the menu's
        // label from Actions.
        int column = MeshDeviceItems::Address;
        if (where == Tip::DeviceAddress) {
            node.ipv6 = name;
        } else if (where == Tip::DeviceRoutes) {
            node.availableRoutes = QList<QString>{QStringLiteral("10.0.0.0/8"), name};
            *expected = QStringLiteral("10.0.0.0/8, ") + name;
            column = MeshDeviceItems::SignIn;
        } else {
            node.name = name;
            *expected = QStringLiteral("Actions for ") + name;
            column = MeshDeviceItems::Actions;
        }
        MeshDeviceItems m;
        // One device, shown by its index 0, with no members. The last argument lets the viewer
        // act; a viewer who may not act gets an empty Actions cell, as viewerHasNoActions checks
        // on the panel.
        m.setRows({node}, {0}, {}, QStringLiteral("tag:bremlo-pending"), QStringLiteral("acme.mesh"), true);
        return m.index(0, column).data(Qt::ToolTipRole).toString();
    }
    case Tip::KeyRevoke: {
        PGMeshKey key;
        key.id = QStringLiteral("k-1");
        key.label = name;
        // The state matters: keysPanel shows that a revoked key has nothing in its Revoke cell, so
        // the key has to be active for this tooltip to be the one under test.
        key.state = QStringLiteral("active");
        MeshKeyItems m;
        m.setRows({key}, {}, true);
        *expected = QStringLiteral("Revoke ") + name;
        return m.index(0, MeshKeyItems::Revoke).data(Qt::ToolTipRole).toString();
    }
    case Tip::ChooserHint: {
        PGChooserModel m;
        m.set({MeshRuleModel::Opt{QStringLiteral("tag:web"), QStringLiteral("web"), name}}, {});
        return m.index(0).data(Qt::ToolTipRole).toString();
    }
    }
    // Every value of Tip returns from inside the switch, so this is reached only by a number cast
    // to Tip that names no entry.
    return {};
}

// Returns a copy, so a test can give the device a long name or other tags and open a sheet on it
// without changing the model's own list. The list is an optional that is read here without a
// check, so callers first wait until nodes() has a value.
PGMeshNode nodeOf(PGDevicesPanel& p, const QString& id)
{
    for (const PGMeshNode& n : *p.model()->nodes())
        if (n.id == id)
            return n;
    // An unknown id gives a default node rather than a failure; the checks that follow in the test
    // then see empty fields.
    return {};
}

// The name of the palette colour a piece is drawn in.
QString toneName(const QColor& c)
{
    // The first equal colour wins, so the order decides the name should two tones of the theme
    // ever be equal. Alpha takes part in the comparison, which is what keeps "text85" apart from
    // "text".
    const QList<std::pair<QColor, QString>> tones{{Theme::text(), "text"},
                                                  {Theme::alpha(Theme::text(), 0.85), "text85"},
                                                  {Theme::bad(), "bad"},
                                                  {Theme::warn(), "warn"},
                                                  {Theme::ok(), "ok"},
                                                  {Theme::muted(), "muted"},
                                                  {Theme::faint(), "faint"},
                                                  {Theme::grey(Theme::Grey::zinc600), "grey"}};
    for (const auto& [tone, name] : tones)
        if (tone == c)
            return name;
    // A colour outside the table comes back as its hex value with alpha, so a failed comparison
    // prints the colour that was really used.
    return c.name(QColor::HexArgb);
}

// What a cell's pieces draw, one entry a piece: "tag " for a chip, "dot"
// for the status dot, "symbol " and its name, else the text; " (middle)"
// when it is cut in the middle, "/" before a piece that starts a line; then
// "@" and its colour.
QStringList drawn(const QModelIndex& index, bool withText = true)
{
    // With `withText` false a plain text piece is written as "text" whatever it says. A test of
    // colours and order, such as the one for waiting rows, then doesn't depend on wording.
    QStringList out;
    for (const MeshRowsModel::Piece& p : MeshRowsModel::pieces(index)) {
        // Only a piece's first line is read. value(0) gives a default line when there is none, as
        // a list's value() does for an index out of range, so a piece without text doesn't stop
        // the test.
        const TableCells::Line line = p.cell.lines.value(0);
        QString d = p.newLine ? QStringLiteral("/") : QString();
        // The dot is asked for before the kind, so a dot piece is written "dot" whatever its
        // cell's kind is.
        if (p.dot)
            d += QStringLiteral("dot");
        else if (p.cell.kind == TableCells::Cell::Kind::Tag)
            d += QStringLiteral("tag ") + line.text;
        else if (p.cell.kind == TableCells::Cell::Kind::Symbol)
            d += QStringLiteral("symbol ") + p.cell.icon;
        else
            d += withText ? line.text : QStringLiteral("text");
        if (p.cell.elideMiddle)
            d += QStringLiteral(" (middle)");
        // Joins the parts to one string a piece. A host name that starts a new line in the faint
        // tone, for instance, reads "/Calls itself BOX-1@faint".
        out << d + QLatin1Char('@') + toneName(line.color);
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared; a slot with the suffix _data
// fills the table for the slot of the same name, which then runs once for each row. In the tests
// that sign in, the SignedIn object is declared before the widgets built on its session, so that
// local widgets are destroyed first and don't outlive the session they point to. Keep that order
// in new tests.
class TestMeshDevicesPanel : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so no test sees another's clock, questions or
    // copied texts.
    void init()
    {
        // The clock starts at one fixed moment in UTC, so a text that depends on the time reads
        // the same on every run and in every time zone.
        m_timers = std::make_unique<ManualTimers>(QDateTime(QDate(2026, 12, 14), QTime(14, 10), Qt::UTC));
        // install takes a plain pointer while the fixture keeps ownership, so the object has to
        // stay alive until cleanup has installed something else.
        Timers::install(m_timers.get());
        m_confirmer = std::make_unique<ManualConfirmer>();
        Confirmer::install(m_confirmer.get());
        // The list belongs to the fixture, which is one object for the whole run, so it has to be
        // emptied here or a count such as "one copy" would include the copies of earlier tests.
        m_copied.clear();
        // Puts a recorder in the place of the desktop clipboard: every text copied through
        // Clipboard is appended, so tests can check how often something was copied as well as
        // what. The lambda holds `this`, which is why cleanup takes it out again.
        Clipboard::install([this](const QString& t) { m_copied << t; });
    }
    // Qt Test calls this also after a test that failed and returned early, so the installed
    // objects never leak into the next one.
    void cleanup()
    {
        Clipboard::install({});
        Confirmer::install(nullptr);
        // Uninstalled before the reset below destroys the timers, or the installed pointer would
        // point at a deleted object for a moment. The confirmer is uninstalled too, and its object
        // stays until the next init replaces it.
        Timers::install(nullptr);
        m_timers.reset();
    }

    // Checks the table, its counts, the two shapes of the row menu, and the search and filter
    // against the data the local platform starts with. A change of that data changes the numbers
    // here.
    void tableAndMenus()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // The second field says whether the viewer may act and the third is the network's DNS
        // suffix, which the rename sheet puts after a name.
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("acme-net.mesh.internal"), {}});
        p.show();
        // Devices and members load separately, so both are waited for: the owner column can say
        // "Ada Lovelace" only once the member list is in.
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value() && !p.model()->members().isEmpty(); }));
        // The 7 rows include the devices that wait: the Waiting filter further down narrows the
        // same table to 3 rows.
        QCOMPARE(p.items()->rowCount(), 7);
        QCOMPARE(p.devicesPanel()->subLabel()->text(), QStringLiteral("7 in the network · 4 online"));
        QCOMPARE(p.waitingPanel()->subLabel()->text(), QStringLiteral("3 devices can't reach anything until approved"));
        QCOMPARE(p.items()->cellText(0, MeshDeviceItems::Owner), QStringLiteral("Ada Lovelace"));
        // cellText gives the lines of a cell joined by a newline, so one comparison covers the
        // name and the line below it.
        QCOMPARE(p.items()->cellText(0, MeshDeviceItems::Name), QStringLiteral("ada-laptop\nCalls itself Adas-MacBook-Pro"));
        QCOMPARE(p.items()->cellText(3, MeshDeviceItems::SignIn), QStringLiteral("Sign-in link\nSigned out"));
        QVERIFY(p.table()->findChildren<QLabel*>().isEmpty()); // no widget per row
        QCOMPARE(menuTexts(p.actionMenu(nodeOf(p, "n-1"))),
                 (QStringList{"Edit tags", "Turn key expiry off", "Sign out", "Rename", "-", "Cut off",
                              "Remove from network"}));
        // A waiting device has the shorter menu: no tags, no key expiry and no cut-off, because
        // those belong to a device that has been approved.
        QCOMPARE(menuTexts(p.actionMenu(nodeOf(p, "n-5"))), (QStringList{"Sign out", "Rename", "-", "Remove from network"}));
        // The spaces around the word and its capitals must not count: "  KIOSK " finds the one
        // kiosk.
        p.setSearch(QStringLiteral("  KIOSK "));
        QCOMPARE(p.items()->rowCount(), 1);
        p.setSearch(QStringLiteral("nothing-like-it"));
        QVERIFY(p.noMatch()->isVisibleTo(&p));
        // Cleared before the filter is set, so that the filter alone narrows the table and the 3
        // rows can be put down to it.
        p.setSearch(QString());
        p.setFilter(MeshDeviceText::Filter::Waiting);
        QCOMPARE(p.items()->rowCount(), 3);
        QVERIFY(p.linkSignIn());
    }

    // A reload changes the device table in place: the same devices keep
    // the view's current row and scroll position, a changed device updates
    // its row alone, a gone one is removed, a new one is inserted at its
    // place; only another list resets.
    void reloadKeepsTheRows_data()
    {
        // `changes` counts dataChanged signals, not rows, and `currentAfter` is the row where
        // device n-25 must end up. A range of -1 to -1 goes with no signal and is not read.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("changedFrom");
        QTest::addColumn<int>("changedTo");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("the same devices") << "same" << false << -1 << -1 << 0 << 25;
        QTest::newRow("one renamed") << "rename" << false << 25 << 25 << 1 << 25;
        // Rows 4 and 25 are not neighbours, so they make two signals: the first starts at 4 and
        // the last ends at 25.
        QTest::newRow("one gone offline and one approved") << "two" << false << 4 << 25 << 2 << 25;
        // A row gone above the current one moves it from 25 to 24, without a dataChanged signal,
        // since no remaining row reads differently.
        QTest::newRow("one removed") << "remove" << false << -1 << -1 << 0 << 24;
        QTest::newRow("one added above") << "add" << false << -1 << -1 << 0 << 26;
        // Every one of the 39 rows changes because its actions go, and as they are one unbroken
        // run, 0 to 38, one signal covers them.
        QTest::newRow("the viewer may no longer act") << "look" << false << 0 << 38 << 1 << 25;
        // After a reset the test returns early, so the -1 values only fill the columns.
        QTest::newRow("other devices") << "other" << true << -1 << -1 << 0 << -1;
    }
    void reloadKeepsTheRows()
    {
        QFETCH(QString, change);
        QFETCH(bool, reset);
        QFETCH(int, changedFrom);
        QFETCH(int, changedTo);
        QFETCH(int, changes);
        QFETCH(int, currentAfter);
        // `nodes` holds all devices and `shown` the indexes into it that make the rows, so a
        // device can be in the list and have no row.
        QList<PGMeshNode> nodes;
        QList<int> shown;
        for (int i = 0; i < 40; ++i) {
            PGMeshNode n;
            n.id = QStringLiteral("n-%1").arg(i);
            n.name = QStringLiteral("device-%1").arg(i);
            n.ipv4 = QStringLiteral("100.64.0.%1").arg(i);
            // Even devices are online. The "two" case relies on it: device 4 starts online, so
            // setting it offline is a real change.
            n.online = i % 2 == 0;
            nodes << n;
            shown << i;
        }
        // Leaves rows 0 to 38 for 40 devices. The hidden device n-39 is what makes the removal and
        // the insertion below come out as exactly one row each.
        shown.removeAt(39); // the list shows part of the devices
        const QString pending = QStringLiteral("tag:bremlo-pending");
        const QString suffix = QStringLiteral("acme.mesh");
        MeshDeviceItems items;
        items.setRows(nodes, shown, {}, pending, suffix, true);
        MeshListView view(&items, QStringLiteral("Devices"), 52, 14);
        view.resize(800, view.height());
        view.show();
        // Waits for the real window, because a view that has not been laid out has no scroll range
        // and the scroll value set next would not hold.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(items.index(25, MeshDeviceItems::Name));
        // Twenty rows of 52 pixels down, so rows above the current one are out of view and a
        // reset, which scrolls to the top, would show.
        view.verticalScrollBar()->setValue(20 * 52);
        // Read back rather than assumed, because a scroll bar clamps what it is given to its
        // range.
        const int scrolled = view.verticalScrollBar()->value();
        QVERIFY(scrolled > 0);

        QList<PGMeshNode> next = nodes;
        QList<int> nextShown = shown;
        bool canAct = true;
        if (change == QLatin1String("rename")) {
            next[25].name = QStringLiteral("renamed");
        } else if (change == QLatin1String("two")) {
            next[4].online = false;
            next[25].pending = false;
        } else if (change == QLatin1String("remove")) {
            // Taking n-20 out shifts the later devices down by one. With the last index dropped as
            // well, `nextShown` is 0 to 37 and ends at n-38, as before, so n-20 is the only device
            // that leaves the table; n-39 stays hidden.
            next.removeAt(20);
            nextShown.removeLast();
        } else if (change == QLatin1String("add")) {
            PGMeshNode n;
            n.id = QStringLiteral("n-new");
            n.name = QStringLiteral("newcomer");
            // The new device stands at index 20, so n-38 moves to index 39. Appending 39 to
            // `nextShown` keeps n-38 as the last row and n-39 hidden, and the view gains the new
            // row alone.
            next.insert(20, n);
            nextShown << 39;
        } else if (change == QLatin1String("look")) {
            canAct = false;
        } else if (change == QLatin1String("other")) {
            // Every id changes while the names stay, so no old row can be matched and the model
            // has to reset: rows are told apart by id, not by name.
            for (PGMeshNode& n : next)
                n.id += QLatin1Char('x');
        }
        // The spies are made after the first setRows and the view's setup, so they count only the
        // signals of the reload.
        QSignalSpy resets(&items, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&items, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(&items, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&items, &QAbstractItemModel::rowsInserted);
        items.setRows(next, nextShown, {}, pending, suffix, canAct);
        QCOMPARE(resets.size(), reset ? 1 : 0);
        QCOMPARE(items.rowCount(), int(nextShown.size()));
        // Holds for every change, a reset included: each row must read the device its index in
        // `nextShown` now points to, so a row that was kept can't go on showing an old record.
        for (int r = 0; r < items.rowCount(); ++r)
            QCOMPARE(items.cellText(r, MeshDeviceItems::Name), next.at(nextShown.at(r)).name);
        // A reset drops the view's current row, so nothing below applies to it.
        if (reset)
            return;
        QCOMPARE(changed.size(), changes); // one change per run of changed rows
        if (changes > 0) {
            // Argument 0 of dataChanged is the top left index and argument 1 the bottom right one.
            // Taking the first from the first signal and the second from the last spans all the
            // runs.
            QCOMPARE(changed.first().at(0).toModelIndex().row(), changedFrom);
            QCOMPARE(changed.last().at(1).toModelIndex().row(), changedTo);
            // The range has to reach the last column, or the view would leave part of a changed
            // row as it was.
            QCOMPARE(changed.last().at(1).toModelIndex().column(), MeshDeviceItems::ColumnCount - 1);
        }
        QCOMPARE(removed.size(), change == QLatin1String("remove") ? 1 : 0);
        // For rowsRemoved and rowsInserted, argument 0 is the parent and argument 1 the first row.
        if (!removed.isEmpty())
            QCOMPARE(removed.first().at(1).toInt(), 20);
        QCOMPARE(inserted.size(), change == QLatin1String("add") ? 1 : 0);
        if (!inserted.isEmpty())
            QCOMPARE(inserted.first().at(1).toInt(), 20);
        QCOMPARE(view.currentIndex().row(), currentAfter);
        // The row number may differ, but the device must not: the view's current index follows
        // n-25, which works only if the model reports each insertion and removal at its true
        // place.
        QCOMPARE(items.node(view.currentIndex().row()).id, QStringLiteral("n-25"));
        // It is the scroll bar's value that is kept, not the row at the top: a row added above
        // pushes the later ones down by one row height.
        QCOMPARE(view.verticalScrollBar()->value(), scrolled);
    }

    // The waiting list reloads in place too: the same devices keep the
    // current, selected row; a changed one updates its row alone, a gone one
    // is removed, a new one inserted; new owners' names change every row;
    // only another list resets.
    void waitingReloadKeepsTheRows_data()
    {
        // The columns mean the same as for the device table. The current row here is 3, so a
        // removal above it gives 2 and an insertion gives 4.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("changedFrom");
        QTest::addColumn<int>("changedTo");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("the same devices") << "same" << false << -1 << -1 << 0 << 3;
        QTest::newRow("one renamed") << "rename" << false << 3 << 3 << 1 << 3;
        QTest::newRow("one removed above") << "remove" << false << -1 << -1 << 0 << 2;
        QTest::newRow("one added above") << "add" << false << -1 << -1 << 0 << 4;
        // All six devices belong to one member, so one new name changes rows 0 to 5, an unbroken
        // run, in a single signal though no device changed.
        QTest::newRow("an owner's name changed") << "members" << false << 0 << 5 << 1 << 3;
        QTest::newRow("other devices") << "other" << true << -1 << -1 << 0 << -1;
    }
    void waitingReloadKeepsTheRows()
    {
        QFETCH(QString, change);
        QFETCH(bool, reset);
        QFETCH(int, changedFrom);
        QFETCH(int, changedTo);
        QFETCH(int, changes);
        QFETCH(int, currentAfter);
        QList<PGMeshNode> nodes;
        for (int i = 0; i < 6; ++i) {
            PGMeshNode n;
            n.id = QStringLiteral("w-%1").arg(i);
            n.name = QStringLiteral("waiting-%1").arg(i);
            // One shared owner for every device is what lets the "members" case touch every row by
            // changing a single member.
            n.user = QStringLiteral("u-1");
            n.pending = true;
            nodes << n;
        }
        QList<PGMeshMember> members{{QStringLiteral("u-1"), QStringLiteral("Ada"), {}, {}, QStringLiteral("u-1")}};
        MeshWaitingItems items;
        // This model has no list of indexes: each device it is given is a row, and the names of
        // the owners come from the members given with them.
        items.setRows(nodes, members);
        MeshListView view(&items, QStringLiteral("Devices waiting for approval"), 74, 4);
        view.resize(600, view.height());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(items.index(3));
        // Making a row current also selects it in this view. The starting state is checked so that
        // the same check after the reload says something.
        QVERIFY(view.selectionModel()->isRowSelected(3, {}));

        QList<PGMeshNode> next = nodes;
        QList<PGMeshMember> nextMembers = members;
        if (change == QLatin1String("rename"))
            next[3].name = QStringLiteral("renamed");
        else if (change == QLatin1String("remove"))
            next.removeAt(1);
        else if (change == QLatin1String("add")) {
            // The newcomer is a copy of the first device under another id, name included, so the
            // model must go by the id to see a new row rather than a device it already has.
            PGMeshNode n = nodes.at(0);
            n.id = QStringLiteral("w-new");
            next.insert(1, n);
        } else if (change == QLatin1String("members"))
            nextMembers[0].name = QStringLiteral("Ada L.");
        else if (change == QLatin1String("other"))
            for (PGMeshNode& n : next)
                n.id += QLatin1Char('x');
        QSignalSpy resets(&items, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&items, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(&items, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&items, &QAbstractItemModel::rowsInserted);
        items.setRows(next, nextMembers);
        QCOMPARE(resets.size(), reset ? 1 : 0);
        QCOMPARE(items.rowCount(), int(next.size()));
        for (int r = 0; r < items.rowCount(); ++r) {
            // Compares the whole record, so a kept row whose other fields are stale fails as well.
            QCOMPARE(items.node(r), next.at(r));
            // The owner is part of what is read aloud, so after a member's new name each row must
            // say "Signed in for Ada L.", not only the text that is drawn.
            QVERIFY(items.index(r).data(Qt::AccessibleTextRole).toString().contains(
                change == QLatin1String("members") ? QStringLiteral("Signed in for Ada L.") : QStringLiteral("Ada")));
        }
        if (reset)
            return;
        QCOMPARE(changed.size(), changes);
        if (changes > 0) {
            QCOMPARE(changed.first().at(0).toModelIndex().row(), changedFrom);
            QCOMPARE(changed.last().at(1).toModelIndex().row(), changedTo);
        }
        QCOMPARE(removed.size(), change == QLatin1String("remove") ? 1 : 0);
        if (!removed.isEmpty())
            QCOMPARE(removed.first().at(1).toInt(), 1);
        QCOMPARE(inserted.size(), change == QLatin1String("add") ? 1 : 0);
        QCOMPARE(view.currentIndex().row(), currentAfter);
        // The current row must still be device w-3 wherever it moved to.
        QCOMPARE(items.node(currentAfter).id, QStringLiteral("w-3"));
        QVERIFY(view.selectionModel()->isRowSelected(currentAfter, {}));
        // Exactly one row is selected: the selection moved with the device and did not stay behind
        // on the old row as well.
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
    }

    // The copy button beside a device's address copies it through the
    // clipboard, by click and by key, and shows "Copied" for a moment; a
    // device without an address has no button.
    void copyAddress()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("x"), {}});
        p.resize(1200, 900);
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value(); }));
        // Finds the first row of each kind. A device without an address is optional: if the data
        // has none, `without` stays -1 and that part is skipped, while a missing address row fails
        // the test.
        int withAddress = -1;
        int without = -1;
        for (int r = 0; r < p.items()->rowCount(); ++r) {
            if (p.items()->node(r).ipv4 && withAddress < 0)
                withAddress = r;
            if (!p.items()->node(r).ipv4 && without < 0)
                without = r;
        }
        QVERIFY(withAddress >= 0);
        const QModelIndex cell = p.items()->index(withAddress, MeshDeviceItems::Copy);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), QStringLiteral("Copy address"));
        QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Copy address"));
        // The click goes to the viewport, because an item view gets its mouse events there and
        // visualRect is in its coordinates. The panel is shown and given a size first so that the
        // cell has a rectangle to click.
        QTest::mouseClick(p.table()->viewport(), Qt::LeftButton, {}, p.table()->visualRect(cell).center());
        // Compared as a list, so one click must give exactly one copy.
        QCOMPARE(m_copied, QStringList{*p.items()->node(withAddress).ipv4});
        QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Copied"));
        // Moves the manual clock by just the time "Copied" is shown, so the test needs no real
        // wait and sees the label go back.
        m_timers->advance(PGCopyButton::doneMs);
        QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Copy address"));

        p.table()->setCurrentIndex(cell);
        // Keys go to the table itself, not to its viewport, and Space acts on the current cell.
        QTest::keyClick(p.table(), Qt::Key_Space);
        QCOMPARE(m_copied.size(), 2);
        if (without >= 0) {
            const QModelIndex none = p.items()->index(without, MeshDeviceItems::Copy);
            QVERIFY(!none.data(Qt::DecorationRole).isValid());
            QVERIFY(none.data(Qt::AccessibleTextRole).toString().isEmpty());
            // Called directly, past the missing button: a row without an address must leave the
            // clipboard alone, so the count stays at 2.
            p.copyAddress(without);
            QCOMPARE(m_copied.size(), 2);
        }
    }

    // Ctrl+C on a device's cell copies the whole value the cell stands for,
    // not the text it shows: a name of 5,000 characters whole and without
    // what the device calls itself, the address as the copy button copies
    // it, the state without its dot, a waiting device's whole name.
    void ctrlCCopiesTheWholeValue_data()
    {
        // `nodeId` is looked up in the list that `waiting` chooses, because n-5 is in both: as a
        // row of the whole table and in the list of waiting devices.
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value"); // "name", "ipv4", or the very text
        QTest::newRow("name") << false << "n-1" << int(MeshDeviceItems::Name) << "name";
        QTest::newRow("name of a waiting device") << false << "n-5" << int(MeshDeviceItems::Name) << "name";
        QTest::newRow("address") << false << "n-1" << int(MeshDeviceItems::Address) << "ipv4";
        QTest::newRow("copy button") << false << "n-1" << int(MeshDeviceItems::Copy) << "ipv4";
        QTest::newRow("last seen") << false << "n-1" << int(MeshDeviceItems::LastSeen) << "Online";
        QTest::newRow("waiting list") << true << "n-5" << 0 << "name";
    }
    void ctrlCCopiesTheWholeValue()
    {
        QFETCH(bool, waiting);
        QFETCH(QString, nodeId);
        QFETCH(int, column);
        QFETCH(QString, value);
        SignedIn s;
        QVERIFY(s.ready());
        // Changed on the platform before the panel is built, so that already its first load brings
        // the long names and no reload is needed.
        for (lp::MeshDevice& d : s.platform().state().meshDevices.networks[QStringLiteral("acme")].nodes) {
            if (d.id != QLatin1String("n-1") && d.id != QLatin1String("n-5"))
                continue;
            // Adds up to 5,000: 3 for the id, 1 for the dash, 4,995 times "a" and the final "z".
            // The id at the start keeps the two names different, and the "z" shows that the copied
            // text reaches the very end.
            d.name = d.id + QStringLiteral("-") + QStringLiteral("a").repeated(5000 - 5) + QStringLiteral("z");
            d.hostname = QStringLiteral("h").repeated(5000);
        }
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("acme-net.mesh.internal"), {}});
        p.resize(1200, 900);
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value(); }));
        MeshListView* table = waiting ? p.waitingTable() : p.table();
        // Fetched and checked in every row of the data, so a waiting list with another model fails
        // here rather than as a null pointer in the loop.
        auto* waitingItems = qobject_cast<MeshWaitingItems*>(p.waitingTable()->model());
        QVERIFY(waitingItems);
        int row = -1;
        const int rows = table->model()->rowCount();
        // Stops at the first match through `row < 0`; the QVERIFY after it turns an unknown id
        // into a clear failure.
        for (int r = 0; r < rows && row < 0; ++r)
            if ((waiting ? waitingItems->node(r) : p.items()->node(r)).id == nodeId)
                row = r;
        QVERIFY(row >= 0);
        const PGMeshNode n = waiting ? waitingItems->node(row) : p.items()->node(row);
        QCOMPARE(n.name.size(), 5000);
        // Resolves the table's keyword: "name" and "ipv4" stand for the device's own fields, and
        // any other value, such as "Online", is the expected text itself.
        const QString whole = value == QLatin1String("name") ? n.name : value == QLatin1String("ipv4") ? n.ipv4.value_or(QString()) : value;
        QVERIFY(!whole.isEmpty());
        const QModelIndex at = table->model()->index(row, column);
        // Keeps the test from passing for the wrong reason: were the shown text equal to the
        // value, copying the shown text would pass too.
        QVERIFY(at.data(Qt::DisplayRole).toString() != whole); // the cell shows more, or less, than the value
        table->setFocus();
        table->setCurrentIndex(at);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_copied.size(), 1);
        // Sizes are compared first, so a cut text fails with two numbers before two texts of
        // thousands of characters are compared.
        QCOMPARE(m_copied.last().size(), whole.size());
        QCOMPARE(m_copied.last(), whole);
        // Runs for the address and the copy button columns alike: the text from the keyboard is
        // the first entry, the text from the click the second, and both must be equal.
        if (value == QLatin1String("ipv4")) {
            // The row's copy button copies the same text.
            const QModelIndex button = p.items()->index(row, MeshDeviceItems::Copy);
            QTest::mouseClick(p.table()->viewport(), Qt::LeftButton, {}, p.table()->visualRect(button).center());
            QCOMPARE(m_copied.size(), 2);
            QCOMPARE(m_copied.last(), m_copied.first());
        }
    }

    // With the second field false the panel loads the same devices but offers nothing to act with:
    // no sign-in by link, an empty Actions cell and no Approve button.
    void viewerHasNoActions()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), false, QStringLiteral("x"), {}});
        p.show();
        // Waits for the devices alone. The members are not requested for such a viewer, so waiting
        // for them as well would run into the time limit.
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value(); }));
        QVERIFY(!p.linkSignIn());
        QCOMPARE(p.items()->cellText(0, MeshDeviceItems::Actions), QString());
        QVERIFY(!p.pendingRow()->approveButton());
        // The panel must not even ask for the members, so the check is on the requests the server
        // received and not on what is shown.
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh/members"), 0);
    }

    // The waiting device's decision: Approve waits for a tag, sends the tags
    // and the expiry box, and stays busy until the list is in again.
    void approve()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("x"), {}});
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value(); }));
        // The first waiting device, n-5, is chosen without a click.
        PGPendingRow* row = p.pendingRow();
        QCOMPARE(row->nodeId(), QStringLiteral("n-5"));
        QVERIFY(!row->approveButton()->isEnabled());
        QCOMPARE(row->approveButton()->toolTip(), QStringLiteral("Choose at least one tag"));
        // The box that turns key expiry off starts ticked, which is why the request below carries
        // disableExpiry as true though the test never touches the box.
        QVERIFY(row->noExpiry());
        row->picker()->chips().at(1)->click(); // tag:internal
        QVERIFY(row->approveButton()->isEnabled());
        row->approveButton()->click();
        // Checked right after the click, before the event loop runs again: the row has to lock at
        // once, chips included, so that the decision can't change while it is being sent.
        QVERIFY(row->busy());
        QVERIFY(!row->picker()->chips().first()->isEnabled());
        QVERIFY(waitUntil([&] { return s.session->notice() == std::optional<QString>("warehouse-scanner-3 approved"); }));
        const QList<lp::Request> j = s.server().journal();
        // Finds the request by the end of its path, since the device's id stands in the middle of
        // it.
        auto sent = std::find_if(j.begin(), j.end(), [](const lp::Request& r) { return r.path.endsWith("/approve"); });
        // The whole body is compared, so a field sent besides the tags and the expiry choice fails
        // too.
        QCOMPARE(sent->json(), (QJsonObject{{"tags", QJsonArray{"tag:internal"}}, {"disableExpiry", true}}));
        // The reload takes the approved device off the list, 3 down to 2, and the decision moves
        // on to the next one, n-6.
        QVERIFY(waitUntil([&] { return p.model()->waiting().size() == 2 && !p.model()->busy(); }));
        QCOMPARE(p.pendingRow()->nodeId(), QStringLiteral("n-6"));
    }

    // Each waiting device keeps its decision while another one is chosen:
    // the tags and the box come back as they were left. The decision has no
    // heading of its own.
    void decisionFollowsTheDevice()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("x"), {}});
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value(); }));
        QCOMPARE(p.pendingRow()->nodeId(), QStringLiteral("n-5"));
        p.pendingRow()->picker()->chips().at(1)->click(); // tag:internal
        // The box starts ticked, so this click clears it. Both parts of the decision now differ
        // from the defaults and can be recognised later.
        p.pendingRow()->expiryBox()->click();
        QCOMPARE(p.pendingRow()->tags(), QStringList{QStringLiteral("tag:internal")});
        QVERIFY(!p.pendingRow()->noExpiry());
        for (QLabel* l : p.findChildren<QLabel*>())
            QVERIFY2(!l->text().startsWith(QStringLiteral("Decision for")), qPrintable(l->text()));

        // Choosing n-6 must show its own untouched defaults: no tag, the box ticked and Approve
        // disabled. Nothing of n-5's decision may carry over.
        p.waitingTable()->setCurrentIndex(p.waitingTable()->model()->index(1, 0));
        QCOMPARE(p.pendingRow()->nodeId(), QStringLiteral("n-6"));
        QVERIFY(p.pendingRow()->tags().isEmpty());
        QVERIFY(p.pendingRow()->noExpiry());
        QVERIFY(!p.pendingRow()->approveButton()->isEnabled());

        // Back on n-5, the tag and the cleared box return, and with a tag chosen Approve is
        // enabled again.
        p.waitingTable()->setCurrentIndex(p.waitingTable()->model()->index(0, 0));
        QCOMPARE(p.pendingRow()->nodeId(), QStringLiteral("n-5"));
        QCOMPARE(p.pendingRow()->tags(), QStringList{QStringLiteral("tag:internal")});
        QVERIFY(!p.pendingRow()->noExpiry());
        QVERIFY(!p.pendingRow()->expiryBox()->isChecked());
        QVERIFY(p.pendingRow()->approveButton()->isEnabled());

        // A reload keeps it too.
        bool reloaded = false;
        // Loads through the model with a callback. It sets a local variable by reference, so the
        // wait for it also makes sure the callback has run before the test ends.
        p.model()->load([&] { reloaded = true; });
        QVERIFY(waitUntil([&] { return reloaded; }));
        QCOMPARE(p.pendingRow()->nodeId(), QStringLiteral("n-5"));
        QCOMPARE(p.pendingRow()->tags(), QStringList{QStringLiteral("tag:internal")});
    }

    // The rename sheet lower-cases as it is typed, follows the name rule and
    // closes after the change; a refusal keeps it open with the input.
    void renameSheet()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("acme-net.mesh.internal"), {}});
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value(); }));
        // Opening goes through the model: setOpen records which sheet is wanted and for which
        // device, and the panel makes the sheet, which sheet() then returns. With nothing open
        // sheet() is null.
        p.model()->setOpen(MeshDevicesModel::Open::Rename, nodeOf(p, "n-1"));
        auto* sheet = qobject_cast<PGRenameSheet*>(p.sheet());
        QVERIFY(sheet);
        QCOMPARE(sheet->field()->text(), QStringLiteral("ada-laptop"));
        QVERIFY(!sheet->renameButton()->isEnabled()); // unchanged
        // Everything is selected first so that the typed keys replace the old name rather than
        // being added to it.
        sheet->field()->selectAll();
        QTest::keyClicks(sheet->field(), QStringLiteral("Build-Runner-2"));
        QCOMPARE(sheet->field()->text(), QStringLiteral("build-runner-2"));
        // While the name is valid the hint previews the full DNS name, made of the lower-cased
        // name and the suffix given to the panel.
        QCOMPARE(sheet->fieldLabel()->hintLabel()->text(), QStringLiteral("build-runner-2.acme-net.mesh.internal"));
        // The space makes the name invalid, so the hint changes to the rule and the button is
        // disabled, without a request being sent.
        QTest::keyClicks(sheet->field(), QStringLiteral(" x"));
        QCOMPARE(sheet->fieldLabel()->hintLabel()->text(), QStringLiteral("Lowercase letters, digits and dashes, up to 63."));
        QVERIFY(!sheet->renameButton()->isEnabled());
        // A valid name that another device, n-2, already has. The field's own rule accepts it, so
        // the refusal has to come from the server.
        sheet->field()->setText(QStringLiteral("build-runner-2"));
        sheet->renameButton()->click(); // taken: refused
        // Both are needed: the request has to be over and its notice shown before the state of the
        // sheet says anything.
        QVERIFY(waitUntil([&] { return !p.model()->busy() && s.session->notice().has_value(); }));
        QVERIFY(s.session->notice()->startsWith(QStringLiteral("That did not work: ")));
        // The same object, not merely a sheet of the same kind: a new one would have lost what was
        // typed.
        QCOMPARE(p.sheet(), sheet);
        QCOMPARE(sheet->field()->text(), QStringLiteral("build-runner-2"));
        sheet->field()->setText(QStringLiteral("ada-main"));
        sheet->renameButton()->click();
        QVERIFY(waitUntil([&] { return s.session->notice() == std::optional<QString>("Renamed to ada-main"); }));
        QVERIFY(!p.sheet());
    }

    // A device named with a mebibyte: the rename sheet holds slices of the
    // name (its title and the warning) and the field shows its start and end
    // within a DNS name's most, so the sheet opens without laying the name
    // out whole; the unedited field still stands for the whole (invalid)
    // name, and a typed name is saved as typed.
    void renameSheetOfALongName()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("acme-net.mesh.internal"), {}});
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value(); }));
        PGMeshNode n = nodeOf(p, "n-1");
        // 1,048,576 characters, set on the copy that is handed to the sheet; the device in the
        // panel's model keeps its short name.
        n.name = QString(1 << 20, QLatin1Char('d'));
        p.model()->setOpen(MeshDevicesModel::Open::Rename, n);
        auto* sheet = qobject_cast<PGRenameSheet*>(p.sheet());
        QVERIFY(sheet);
        QVERIFY(FieldText::tooLong(sheet->field()));
        QVERIFY(sheet->field()->text().size() <= 253);
        QVERIFY(sheet->field()->text().startsWith(QStringLiteral("ddd")));
        // What the field shows and what it stands for are two things here: text() is a slice of at
        // most 253 characters, while FieldText::value() gives the whole name for as long as the
        // field is unedited.
        QCOMPARE(FieldText::value(sheet->field()), n.name);
        QVERIFY(sheet->windowTitle().size() <= ShownText::HeldMost);
        // Goes through every label of the sheet, so a text added to it later is held to the same
        // bound without a new check.
        for (QLabel* l : sheet->findChildren<QLabel*>())
            QVERIFY2(l->text().size() <= ShownText::HeldMost, qPrintable(QString::number(l->text().size())));
        QVERIFY(!sheet->renameButton()->isEnabled()); // not a valid name
        // End and a key: the name too long to edit here is replaced by what
        // was typed, never kept as a slice with the key after it.
        sheet->field()->setFocus();
        // End puts the cursor behind the slice, the place where a typed letter would otherwise be
        // appended to it. The result is "ada", lower-cased like any other typed name.
        QTest::keyClick(sheet->field(), Qt::Key_End);
        QTest::keyClicks(sheet->field(), QStringLiteral("Ada"));
        QCOMPARE(FieldText::value(sheet->field()), QStringLiteral("ada"));
        QVERIFY(sheet->renameButton()->isEnabled());
    }

    // The rename and remove sheets of a device with a valid 63-character
    // name keep everything inside their 440 px: the remove sheet's caption
    // says the whole name over more than one line and its message wraps, the
    // rename sheet's hint and warning wrap, and no field or text reaches past
    // the sheet's edge.
    void sheetsOfA63CharacterName_data()
    {
        QTest::addColumn<QString>("name");
        // A run of one letter offers no place to break a line.
        QTest::newRow("letters") << QString(63, QLatin1Char('d'));
        // Twelve times 5 characters and 3 more make 63, the same length as the other row, but with
        // dashes, where a line may break.
        QTest::newRow("dashes") << QStringLiteral("ab12-").repeated(12) + QStringLiteral("xyz");
    }
    void sheetsOfA63CharacterName()
    {
        QFETCH(QString, name);
        // Makes sure the rows stay within the name rule: with an invalid name the hint would show
        // the rule in place of the long DNS name.
        QVERIFY(MeshDeviceText::validName(name));
        SignedIn s;
        QVERIFY(s.ready());
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("acme-net.mesh.internal"), {}});
        // A low window on purpose: the sheets have to keep their buttons inside it although the
        // wrapped texts make them taller.
        p.resize(900, 560);
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value(); }));
        PGMeshNode n = nodeOf(p, "n-1");
        n.name = name;

        p.model()->setOpen(MeshDevicesModel::Open::Rename, n);
        auto* rename = qobject_cast<PGRenameSheet*>(p.sheet());
        QVERIFY(rename);
        QVERIFY(QTest::qWaitForWindowExposed(rename));
        QCoreApplication::processEvents();
        QCOMPARE(rename->width(), 440);
        QCOMPARE(rename->field()->text(), name);
        QVERIFY(!rename->renameButton()->isEnabled()); // unchanged
        Label* hint = rename->fieldLabel()->hintLabel();
        QCOMPARE(hint->text(), name + QStringLiteral(".acme-net.mesh.internal"));
        // Two line heights or more prove that the text wrapped. QTRY_VERIFY asks again for a
        // while, because a label's height follows its width only after the layout has run.
        QTRY_VERIFY(hint->height() >= 2 * hint->fontMetrics().lineSpacing());
        auto* warning = rename->findChild<PGBanner*>();
        QVERIFY(warning);
        QVERIFY(warning->textLabel()->text().contains(name + QStringLiteral(".acme-net.mesh.internal")));
        QTRY_VERIFY(warning->textLabel()->height() >= 2 * warning->textLabel()->fontMetrics().lineSpacing());
        // Collects what reaches past the sheet's edge as texts, so a failure names the pieces and
        // doesn't just report that there are some.
        QStringList outside = outsideOf(rename);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
        QVERIFY(insideWindow(rename->renameButton(), p.window()));
        // The first sheet is closed, and seen to be gone, before the next is opened from the same
        // model.
        rename->reject();
        QVERIFY(!p.sheet());

        p.model()->setOpen(MeshDevicesModel::Open::Remove, n);
        auto* remove = qobject_cast<PGTypeToConfirmSheet*>(p.sheet());
        QVERIFY(remove);
        QVERIFY(QTest::qWaitForWindowExposed(remove));
        QCoreApplication::processEvents();
        QCOMPARE(remove->width(), 440);
        Label* caption = remove->fieldLabel()->captionLabel();
        // The label's text itself is in capitals, the name included, so the comparison is made in
        // upper case as well.
        QCOMPARE(caption->text(), (QStringLiteral("Type ") + name + QStringLiteral(" to confirm")).toUpper());
        QTRY_VERIFY(caption->height() >= 2 * caption->fontMetrics().lineSpacing());
        Label* message = remove->messageLabel();
        QVERIFY(message->text().endsWith(QStringLiteral("This can't be undone.")));
        QTRY_VERIFY(message->height() >= 2 * message->fontMetrics().lineSpacing());
        outside = outsideOf(remove);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
        QVERIFY(insideWindow(remove->confirmButton(), p.window()));
        // The name is typed as the device spells it, in lower case, and is accepted although the
        // caption above the field shows it in capitals.
        remove->field()->setText(name);
        QVERIFY(remove->confirmButton()->isEnabled());
    }

    void tagsAndRemoveSheets()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("x"), {}});
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value(); }));
        PGMeshNode n = nodeOf(p, "n-3");
        // One tag of each kind: the waiting tag, which the sheet never offers; a tag from the
        // policy; and "tag:old", which the device has but the policy doesn't.
        n.tags = QList<QString>{"tag:bremlo-pending", "tag:internal", "tag:old"};
        p.model()->setOpen(MeshDevicesModel::Open::Tags, n);
        auto* tags = qobject_cast<PGTagsSheet*>(p.sheet());
        QVERIFY(tags);
        // The offered tags are the policy's two, then the device's own old one, so that it can be
        // seen and taken off. The waiting tag is missing from the options and from the chosen
        // tags.
        QCOMPARE(tags->picker()->options(), (QStringList{"tag:server", "tag:internal", "tag:old"}));
        QCOMPARE(tags->tags(), (QStringList{"tag:internal", "tag:old"}));
        // An old tag is offered only while it is chosen, so this click takes its chip away and
        // three options become two.
        tags->picker()->chips().at(2)->click(); // tag:old off: no longer offered
        QCOMPARE(tags->picker()->options(), (QStringList{"tag:server", "tag:internal"}));
        // Takes off the last chosen tag; a device can't be saved with none.
        tags->picker()->chips().at(1)->click();
        QVERIFY(!tags->saveButton()->isEnabled());
        tags->reject(); // Escape
        QVERIFY(!p.sheet());
        // Closing the sheet by Escape must reach the model too, or it would still hold a sheet as
        // open.
        QCOMPARE(p.model()->open(), MeshDevicesModel::Open::None);

        p.model()->setOpen(MeshDevicesModel::Open::Remove, nodeOf(p, "n-4"));
        auto* remove = qobject_cast<PGTypeToConfirmSheet*>(p.sheet());
        QVERIFY(remove);
        QCOMPARE(remove->field()->placeholderText(), QStringLiteral("grace-phone"));
        // One space too many doesn't match: the typed name is compared untrimmed.
        remove->field()->setText(QStringLiteral("grace-phone "));
        QVERIFY(!remove->confirmButton()->isEnabled());
        remove->field()->setText(QStringLiteral("grace-phone"));
        remove->confirmButton()->click();
        // Read right after the click, before any reply can arrive: the sheet locks its field while
        // the removal runs.
        QVERIFY(remove->field()->isEnabled() == false); // busy while it runs
        QVERIFY(waitUntil([&] { return s.session->notice() == std::optional<QString>("grace-phone removed"); }));
        QVERIFY(!p.sheet());
    }

    // A tag of 1 MiB in the policy's tagOwners: its chip on the waiting
    // device's row, in the Tags sheet and in the key wizard holds a bounded
    // slice (its text, its name, its width), while the tag it chooses, shows
    // as chosen and sends is the whole tag.
    void longTagChipsHoldSlices()
    {
        SignedIn s;
        QVERIFY(s.ready());
        QString huge = QStringLiteral("tag:huge");
        // Adds whole pieces until the tag has at least 1,048,576 characters; it may end a little
        // longer, which doesn't matter, as the checks compare with `huge` itself.
        while (huge.size() < (1 << 20))
            huge += QStringLiteral("-lengthened-by-the-server");
        // Written before the panel exists, so the first policy it reads has the long tag. The
        // waiting tag is among the owners too, and the options below must leave it out.
        s.platform().state().neighbours.setMeshPolicyContent(
            QStringLiteral("acme"),
            QStringLiteral("{\n  \"tagOwners\": {\n    \"tag:server\": [\"autogroup:admin\"],\n    \"") + huge
                + QStringLiteral("\": [\"autogroup:admin\"],\n    \"tag:bremlo-pending\": [\"autogroup:admin\"],\n  },\n}"));
        // Returns null when the chip isn't there and also when any chip in the picker breaks a
        // bound, so a single QVERIFY on the result checks all chips as well as finding the one.
        const auto hugeChip = [&](PGTagPicker* picker) -> QAbstractButton* {
            QAbstractButton* found = nullptr;
            for (QAbstractButton* chip : picker->chips()) {
                // Every chip holds a slice and is no wider than a short tag's few hundred pixels.
                if (chip->text().size() > ShownText::HeldMost || chip->accessibleName().size() > ShownText::HeldMost
                    || chip->sizeHint().width() > 400)
                    return nullptr;
                // Found by the start of its text, since the chip holds only a slice of the tag;
                // "-lengthened" follows "tag:huge" directly.
                if (chip->text().startsWith(QStringLiteral("tag:huge-lengthened")))
                    found = chip;
            }
            return found;
        };

        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("x"), {}});
        p.resize(900, 700);
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value() && p.pendingRow(); }));
        PGPendingRow* row = p.pendingRow();
        // The picker's options are the whole tags. Only the chips are cut, and the test relies on
        // that difference throughout.
        QCOMPARE(row->picker()->options(), (QStringList{QStringLiteral("tag:server"), huge}));
        QAbstractButton* chip = hugeChip(row->picker());
        QVERIFY(chip);
        QVERIFY(!chip->isChecked());
        chip->click();
        QCOMPARE(row->tags(), QStringList{huge});
        QVERIFY(chip->isChecked()); // shown as chosen by the whole tag
        row->approveButton()->click();
        QVERIFY(waitUntil([&] { return !p.model()->busy(); }));
        const QList<lp::Request> j = s.server().journal();
        const auto sent = std::find_if(j.begin(), j.end(), [](const lp::Request& r) { return r.path.endsWith("/approve"); });
        // Checked before use: without such a request the iterator would be the end of the list.
        QVERIFY(sent != j.end());
        QCOMPARE(sent->json().value(QStringLiteral("tags")).toArray(), QJsonArray{huge});

        PGMeshNode n = nodeOf(p, "n-3");
        // The device now carries the long tag itself, so the sheet has to show it as chosen from
        // the start.
        n.tags = QList<QString>{huge};
        p.model()->setOpen(MeshDevicesModel::Open::Tags, n);
        auto* tags = qobject_cast<PGTagsSheet*>(p.sheet());
        QVERIFY(tags);
        chip = hugeChip(tags->picker());
        QVERIFY(chip);
        QVERIFY(chip->isChecked());
        chip->click();
        QVERIFY(tags->tags().isEmpty());
        // The same chip can be clicked again because this tag is in the policy and stays offered
        // when it is off, unlike "tag:old" in the test above.
        chip->click();
        QCOMPARE(tags->tags(), QStringList{huge});
        tags->reject();

        // Made on the heap and deleted by hand at the end. No key is made in this test, so
        // reject() is free to close it; the lock that wizard() checks applies to the step that
        // shows a key.
        auto* w = new PGKeyWizard(s.session.get(), QStringLiteral("acme"), QStringLiteral("tag:bremlo-pending"), [] {});
        w->present();
        QVERIFY(waitUntil([&] { return !w->model()->members().isEmpty(); }));
        // A template has to be chosen first; the wait that follows is for the tag options of the
        // next step.
        w->templateButtons().at(1)->click();
        QVERIFY(waitUntil([&] { return w->model()->tagOptions().has_value(); }));
        PGTagPicker* picker = w->findChild<PGTagPicker*>();
        QVERIFY(picker);
        // A second wait, because the model having the options doesn't yet mean that the picker
        // shows them.
        QVERIFY(waitUntil([&] { return picker->options().contains(huge); }));
        chip = hugeChip(picker);
        QVERIFY(chip);
        chip->click();
        QVERIFY(w->model()->tags().contains(huge));
        w->reject();
        delete w;
    }

    // The type-to-confirm sheet: a device's name matches in any canonically
    // equivalent spelling, a person's network name only in the very same
    // characters; a match hands on what was typed.
    void typeToConfirmMatch_data()
    {
        QTest::addColumn<bool>("match"); // true: canonical (a device's name); false: exact (the default)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        const bool canonical = true;
        const bool exact = false;
        // The same word in two spellings: one character for the last letter, or an "e" followed by
        // a combining accent. They look alike and are canonically equivalent but differ in length,
        // 4 against 5.
        const QString composed = QStringLiteral("jos\u00e9");
        const QString decomposed = QStringLiteral("jose\u0301");
        QTest::newRow("canonical, same") << canonical << composed << true;
        QTest::newRow("canonical, decomposed") << canonical << decomposed << true;
        // A canonical match forgives the spelling of a letter, not a space too many or, in the
        // next row, another case.
        QTest::newRow("canonical, trailing space") << canonical << composed + QLatin1Char(' ') << false;
        QTest::newRow("canonical, other case") << canonical << QStringLiteral("JOS\u00c9") << false;
        QTest::newRow("exact, same") << exact << composed << true;
        QTest::newRow("exact, decomposed") << exact << decomposed << false;
        // An empty field must not count as a match, or the button would be enabled as soon as the
        // sheet opens.
        QTest::newRow("exact, empty") << exact << QString() << false;
    }
    void typeToConfirmMatch()
    {
        QFETCH(bool, match);
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        QStringList confirmed;
        // Built directly, without a session or a panel. The last argument chooses the comparison:
        // the one for device names, or an empty Same, which leaves the sheet to its exact default.
        PGTypeToConfirmSheet sheet(QStringLiteral("Remove?"), QStringLiteral("Gone for good."), QStringLiteral("jos\u00e9"),
                                   QStringLiteral("Remove"), {}, [&](const QString& t) { confirmed << t; }, nullptr,
                                   match ? PGTypeToConfirmSheet::Same(&MeshDeviceText::confirms) : PGTypeToConfirmSheet::Same());
        sheet.field()->setText(typed);
        QCOMPARE(sheet.confirmButton()->isEnabled(), enabled);
        // Clicked in every row: a disabled button emits nothing, so the list stays empty when the
        // text doesn't match.
        sheet.confirmButton()->click();
        // The callback must get the text as typed, so in the decomposed row it is the 5-character
        // spelling and not the sheet's own.
        QCOMPARE(confirmed, enabled ? QStringList{typed} : QStringList{});
    }

    // The two questions: Cancel sends nothing; the named button runs it.
    void questions()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("x"), {}});
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value(); }));
        // These two are asked through the installed Confirmer and not shown as a sheet of the
        // panel, so the test reads the question from the manual confirmer and answers it there.
        p.model()->setOpen(MeshDevicesModel::Open::Quarantine, nodeOf(p, "n-2"));
        QCOMPARE(m_confirmer->asked().last().title, QStringLiteral("Cut off build-runner-2?"));
        QVERIFY(m_confirmer->asked().last().destructive);
        QVERIFY(m_confirmer->answer(false));
        // A refused question also has to reset the model, or the next setOpen would start from one
        // that still counts as open.
        QCOMPARE(p.model()->open(), MeshDevicesModel::Open::None);
        p.model()->setOpen(MeshDevicesModel::Open::SignOut, nodeOf(p, "n-1"));
        QCOMPARE(m_confirmer->asked().last().confirm, QStringLiteral("Sign out"));
        QVERIFY(m_confirmer->answer(true));
        QVERIFY(waitUntil([&] { return s.session->notice() == std::optional<QString>("ada-laptop signed out"); }));
        // Checked last, after the sign-out has gone through: a cut-off request sent in spite of
        // Cancel would have reached the server by now.
        QCOMPARE(s.server().count("POST", "/api/projects/{ws}/mesh/nodes/{id}/quarantine"), 0);
    }

    // Signing in a device by its link needs the link and the member it is for. Each is supplied in
    // turn to see that neither alone is enough.
    void linkSignIn()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("x"), {}});
        p.show();
        QVERIFY(waitUntil([&] { return !p.model()->members().isEmpty() && p.model()->nodes().has_value(); }));
        PGLinkSignIn* l = p.linkSignIn();
        QCOMPARE(l->memberChooser()->options().size(), 5);
        QCOMPARE(l->memberChooser()->options().at(4).second, QStringLiteral("ops@legacy.example (member)"));
        QTest::keyClicks(l->linkField(), QStringLiteral("https://acme-net.mesh.bremlo.example/register/abcdefgh"));
        QVERIFY(!l->signInButton()->isEnabled());
        // Emits the chooser's signal directly, which stands for picking a member without opening
        // its list.
        emit l->memberChooser()->picked(QStringLiteral("u-grace"));
        QVERIFY(l->signInButton()->isEnabled());
        l->signInButton()->click();
        QVERIFY(waitUntil([&] { return s.session->notice() == std::optional<QString>("Device signed in"); }));
        QVERIFY(l->linkField()->text().isEmpty());
        // Seven devices become eight, so the panel has loaded its list again after the sign-in,
        // without being asked to.
        QVERIFY(waitUntil([&] { return p.model()->nodes()->size() == 8; }));
    }

    // Approves one route through the card, then checks the two cases that have no button: a route
    // with a problem and a viewer who may not act.
    void routesCard()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGRoutesCard card(s.session.get(), QStringLiteral("acme"), true);
        card.show();
        QVERIFY(waitUntil([&] { return card.model()->visible(); }));
        QCOMPARE(card.subLabel()->text(),
                 QStringLiteral("2 offered and not approved: devices don't use them until you approve"));
        card.press(1); // build-runner-2's 10.20.0.0/16
        QCOMPARE(m_confirmer->asked().last().title, QStringLiteral("Route 10.20.0.0/16 through build-runner-2?"));
        QVERIFY(m_confirmer->answer(true));
        QVERIFY(waitUntil([&] { return s.session->notice() == std::optional<QString>("Route approved"); }));
        // The notice comes from the answer to the request, the line from the reload after it, so
        // each has its own wait.
        QVERIFY(waitUntil([&] { return card.items()->line(1).approved; }));
        QCOMPARE(card.items()->line(5).problem, std::optional<QString>("it overlaps the network's own addresses"));
        card.press(5); // a route with a problem has no button
        QCOMPARE(m_confirmer->asked().size(), 1);

        // The viewer's card is never shown; its model loads all the same, which is enough to read
        // the lines.
        PGRoutesCard viewer(s.session.get(), QStringLiteral("acme"), false);
        QVERIFY(waitUntil([&] { return viewer.model()->visible(); }));
        for (int i = 0; i < viewer.items()->rowCount(); ++i)
            QVERIFY(!viewer.items()->line(i).ask);
    }

    // Ctrl+C on a line of the routes card or the key list copies the value
    // without what is drawn with it: a device's name without its house, dot
    // and note, a route or the exit node without the indent and circle, a
    // key's label without the line under it, its tags without the approval
    // line.
    void routeAndKeyCellsCopyTheirValue_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("copied");
        QTest::newRow("device offering routes") << false << 0 << int(MeshRouteItems::Line) << "build-runner-2";
        QTest::newRow("route") << false << 1 << int(MeshRouteItems::Line) << "10.20.0.0/16";
        QTest::newRow("exit node") << false << 3 << int(MeshRouteItems::Line) << "Exit node (the internet)";
        QTest::newRow("key label") << true << 0 << int(MeshKeyItems::Label) << "Warehouse scanners";
        QTest::newRow("key tags") << true << 0 << int(MeshKeyItems::Tags) << "tag:warehouse";
    }
    void routeAndKeyCellsCopyTheirValue()
    {
        QFETCH(bool, keys);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, copied);
        SignedIn s;
        QVERIFY(s.ready());
        PGRoutesCard card(s.session.get(), QStringLiteral("acme"), true);
        PGKeysPanel panel(s.session.get(), QStringLiteral("acme"), true, [] {});
        // Both widgets are built, but only the chosen one is shown and waited for.
        QWidget& shown = keys ? static_cast<QWidget&>(panel) : static_cast<QWidget&>(card);
        shown.resize(1100, 600);
        shown.show();
        // For keys the members are waited for too, since the line under a label names who made the
        // key; it is part of what must stay out of the copy.
        QVERIFY(waitUntil([&] { return keys ? panel.model()->keys().has_value() && !panel.model()->members().isEmpty()
                                            : card.model()->visible(); }));
        MeshListView* table = keys ? panel.table() : card.table();
        QVERIFY(row < table->model()->rowCount());
        const QModelIndex at = table->model()->index(row, column);
        QVERIFY(at.data(Qt::DisplayRole).toString() != copied);
        // Together with the check before it: the cell shows the value and something more, so a
        // copy of the shown text couldn't pass.
        QVERIFY(at.data(Qt::DisplayRole).toString().contains(copied));
        table->setFocus();
        table->setCurrentIndex(at);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_copied, QStringList{copied});
    }

    // The keys and routes lists reload (after a key is made or revoked, a
    // route approved or removed) in place: a row added or gone above moves
    // the current row with its record; a list that keeps no row resets.
    void keysAndRoutesReloadInPlace_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::addColumn<QString>("change");
        // The current row starts at 2 in every case, so one row added above gives 3 and one gone
        // above gives 1.
        QTest::addColumn<int>("currentAfter"); // -1: the list reset
        QTest::newRow("keys, the same") << true << "same" << 2;
        QTest::newRow("keys, one made") << true << "added" << 3;
        QTest::newRow("keys, one gone above") << true << "gone" << 1;
        QTest::newRow("keys, others") << true << "others" << -1;
        QTest::newRow("routes, the same") << false << "same" << 2;
        QTest::newRow("routes, a device added above") << false << "added" << 3;
        QTest::newRow("routes, a route gone above") << false << "gone" << 1;
        QTest::newRow("routes, other devices") << false << "others" << -1;
    }
    void keysAndRoutesReloadInPlace()
    {
        QFETCH(bool, keys);
        QFETCH(QString, change);
        QFETCH(int, currentAfter);
        // Makes keys that differ only in the id and the label built from it, so a row can be
        // recognised by its text after it has moved.
        const auto keyList = [](const QStringList& ids) {
            QList<PGMeshKey> out;
            for (const QString& id : ids) {
                PGMeshKey k;
                k.id = id;
                k.label = QStringLiteral("Key ") + id;
                k.templateName = QStringLiteral("server");
                k.state = QStringLiteral("active");
                out << k;
            }
            return out;
        };
        const auto device = [](const QString& id, const QStringList& routes) {
            PGRouteDevice d;
            d.nodeId = id;
            d.name = QStringLiteral("device ") + id;
            for (const QString& r : routes)
                d.routes << PGRouteDevice::Route{r, true, false, std::nullopt};
            return d;
        };
        MeshKeyItems keyItems;
        MeshRouteItems routeItems;
        QAbstractItemModel* model = keys ? static_cast<QAbstractItemModel*>(&keyItems) : &routeItems;
        QList<PGRouteDevice> devices{device("a", {"10.1.0.0/16", "10.2.0.0/16"}), device("b", {"10.3.0.0/16"})};
        if (keys)
            keyItems.setRows(keyList({"k1", "k2", "k3", "k4"}), {}, true);
        else
            routeItems.setRows(devices, MeshRoutesModel::lines(devices, true));
        MeshListView view(model, QStringLiteral("List"), 40, 8);
        view.resize(800, view.height());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(model->index(2, 0)); // key k3; the route 10.2.0.0/16
        // The text of the current row before the reload; afterwards the row may have another
        // number but must read the same.
        const QString before = model->index(2, 0).data(Qt::DisplayRole).toString();

        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        if (keys) {
            QStringList ids{"k1", "k2", "k3", "k4"};
            if (change == QLatin1String("added"))
                ids.prepend(QStringLiteral("k0"));
            else if (change == QLatin1String("gone"))
                ids.removeAt(0);
            else if (change == QLatin1String("others"))
                ids = {"x1", "x2", "x3"};
            keyItems.setRows(keyList(ids), {}, true);
        } else {
            if (change == QLatin1String("added"))
                devices.prepend(device("new", {}));
            else if (change == QLatin1String("gone"))
                devices[0].routes.removeFirst();
            else if (change == QLatin1String("others"))
                devices = {device("x", {"10.9.0.0/16"})};
            // The lines are worked out from the same devices that are handed over, so the two
            // arguments have to be made together or the rows would not fit their devices.
            routeItems.setRows(devices, MeshRoutesModel::lines(devices, true));
        }
        QCOMPARE(resets.size(), currentAfter < 0 ? 1 : 0);
        if (currentAfter < 0)
            return;
        QCOMPARE(view.currentIndex().row(), currentAfter);
        QCOMPARE(view.currentIndex().data(Qt::DisplayRole).toString(), before);
        // An equal list must not send dataChanged either: rows are compared with their old
        // records, not redrawn to be on the side of caution.
        if (change == QLatin1String("same")) // nothing to redraw
            QCOMPARE(changed.size(), 0);
        for (int r = 0; r < model->rowCount(); ++r) // every row reads its new record
            QVERIFY(!model->index(r, 0).data(Qt::DisplayRole).toString().isEmpty());
    }

    // Server text in a Mesh tooltip shows as written: a name that is markup,
    // a link and a local image stays literal in every table and the pill.
    void hostileTooltips_data()
    {
        // The enum is carried as an int, a type Qt Test can store and fetch as it is, and is cast
        // back in the test.
        QTest::addColumn<int>("where");
        QTest::newRow("Mesh table cell") << int(Tip::Table);
        QTest::newRow("status reason") << int(Tip::StatusPill);
        QTest::newRow("device IPv6") << int(Tip::DeviceAddress);
        QTest::newRow("device offered routes") << int(Tip::DeviceRoutes);
        QTest::newRow("device actions") << int(Tip::DeviceActions);
        QTest::newRow("key revoke") << int(Tip::KeyRevoke);
        QTest::newRow("chooser hint") << int(Tip::ChooserHint);
    }
    void hostileTooltips()
    {
        QFETCH(int, where);
        QString expected;
        const QString tip = tipOf(Tip(where), hostileName(), &expected);
        // Compares what a reader sees, through shownTip, and not the raw tooltip: the raw one may
        // be escaped, while `expected` holds the name as the server sent it.
        QCOMPARE(shownTip(tip), expected);
        // A name without markup stays as it was.
        QCOMPARE(tipOf(Tip(where), QStringLiteral("plain-name"), &expected), expected);
    }

    // Checks the cells of the key list in several states, then revokes one key from the question
    // to the reloaded row.
    void keysPanel()
    {
        SignedIn s;
        QVERIFY(s.ready());
        int newKey = 0;
        PGKeysPanel p(s.session.get(), QStringLiteral("acme"), true, [&] { ++newKey; });
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->keys().has_value() && !p.model()->members().isEmpty(); }));
        QCOMPARE(p.items()->rowCount(), 5);
        QCOMPARE(p.items()->columnCount(), 9);
        // section from 1 drops the first line, the label, and leaves the line below it.
        QCOMPARE(p.items()->cellText(0, MeshKeyItems::Label).section('\n', 1), QStringLiteral("Made 32d ago by Grace Hopper"));
        QCOMPARE(p.items()->cellText(2, MeshKeyItems::For), QStringLiteral("Personal device\nLinus Wu"));
        QCOMPARE(p.items()->cellText(3, MeshKeyItems::Revoke), QString()); // revoked
        // A failed revoke leaves the key active and says so on the cell's second line.
        QCOMPARE(p.items()->cellText(4, MeshKeyItems::State), QStringLiteral("Active\nRevoke didn't go through"));
        // Row 3 is revoked, so asking for it must be ignored: no question is put. Row 1 is active
        // and gives the first one.
        p.askRevoke(3);
        QCOMPARE(m_confirmer->asked().size(), 0);
        p.askRevoke(1);
        QCOMPARE(m_confirmer->asked().last().title, QStringLiteral("Revoke Build runner?"));
        QCOMPARE(m_confirmer->asked().last().confirm, QStringLiteral("Revoke key"));
        QVERIFY(m_confirmer->answer(true));
        QVERIFY(waitUntil([&] { return s.session->notice() == std::optional<QString>("Build runner revoked"); }));
        // The notice alone doesn't show that the list was loaded again; the Revoke cell becoming
        // empty does.
        QVERIFY(waitUntil([&] { return p.items()->cellText(1, MeshKeyItems::Revoke).isEmpty(); }));
    }

    // Each cell of a device row draws its parts in their own colours: the
    // name stays in the text colour beside a "Cut off" or "Waiting" chip,
    // only the waiting tag is in warn among the owner and tags, the DNS name
    // is cut in the middle, the dot tells online from offline.
    void deviceCellsDrawTheirParts_data()
    {
        QTest::addColumn<bool>("cutOff");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("expected");
        // A named empty list, because the values streamed into a data row must have exactly the
        // type of their column.
        const QStringList none;
        // Both states are set, and only the cut-off chip may appear: being cut off outranks
        // waiting.
        QTest::newRow("cut off and waiting: only the cut-off chip")
            << true << true << QString() << none << false << int(MeshDeviceItems::Name)
            << QStringList{"box@text", "tag Cut off@bad", "/Calls itself BOX-1@faint"};
        QTest::newRow("waiting") << false << true << QString() << none << false << int(MeshDeviceItems::Name)
                                 << QStringList{"box@text", "tag Waiting@warn", "/Calls itself BOX-1@faint"};
        QTest::newRow("neither") << false << false << QString() << none << false << int(MeshDeviceItems::Name)
                                 << QStringList{"box@text", "/Calls itself BOX-1@faint"};
        // The two tags get different colours: a usual one is muted, the waiting one is in warn.
        // The owner is shown by the id as no member is known by it.
        QTest::newRow("owner and tags, the waiting tag in warn")
            << false << true << QStringLiteral("ada") << QStringList{"tag:server", "tag:bremlo-pending"} << false
            << int(MeshDeviceItems::Owner)
            << QStringList{"ada@text85", "tag tag:server@muted", "tag tag:bremlo-pending@warn"};
        QTest::newRow("no owner, no tags") << false << false << QString() << none << false << int(MeshDeviceItems::Owner)
                                           << QStringList{"—@faint"};
        QTest::newRow("address and DNS name") << false << false << QString() << none << false
                                              << int(MeshDeviceItems::Address)
                                              << QStringList{"100.64.0.9@text85", "/box.acme-net.mesh.internal (middle)@faint"};
        QTest::newRow("online") << false << false << QString() << none << true << int(MeshDeviceItems::LastSeen)
                                << QStringList{"dot@ok", "Online@text85"};
        // Offline without a time of last contact gives a dash beside the grey dot, not an empty
        // cell.
        QTest::newRow("offline, never seen") << false << false << QString() << none << false
                                             << int(MeshDeviceItems::LastSeen) << QStringList{"dot@grey", "—@text85"};
    }
    void deviceCellsDrawTheirParts()
    {
        QFETCH(bool, cutOff);
        QFETCH(bool, pending);
        QFETCH(QString, user);
        QFETCH(QStringList, tags);
        QFETCH(bool, online);
        QFETCH(int, column);
        QFETCH(QStringList, expected);
        PGMeshNode n;
        n.id = QStringLiteral("n-9");
        n.name = QStringLiteral("box");
        n.hostname = QStringLiteral("BOX-1");
        n.ipv4 = QStringLiteral("100.64.0.9");
        n.online = online;
        n.pending = pending;
        // The time being set is what marks a device as cut off. This field, the owner and the tags
        // are left unset when a row doesn't want them, so the model sees them as missing and not
        // as empty.
        if (cutOff)
            n.quarantinedAt = QStringLiteral("2026-12-10T08:05:00.000Z");
        if (!user.isEmpty())
            n.user = user;
        if (!tags.isEmpty())
            n.tags = tags;
        MeshDeviceItems m;
        m.setRows({n}, {0}, {}, QStringLiteral("tag:bremlo-pending"), QStringLiteral("acme-net.mesh.internal"), true);
        // The pieces are compared as a whole list, so one piece too many or in the wrong order
        // fails too.
        QCOMPARE(drawn(m.index(0, column)), expected);
        // No cell of the row is tinted whole, and no chip is written as text.
        QCOMPARE(m.index(0, MeshDeviceItems::Name).data(Qt::ForegroundRole).value<QColor>(), Theme::text());
        QVERIFY(m.index(0, MeshDeviceItems::Owner).data(Qt::ForegroundRole).value<QColor>() != Theme::warn());
        // A chip written into the cell's text would show as a word in square brackets, so there
        // must be no bracket.
        QVERIFY(!m.cellText(0, MeshDeviceItems::Name).contains(QLatin1Char('[')));
    }

    // A device named with 512 KiB (its host name too): every text its row
    // hands a view (cell texts, the DNS name piece, what is read aloud)
    // holds the names' first and last characters, never the whole; the
    // device keeps the whole name.
    void longNameCellsHoldASlice()
    {
        PGMeshNode n;
        n.id = QStringLiteral("n-long");
        // 524,288 characters, the last of them a "z", which tells whether a shortened text still
        // holds the end of the name.
        n.name = QStringLiteral("a").repeated(512 * 1024 - 1) + QStringLiteral("z");
        n.hostname = QStringLiteral("h").repeated(512 * 1024);
        n.ipv4 = QStringLiteral("100.64.0.9");
        MeshDeviceItems m;
        m.setRows({n}, {0}, {}, QStringLiteral("tag:bremlo-pending"), QStringLiteral("acme-net.mesh.internal"), true);
        // Two names with a first and a last part each make four parts of at most ShownEnd
        // characters; the 200 leave room for the fixed words, the address and the DNS suffix.
        const qsizetype bound = 4 * Text::ShownEnd + 200; // the name and the host name it calls itself
        for (const int column : {int(MeshDeviceItems::Name), int(MeshDeviceItems::Address)}) {
            const QModelIndex index = m.index(0, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            QVERIFY2(text.size() <= bound, qPrintable(QString::number(text.size())));
            // The name starts the Name cell, while in the Address cell the DNS name is on the
            // second line, after a newline.
            QVERIFY(text.startsWith(QStringLiteral("aaa")) || text.contains(QStringLiteral("\naaa")));
            QVERIFY(text.contains(QStringLiteral("z")));
            QVERIFY(index.data(Qt::AccessibleTextRole).toString().size() <= bound);
        }
        QVERIFY(m.cellText(0, MeshDeviceItems::Name).contains(QStringLiteral("\nCalls itself hhh")));
        const QList<MeshRowsModel::Piece> address = MeshRowsModel::pieces(m.index(0, MeshDeviceItems::Address));
        // The IPv4 address and the DNS name.
        QCOMPARE(address.size(), 2);
        QVERIFY(address.at(1).cell.lines.value(0).text.size() <= bound);
        // The cut is made inside the device's name, so its last letter and the whole suffix are
        // still there.
        QVERIFY(address.at(1).cell.lines.value(0).text.endsWith(QStringLiteral("z.acme-net.mesh.internal")));
        // Only the texts for the view are shortened; the record in the model must stay whole,
        // since renaming and copying use it.
        QCOMPARE(m.node(0).name.size(), 512 * 1024);
    }

    // A waiting device shows its status dot after its name, and only its
    // cut-off line is in the bad colour; the dot is drawn (read back from
    // the rendered list).
    void waitingRowsDrawTheDotAndTheCutOffLine_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("cutOff");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("online") << true << false
                                << QStringList{"symbol clock@warn", "text@text", "dot@ok", "/text@muted"};
        // The cut-off line adds a piece on a line of its own, in the bad colour, before the muted
        // one. The name before it keeps the text colour.
        QTest::newRow("offline and cut off")
            << false << true << QStringList{"symbol clock@warn", "text@text", "dot@grey", "/text@bad", "/text@muted"};
    }
    void waitingRowsDrawTheDotAndTheCutOffLine()
    {
        QFETCH(bool, online);
        QFETCH(bool, cutOff);
        QFETCH(QStringList, expected);
        PGMeshNode n;
        n.id = QStringLiteral("n-9");
        n.name = QStringLiteral("kiosk");
        n.pending = true;
        n.online = online;
        if (cutOff)
            n.quarantinedAt = QStringLiteral("2026-12-10T08:05:00.000Z");
        MeshWaitingItems items;
        items.setRows({n}, {});
        // Called without the texts, so the check is on the order, line breaks and colours of the
        // pieces and not on their words.
        QCOMPARE(drawn(items.index(0), false), expected);
        QCOMPARE(items.index(0).data(Qt::ForegroundRole).value<QColor>(), Theme::text());
        // The dot has no text, so its meaning has to be in the description that is read aloud.
        QCOMPARE(items.index(0).data(Qt::AccessibleDescriptionRole).toString(),
                 online ? QStringLiteral("Online") : QStringLiteral("Offline"));

        MeshListView list(&items, QStringLiteral("Waiting"), 48, 4);
        // The one column takes the full width and its text may wrap, so that all pieces have room
        // to be drawn in the picture below.
        list.horizontalHeader()->setStretchLastSection(true);
        list.setWrapping(true);
        list.resize(700, list.height());
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QImage shot = list.grab().toImage();
        int lit = 0;
        // Counts the pixels in exactly the online colour. The edge of the dot may be blended with
        // the background, but one full pixel is enough, and an offline row must have none.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                lit += shot.pixelColor(x, y) == Theme::ok() ? 1 : 0;
        QCOMPARE(lit > 0, online);
    }

    // An active key's row has no menu: a right click or the menu key asks
    // nothing; its Revoke cell still asks.
    void keyRowHasNoMenu()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGKeysPanel p(s.session.get(), QStringLiteral("acme"), true, [] {});
        p.resize(1100, 700);
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->keys().has_value() && !p.model()->members().isEmpty(); }));
        MeshListView* table = p.table();
        // Shows that the row could ask something. With a revoked key the silence checked below
        // would prove nothing.
        QVERIFY(!p.items()->cellText(1, MeshKeyItems::Revoke).isEmpty()); // active
        table->setFocus();
        table->setCurrentIndex(p.items()->index(1, 0));
        QTest::keyClick(table, Qt::Key_Menu);
        const QPoint at = table->visualRect(p.items()->index(1, 0)).center();
        // The event is built by hand with both positions it carries, the viewport's and the
        // screen's, and is sent to the viewport, where a view receives it.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &click);
        QCOMPARE(m_confirmer->asked().size(), 0);
        // The counterpart: the same row does ask when its Revoke cell is activated.
        table->activate(p.items()->index(1, MeshKeyItems::Revoke));
        QCOMPARE(m_confirmer->asked().size(), 1);
        QVERIFY(m_confirmer->answer(false));
    }

    // The cells a click acts on (a device's menu, a route's Approve, a key's
    // Revoke) are buttons for assistive technology named by what they say,
    // and their Press does what the click does; states drawn as dots are in
    // the names and descriptions, and the IPv6 address in the description.
    void cellsForAssistiveTechnology()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGDevicesPanel p(s.session.get(), {QStringLiteral("acme"), true, QStringLiteral("acme-net.mesh.internal"), {}});
        p.resize(1100, 900);
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->nodes().has_value() && !p.model()->members().isEmpty(); }));
        MeshListView* table = p.table();
        QAccessibleInterface* actions = table->cellInterface(p.items()->index(0, MeshDeviceItems::Actions));
        QVERIFY(actions);
        QCOMPARE(actions->role(), QAccessible::ButtonMenu);
        QCOMPARE(actions->text(QAccessible::Name), QStringLiteral("Actions for ") + p.items()->node(0).name);
        // Made before the press, so that the signal behind the menu is counted along with the menu
        // itself.
        QSignalSpy asked(table, &ActionTable::menuRequested);
        QVERIFY(accessiblePress(actions));
        QCOMPARE(asked.size(), 1);
        // The menu has to open at the point the table gives for that cell, as there is no pointer
        // position to use when assistive technology presses it.
        QCOMPARE(asked.last().at(1).toPoint(), table->menuPoint(p.items()->index(0, MeshDeviceItems::Actions)));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // Closed before going on, since an open popup would take the input meant for other
        // widgets.
        menu->close();
        // A cell that does nothing on a click must refuse the press, or it would be announced as
        // something to act on.
        QVERIFY(!accessiblePress(table->cellInterface(p.items()->index(0, MeshDeviceItems::Name))));
        for (int row = 0; row < p.items()->rowCount(); ++row) {
            const PGMeshNode& n = p.items()->node(row);
            const QString seen = table->cellInterface(p.items()->index(row, MeshDeviceItems::LastSeen))->text(QAccessible::Name);
            // Compared with true because the state may be missing: a device that reports none
            // counts as offline.
            QVERIFY2(n.online == true ? seen == QStringLiteral("Online") : seen.startsWith(QStringLiteral("Offline")), qPrintable(seen));
            if (n.ipv6)
                QCOMPARE(table->cellInterface(p.items()->index(row, MeshDeviceItems::Address))->text(QAccessible::Description),
                         QStringLiteral("IPv6 ") + *n.ipv6);
        }

        PGRoutesCard card(s.session.get(), QStringLiteral("acme"), true);
        card.show();
        QVERIFY(waitUntil([&] { return card.model()->visible(); }));
        QAccessibleInterface* approve = card.table()->cellInterface(card.items()->index(1, MeshRouteItems::Action));
        QCOMPARE(approve->role(), QAccessible::Button);
        QCOMPARE(approve->text(QAccessible::Name), QStringLiteral("Approve"));
        QVERIFY(accessiblePress(approve));
        QCOMPARE(m_confirmer->asked().last().title, QStringLiteral("Route 10.20.0.0/16 through build-runner-2?"));
        // Answered with no, so the route stays unapproved and the data stays as it was for the
        // checks that follow.
        QVERIFY(m_confirmer->answer(false));
        QVERIFY(!accessiblePress(card.table()->cellInterface(card.items()->index(5, MeshRouteItems::Action))));
        QAccessibleInterface* device = card.table()->cellInterface(card.items()->index(0, MeshRouteItems::Line));
        // The first two characters are the filled and the empty circle and the one below is the
        // house. They are drawn with the name and would be read aloud as odd words, so the state
        // is put in the description instead.
        QVERIFY(!device->text(QAccessible::Name).contains(QChar(0x25CF)) && !device->text(QAccessible::Name).contains(QChar(0x25CB)));
        QVERIFY(!device->text(QAccessible::Name).contains(QChar(0x2302)));
        QVERIFY(device->text(QAccessible::Description) == QStringLiteral("Device online")
                || device->text(QAccessible::Description) == QStringLiteral("Device offline"));

        PGKeysPanel keys(s.session.get(), QStringLiteral("acme"), true, [] {});
        keys.show();
        QVERIFY(waitUntil([&] { return keys.model()->keys().has_value() && !keys.model()->members().isEmpty(); }));
        QAccessibleInterface* revoke = keys.table()->cellInterface(keys.items()->index(1, MeshKeyItems::Revoke));
        QCOMPARE(revoke->text(QAccessible::Name), QStringLiteral("Revoke"));
        QVERIFY(accessiblePress(revoke));
        QCOMPARE(m_confirmer->asked().last().title, QStringLiteral("Revoke Build runner?"));
        QVERIFY(m_confirmer->answer(false));
        QVERIFY(!accessiblePress(keys.table()->cellInterface(keys.items()->index(3, MeshKeyItems::Revoke)))); // revoked
    }

    // The wizard: choose, the days field's rewrite, make the key, the masked
    // key and commands, copy, the QR code and the dismissal lock.
    void wizard()
    {
        // Goes through the wizard in one run, because each step needs the one before: the key
        // exists only after the make button, and closing depends on the box of the last step.
        SignedIn s;
        QVERIFY(s.ready());
        int closed = 0;
        auto* w = new PGKeyWizard(s.session.get(), QStringLiteral("acme"), QStringLiteral("tag:bremlo-pending"),
                                  [&] { ++closed; });
        w->present();
        QVERIFY(waitUntil([&] { return !w->model()->members().isEmpty(); }));
        QCOMPARE(w->templateButtons().size(), 3);
        // The wizard is 500 wide while choosing and 640 once the key is shown. Both are waited
        // for, as the new size may not be set at once.
        QVERIFY(waitUntil([&] { return w->width() == 500; }));
        w->templateButtons().at(1)->click();
        QCOMPARE(w->windowTitle(), QStringLiteral("Server or VM"));
        QVERIFY(w->makeButton()->isEnabled());
        w->daysField()->selectAll();
        // Typed key by key, so the field passes through 2 and 25, which are in range, before 250
        // is brought down to the most allowed, 90.
        QTest::keyClicks(w->daysField(), QStringLiteral("250"));
        QCOMPARE(w->daysField()->text(), QStringLiteral("90"));
        QCOMPARE(w->model()->days(), 90);
        w->daysField()->selectAll();
        // The letter is dropped and the digits around it close up: "1a2" gives 12.
        QTest::keyClicks(w->daysField(), QStringLiteral("1a2"));
        QCOMPARE(w->model()->days(), 12);
        w->makeButton()->click();
        // Cancel is locked while the request runs, so the wizard can't go away before the new key
        // has been shown.
        QVERIFY(!w->cancelButtonOfWizard()->isEnabled());
        QVERIFY(waitUntil([&] { return w->model()->step() == KeyWizardModel::Step::Done; }));
        QVERIFY(waitUntil([&] { return w->width() == 640; }));
        // Kept in a local, because the model forgets the key when the wizard closes.
        const QString key = w->model()->created()->key;
        // Masked by a fixed 32 dots. The command masks its own copy of the key with 12.
        QCOMPARE(w->keyLabel()->text(), QString(32, QChar(0x2022)));
        // Reads the code boxes anew on each call, since revealing the key changes what they
        // display.
        auto commandShown = [&] {
            QStringList out;
            for (PGCode* c : w->connectSteps()->findChildren<PGCode*>())
                out << c->displayedText();
            return out.join(QLatin1Char('\n'));
        };
        QVERIFY(!commandShown().contains(key));
        QVERIFY(commandShown().contains(QString(12, QChar(0x2022))));
        QVERIFY(w->qrCode()->hasCode());
        // The done step shows the warning, the key, the address, the valid
        // line, the QR code and its caption, the connect steps and the box:
        // no paragraph besides, and the copy button's help is "Copy".
        QCOMPARE(w->copyButton()->toolTip(), QStringLiteral("Copy"));
        QStringList shown;
        // The labels inside the connect steps are left out: they are instructions and may hold
        // paragraphs, while the rest of the step may not.
        for (QLabel* l : w->findChildren<QLabel*>())
            if (!w->connectSteps()->isAncestorOf(l))
                shown << l->text();
        QVERIFY2(!shown.join(QLatin1Char('|')).contains(QStringLiteral("Paste it straight")), qPrintable(shown.join('|')));
        QVERIFY2(shown.contains(QStringLiteral("Scan to paste the key on a phone")), qPrintable(shown.join(QLatin1Char('|'))));
        // Copying works while the key is masked and gives the key, not the dots.
        w->copyButton()->click();
        QCOMPARE(m_copied, QStringList{key});
        w->revealButton()->click();
        QCOMPARE(w->keyLabel()->text(), key);
        QVERIFY(commandShown().contains(key));
        // The revealed key cannot be selected into the desktop's primary
        // selection; the copy button is its one way out, through the seam.
        QCOMPARE(w->keyLabel()->textInteractionFlags()
                     & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable),
                 Qt::TextInteractionFlags());
        w->copyButton()->click();
        QCOMPARE(m_copied, (QStringList{key, key}));
        // So is the join command that shows it: its box takes no selection
        // and offers no menu to copy from; its copy button copies it whole.
        PGCode* join = nullptr;
        // Found by what it displays, which works only now that the key is revealed; with a masked
        // key no box would match.
        for (PGCode* c : w->connectSteps()->findChildren<PGCode*>())
            if (c->displayedText().contains(key))
                join = c;
        QVERIFY(join);
        QCOMPARE(join->textView()->textInteractionFlags()
                     & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable),
                 Qt::TextInteractionFlags());
        QCOMPARE(join->textView()->contextMenuPolicy(), Qt::NoContextMenu);
        // A double click in a text view normally selects the word under it, so it tests the
        // missing selection by use and not only by the flags.
        QTest::mouseDClick(join->textView()->viewport(), Qt::LeftButton, {}, QPoint(8, 6));
        QVERIFY(!join->textView()->textCursor().hasSelection());
        join->copyButton()->click();
        // Compared with text(), the whole command, and not with displayedText(), which can be the
        // masked form.
        QCOMPARE(m_copied.last(), join->text());
        QVERIFY(m_copied.last().contains(key));
        QVERIFY(!w->doneButton()->isEnabled());
        QVERIFY(!w->cancelButtonOfWizard()->isVisibleTo(w));
        // The key is on screen and not yet confirmed as saved, so Escape must neither close the
        // wizard nor call the close callback.
        w->reject(); // Escape: stays open, the key on screen
        QVERIFY(w->isVisible());
        QCOMPARE(closed, 0);
        // Ticking the box that says the key is saved is the only thing here that frees the Done
        // button.
        w->savedBox()->click();
        QVERIFY(w->doneButton()->isEnabled());
        w->doneButton()->click();
        QCOMPARE(closed, 1);
        // Once the wizard is done, the key must no longer be held by the model.
        QVERIFY(!w->model()->created());
    }

private:
    // Owned here and installed by plain pointer in init. Tests call advance on it to let a delay
    // pass at once.
    std::unique_ptr<ManualTimers> m_timers;
    // Keeps the questions in the order they were asked and holds each until a test answers it, so
    // no dialog blocks the run.
    std::unique_ptr<ManualConfirmer> m_confirmer;
    // Every text copied during the current test, oldest first, filled by the clipboard recorder of
    // init.
    QStringList m_copied;
};

// Supplies main with a QApplication, which the widgets need, and runs the slots. The generated
// file is included after it because a class with Q_OBJECT that is declared in a source file needs
// its meta-object code compiled in that same file.
QTEST_MAIN(TestMeshDevicesPanel)
#include "tst_meshdevicespanel.moc"
