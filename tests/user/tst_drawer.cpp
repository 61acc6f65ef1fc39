// The node drawer: tab lists, tab content, the Mesh check, the operations
// against the local platform, the open button and the open-drawer-tab event.
#include "core/AppEvents.h"
#include "core/Call.h"
#include "kit/controls/GhostButton.h"
#include "kit/feedback/Spinner.h"
#include "core/MemoryTokenStore.h"
#include "kit/Confirmer.h"
#include "Platform.h"
#include "Server.h"
#include "core/Session.h"
#include "kit/feedback/StatusLine.h"
#include "SignedIn.h"
#include "TestWire.h"
#include "core/UrlOpener.h"
#include "user/drawer/DrawerTab.h"
#include "user/drawer/TabContext.h"
#include "user/canvas/NodeDrawer.h"
#include "user/canvas/SymbolButton.h"
#include "user/tabs/explorer/ExplorerTab.h"
#include "user/tabs/LogsTab.h"
#include "user/tabs/PlaceholderTab.h"
#include "user/tabs/UsageTab.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Only the slug varies. The id stays "w1" and the name "Acme", so the Mesh rows can show that
// neither of them counts as a match for the slug "acme".
Workspace workspace(const QString& slug)
{
    Workspace w;
    w.id = QStringLiteral("w1");
    w.name = QStringLiteral("Acme");
    w.slug = slug;
    return w;
}

// "-" means the field is absent. That keeps a missing value apart from a present but empty one,
// which a plain string column could not express.
std::optional<QString> opt(const QString& text)
{
    return text == QLatin1String("-") ? std::nullopt : std::optional<QString>(text);
}

// The id is built from the slug, so the default node is "svc-api", the id the open-drawer-tab
// tests send. The ampersand in the name has to come out unchanged in the confirmation titles, as
// in "Restart api & co?". The status "running" is what makes the menu offer Stop rather than
// Start.
CanvasNode serviceNode(const QString& type = QStringLiteral("-"), const QString& templateId = QStringLiteral("-"),
                       const QString& slug = QStringLiteral("api"))
{
    ServiceItem s;
    s.id = QStringLiteral("svc-") + slug;
    s.name = QStringLiteral("api & co");
    s.slug = slug;
    s.serviceType = opt(type);
    s.templateId = opt(templateId);
    s.status = QStringLiteral("running");
    return CanvasNode(s);
}

// The name repeats the slug, so the restart question for the default node reads "Restart
// main-db?". Pass "-" as the type for a database without one.
CanvasNode databaseNode(const QString& type = QStringLiteral("postgresql"), const QString& slug = QStringLiteral("main-db"))
{
    DatabaseItem d;
    d.id = QStringLiteral("db-") + slug;
    d.name = slug;
    d.slug = slug;
    d.dbType = opt(type);
    d.status = QStringLiteral("running");
    return CanvasNode(d);
}

// Turns tabs into their raw names so that a failed comparison prints readable text. The order is
// kept, and the comparisons that use it depend on that order.
QStringList names(const QList<DrawerTab>& tabs)
{
    QStringList out;
    for (const DrawerTab t : tabs)
        out << t.rawValue();
    return out;
}

// The strip of a service that is not blank, windows or marketplace, with Mesh off. Position
// counts: tests reach Deployments as index 1, and list comparisons fail on a swapped pair.
const QStringList Ordinary{"Overview", "Deployments", "PR Previews", "Domains", "Variables", "Storage",
                           "Security", "Visitors", "Usage", "Logs", "Cron", "Terminal", "Settings"};
// The same strip with Mesh on. Mesh goes in between Storage and Security, at index 6, so the six
// tabs before it keep their positions when the check comes back.
const QStringList OrdinaryMesh{"Overview", "Deployments", "PR Previews", "Domains", "Variables", "Storage", "Mesh",
                               "Security", "Visitors", "Usage", "Logs", "Cron", "Terminal", "Settings"};

} // namespace

// Lets a CanvasNode travel through the test data columns, which store their values as Qt
// metatypes. The macro has to stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(CanvasNode)

class TestDrawer : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedIn> m_f;
    // Borrowed from the signed-in fixture, which owns it. It is valid from initTestCase until the
    // fixture is reset, and drawers made in between receive this pointer.
    Session* m_session = nullptr;
    // The addresses handed to the installed opener, in the order they were asked for. init empties
    // it, so a test sees only its own clicks.
    QList<QUrl> m_opened;
    // Counts the change callbacks of all drawers made in the current test, not of one drawer. A
    // test that opens several has to allow for that.
    int m_changed = 0;
    int m_closed = 0;

    lp::Server& server() { return m_f->server(); }

    // Opens a shown drawer that the caller owns. The callbacks capture the test object and not the
    // drawer, so they can still be called after the drawer is destroyed. The width of 600 matters:
    // everyTabIsReachable relies on a service's strip not fitting in it.
    std::unique_ptr<NodeDrawer> drawer(const CanvasNode& node, const QString& slug = QStringLiteral("acme"))
    {
        auto d = std::make_unique<NodeDrawer>(
            m_session, workspace(slug), node, [this] { ++m_closed; }, [this] { ++m_changed; });
        d->resize(600, 700);
        d->show();
        return d;
    }

    // Collects the questions instead of showing dialogs, so a test can read the title and text and
    // then answer. It is a member because the installed pointer must stay valid through the whole
    // run.
    ManualConfirmer m_confirmer;

    // Answers the pending action's question with its named button or "Cancel".
    void answer(NodeDrawer&, const QString& button)
    {
        // Exactly one question may be open, or the answer could go to the wrong one. A failed
        // check returns from this helper alone: the failure is recorded, but the calling test
        // carries on.
        QCOMPARE(m_confirmer.openCount(), 1);
        const Confirmation asked = m_confirmer.asked().last();
        // The button must be "Cancel" or the label the question itself carries. Passing "Deploy
        // now" therefore also checks the wording of the confirm button, and a renamed verb fails
        // here.
        QVERIFY(button == QLatin1String("Cancel") || button == asked.confirm);
        QVERIFY(m_confirmer.answer(button != QLatin1String("Cancel")));
    }

private slots:
    // The rows fix how slugs become path segments. Hyphen and underscore pass unchanged, while in
    // "a/b~é" the slash becomes %2F, the tilde %7E and the accented letter its two UTF-8 bytes,
    // %C3%A9. The workspace slug is escaped in the same way.
    void tabContextBase_data()
    {
        QTest::addColumn<QString>("workspaceSlug");
        QTest::addColumn<bool>("service");
        QTest::addColumn<QString>("nodeSlug");
        QTest::addColumn<QString>("base");
        QTest::newRow("service") << "acme" << true << "web" << "/projects/acme/services/web";
        QTest::newRow("database") << "acme" << false << "main_db-1" << "/projects/acme/databases/main_db-1";
        QTest::newRow("escaped") << "my team" << true << "a/b~é" << "/projects/my%20team/services/a%2Fb%7E%C3%A9";
    }
    // Checks the context on its own, with no drawer and no server request.
    void tabContextBase()
    {
        QFETCH(QString, workspaceSlug);
        QFETCH(bool, service);
        QFETCH(QString, nodeSlug);
        QFETCH(QString, base);
        Workspace ws;
        ws.id = "w";
        ws.name = "W";
        ws.slug = workspaceSlug;
        CanvasNode node;
        if (service) {
            ServiceItem item;
            item.id = "id1";
            item.slug = nodeSlug;
            node = CanvasNode(item);
        } else {
            DatabaseItem item;
            item.id = "id1";
            item.slug = nodeSlug;
            node = CanvasNode(item);
        }
        // One call against two: the different counts show that the two callbacks are not swapped,
        // and that close can be called more than once. The lambdas capture these locals by
        // reference, so the context must not outlive this function.
        int changed = 0, closed = 0;
        const TabContext ctx = TabContext::make(ws, node, [&] { ++changed; }, [&] { ++closed; });
        QCOMPARE(ctx.ref.path(), base);
        QCOMPARE(ctx.workspace, ws);
        QCOMPARE(ctx.node, node);
        QCOMPARE(ctx.node.isService(), service);
        ctx.onChanged();
        ctx.close();
        ctx.close();
        QCOMPARE(changed, 1);
        QCOMPARE(closed, 2);
    }

    // Qt Test runs this before the first test, wherever it stands among the slots. The session has
    // to be ready here because the drawers are built on m_session.
    void initTestCase()
    {
        m_f = std::make_unique<SignedIn>();
        QVERIFY(m_f->ready());
        m_session = m_f->session.get();
        // Records the address and returns true without starting a browser, so clicking the open
        // button has no effect outside the test.
        UrlOpener::install([this](const QUrl& u) {
            m_opened << u;
            return true;
        });
        Confirmer::install(&m_confirmer);
    }

    // The opener's lambda holds this object and the confirmer is one of its members, so both are
    // uninstalled while the object still exists. The session pointer is cleared before the fixture
    // that owns the session goes.
    void cleanupTestCase()
    {
        UrlOpener::install({});
        Confirmer::install(nullptr);
        m_session = nullptr;
        m_f.reset();
    }

    // Runs before each data row as well as before each plain test, so counters, journal and opened
    // addresses start from zero for every row.
    void init()
    {
        // Dismisses questions that an earlier test left open, for example after a failed check.
        // answer returns false once none is waiting, which ends the loop. A leftover question
        // would make openCount() 2 in the next test that answers one.
        while (m_confirmer.answer(false)) {
        }
        server().clearScripts();
        server().clearJournal();
        m_opened.clear();
        m_changed = 0;
        m_closed = 0;
        // No Mesh unless a test says otherwise.
        server().script("GET", "/api/mesh/workspaces", lp::Reply::json(QJsonObject{{"workspaces", QJsonArray{}}}), -1);
    }

    // --- tab lists ---

    void tabLists_data()
    {
        // Mesh is switched on for the blank, windows and database rows on purpose: their lists
        // stay without it, so the flag affects the ordinary service strip alone.
        QTest::addColumn<CanvasNode>("node");
        QTest::addColumn<bool>("meshOn");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("blank") << serviceNode("blank") << true
                               << QStringList{"SSH", "Terminal", "Overview", "Variables", "Usage", "Logs", "Settings"};
        QTest::newRow("windows") << serviceNode("windows") << true
                                 << QStringList{"Remote Desktop", "Usage", "Logs", "Settings"};
        QTest::newRow("marketplace openclaw")
            << serviceNode("marketplace", "openclaw") << true
            << QStringList{"Connect", "Setup", "Overview", "Variables", "Usage", "Logs", "Settings"};
        // The template is compared exactly. "openclaw" brings the Setup tab, while "OpenClaw"
        // gives the same list as a marketplace service with no template.
        QTest::newRow("marketplace OpenClaw") << serviceNode("marketplace", "OpenClaw") << false
                                              << QStringList{"Connect", "Overview", "Variables", "Usage", "Logs",
                                                             "Settings"};
        QTest::newRow("marketplace no template") << serviceNode("marketplace") << false
                                                 << QStringList{"Connect", "Overview", "Variables", "Usage", "Logs",
                                                                "Settings"};
        QTest::newRow("no type, Mesh off") << serviceNode() << false << Ordinary;
        QTest::newRow("no type, Mesh on") << serviceNode() << true << OrdinaryMesh;
        QTest::newRow("app") << serviceNode("app") << false << Ordinary;
        // Service types are matched by case and without trimming, so "Blank" and " blank" both
        // fall back to the ordinary strip. Database types differ in this: "REDIS" below gets the
        // short Redis list.
        QTest::newRow("Blank is not blank") << serviceNode("Blank") << false << Ordinary;
        QTest::newRow("blank with a space") << serviceNode(" blank") << true << OrdinaryMesh;
        QTest::newRow("redis") << databaseNode("redis") << true
                               << QStringList{"Connect", "Variables", "Usage", "Logs", "Settings"};
        QTest::newRow("REDIS") << databaseNode("REDIS") << false
                               << QStringList{"Connect", "Variables", "Usage", "Logs", "Settings"};
        // Data Explorer and Backups are what Redis lacks. A missing database type gets this full
        // list too, just as PostgreSQL and MongoDB do.
        const QStringList full{"Connect", "Data Explorer", "Variables", "Backups", "Usage", "Logs", "Settings"};
        QTest::newRow("postgresql") << databaseNode("postgresql") << true << full;
        QTest::newRow("mongodb") << databaseNode("mongodb") << false << full;
        QTest::newRow("no db type") << databaseNode("-") << false << full;
    }
    void tabLists()
    {
        QFETCH(CanvasNode, node);
        QFETCH(bool, meshOn);
        QFETCH(QStringList, tabs);
        const QList<DrawerTab> list = DrawerTab::tabs(node, meshOn);
        QCOMPARE(names(list), tabs);
        // Settings closes every strip. last() needs a list that is not empty, which the comparison
        // above has already ensured, since no row expects an empty one.
        QCOMPARE(list.last(), DrawerTab(DrawerTab::settings));
    }

    // In a drawer as wide as the canvas gives it, every tab of a long strip
    // is reachable, in its order, with the mouse (the menu of every tab at
    // the strip's end) and the keyboard (focus and the arrow keys), and the
    // tab reached comes into view.
    void everyTabIsReachable_data()
    {
        QTest::addColumn<CanvasNode>("node");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("service") << serviceNode() << Ordinary;
        QTest::newRow("postgresql") << databaseNode("postgresql")
                                    << QStringList{"Connect", "Data Explorer", "Variables", "Backups", "Usage", "Logs",
                                                   "Settings"};
    }
    void everyTabIsReachable()
    {
        QFETCH(CanvasNode, node);
        QFETCH(QStringList, tabs);
        auto d = drawer(node);
        // The keyboard part reads QApplication::focusWidget(), which gives a widget only while a
        // window of the application is active.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        QSignalSpy checked(d.get(), &NodeDrawer::meshChecked);
        if (node.isService()) // a service's strip settles once Mesh is checked
            QVERIFY(checked.wait(kWaitMs));
        // Fetched after the wait because the Mesh check can rebuild the bar. These pointers are
        // used up to the end of the test, so they must belong to the final set of buttons.
        const QList<QAbstractButton*> buttons = d->tabButtons();
        QStringList shown;
        for (QAbstractButton* b : buttons)
            shown << b->text();
        QCOMPARE(shown, tabs);
        // The whole button has to lie inside the visible area, so a tab cut off at the edge counts
        // as out of view. Both rectangles must be in the same coordinates for this to hold.
        auto inView = [&](qsizetype i) { return d->visibleTabArea().contains(buttons.at(i)->geometry()); };
        // Thirteen tabs in a drawer 600 wide: if they ever fitted, the menu part below would be
        // skipped without notice, so the overflow is asserted first. The database strip of seven
        // tabs may go either way.
        if (node.isService()) // this strip does not fit
            QVERIFY(!inView(buttons.size() - 1));
        // Measured before any scrolling, with the strip at its start, where a last tab out of view
        // means that the strip overflows.
        QCOMPARE(d->moreTabsButton()->isVisible(), !inView(buttons.size() - 1));

        // The mouse: every tab in the menu; the last one chosen opens and shows.
        if (d->moreTabsButton()->isVisible()) {
            // Opened by a real click, so the button's link to its menu is tested along with the
            // entries.
            QTest::mouseClick(d->moreTabsButton(), Qt::LeftButton);
            QStringList listed;
            for (QAction* a : d->moreTabsMenu()->actions())
                listed << a->text();
            QCOMPARE(listed, tabs);
            d->moreTabsMenu()->actions().last()->trigger();
            // trigger() runs the action without dismissing the menu, so it is closed by hand
            // before the keyboard part begins.
            d->moreTabsMenu()->close();
            QCOMPARE(d->tab().rawValue(), tabs.last());
            QVERIFY(inView(buttons.size() - 1));
        }

        // The keyboard: back to the first tab, then Right through all of them.
        buttons.first()->setFocus(Qt::TabFocusReason);
        // Space presses the focused button and selects the first tab. The arrow walk needs this
        // known start, since the menu part may have left the last tab selected.
        QTest::keyClick(buttons.first(), Qt::Key_Space);
        QCOMPARE(d->tab().rawValue(), tabs.first());
        QVERIFY(inView(0));
        // Each key goes to whichever widget holds the focus, so step i works only if step i - 1
        // moved it. Selection, focus and scrolling have to advance together: for a service that is
        // twelve presses, from Deployments to Settings.
        for (qsizetype i = 1; i < buttons.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QCOMPARE(d->tab().rawValue(), tabs.at(i));
            QCOMPARE(QApplication::focusWidget(), buttons.at(i));
            QVERIFY2(inView(i), qPrintable(tabs.at(i)));
        }
        // Focus alone (Tab from elsewhere) brings a tab into view too.
        buttons.first()->setFocus(Qt::TabFocusReason);
        QVERIFY(inView(0));
    }

    // The raw names label the tabs, arrive in the open-drawer-tab event and form the content
    // identity, so each must be unique and lead back to its own tab.
    void rawValues()
    {
        const QList<DrawerTab> all = DrawerTab::all();
        // A new tab has to raise this number and the one below. The set drops duplicates, so its
        // size falls under 20 if two tabs share a name.
        QCOMPARE(all.size(), 20);
        QSet<QString> seen;
        for (const DrawerTab t : all) {
            QCOMPARE(DrawerTab::fromRawValue(t.rawValue()), std::optional<DrawerTab>(t));
            seen.insert(t.rawValue());
        }
        QCOMPARE(seen.size(), 20);
        QCOMPARE(DrawerTab::fromRawValue("Storage"), std::optional<DrawerTab>(DrawerTab::volumes));
        QCOMPARE(DrawerTab::fromRawValue("PR Previews"), std::optional<DrawerTab>(DrawerTab::previews));
        QCOMPARE(DrawerTab(DrawerTab::rdp).rawValue(), QStringLiteral("Remote Desktop"));
        QCOMPARE(DrawerTab(DrawerTab::explorer).rawValue(), QStringLiteral("Data Explorer"));
        QCOMPARE(DrawerTab(DrawerTab::ssh).rawValue(), QStringLiteral("SSH"));
        // Lookup goes by the exact raw name. The enumerator is called volumes but its name is
        // "Storage", so neither "volumes" nor the lower-case "storage" finds it.
        QVERIFY(!DrawerTab::fromRawValue("volumes"));
        QVERIFY(!DrawerTab::fromRawValue("storage"));
        QVERIFY(!DrawerTab::fromRawValue(""));
    }

    // --- tab content ---

    void content_data()
    {
        // The same tab name can lead to different views depending on the node: "Variables" gives
        // DbVariablesTab for a database and VariablesTab for a service. Connect and Settings are
        // split in the same way.
        QTest::addColumn<CanvasNode>("node");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("view");
        QTest::newRow("app connect") << serviceNode("marketplace") << "Connect" << "AppConnectTab";
        QTest::newRow("redis connect") << databaseNode("redis") << "Connect" << "DbConnectTab";
        QTest::newRow("db variables") << databaseNode() << "Variables" << "DbVariablesTab";
        QTest::newRow("box variables") << serviceNode("blank") << "Variables" << "VariablesTab";
        QTest::newRow("windows settings") << serviceNode("windows") << "Settings" << "SettingsTab";
        QTest::newRow("db settings") << databaseNode() << "Settings" << "DbSettingsTab";
        QTest::newRow("box terminal") << serviceNode("blank") << "Terminal" << "TerminalTab";
        QTest::newRow("service terminal") << serviceNode() << "Terminal" << "TerminalTab";
        QTest::newRow("overview") << serviceNode() << "Overview" << "ServiceOverviewTab";
        QTest::newRow("deployments") << serviceNode() << "Deployments" << "DeploymentsTab";
        QTest::newRow("previews") << serviceNode() << "PR Previews" << "PreviewsTab";
        QTest::newRow("domains") << serviceNode() << "Domains" << "DomainsTab";
        QTest::newRow("storage") << serviceNode() << "Storage" << "StorageTab";
        QTest::newRow("security") << serviceNode() << "Security" << "SecurityTab";
        QTest::newRow("visitors") << serviceNode() << "Visitors" << "VisitorsTab";
        QTest::newRow("cron") << serviceNode() << "Cron" << "CronTab";
        QTest::newRow("ssh") << serviceNode("blank") << "SSH" << "SSHTab";
        QTest::newRow("rdp") << serviceNode("windows") << "Remote Desktop" << "RDPTab";
        QTest::newRow("setup") << serviceNode("marketplace", "openclaw") << "Setup" << "SetupTab";
        QTest::newRow("explorer") << databaseNode() << "Data Explorer" << "ExplorerTab";
        QTest::newRow("backups") << databaseNode() << "Backups" << "DbBackupsTab";
        QTest::newRow("db usage") << databaseNode() << "Usage" << "UsageTab";
        QTest::newRow("db logs") << databaseNode() << "Logs" << "LogsTab";
    }
    void content()
    {
        QFETCH(CanvasNode, node);
        QFETCH(QString, tab);
        QFETCH(QString, view);
        auto d = drawer(node);
        // The optional is dereferenced unchecked, so the tab column must hold an exact raw name.
        d->setTab(*DrawerTab::fromRawValue(tab));
        QVERIFY(d->content());
        // The class name comes from the meta-object, so each view class needs its own Q_OBJECT.
        // Without it the name of the nearest base class that has one would be reported. A
        // namespace would appear in the name as well.
        QCOMPARE(QString::fromLatin1(d->content()->metaObject()->className()), view);
        QCOMPARE(d->content()->ctx.ref.path(), d->base());
        QCOMPARE(d->content()->ctx.node.id(), node.id());
        QCOMPARE(d->content()->session(), m_session);
        // The identity is the tab's raw name, a hyphen and the reload count. A new drawer has
        // reloaded nothing, hence "Connect-0".
        QCOMPARE(d->contentIdentity(), tab + QStringLiteral("-0"));
    }

    // The tabs the app does not offer say so in one sentence, and show no
    // request path: nothing a user could act on.
    void tabsNotOffered_data()
    {
        QTest::addColumn<CanvasNode>("node");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("ssh") << serviceNode("blank") << "SSH"
                             << "SSH access and running commands on this box are not available in this app.";
        QTest::newRow("terminal") << serviceNode() << "Terminal" << "Terminal sessions are not available in this app.";
        QTest::newRow("rdp") << serviceNode("windows") << "Remote Desktop"
                             << "Remote desktop access is not available in this app.";
        QTest::newRow("connect") << serviceNode("marketplace") << "Connect"
                                 << "A marketplace app's address and sign-in details are not available in this app.";
        QTest::newRow("setup") << serviceNode("marketplace", "openclaw") << "Setup"
                               << "Setting up a marketplace app is not available in this app.";
        QTest::newRow("visitors") << serviceNode() << "Visitors" << "Live visitors are not available in this app.";
        QTest::newRow("cron") << serviceNode() << "Cron" << "Cron jobs are not available in this app.";
    }
    void tabsNotOffered()
    {
        QFETCH(CanvasNode, node);
        QFETCH(QString, tab);
        QFETCH(QString, sentence);
        auto d = drawer(node);
        d->setTab(*DrawerTab::fromRawValue(tab));
        // The cast gives null unless the view derives from PlaceholderTab, so classes such as
        // TerminalTab and CronTab must keep that base for as long as their tab is not offered.
        auto* placeholder = qobject_cast<PlaceholderTab*>(d->content());
        QVERIFY(placeholder);
        QCOMPARE(placeholder->message()->text(), sentence);
        // Gathers the labels at any depth. The page may hold exactly two, the tab's name and then
        // the sentence, so any further label, such as one with a path, fails the comparison.
        QStringList shown;
        for (QLabel* l : placeholder->findChildren<QLabel*>())
            shown << l->text();
        QCOMPARE(shown, (QStringList{tab, sentence}));
    }

    void contentVariants()
    {
        // The mixed case is deliberate: the explorer's model type further down must come out as
        // "redis".
        auto db = drawer(databaseNode("Redis"));
        db->setTab(DrawerTab::usage);
        QCOMPARE(qobject_cast<UsageTab*>(db->content())->variant(), QStringLiteral("SCDatabaseUsage"));
        QVERIFY(db->content()->ctx.ref.path().text().endsWith(QStringLiteral("/databases/main-db")));
        db->setTab(DrawerTab::logs);
        QCOMPARE(qobject_cast<LogsTab*>(db->content())->variant(), QStringLiteral("SODatabaseLogs"));
        // A Redis strip has no Data Explorer, yet setTab is expected to show it. The check against
        // the tab list belongs to the open-drawer-tab event, not to this method.
        db->setTab(DrawerTab::explorer);
        QCOMPARE(qobject_cast<ExplorerTab*>(db->content())->modelType(), QStringLiteral("redis"));

        auto svc = drawer(serviceNode());
        svc->setTab(DrawerTab::usage);
        QCOMPARE(qobject_cast<UsageTab*>(svc->content())->variant(), QStringLiteral("SCServiceUsage"));
        svc->setTab(DrawerTab::logs);
        QCOMPARE(qobject_cast<LogsTab*>(svc->content())->variant(), QStringLiteral("SOServiceLogs"));
        // The fallback is "postgresql" both for a node that is not a database and for a database
        // without a type.
        QCOMPARE(ExplorerTab::databaseType(serviceNode()), QStringLiteral("postgresql"));
        QCOMPARE(ExplorerTab::databaseType(databaseNode("-")), QStringLiteral("postgresql"));
    }

    void basePathEscapedPerSegment_data()
    {
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<CanvasNode>("node");
        QTest::addColumn<QString>("base");
        QTest::newRow("service") << "acme" << serviceNode("-", "-", "api") << "/projects/acme/services/api";
        QTest::newRow("database") << "acme" << databaseNode("redis", "cache") << "/projects/acme/databases/cache";
        // The slash and the question mark of a slug are escaped, so "x/y?z" stays one segment and
        // can neither split the path nor start a query.
        QTest::newRow("escaped") << "a b" << serviceNode("-", "-", "x/y?z") << "/projects/a%20b/services/x%2Fy%3Fz";
        QTest::newRow("unicode") << "café" << databaseNode("-", "ü") << "/projects/caf%C3%A9/databases/%C3%BC";
    }
    void basePathEscapedPerSegment()
    {
        QFETCH(QString, workspace);
        QFETCH(CanvasNode, node);
        QFETCH(QString, base);
        auto d = drawer(node, workspace);
        QCOMPARE(d->base(), base);
        QCOMPARE(d->content()->ctx.ref.path(), base);
        // The path shown to the user keeps the slugs as they are, while base() is escaped: the
        // "escaped" row shows "a b/x/y?z" here.
        QCOMPARE(d->pathText(), workspace + QLatin1Char('/') + node.slug());
    }

    void contentIdentity()
    {
        auto d = drawer(serviceNode());
        // The QPointer turns null when the view is deleted, which is how the test sees the old
        // view go. A raw pointer would be left dangling.
        QPointer<TabView> overview = d->content();
        QCOMPARE(d->tab(), DrawerTab(DrawerTab::overview));
        // A fresh record keeps the view and hands it the new node.
        ServiceItem fresh = *serviceNode().service();
        fresh.status = QStringLiteral("stopped");
        // The id is unchanged, so this counts as an update of the same node: the view stays, its
        // context takes the new record, and the header's status word follows.
        d->setNode(CanvasNode(fresh));
        QCOMPARE(d->content(), overview.data());
        QCOMPARE(*overview->ctx.node.service()->status, QStringLiteral("stopped"));
        QCOMPARE(d->statusWord(), QStringLiteral("stopped"));
        // Switching away and back builds the tab anew.
        d->tabButtons().at(1)->click();
        QCOMPARE(d->tab(), DrawerTab(DrawerTab::deployments));
        QVERIFY(d->content() && d->content() != overview.data());
        QTRY_VERIFY(!overview); // deleted on the next turn, never under its own handler
        d->tabButtons().at(0)->click();
        QVERIFY(d->content() != nullptr);
        // The identity names the tab and the reload count, not the view object. The rebuilt
        // Overview therefore has the same identity as the first one.
        QCOMPARE(d->contentIdentity(), QStringLiteral("Overview-0"));
        // The tab's actions are the drawer's.
        d->content()->ctx.onChanged();
        d->content()->ctx.close();
        QCOMPARE(m_changed, 1);
        QCOMPARE(m_closed, 1);
    }

    // --- Mesh ---

    void meshCheck_data()
    {
        // A workspace counts only if its slug matches exactly, so "Acme" does not match "acme". In
        // the last row one element lacks a slug, and Mesh stays off although the other element
        // matches.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("meshOn");
        QTest::newRow("listed") << QByteArray(R"({"workspaces":[{"id":"w0","slug":"other"},{"id":"w1","slug":"acme"}]})")
                                << true;
        QTest::newRow("not listed") << QByteArray(R"({"workspaces":[{"id":"w0","slug":"other"}]})") << false;
        QTest::newRow("other case") << QByteArray(R"({"workspaces":[{"id":"w1","slug":"Acme"}]})") << false;
        QTest::newRow("empty") << QByteArray(R"({"workspaces":[]})") << false;
        QTest::newRow("no workspaces key") << QByteArray(R"({})") << false;
        QTest::newRow("element without slug")
            << QByteArray(R"({"workspaces":[{"id":"w1"},{"id":"w2","slug":"acme"}]})") << false;
    }
    void meshCheck()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, meshOn);
        // Every reply of the run says the same: a request that an earlier
        // drawer sent before it went away may still reach the server first.
        server().clearScripts();
        server().script("GET", "/api/mesh/workspaces", lp::Reply::raw(200, reply), -1);
        auto d = drawer(serviceNode());
        QCOMPARE(d->tab(), DrawerTab(DrawerTab::overview));
        // Chosen while the check is still running, so that the rebuild of the bar has a selection
        // other than the default to preserve.
        d->setTab(DrawerTab::domains);
        // Attached before wait() runs the event loop, so the signal cannot pass unseen.
        QSignalSpy checked(d.get(), &NodeDrawer::meshChecked);
        QVERIFY(checked.wait(kWaitMs));
        QCOMPARE(d->meshOn(), meshOn);
        QCOMPARE(names(d->tabs()), meshOn ? OrdinaryMesh : Ordinary);
        QCOMPARE(d->tabButtons().size(), d->tabs().size());
        for (QAbstractButton* b : d->tabButtons()) { // the rebuilt bar shows every tab
            QVERIFY(b->isVisibleTo(d.get()));
            // The parent must reach at least as far as the button's right edge. A bar that kept
            // its old size after gaining the Mesh tab would cut off the last buttons.
            QVERIFY(b->parentWidget()->width() >= b->geometry().right());
        }
        QCOMPARE(d->tab(), DrawerTab(DrawerTab::domains)); // the selection stays
    }

    // A failed check still emits meshChecked and leaves Mesh off, so whatever waits for the signal
    // is not left hanging.
    void meshCheckFailureAndDatabases()
    {
        server().clearScripts();
        server().script("GET", "/api/mesh/workspaces", lp::Reply::message(500, QStringLiteral("no")), -1);
        auto d = drawer(serviceNode());
        QSignalSpy checked(d.get(), &NodeDrawer::meshChecked);
        QVERIFY(checked.wait(kWaitMs));
        QVERIFY(!d->meshOn());
        QCOMPARE(names(d->tabs()), Ordinary);

        // A database never asks: its drawer starts no request of its own
        // (its Connect tab loads the database's details, with requests of its own).
        auto db = drawer(databaseNode());
        QCOMPARE(db->tab(), DrawerTab(DrawerTab::connect));
        // The drawer's own requests are its direct children, while those of a tab hang deeper in
        // the tree. Searching direct children alone keeps the two apart.
        QVERIFY(db->findChildren<Call*>(Qt::FindDirectChildrenOnly).isEmpty());
        // Counted before the event loop runs again, so the Mesh request is still pending and its
        // Call still exists.
        auto svc = drawer(serviceNode()); // while a service's drawer asks at once
        // (its Overview tab loads on its own, with requests of its own)
        QCOMPARE(svc->findChildren<Call*>(Qt::FindDirectChildrenOnly).size(), 1);
    }

    // --- operations ---

    void operations_data()
    {
        // The action travels as an int because the enum is not registered as a metatype. The test
        // casts it back.
        QTest::addColumn<CanvasNode>("node");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("done");
        const CanvasNode svc = serviceNode();
        QTest::newRow("deploy") << svc << int(NodeDrawer::Action::deploy) << "/api/projects/acme/services/api/deploy"
                                << "Deploy now api & co?"
                                << "Builds and ships the current branch. The running version keeps serving until "
                                   "the new one is healthy."
                                << "Deploy started.";
        QTest::newRow("restart") << svc << int(NodeDrawer::Action::restart)
                                 << "/api/projects/acme/services/api/restart" << "Restart api & co?"
                                 << "Restarts the running container. Requests may fail for a few seconds."
                                 << "Restart done.";
        QTest::newRow("stop") << svc << int(NodeDrawer::Action::stop) << "/api/projects/acme/services/api/stop"
                              << "Stop api & co?" << "Stops the service. It stays stopped until you start it again."
                              << "Stop done.";
        QTest::newRow("start") << svc << int(NodeDrawer::Action::start) << "/api/projects/acme/services/api/start"
                               << "Start api & co?" << "Starts the service again." << "Start done.";
        // Restarting a database is an action of its own, with its own warning text, but it shares
        // the path ending "restart" and the line "Restart done." with the service's restart.
        QTest::newRow("restart database") << databaseNode("postgresql", "main-db") << int(NodeDrawer::Action::restartDb)
                                          << "/api/projects/acme/databases/main-db/restart" << "Restart main-db?"
                                          << "Restarts the database. Open connections are dropped." << "Restart done.";
    }
    void operations()
    {
        QFETCH(CanvasNode, node);
        QFETCH(int, action);
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, done);
        const auto a = NodeDrawer::Action(action);
        auto d = drawer(node);
        // The second tab instead of the default one, so the checks at the end can tell "stayed on
        // the same tab" from "fell back to the first". For a service this is Deployments, for the
        // database Data Explorer.
        d->setTab(d->tabs().at(1));
        QPointer<TabView> before = d->content();
        server().clearJournal();

        // Cancel sends nothing and clears what was pending.
        d->ask(a);
        QCOMPARE(d->pending(), std::optional<NodeDrawer::Action>(a));
        QCOMPARE(m_confirmer.asked().last().title, title);
        QCOMPARE(m_confirmer.asked().last().message, message);
        // Stop alone is marked destructive. Both restarts are not, although they interrupt the
        // node for a moment.
        QCOMPARE(m_confirmer.asked().last().destructive, a == NodeDrawer::Action::stop);
        answer(*d, QStringLiteral("Cancel"));
        QVERIFY(!d->pending());
        // A request sent after the answer has arrived: nothing was posted before it.
        QVERIFY(sendAndWait(m_session->api(), QStringLiteral("/auth/me")).ok());
        QCOMPARE(server().count("POST", path), 0);

        // The verb confirms and posts "{}" to the node's path.
        d->ask(a);
        QSignalSpy state(d.get(), &NodeDrawer::stateChanged);
        // The verb serves as the button label, and answer() compares it with the question's own,
        // so the menu wording and the dialog wording cannot drift apart.
        answer(*d, NodeDrawer::verb(a));
        QVERIFY(!d->pending());
        // Checked before the event loop runs again: the working state and the spinner must be set
        // at once, not when the reply arrives.
        QVERIFY(d->working());
        QVERIFY(d->spinner()->isVisibleTo(d.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!d->working(), kWaitMs);
        // The tab on show sends its own GETs; the operation is the one POST.
        lp::Request r;
        for (const lp::Request& x : server().journal())
            if (x.method != "GET")
                r = x;
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(QString::fromLatin1(r.path), path);
        QCOMPARE(r.body, QByteArray("{}"));
        QCOMPARE(d->actionDone(), std::optional<QString>(done));
        QVERIFY(!d->actionError());
        QCOMPARE(d->statusLine()->done(), std::optional<QString>(done));
        QCOMPARE(m_changed, 1);
        // A successful operation raises the count from 0 to 1. The count is part of the content
        // identity, so "Deployments-0" becomes "Deployments-1" as the view is replaced.
        QCOMPARE(d->reload(), 1);
        QVERIFY(d->content() && d->content() != before.data()); // the tab's view is built anew...
        QTRY_VERIFY(!before); // (the old one goes on the next turn of the loop)
        QCOMPARE(d->tab(), d->tabs().at(1)); // ...on the same tab
        QCOMPARE(d->contentIdentity(), d->tabs().at(1).rawValue() + QStringLiteral("-1"));
    }

    void operationRefused()
    {
        auto d = drawer(serviceNode());
        QPointer<TabView> before = d->content();
        // The server's own message has to reach the user word for word.
        server().script("POST", "/api/projects/{ws}/services/{svc}/deploy",
                        lp::Reply::message(402, QStringLiteral("Add a payment method to deploy.")));
        d->ask(NodeDrawer::Action::deploy);
        answer(*d, QStringLiteral("Deploy now"));
        QTRY_VERIFY_WITH_TIMEOUT(!d->working(), kWaitMs);
        QCOMPARE(d->actionError(), std::optional<QString>("Add a payment method to deploy."));
        QVERIFY(!d->actionDone());
        QVERIFY(d->statusLine()->isShowingError());
        QCOMPARE(m_changed, 0);   // the canvas is not asked to reload
        QCOMPARE(d->reload(), 0); // and the tab is not rebuilt
        QCOMPARE(d->content(), before.data());

        // A refusal without a message reads "Request failed (402).".
        server().script("POST", "/api/projects/{ws}/services/{svc}/restart", lp::Reply::empty(402));
        d->ask(NodeDrawer::Action::restart);
        answer(*d, QStringLiteral("Restart"));
        // Read before the event loop can deliver the second refusal, so this sees the old message
        // cleared and not yet replaced.
        QVERIFY(!d->actionError()); // cleared when the next operation starts
        QTRY_VERIFY_WITH_TIMEOUT(!d->working(), kWaitMs);
        QCOMPARE(d->actionError(), std::optional<QString>("Request failed (402)."));
    }

    void operationOutlivesTheDrawer()
    {
        auto d = drawer(serviceNode());
        // Holds the reply back until release(), which guarantees that the drawer is gone before
        // the answer arrives. Without it the request might finish first and the test would prove
        // nothing.
        auto hold = std::make_shared<lp::Hold>();
        server().script("POST", "/api/projects/{ws}/services/{svc}/stop",
                        lp::Reply::held(lp::Reply::json(QJsonObject{{"ok", true}}), hold));
        d->ask(NodeDrawer::Action::stop);
        answer(*d, QStringLiteral("Stop"));
        d.reset(); // the drawer closes while the request runs
        hold->release();
        // The canvas must still learn of the change. A request owned by the drawer would be
        // destroyed with it, and this count would stay at 0.
        QTRY_COMPARE_WITH_TIMEOUT(m_changed, 1, kWaitMs);
    }

    void operationControls_data()
    {
        QTest::addColumn<CanvasNode>("node");
        QTest::addColumn<bool>("deploy");
        QTest::addColumn<QStringList>("menu");
        ServiceItem blank = *serviceNode("blank").service();
        ServiceItem app = *serviceNode("app").service();
        ServiceItem plain = *serviceNode().service();
        ServiceItem repoBox = blank;
        repoBox.repoUrl = QString();
        ServiceItem stopped = plain;
        stopped.status = QStringLiteral("stopped");
        // The status is matched by case: "stopped" turns the second entry into Start, while
        // "Stopped" still offers Stop. A missing status is treated like a running service.
        ServiceItem stoppedCase = plain;
        stoppedCase.status = QStringLiteral("Stopped");
        ServiceItem noStatus = plain;
        noStatus.status.reset();
        QTest::newRow("blank without repository") << CanvasNode(blank) << false << QStringList{"Restart", "Stop"};
        QTest::newRow("blank with repository") << CanvasNode(repoBox) << true << QStringList{"Restart", "Stop"};
        QTest::newRow("app") << CanvasNode(app) << true << QStringList{"Restart", "Stop"};
        QTest::newRow("no type") << CanvasNode(plain) << true << QStringList{"Restart", "Stop"};
        QTest::newRow("stopped") << CanvasNode(stopped) << true << QStringList{"Restart", "Start"};
        QTest::newRow("Stopped") << CanvasNode(stoppedCase) << true << QStringList{"Restart", "Stop"};
        QTest::newRow("no status") << CanvasNode(noStatus) << true << QStringList{"Restart", "Stop"};
    }
    void operationControls()
    {
        QFETCH(CanvasNode, node);
        QFETCH(bool, deploy);
        QFETCH(QStringList, menu);
        auto d = drawer(node);
        QCOMPARE(d->deployButton()->isVisibleTo(d.get()), deploy);
        QVERIFY(d->moreButton()->isVisibleTo(d.get()));
        QVERIFY(!d->restartDbButton()->isVisibleTo(d.get()));
        QStringList items;
        for (QAction* a : d->moreMenu()->actions())
            items << a->text();
        QCOMPARE(items, menu);
        // Index 1 is the entry that switches between Stop and Start. Triggering it must raise the
        // question for that same action, so the pending verb is compared with the entry's text.
        d->moreMenu()->actions().at(1)->trigger();
        QVERIFY(d->pending());
        QCOMPARE(NodeDrawer::verb(*d->pending()), menu.at(1));
        QVERIFY(m_confirmer.answer(false)); // any dismissal clears it
        QVERIFY(!d->pending());
        // Shown exactly as the record has it, so "Stopped" keeps its capital. Without a status the
        // word is "unknown".
        QCOMPARE(d->statusWord(), node.service()->status.value_or("unknown"));
    }

    // The mirror image of operationControls: a database has a restart button of its own, and the
    // deploy, menu and open buttons stay hidden.
    void databaseControls()
    {
        DatabaseItem db = *databaseNode().database();
        db.status.reset();
        auto d = drawer(CanvasNode(db));
        QVERIFY(d->restartDbButton()->isVisibleTo(d.get()));
        QVERIFY(!d->deployButton()->isVisibleTo(d.get()));
        QVERIFY(!d->moreButton()->isVisibleTo(d.get()));
        QVERIFY(!d->openButton()->isVisibleTo(d.get()));
        QCOMPARE(d->statusWord(), QStringLiteral("unknown"));
        d->restartDbButton()->click();
        QCOMPARE(d->pending(), std::optional<NodeDrawer::Action>(NodeDrawer::Action::restartDb));
        // Answers the question so that none is left open, and checks on the way that exactly one
        // was asked.
        answer(*d, QStringLiteral("Cancel"));
    }

    // --- open in the browser ---

    void openAddress_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("url"); // empty: no button
        QTest::newRow("plain domain") << "api.example.app" << "https://api.example.app";
        QTest::newRow("https address") << "https://api.example.app/x" << "https://api.example.app/x";
        QTest::newRow("upper-case scheme") << "HTTPS://api.example.app" << "https://api.example.app";
        QTest::newRow("http address") << "http://api.example.app" << "";
        QTest::newRow("host beginning with http") << "http-api.example.app" << "https://http-api.example.app";
        QTest::newRow("host beginning with https") << "httpsbin.example.app" << "https://httpsbin.example.app";
        QTest::newRow("user info") << "https://trusted.example@other.example" << "";
        QTest::newRow("no host") << "https://" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank inside") << "api example.app" << "";
    }
    void openAddress()
    {
        QFETCH(QString, domain);
        QFETCH(QString, url);
        const std::optional<QUrl> got = NodeDrawer::openAddress(domain);
        // A null QString equals an empty one, so a refused address matches the rows whose url
        // column is empty.
        QCOMPARE(got ? got->toString() : QString(), url);

        ServiceItem s = *serviceNode().service();
        s.domain = domain;
        auto d = drawer(CanvasNode(s));
        QCOMPARE(d->openButton()->isVisibleTo(d.get()), !url.isEmpty());
        if (url.isEmpty())
            return;
        QCOMPARE(d->openButton()->toolTip(), QStringLiteral("Open ") + domain);
        d->openButton()->click();
        QCOMPARE(m_opened, QList<QUrl>{QUrl(url)});
    }

    // --- the open-drawer-tab event and closing ---

    void openDrawerTabEvent_data()
    {
        // Rows that expect "Overview" are events to be ignored, since that is where a service's
        // drawer starts. Backups is a real tab but not in a service's strip, and "deployments" is
        // not a raw name because case counts.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<QString>("selected");
        QTest::newRow("this node") << "Deployments" << "svc-api" << "Deployments";
        QTest::newRow("another node") << "Deployments" << "svc-other" << "Overview";
        QTest::newRow("no node") << "Deployments" << "" << "Overview";
        QTest::newRow("not in the list") << "Backups" << "svc-api" << "Overview";
        QTest::newRow("Mesh while off") << "Mesh" << "svc-api" << "Overview";
        QTest::newRow("not a tab") << "deployments" << "svc-api" << "Overview";
    }
    void openDrawerTabEvent()
    {
        QFETCH(QString, tab);
        QFETCH(QString, nodeId);
        QFETCH(QString, selected);
        auto d = drawer(serviceNode());
        // The event object is shared by the whole application, so each open drawer hears this and
        // has to compare the node id with its own. The result is read on the next line, so the
        // drawer must react during the emit.
        emit AppEvents::instance()->openDrawerTab(tab, nodeId);
        QCOMPARE(d->tab().rawValue(), selected);
    }

    // The counterpart of the "Mesh while off" row. The event is sent after the check has finished,
    // since Mesh joins the list only then. The reply carries a slug and no id, which is enough for
    // a match.
    void openDrawerTabMeshOn()
    {
        server().clearScripts();
        server().script("GET", "/api/mesh/workspaces",
                        lp::Reply::json(QJsonObject{{"workspaces", QJsonArray{QJsonObject{{"slug", "acme"}}}}}), -1);
        auto d = drawer(serviceNode());
        QSignalSpy checked(d.get(), &NodeDrawer::meshChecked);
        QVERIFY(checked.wait(kWaitMs));
        emit AppEvents::instance()->openDrawerTab(QStringLiteral("Mesh"), QStringLiteral("svc-api"));
        QCOMPARE(d->tab(), DrawerTab(DrawerTab::mesh));
    }

    // The drawer reports the wish to close and leaves its removal to the owner. It is still there
    // after the first callback, so Escape can raise a second one.
    void closing()
    {
        auto d = drawer(serviceNode());
        d->closeButton()->click();
        QCOMPARE(m_closed, 1);
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QCOMPARE(m_closed, 2);
        QCOMPARE(d->closeButton()->accessibleName(), QStringLiteral("Close"));
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests, pairing each
// with its _data slot. The include below brings in the meta-object code, needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDrawer)
#include "tst_drawer.moc"
