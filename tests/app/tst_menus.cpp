// The window and its menus: size, the "Go" menu per mode, the "Account" menu
// and when Sign Out can be chosen.
#include "Wait.h"
#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "Platform.h"
#include "core/Session.h"
#include "TestWire.h"
#include "core/Timers.h"
#include "core/UrlOpener.h"
#include "app/AppMenus.h"
#include "app/MainWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using Kind = Session::State::Kind;

namespace {

// Holds a real session, navigation and window on top of a test platform, hand-driven timers and an
// in-memory token store. Timers and UrlOpener are installed globally, so the constructor sets them
// up before the session exists and the destructor undoes them.
struct Fixture {
    WirePlatform wire;
    ManualTimers timers;
    MemoryTokenStore store;
    QList<QUrl> opened;
    std::unique_ptr<Session> session;
    Nav nav;
    std::unique_ptr<MainWindow> window;

    // With no argument the token store stays empty and the session ends up signed out. An explicit
    // false still stores a token, so Fixture f(false) settles as SignedIn.
    explicit Fixture(std::optional<bool> signedInAs = std::nullopt)
    {
        Timers::install(&timers);
        // Records the URL instead of opening it and reports success. The handler captures this, so
        // it must not outlive the fixture.
        UrlOpener::install([this](const QUrl& u) {
            opened << u;
            return true;
        });
        if (signedInAs)
            store.setToken(wire.platform().issueToken(*signedInAs));
        session = std::make_unique<Session>(&store);
        nav.follow(session.get());
        window = std::make_unique<MainWindow>(session.get(), &nav);
    }
    ~Fixture()
    {
        // The window was built on a raw session pointer, so it goes first. Both go before the
        // timers they may use are uninstalled.
        window.reset();
        session.reset();
        Timers::install(nullptr);
        UrlOpener::install({});
    }
    bool settle()
    {
        // True means only that Checking is over, whether the result is signed in or out.
        return wire.ok() && waitUntil([this] { return session->state().kind != Kind::Checking; });
    }
    QList<QAction*> goItems() const { return window->menus()->goMenu()->actions(); }
    QStringList goTitles() const
    {
        QStringList out;
        for (QAction* a : goItems())
            out << a->text();
        return out;
    }
    QStringList goShortcuts() const
    {
        QStringList out;
        // Portable text keeps the expected strings the same on every platform, where native text
        // may use symbols.
        for (QAction* a : goItems())
            out << a->shortcut().toString(QKeySequence::PortableText);
        return out;
    }
    bool adminMode(bool on)
    {
        bool done = false;
        session->setAdminMode(on, window.get(), [&done] { done = true; });
        // The callback shows that the request finished; the comparison shows that the mode really
        // changed, so a finished but refused switch returns false.
        return waitUntil([&] { return done; }) && session->adminMode() == on;
    }
};

// Builds the expected list counting from 1: shortcuts(3) gives Ctrl+1, Ctrl+2, Ctrl+3.
QStringList shortcuts(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("Ctrl+%1").arg(i);
    return out;
}

} // namespace

// Qt Test runs each private slot as a separate test. A failed check returns from the slot, so a
// local Fixture is still torn down.
class TestMenus : public QObject {
    Q_OBJECT
private slots:
    void window()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Bremlo"));
        QCOMPARE(f.window->minimumSize(), QSize(1040, 660));
        f.window->show();
        // Qt raises a request below the minimum size, so 400 by 300 must come out as at least 1040
        // by 660.
        f.window->resize(400, 300);
        QVERIFY(f.window->width() >= 1040);
        QVERIFY(f.window->height() >= 660);
        // Only the two menus: no File menu, so no New Window.
        QStringList menus;
        for (QAction* a : f.window->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{"Go", "Account"}));
    }

    void goMenuPerMode()
    {
        Fixture f(true);
        QVERIFY(f.settle());
        QCOMPARE(f.goTitles(), (QStringList{"Projects", "Monitoring", "Servers", "Domains", "Mesh",
                                            "Plans && Billing", "Account"}));
        QCOMPARE(f.goShortcuts(), shortcuts(7));

        QVERIFY(f.adminMode(true));
        QCOMPARE(f.goTitles(), (QStringList{"Overview", "Health", "Revenue", "Operations", "Security", "Watchlist",
                                            "Customers", "Backups", "Status"}));
        QCOMPARE(f.goShortcuts(), shortcuts(9));
        // Index 6 is the seventh item, Customers. It must move the admin pane and leave the user
        // pane on canvas.
        f.goItems().at(6)->trigger();
        QCOMPARE(f.nav.adminPane(), AdminPane::customers);
        QCOMPARE(f.nav.userPane(), UserPane::canvas);

        QVERIFY(f.adminMode(false));
        // Going from nine items back to seven shows that the old entries are removed, not added
        // to.
        QCOMPARE(f.goItems().size(), 7);
        QCOMPARE(f.goShortcuts(), shortcuts(7));
    }

    // The items work, and are enabled, in every state.
    void goItemsWhileSignedOut()
    {
        Fixture f;
        QVERIFY(f.settle());
        QCOMPARE(f.session->state().kind, Kind::SignedOut);
        for (QAction* a : f.goItems())
            QVERIFY(a->isEnabled());
        // Signed out, the menu keeps the user-mode order: index 4 is Mesh and index 5 is Plans &&
        // Billing.
        f.goItems().at(4)->trigger();
        QCOMPARE(f.nav.userPane(), UserPane::mesh);
        f.goItems().at(5)->trigger();
        QCOMPARE(f.nav.userPane(), UserPane::billing);
        QCOMPARE(f.nav.adminPane(), AdminPane::overview);
    }

    void accountMenu()
    {
        Fixture f;
        const QList<QAction*> items = f.window->menus()->accountMenu()->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0)->text(), QStringLiteral("Open Bremlo on the Web"));
        QVERIFY(items.at(1)->isSeparator());
        QCOMPARE(items.at(2)->text(), QStringLiteral("Sign Out"));
        for (QAction* a : items)
            QVERIFY(a->shortcut().isEmpty());
        items.at(0)->trigger();
        QCOMPARE(f.opened, (QList<QUrl>{API::web()}));
    }

    void signOutEnabledOnlyWhenSignedIn()
    {
        Fixture f(false);
        QAction* signOut = f.window->menus()->signOutAction();
        // Must be checked before settle() runs the event loop, while the token is still being
        // checked.
        QCOMPARE(f.session->state().kind, Kind::Checking);
        QVERIFY(!signOut->isEnabled());
        QVERIFY(f.settle());
        QCOMPARE(f.session->state().kind, Kind::SignedIn);
        QVERIFY(signOut->isEnabled());

        signOut->trigger();
        // No wait here: signing out must change the state before trigger() returns.
        QCOMPARE(f.session->state(), Session::State::signedOut());
        QVERIFY(!signOut->isEnabled());

        f.wire.platform().setPendingPolls(1000);
        f.session->startSignIn();
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::Waiting; }));
        QVERIFY(!signOut->isEnabled());
    }

    void menuTitleEscapesAmpersand()
    {
        QCOMPARE(AppMenus::menuTitle(QStringLiteral("Plans & Billing")), QStringLiteral("Plans && Billing"));
        // Every ampersand is doubled, even in a pair, so two become four. Titles must therefore be
        // passed in unescaped.
        QCOMPARE(AppMenus::menuTitle(QStringLiteral("A && B")), QStringLiteral("A &&&& B"));
        QCOMPARE(AppMenus::menuTitle(QStringLiteral("Plain")), QStringLiteral("Plain"));
    }
};

// The moc include is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
