#include "Accessible.h"
#include "Platform.h"
#include "Server.h"
#include "SignedIn.h"
#include "State.h"
#include "Wait.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/mesh/MeshActivity.h"
#include "core/mesh/MeshPeopleModel.h"
#include "core/mesh/MeshScreenModel.h"
#include "core/mesh/MeshSettings.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGSegmented.h"
#include "kit/frames/Screen.h"
#include "kit/frames/PGPanel.h"
#include "kit/PGFont.h"
#include "kit/TableCells.h"
#include "kit/Theme.h"
#include "user/mesh/MeshEventList.h"
#include "user/mesh/MeshPage.h"
#include "user/mesh/MeshTable.h"
#include "kit/ActionTable.h"
#include "kit/ShownText.h"
#include "user/mesh/PGActivityPanel.h"
#include "user/mesh/PGEnablePanel.h"
#include "user/mesh/PGMeshNotRunning.h"
#include "user/mesh/PGMeshScreen.h"
#include "user/mesh/PGMeshSettingsPanel.h"
#include "user/mesh/PGPeoplePanel.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QApplication>
#include <QtTest>

// The Mesh pane's widgets: what each gate shows, the enable panel's field,
// the not-running row, the tab row and the panels the tabs build.
namespace {

Workspace workspace(const QString& slug, std::optional<bool> isOwner, std::optional<QString> role)
{
    Workspace w;
    w.id = QStringLiteral("ws-") + slug;
    w.name = slug;
    w.slug = slug;
    w.isOwner = isOwner;
    w.role = std::move(role);
    return w;
}

PGMeshStatus record(const QString& status, std::optional<QString> reason = std::nullopt)
{
    PGMeshStatus s;
    s.enabled = true;
    s.status = status;
    s.statusReason = std::move(reason);
    return s;
}

} // namespace

class TestMeshScreen : public QObject {
    Q_OBJECT
    // The fourth person of the sample workspace blocked (with `reason`), with
    // one device of their own.
    static void blockFourthPerson(SignedIn& s, const std::optional<QString>& reason)
    {
        lp::MeshPerson& blocked = s.platform().state().meshPolicy.workspaces[QStringLiteral("acme")].people[3];
        blocked.blocked = lp::MeshPerson::Block{QStringLiteral("2026-12-01T10:00:00.000Z"), reason, 2};
        blocked.devices = {lp::MeshPersonDevice{QStringLiteral("n-77"), QStringLiteral("priya-phone"), std::nullopt, true,
                                                std::nullopt, true, std::nullopt}};
    }

private slots:
    // A cell keeps a slice of each long text it is handed (what it shows,
    // tips and reads aloud), and copies the whole text.
    void longCellsHoldSlicesAndCopyWhole()
    {
        const QString whole = QStringLiteral("device-") + QString(1 << 20, QLatin1Char('x')) + QStringLiteral("-end");
        MeshRowsModel::Cell cell{whole};
        cell.tip = whole;
        cell.spoken = whole;
        cell.description = whole;
        MeshRowsModel::Cell marked{QStringLiteral("● ") + whole};
        marked.copy = whole;
        MeshRowsModel model({QStringLiteral("Name"), QStringLiteral("Devices")});
        model.setRows({MeshRowsModel::Row{cell, marked}});
        const MeshRowsModel::Cell* held = model.cell(0, 0);
        QVERIFY(held->text.size() <= ShownText::HeldMost);
        QVERIFY(held->text.startsWith(QStringLiteral("device-")) && held->text.endsWith(QStringLiteral("-end")));
        QVERIFY(held->tip.size() <= ShownText::HeldMost);
        QVERIFY(held->spoken.size() <= ShownText::HeldMost);
        QVERIFY(held->description.size() <= ShownText::HeldMost);
        QCOMPARE(model.data(model.index(0, 0), ActionTable::CopyRole).toString(), whole);
        // A cell that copies a text of its own keeps it.
        QCOMPARE(model.data(model.index(0, 1), ActionTable::CopyRole).toString(), whole);
        QVERIFY(model.cell(0, 1)->text.size() <= ShownText::HeldMost);
        // A short text is kept as it is, with nothing to copy instead.
        model.setRows({MeshRowsModel::Row{MeshRowsModel::Cell{QStringLiteral("laptop")}, MeshRowsModel::Cell{}}});
        QCOMPARE(model.cell(0, 0)->text, QStringLiteral("laptop"));
        QVERIFY(!model.cell(0, 0)->copy);
    }

    void init()
    {
        m_timers = std::make_unique<ManualTimers>();
        Timers::install(m_timers.get());
        Confirmer::install(&m_confirmer);
    }
    void cleanup()
    {
        Confirmer::install(nullptr);
        Timers::install(nullptr);
        m_timers.reset();
    }

    void noWorkspace()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.nav.setWorkspace(std::nullopt);
        MeshPage page(s.session.get(), &s.nav);
        page.show();
        QVERIFY(!page.screen());
        QVERIFY(page.findChild<QLabel*>() != nullptr);
        bool picked = false;
        for (QLabel* l : page.findChildren<QLabel*>())
            picked = picked || l->text() == QLatin1String("Pick a workspace");
        QVERIFY(picked);
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh"), 0);
    }

    void viewerNotice()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGMeshScreen screen(s.session.get(), &s.nav,
                            workspace(QStringLiteral("audit-sandbox"), std::nullopt, QStringLiteral("viewer")));
        screen.show();
        QCOMPARE(screen.noticeTitle(), QStringLiteral("Mesh isn't open to viewers"));
        QVERIFY(!screen.frame()->isRefreshable());
        QCoreApplication::processEvents();
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh"), 0);
    }

    void offShowsTheEnablePanel()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGMeshScreen screen(s.session.get(), &s.nav, workspace(QStringLiteral("side-project"), true, "owner"));
        screen.show();
        QVERIFY(waitUntil([&] { return screen.enablePanel() != nullptr; }));
        QCOMPARE(screen.frame()->title(), QStringLiteral("Mesh"));
        QVERIFY(!screen.tabRow());
        QVERIFY(!screen.header());
        auto* panel = qobject_cast<PGEnablePanel*>(screen.enablePanel());
        QCOMPARE(panel->label(), QStringLiteral("side-project")); // made from the slug
        QCOMPARE(panel->preview()->text(), QStringLiteral("side-project.mesh.bremlo.example"));

        // Typing goes through the filter; a bad name disables the button.
        QTest::keyClicks(panel->field(), QStringLiteral("X_"));
        QCOMPARE(panel->label(), QStringLiteral("side-projectx"));
        panel->field()->clear();
        QTest::keyClicks(panel->field(), QStringLiteral("ab"));
        QCOMPARE(panel->label(), QStringLiteral("ab"));
        QVERIFY(!panel->turnOnButton()->isEnabled());
        QVERIFY(panel->fieldLabel()->hintLabel()->text().startsWith(QStringLiteral("Use 3–32")));
        QTest::keyClick(panel->field(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(s.server().count("POST", "/api/projects/{ws}/mesh/enable"), 0);

        // A good name turns it on; the screen then shows the starting network.
        QTest::keyClicks(panel->field(), QStringLiteral("c"));
        QVERIFY(panel->turnOnButton()->isEnabled());
        s.platform().state().mesh.startReads = -1;
        panel->turnOnButton()->click();
        QVERIFY(panel->isBusy());
        QVERIFY(waitUntil([&] { return screen.tabRow() != nullptr; }));
        QCOMPARE(screen.frame()->title(), QStringLiteral("Mesh · abc"));
        QVERIFY(qobject_cast<PGMeshNotRunning*>(screen.notRunning()));
        QCOMPARE(screen.model()->pollInterval(), MeshScreenModel::ProvisioningPollMs);
    }

    // The server's suggested network name is held whole by the field (a
    // name that long is no valid name: Turn on waits). End and keys add to
    // the whole suggestion when the field holds it (the name's own filter
    // then keeps its first 32 characters, as it does for any typing); a
    // suggestion longer than the field holds is replaced by what was typed.
    void enablePanelOfALongSuggestion_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("3,000") << 3000;
        QTest::newRow("40,000") << 40000;
    }
    void enablePanelOfALongSuggestion()
    {
        QFETCH(int, length);
        SignedIn s;
        QVERIFY(s.ready());
        const QString suggested = QStringLiteral("net") + QString(length, QLatin1Char('n'));
        PGEnablePanel panel(s.session.get(), {QStringLiteral("side-project"), true, QStringLiteral("mesh.bremlo.example"),
                                              suggested, true, {}, {}});
        panel.show();
        QCOMPARE(FieldText::value(panel.field()), suggested);
        QCOMPARE(panel.label(), suggested);
        QVERIFY(!panel.turnOnButton()->isEnabled());
        panel.field()->setFocus();
        QTest::keyClick(panel.field(), Qt::Key_End);
        QTest::keyClicks(panel.field(), QStringLiteral("abc"));
        const QString expected = suggested.size() <= 32767 ? suggested.left(32) : QStringLiteral("abc");
        QCOMPARE(panel.label(), expected);
        QCOMPARE(panel.field()->text(), expected);
        QVERIFY(panel.turnOnButton()->isEnabled());
        panel.turnOnButton()->click();
        QVERIFY(waitUntil([&] { return s.server().count("POST", "/api/projects/{ws}/mesh/enable") == 1; }));
        QString sent;
        for (const lp::Request& r : s.server().journal())
            if (r.method == "POST" && r.target.endsWith("/mesh/enable"))
                sent = r.json().value(QStringLiteral("label")).toString();
        QCOMPARE(sent, expected);
    }

    void notRunningRow_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("action"); // "" none, else the button's or text's words
        QTest::newRow("starting") << "provisioning" << true
                                  << "Mesh is starting. This usually takes about a minute; the page updates by itself."
                                  << "";
        QTest::newRow("paused, not owner") << "suspended" << false
                                           << "Mesh is paused because the balance ran out. It starts again by itself "
                                              "once credit is added. Nothing was deleted."
                                           << "Add credit";
        QTest::newRow("off, owner") << "disabled" << true
                                    << "Mesh is turned off. Devices, keys and the policy are kept, and come back when "
                                       "it is resumed."
                                    << "Open settings";
        QTest::newRow("error, not owner") << "error" << false << "Mesh ran into a problem."
                                          << "The workspace owner can start it again.";
        QTest::newRow("unknown word") << "degraded" << true << "Mesh ran into a problem." << "";
    }

    void notRunningRow()
    {
        QFETCH(QString, status);
        QFETCH(bool, owner);
        QFETCH(QString, message);
        QFETCH(QString, action);
        PGMeshNotRunning row(record(status), owner, {}, {});
        QCOMPARE(row.messageLabel()->text(), message);
        if (action.isEmpty()) {
            QVERIFY(!row.action());
        } else if (auto* b = qobject_cast<QAbstractButton*>(row.action())) {
            QCOMPARE(b->text(), action);
        } else {
            QCOMPARE(qobject_cast<QLabel*>(row.action())->text(), action);
        }
        PGMeshNotRunning withReason(record(QStringLiteral("error"), QStringLiteral("disk full")), true, {}, {});
        QCOMPARE(withReason.messageLabel()->text(), QStringLiteral("Mesh ran into a problem: disk full"));
    }

    void runningTabs()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGMeshScreen screen(s.session.get(), &s.nav, workspace(QStringLiteral("acme"), true, "owner"));
        screen.show();
        QVERIFY(waitUntil([&] { return screen.tabRow() != nullptr; }));
        QCOMPARE(screen.frame()->title(), QStringLiteral("Mesh · acme-net"));
        QCOMPARE(screen.tabRow()->options().size(), 7);
        QCOMPARE(screen.tabRow()->options().first().second, QStringLiteral("Devices · 3"));
        QVERIFY(!screen.notRunning());
        QVERIFY(!screen.planWarning());

        screen.tabRow()->segments().at(5)->click(); // Activity
        QCOMPARE(screen.model()->tab(), PGMeshTab::Activity);
        auto* activity = qobject_cast<PGActivityPanel*>(screen.panel());
        QVERIFY(activity);
        QVERIFY(waitUntil([&] { return !activity->isSpinning(); }));
        QCOMPARE(activity->list()->paintedCount(), 16);
        QCOMPARE(activity->list()->paintedItem(0).name, QStringLiteral("warehouse-scanner-3 is waiting for approval."));

        screen.tabRow()->segments().at(6)->click(); // Settings
        auto* settings = qobject_cast<PGMeshSettingsPanel*>(screen.panel());
        QVERIFY(settings);
        QVERIFY(waitUntil([&] { return settings->model()->isLoaded(); }));
        QVERIFY(settings->powerPanel());
        QCOMPARE(settings->powerPanel()->titleLabel()->text(), QStringLiteral("Turn off Mesh"));

        // Turning off asks first; the answer sends it and the screen follows.
        settings->powerButton()->click();
        QCOMPARE(m_confirmer.asked().size(), 1);
        QCOMPARE(m_confirmer.asked().first().title, QStringLiteral("Turn off Mesh?"));
        QVERIFY(m_confirmer.asked().first().message.contains(
            QStringLiteral("and a backup is taken before it stops")));
        m_confirmer.answer(true);
        QVERIFY(waitUntil([&] { return screen.model()->status()->status == QStringLiteral("disabled"); }));
        QVERIFY(waitUntil([&] { return settings->powerPanel()->titleLabel()->text() == "Start Mesh again"; }));
        QCOMPARE(settings->powerButton()->text(), QStringLiteral("Resume"));
    }

    // Absurd figures shorten inside their tiles instead of widening the
    // panel.
    void usageTilesKeepTheirWidth()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.platform().state().mesh.networks[QStringLiteral("acme")].usage =
            QJsonObject{{"billing", "on"}, {"serverMinutes", 1e300}, {"deviceMinutes", 1e300},
                        {"peakDevices", QJsonValue(qint64(9007199254740991LL))}, {"chargedUsd", 1e300}};
        PGMeshScreen screen(s.session.get(), &s.nav, workspace(QStringLiteral("acme"), true, "owner"));
        screen.resize(1000, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.tabRow() != nullptr; }));
        screen.tabRow()->segments().at(6)->click(); // Settings
        auto* settings = qobject_cast<PGMeshSettingsPanel*>(screen.panel());
        QVERIFY(settings);
        QVERIFY(waitUntil([&] { return settings->model()->isLoaded() && settings->model()->usage().has_value(); }));
        QCOMPARE(settings->model()->usage()->peakDevices, 9007199254740991LL);
        const QList<ElideLabel*> values = settings->usagePanel()->findChildren<ElideLabel*>(QStringLiteral("usageValue"));
        QCOMPARE(values.size(), 4);
        QCOMPARE(values.at(2)->fullText(), QStringLiteral("9007199254740991"));
        QVERIFY(waitUntil([&] { return settings->usagePanel()->width() <= screen.width(); }));
        QVERIFY(settings->usagePanel()->minimumSizeHint().width() < 1000);
        for (ElideLabel* v : values)
            QVERIFY(v->width() < 400);
        QVERIFY(values.first()->isElided());
    }

    void adminSeesThePlanWarning()
    {
        SignedIn s;
        QVERIFY(s.ready());
        PGMeshScreen screen(s.session.get(), &s.nav, workspace(QStringLiteral("northwind"), false, "admin"));
        screen.show();
        QVERIFY(waitUntil([&] { return screen.tabRow() != nullptr; }));
        QVERIFY(screen.planWarning());
        QVERIFY(screen.planWarning()->findChildren<PGButton*>().isEmpty()); // "See plans" is the owner's
        QCOMPARE(screen.tabRow()->options().size(), 7);                     // admins see People
    }

    void activityRowsArePainted()
    {
        MeshEventList list;
        QList<PGMeshEvent> events;
        for (int i = 0; i < 200; ++i)
            events.append({QStringLiteral("e%1").arg(i), QStringLiteral("device.joined"),
                           QStringLiteral("Device %1 joined the network.").arg(i), std::nullopt});
        list.setEvents(events);
        list.resize(600, list.heightForWidth(600));
        QCOMPARE(list.paintedCount(), 200);
        QCOMPARE(list.paintedItem(199).name, QStringLiteral("Device 199 joined the network."));
        QCOMPARE(list.paintedItem(0).description, QStringLiteral("—"));
        QVERIFY(list.findChildren<QWidget*>().isEmpty()); // no widget per row
        QCOMPARE(list.tipAt(QPoint(590, list.rowRect(0).center().y())), QString());
    }

    // Every person is in sight: the table is as tall as its 40-px rows (the
    // former member last, signing out), and a state that carries a warning
    // wraps whole. The row menu opens at its row from the keyboard.
    void peopleTableShowsEveryone()
    {
        SignedIn s;
        QVERIFY(s.ready());
        blockFourthPerson(s, std::nullopt);
        PGPeoplePanel p(s.session.get(), {QStringLiteral("acme"), QString(), true, std::nullopt, true});
        p.resize(1000, 1400);
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->data().has_value(); }));
        MeshTable* t = p.peopleRows();
        QCOMPARE(t->rows()->rowCount(), 6);
        QCOMPARE(t->rows()->text(5, 1), QStringLiteral("Left the workspace"));
        QVERIFY(t->rows()->text(5, 4).startsWith(QStringLiteral("Signing out")));
        QCOMPARE(t->rowHeightPx(), 40);
        for (int r = 0; r < 6; ++r)
            QVERIFY2(t->viewport()->rect().contains(t->visualRect(t->rows()->index(r, 0))), qPrintable(QString::number(r)));

        // The blocked person's state: the whole warning, wrapped into its row.
        const QModelIndex state = t->rows()->index(3, 4);
        QCOMPARE(state.data().toString(),
                 QStringLiteral("Blocked \u00B7 Not finished: 1 device still signed in, 2 personal keys still work"));
        // It does not fit on one line of its column; wrapped, it fits its row.
        const int textWidth = t->columnWidth(4) - 20; // the cell's padding
        QVERIFY(QFontMetrics(PGFont::system(11)).horizontalAdvance(state.data().toString()) > textWidth);
        QVERIFY(MeshPieceCells::place(t->rows()->cell(3, 4)->pieces, textWidth).height + 2 * TableCells::PadY
                <= t->rowHeight(3));
        QVERIFY(t->viewport()->rect().contains(t->visualRect(t->rows()->index(5, 4))));
        // The device dots are read as words.
        QCOMPARE(t->cellInterface(t->rows()->index(3, 3))->text(QAccessible::Description), QStringLiteral("priya-phone online"));

        // The "⋯" cell and the menu key open the row's menu at the row.
        QSignalSpy asked(t, &ActionTable::menuRequested);
        QAccessibleInterface* more = t->cellInterface(t->rows()->index(5, 5));
        QCOMPARE(more->role(), QAccessible::ButtonMenu);
        QCOMPARE(more->text(QAccessible::Name), QStringLiteral("Actions for ") + t->rows()->text(5, 0));
        QVERIFY(accessiblePress(more));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.last().at(1).toPoint(), t->menuPoint(t->rows()->index(5, 5)));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->close();
        t->setFocus();
        t->setCurrentIndex(t->rows()->index(2, 0));
        QTest::keyClick(t, Qt::Key_Menu);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last().at(0).toModelIndex().row(), 2);
        QCOMPARE(asked.last().at(1).toPoint(), t->menuPoint(t->rows()->index(2, 0)));
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->close();
    }

    // A person's e-mail is the second line under the name, small and faint;
    // the State cell of a blocked person is the red "Blocked" chip with the
    // block's reason as its help, and under it the warning of what is not
    // finished, in warn and wrapped whole inside the column.
    void personAndStateCellsDrawTheirLines()
    {
        SignedIn s;
        QVERIFY(s.ready());
        blockFourthPerson(s, QStringLiteral("lost laptop"));
        PGPeoplePanel p(s.session.get(), {QStringLiteral("acme"), QString(), true, std::nullopt, true});
        p.resize(1000, 1400);
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->data().has_value(); }));
        MeshTable* t = p.peopleRows();
        auto drawn = [&](int row, int column) {
            QStringList out;
            for (const MeshRowsModel::Piece& piece : t->rows()->cell(row, column)->pieces) {
                const TableCells::Line& line = piece.cell.lines.value(0);
                const QColor c = line.color;
                out << (piece.newLine ? QStringLiteral("/") : QString())
                           + (piece.cell.kind == TableCells::Cell::Kind::Tag ? QStringLiteral("tag ") : QString()) + line.text
                           + (line.font == PGFont::system(12.5) ? QStringLiteral(" 12.5pt@")
                              : line.font == PGFont::system(11) ? QStringLiteral(" 11pt@")
                                                                 : QStringLiteral(" @"))
                           + (c == Theme::text() ? "text" : c == Theme::faint() ? "faint" : c == Theme::bad() ? "bad"
                                                            : c == Theme::warn() ? "warn" : "other");
            }
            return out;
        };
        QCOMPARE(drawn(0, 0), (QStringList{"Dana Whitfield 12.5pt@text", "/dana@acme.dev 11pt@faint"}));
        QVERIFY(!t->rows()->index(0, 0).data(Qt::ToolTipRole).isValid());
        QCOMPARE(t->cellInterface(t->rows()->index(0, 0))->text(QAccessible::Description), QStringLiteral("dana@acme.dev"));
        QCOMPARE(drawn(4, 0), QStringList()); // an e-mail alone is the name line

        const QString warning = QStringLiteral("Not finished: 1 device still signed in, 2 personal keys still work");
        const QStringList state = drawn(3, 4);
        QCOMPARE(state.size(), 2);
        QVERIFY2(state.at(0).startsWith(QStringLiteral("tag Blocked ")) && state.at(0).endsWith(QStringLiteral("@bad")),
                 qPrintable(state.at(0)));
        QCOMPARE(state.at(1), QStringLiteral("/") + warning + QStringLiteral(" 11pt@warn"));
        QVERIFY(t->rows()->index(3, 4).data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("lost laptop · since ")));
        // The warning wraps whole in its column, and the row holds it.
        const QList<MeshRowsModel::Piece> pieces = t->rows()->cell(3, 4)->pieces;
        const int width = t->columnWidth(4) - 20; // the cell's padding
        const MeshPieceCells::Placed placed = MeshPieceCells::place(pieces, width);
        const QStringList lines = TableCells::shownLines(pieces.at(1).cell.lines.first(), placed.rects.at(1).width());
        QVERIFY(lines.size() > 1);
        QCOMPARE(lines.join(QLatin1Char(' ')), warning);
        QVERIFY(placed.height + 2 * TableCells::PadY <= t->rowHeight(3));
    }

    // Rows that arrive after the page is shown reach the page's layouts. At
    // the screenshot tool's size, with one person first and then a reload
    // with many more, the People panel gets the height its content asks, and
    // the last row is in sight inside every widget it sits in up to the page.
    void peopleRowsArrivingLaterGrowThePage()
    {
        SignedIn s;
        QVERIFY(s.ready());
        lp::MeshPolicyWorkspace& w = s.platform().state().meshPolicy.workspaces[QStringLiteral("acme")];
        const QList<lp::MeshPerson> everyone = w.people;
        w.people = {everyone.at(0)};
        PGMeshScreen screen(s.session.get(), &s.nav, workspace(QStringLiteral("acme"), true, "owner"));
        screen.resize(1180, 1000);
        screen.model()->setTab(PGMeshTab::People);
        screen.show();
        PGPeoplePanel* panel = nullptr;
        QVERIFY(waitUntil([&] {
            panel = qobject_cast<PGPeoplePanel*>(screen.panel());
            return panel && panel->model()->data().has_value();
        }));
        MeshTable* t = panel->peopleRows();
        const int former = int(panel->model()->data()->former.size());
        QCOMPARE(t->rows()->rowCount(), 1 + former);

        // The last row's top and bottom, from the table up to the page: inside
        // each widget, each widget as tall as its content asks.
        QWidget* page = screen.frame()->scrollArea()->widget();
        auto lastRowCut = [&]() -> QString {
            const QRect last = t->visualRect(t->rows()->index(t->rows()->rowCount() - 1, 0));
            if (t->verticalScrollBar()->isVisible())
                return {};
            if (last.top() < 0 || last.bottom() >= t->viewport()->height())
                return QStringLiteral("outside the table");
            int top = t->viewport()->mapTo(t, last.topLeft()).y();
            int bottom = top + last.height() - 1;
            for (QWidget* at = t; at != page; at = at->parentWidget()) {
                if (at->height() < at->minimumSizeHint().height()
                    || (at->hasHeightForWidth() && at->height() < at->heightForWidth(at->width())))
                    return QString::fromLatin1(at->metaObject()->className()) + QStringLiteral(" shorter than its content");
                top += at->y();
                bottom += at->y();
                if (top < 0 || bottom >= at->parentWidget()->height())
                    return QStringLiteral("cut by ") + QString::fromLatin1(at->parentWidget()->metaObject()->className());
            }
            return {};
        };
        QTRY_COMPARE(lastRowCut(), QString());

        QList<lp::MeshPerson> many = everyone;
        for (int i = 0; i < 8; ++i) {
            lp::MeshPerson p = everyone.at(i % everyone.size());
            p.userId = QStringLiteral("u-new-%1").arg(i);
            p.meshUser = QStringLiteral("new%1").arg(i);
            p.devices.clear();
            many.append(p);
        }
        w.people = many;
        panel->model()->load();
        QVERIFY(waitUntil([&] { return t->rows()->rowCount() == many.size() + former; }));
        QTRY_COMPARE(lastRowCut(), QString());
        QVERIFY(panel->height() >= panel->heightForWidth(panel->width()));
    }

    // Each device of a person is drawn on its own: a signed-out one struck
    // through with "signed out" after it, a signed-in one beside it as it
    // is. The waiting row being decided shows the kit's spinner in its
    // button while every button of the list waits.
    void peopleRowsDrawEachDeviceAndTheSpinner()
    {
        SignedIn s;
        QVERIFY(s.ready());
        lp::MeshPolicyWorkspace& w = s.platform().state().meshPolicy.workspaces[QStringLiteral("acme")];
        w.people[0].devices = {lp::MeshPersonDevice{QStringLiteral("n-1"), QStringLiteral("dana-laptop"), std::nullopt, true,
                                                    std::nullopt, true, std::nullopt},
                               lp::MeshPersonDevice{QStringLiteral("n-2"), QStringLiteral("dana-phone"), std::nullopt,
                                                    std::nullopt, std::nullopt, false, std::nullopt}};
        PGPeoplePanel p(s.session.get(), {QStringLiteral("acme"), QString(), true, std::nullopt, true});
        p.resize(1000, 1400);
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->data().has_value(); }));
        const MeshRowsModel::Cell* devices = p.peopleRows()->rows()->cell(0, 3);
        QVERIFY(devices);
        QStringList drawn;
        for (const MeshRowsModel::Piece& piece : devices->pieces) {
            const TableCells::Line& line = piece.cell.lines.value(0);
            drawn << line.text + (line.font.strikeOut() ? QStringLiteral("~") : QString());
            if (line.text == QLatin1String("dana-phone") || line.text == QLatin1String("signed out"))
                QCOMPARE(line.color, Theme::faint());
        }
        QCOMPARE(drawn, (QStringList{"\u25CF", "dana-laptop", "\u25CF", "dana-phone~", "signed out"}));

        MeshTable* waiting = p.waitingRows();
        QVERIFY(waiting->rows()->rowCount() >= 2);
        QVERIFY(!waiting->isSpinning());
        auto marks = [&](int row, int column) {
            return waiting->rows()->cell(row, column)->pieces.value(0).cell.kind;
        };
        using Kind = TableCells::Cell::Kind;
        QCOMPARE(marks(0, PGPeoplePanel::WaitingActionColumn + 1), Kind::Symbol);
        QVERIFY(accessiblePress(waiting->cellInterface(waiting->rows()->index(0, PGPeoplePanel::WaitingActionColumn + 1))));
        QVERIFY(p.model()->busy().has_value());
        QCOMPARE(marks(0, PGPeoplePanel::WaitingActionColumn + 1), Kind::Busy); // Approve
        QCOMPARE(marks(0, PGPeoplePanel::WaitingActionColumn), Kind::Symbol);   // Refuse
        QCOMPARE(marks(1, PGPeoplePanel::WaitingActionColumn + 1), Kind::Symbol);
        QVERIFY(waiting->isSpinning());
        for (int r = 0; r < waiting->rows()->rowCount(); ++r)
            for (int c : {PGPeoplePanel::WaitingActionColumn, PGPeoplePanel::WaitingActionColumn + 1})
                QVERIFY(!waiting->rows()->cell(r, c)->pressable);
        QVERIFY(waitUntil([&] { return !p.model()->busy().has_value(); }));
        QVERIFY(!waiting->isSpinning());
    }

    // Ctrl+C on a cell of the people lists copies its value without the
    // marks drawn with it: a waiting sign-in's person without the clock, a
    // person's devices by their names without the dots.
    void peopleCellsCopyTheirValue_data()
    {
        QTest::addColumn<bool>("waitingList");
        QTest::addColumn<int>("column");
        QTest::newRow("waiting sign-in") << true << 0;
        QTest::newRow("devices") << false << 3;
    }
    void peopleCellsCopyTheirValue()
    {
        QFETCH(bool, waitingList);
        QFETCH(int, column);
        SignedIn s;
        QVERIFY(s.ready());
        lp::MeshPolicyWorkspace& w = s.platform().state().meshPolicy.workspaces[QStringLiteral("acme")];
        w.people[0].devices = {lp::MeshPersonDevice{QStringLiteral("n-1"), QStringLiteral("dana-laptop"), std::nullopt, true,
                                                    std::nullopt, true, std::nullopt},
                               lp::MeshPersonDevice{QStringLiteral("n-2"), QStringLiteral("dana-phone"), std::nullopt,
                                                    std::nullopt, std::nullopt, false, std::nullopt}};
        PGPeoplePanel p(s.session.get(), {QStringLiteral("acme"), QString(), true, std::nullopt, true});
        p.resize(1000, 1400);
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->data().has_value(); }));
        QVERIFY(!p.model()->waiting().isEmpty());
        const QString value = waitingList ? PeopleText::who(p.model()->waiting().at(0)) : QStringLiteral("dana-laptop, dana-phone");
        MeshTable* table = waitingList ? p.waitingRows() : p.peopleRows();
        const QModelIndex at = table->rows()->index(0, column);
        QVERIFY(at.data(Qt::DisplayRole).toString() != value);
        QStringList copied;
        Clipboard::install([&](const QString& text) { copied << text; });
        table->setFocus();
        table->setCurrentIndex(at);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        Clipboard::install({});
        QCOMPARE(copied, QStringList{value});
    }

    // The rows of a Mesh list reload in place: by their keys (records gone,
    // new ones at their places) or, without keys, by their places (some
    // added or gone at the end). Only the kept rows that differ change; a
    // list that keeps no row is one reset. The view keeps its current cell
    // on its row.
    void rowsReloadInPlace_data()
    {
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QList<int>>("changedRows");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("keys, the same rows") << true << "same" << false << QList<int>{} << 0 << 0 << 5;
        QTest::newRow("keys, two rows changed") << true << "change" << false << QList<int>{2, 7} << 0 << 0 << 5;
        QTest::newRow("keys, a row above gone") << true << "remove" << false << QList<int>{} << 0 << 1 << 4;
        QTest::newRow("keys, a row added above") << true << "add" << false << QList<int>{} << 1 << 0 << 6;
        QTest::newRow("keys, other records") << true << "other" << true << QList<int>{} << 0 << 0 << -1;
        QTest::newRow("places, the same rows") << false << "same" << false << QList<int>{} << 0 << 0 << 5;
        QTest::newRow("places, two rows changed") << false << "change" << false << QList<int>{2, 7} << 0 << 0 << 5;
        QTest::newRow("places, one fewer") << false << "remove" << false << QList<int>{} << 0 << 1 << 5;
        QTest::newRow("places, one more") << false << "add" << false << QList<int>{} << 1 << 0 << 5;
    }
    void rowsReloadInPlace()
    {
        QFETCH(bool, keyed);
        QFETCH(QString, change);
        QFETCH(bool, reset);
        QFETCH(QList<int>, changedRows);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, currentAfter);
        const auto rowsOf = [](const QStringList& names) {
            QList<MeshRowsModel::Row> out;
            for (const QString& n : names)
                out << MeshRowsModel::Row{MeshRowsModel::Cell{n}, MeshRowsModel::Cell{n + QStringLiteral("@acme.dev")}};
            return out;
        };
        QStringList names;
        for (int i = 0; i < 10; ++i)
            names << QStringLiteral("person-%1").arg(i);
        MeshTable t({QStringLiteral("Person"), QStringLiteral("E-mail")}, {0, 0});
        t.setMaxRows(4);
        t.setRows(rowsOf(names), keyed ? names : QStringList());
        t.resize(600, t.height());
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.setCurrentIndex(t.rows()->index(5, 1));

        QStringList next = names;
        if (change == QLatin1String("change")) {
            next[2] = QStringLiteral("renamed-2");
            next[7] = QStringLiteral("renamed-7");
        } else if (change == QLatin1String("remove")) {
            next.removeAt(keyed ? 1 : 9);
        } else if (change == QLatin1String("add")) {
            next.insert(keyed ? 3 : 10, QStringLiteral("newcomer"));
        } else if (change == QLatin1String("other")) {
            for (QString& n : next)
                n += QLatin1Char('x');
        }
        // Keyed rows keep their keys when only their cells change.
        QStringList keys = next;
        if (keyed && change == QLatin1String("change"))
            keys = names;
        QSignalSpy resets(t.rows(), &QAbstractItemModel::modelReset);
        QSignalSpy changedSpy(t.rows(), &QAbstractItemModel::dataChanged);
        QSignalSpy insertedSpy(t.rows(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removedSpy(t.rows(), &QAbstractItemModel::rowsRemoved);
        t.setRows(rowsOf(next), keyed ? keys : QStringList());
        QCOMPARE(t.rows()->rowCount(), int(next.size()));
        for (int r = 0; r < next.size(); ++r)
            QCOMPARE(t.rows()->text(r, 0), next.at(r));
        QCOMPARE(resets.size(), reset ? 1 : 0);
        if (reset)
            return;
        QList<int> changedRows2;
        for (const QList<QVariant>& c : changedSpy)
            for (int r = c.at(0).toModelIndex().row(); r <= c.at(1).toModelIndex().row(); ++r)
                changedRows2 << r;
        QCOMPARE(changedRows2, changedRows);
        QCOMPARE(insertedSpy.size(), inserted);
        QCOMPARE(removedSpy.size(), removed);
        QCOMPARE(t.currentIndex(), t.rows()->index(currentAfter, 1));
    }

    // A long list of rows that wrap makes and measures only the rows that can
    // be seen: the ones the table's height is taken from and the ones
    // scrolled into view, each grown to its lines. Ctrl+End, Page Up and
    // Ctrl+Home reach the last and the first row; a reload of the same
    // records keeps the current row and makes only what is in view again.
    void longListMakesOnlyTheRowsInView()
    {
        constexpr int count = 5000;
        int made = 0;
        const auto make = [&made](int i) {
            ++made;
            MeshRowsModel::Cell name{QStringLiteral("person-%1").arg(i)};
            MeshRowsModel::Cell devices{QStringLiteral("laptop phone")};
            // Two lines: the row grows to them.
            MeshRowsModel::Piece laptop{TableCells::Cell{}, 0};
            laptop.cell.lines = {TableCells::Line{QStringLiteral("laptop-%1").arg(i), PGFont::system(12), Theme::text()}};
            MeshRowsModel::Piece phone = laptop;
            phone.cell.lines.first().text = QStringLiteral("phone");
            phone.newLine = true;
            devices.pieces = {laptop, phone};
            return MeshRowsModel::Row{name, devices};
        };
        QStringList keys;
        for (int i = 0; i < count; ++i)
            keys << QStringLiteral("person-%1").arg(i);
        MeshTable t({QStringLiteral("Person"), QStringLiteral("Devices")}, {0, 0});
        t.setMaxRows(8);
        t.setRows(count, make, keys);
        t.resize(600, t.height());
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QCoreApplication::processEvents();
        QCOMPARE(t.rows()->rowCount(), count);
        QVERIFY2(t.rows()->madeRows() <= 16, qPrintable(QString::number(t.rows()->madeRows())));
        QVERIFY(t.rowHeight(0) > t.rowHeightPx()); // measured: grown to its two lines
        QVERIFY(t.height() >= 8 * t.rowHeight(0));

        t.setFocus();
        t.setCurrentIndex(t.rows()->index(0, 0));
        QTest::keyClick(&t, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const QModelIndex last = t.rows()->index(count - 1, 1);
        QCOMPARE(t.currentIndex().row(), count - 1);
        QVERIFY(t.viewport()->rect().contains(t.visualRect(last)));
        QCOMPARE(t.rows()->cell(count - 1, 1)->pieces.first().cell.lines.first().text, QStringLiteral("laptop-4999"));
        QVERIFY(t.rowHeight(count - 1) > t.rowHeightPx()); // measured once in view
        QVERIFY2(t.rows()->madeRows() <= 40, qPrintable(QString::number(t.rows()->madeRows())));
        QTest::keyClick(&t, Qt::Key_PageUp);
        QVERIFY(t.currentIndex().row() < count - 1 && t.currentIndex().row() >= count - 10);
        QVERIFY2(t.rows()->madeRows() <= 56, qPrintable(QString::number(t.rows()->madeRows())));

        // The same records again: the current row stays, nothing else is made.
        const int current = t.currentIndex().row();
        made = 0;
        QSignalSpy resets(t.rows(), &QAbstractItemModel::modelReset);
        t.setRows(count, make, keys);
        QCoreApplication::processEvents();
        QCOMPARE(resets.size(), 0);
        QCOMPARE(t.currentIndex().row(), current);
        QVERIFY2(made <= 48, qPrintable(QString::number(made)));
        QTest::keyClick(&t, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(t.currentIndex().row(), 0);
        QCOMPARE(t.rows()->text(0, 0), QStringLiteral("person-0"));
    }

    // At five thousand people (and as many former members) the People tab
    // makes only the rows in view; the first and the last person are there,
    // and the last one's "⋯" opens their menu.
    void widePeopleMakesTheRowsInView()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.platform().setWideLists(5000);
        PGPeoplePanel p(s.session.get(), {QStringLiteral("acme"), QString(), true, std::nullopt, true});
        p.resize(1000, 1400);
        p.show();
        QVERIFY(waitUntil([&] { return p.model()->data().has_value() && p.model()->data()->people.size() == 5000; }));
        QCoreApplication::processEvents();
        MeshTable* t = p.peopleRows();
        const PGPeople& d = *p.model()->data();
        const int count = int(d.people.size() + d.former.size());
        QCOMPARE(t->rows()->rowCount(), count);
        QVERIFY(count > 5000);
        const int bound = t->maxVisibleRows() + 40;
        QVERIFY2(t->rows()->madeRows() <= bound, qPrintable(QString::number(t->rows()->madeRows())));
        QVERIFY(p.waitingRows()->rows()->rowCount() > 1000);
        QVERIFY(p.waitingRows()->rows()->madeRows() <= p.waitingRows()->maxVisibleRows() + 40);

        QCOMPARE(t->rows()->text(0, 0), PeopleText::rowName(d.people.first()));
        t->setFocus();
        t->setCurrentIndex(t->rows()->index(0, 0));
        QTest::keyClick(t, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(t->currentIndex().row(), count - 1);
        QCOMPARE(t->rows()->text(count - 1, 0), PeopleText::rowName(d.former.last()));
        QCOMPARE(t->rows()->text(count - 1, 1), QStringLiteral("Left the workspace"));
        QSignalSpy asked(t, &ActionTable::menuRequested);
        QVERIFY(accessiblePress(t->cellInterface(t->rows()->index(count - 1, 5))));
        QCOMPARE(asked.size(), 1);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QVERIFY(!menu->actions().isEmpty());
        menu->close();
        // The rows the table's height is taken from, and those around the last.
        QVERIFY2(t->rows()->madeRows() <= 2 * bound, qPrintable(QString::number(t->rows()->madeRows())));
        s.platform().setWideLists(0);
    }

    // The People tab reloads its lists every 15 s. A reply with the same
    // people and sign-ins, with another row changed, or with a row above
    // gone leaves the focused table's current cell on its record, selected,
    // the rows scrolled where they were; Ctrl+C copies that cell and Right
    // moves on from it.
    void pollKeepsTheCurrentCell_data()
    {
        QTest::addColumn<bool>("waitingList");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("people, the same reply") << false << "same" << 4;
        QTest::newRow("people, another person changed") << false << "other" << 4;
        QTest::newRow("people, a person above gone") << false << "gone" << 3;
        QTest::newRow("people, a person added above") << false << "added" << 5;
        QTest::newRow("waiting, the same reply") << true << "same" << 1;
        QTest::newRow("waiting, another sign-in changed") << true << "other" << 1;
        QTest::newRow("waiting, a sign-in above gone") << true << "gone" << 0;
        QTest::newRow("waiting, a sign-in added above") << true << "added" << 2;
    }
    void pollKeepsTheCurrentCell()
    {
        QFETCH(bool, waitingList);
        QFETCH(QString, change);
        QFETCH(int, currentAfter);
        SignedIn s;
        QVERIFY(s.ready());
        lp::MeshPolicyWorkspace& w = s.platform().state().meshPolicy.workspaces[QStringLiteral("acme")];
        PGPeoplePanel p(s.session.get(), {QStringLiteral("acme"), QString(), true, std::nullopt, true});
        p.resize(1000, 1400);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QVERIFY(waitUntil([&] { return m_timers->requested().count(MeshPeopleModel::PollMs) == 1; })); // the first load is in
        MeshTable* t = waitingList ? p.waitingRows() : p.peopleRows();
        const int row = waitingList ? 1 : 4;
        QVERIFY(t->rows()->rowCount() > row);
        t->setMaxRows(row); // the rows scroll inside the table
        QCoreApplication::processEvents();
        t->setFocus();
        const QModelIndex current = t->rows()->index(row, 1);
        t->setCurrentIndex(current);
        t->scrollTo(current, QAbstractItemView::PositionAtBottom);
        const int scrolled = t->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        const QString record = waitingList ? p.model()->waiting().at(row).id : p.model()->data()->people.at(row).userId;

        QList<int> waiting; // the waiting sign-ins among the platform's, in the list's order
        for (int i = 0; i < w.signIns.size(); ++i)
            if (w.signIns.at(i).status == QLatin1String("waiting"))
                waiting << i;
        QVERIFY(!waitingList || waiting.size() > row);
        if (change == QLatin1String("other") && waitingList)
            w.signIns[waiting.at(0)].createdAt = QStringLiteral("2025-06-01T08:00:00.000Z");
        else if (change == QLatin1String("other"))
            w.people[0].role = w.people[0].role == QStringLiteral("admin") ? QStringLiteral("member") : QStringLiteral("admin");
        else if (change == QLatin1String("gone") && waitingList)
            w.signIns.removeAt(waiting.at(0));
        else if (change == QLatin1String("gone"))
            w.people.removeAt(1);
        else if (change == QLatin1String("added") && waitingList) {
            auto signIn = w.signIns.at(waiting.at(0));
            signIn.id += QStringLiteral("-again");
            w.signIns.insert(waiting.at(0), signIn);
        } else if (change == QLatin1String("added")) {
            auto person = w.people.at(1);
            person.userId += QStringLiteral("-again");
            w.people.insert(1, person);
        }
        QSignalSpy resets(t->rows(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(t->rows(), &QAbstractItemModel::dataChanged);
        m_timers->advance(MeshPeopleModel::PollMs);
        QVERIFY(waitUntil([&] { return m_timers->requested().count(MeshPeopleModel::PollMs) == 2; }));

        const QModelIndex after = t->rows()->index(currentAfter, 1);
        QCOMPARE(t->currentIndex(), after);
        QCOMPARE(waitingList ? p.model()->waiting().at(currentAfter).id : p.model()->data()->people.at(currentAfter).userId,
                 record);
        QVERIFY(t->selectionModel()->isRowSelected(currentAfter, {}));
        QCOMPARE(t->selectionModel()->selectedRows().size(), 1);
        if (change != QLatin1String("gone") && change != QLatin1String("added")) // a row above moves the rest
            QCOMPARE(t->verticalScrollBar()->value(), scrolled);
        QVERIFY(t->hasFocus());
        QStringList copied;
        Clipboard::install([&](const QString& text) { copied << text; });
        QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
        Clipboard::install({});
        QCOMPARE(copied, QStringList{t->rows()->text(currentAfter, 1)});
        QTest::keyClick(t, Qt::Key_Right);
        QCOMPARE(t->currentIndex(), t->rows()->index(currentAfter, 2));
        // The rows changed in place: no reset; another row's change is that row's.
        QCOMPARE(resets.size(), 0);
        if (change == QLatin1String("other"))
            QCOMPARE(changed.value(0).value(0).toModelIndex().row(), 0);
    }

private:
    std::unique_ptr<ManualTimers> m_timers;
    ManualConfirmer m_confirmer;
};

QTEST_MAIN(TestMeshScreen)
#include "tst_meshscreen.moc"
