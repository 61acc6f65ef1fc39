// The create and delete sheets against the local platform: request bodies,
// the selection they leave, error texts, the confirmation code, and the
// "My Workspace" that replaces the last deleted workspace; the panel names
// and the panels' width cap.
#include "WorkspaceFixture.h"
#include "kit/controls/Label.h"

#include "SheetBounds.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/panel/SBCapWidth.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBIconButton.h"
#include "kit/panel/SBNote.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/panel/SBTextButton.h"
#include "user/workspaces/SBCreateSheet.h"
#include "user/workspaces/SBDeleteSheet.h"
#include "user/workspaces/SBPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Drives the sheets that create and delete a workspace against an in-process server whose replies
// can be scripted. Two fixtures pair a signed-in session and its navigation state with one open
// sheet, and count how often the completion callback runs. A test acts through the field, a button
// or a direct call, waits for that count or the busy flag, then compares recorded requests,
// selection and texts. Replies must be scripted after the session is ready and before the request
// they answer. The stored workspace slug outlives a fixture, so it is cleared before each test.
// The metatypes let these types serve as data columns.
Q_DECLARE_METATYPE(lp::Reply)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Keeps a session and an open create sheet together. The sheet's callback captures this fixture,
// not the sheet, so the count still rises after the sheet is gone; the fixture itself has to stay
// alive until the reply.
struct Create {
    SignedIn f;
    int created = 0;
    // Closing the sheet also destroys it, so a plain pointer would dangle. The QPointer turns null
    // instead, which tests check before they read the sheet late.
    QPointer<SBCreateSheet> sheet;

    bool ready()
    {
        if (!f.ready())
            return false;
        sheet = new SBCreateSheet(f.session.get(), &f.nav, [this] { ++created; });
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        return true;
    }
    // The destructor body runs before the members are destroyed, so an open sheet goes while its
    // session and navigation still exist. After a close that already deleted it, this deletes
    // null, which does nothing.
    ~Create() { delete sheet.data(); }
    // The cast gives a plain int, because QCOMPARE wants both sides to have the same type.
    int posts() { return int(projectRequests(f.server(), "POST").size()); }
};

// Same pairing for the delete sheet. A test that scripts a reply calls f.ready() first, to have a
// server, and then open(), which calls ready() again; ready() therefore has to accept a second
// call.
struct Delete {
    SignedIn f;
    int deleted = 0;
    QPointer<SBDeleteSheet> sheet;

    // Opens the sheet for `slug`, with `others` as the list the opener passes
    // and `selected` as the current selection (none: nothing selected), over
    // the window `parent` when given.
    bool open(const QString& slug, const QStringList& listed, const std::optional<QString>& selected,
              QWidget* parent = nullptr)
    {
        if (!f.ready())
            return false;
        // Keeps the order of the list passed in, since the sheet picks the next selection by that
        // order. Ids are derived from slugs: "acme" gets "id-acme".
        QList<Workspace> workspaces;
        std::optional<Workspace> target;
        for (const QString& s : listed) {
            Workspace w = makeWorkspace(QStringLiteral("id-") + s, s);
            workspaces.append(w);
            if (s == slug)
                target = w;
            // The selection is set only for a slug that is in the list; a `selected` that is not
            // listed leaves nothing selected.
            if (selected && s == *selected)
                f.nav.setWorkspace(w);
        }
        // A slug missing from the list still gets a workspace to delete, built by the same id
        // rule.
        if (!target)
            target = makeWorkspace(QStringLiteral("id-") + slug, slug);
        sheet = new SBDeleteSheet(*target, workspaces, f.session.get(), &f.nav, [this] { ++deleted; }, parent);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        // Waits for the end of loading, not for its success: the result is also true when the code
        // could not be loaded, and tests of that failure rely on it.
        return waitUntil([this] { return sheet && !sheet->isLoadingInfo(); });
    }
    ~Delete() { delete sheet.data(); }
    // Sends key events one by one, so the sheet's handling of typed text runs as it does for a
    // user.
    void type(const QString& text) { QTest::keyClicks(sheet->field()->edit(), text); }
    // Takes the expected code from the local platform's own function, so no test has to hold a
    // literal code for a slug.
    QString code(const QString& slug) { return lp::WorkspacesState::deleteCode(slug); }
};

} // namespace

class TestWorkspaceSheets : public QObject {
    Q_OBJECT
private slots:
    // Qt derives the default settings location from these names, so they are set before any test
    // can store something, and the two test programs use different ones.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("BremloTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_wssheets"));
    }
    // A slug stored by an earlier test would otherwise be there when the next session starts.
    void init() { clearStoredWorkspace(); }
    // Runs after a failed check too, so manual timers that lived on a test's stack are not left
    // installed for the next one.
    void cleanup() { Timers::install(nullptr); }

    // --- create ---

    void createState_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("empty") << "" << true;
        // White space alone counts as no name, whatever kind it is.
        QTest::newRow("spaces, tabs and line breaks") << " \t\n " << true;
        QTest::newRow("a name") << "x" << false;
    }
    // Checks the button and the Return key against the same rule, since Return does not pass
    // through the button and needs the guard as well.
    void createState()
    {
        QFETCH(QString, typed);
        QFETCH(bool, disabled);
        Create c;
        QVERIFY(c.ready());
        // Sets the text directly because a Tab sent as a key event would move the focus instead of
        // entering a character.
        c.sheet->field()->setText(typed);
        QCOMPARE(c.sheet->createButton()->isDisabled(), disabled);
        QTest::keyClick(c.sheet->field()->edit(), Qt::Key_Return);
        QCOMPARE(c.sheet->isCreating(), !disabled); // Return creates only with a name
        if (!disabled)
            QVERIFY(waitUntil([&] { return c.created == 1; }));
        // In the enabled case the callback has already run here, so the single POST is on record.
        QCOMPARE(c.posts(), disabled ? 0 : 1);
    }

    void createSelects()
    {
        // Installed before the sheet is opened, because opening is what requests the focus delay
        // checked below. Declared before the fixture, it is also destroyed after it.
        ManualTimers timers;
        Timers::install(&timers);
        Create c;
        QVERIFY(c.ready());
        QVERIFY(timers.requested().contains(SBCreateSheet::focusDelayMs));
        // Starts on another pane, so that finding the canvas at the end shows that creating
        // switched to it.
        c.f.nav.setUserPane(UserPane::mesh);
        // Outer white space is trimmed and inner white space kept: the name sent is "Launch   Pad"
        // with its three spaces, while the slug turns that run into one hyphen, "launch-pad".
        c.sheet->field()->setText(QStringLiteral("  Launch   Pad \n"));
        c.sheet->createButton()->click();
        QTest::keyClick(c.sheet->field()->edit(), Qt::Key_Return); // ignored while creating
        QVERIFY(c.sheet->isCreating());
        QCOMPARE(c.sheet->createButton()->shownTitle(), QStringLiteral("Creating..."));
        QVERIFY(waitUntil([&] { return c.created == 1; }));
        QCOMPARE(c.posts(), 1);
        // Taking the first entry is valid because the count of one was checked just above.
        const lp::Request post = projectRequests(c.f.server(), "POST").first();
        QCOMPARE(post.target, QByteArray("/api/projects"));
        QCOMPARE(post.json(), (QJsonObject{{"name", "Launch   Pad"}}));
        const Workspace& w = *c.f.nav.workspace();
        QCOMPARE(w.name, QStringLiteral("Launch   Pad"));
        QCOMPARE(w.slug, QStringLiteral("launch-pad"));
        // A new workspace carries counts of zero, which is not the same as absent counts; role and
        // owner below stay absent.
        QCOMPARE(w.databaseCount, std::optional<qint64>(0));
        QCOMPARE(w.serviceCount, std::optional<qint64>(0));
        QCOMPARE(w.isOwner, std::optional<bool>(true));
        QCOMPARE(w.pinned, std::optional<bool>(false));
        QVERIFY(!w.role);
        QVERIFY(!w.owner);
        QCOMPARE(c.f.nav.userPane(), UserPane::canvas);
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("launch-pad")));
        // Either state means closed: the object may already be deleted, or be hidden and waiting
        // for its deletion.
        QVERIFY(waitUntil([&] { return c.sheet.isNull() || !c.sheet->isVisible(); }));
    }

    void createErrors_data()
    {
        QTest::addColumn<lp::Reply>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("4xx message") << lp::Reply::message(402, QStringLiteral("Upgrade to add workspaces."))
                                     << "Upgrade to add workspaces.";
        // Without a message in the body, the text falls back to the status code.
        QTest::newRow("500 with an empty body") << lp::Reply::raw(500, QByteArray()) << "Request failed (500).";
        // The status is 200, but a project with nothing but an id cannot be decoded, so it counts
        // as a failure. The text names the path without the "/api" prefix.
        QTest::newRow("undecodable 200") << lp::Reply::json(QJsonObject{{"project", QJsonObject{{"id", "x"}}}})
                                         << "Unexpected response from /projects.";
        QTest::newRow("null body") << lp::Reply::raw(200, "null") << "Unexpected response from /projects.";
    }
    // A failed attempt has to leave everything in place for a second one: the sheet, the typed
    // name and the empty selection. Then the second attempt is made on the same sheet.
    void createErrors()
    {
        QFETCH(lp::Reply, reply);
        QFETCH(QString, text);
        Create c;
        QVERIFY(c.ready());
        // Scripted without a repeat count, this reply answers one request; the second create()
        // below gets the platform's normal answer and succeeds.
        c.f.server().script("POST", QStringLiteral("/api/projects"), reply);
        c.sheet->field()->setText(QStringLiteral("Mine"));
        c.sheet->create();
        QVERIFY(waitUntil([&] { return !c.sheet->isCreating(); }));
        QCOMPARE(c.sheet->error(), std::optional<QString>(text));
        QCOMPARE(c.sheet->note()->text(), text);
        QVERIFY(c.sheet->isVisible());
        QCOMPARE(c.sheet->field()->text(), QStringLiteral("Mine"));
        QVERIFY(!c.f.nav.workspace());
        QCOMPARE(c.created, 0);
        // Editing does not clear the message; the next attempt does when it starts.
        c.sheet->field()->setText(QStringLiteral("Mine 2"));
        QVERIFY(c.sheet->error());
        c.sheet->create();
        // Read right after create(), before any reply can be processed, so the message was cleared
        // by the start and not by the success.
        QVERIFY(!c.sheet->error());
        QVERIFY(waitUntil([&] { return c.created == 1; }));
    }

    // Closing while the request runs does not stop it.
    void createFinishesAfterClose()
    {
        // The request and what follows from it must not depend on the sheet: selection, pane and
        // callback are still expected after it is destroyed.
        Create c;
        QVERIFY(c.ready());
        c.sheet->field()->setText(QStringLiteral("Slow Start"));
        c.sheet->create();
        QTest::keyClick(c.sheet->field()->edit(), Qt::Key_Escape); // Escape closes while creating
        // Reading the sheet here works because closing defers the deletion to the event loop; the
        // object still exists at this point.
        QVERIFY(!c.sheet->isVisible());
        delete c.sheet.data(); // gone before the reply can arrive
        QVERIFY(waitUntil([&] { return c.created == 1; }));
        QCOMPARE(c.f.nav.workspace()->slug, QStringLiteral("slow-start"));
        QCOMPARE(c.f.nav.userPane(), UserPane::canvas);
    }

    // --- delete ---

    void deleteReady()
    {
        // The state right after loading: the code and both counts are shown, and the button is
        // disabled because nothing has been typed yet.
        Delete d;
        QVERIFY(d.open(QStringLiteral("acme"), {"acme", "side-project"}, QStringLiteral("acme")));
        QVERIFY(d.sheet->info());
        QCOMPARE(d.sheet->codeChip()->text(), d.code("acme"));
        QCOMPARE(d.sheet->databaseLine()->text(), QStringLiteral("\u2022  3 databases"));
        QCOMPARE(d.sheet->serviceLine()->text(), QStringLiteral("\u2022  7 services"));
        QVERIFY(d.sheet->deleteButton()->isDisabled());
        QVERIFY(!d.sheet->error());
        // One opening asks for the code exactly once.
        QCOMPARE(countTarget(d.f.server(), "GET", "/api/projects/acme/delete-code"), 1);
    }

    // Only a count of one takes the singular; zero is written as a plural.
    void countLines_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("database");
        QTest::newRow("zero") << qint64(0) << "\u2022  0 databases";
        QTest::newRow("one") << qint64(1) << "\u2022  1 database";
        QTest::newRow("many") << qint64(12) << "\u2022  12 databases";
    }
    void countLines()
    {
        QFETCH(qint64, count);
        QFETCH(QString, database);
        QCOMPARE(SBDeleteSheet::countLine(count, QStringLiteral("database")), database);
        // A second noun shows that the plural is formed from the argument and not fixed to
        // databases.
        QCOMPARE(SBDeleteSheet::countLine(1, QStringLiteral("service")), QStringLiteral("\u2022  1 service"));
    }

    // A reply with a code but no counts is still a valid reply. The sheet shows zero for both and
    // does not report a load failure.
    void absentCountsReadZero()
    {
        Delete d;
        QVERIFY(d.f.ready());
        d.f.server().script("GET", QStringLiteral("/api/projects/{ws}/delete-code"),
                            lp::Reply::json(QJsonObject{{"confirmationCode", "ABC123"}}));
        QVERIFY(d.open(QStringLiteral("acme"), {"acme"}, std::nullopt));
        QCOMPARE(d.sheet->databaseLine()->text(), QStringLiteral("\u2022  0 databases"));
        QCOMPARE(d.sheet->serviceLine()->text(), QStringLiteral("\u2022  0 services"));
    }

    // Typed text is upper-cased but not trimmed, and the result is compared exactly with the code
    // as the server sent it.
    void matching_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("matches");
        QTest::newRow("lower case typed shows upper case") << "K7QX2P" << "k7qx2p" << "K7QX2P" << true;
        QTest::newRow("space after the code") << "K7QX2P" << "K7QX2P " << "K7QX2P " << false;
        // The typed "abc" becomes "ABC", which differs from the code "abc"; the code itself is not
        // upper-cased to help.
        QTest::newRow("a lower-case code never matches") << "abc" << "abc" << "ABC" << false;
        // Both sides are equal here, so a bare comparison would allow the delete; an empty code
        // has to be refused separately.
        QTest::newRow("an empty code never matches") << "" << "" << "" << false;
    }
    // One rule seen from three sides: matches(), the button's state and the Return key have to
    // agree for every row.
    void matching()
    {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, matches);
        Delete d;
        QVERIFY(d.f.ready());
        d.f.server().script("GET", QStringLiteral("/api/projects/{ws}/delete-code"),
                            lp::Reply::json(QJsonObject{{"confirmationCode", code}, {"databaseCount", 1}}));
        QVERIFY(d.open(QStringLiteral("acme"), {"acme"}, std::nullopt));
        d.type(typed);
        QCOMPARE(d.sheet->input(), shown);
        QCOMPARE(d.sheet->matches(), matches);
        QCOMPARE(d.sheet->deleteButton()->isDisabled(), !matches);
        QTest::keyClick(d.sheet->field()->edit(), Qt::Key_Return);
        QCOMPARE(d.sheet->isDeleting(), matches); // Return deletes only on a match
        // A matching code starts a request that needs time to arrive, so this branch waits;
        // without a match isDeleting() was already false.
        if (matches)
            QVERIFY(waitUntil([&] { return projectRequests(d.f.server(), "DELETE").size() == 1; }));
        else
            QVERIFY(projectRequests(d.f.server(), "DELETE").isEmpty());
    }

    // A refusal, a success without a code and a lost connection all end in the same text; the
    // server's own "Only the owner." is not shown.
    void codeLoadFails_data()
    {
        QTest::addColumn<lp::Reply>("reply");
        QTest::newRow("refused") << lp::Reply::message(403, QStringLiteral("Only the owner."));
        QTest::newRow("without code") << lp::Reply::json(QJsonObject{{"databaseCount", 1}});
        QTest::newRow("dropped") << lp::Reply::dropped();
    }
    void codeLoadFails()
    {
        QFETCH(lp::Reply, reply);
        Delete d;
        QVERIFY(d.f.ready());
        // Every time: the client may send a request again over a fresh connection.
        d.f.server().script("GET", QStringLiteral("/api/projects/{ws}/delete-code"), reply, -1);
        // Still succeeds, since open() waits for loading to end and does not ask how it ended.
        QVERIFY(d.open(QStringLiteral("acme"), {"acme"}, std::nullopt));
        QCOMPARE(d.sheet->error(), std::optional<QString>(QStringLiteral("Failed to load confirmation code")));
        QVERIFY(!d.sheet->info());
        // Asks about visibility relative to the sheet, so the answer concerns this line and not
        // whether the sheet itself is on screen.
        QVERIFY(!d.sheet->databaseLine()->isVisibleTo(d.sheet));
        QCOMPARE(d.sheet->codeChip()->text(), QString());
        d.type(QStringLiteral("X"));
        QVERIFY(!d.sheet->error()); // typing clears the message
        // Called directly because the button is disabled without a match; this reaches the check
        // inside deleteWorkspace() itself.
        d.sheet->deleteWorkspace();
        QCOMPARE(d.sheet->error(), std::optional<QString>(QStringLiteral("Confirmation code does not match")));
        QVERIFY(!d.sheet->isDeleting()); // nothing sent
        QVERIFY(projectRequests(d.f.server(), "DELETE").isEmpty());
    }

    // The selection moves only if the deleted workspace was the selected one. A replacement is
    // created only if, in addition, no other workspace is listed.
    void deleteSelection_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("selected"); // "" = none
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<bool>("createsMyWorkspace");
        QTest::newRow("another one was selected") << "side-project" << QStringList{"acme", "side-project"} << "acme"
                                                  << "acme" << false;
        // From side-project, acme, northwind with acme deleted, the first that remains is
        // side-project, although northwind follows acme directly.
        QTest::newRow("the selected one: first other in the passed order")
            << "acme" << QStringList{"side-project", "acme", "northwind"} << "acme" << "side-project" << false;
        QTest::newRow("the last one: My Workspace") << "acme" << QStringList{"acme"} << "acme" << "my-workspace" << true;
        // The list becomes empty here too, but without a selection there is nothing to replace, so
        // no POST is expected.
        QTest::newRow("nothing selected: nothing created") << "acme" << QStringList{"acme"} << "" << "" << false;
    }
    void deleteSelection()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, listed);
        QFETCH(QString, selected);
        QFETCH(QString, selectedAfter);
        QFETCH(bool, createsMyWorkspace);
        Delete d;
        // Set before open(), which may select a workspace; neither that nor the delete is expected
        // to change the pane.
        d.f.nav.setUserPane(UserPane::mesh);
        QVERIFY(d.open(target, listed, selected.isEmpty() ? std::nullopt : std::optional<QString>(selected)));
        // Typing the code in lower case must still match, and the request below has to carry it in
        // its original upper case.
        d.type(d.code(target).toLower());
        d.sheet->deleteButton()->click();
        QVERIFY(d.sheet->isDeleting());
        QCOMPARE(d.sheet->deleteButton()->shownTitle(), QStringLiteral("Deleting..."));
        // Nothing closes the sheet while it deletes.
        QTest::keyClick(d.sheet->field()->edit(), Qt::Key_Escape);
        // Escape, reject() and close() are separate ways out of a dialog, so each one has to be
        // blocked on its own.
        d.sheet->reject();
        d.sheet->close();
        QVERIFY(d.sheet->isVisible());
        QVERIFY(!d.sheet->cancelButton()->isEnabled());
        QVERIFY(!d.sheet->closeButton()->isEnabled());
        // The callback comes after the replacement workspace has been created, so the POST and the
        // new selection can be read without another wait.
        QVERIFY(waitUntil([&] { return d.deleted == 1; }));
        const lp::Request del = projectRequests(d.f.server(), "DELETE").first();
        QCOMPARE(del.target, QByteArray("/api/projects/") + target.toUtf8());
        QCOMPARE(del.json(), (QJsonObject{{"confirmationText", d.code(target)}}));
        // No selection is mapped to an empty string, the value the table uses for it.
        QCOMPARE(d.f.nav.workspace() ? d.f.nav.workspace()->slug : QString(), selectedAfter);
        const auto posts = projectRequests(d.f.server(), "POST");
        QCOMPARE(posts.size(), createsMyWorkspace ? 1 : 0);
        if (createsMyWorkspace) {
            QCOMPARE(posts.first().json(), (QJsonObject{{"name", "My Workspace"}}));
            QCOMPARE(d.f.nav.workspace()->name, QStringLiteral("My Workspace"));
            QCOMPARE(d.f.nav.workspace()->isOwner, std::optional<bool>(true));
            QCOMPARE(d.f.nav.workspace()->serviceCount, std::optional<qint64>(0));
        }
        QCOMPARE(d.f.nav.userPane(), UserPane::mesh); // the sheet leaves the pane alone
        QVERIFY(waitUntil([&] { return d.sheet.isNull() || !d.sheet->isVisible(); }));
    }

    // The delete succeeds and only the creation of the replacement fails. The delete still counts
    // as done, so the callback runs and the old workspace is no longer selected.
    void myWorkspaceFailure()
    {
        Delete d;
        QVERIFY(d.f.ready());
        d.f.server().script("POST", QStringLiteral("/api/projects"), lp::Reply::message(500, QStringLiteral("no")));
        QVERIFY(d.open(QStringLiteral("acme"), {"acme"}, QStringLiteral("acme")));
        d.type(d.code(QStringLiteral("acme")));
        d.sheet->deleteWorkspace();
        QVERIFY(waitUntil([&] { return d.deleted == 1; }));
        QVERIFY(!d.f.nav.workspace()); // no message, no selection
        // Clearing the selection does not erase the stored slug, so it still names the deleted
        // workspace.
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("acme"))); // key unchanged
        QVERIFY(!d.f.session->notice());
    }

    void deleteErrors_data()
    {
        QTest::addColumn<lp::Reply>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("4xx message") << lp::Reply::message(400, QStringLiteral("Confirmation code does not match."))
                                     << "Confirmation code does not match.";
        // 403 has a text of its own, unlike other statuses without a message, which read "Request
        // failed" with the number.
        QTest::newRow("403 without message") << lp::Reply::json(QJsonObject{}, 403)
                                             << "This account is not allowed to do that.";
        QTest::newRow("500 with an empty body") << lp::Reply::raw(500, QByteArray()) << "Request failed (500).";
        // An empty message is treated like a missing one; otherwise the sheet would show a blank
        // error.
        QTest::newRow("http error with empty message") << lp::Reply::json(QJsonObject{{"message", ""}}, 409)
                                                       << "Request failed (409).";
    }
    void deleteErrors()
    {
        QFETCH(lp::Reply, reply);
        QFETCH(QString, text);
        Delete d;
        QVERIFY(d.f.ready());
        // Answers one DELETE, so the retry at the end reaches the platform's normal handling.
        d.f.server().script("DELETE", QStringLiteral("/api/projects/{ws}"), reply);
        QVERIFY(d.open(QStringLiteral("acme"), {"acme"}, QStringLiteral("acme")));
        d.type(d.code(QStringLiteral("acme")));
        d.sheet->deleteWorkspace();
        QVERIFY(waitUntil([&] { return !d.sheet->isDeleting(); }));
        QCOMPARE(d.sheet->error(), std::optional<QString>(text));
        QCOMPARE(d.sheet->errorLabel()->text(), text);
        QCOMPARE(d.sheet->input(), d.code(QStringLiteral("acme"))); // kept for a retry
        QVERIFY(d.sheet->isVisible());
        QCOMPARE(d.deleted, 0);
        QCOMPARE(d.f.nav.workspace()->slug, QStringLiteral("acme"));
        // Retry with the same code.
        d.sheet->deleteWorkspace();
        QVERIFY(waitUntil([&] { return d.deleted == 1; }));
    }

    // A long refusal from the server wraps inside the sheet (a word longer
    // than the line too) and scrolls when the window is short: the sheet
    // stays within the window, its buttons in view.
    void longRefusalKeepsTheButtonsInTheWindow_data()
    {
        QTest::addColumn<QString>("message");
        // The sentence has 34 characters, so 120 of them with the prefix make 4089, far more than
        // the sheet can show at once.
        QTest::newRow("words") << QStringLiteral("Refused: ") + QStringLiteral("the workspace still holds things. ").repeated(120);
        // Without a space there is no word boundary to wrap at, so the break has to fall inside
        // the word.
        QTest::newRow("one long word") << QString(3000, QLatin1Char('r'));
    }
    void longRefusalKeepsTheButtonsInTheWindow()
    {
        QFETCH(QString, message);
        Delete d;
        QVERIFY(d.f.ready());
        d.f.server().script("DELETE", QStringLiteral("/api/projects/{ws}"), lp::Reply::message(409, message));
        // Declared after the fixture and so destroyed before it. As the sheet's parent it takes
        // the sheet along, and the fixture's QPointer is null by the time its destructor deletes
        // it.
        QWidget window;
        window.resize(760, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(d.open(QStringLiteral("acme"), {"acme"}, QStringLiteral("acme"), &window));
        d.type(d.code(QStringLiteral("acme")));
        d.sheet->deleteWorkspace();
        QVERIFY(waitUntil([&] { return !d.sheet->isDeleting(); }));
        // The label holds the message as ShownText::held() returns it, so the expected text goes
        // through the same function.
        QCOMPARE(d.sheet->errorLabel()->text(), ShownText::held(message));
        // A height of eight lines or more shows that the text really wrapped. Layout settles over
        // several passes of the event loop, hence the retrying checks.
        QTRY_VERIFY(d.sheet->errorLabel()->height() >= 8 * d.sheet->errorLabel()->fontMetrics().lineSpacing());
        QTRY_VERIFY(d.sheet->height() <= window.height());
        QTRY_VERIFY(insideWindow(d.sheet->deleteButton(), &window));
        QVERIFY(insideWindow(d.sheet->cancelButton(), &window));
        // Collects whatever lies outside the sheet as text, so a failure names the offending
        // parts.
        const QStringList outside = outsideOf(d.sheet);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
    }

    // A slug has to stay one path segment: a raw slash in "a/b" would split it in two.
    void deleteEscapesSlug_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("space") << "ops team" << QByteArray("ops%20team");
        QTest::newRow("slash") << "a/b" << QByteArray("a%2Fb");
    }
    void deleteEscapesSlug()
    {
        QFETCH(QString, slug);
        QFETCH(QByteArray, encoded);
        Delete d;
        QVERIFY(d.f.ready());
        // The platform must know the slug to answer for it. Its id differs from the one open()
        // builds, which is harmless because the requests address a workspace by slug.
        d.f.workspaces().projects.append(workspaceJson("ws-odd", "Odd", slug));
        // The second entry gives the selection somewhere to go, so no replacement is created here.
        QVERIFY(d.open(slug, {slug, "acme"}, slug));
        QCOMPARE(d.sheet->codeChip()->text(), d.code(slug));
        d.type(d.code(slug));
        d.sheet->deleteWorkspace();
        QVERIFY(waitUntil([&] { return d.deleted == 1; }));
        QCOMPARE(countTarget(d.f.server(), "GET", "/api/projects/" + encoded + "/delete-code"), 1);
        QCOMPARE(countTarget(d.f.server(), "DELETE", "/api/projects/" + encoded), 1);
        QCOMPARE(d.f.nav.workspace()->slug, QStringLiteral("acme"));
    }

    // ---- the panel names and the width cap of the panels ----

    void panelNames()
    {
        QCOMPARE(SBPanels::fromRaw(u"members"), std::optional<SBPanel>(SBPanel::members));
        // Names are matched case-sensitively, and an unknown or empty name gives no panel rather
        // than a default one.
        QVERIFY(!SBPanels::fromRaw(u"Members"));
        QVERIFY(!SBPanels::fromRaw(u""));
        QCOMPARE(SBPanels::id(SBPanel::transfer), QStringLiteral("transfer"));
        // The round trip catches a panel whose written name is not read back as the same panel.
        for (SBPanel p : {SBPanel::rename, SBPanel::invite, SBPanel::members, SBPanel::transfer})
            QCOMPARE(SBPanels::fromRaw(SBPanels::rawValue(p)), std::optional<SBPanel>(p));
    }

    // The child is offered the smaller of the proposal and 130, or 130 without a proposal, and the
    // result is what the child takes of it. With 500 proposed and 200 needed, the offer and the
    // width are both 130.
    void widthCap_data()
    {
        QTest::addColumn<std::optional<int>>("proposed");
        QTest::addColumn<int>("needs");
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("width");
        QTest::newRow("a child needing 200 is offered 130") << std::optional<int>() << 200 << 130 << 130;
        QTest::newRow("a child needing 80 reports 80") << std::optional<int>() << 80 << 130 << 80;
        QTest::newRow("a proposal of 100 offers 100") << std::optional<int>(100) << 200 << 100 << 100;
        QTest::newRow("a wide proposal still offers 130") << std::optional<int>(500) << 200 << 130 << 130;
    }
    void widthCap()
    {
        QFETCH(std::optional<int>, proposed);
        QFETCH(int, needs);
        QFETCH(int, offered);
        QFETCH(int, width);
        const SBCapWidth cap(130);
        std::optional<int> seen;
        // Stands in for the child: it records the width offered and takes no more than it needs.
        // Reading `*w` requires the cap to pass a width even when none was proposed. The height of
        // 28 must come through unchanged.
        const QSize size = cap.size(proposed, 28, [&](std::optional<int> w, std::optional<int> h) {
            seen = w;
            return QSize(std::min(*w, needs), h.value_or(0));
        });
        QCOMPARE(seen, std::optional<int>(offered));
        QCOMPARE(size, QSize(width, 28));
        // Without a child function there is nothing to measure, and the size is zero in both
        // directions, the given height included.
        QCOMPARE(cap.size(proposed, 28, {}), QSize(0, 0));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated meta-object code has to
// be included after it.
QTEST_MAIN(TestWorkspaceSheets)
#include "tst_wssheets.moc"
