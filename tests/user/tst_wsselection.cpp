// Which workspace the switcher selects after each load of "/projects", and
// when it loads: the rule as a table, then the switcher against the local
// platform (stored slug, pins, fresh copies, failed and empty loads).
#include "WorkspaceFixture.h"

#include "core/workspaces/WorkspaceRules.h"
#include "user/workspaces/WorkspaceSwitcher.h"

#include <QtTest>

// Lets the table below hold an optional slug in a QVariant, so "none" stays distinct from a slug
// that is merely not in the list.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// "a b* c": workspaces with those slugs (ids "id-a"...), "*" marks server-pinned.
QList<Workspace> parse(const QString& slugs)
{
    QList<Workspace> out;
    // Each s is a copy because the star is chopped off it. Skipping empty parts makes an empty
    // text give an empty list and not one workspace without a slug.
    for (QString s : slugs.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool pinned = s.endsWith(QLatin1Char('*'));
        if (pinned)
            s.chop(1);
        // Without a star the pin is left unset and not set to false, so these rows cover
        // workspaces whose pin state is unknown.
        Workspace w = makeWorkspace(QStringLiteral("id-") + s, s, pinned ? std::optional<bool>(true) : std::nullopt);
        // The upper-case name marks a workspace as coming from the list. rule() uses it to tell
        // the fresh copy from the old selection with the same slug.
        w.name = s.toUpper();
        out.append(w);
    }
    return out;
}

} // namespace

// The rule is first tested as a plain function with no server, then through a real switcher. A
// failure in the table points to the rule, one only in the later tests to the loading or the
// wiring.
class TestWorkspaceSelection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // These names decide where a default QSettings is kept, so this program does not share
        // stored values with the other test programs.
        QCoreApplication::setOrganizationName(QStringLiteral("BremloTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_wsselection"));
    }
    // Each row starts without a stored slug, since a successful selection in the row before has
    // saved one.
    void init() { clearStoredWorkspace(); }

    void rule_data()
    {
        // A current selection that is still listed beats the stored slug, a listed stored slug
        // beats a pin, and the first pin beats the first entry. An empty list chooses nothing.
        QTest::addColumn<QString>("projects");
        QTest::addColumn<std::optional<QString>>("current");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("chosen"); // "" = unchanged
        using S = std::optional<QString>;
        QTest::newRow("first start: the only pinned one") << "a b c*" << S() << S() << "c";
        QTest::newRow("stored slug wins over the pin") << "a b c*" << S() << S("b") << "b";
        QTest::newRow("fresh copy of the current selection") << "a b c*" << S("a") << S("b") << "a";
        // Neither the selection nor the stored slug "x" is in the list, so the pins decide. With
        // both b and c pinned, list order gives b.
        QTest::newRow("current gone, stored names it: pinned") << "a b* c*" << S("x") << S("x") << "b";
        QTest::newRow("current gone, nothing pinned: first") << "a b c" << S("x") << S("x") << "a";
        QTest::newRow("stored slug not listed, no pin: first") << "a b c" << S() << S("zz") << "a";
        // Stored "b" does not match "B", so the pinned c is chosen. Ignoring case would give B
        // here.
        QTest::newRow("slugs compare case-sensitively") << "a B c*" << S() << S("b") << "c";
        QTest::newRow("empty list leaves the selection") << "" << S("a") << S("a") << "";
        QTest::newRow("empty list without selection") << "" << S() << S() << "";
    }
    void rule()
    {
        QFETCH(QString, projects);
        QFETCH(std::optional<QString>, current);
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, chosen);
        std::optional<Workspace> cur;
        if (current)
            cur = makeWorkspace(QStringLiteral("id-") + *current, *current);
        const auto out = WorkspaceRules::selectionAfterLoad(parse(projects), cur, stored);
        // No result is turned into an empty string, which matches the rows that expect the
        // selection to be left alone.
        QCOMPARE(out ? out->slug : QString(), chosen);
        if (out && current && out->slug == *current)
            QCOMPARE(out->name, current->toUpper()); // the list's copy, not the old value
    }

    // The switcher end to end: it loads when it comes on screen and selects.
    void startUp_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::newRow("nothing stored: the first pinned") << QString() << "acme";
        QTest::newRow("stored slug restored") << "team-blog" << "team-blog";
        QTest::newRow("stored slug no longer listed") << "gone" << "acme";
    }
    void startUp()
    {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        // Has to come before the fixture and the switcher are made, so the slug is already there
        // at start-up, as if left by an earlier run.
        if (!stored.isEmpty())
            storeWorkspace(stored);
        SignedIn f;
        QVERIFY(f.ready());
        // Declared after the fixture, so it is destroyed first and takes its child, the switcher,
        // with it while the session and Nav still exist.
        QWidget window;
        auto* sw = new WorkspaceSwitcher(f.session.get(), &f.nav, &window);
        QCOMPARE(sw->title(), QStringLiteral("Workspaces"));
        QCOMPARE(sw->toolTip(), QStringLiteral("Workspace: "));
        window.show();
        // Checked without waiting: showing the window starts the load at once, and building the
        // switcher alone did not, as the title above shows.
        QCOMPARE(sw->title(), QStringLiteral("Loading\u2026"));
        QVERIFY(waitUntil([&] { return f.nav.workspace().has_value(); }));
        QCOMPARE(f.nav.workspace()->slug, selected);
        // The automatic choice is stored as well, so a slug that is no longer listed, such as
        // "gone", is replaced by "acme".
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(selected));
        QCOMPARE(sw->title(), f.nav.workspace()->name);
        QCOMPARE(sw->toolTip(), QStringLiteral("Workspace: ") + f.nav.workspace()->name);
        // Coming on screen must cause one request, and making the selection must not set off
        // another.
        QCOMPARE(f.server().count("GET", QStringLiteral("/api/projects")), 1);
    }

    void freshCopyAndFailures()
    {
        SignedIn f;
        QVERIFY(f.ready());
        QWidget window;
        auto* sw = new WorkspaceSwitcher(f.session.get(), &f.nav, &window);
        window.show();
        QVERIFY(waitUntil([&] { return f.nav.workspace().has_value(); }));
        QCOMPARE(f.nav.workspace()->slug, QStringLiteral("acme"));

        // Renamed on the server, same slug: the next load takes the fresh copy.
        QJsonObject acme = f.workspaces().at(0);
        acme.insert("name", "Acme Renamed");
        f.workspaces().replace(0, acme);
        emit AppEvents::instance()->workspacesChanged();
        // Waits for the name because the slug is "acme" before and after, so it could not show
        // that the new copy has arrived.
        QVERIFY(waitUntil([&] { return f.nav.workspace()->name == QStringLiteral("Acme Renamed"); }));
        QCOMPARE(sw->title(), QStringLiteral("Acme Renamed"));

        // A failed load keeps the earlier list and the selection.
        f.server().script("GET", QStringLiteral("/api/projects"), lp::Reply::message(500, QStringLiteral("down")));
        const int before = f.server().count("GET", QStringLiteral("/api/projects"));
        sw->load();
        // Works only because load() marks the list as loading before it returns. Otherwise this
        // would pass at once, on the state of the earlier load.
        QVERIFY(waitUntil([&] { return !sw->list()->loading; }));
        QCOMPARE(f.server().count("GET", QStringLiteral("/api/projects")), before + 1);
        QCOMPARE(sw->list()->error, QStringLiteral("down"));
        // The six projects of the last good load are still there next to the error, so a short
        // outage does not empty the menu.
        QCOMPARE(sw->projects().size(), 6);
        QCOMPARE(f.nav.workspace()->slug, QStringLiteral("acme"));

        // An empty list leaves the selection alone, even when it names a
        // workspace that is gone.
        f.server().script("GET", QStringLiteral("/api/projects"), lp::Reply::json(QJsonObject{{"projects", QJsonArray{}}}));
        sw->load();
        QVERIFY(waitUntil([&] { return !sw->list()->loading; }));
        // Unlike the failure above, a successful empty reply does replace the list. Only the
        // selection stays.
        QVERIFY(sw->projects().isEmpty());
        QCOMPARE(f.nav.workspace()->slug, QStringLiteral("acme"));
    }

    void failedFirstLoad()
    {
        SignedIn f;
        QVERIFY(f.ready());
        // Scripted before the window is shown, because showing it sends the first request.
        f.server().script("GET", QStringLiteral("/api/projects"), lp::Reply::raw(500, QByteArray()));
        QWidget window;
        auto* sw = new WorkspaceSwitcher(f.session.get(), &f.nav, &window);
        window.show();
        QVERIFY(waitUntil([&] { return !sw->list()->loading; }));
        QVERIFY(!f.nav.workspace());
        // With nothing selected and no load running, the title goes back from the loading text to
        // its default.
        QCOMPARE(sw->title(), QStringLiteral("Workspaces"));
        QCOMPARE(sw->list()->error, QStringLiteral("Request failed (500)."));
    }

    // A workspace pinned only locally plays no part in the automatic choice.
    void localPinIgnored()
    {
        SignedIn f;
        QVERIFY(f.ready());
        // The pin request gets an empty object as its reply, which tells the switcher nothing
        // about a pin, so the override is the only trace of it.
        f.server().script("PUT", QStringLiteral("/api/projects/{ws}/pin"), lp::Reply::json(QJsonObject{}), -1);
        // The server's list marks nothing pinned.
        QJsonArray list;
        // QJsonArray hands out its objects by value, so each one is copied, stripped of its pin
        // and put in a new array that then replaces the old.
        for (int i = 0; i < f.workspaces().projects.size(); ++i) {
            QJsonObject w = f.workspaces().at(i);
            w.remove("pinned");
            list.append(w);
        }
        f.workspaces().projects = list;
        QWidget window;
        auto* sw = new WorkspaceSwitcher(f.session.get(), &f.nav, &window);
        // Toggled before the window is shown, so the override is already in place when the first
        // load makes its choice.
        sw->togglePin(makeWorkspace(QStringLiteral("ws-blog"), QStringLiteral("team-blog")));
        // Overrides are keyed by id, not by slug. value() gives false for a missing key, so true
        // proves there is an entry.
        QCOMPARE(sw->pinOverrides().value(QStringLiteral("ws-blog")), true);
        window.show();
        QVERIFY(waitUntil([&] { return f.nav.workspace().has_value(); }));
        QCOMPARE(f.nav.workspace()->slug, QStringLiteral("acme")); // the first, not the locally pinned one
    }

    // Reload triggers: coming on screen, each opening, the workspaces-changed event.
    void reloads()
    {
        SignedIn f;
        QVERIFY(f.ready());
        QWidget window;
        auto* sw = new WorkspaceSwitcher(f.session.get(), &f.nav, &window);
        auto gets = [&] { return f.server().count("GET", QStringLiteral("/api/projects")); };
        window.show();
        // Waits for the reply as well as the request, so that the next trigger does not arrive
        // while a load is still running.
        QVERIFY(waitUntil([&] { return gets() == 1 && !sw->list()->loading; }));
        sw->setOpen(true);
        QVERIFY(waitUntil([&] { return gets() == 2 && !sw->list()->loading; }));
        // Closed first so that the next call is a real opening. One more request is expected for
        // the pair, so closing must not load.
        sw->setOpen(false);
        sw->setOpen(true);
        QVERIFY(waitUntil([&] { return gets() == 3 && !sw->list()->loading; }));
        sw->setOpen(false);
        emit AppEvents::instance()->workspacesChanged();
        QVERIFY(waitUntil([&] { return gets() == 4 && !sw->list()->loading; }));
    }
};

// The switcher is a widget, so the generated main() has to create a QApplication before the tests
// run.
QTEST_MAIN(TestWorkspaceSelection)
#include "tst_wsselection.moc"
