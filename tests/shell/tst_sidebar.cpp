/*
 * Tests the user and administrator sidebars, their rows and headings, and the detail views that
 * show the chosen pane. Fixed rules are checked on static functions fed by data tables, while the
 * rest drives real widgets against a scripted server or a bare Nav. The tests of the Mesh row
 * follow one order: script the replies, set workspace and pane on the nav, build the sidebar, wait
 * for meshRefreshed, then read the row, badge, pane and request counts. Replies go in before the
 * sidebar is built, because building it starts the first read. The nav is the shared state: clicks
 * on pane rows write to it, and both sidebars and detail views follow it.
 */
#include "admin/AdminDetail.h"
#include "admin/AdminSidebar.h"
#include "shell/CliActivityView.h"
#include "core/Config.h"
#include "kit/Icons.h"
#include "ShellFixture.h"
#include "kit/controls/SideHeading.h"
#include "kit/controls/SideRow.h"
#include "kit/Theme.h"
#include "core/Timers.h"
#include "shell/UserDetail.h"
#include "shell/UserSidebar.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QLabel>
#include <QtTest>

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the optional types
// used as columns in meshRowAndBadge are declared to it.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Shared by the scripts and the request counts, so both name the same path.
const QString MeshList = QStringLiteral("/api/mesh/workspaces");

// Builds the workspace list reply from bare ids: {"ws-1"} becomes {"workspaces": [{"id":
// "ws-1"}]}. No ids give an empty array, which is still a valid list and differs from the null
// reply used in failedListChangesNothing.
lp::Reply listing(const QStringList& ids)
{
    QJsonArray a;
    for (const QString& id : ids)
        a.append(QJsonObject{{"id", id}});
    return lp::Reply::json(QJsonObject{{"workspaces", a}});
}

// Builds the mesh status reply. An empty optional leaves its key out altogether instead of writing
// null, false or 0, so a test can tell "pending absent" from "pending is 0".
lp::Reply status(std::optional<bool> enabled, std::optional<qint64> pending)
{
    QJsonObject o{{"network", "100.64.0.0/10"}};
    if (enabled)
        o.insert(QStringLiteral("enabled"), *enabled);
    if (pending)
        o.insert(QStringLiteral("pending"), *pending);
    return lp::Reply::json(o);
}

// Fakes the pointer entering or leaving without moving the real cursor. sendEvent delivers before
// it returns, so the caller can check colours on the next line.
void hover(QWidget* w, bool in)
{
    if (in) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }
}

// Quiets the feed at the bottom of the sidebar: no seed, a refused stream.
void quietFeed(lp::Server& server)
{
    // An empty log is a successful read that adds no entries; the -1 keeps the reply available for
    // repeated reads, where a 1 elsewhere limits a script to one use.
    server.script("GET", "/api/audit", lp::Reply::json(QJsonObject{{"logs", QJsonArray{}}}), -1);
    server.script("GET", "/api/events/activity", lp::Reply::message(503, "later"), -1);
}

// Holds a sidebar built on a signed-in fixture and counts its finished mesh refreshes. It keeps a
// reference to the fixture, and the sidebar gets raw pointers into it, so the SignedIn must be
// declared first and outlive this object. The signal handler captures this, so the object must
// also stay where it was created.
struct Sidebar {
    SignedIn& s;
    std::unique_ptr<UserSidebar> bar;
    int refreshes = 0;

    explicit Sidebar(SignedIn& s) : s(s) {}
    // Creates the sidebar and returns once its first mesh refresh has reported, or false if the
    // wait gives up. Call it after the replies are scripted. It can't be used when the first read
    // is held back, which is why the two tests of replaced reads build their sidebar by hand.
    bool build()
    {
        bar = std::make_unique<UserSidebar>(s.session.get(), &s.nav);
        // Connected before the wait starts, so the first refresh is counted too.
        QObject::connect(bar.get(), &UserSidebar::meshRefreshed, bar.get(), [this] { ++refreshes; });
        return settle(1);
    }
    // Waits until n refreshes have been counted since the sidebar was built, not n more from now.
    // After build() has used the first, settle(2) waits for the second.
    bool settle(int n) { return waitUntil([&] { return refreshes >= n; }); }
    // isHidden looks at the row's own state. isVisible would also need the parents to be on
    // screen, and nothing here shows the sidebar.
    bool meshRowShown() const { return !bar->paneRow(UserPane::mesh)->isHidden(); }
    bool badgeShown() const { return !bar->meshBadge()->isHidden(); }
};

} // namespace

// Qt Test runs each private slot as a test, once per row of the matching _data slot where there is
// one. init and cleanup run around every single row, so no row inherits timers from the one
// before.
class TestSidebar : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Replaces the timers before a test creates any widget, so the code under test runs on the
        // manual ones from its start.
        m_timers = std::make_unique<ManualTimers>();
        Timers::install(m_timers.get());
    }
    void cleanup()
    {
        // Uninstalled before it is destroyed, since install was given a raw pointer. The widgets
        // are locals of the test and are already gone by now.
        Timers::install(nullptr);
        m_timers.reset();
    }

    // --- the role rule ---

    void meshRule_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QVariant>("isOwner"); // invalid: absent
        QTest::addColumn<QVariant>("role");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no workspace") << false << QVariant() << QVariant() << true << false;
        QTest::newRow("owner, listed") << true << QVariant(true) << QVariant() << true << true;
        QTest::newRow("owner, not listed") << true << QVariant(true) << QVariant() << false << false;
        QTest::newRow("no role, listed") << true << QVariant() << QVariant() << true << true;
        QTest::newRow("admin role, listed") << true << QVariant(false) << QVariant("admin") << true << true;
        QTest::newRow("viewer, listed") << true << QVariant(false) << QVariant("viewer") << true << false;
        QTest::newRow("viewer, owner absent") << true << QVariant() << QVariant("viewer") << true << false;
        QTest::newRow("viewer who owns it") << true << QVariant(true) << QVariant("viewer") << true << true;
        // Only the exact lower-case "viewer" hides the row; any other spelling is treated like any
        // other role.
        QTest::newRow("Viewer compared exactly") << true << QVariant(false) << QVariant("Viewer") << true << true;
    }

    // Turns the row into a workspace and a list, then asks the static rule directly, with no
    // widget or server involved.
    void meshRule()
    {
        QFETCH(bool, selected);
        QFETCH(QVariant, isOwner);
        QFETCH(QVariant, role);
        QFETCH(bool, listed);
        QFETCH(bool, shown);
        std::optional<Workspace> ws;
        // An invalid QVariant becomes an empty optional, so an absent field stays distinct from
        // false or an empty role.
        if (selected)
            ws = workspace(QStringLiteral("ws-1"), QStringLiteral("one"),
                           isOwner.isValid() ? std::optional<bool>(isOwner.toBool()) : std::nullopt,
                           role.isValid() ? std::optional<QString>(role.toString()) : std::nullopt);
        // The unlisted case still contains "one", the workspace's slug, so a match by slug instead
        // of id would fail the "owner, not listed" row.
        const QStringList ids = listed ? QStringList{"ws-0", "ws-1"} : QStringList{"ws-0", "one"};
        QCOMPARE(UserSidebar::showMeshFor(ws, ids), shown);
    }

    // The rows sit on both sides of two limits: 1 against 3 for singular and plural, 99 against
    // 100 for the cut-off. Above 99 the badge reads "99+" while the help text keeps the exact
    // number, as with 12345.
    void badge_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("help");
        QTest::newRow("1") << qint64(1) << "1" << "1 device waiting for approval";
        QTest::newRow("3") << qint64(3) << "3" << "3 devices waiting for approval";
        QTest::newRow("99") << qint64(99) << "99" << "99 devices waiting for approval";
        QTest::newRow("100") << qint64(100) << "99+" << "100 devices waiting for approval";
        QTest::newRow("12345") << qint64(12345) << "99+" << "12345 devices waiting for approval";
    }

    void badge()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QFETCH(QString, help);
        QCOMPARE(UserSidebar::badgeText(n), text);
        QCOMPARE(UserSidebar::badgeHelp(n), help);
    }

    // --- rows and headings ---

    void sideRowColours()
    {
        SideRow row(QStringLiteral("Projects"), QStringLiteral("shippingbox"));
        QCOMPARE(row.titleColor(), QColor(212, 212, 216));
        QCOMPARE(row.iconColor(), Theme::muted());
        QCOMPARE(row.backgroundColor(), QColor(Qt::transparent));
        hover(&row, true);
        QCOMPARE(row.titleColor(), Theme::text());
        QCOMPARE(row.backgroundColor(), Theme::alpha(Qt::white, 0.04));
        row.setSelected(true); // selected and hovered: the selected look
        QCOMPARE(row.backgroundColor(), Theme::alpha(Qt::white, 0.07));
        QCOMPARE(row.borderColor(), Theme::alpha(Qt::white, 0.09));
        // Leaving takes away only the hover; the icon keeps the bright colour because the row is
        // still selected.
        hover(&row, false);
        QCOMPARE(row.iconColor(), Theme::text());
        row.setTint(Theme::warn()); // a tint wins even while selected
        QCOMPARE(row.titleColor(), Theme::warn());
        QCOMPARE(row.iconColor(), Theme::warn());
        QCOMPARE(row.backgroundColor(), Theme::alpha(Qt::white, 0.07));
        // The tint is still set here, yet the border goes back to transparent: border follows
        // selection alone.
        row.setSelected(false);
        QCOMPARE(row.borderColor(), QColor(Qt::transparent));
        QCOMPARE(row.height(), SideRow::Height);

        int clicks = 0;
        connect(&row, &SideRow::clicked, this, [&] { ++clicks; });
        // The row is widened first so that x = 200 lies inside it, well to the right of the short
        // title.
        row.resize(240, SideRow::Height);
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(200, 30)); // the empty middle counts
        QCOMPARE(clicks, 1);
    }

    void sideRowExternalMark()
    {
        SideRow plain(QStringLiteral("Status"), QStringLiteral("waveform.path.ecg.rectangle"));
        SideRow external(QStringLiteral("Status"), QStringLiteral("waveform.path.ecg.rectangle"));
        external.setExternal(true);
        QVERIFY(!plain.isExternal());
        QVERIFY(external.isExternal());
        // The arrow takes room after the trailing content.
        QVERIFY(external.sizeHint().width() > plain.sizeHint().width());
    }

    // An "&" in a title is shown and read as itself, never as a mnemonic.
    void sideRowAmpersand()
    {
        SideRow row(QStringLiteral("Plans & Billing"), QStringLiteral("creditcard"));
        QCOMPARE(row.title(), QStringLiteral("Plans & Billing"));
        // An empty shortcut shows that no key binding was made from the ampersand.
        QVERIFY(row.shortcut().isEmpty());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&row);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Plans & Billing"));
    }

    // Every symbol the two sidebars name is drawn.
    void sidebarSymbols()
    {
        // These names are kept by hand. Those of panes and web links are gathered from their own
        // tables below, so a pane or link added there is checked without a change here.
        QStringList names{"terminal", "waveform.path.ecg.rectangle", "graduationcap", "arrow.up.right", "arrow.right",
                          "ellipsis", "shippingbox"};
        for (UserPane p : UserPanes::all())
            names << UserPanes::symbol(p);
        for (AdminPane p : AdminPanes::all())
            names << AdminSidebar::symbol(p);
        for (const AdminSidebar::WebLink& l : AdminSidebar::webLinks())
            names << l.symbol;
        // The message names the failing symbol, which the loop alone would not reveal.
        for (const QString& n : names)
            QVERIFY2(!Icons::get(n, Qt::white).isNull(), qPrintable(n));
    }

    // The upper case is in the label's text itself, and plain text format keeps a title from being
    // read as markup.
    void heading()
    {
        SideHeading h(QStringLiteral("Platform"));
        QCOMPARE(h.text(), QStringLiteral("PLATFORM"));
        QCOMPARE(h.textFormat(), Qt::PlainText);
    }

    // --- the Mesh row over the wire ---

    void meshRowAndBadge_data()
    {
        QTest::addColumn<std::optional<bool>>("enabled");
        QTest::addColumn<std::optional<qint64>>("pending");
        QTest::addColumn<QString>("badge"); // "" for none
        QTest::addColumn<QString>("help");
        QTest::newRow("5 waiting") << std::optional<bool>(true) << std::optional<qint64>(5) << "5"
                                   << "5 devices waiting for approval";
        QTest::newRow("100 waiting") << std::optional<bool>(true) << std::optional<qint64>(100) << "99+"
                                     << "100 devices waiting for approval";
        QTest::newRow("none waiting") << std::optional<bool>(true) << std::optional<qint64>(0) << "" << "";
        QTest::newRow("pending absent") << std::optional<bool>(true) << std::optional<qint64>() << "" << "";
        QTest::newRow("network off") << std::optional<bool>(false) << std::optional<qint64>(5) << "" << "";
        QTest::newRow("enabled absent") << std::optional<bool>() << std::optional<qint64>(5) << "" << "";
    }

    void meshRowAndBadge()
    {
        QFETCH(std::optional<bool>, enabled);
        QFETCH(std::optional<qint64>, pending);
        QFETCH(QString, badge);
        QFETCH(QString, help);
        SignedIn s;
        QVERIFY(s.ready());
        quietFeed(s.server());
        s.server().script("GET", MeshList, listing({"ws-1"}), -1);
        s.server().script("GET", "/api/projects/{ws}/mesh", status(enabled, pending), -1);
        // Set before the sidebar is built, so its first refresh already reads the status of this
        // workspace.
        s.nav.setWorkspace(workspace(QStringLiteral("ws-1"), QStringLiteral("one")));
        Sidebar b(s);
        QVERIFY(b.build());
        // Holds for every row of the table: the status decides the badge, not whether the Mesh row
        // is there.
        QVERIFY(b.meshRowShown());
        QCOMPARE(b.badgeShown(), !badge.isEmpty());
        if (!badge.isEmpty()) {
            QCOMPARE(b.bar->meshBadge()->text(), badge);
            QCOMPARE(b.bar->meshBadge()->toolTip(), help);
        }
        // The status was read for the selected workspace's slug.
        QCOMPARE(s.server().count("GET", "/api/projects/one/mesh"), 1);
    }

    // Two ways to lose the pane. If the id is not in the list, the row goes too; if it is listed
    // but the status read fails or is null, the row stays and only the pane is left.
    void meshGoneLeavesThePane_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("statusCode"); // of the status read; 0 for a null reply
        QTest::addColumn<bool>("rowShown");
        QTest::newRow("not listed") << QStringList{"ws-9"} << 200 << false;
        QTest::newRow("listed by slug only") << QStringList{"one"} << 200 << false;
        QTest::newRow("status 404") << QStringList{"ws-1"} << 404 << true;
        QTest::newRow("status 403") << QStringList{"ws-1"} << 403 << true;
        QTest::newRow("status null") << QStringList{"ws-1"} << 0 << true;
    }

    // Starts on the Mesh pane and expects the refresh to move the nav to canvas, with no badge and
    // a pending count of 0.
    void meshGoneLeavesThePane()
    {
        QFETCH(QStringList, listed);
        QFETCH(int, statusCode);
        QFETCH(bool, rowShown);
        SignedIn s;
        QVERIFY(s.ready());
        quietFeed(s.server());
        s.server().script("GET", MeshList, listing(listed), -1);
        // Code 200 answers with 4 waiting devices, so in the unlisted cases a pending count of 0
        // is not merely what the server sent.
        s.server().script("GET", "/api/projects/{ws}/mesh",
                          statusCode == 0 ? lp::Reply::raw(200, "null")
                                          : statusCode == 200 ? status(true, 4)
                                                              : lp::Reply::message(statusCode, "no"),
                          -1);
        s.nav.setWorkspace(workspace(QStringLiteral("ws-1"), QStringLiteral("one")));
        s.nav.setUserPane(UserPane::mesh);
        Sidebar b(s);
        QVERIFY(b.build());
        QCOMPARE(b.meshRowShown(), rowShown);
        QVERIFY(!b.badgeShown());
        QCOMPARE(b.bar->meshPending(), 0);
        QCOMPARE(s.nav.userPane(), UserPane::canvas);
    }

    // With no workspace selected the refresh still reports, so build() returns, but the row is
    // hidden, the pane falls back to canvas and no status is requested.
    void noWorkspace()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quietFeed(s.server());
        s.server().script("GET", MeshList, listing({"ws-1"}), -1);
        s.nav.setUserPane(UserPane::mesh);
        Sidebar b(s);
        QVERIFY(b.build());
        QVERIFY(!b.meshRowShown());
        QCOMPARE(s.nav.userPane(), UserPane::canvas);
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh"), 0);

        // Created after the nav has moved to canvas. With no workspace to show, the detail view
        // puts up a plain label in place of the canvas page.
        UserDetail detail(s.session.get(), &s.nav);
        auto* pick = qobject_cast<QLabel*>(detail.paneView());
        QVERIFY(pick);
        QCOMPARE(pick->text(), QStringLiteral("Pick a workspace"));
    }

    // A failed or empty read of the list changes nothing: the earlier ids,
    // badge and pane stay.
    void failedListChangesNothing_data()
    {
        QTest::addColumn<int>("code"); // 0: a null reply, -1: a reply that does not decode
        QTest::newRow("500") << 500;
        QTest::newRow("403") << 403;
        QTest::newRow("null") << 0;
        QTest::newRow("undecodable") << -1;
    }

    // Makes one good refresh, then a second whose list read fails in the way the row says, and
    // checks that the results of the first survive.
    void failedListChangesNothing()
    {
        QFETCH(int, code);
        SignedIn s;
        QVERIFY(s.ready());
        quietFeed(s.server());
        // Good for one read only, which leaves the second read to the reply scripted further down.
        s.server().script("GET", MeshList, listing({"ws-1", "ws-2"}), 1);
        s.server().script("GET", "/api/projects/{ws}/mesh", status(true, 7), -1);
        s.nav.setWorkspace(workspace(QStringLiteral("ws-1"), QStringLiteral("one")));
        s.nav.setUserPane(UserPane::mesh);
        Sidebar b(s);
        QVERIFY(b.build());
        QCOMPARE(b.bar->meshPending(), 7);

        // For -1 the reply is valid JSON of the right shape, but its id is the number 1 where a
        // string is expected, so decoding fails instead of the request.
        s.server().script("GET", MeshList,
                          code == 0    ? lp::Reply::raw(200, "null")
                          : code == -1 ? lp::Reply::json(QJsonObject{{"workspaces", QJsonArray{QJsonObject{{"id", 1}}}}})
                                       : lp::Reply::message(code, "no"),
                          1);
        // Selecting a workspace with another id is what starts the second read.
        s.nav.setWorkspace(workspace(QStringLiteral("ws-2"), QStringLiteral("two")));
        // A failed read must still emit meshRefreshed, or this wait would not end in success.
        QVERIFY(b.settle(2));
        QCOMPARE(b.bar->meshIds(), (QStringList{"ws-1", "ws-2"}));
        QCOMPARE(b.bar->meshPending(), 7);
        QVERIFY(b.meshRowShown()); // ws-2 is in the earlier list
        QCOMPARE(s.nav.userPane(), UserPane::mesh);
    }

    // Selecting another workspace while the status read of the first runs:
    // the replaced read changes nothing, the new one decides.
    void replacedStatusReadChangesNothing()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quietFeed(s.server());
        s.server().script("GET", MeshList, listing({"ws-1", "ws-2"}), -1);
        // The reply given this hold stays back until release() is called, which keeps the first
        // status read running for as long as the test needs.
        auto hold = std::make_shared<lp::Hold>();
        // The two workspaces answer with different counts, 1 and 2, so the pending number tells
        // which read was applied.
        s.server().script("GET", "/api/projects/one/mesh", lp::Reply::held(status(true, 1), hold), 1);
        s.server().script("GET", "/api/projects/two/mesh", status(true, 2), 1);
        s.nav.setWorkspace(workspace(QStringLiteral("ws-1"), QStringLiteral("one")));
        s.nav.setUserPane(UserPane::mesh);
        auto bar = std::make_unique<UserSidebar>(s.session.get(), &s.nav);
        int refreshes = 0;
        connect(bar.get(), &UserSidebar::meshRefreshed, this, [&] { ++refreshes; });
        // Waits until the status request has reached the server. Switching earlier could replace
        // the run while it was still reading the list, which is the case of the next test.
        QVERIFY(waitUntil([&] { return s.server().count("GET", "/api/projects/one/mesh") == 1; }));
        s.nav.setWorkspace(workspace(QStringLiteral("ws-2"), QStringLiteral("two")));
        QVERIFY(waitUntil([&] { return refreshes >= 1; }));
        QCOMPARE(refreshes, 1); // the replaced run never reported
        QCOMPARE(s.nav.userPane(), UserPane::mesh);
        QCOMPARE(bar->meshPending(), 2);
        // The late answer arrives only now, after the new result is in place, and must alter
        // neither the count of refreshes nor the pending number.
        hold->release();
        QCoreApplication::processEvents();
        QCOMPARE(refreshes, 1);
        QCOMPARE(bar->meshPending(), 2);
    }

    // The same race one step earlier: the workspace changes while the list itself is being read.
    // The held list has only ws-1 and the second only ws-2, so meshIds shows which one was taken.
    void replacedListReadChangesNothing()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quietFeed(s.server());
        auto hold = std::make_shared<lp::Hold>();
        // Scripts are used newest first: the held listing answers the first read.
        s.server().script("GET", MeshList, listing({"ws-2"}), 1);
        s.server().script("GET", MeshList, lp::Reply::held(listing({"ws-1"}), hold), 1);
        s.server().script("GET", "/api/projects/{ws}/mesh", status(true, 3), -1);
        s.nav.setWorkspace(workspace(QStringLiteral("ws-1"), QStringLiteral("one")));
        s.nav.setUserPane(UserPane::mesh);
        auto bar = std::make_unique<UserSidebar>(s.session.get(), &s.nav);
        int refreshes = 0;
        connect(bar.get(), &UserSidebar::meshRefreshed, this, [&] { ++refreshes; });
        QVERIFY(waitUntil([&] { return s.server().count("GET", MeshList) == 1; }));
        s.nav.setWorkspace(workspace(QStringLiteral("ws-2"), QStringLiteral("two")));
        QVERIFY(waitUntil([&] { return refreshes >= 1; }));
        QCOMPARE(bar->meshIds(), QStringList{"ws-2"});
        // The Mesh pane survives the switch, because the replaced run never gets to decide and the
        // new list contains ws-2.
        QCOMPARE(s.nav.userPane(), UserPane::mesh);
        QCOMPARE(bar->meshPending(), 3);
        hold->release();
        QCoreApplication::processEvents();
        QCOMPARE(bar->meshIds(), QStringList{"ws-2"});
    }

    void sameWorkspaceAgainDoesNotReadAgain()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quietFeed(s.server());
        s.server().script("GET", MeshList, listing({"ws-1"}), -1);
        s.server().script("GET", "/api/projects/{ws}/mesh", status(true, 1), -1);
        const Workspace w = workspace(QStringLiteral("ws-1"), QStringLiteral("one"));
        s.nav.setWorkspace(w);
        Sidebar b(s);
        QVERIFY(b.build());
        // A copy with the same id but other rights. The sidebar compares ids to decide on a new
        // read, yet works out the row again from the workspace it is given.
        Workspace viewer = w;
        viewer.isOwner = false;
        viewer.role = QStringLiteral("viewer");
        s.nav.setWorkspace(viewer); // same id: no new read, but the row follows the role
        QVERIFY(!b.meshRowShown());
        // Still the one read made by build(), after two calls of setWorkspace.
        QCOMPARE(s.server().count("GET", MeshList), 1);
    }

    // --- links ---

    void links()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        quietFeed(s.server());
        s.server().script("GET", MeshList, listing({}), -1);
        Sidebar b(s);
        QVERIFY(b.build());
        QVERIFY(!b.bar->academyRow()->isHidden());
        QVERIFY(b.bar->cliRow()->isExternal());
        QVERIFY(b.bar->statusRow()->isExternal());
        QVERIFY(b.bar->academyRow()->isExternal());
        // The click order fixes the positions in s.opened: 0 is the CLI page, 1 the status page
        // and 2 the academy.
        b.bar->cliRow()->click();
        b.bar->statusRow()->click();
        b.bar->academyRow()->click();
        QCOMPARE(s.opened.size(), 3);
        QCOMPARE(s.opened.at(0), Config::cliPage());
        QCOMPARE(s.opened.at(1), Config::statusPage());
        QCOMPARE(s.opened.at(2).toString(), Config::webOrigin().toString() + QStringLiteral("/academy"));
        QVERIFY(s.opened.at(0).scheme() == QLatin1String("https"));

        // Pane rows select their pane; the feed sits below the rows.
        b.bar->paneRow(UserPane::servers)->click();
        QCOMPARE(s.nav.userPane(), UserPane::servers);
        QVERIFY(b.bar->paneRow(UserPane::servers)->isSelected());
        QVERIFY(!b.bar->paneRow(UserPane::canvas)->isSelected());
        // Selection is checked in the accessible state as well as on the widget, because assistive
        // technology reads only the former.
        QVERIFY(QAccessible::queryAccessibleInterface(b.bar->paneRow(UserPane::servers))->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(b.bar->paneRow(UserPane::canvas))->state().selected);
        QVERIFY(b.bar->feed());
    }

    void academyOnlyForAdmins()
    {
        SignedIn s(false);
        QVERIFY(s.ready());
        quietFeed(s.server());
        s.server().script("GET", MeshList, listing({}), -1);
        Sidebar b(s);
        QVERIFY(b.build());
        QVERIFY(b.bar->academyRow()->isHidden());
        QVERIFY(!b.bar->cliRow()->isHidden());
        QVERIFY(!b.bar->statusRow()->isHidden());
    }

    // --- the administrator console's frame ---

    void adminSidebar()
    {
        // The console's frame needs no session here: a bare Nav and a null session are enough to
        // build the rows and switch panes.
        Nav nav;
        QList<QUrl> opened;
        // Catches opened addresses in a local list instead of starting a browser; returning true
        // reports them as opened.
        UrlOpener::install([&opened](const QUrl& u) {
            opened << u;
            return true;
        });
        AdminSidebar bar(nullptr, &nav);
        QStringList titles;
        for (AdminPane p : AdminPanes::all())
            titles << bar.paneRow(p)->title();
        // The comparison covers order as well as wording, since the titles are gathered in the
        // order of AdminPanes::all().
        QCOMPARE(titles, (QStringList{"Overview", "Health", "Revenue", "Operations", "Security", "Watchlist",
                                      "Customers", "Backups", "Status"}));
        // Overview is the pane a new Nav starts on.
        QVERIFY(bar.paneRow(AdminPane::overview)->isSelected());
        bar.paneRow(AdminPane::watchlist)->click();
        QCOMPARE(nav.adminPane(), AdminPane::watchlist);
        QVERIFY(bar.paneRow(AdminPane::watchlist)->isSelected());
        QVERIFY(!bar.paneRow(AdminPane::overview)->isSelected());
        // Assistive technology reads which row is the shown pane; the web
        // links are no pane and are never selected.
        const auto state = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->state(); };
        QVERIFY(state(bar.paneRow(AdminPane::watchlist)).selectable);
        QVERIFY(state(bar.paneRow(AdminPane::watchlist)).selected);
        QVERIFY(!state(bar.paneRow(AdminPane::overview)).selected);
        QVERIFY(!state(bar.linkRows().first()).selectable);
        nav.setAdminPane(AdminPane::status); // from elsewhere (the Go menu)
        QVERIFY(state(bar.paneRow(AdminPane::status)).selected);
        QVERIFY(!state(bar.paneRow(AdminPane::watchlist)).selected);
        // Back to a pane other than the default, so the later check can show that opening a web
        // link leaves the pane alone.
        nav.setAdminPane(AdminPane::watchlist);

        // The web links open the web application's admin page on their tab.
        QCOMPARE(bar.linkRows().size(), 4);
        for (SideRow* r : bar.linkRows())
            QVERIFY(r->isExternal());
        bar.linkRows().last()->click();
        // The opener refers to the local list, so it is removed while that list still exists.
        UrlOpener::install({});
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().toString(), Config::webOrigin().toString() + QStringLiteral("/admin?tab=offers"));
        QCOMPARE(nav.adminPane(), AdminPane::watchlist);
        for (SideRow* r : bar.linkRows())
            QVERIFY(!r->isSelected());
    }

    // Checks that the view is replaced only when the pane really changes, and that the replaced
    // one is destroyed.
    void adminDetailFollowsThePane()
    {
        Nav nav;
        AdminDetail detail(nullptr, &nav);
        // A QPointer turns null when its widget is destroyed, which makes the deletion visible at
        // the end.
        QPointer<QWidget> first = detail.paneView();
        QCOMPARE(first->objectName(), QStringLiteral("overview"));
        nav.setAdminPane(AdminPane::overview); // the same pane: kept
        QCOMPARE(detail.paneView(), first.data());
        nav.setAdminPane(AdminPane::customers);
        QCOMPARE(detail.pane(), AdminPane::customers);
        QCOMPARE(detail.paneView()->objectName(), QStringLiteral("customers"));
        // Widgets released with deleteLater wait for an event loop, and none runs here, so the
        // pending deletions are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
    }

    // --- the pane switch ---

    void paneViewsAreBuiltAnew()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quietFeed(s.server());
        s.nav.setWorkspace(workspace(QStringLiteral("ws-1"), QStringLiteral("acme")));
        s.nav.setUserPane(UserPane::servers);
        UserDetail detail(s.session.get(), &s.nav);
        QPointer<QWidget> servers = detail.paneView();
        QCOMPARE(servers->metaObject()->className(), "ServersPage");

        // Another workspace: panes that do not follow it stay.
        s.nav.setWorkspace(workspace(QStringLiteral("ws-2"), QStringLiteral("side-project")));
        QCOMPARE(detail.paneView(), servers.data());

        // Away and back: a new view.
        s.nav.setUserPane(UserPane::billing);
        QCOMPARE(detail.paneView()->metaObject()->className(), "BillingView");
        s.nav.setUserPane(UserPane::servers);
        // Comparing addresses works because the old page is only marked for deletion at this
        // point, so its memory can't have been reused for the new one.
        QVERIFY(detail.paneView() != servers.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(servers.isNull());

        // Domains and Mesh follow the workspace's slug.
        for (UserPane pane : {UserPane::domains, UserPane::mesh, UserPane::canvas}) {
            s.nav.setUserPane(pane);
            QPointer<QWidget> first = detail.paneView();
            s.nav.setWorkspace(s.nav.workspace()); // same workspace: kept
            QCOMPARE(detail.paneView(), first.data());
            // Picks whichever workspace is not current, so each round makes a real change. The
            // loop enters on side-project, so domains switches to acme, mesh back to side-project
            // and canvas to acme again.
            const bool onAcme = s.nav.workspace()->slug == QLatin1String("acme");
            s.nav.setWorkspace(workspace(onAcme ? QStringLiteral("ws-2") : QStringLiteral("ws-1"),
                                         onAcme ? QStringLiteral("side-project") : QStringLiteral("acme")));
            QVERIFY(detail.paneView() != first.data());
        }
        QCOMPARE(detail.paneView()->metaObject()->className(), "CanvasView");
    }

    // The result is an optional inside an optional. An empty outer one means the pane does not
    // follow the workspace, as with billing; an outer one holding an empty inner one means it
    // does, but no workspace is selected.
    void identities()
    {
        const std::optional<QString> slug = QStringLiteral("acme");
        QCOMPARE(UserDetail::identity(UserPane::canvas, slug), std::optional<std::optional<QString>>(slug));
        // The inner optional is written out on purpose: a bare nullopt would make the outer one
        // empty and so state the opposite case.
        QCOMPARE(UserDetail::identity(UserPane::mesh, std::nullopt),
                 std::optional<std::optional<QString>>(std::optional<QString>()));
        QVERIFY(!UserDetail::identity(UserPane::billing, slug).has_value());
        QVERIFY(!UserDetail::identity(UserPane::monitoring, slug).has_value());
    }

private:
    // Owns the timers of the running test row and is null between rows.
    std::unique_ptr<ManualTimers> m_timers;
};

// Supplies main() with the application object that widgets need. The moc include below it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestSidebar)
#include "tst_sidebar.moc"
