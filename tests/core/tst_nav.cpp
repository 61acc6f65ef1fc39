// Navigation state: initial values, the stored workspace slug, the resets
// that follow the session, the pane enumerations and web page addresses.
#include "SignedIn.h"
#include "Wait.h"
#include "core/Config.h"
#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "Platform.h"
#include "core/Session.h"
#include "TestWire.h"
#include "core/UrlOpener.h"

#include <QtTest>

using Kind = Session::State::Kind;

namespace {

// The id is made from the slug ("alpha" gives "id-alpha") and the name is the slug itself, so two
// calls with one slug give workspaces with the same three values. The test of a repeated set
// depends on that.
Workspace workspace(const QString& slug)
{
    Workspace w;
    w.id = QStringLiteral("id-") + slug;
    w.name = slug;
    w.slug = slug;
    return w;
}

// A signed-in session followed by a Nav, with a selection to reset.
struct Signed : SignedIn {
    using SignedIn::SignedIn;
    // Moves all four selections off the values a fresh Nav has, so that a reset can be seen. The
    // user pane goes to servers because the resets leave it alone: finding servers afterwards
    // proves it was kept. Setting the workspace also writes "alpha" to the settings.
    void select()
    {
        nav.setUserPane(UserPane::servers);
        nav.setAdminPane(AdminPane::customers);
        nav.setCustomer(QStringLiteral("cus_42"));
        nav.setWorkspace(workspace(QStringLiteral("alpha")));
    }
};

} // namespace

// QtTest runs the private slots as tests in the order they are declared. A slot ending in _data
// fills the table for the slot of the same name, while initTestCase() runs once and init() before
// each test and each table row.
class TestNav : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A default-constructed QSettings finds its store by these two names, so they have to be
        // set before the first one is made, which is in init().
        QCoreApplication::setOrganizationName(QStringLiteral("BremloTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_nav"));
    }
    // Removes a slug that an earlier test stored. Without this a leftover "alpha" could satisfy
    // the checks on the stored slug.
    void init() { QSettings().clear(); }

    void freshNav()
    {
        Nav nav;
        QCOMPARE(nav.userPane(), UserPane::canvas);
        QCOMPARE(nav.adminPane(), AdminPane::overview);
        QVERIFY(!nav.customer());
        QVERIFY(!nav.workspace());
    }

    void workspaceSlugIsStored()
    {
        Nav nav;
        // Created before the first set, so it counts from zero. Three calls to setWorkspace follow
        // and the count ends at 2: repeating the same workspace stores its slug again but
        // announces no change.
        QSignalSpy changed(&nav, &Nav::workspaceChanged);
        nav.setWorkspace(workspace(QStringLiteral("alpha")));
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("alpha")));
        QCOMPARE(QSettings().value(QStringLiteral("workspace")).toString(), QStringLiteral("alpha"));
        QCOMPARE(changed.count(), 1);

        // Every set writes, also the same workspace again.
        QSettings().remove(QStringLiteral("workspace"));
        // The key was removed just before, so the "alpha" read next can only have been written by
        // this second call.
        nav.setWorkspace(workspace(QStringLiteral("alpha")));
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("alpha")));

        // None keeps the slug.
        nav.setWorkspace(std::nullopt);
        QVERIFY(!nav.workspace());
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("alpha")));
        QCOMPARE(changed.count(), 2);
    }

    void signOutResets()
    {
        Signed s(true);
        QVERIFY(s.ready());
        QVERIFY(s.adminMode(true));
        s.select();
        s.session->signOut();
        QVERIFY(!s.nav.customer());
        QCOMPARE(s.nav.adminPane(), AdminPane::overview);
        QVERIFY(!s.nav.workspace());
        QCOMPARE(s.nav.userPane(), UserPane::servers);
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("alpha")));
    }

    // A change from one sign-out message to another resets again.
    void anotherSignOutMessageResetsAgain()
    {
        Signed s(false);
        QVERIFY(s.ready());
        // Signing out before select() means that the session is already signed out when the
        // selection is made. The second signOut() then changes the message only, and the resets
        // checked below must come from that change.
        s.session->signOut(QStringLiteral("First."));
        s.select();
        s.session->signOut(QStringLiteral("Second."));
        QVERIFY(!s.nav.customer());
        QCOMPARE(s.nav.adminPane(), AdminPane::overview);
        QVERIFY(!s.nav.workspace());
        QCOMPARE(s.nav.userPane(), UserPane::servers);
    }

    void adminModeEndResets()
    {
        Signed s(true);
        QVERIFY(s.ready());
        // Selected before admin mode is touched, so that switching it on and off both act on the
        // same selection. Only switching it off clears the customer and the admin pane; the
        // workspace survives, which it does not at sign-out.
        s.select();
        // Turning it on leaves Nav alone.
        QVERIFY(s.adminMode(true));
        QCOMPARE(s.nav.customer(), std::optional<QString>(QStringLiteral("cus_42")));
        QCOMPARE(s.nav.adminPane(), AdminPane::customers);

        QVERIFY(s.adminMode(false));
        QVERIFY(!s.nav.customer());
        QCOMPARE(s.nav.adminPane(), AdminPane::overview);
        QCOMPARE(s.nav.userPane(), UserPane::servers);
        // QVERIFY leaves the test function when it fails, so the next line does not dereference an
        // empty optional.
        QVERIFY(s.nav.workspace());
        QCOMPARE(s.nav.workspace()->slug, QStringLiteral("alpha"));
    }

    void userPaneRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("pane"); // -1: none
        QTest::newRow("canvas") << "canvas" << int(UserPane::canvas);
        QTest::newRow("mesh") << "mesh" << int(UserPane::mesh);
        QTest::newRow("account") << "account" << int(UserPane::account);
        QTest::newRow("capital") << "Canvas" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("title") << "Projects" << -1;
    }
    void userPaneRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(int, pane);
        const std::optional<UserPane> p = UserPanes::fromRawValue(raw);
        // A pane of 0 or more demands a value and -1 demands none, so an enumerator can only be
        // listed in the table if it converts to a non-negative int.
        QCOMPARE(p.has_value(), pane >= 0);
        if (p)
            QCOMPARE(int(*p), pane);
    }

    void adminPaneRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("pane");
        QTest::newRow("overview") << "overview" << int(AdminPane::overview);
        QTest::newRow("status") << "status" << int(AdminPane::status);
        QTest::newRow("capital") << "Overview" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void adminPaneRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(int, pane);
        const std::optional<AdminPane> p = AdminPanes::fromRawValue(raw);
        QCOMPARE(p.has_value(), pane >= 0);
        if (p)
            QCOMPARE(int(*p), pane);
    }

    void paneOrderAndTitles()
    {
        QStringList raw, titles;
        for (UserPane p : UserPanes::all()) {
            raw << UserPanes::rawValue(p);
            titles << UserPanes::title(p);
        }
        // The lists are built in the order of all(), so one comparison pins the order, the
        // spelling and the number of panes. A new pane has to be added to both lists.
        QCOMPARE(raw, (QStringList{"canvas", "monitoring", "servers", "domains", "mesh", "billing", "account"}));
        QCOMPARE(titles,
                 (QStringList{"Projects", "Monitoring", "Servers", "Domains", "Mesh", "Plans & Billing", "Account"}));
        raw.clear();
        titles.clear();
        for (AdminPane p : AdminPanes::all()) {
            raw << AdminPanes::rawValue(p);
            titles << AdminPanes::title(p);
        }
        QCOMPARE(raw, (QStringList{"overview", "health", "revenue", "operations", "security", "watchlist",
                                   "customers", "backups", "status"}));
        QCOMPARE(titles, (QStringList{"Overview", "Health", "Revenue", "Operations", "Security", "Watchlist",
                                      "Customers", "Backups", "Status"}));
    }

    void webPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("query");
        QTest::addColumn<QString>("address");
        QTest::newRow("no query") << "billing" << QVariantMap() << "https://bremlo.example/billing";
        QTest::newRow("sorted by key") << "admin" << QVariantMap{{"tab", "users"}, {"id", "7"}}
                                       << "https://bremlo.example/admin?id=7&tab=users";
        // Keys are ordered by character code, not alphabetically: "B" is 0x42 and comes before
        // "a", 0x61, and "b", 0x62.
        QTest::newRow("upper case first") << "admin" << QVariantMap{{"b", "1"}, {"B", "2"}, {"a", "3"}}
                                          << "https://bremlo.example/admin?B=2&a=3&b=1";
        QTest::newRow("values escaped") << "activity" << QVariantMap{{"q", "a+b&c=d é"}}
                                        << "https://bremlo.example/activity?q=a%2Bb%26c%3Dd%20%C3%A9";
        QTest::newRow("path escaped") << "a b?c" << QVariantMap() << "https://bremlo.example/a%20b%3Fc";
    }
    void webPages()
    {
        QFETCH(QString, path);
        QFETCH(QVariantMap, query);
        QFETCH(QString, address);
        Config::resetForTests();
        QMap<QString, QString> items;
        for (auto it = query.begin(); it != query.end(); ++it)
            items.insert(it.key(), it.value().toString());
        QList<QUrl> opened;
        UrlOpener::install([&opened](const QUrl& u) {
            opened << u;
            return true;
        });
        openWeb(path, items);
        // The installed handler holds a reference to the local list of opened addresses. It is
        // removed before the first QCOMPARE, because a failing check returns at once and would
        // leave a handler that refers to a dead list.
        UrlOpener::install({});
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().toString(QUrl::FullyEncoded), address);
        QCOMPARE(webPageUrl(path, items).toString(QUrl::FullyEncoded), address);
    }
};

QTEST_MAIN(TestNav)
#include "tst_nav.moc"
