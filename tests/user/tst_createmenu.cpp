// The canvas's create menu: its records, its pages and flows against the
// local platform, the creation run (also after the menu closed) and the
// canvas placing what it created.
#include "Platform.h"
#include "Server.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/create/CMDbOption.h"
#include "core/records/create/CMBranchList.h"
#include "core/records/create/CMCreatedDatabase.h"
#include "core/records/create/CMCreatedService.h"
#include "core/records/create/CMGitHubStatus.h"
#include "core/records/create/CMLocation.h"
#include "core/records/create/CMRepo.h"
#include "core/records/create/CMTemplate.h"
#include "kit/feedback/StatusLine.h"
#include "user/canvas/CanvasView.h"
#include "user/create/CMAppServerPage.h"
#include "user/create/CMAppsPage.h"
#include "user/create/CMGitHubPage.h"
#include "user/create/CMLocationBadge.h"
#include "user/create/CMLocationRows.h"
#include "user/create/CMMainItem.h"
#include "user/create/CMMainPage.h"
#include "user/create/CMOsPage.h"
#include "user/create/CMRegionPage.h"
#include "user/create/CMRowButton.h"
#include "user/create/CMRowList.h"
#include "user/create/CMScroll.h"
#include "user/create/CMServerPage.h"
#include "user/create/CMTemplateIcon.h"
#include "user/create/CreateMenuView.h"
#include "kit/controls/PrimaryButton.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

// The slug is the part that matters to the wire: it becomes the path segment in requests such as
// /api/projects/t/services. For "t" the id is "w-t" and the name is "t". An empty slug is accepted
// here, and unsafeSegmentsAreNeverSent() uses one on purpose.
Workspace workspace(const QString& slug)
{
    Workspace w;
    w.id = QStringLiteral("w-") + slug;
    w.name = slug;
    w.slug = slug;
    return w;
}

// What the canvas side saw of a menu.
struct Outcome {
    // Pairs the id of a new resource with the canvas point the menu was opened at, in the order
    // the creations succeeded. A failed creation adds nothing, so tests wait for this list to fill
    // and check its size after a refusal.
    QList<QPair<QString, QPointF>> created;
    // Counts close requests, not closed menus: the callback only increments this, so a menu from
    // openMenu() stays usable after it. When two menus share one Outcome, their counts add up.
    int closes = 0;
};

// A body that is not a JSON object gives an empty object, so a malformed request shows up as a
// failed comparison in the test and not as a crash.
QJsonObject jsonOf(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

} // namespace

// Drives the menu through its model and its widgets against one local platform, then checks three
// sides: the model, the page shown, and the requests the server journaled. The platform, both
// sessions and the manual clock live for the whole run, while init() resets the shared state
// before each test function and each data row. Replies arrive through the event loop, so a check
// made right after a call sees the state that call set at once, and a waitUntil() is needed before
// looking at an outcome.
class TestCreateMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<WirePlatform> m_wire;
    // The session is built on a raw pointer to this store, so the store must outlive it. Declaring
    // the store first gives that order on destruction, and cleanupTestCase() drops the sessions
    // earlier still.
    std::unique_ptr<MemoryTokenStore> m_store;
    std::unique_ptr<Session> m_session;         // an administrator
    std::unique_ptr<MemoryTokenStore> m_userStore;
    std::unique_ptr<Session> m_user;            // not an administrator
    // This clock moves when a test calls advance(). That makes the search delay exact to the
    // millisecond, and it lets a test recompute a name that was derived from the time of a
    // creation.
    ManualTimers m_timers;

    // Usable from initTestCase() on, since the platform behind it is created there.
    lp::Server& server() { return m_wire->server(); }
    lp::State& state() { return m_wire->platform().state(); }

    // Opens a menu without a canvas around it. A null session means the administrator's. The
    // caller owns the view, and nothing here destroys it when it asks to close or when a creation
    // succeeds, so one menu can run several creations in a row.
    std::unique_ptr<CreateMenuView> openMenu(std::shared_ptr<Outcome> out, Session* session = nullptr,
                                             const QString& slug = QStringLiteral("t"), QPointF at = {40, 50})
    {
        // Both callbacks hold their own shared pointer to the outcome, so it stays valid for as
        // long as something still keeps a callback, even if the test has returned.
        auto v = std::make_unique<CreateMenuView>(
            session ? session : m_session.get(), workspace(slug), at,
            [out](const QString& id, QPointF p) { out->created.append({id, p}); }, [out] { ++out->closes; });
        v->show();
        return v;
    }

    // The requests the server received for a method and an encoded path (query excluded).
    QList<lp::Request> requests(const QByteArray& method, const QByteArray& path)
    {
        // The result is a copy in order of arrival, so first() is the oldest match and last() the
        // newest, and it does not change when more requests come in. The path must match exactly,
        // with the real slug: "/api/projects/t/blank", not the "{ws}" pattern that script() takes.
        QList<lp::Request> out;
        for (const lp::Request& r : server().journal())
            if (r.method == method && r.path == path)
                out << r;
        return out;
    }

    // The token goes into the store before the session is built on it. The caller takes ownership
    // of the returned session. QVERIFY contains a bare return and cannot be used in a function
    // that returns a value, so a timeout only logs a warning here.
    static Session* signIn(MemoryTokenStore* store, const QString& token)
    {
        store->setToken(token);
        auto* s = new Session(store);
        if (!waitUntil([s] { return s->state().kind == Session::State::Kind::SignedIn; }))
            qWarning("sign-in did not finish");
        return s;
    }

    // Waits until the model has no location load running.
    static bool locationsIn(CreateMenuModel* m) { return waitUntil([m] { return !m->locationsLoading; }); }

private slots:
    // The platform comes first because it issues the tokens. The two role checks matter to later
    // tests: the main page and the Windows creation behave differently for the two sessions.
    void initTestCase()
    {
        m_wire = std::make_unique<WirePlatform>();
        QVERIFY(m_wire->ok());
        m_store = std::make_unique<MemoryTokenStore>();
        m_session.reset(signIn(m_store.get(), m_wire->platform().issueToken(true)));
        m_userStore = std::make_unique<MemoryTokenStore>();
        m_user.reset(signIn(m_userStore.get(), m_wire->platform().issueToken(false)));
        QVERIFY(m_session->isAdmin());
        QVERIFY(!m_user->isAdmin());
        state().canvas.moveFigures = false;
        // Installed after both sign-ins have finished, so they still ran on the default timers.
        // The installed pointer refers to a member of this object, and cleanupTestCase() takes it
        // out again before the object goes away.
        Timers::install(&m_timers);
    }

    // The manual clock is uninstalled first, then the sessions go while their stores and the
    // platform still exist. Those are members and are destroyed later, with the test object.
    void cleanupTestCase()
    {
        Timers::install(nullptr);
        m_session.reset();
        m_user.reset();
    }

    // Runs before each test function and each data row. Without it a scripted reply nobody used
    // would answer a later test, and checks such as "exactly one request" would count earlier
    // traffic. A test may therefore change the fields set here without restoring them; state that
    // is not listed, such as the wide lists, has to be restored by the test itself.
    void init()
    {
        QSettings().clear();
        server().clearScripts();
        server().clearJournal();
        state().create.creationDelayMs = 0;
        state().create.creationHold.reset();
        state().create.windowsDelayMs = 0;
        state().create.fundsLeft = true;
        state().create.githubConnected = true;
        // Replaces whatever project "t" held with an empty one, so services.last() and
        // databases.last() refer to what the running test created.
        state().canvas.projects.insert(QStringLiteral("t"), {});
    }

    // A flag is two regional indicator symbols, one per letter, counted from U+1F1E6 for "a". For
    // "de", d is 3 further on (U+1F1E9) and e is 4 further on (U+1F1EA). A code that is not
    // exactly two Latin letters is expected to give the flag for "eu".
    void flags_data()
    {
        // A QVariant column lets a row tell "no code" from "empty code": an invalid variant
        // becomes std::nullopt in flags(), while QVariant(QString()) stays a string without
        // characters.
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QString>("flag");
        const QString eu = QStringLiteral("\U0001F1EA\U0001F1FA");
        const QString de = QStringLiteral("\U0001F1E9\U0001F1EA");
        QTest::newRow("de") << QVariant(QStringLiteral("de")) << de;
        QTest::newRow("DE") << QVariant(QStringLiteral("DE")) << de;
        QTest::newRow("gb") << QVariant(QStringLiteral("gb")) << QStringLiteral("\U0001F1EC\U0001F1E7");
        QTest::newRow("none") << QVariant() << eu;
        QTest::newRow("empty") << QVariant(QString()) << eu;
        QTest::newRow("d") << QVariant(QStringLiteral("d")) << eu;
        QTest::newRow("deu") << QVariant(QStringLiteral("deu")) << eu;
        QTest::newRow("d1") << QVariant(QStringLiteral("d1")) << eu;
        QTest::newRow("accented") << QVariant(QStringLiteral("\u00E9")) << eu;
        // Two-letter codes match in either case, but the marker for a user's own server does not:
        // "OWN" is treated as an unknown code and must not make a server badge. blocks() checks
        // the lower-case form that does.
        QTest::newRow("OWN") << QVariant(QStringLiteral("OWN")) << eu;
    }

    void flags()
    {
        QFETCH(QVariant, code);
        QFETCH(QString, flag);
        const std::optional<QString> c = code.isValid() ? std::optional<QString>(code.toString()) : std::nullopt;
        QCOMPARE(CMLocationBadge::flag(c), flag);
        QCOMPARE(CMLocationBadge(c, 16, 12).isServer(), false);
    }

    // Checks the small static rules the pages are built from, with no menu and no request
    // involved.
    void blocks()
    {
        QVERIFY(CMLocationBadge(QStringLiteral("own"), 16, 12).isServer());
        // Sets the category and leaves the other fields at their defaults, so the symbol can
        // depend on nothing else.
        auto tpl = [](std::optional<QString> category) {
            CMTemplate t;
            t.category = category;
            return CMTemplateIcon::symbol(t);
        };
        // Categories are compared exactly. "AI" in capitals and "ai " with a trailing space both
        // fall back to the symbol used for no category at all.
        QCOMPARE(tpl(QStringLiteral("ai")), QStringLiteral("sparkles"));
        QCOMPARE(tpl(QStringLiteral("AI")), QStringLiteral("shippingbox"));
        QCOMPARE(tpl(QStringLiteral("ai ")), QStringLiteral("shippingbox"));
        QCOMPARE(tpl(std::nullopt), QStringLiteral("shippingbox"));
        QCOMPARE(tpl(QStringLiteral("monitoring")), QStringLiteral("waveform.path.ecg"));

        // The first argument is the content height, the second the upper limit and the third the
        // lower one. Content of 100 under a limit of 256 keeps its height and 600 is cut to 256.
        // With limits 200 and 300, content of 50 is raised to 200 and 400 is cut to 300.
        QCOMPARE(CMScroll::heightFor(100, 256, 0), 100);
        QCOMPARE(CMScroll::heightFor(600, 256, 0), 256);
        QCOMPARE(CMScroll::heightFor(0, 256, 0), 0);
        QCOMPARE(CMScroll::heightFor(50, 300, 200), 200);
        QCOMPARE(CMScroll::heightFor(400, 300, 200), 300);

        // A selected row that is disabled keeps its selected look at half opacity;
        // a hovered disabled row shows no hover fill.
        const CMRowButton::Look selectedOff = CMRowButton::look(true, true, false, false);
        QCOMPARE(selectedOff.fill, 0.1);
        QCOMPARE(selectedOff.border, 0.2);
        QCOMPARE(selectedOff.opacity, 0.5);
        const CMRowButton::Look hoverOff = CMRowButton::look(false, true, true, false);
        QCOMPARE(hoverOff.fill, 0.0);
        QCOMPARE(hoverOff.border, 0.0);
        // For an enabled, unselected row, hovering lifts the fill from 0.05 to 0.08. The disabled
        // row above was hovered too and got 0, so being disabled wins over hovering.
        QCOMPARE(CMRowButton::look(false, true, true, true).fill, 0.08);
        QCOMPARE(CMRowButton::look(false, true, false, true).fill, 0.05);
    }

    // ------------------------------------------------------------ the main page and navigation

    void mainItemsFollowAdministrator()
    {
        // Both menus report into this one outcome, which is why the close count reads 1 after the
        // first Escape and 2 after the second.
        auto out = std::make_shared<Outcome>();
        auto admin = openMenu(out);
        // The cast is unchecked, so it relies on a new menu starting on the main page. The same
        // holds for the other casts of currentPage() in these tests: the model must be on the
        // matching view first.
        auto* page = static_cast<CMMainPage*>(admin->currentPage());
        QStringList titles;
        for (CMMainItem* i : page->items())
            titles << i->title();
        QCOMPARE(titles, QStringList({"Apps", "GitHub Repo", "Database", "Linux Server", "Windows VM"}));
        QCOMPARE(page->items().last()->badge(), std::optional<QString>(QStringLiteral("Admin")));
        QCOMPARE(admin->width(), CreateMenuView::Width);

        auto user = openMenu(out, m_user.get());
        // An ordinary user gets one item fewer than the five above. Only the number is checked
        // here, not which item is left out.
        QCOMPARE(static_cast<CMMainPage*>(user->currentPage())->items().size(), 4);

        // Escape closes on every page.
        QTest::keyClick(user.get(), Qt::Key_Escape);
        QCOMPARE(out->closes, 1);
        page->items().at(2)->click(); // Database
        QCOMPARE(admin->model()->view, CMView::database);
        // The key goes to the page and not to the menu view, so this also covers Escape arriving
        // from a child widget.
        QTest::keyClick(admin->currentPage(), Qt::Key_Escape);
        QCOMPARE(out->closes, 2);
    }

    // ------------------------------------------------------------ the five creations

    void serviceFromRepository()
    {
        // Walks the whole path from the repository list to a finished service: list, repository,
        // branch, location, request, callback. The request body and the platform's own state are
        // both checked at the end.
        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        CreateMenuModel* m = v->model();
        m->go(CMView::github);
        // Two independent replies are awaited, the repository list and the connection status. The
        // footer text checked below depends on the status.
        QVERIFY(waitUntil([m] { return m->reposQuery.has_value() && m->github.has_value(); }));
        // The first list request went out at once, without waiting.
        QCOMPARE(requests("GET", "/api/github/repos").size(), 1);
        QCOMPARE(requests("GET", "/api/github/repos").first().query, QByteArray("page=1"));
        QCOMPARE(static_cast<CMGitHubPage*>(v->currentPage())->footerText(), QStringLiteral("Connected as acme-dev"));

        // Taken as a copy, so the record stays valid even if the model replaces its list.
        const CMRepo api = m->repos.first();
        QCOMPARE(api.name, QStringLiteral("api"));
        m->selectRepo(api);
        QCOMPARE(m->view, CMView::deploymentType);
        // Selecting a repository starts two loads, branches and locations. Both must be in before
        // the picker and the location list are used.
        QVERIFY(waitUntil([m] { return m->branches.size() == 4 && !m->locationsLoading; }));
        QVERIFY(!requests("GET", "/api/github/repos/acme/api/branches").isEmpty());
        m->setBranch(QStringLiteral("develop"));
        auto* page = static_cast<CMRegionPage*>(v->currentPage());
        QCOMPARE(page->branchShown(), QStringLiteral("develop"));
        {
            // The picker lists every branch, the current one checked; a pick
            // sets the branch to deploy.
            std::unique_ptr<QWidget> picker(page->branchPicker());
            CMRowList* branches = CMRegionPage::branchList(picker.get());
            QCOMPARE(branches->rows(), 4);
            QCOMPARE(branches->currentRow(), 1);
            QVERIFY(branches->parts(1).first().checked);
            QVERIFY(!branches->parts(0).first().checked);
            const QString other = branches->parts(2).first().name;
            // Pressing a row applies the branch at once, with no confirmation step. The test then
            // sets "develop" again, because the request body below is expected to carry it.
            branches->pressRow(2);
            QCOMPARE(page->branchShown(), other);
            m->setBranch(QStringLiteral("develop"));
        }

        // The location without an id is sent as null.
        const CMLocation automatic = m->locations.at(5);
        QVERIFY(!automatic.id);
        m->createService(automatic);
        // The busy key and the overlay are set inside the call, before any reply, so both can be
        // checked without waiting.
        QCOMPARE(m->busy, std::optional<QString>(QStringLiteral("service")));
        QVERIFY(page->overlayShown());
        QVERIFY(waitUntil([out] { return !out->created.isEmpty(); }));
        QVERIFY(!page->overlayShown());
        const lp::Request r = requests("POST", "/api/projects/t/services").first();
        // The whole object is compared, so an extra key in the request fails the test just as a
        // missing or wrong one does.
        QCOMPARE(jsonOf(r.body),
                 QJsonObject({{"name", "api"},
                              {"repoUrl", "https://github.com/acme/api.git"},
                              {"port", 3000},
                              {"nodeId", QJsonValue::Null},
                              {"branch", "develop"}}));
        // This is the default point of openMenu(), handed back unchanged through the callback.
        QCOMPARE(out->created.first().second, QPointF(40, 50));
        // Ties the two sides together: the id given to the callback is the id of the service the
        // platform stored.
        QCOMPARE(state().canvas.project("t").services.last().id,
                 out->created.first().first);
    }

    void serviceWithoutBranchHasNoBranchKey()
    {
        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        CreateMenuModel* m = v->model();
        // Parsed from JSON as a reply would be, with neither an owner nor a branch. Without an
        // owner no branch list can be requested, so the menu has no known branch to send.
        const CMRepo bare = dec::parse<CMRepo>(QByteArray("{\"id\":9,\"name\":\"docs\",\"cloneUrl\":\"https://github.com/acme/docs.git\"}")).value();
        m->selectRepo(bare);
        // "main" is what the menu shows when it knows no branch. It is not sent: the check below
        // wants the key to be absent, not filled with this text.
        QCOMPARE(m->currentBranch(), QStringLiteral("main"));
        QVERIFY(locationsIn(m));
        m->createService(m->locations.first());
        QVERIFY(waitUntil([out] { return !out->created.isEmpty(); }));
        const QJsonObject body = jsonOf(requests("POST", "/api/projects/t/services").first().body);
        QVERIFY(!body.contains("branch"));
        QCOMPARE(body.value("nodeId").toString(), QStringLiteral("node-fra-1"));
        // No owner: no branch request at all.
        for (const lp::Request& r : server().journal())
            QVERIFY(!r.path.endsWith("/branches"));
    }

    // Goes from engine to version to server, and checks that the button and the model agree at
    // each stage on whether a creation may start.
    void databaseCreation()
    {
        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        CreateMenuModel* m = v->model();
        m->go(CMView::database);
        m->chooseEngine(*CMDbOption::find(QStringLiteral("mysql")));
        QCOMPARE(m->dbVersion, QStringLiteral("9.0")); // the first version is the default
        QCOMPARE(v->currentPage()->findChildren<CMRowButton*>().size(), 3);
        m->chooseVersion(QStringLiteral("8.4"));
        m->go(CMView::databaseServer);
        auto* page = static_cast<CMServerPage*>(v->currentPage());
        QVERIFY(!page->createButton()->isEnabled()); // locations still loading
        // Calls the model directly and so goes around the disabled button. The model has to refuse
        // by itself while no location is chosen; busy staying empty shows that nothing was
        // started.
        m->createDatabase();                        // nor does a key press get through
        QVERIFY(!m->busy);
        QVERIFY(locationsIn(m));
        QVERIFY(page->createButton()->isEnabled());
        QCOMPARE(page->createButton()->text(), QStringLiteral("Create MySQL"));
        // Replaces the location the menu had preselected. The "node-ams-1" in the request below
        // proves that this choice was used.
        m->chooseLocation(m->locations.at(2)); // Amsterdam
        m->createDatabase();
        QCOMPARE(page->createButton()->text(), QStringLiteral("Creating..."));
        QVERIFY(page->createBusyShown());
        QVERIFY(!page->createButton()->isEnabled());
        QVERIFY(waitUntil([out] { return !out->created.isEmpty(); }));
        const QJsonObject body = jsonOf(requests("POST", "/api/projects/t/databases").first().body);
        // The name is the engine's id and the app clock in base 36.
        const qint64 ms = m_timers.now().toMSecsSinceEpoch();
        QCOMPARE(body, QJsonObject({{"name", QStringLiteral("mysql-") + CreateMenuModel::base36(ms)},
                                    {"dbType", "mysql"},
                                    {"dbVersion", "8.4"},
                                    {"nodeId", "node-ams-1"}}));
        QCOMPARE(state().canvas.project("t").databases.last().id, out->created.first().first);
    }

    // Installs an app through clicks and row presses, and checks on the way that the list of apps
    // is fetched once and that the server list locks while the install runs.
    void marketplaceInstall()
    {
        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        CreateMenuModel* m = v->model();
        auto* main = static_cast<CMMainPage*>(v->currentPage());
        main->items().first()->click(); // Apps
        QCOMPARE(m->view, CMView::marketplace);
        // Checked before the event loop runs again, so the load started by the click cannot have
        // ended yet.
        QVERIFY(static_cast<CMAppsPage*>(v->currentPage())->spinnerShown());
        QVERIFY(waitUntil([m] { return !m->templatesLoading; }));
        QCOMPARE(static_cast<CMAppsPage*>(v->currentPage())->list()->rows(), m->templates.size());
        // Loaded once while it holds apps.
        m->go(CMView::main);
        m->go(CMView::marketplace);
        // Asks for a load outright, in addition to entering the page again. The journal must still
        // show a single request, so the guard has to sit in the model and not just in the
        // navigation.
        m->loadTemplates();
        QCOMPARE(requests("GET", "/api/projects/t/marketplace/templates").size(), 1);

        // Choosing an app also moves the menu to its server page, which is why currentPage() can
        // be cast right after it.
        m->chooseTemplate(m->templates.first()); // n8n, with a first-run note
        auto* page = static_cast<CMAppServerPage*>(v->currentPage());
        QCOMPARE(m->title(CMView::marketplaceServer), QStringLiteral("n8n \u00B7 where?"));
        QVERIFY(!page->noteShown().isEmpty());
        QVERIFY(locationsIn(m));
        const CMLocation own = m->locations.last();
        QCOMPARE(own.countryCode, std::optional<QString>(QStringLiteral("own")));
        // Holds the reply back for 150 ms, so the install is still running while the rows are
        // inspected.
        state().create.creationDelayMs = 150;
        CMRowList* rows = page->list()->view();
        rows->pressRow(rows->rows() - 1);
        // The busy key is "app:" followed by the key of the location, so it names the row that was
        // pressed and not just the kind of creation.
        QCOMPARE(m->busy, std::optional<QString>(QStringLiteral("app:node-own-basement")));
        // The list's spinner belongs to loading locations. An install must not bring it up, since
        // that would hide the rows.
        QVERIFY(page->list()->spinnerShown() == false);
        // Every row is off while the app installs; the list stays.
        QVERIFY(!rows->rowsEnabled());
        QVERIFY(page->list()->rowsShown());
        for (int i = 0; i < rows->rows(); ++i)
            QVERIFY(!rows->parts(i).first().enabled);
        QVERIFY(waitUntil([out] { return !out->created.isEmpty(); }));
        QCOMPARE(jsonOf(requests("POST", "/api/projects/t/marketplace").first().body),
                 QJsonObject({{"templateId", "n8n"}, {"nodeId", "node-own-basement"}}));
    }

    // Runs a Linux and then a Windows creation from the same menu, and finally a Windows creation
    // that the server refuses.
    void linuxAndWindows()
    {
        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        CreateMenuModel* m = v->model();
        m->go(CMView::blank);
        auto* blank = static_cast<CMOsPage*>(v->currentPage());
        QCOMPARE(blank->rows().size(), 7);
        // The delay leaves time for a second click, a second call and a step back while the first
        // creation is still running.
        state().create.creationDelayMs = 150;
        blank->rows().at(0)->click();
        QCOMPARE(m->busy, std::optional<QString>(QStringLiteral("blank:ubuntu-22.04")));
        QCOMPARE(blank->busyRow(), 0);
        // Only the clicked row spins, and a second creation sends nothing.
        blank->rows().at(1)->click();
        m->createBlank(CMBlankOS::all().at(1));
        m->back(); // refused while busy
        QCOMPARE(m->view, CMView::blank);
        QVERIFY(waitUntil([out] { return out->created.size() == 1; }));
        QCOMPARE(requests("POST", "/api/projects/t/blank").size(), 1);
        QCOMPARE(jsonOf(requests("POST", "/api/projects/t/blank").first().body),
                 QJsonObject({{"baseImage", "ubuntu-22.04"}}));
        // -1 stands for no spinning row; it must come back once the creation has ended.
        QCOMPARE(blank->busyRow(), -1);

        m->go(CMView::windows);
        auto* win = static_cast<CMOsPage*>(v->currentPage());
        // The last Windows entry used here needs a key and the first is an evaluation edition. The
        // text follows from the entry's free flag alone.
        QCOMPARE(CMOsPage::windowsDetail(CMWinOS::all().at(3).free), QStringLiteral("Needs your own license key"));
        QCOMPARE(CMOsPage::windowsDetail(CMWinOS::all().at(0).free), QStringLiteral("Evaluation \u2014 free ~180 days"));
        win->rows().at(0)->click();
        QVERIFY(waitUntil([out] { return out->created.size() == 2; }));
        QCOMPARE(jsonOf(requests("POST", "/api/projects/t/windows").first().body),
                 QJsonObject({{"version", "server-2022"}}));

        // A user who is not an administrator is refused by the server.
        auto other = openMenu(out, m_user.get());
        // Calls the model directly, since this checks the server's refusal and not what the user's
        // main page offers. The outcome is shared with the first menu, so a count that stays at 2
        // means the refused creation reported nothing.
        other->model()->createWindows(CMWinOS::all().at(0));
        QVERIFY(waitUntil([&] { return !other->model()->busy; }));
        QCOMPARE(other->model()->error, std::optional<QString>(QStringLiteral("Forbidden")));
        QCOMPARE(out->created.size(), 2);
    }

    // ------------------------------------------------------------ failures

    void refusalsShowInTheErrorLine_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("402") << 402 << QByteArray(R"({"message":"Insufficient balance."})")
                             << QStringLiteral("Insufficient balance.");
        QTest::newRow("400 error key") << 400 << QByteArray(R"({"error":"Bad base image"})")
                                       << QStringLiteral("Bad base image");
        QTest::newRow("500 no text") << 500 << QByteArray("{}") << QStringLiteral("Request failed (500).");
        QTest::newRow("2xx without id") << 201 << QByteArray(R"({"service":{}})")
                                        << QStringLiteral("Unexpected response from /projects/t/blank.");
    }

    void refusalsShowInTheErrorLine()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        CreateMenuModel* m = v->model();
        m->go(CMView::blank);
        lp::Reply reply = lp::Reply::raw(status, body);
        // The script answers one request. The second createBlank() below therefore reaches the
        // platform itself and succeeds.
        server().script("POST", "/api/projects/{ws}/blank", reply);
        m->createBlank(CMBlankOS::all().at(2));
        QVERIFY(waitUntil([m] { return !m->busy; }));
        QCOMPARE(m->error, std::optional<QString>(text));
        QVERIFY(v->errorLine()->isVisible());
        // Checked on the widget as well as in the model, so the test also covers the view
        // following the model's error.
        QCOMPARE(v->errorLine()->text(), text);
        QCOMPARE(m->view, CMView::blank); // the page stays
        QVERIFY(out->created.isEmpty());
        // Starting again clears the line at once; moving to a page clears it too.
        state().create.creationDelayMs = 100;
        m->createBlank(CMBlankOS::all().at(2));
        // Checked right after the call, with the reply still 100 ms away, so it must be the start
        // of a creation that clears the error and not its success.
        QVERIFY(!m->error);
        QVERIFY(waitUntil([out] { return out->created.size() == 1; }));
    }

    void platformRefusesWithoutFunds()
    {
        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        // Here the platform itself refuses, with no scripted reply, so its wording is covered too.
        // init() gives the funds back for the next test.
        state().create.fundsLeft = false;
        v->model()->createBlank(CMBlankOS::all().at(0));
        QVERIFY(waitUntil([&] { return !v->model()->busy; }));
        QCOMPARE(v->model()->error,
                 std::optional<QString>(QStringLiteral("Insufficient balance. Add funds to create new resources.")));
    }

    // Dot segments and empty segments would change which address a path points to. The model has
    // to stop them before a request is made, and the journal is the proof.
    void unsafeSegmentsAreNeverSent()
    {
        auto out = std::make_shared<Outcome>();
        // A repository whose owner is a dot segment gets no branch request.
        auto v = openMenu(out);
        // With ".." as the owner, the branch path would climb out of its folder when normalised.
        const CMRepo dots =
            dec::parse<CMRepo>(QByteArray(R"({"id":3,"name":"api","owner":"..","cloneUrl":"git@x:api.git"})")).value();
        v->model()->loadBranches(dots);
        // An empty workspace slug fails the creation with nothing sent.
        auto empty = openMenu(out, nullptr, QString());
        // The path would hold an empty segment, "/api/projects//blank". The model still has to end
        // the creation with an error, or the menu would stay busy for good.
        empty->model()->createBlank(CMBlankOS::all().at(0));
        QVERIFY(waitUntil([&] { return !empty->model()->busy; }));
        QVERIFY(empty->model()->error.has_value());
        // Showing that nothing was sent needs a point in time to look at. This request is made
        // last, so once it has ended, earlier ones would have had their chance to appear in the
        // journal.
        sendAndWait(m_session->api(), QStringLiteral("/auth/github/status")); // a later request
        for (const lp::Request& r : server().journal()) {
            QVERIFY2(!r.path.contains("/branches"), r.target.constData());
            QVERIFY2(!r.path.startsWith("/api/projects//"), r.target.constData());
        }
        // The one request left is the status request above.
        QCOMPARE(server().journal().size(), 1);
    }

    // ------------------------------------------------------------ search

    void searchDebounceAndStaleReplies()
    {
        // Covers two separate rules: a reply to an outdated search must not overwrite a newer
        // list, and typing sends one request after a pause of 300 ms.
        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        CreateMenuModel* m = v->model();
        // Until the first list request has ended, a change sends at once and
        // the older outcome is dropped.
        lp::Reply slow = lp::Reply::json(QJsonObject{
            {"repos", QJsonArray{QJsonObject{{"id", 1}, {"name", "stale"}, {"cloneUrl", "https://x/s.git"}}}}});
        // The server receives the first request but keeps its reply until release(), so the test
        // decides that the older reply arrives last.
        auto hold = std::make_shared<lp::Hold>();
        server().script("GET", "/api/github/repos", lp::Reply::held(slow, hold));
        m->go(CMView::github);
        QCOMPARE(m->reposLoading, true);
        // The first request must have reached the server before the text changes. Otherwise the
        // second request could take the scripted reply and the roles would be swapped.
        QVERIFY(waitUntil([this] { return requests("GET", "/api/github/repos").size() == 1; }));
        m->setRepoSearch(QStringLiteral("api"));
        // reposQuery is the search the current list belongs to. It stays empty until a list
        // request has ended, and here the second request ends first. The manual clock has not
        // moved, so that request cannot have waited for a delay.
        QVERIFY(waitUntil([m] { return m->reposQuery.has_value(); }));
        QCOMPARE(m->reposQuery, std::optional<QString>(QStringLiteral("api")));
        QCOMPARE(m->repos.size(), 1);
        QCOMPARE(m->repos.first().name, QStringLiteral("api"));
        // The stale reply is let go, then a later request ends.
        hold->release();
        server().script("GET", "/api/auth/github/status", lp::Reply::json(QJsonObject{{"connected", true}}));
        // A full round trip gives the released reply time to arrive, and processEvents() then
        // delivers what is still queued. If the model took that reply, the first repository would
        // now be "stale".
        sendAndWait(m_session->api(), QStringLiteral("/auth/github/status"));
        QCoreApplication::processEvents();
        QCOMPARE(m->repos.first().name, QStringLiteral("api"));
        QVERIFY(!m->reposLoading);
        QCOMPARE(requests("GET", "/api/github/repos").size(), 2);
        QCOMPARE(requests("GET", "/api/github/repos").last().query, QByteArray("page=1&search=api"));

        // Now one request 300 ms after the last keystroke.
        m_timers.clearRequested();
        m->setRepoSearch(QStringLiteral("  res"));
        // After both advances 598 ms have passed since the first keystroke but only 299 since the
        // second. A first wait left running would have fired at 300. The last millisecond
        // completes the second wait.
        m_timers.advance(299);
        m->setRepoSearch(QStringLiteral("  resiz "));
        m_timers.advance(299);
        QCOMPARE(m_timers.requested(), QList<int>({300, 300}));
        m_timers.advance(1);
        // Waits for at least three requests and then, once loading has ended, compares for exactly
        // three. A surplus request is reported as a wrong count and not as a timeout.
        QVERIFY(waitUntil([this] { return requests("GET", "/api/github/repos").size() >= 3; }));
        QVERIFY(waitUntil([m] { return !m->reposLoading; }));
        // One request, for the last text (the first wait was cut short).
        QCOMPARE(requests("GET", "/api/github/repos").size(), 3);
        QCOMPARE(requests("GET", "/api/github/repos").last().query, QByteArray("page=1&search=resiz"));
        QCOMPARE(m->repos.size(), 1);
        QCOMPARE(m->repos.first().name, QStringLiteral("image-resizer"));

        // Escaping keeps letters, digits and "-_." only; spaces alone send no search.
        m->setRepoSearch(QStringLiteral("a~b/c"));
        m_timers.advance(300);
        QVERIFY(waitUntil([this] { return requests("GET", "/api/github/repos").size() == 4; }));
        QVERIFY(waitUntil([m] { return !m->reposLoading; }));
        // Sent escaped ("~" is unreserved, so it may travel as itself), read back whole.
        const lp::Request escaped = requests("GET", "/api/github/repos").last();
        QVERIFY(escaped.query.startsWith("page=1&search=a"));
        QVERIFY(escaped.query.contains("%2Fc"));
        QCOMPARE(escaped.queryItem(QStringLiteral("search")), QStringLiteral("a~b/c"));
        // Blank text is sent as no search at all, while the field keeps what was typed, as the
        // check after the navigation shows.
        m->setRepoSearch(QStringLiteral(" \t "));
        m_timers.advance(300);
        QVERIFY(waitUntil([this] { return requests("GET", "/api/github/repos").size() == 5; }));
        QVERIFY(waitUntil([m] { return !m->reposLoading; }));
        QCOMPARE(requests("GET", "/api/github/repos").last().query, QByteArray("page=1"));

        // Back to the list keeps the search and sends nothing new for it.
        const int before = requests("GET", "/api/github/repos").size();
        m->go(CMView::main);
        m->go(CMView::github);
        QCOMPARE(m->repoSearch, QStringLiteral(" \t "));
        QCOMPARE(requests("GET", "/api/github/repos").size(), before);
        // No request in the journal would not be enough, since one could still be waiting for its
        // delay. An empty timer list rules that out.
        QCOMPARE(m_timers.pendingCount(), 0);
    }

    // A missing connection is a normal state and not a failure: the list request still ends, the
    // error line stays empty and the page offers to connect.
    void notConnectedShowsConnectWithoutError()
    {
        state().create.githubConnected = false;
        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        CreateMenuModel* m = v->model();
        m->go(CMView::github);
        QVERIFY(waitUntil([m] { return m->github.has_value() && m->reposQuery.has_value(); }));
        auto* page = static_cast<CMGitHubPage*>(v->currentPage());
        QVERIFY(!m->error);
        QVERIFY(page->emptyShown());
        QVERIFY(page->connectShown());
        QCOMPARE(page->footerText(), QString());
    }

    // ------------------------------------------------------------ locations

    // With thousands of rows in a reply the model holds them all, while the
    // page paints them in one list that lays out and tells assistive
    // technology only the rows in view: no widget per row, the keyboard
    // reaches the last row and a press on it runs it.
    void wideListsPaintRowsInView_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("repositories") << int(CMView::github);
        QTest::newRow("regions") << int(CMView::deploymentType);
        QTest::newRow("database servers") << int(CMView::databaseServer);
        QTest::newRow("apps") << int(CMView::marketplace);
        QTest::newRow("app servers") << int(CMView::marketplaceServer);
    }

    // Each data row first brings the menu to its page by the shortest way, and then the same
    // checks run on the list found there. Only the effect of the final press differs from page to
    // page.
    void wideListsPaintRowsInView()
    {
        QFETCH(int, page);
        const CMView view = CMView(page);
        constexpr int Wide = 5000;
        // Makes the platform answer with thousands of entries. The setting belongs to the platform
        // shared by the whole run.
        m_wire->platform().setWideLists(Wide);
        // A failed check returns from the function early, so a destructor has to undo the wide
        // lists; init() does not. The guard is declared before the menu and is therefore destroyed
        // after it. As a local class of a member function it may use the private m_wire.
        struct Narrow {
            TestCreateMenu* t;
            ~Narrow() { t->m_wire->platform().setWideLists(0); }
        } narrow{this};

        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        CreateMenuModel* m = v->model();
        // Both read the model when they are called, so they stay correct after a list has been
        // reloaded.
        std::function<qsizetype()> held;
        std::function<QString()> lastName;
        // The region page needs a selected repository, so it is reached through the repository
        // list. Its two functions are then pointed at the locations.
        if (view == CMView::github || view == CMView::deploymentType) {
            m->go(CMView::github);
            QVERIFY(waitUntil([m] { return m->reposQuery.has_value() && !m->reposLoading; }));
            held = [m] { return m->repos.size(); };
            lastName = [m] { return m->repos.last().name; };
            if (view == CMView::deploymentType) {
                m->selectRepo(m->repos.first());
                QVERIFY(locationsIn(m));
                QVERIFY(waitUntil([m] { return m->branches.size() >= Wide; }));
                held = [m] { return m->locations.size(); };
                lastName = [m] { return m->locations.last().name; };
            }
        } else if (view == CMView::marketplace) {
            m->go(view);
            m->loadTemplates();
            QVERIFY(waitUntil([m] { return !m->templatesLoading && !m->templates.isEmpty(); }));
            held = [m] { return m->templates.size(); };
            lastName = [m] { return m->templates.last().name; };
        } else {
            if (view == CMView::databaseServer)
                m->chooseEngine(*CMDbOption::find(QStringLiteral("postgresql")));
            // An app made up on the spot with an id and a name is enough: choosing it moves to the
            // server page, with no list of apps loaded.
            if (view == CMView::marketplaceServer)
                m->chooseTemplate(CMTemplate{QStringLiteral("n8n"), QStringLiteral("n8n"), {}, {}, {}, {}});
            else
                m->go(view);
            QVERIFY(locationsIn(m));
            held = [m] { return m->locations.size(); };
            lastName = [m] { return m->locations.last().name; };
        }
        QCOMPARE(m->view, view);
        const int n = int(held());
        QVERIFY2(n >= Wide, qPrintable(QString::number(n)));

        QWidget* shown = v->currentPage();
        // Lets the layout and the first paint happen; before that the list has no settled rows in
        // view to report.
        QApplication::processEvents();
        auto* list = shown->findChild<CMRowList*>();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->rows(), n);
        QCOMPARE(shown->findChildren<CMRowButton*>().size(), 0);
        // A screenful of rows is laid out and told, whatever the length.
        const auto inView = [list] { return list->rowsInView().second - list->rowsInView().first + 1; };
        QVERIFY2(inView() > 0 && inView() <= 40, qPrintable(QString::number(inView())));
        // The number of painted items may exceed the number of rows, so the limit is twice the
        // rows in view. What counts is that it follows the window and not the 5000 entries.
        QVERIFY2(list->paintedCount() <= 2 * inView(), qPrintable(QString::number(list->paintedCount())));

        // End, Home, Page Down walk the whole list.
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentRow(), n - 1);
        QCOMPARE(list->rowsInView().second, n - 1);
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(list->currentRow(), 0);
        QTest::keyClick(list, Qt::Key_PageDown);
        // A page step must leave the first row without running through to the end, so the exact
        // row is left open; it depends on the height of the list.
        QVERIFY(list->currentRow() > 0 && list->currentRow() < n - 1);
        // Returns to the last row, which has to be in view to be among the painted items searched
        // next.
        QTest::keyClick(list, Qt::Key_End);

        // Assistive technology reads the last row and presses it.
        int at = -1;
        for (int i = list->paintedCount() - 1; i >= 0 && at < 0; --i)
            if (list->paintedItem(i).name.startsWith(lastName()) && !list->paintedItem(i).actions.isEmpty())
                at = i;
        QVERIFY(at >= 0);
        QVERIFY(list->paintedItem(at).focused);
        // These two pages show a plain location list, so the locations can be loaded again in
        // place. The row index found above stays valid because the rows in view must not move.
        if (view == CMView::databaseServer || view == CMView::marketplaceServer) {
            // A reload of the locations keeps the current row and the rows in view.
            const auto before = list->rowsInView();
            m->loadLocations();
            QVERIFY(locationsIn(m));
            QApplication::processEvents();
            QCOMPARE(list->rows(), n);
            QCOMPARE(list->currentRow(), n - 1);
            QCOMPARE(list->rowsInView(), before);
        }
        if (view == CMView::deploymentType) {
            // The branch picker lists every branch the same way.
            std::unique_ptr<QWidget> picker(static_cast<CMRegionPage*>(shown)->branchPicker());
            picker->show();
            QApplication::processEvents();
            CMRowList* branches = CMRegionPage::branchList(picker.get());
            QCOMPARE(branches->rows(), int(m->branches.size()));
            QVERIFY(branches->paintedCount() > 0 && branches->paintedCount() <= 40);
            QTest::keyClick(branches, Qt::Key_End);
            QCOMPARE(branches->currentRow(), int(m->branches.size()) - 1);
            // Return picks the current row, here the last branch, which shows that the keyboard
            // alone can reach and choose it.
            QTest::keyClick(branches, Qt::Key_Return);
            QCOMPARE(m->currentBranch(), m->branches.last());
        }
        // Copied before the press, because the press can change the page and with it the painted
        // items.
        const QStringList actions = list->paintedItem(at).actions;
        list->paintedAction(at, actions.first());
        // A press has a different effect on each page. A repository or an app is remembered, a
        // database server is just marked as chosen, and on the other two pages the press starts a
        // creation, which shows in the busy key.
        switch (view) {
        case CMView::github:
            QVERIFY(m->selectedRepo);
            QCOMPARE(m->selectedRepo->id, m->repos.last().id);
            break;
        case CMView::marketplace:
            QVERIFY(m->pendingTemplate);
            QCOMPARE(m->pendingTemplate->id, m->templates.last().id);
            break;
        case CMView::databaseServer:
            QVERIFY(m->isChosen(m->locations.last()));
            // The chosen row reads as checked.
            QVERIFY(list->paintedItem(at).checked);
            break;
        case CMView::deploymentType:
            QCOMPARE(m->busy, std::optional<QString>(QStringLiteral("service")));
            break;
        default:
            QCOMPARE(m->busy, std::optional<QString>(QStringLiteral("app:") + m->locations.last().key()));
            break;
        }
        // Lets a creation started by the press finish, so that none of it runs on into the next
        // data row. On pages that start none this returns at once.
        QVERIFY(waitUntil([m] { return !m->busy; }));
    }

    // The expected choice is the first location whose region is exactly "eu-central", or else the
    // first location in the list. In the second row "EU-Central" and "eu-central-2" both fail the
    // comparison, so "a" is chosen.
    void locationPreselection_data()
    {
        QTest::addColumn<QJsonArray>("list");
        QTest::addColumn<QVariant>("chosen"); // invalid: not chosen; "<none>": chosen without id
        // A null id or region leaves the key out of the object, which is not the same as sending
        // an empty string. An entry without an id is named "auto".
        auto loc = [](const char* id, const char* region) {
            QJsonObject o{{"name", QString::fromLatin1(id ? id : "auto")}};
            if (id)
                o.insert("id", QString::fromLatin1(id));
            if (region)
                o.insert("region", QString::fromLatin1(region));
            return o;
        };
        QTest::newRow("first eu-central of two") << QJsonArray{loc("a", "us-east"), loc("b", "eu-central"), loc("c", "eu-central")}
                                                 << QVariant(QStringLiteral("b"));
        QTest::newRow("none in eu-central: the first")
            << QJsonArray{loc("a", "us-east"), loc("b", "EU-Central"), loc("c", "eu-central-2")} << QVariant(QStringLiteral("a"));
        QTest::newRow("no region never matches") << QJsonArray{loc("a", nullptr), loc("b", "eu-central")}
                                                 << QVariant(QStringLiteral("b"));
        QTest::newRow("preselected without id") << QJsonArray{loc("a", "us"), loc(nullptr, "eu-central")}
                                                << QVariant(QStringLiteral("<none>"));
        QTest::newRow("empty") << QJsonArray{} << QVariant();
    }

    void locationPreselection()
    {
        QFETCH(QJsonArray, list);
        QFETCH(QVariant, chosen);
        // Scripted before the server page is entered, since entering it starts the load.
        server().script("GET", "/api/nodes/available", lp::Reply::json(QJsonObject{{"locations", list}}));
        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        CreateMenuModel* m = v->model();
        m->chooseEngine(*CMDbOption::find(QStringLiteral("postgresql")));
        m->go(CMView::databaseServer);
        QVERIFY(locationsIn(m));
        // A successful reply with no locations leaves the list empty. The built-in fallback is for
        // failed loads, as locationFallbackAfterFailure() shows.
        QCOMPARE(m->locations.size(), list.size());
        // The location is an optional inside an optional. An empty outer one means nothing is
        // chosen; a set outer one with an empty inner one means a location without an id is
        // chosen. The inner optional is spelled out below because a plain std::nullopt would empty
        // the outer one.
        if (!chosen.isValid())
            QVERIFY(!m->location);
        else if (chosen.toString() == QLatin1String("<none>"))
            QCOMPARE(m->location, std::optional<std::optional<QString>>(std::optional<QString>()));
        else
            QCOMPARE(m->location, std::optional<std::optional<QString>>(chosen.toString()));
        auto* page = static_cast<CMServerPage*>(v->currentPage());
        QCOMPARE(page->createButton()->isEnabled(), chosen.isValid());
        // Counts the checked rows to show that the choice is visible, and that two locations in
        // the same region do not both appear selected.
        int selected = 0;
        CMRowList* rows = page->list()->view();
        for (int i = 0; i < rows->rows(); ++i)
            selected += rows->parts(i).first().checked ? 1 : 0;
        QCOMPARE(selected, chosen.isValid() ? 1 : 0);
        if (chosen.toString() == QLatin1String("<none>")) {
            m->createDatabase();
            QVERIFY(waitUntil([out] { return !out->created.isEmpty(); }));
            // value() gives Undefined for a missing key, and that does not equal Null. The
            // comparison therefore shows that "nodeId" was sent, with null as its value.
            QCOMPARE(jsonOf(requests("POST", "/api/projects/t/databases").first().body).value("nodeId"),
                     QJsonValue(QJsonValue::Null));
        }
    }

    // Covers a second visit to the server page whose load fails: the earlier choice is dropped, a
    // single fallback takes the place of the list, and a creation is still possible.
    void locationFallbackAfterFailure()
    {
        auto out = std::make_shared<Outcome>();
        auto v = openMenu(out);
        CreateMenuModel* m = v->model();
        m->chooseEngine(*CMDbOption::find(QStringLiteral("redis")));
        QCOMPARE(m->dbVersion, QStringLiteral("7.4"));
        m->go(CMView::databaseServer);
        QVERIFY(locationsIn(m));
        const qsizetype all = m->locations.size();
        QVERIFY(all > 1);
        QCOMPARE(m->location, std::optional<std::optional<QString>>(QStringLiteral("node-fra-1")));
        // Picks something other than the preselected location, so the check after coming back
        // shows that a user's own choice is dropped as well.
        m->chooseLocation(m->locations.at(3));

        // Entering again reloads; a failure lists the one fallback, selected, with the error.
        server().script("GET", "/api/nodes/available", lp::Reply::message(503, QStringLiteral("Scheduler unavailable")));
        m->back();
        m->go(CMView::databaseServer);
        // The choice is cleared at once although the old rows are still listed, so a creation
        // cannot start with a location the new list may no longer hold.
        QVERIFY(!m->location);
        QCOMPARE(m->locations.size(), all); // the old list stays while loading
        QVERIFY(locationsIn(m));
        QCOMPARE(m->locations.size(), 1);
        QCOMPARE(m->locations.first().name, QStringLiteral("EU-Central \u00B7 Frankfurt"));
        // A location without an id still needs a key for its row, and "default" is what key()
        // gives here.
        QCOMPARE(m->locations.first().key(), QStringLiteral("default"));
        QCOMPARE(m->location, std::optional<std::optional<QString>>(std::optional<QString>()));
        QCOMPARE(m->error, std::optional<QString>(QStringLiteral("Scheduler unavailable")));
        m->createDatabase();
        QVERIFY(waitUntil([out] { return !out->created.isEmpty(); }));
        // isNull() is false for a missing key, so this too requires an explicit null in the
        // request.
        QVERIFY(jsonOf(requests("POST", "/api/projects/t/databases").first().body).value("nodeId").isNull());
    }

    // ------------------------------------------------------------ with the canvas

    // Escape reaches the menu wherever the keyboard was left: the row that
    // started a creation is disabled while it runs, and the menu keeps the
    // keyboard through that, through a refusal and through a bad reply.
    // After a creation the keyboard is back on the canvas, where Escape
    // closes the new node's drawer.
    void escapeClosesTheMenuAndThenTheDrawer_data()
    {
        // The number selects how the creation goes: 0 holds it on the platform, a positive value
        // is the status of a scripted reply, and -1 leaves the platform to create normally.
        QTest::addColumn<int>("status"); // 0: the creation still runs
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("creates");
        QTest::newRow("running") << 0 << QByteArray() << false;
        QTest::newRow("402") << 402 << QByteArray(R"({"message":"Insufficient balance."})") << false;
        QTest::newRow("403") << 403 << QByteArray(R"({"message":"Forbidden"})") << false;
        QTest::newRow("409") << 409 << QByteArray(R"({"message":"The name is taken."})") << false;
        QTest::newRow("bad reply") << 201 << QByteArray(R"({"service":{}})") << false;
        QTest::newRow("created") << -1 << QByteArray() << true;
    }
    void escapeClosesTheMenuAndThenTheDrawer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, creates);
        auto view = std::make_unique<CanvasView>(m_session.get(), workspace(QStringLiteral("t")));
        view->resize(1000, 700);
        view->show();
        view->activateWindow();
        // QApplication::focusWidget() gives nothing useful unless a window of the application is
        // active, and this test is about where the keyboard focus goes.
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QVERIFY(waitUntil([&] { return !view->servicesLoader()->loading && !view->databasesLoader()->loading; }));
        view->onRightClick(QPointF(200, 150));
        auto* menu = view->createMenu()->findChild<CreateMenuView*>();
        QVERIFY(menu);
        menu->model()->go(CMView::blank);
        CMRowButton* row = menu->currentPage()->findChild<CMRowButton*>();
        QVERIFY(row);
        row->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), row);

        // Created for each data row but used only by the one with status 0, which releases it
        // after the menu has been closed.
        auto running = std::make_shared<lp::Hold>();
        if (status == 0)
            state().create.creationHold = running;
        else if (status > 0)
            server().script("POST", "/api/projects/{ws}/blank", lp::Reply::raw(status, body));
        menu->model()->createBlank(CMBlankOS::all().at(2));
        QVERIFY(menu->model()->busy);
        // The focused row has just been disabled, and Qt takes the focus away from a disabled
        // widget. This is the moment at which the menu could lose the keyboard.
        QVERIFY(!row->isEnabled());
        if (creates) {
            QVERIFY(waitUntil([&] { return view->drawer() != nullptr; }));
            QVERIFY(!view->model().menu());
        } else if (status > 0) {
            // Reads as null once the menu is deleted, so the wait below can stop without touching
            // a dead object. The check after it then reports a menu that closed when it should
            // have stayed.
            QPointer<CreateMenuView> open(menu);
            QVERIFY(waitUntil([&] { return !open || (!menu->model()->busy && menu->model()->error); }));
            QVERIFY(open);
            QCOMPARE(requests("POST", "/api/projects/t/blank").size(), 1);
        } else {
            // The server holds the creation: nothing of it is left in flight
            // to answer a later test's scripted reply.
            QVERIFY(waitUntil([&] { return running->waiting() == 1; }));
        }

        // Sends the key to the widget that really has the focus, as a keyboard would. A fixed
        // target would pass even if the focus had been lost.
        auto escape = [&] {
            QWidget* target = QApplication::focusWidget();
            QTest::keyClick(target ? target : view.get(), Qt::Key_Escape);
        };
        if (!creates) {
            escape();
            QVERIFY(!view->model().menu());
            if (status == 0) {
                // The creation still places and selects its node.
                running->release();
                QVERIFY(waitUntil([&] { return view->model().selected().has_value(); }));
            }
            return;
        }
        escape();
        // Closing the drawer shows in the model as the selection being cleared.
        QVERIFY(!view->model().selected());
    }

    // A creation that ends after its menu was closed places its node and
    // leaves a menu opened since alone: that one closes only when the user
    // closes it or its own creation succeeds, and shows its own refusal.
    void aLateCreationLeavesTheOpenMenuAlone()
    {
        // Two creations overlap, each under its own hold, so the test fixes the order: the first
        // ends while the second menu is open and busy, and the second is refused after that.
        auto view = std::make_unique<CanvasView>(m_session.get(), workspace(QStringLiteral("t")));
        view->resize(1000, 700);
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QVERIFY(waitUntil([&] { return !view->servicesLoader()->loading && !view->databasesLoader()->loading; }));
        view->onRightClick(QPointF(200, 150));
        QPointer<CreateMenuView> first = view->createMenu()->findChild<CreateMenuView*>();
        QVERIFY(first);
        first->model()->go(CMView::blank);
        auto created = std::make_shared<lp::Hold>();
        state().create.creationHold = created;
        first->model()->createBlank(CMBlankOS::all().at(2));
        // The request must be at the server before the menu closes. It also must have arrived
        // before the reply for the second menu is scripted, or it would take that reply.
        QVERIFY(waitUntil([&] { return created->waiting() == 1; }));
        QTest::keyClick(first->currentPage(), Qt::Key_Escape);
        QVERIFY(!view->model().menu());
        // The menu leaves the model at once, but the widget is deleted later. Waiting for that
        // makes sure the next search finds the second menu and not the first.
        QVERIFY(waitUntil([&] { return !first; }));

        // A second menu, whose creation the server refuses once let go.
        view->onRightClick(QPointF(420, 300));
        QPointer<CreateMenuView> second = view->createMenu()->findChild<CreateMenuView*>();
        QVERIFY(second);
        second->model()->go(CMView::blank);
        auto refused = std::make_shared<lp::Hold>();
        // This reply is scripted, so the second creation is answered without the platform's own
        // creation hold, which the first one is still waiting on.
        server().script("POST", "/api/projects/{ws}/blank",
                        lp::Reply::held(lp::Reply::raw(402, R"({"message":"Insufficient balance."})"), refused));
        second->model()->createBlank(CMBlankOS::all().at(3));
        QVERIFY(waitUntil([&] { return refused->waiting() == 1; }));

        // The first creation ends: its node stands where the first menu was
        // opened and is selected; the second menu stays, still busy.
        created->release();
        QVERIFY(waitUntil([&] { return view->model().selected().has_value(); }));
        const QString id = *view->model().selected();
        QVERIFY(id.startsWith(QStringLiteral("svc-new-")));
        // The node takes the point of the menu that started it, (200, 150), and not that of the
        // menu open now, (420, 300).
        QCOMPARE(view->position(*view->node(id)), QPointF(200, 150));
        QVERIFY(second);
        QVERIFY(view->model().menu());
        QCOMPARE(view->model().menu()->screen, QPointF(420, 300));
        QVERIFY(second->model()->busy);

        // Its own refusal shows in it; Escape then closes it.
        refused->release();
        // Stops as well if the menu is gone, so that an unwanted close fails in the next check and
        // does not dereference a null pointer.
        QVERIFY(waitUntil([&] { return !second || !second->model()->busy; }));
        QVERIFY(second);
        QCOMPARE(second->model()->error, std::optional<QString>(QStringLiteral("Insufficient balance.")));
        QVERIFY(view->model().menu());
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : view.get(), Qt::Key_Escape);
        QVERIFY(!view->model().menu());
    }

    // Follows one creation past the end of its menu, after the menu was moved by a second right
    // click. No window is activated here, since the key is sent straight to the page.
    void creationOutlivesTheClosedMenu()
    {
        auto view = std::make_unique<CanvasView>(m_session.get(), workspace(QStringLiteral("t")));
        view->resize(1000, 700);
        view->show();
        QVERIFY(waitUntil([&] { return !view->servicesLoader()->loading && !view->databasesLoader()->loading; }));
        view->onRightClick(QPointF(200, 150));
        auto* menu = view->createMenu()->findChild<CreateMenuView*>();
        QVERIFY(menu);
        menu->model()->go(CMView::blank);

        // A second right click moves the menu and keeps its page.
        view->onRightClick(QPointF(260, 180));
        // The same pointer means the menu was moved and not rebuilt, so the page and whatever the
        // model holds are kept.
        QCOMPARE(view->createMenu()->findChild<CreateMenuView*>(), menu);
        QCOMPARE(menu->model()->view, CMView::blank);
        QCOMPARE(menu->at(), QPointF(260, 180));

        state().create.creationDelayMs = 300;
        menu->model()->createBlank(CMBlankOS::all().at(4));
        // Taken before Escape, while the menu still exists, so that its deletion can be seen
        // afterwards.
        QPointer<CreateMenuView> gone(menu);
        QTest::keyClick(menu->currentPage(), Qt::Key_Escape);
        QVERIFY(!view->model().menu());
        QVERIFY(waitUntil([&] { return !gone; }));

        // The node still arrives, at the clicked point, and is selected.
        QVERIFY(waitUntil([&] { return view->model().selected().has_value(); }));
        const QString id = *view->model().selected();
        QVERIFY(id.startsWith(QStringLiteral("svc-new-")));
        // The point is the one from the second right click. The creation has to use where the menu
        // stood when it started, not where it was first opened.
        QCOMPARE(view->position(*view->node(id)), QPointF(260, 180));
        QVERIFY(view->drawer());
    }
};

// Provides main() with an application object and runs the private slots. The class is declared in
// a source file, so its generated meta-object code has to be included at the end.
QTEST_MAIN(TestCreateMenu)
#include "tst_createmenu.moc"
