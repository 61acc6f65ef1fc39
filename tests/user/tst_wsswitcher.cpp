// The workspace switcher's actions against the local platform: choosing,
// the Return key, optimistic pinning with silent rollback, leaving with its
// confirmation and toast, the delayed sheets, the panel buttons, and path
// escaping of slugs.
#include "WorkspaceFixture.h"
#include "kit/controls/Label.h"

#include "kit/Confirmer.h"
#include "user/workspaces/SBCreateSheet.h"
#include "user/workspaces/SBDeleteSheet.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBIconButton.h"
#include "kit/panel/SBPanelFrame.h"
#include "user/workspaces/SBWorkspaceList.h"
#include "user/workspaces/WorkspacePopover.h"
#include "user/workspaces/WorkspaceRowsModel.h"
#include "Platform.h"
#include "user/workspaces/WorkspaceSwitcher.h"
#include "user/people/SBMembersPanel.h"
#include "kit/panel/SBSolidButton.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

// Tests the switcher and its popover as one piece against an in-process server, from mouse and key
// events down to recorded requests. The fixture shows the switcher in a window and is ready once
// the first load has ended with a workspace selected. Actions change selection, pins or the open
// panel; tests then compare display order, navigation state and traffic. Leave, create and delete
// requests wait 220 ms, which manual timers step through, and leave also asks a confirmer. Timers
// and confirmer are installed globally, so cleanup removes them after each test.
Q_DECLARE_METATYPE(lp::Reply)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// One signed-in session with a visible switcher. The helpers look workspaces up in the switcher's
// own list, so tests act on what was loaded and not on copies made by hand.
struct Switcher {
    SignedIn f;
    // Declared after the session and so destroyed before it: the switcher, a child of this window,
    // goes while its session and navigation still exist.
    QWidget window;
    WorkspaceSwitcher* sw = nullptr;

    bool ready()
    {
        if (!f.ready())
            return false;
        sw = new WorkspaceSwitcher(f.session.get(), &f.nav, &window);
        window.resize(400, 300);
        window.show();
        // The test selects nothing itself: the first load is expected to do so. Both conditions
        // are needed, because the list could still be loading when a selection exists.
        return waitUntil([this] { return f.nav.workspace().has_value() && !sw->list()->loading; });
    }
    // Depends on load() raising the loading flag before it returns; otherwise the wait would end
    // at once on the old list.
    [[nodiscard]] bool reload()
    {
        sw->load();
        return waitUntil([this] { return !sw->list()->loading; });
    }
    // An unknown id gives a default workspace whose own id is empty. Tests use that to check that
    // a workspace has disappeared from the list.
    Workspace byId(const QString& id) const
    {
        for (const Workspace& w : sw->projects())
            if (w.id == id)
                return w;
        return {};
    }
    // Slugs in display order, pinned ones first, which can differ from the order of projects().
    QStringList orderedSlugs() const
    {
        QStringList out;
        for (const Workspace& w : sw->ordered())
            out << w.slug;
        return out;
    }
    SBWorkspaceList* list() const { return sw->popover()->listView(); }
};

} // namespace

// The confirmer is a member and shared by the tests, so its record of questions grows across them;
// tests read the last one asked, or the number still open.
class TestWorkspaceSwitcher : public QObject {
    Q_OBJECT
    ManualConfirmer confirmer;
private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("BremloTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_wsswitcher"));
    }
    void init()
    {
        clearStoredWorkspace();
        Confirmer::install(&confirmer);
    }
    // Also runs after a check that failed halfway, when timers are still installed or a question
    // is still open.
    void cleanup()
    {
        Timers::install(nullptr);
        Confirmer::install(nullptr);
        // answer() returns false once no question is left, so this refuses whatever is pending; a
        // leftover would be counted by the next test's openCount().
        while (confirmer.answer(false)) {
        }
    }

    void control()
    {
        // Walks through the control's states in sequence: closed, opened by a click, then closed
        // in each of several ways. The order matters because each step starts from the state the
        // last one left.
        Switcher s;
        QVERIFY(s.ready());
        QCOMPARE(s.sw->glyph(), QStringLiteral("chevron.up.chevron.down"));
        QVERIFY(s.sw->sizeHint().width() <= WorkspaceSwitcher::maxWidth);
        QCOMPARE(s.sw->sizeHint().height(), 28);
        // Text put in while closed must not survive until the popover appears; the check after the
        // click depends on it.
        s.sw->setQuery(QStringLiteral("typed"));
        QTest::mouseClick(s.sw, Qt::LeftButton);
        QVERIFY(s.sw->isOpen());
        QCOMPARE(s.sw->query(), QString()); // emptied on opening
        QCOMPARE(s.sw->glyph(), QStringLiteral("xmark"));
        QCOMPARE(s.sw->toolTip(), QStringLiteral("Close"));
        QVERIFY(s.sw->popover()->isVisible());
        s.sw->setQuery(QStringLiteral("typed"));
        s.sw->setOpen(false);
        QVERIFY(!s.sw->popover()->isVisible());

        // Escape in the search field dismisses the popover, which closes the switcher.
        s.sw->setOpen(true);
        QTest::keyClick(s.list()->searchField()->edit(), Qt::Key_Escape);
        QVERIFY(!s.sw->isOpen());
        QVERIFY(!s.sw->popover()->isVisible());

        // A press outside closes the popover. On the control itself it is
        // not replayed (the control would open it again); anywhere else it
        // still reaches what it was aimed at.
        auto pressAt = [&](const QPoint& global) {
            WorkspacePopover* pop = s.sw->popover();
            // A popup receives presses made outside it, with coordinates relative to itself. The
            // event is built that way and sent directly, so the test does not depend on the
            // system's mouse grab.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(pop->mapFromGlobal(global)), QPointF(global),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(pop, &press);
        };
        s.sw->setOpen(true);
        pressAt(s.sw->mapToGlobal(s.sw->rect().center()));
        QVERIFY(!s.sw->isOpen());
        // Without this attribute Qt would send the closing press on to the control, whose click
        // handling would open the popover again at once.
        QVERIFY(s.sw->popover()->testAttribute(Qt::WA_NoMouseReplay));
        s.sw->setOpen(true);
        // The point is 100 px beyond the popover's right edge. The attribute has to be reset for
        // it, since the press before had set it.
        pressAt(s.sw->popover()->mapToGlobal(QPoint(s.sw->popover()->width() + 100, 10)));
        QVERIFY(!s.sw->isOpen());
        QVERIFY(!s.sw->popover()->testAttribute(Qt::WA_NoMouseReplay));

        // A long name is cut: the control never grows past 130 px.
        Workspace w = *s.f.nav.workspace();
        w.name = QString(80, QLatin1Char('W'));
        s.f.nav.setWorkspace(w);
        // Eighty wide letters need far more than the maximum, so the hint must equal the limit
        // exactly, not merely stay below it.
        QCOMPARE(s.sw->sizeHint().width(), WorkspaceSwitcher::maxWidth);

        // A name that looks like markup is shown as written, not rendered.
        w.name = QStringLiteral("<b>Bold</b>");
        s.f.nav.setWorkspace(w);
        // Tool tips can be rendered as rich text, so the name is escaped there. The accessible
        // name below is plain text, where escapes would be read out literally.
        QVERIFY(s.sw->toolTip().contains(QStringLiteral("Workspace: &lt;b&gt;Bold&lt;/b&gt;")));
        QCOMPARE(s.sw->accessibleName(), QStringLiteral("Workspace: <b>Bold</b>"));
    }

    void pick()
    {
        // Picks a workspace that is not current and then the same one again; the two differ only
        // in whether the slug is written to storage.
        Switcher s;
        QVERIFY(s.ready());
        QCOMPARE(s.f.nav.workspace()->slug, QStringLiteral("acme"));
        // Any pane but the canvas would do; it makes the switch to the canvas visible in the check
        // below.
        s.f.nav.setUserPane(UserPane::billing);
        s.sw->setOpen(true);
        s.sw->setQuery(QStringLiteral("blog"));
        s.sw->pick(s.byId(QStringLiteral("ws-blog")));
        QCOMPARE(s.f.nav.workspace()->slug, QStringLiteral("team-blog"));
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("team-blog")));
        QCOMPARE(s.f.nav.userPane(), UserPane::canvas);
        QVERIFY(!s.sw->isOpen());
        QCOMPARE(s.sw->query(), QString());

        // The current workspace again: not stored again, but the pane, the
        // popover and the search behave the same.
        storeWorkspace(QStringLiteral("elsewhere"));
        // The slug stored just above is a marker that no pick would write. If it is still there
        // after the second pick, nothing was stored.
        s.f.nav.setUserPane(UserPane::billing);
        s.sw->setOpen(true);
        s.sw->setQuery(QStringLiteral("x"));
        s.sw->pick(s.byId(QStringLiteral("ws-blog")));
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("elsewhere")));
        QCOMPARE(s.f.nav.userPane(), UserPane::canvas);
        QVERIFY(!s.sw->isOpen());
        QCOMPARE(s.sw->query(), QString());
    }

    void returnKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen"); // "" = nothing happens
        // With no search text the whole list matches, and acme is the first line of the pinned
        // block.
        QTest::newRow("empty search: the first pinned") << QString() << "acme";
        // "side-project" contains an "o" as well, but northwind is pinned and comes earlier in
        // display order, so it wins.
        QTest::newRow("first match in display order: pinned first") << "o" << "northwind";
        QTest::newRow("case-insensitive") << "SANDBOX" << "audit-sandbox";
        QTest::newRow("no match: popover stays") << "nothing like it" << "";
    }
    // Covers Return with and without a match. When nothing matches, the popover, the typed text
    // and the selection all have to stay as they were.
    void returnKey()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        Switcher s;
        QVERIFY(s.ready());
        // Starting from side-project means that a selection seen afterwards was made by Return and
        // was not there from the start.
        s.sw->pick(s.byId(QStringLiteral("ws-side"))); // not the answer of any row
        s.sw->setOpen(true);
        // Waits out any load that goes with opening, so that the matches are taken from a settled
        // list.
        QVERIFY(waitUntil([&] { return !s.sw->list()->loading; }));
        QLineEdit* edit = s.list()->searchField()->edit();
        QTest::keyClicks(edit, typed);
        QCOMPARE(s.sw->query(), typed);
        QTest::keyClick(edit, Qt::Key_Return);
        if (chosen.isEmpty()) {
            QVERIFY(s.sw->isOpen());
            QCOMPARE(s.sw->query(), typed);
            QCOMPARE(s.f.nav.workspace()->slug, QStringLiteral("side-project"));
        } else {
            QVERIFY(!s.sw->isOpen());
            QCOMPARE(s.f.nav.workspace()->slug, chosen);
        }
    }

    void listLines()
    {
        // Checks the order of the rows, the summary line and the entries of the model, which hold
        // headings and notices as well as workspaces.
        Switcher s;
        QVERIFY(s.ready());
        s.sw->setOpen(true);
        QVERIFY(waitUntil([&] { return !s.sw->list()->loading; }));
        // Sample data: acme and northwind are pinned.
        QCOMPARE(s.orderedSlugs(), (QStringList{"acme", "northwind", "side-project", "team-blog", "audit-sandbox",
                                                "legacy-tools"}));
        QCOMPARE(s.list()->countLabel()->text(), QStringLiteral("6 workspaces \u00B7 switch, pin or manage"));
        const auto& entries = s.list()->rowsModel()->entries();
        QCOMPARE(entries.first().text, QStringLiteral("Pinned"));
        // Entry 0 is the "Pinned" heading, so the first workspace is at index 1; it is acme, the
        // current one.
        QVERIFY(entries.at(1).active);
        s.sw->setQuery(QStringLiteral("zzz"));
        QCOMPARE(s.list()->rowsModel()->entries().first().text, QStringLiteral("No workspace matches \u201Czzz\u201D."));
        // The count does not follow the search.
        QCOMPARE(s.list()->countLabel()->text(), QStringLiteral("6 workspaces \u00B7 switch, pin or manage"));
    }

    void pinSuccess()
    {
        // The pin shows before the server answers, and the local choice stays in force after it.
        Switcher s;
        QVERIFY(s.ready());
        const Workspace blog = s.byId(QStringLiteral("ws-blog"));
        // Counted beforehand so that the same number later shows that pinning did not reload the
        // list.
        const int gets = s.f.server().count("GET", QStringLiteral("/api/projects"));
        s.sw->togglePin(blog);
        // At once, at the end of the pinned block (after acme and northwind), not at the top.
        QCOMPARE(s.orderedSlugs().mid(0, 3), (QStringList{"acme", "northwind", "team-blog"}));
        QVERIFY(waitUntil([&] { return countTarget(s.f.server(), "PUT", "/api/projects/team-blog/pin") == 1; }));
        QCOMPARE(projectRequests(s.f.server(), "PUT").last().json(), (QJsonObject{{"pinned", true}}));
        // The server's copy says pinned now; the entry stays, and nothing is reloaded.
        QVERIFY(waitUntil([&] { return s.f.workspaces().at(3).value("pinned").toBool(); }));
        // The override is kept after the server has confirmed it and is not dropped as redundant.
        QCOMPARE(s.sw->pinOverrides().value(QStringLiteral("ws-blog")), true);
        QCOMPARE(s.f.server().count("GET", QStringLiteral("/api/projects")), gets);

        // The local entry keeps deciding over a reloaded server flag.
        QJsonObject w = s.f.workspaces().at(3);
        // This changes a copy, as a JSON array hands out values; the replace() below is what puts
        // it back into the platform's list.
        w.insert("pinned", false);
        s.f.workspaces().replace(3, w);
        QVERIFY(s.reload());
        // The server now says false and the override says true, and the override decides even
        // after a reload.
        QVERIFY(s.sw->isPinned(s.byId(QStringLiteral("ws-blog"))));
    }

    // Different ways to fail, with and without a usable message, that must all lead to the same
    // silent return.
    void pinRollback_data()
    {
        QTest::addColumn<lp::Reply>("reply");
        QTest::newRow("refused with a message") << lp::Reply::message(403, QStringLiteral("Not allowed"));
        QTest::newRow("server error without body") << lp::Reply::raw(500, QByteArray());
        QTest::newRow("connection dropped") << lp::Reply::dropped();
    }
    void pinRollback()
    {
        QFETCH(lp::Reply, reply);
        Switcher s;
        QVERIFY(s.ready());
        // Repeated without limit, because the client may send a request again after a lost
        // connection and would then get a normal answer.
        s.f.server().script("PUT", QStringLiteral("/api/projects/{ws}/pin"), reply, -1);
        const Workspace acme = s.byId(QStringLiteral("ws-acme"));
        QVERIFY(s.sw->isPinned(acme));
        s.sw->togglePin(acme);
        // Checked before the event loop runs again, so the reply cannot have arrived yet.
        QVERIFY(!s.sw->isPinned(acme)); // moved at once
        // With acme unpinned, northwind is the only pinned one left and leads the list until the
        // rollback puts acme back in front.
        QCOMPARE(s.orderedSlugs().first(), QStringLiteral("northwind"));
        QVERIFY(waitUntil([&] { return s.sw->isPinned(acme); })); // and back
        QCOMPARE(s.orderedSlugs().first(), QStringLiteral("acme"));
        QCOMPARE(projectRequests(s.f.server(), "PUT").last().json(), (QJsonObject{{"pinned", false}}));
        QVERIFY(!s.f.session->notice()); // no message anywhere
        // A refused pin, 403 included, must not end the session.
        QCOMPARE(s.f.session->state().kind, Session::State::Kind::SignedIn);
    }

    // Leaving the selected workspace moves the selection to acme, the first in display order;
    // leaving another one does not touch it.
    void leave_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<QString>("selectedAfter");
        QTest::newRow("leaving the selected one") << "ws-blog" << true << "acme";
        QTest::newRow("leaving another keeps the selection") << "ws-audit" << false << "northwind";
    }
    // The full path of leaving: the popover closes, the delay passes, the question is asked, the
    // request goes out and the list is reloaded.
    void leave()
    {
        QFETCH(QString, id);
        QFETCH(bool, selectFirst);
        QFETCH(QString, selectedAfter);
        // Installed before the switcher exists and destroyed after it, so the delay is requested
        // from these timers and the switcher does not outlive them.
        ManualTimers timers;
        Timers::install(&timers);
        Switcher s;
        QVERIFY(s.ready());
        const Workspace target = s.byId(id);
        // In the second row northwind is selected while audit is left, so an unwanted move to acme
        // would be noticed.
        s.sw->pick(selectFirst ? target : s.byId(QStringLiteral("ws-northwind")));
        s.sw->setOpen(true);
        QVERIFY(waitUntil([&] { return !s.sw->list()->loading; }));
        s.sw->requestLeave(target);
        QVERIFY(!s.sw->isOpen()); // closes first
        QCOMPARE(confirmer.openCount(), 0);
        // 219 ms must not be enough and one more must be, which pins the delay to exactly 220 ms.
        timers.advance(219);
        QCOMPARE(confirmer.openCount(), 0);
        timers.advance(1);
        QCOMPARE(confirmer.openCount(), 1);
        QCOMPARE(s.sw->leaving()->id, id);
        const Confirmation asked = confirmer.asked().last();
        QCOMPARE(asked.title, QStringLiteral("Leave workspace"));
        QCOMPARE(asked.message, QStringLiteral("Leave \"") + target.name + QStringLiteral("\"? You'll lose access until you're invited again."));
        QCOMPARE(asked.confirm, QStringLiteral("Leave"));
        QVERIFY(asked.destructive);
        // Read before the answer, because the answer sets off the request and, after it, the
        // reload counted below.
        const int gets = s.f.server().count("GET", QStringLiteral("/api/projects"));
        QVERIFY(confirmer.answer(true));
        // The pending workspace is cleared when the question is answered, not when the server
        // replies.
        QVERIFY(!s.sw->leaving());
        // Left, then reloaded through the workspaces-changed event.
        QVERIFY(waitUntil([&] {
            return countTarget(s.f.server(), "POST", "/api/projects/" + target.slug.toUtf8() + "/leave") == 1
                && s.f.server().count("GET", QStringLiteral("/api/projects")) == gets + 1 && !s.sw->list()->loading;
        }));
        QCOMPARE(s.f.nav.workspace()->slug, selectedAfter);
        // An empty id is what byId() gives for a workspace that is no longer listed.
        QVERIFY(s.byId(id).id.isEmpty());
        QVERIFY(!s.f.session->notice());
    }

    void leaveCancelled()
    {
        // Refusing the question has to clear the pending workspace and send nothing.
        ManualTimers timers;
        Timers::install(&timers);
        Switcher s;
        QVERIFY(s.ready());
        s.sw->requestLeave(s.byId(QStringLiteral("ws-audit")));
        timers.advance(220);
        QCOMPARE(confirmer.openCount(), 1);
        QVERIFY(confirmer.answer(false));
        QVERIFY(!s.sw->leaving());
        // A request sent after the answer has arrived: nothing was posted before it.
        QVERIFY(sendAndWait(s.f.session->api(), QStringLiteral("/projects")).ok());
        // The list request above has made the round trip to the server, so a POST sent at the time
        // of the answer would be on record by now.
        QVERIFY(projectRequests(s.f.server(), "POST").isEmpty());
    }

    void leaveFailure()
    {
        // When the server refuses, its message becomes the session's notice, while the selection
        // and the stored slug stay.
        Switcher s;
        QVERIFY(s.ready());
        s.sw->pick(s.byId(QStringLiteral("ws-blog")));
        s.f.server().script("POST", QStringLiteral("/api/projects/{ws}/leave"),
                            lp::Reply::message(409, QStringLiteral("You are the last admin.")));
        const int gets = s.f.server().count("GET", QStringLiteral("/api/projects"));
        // Calls leave() directly, which skips the delay and the question that requestLeave() puts
        // before it.
        s.sw->leave(s.byId(QStringLiteral("ws-blog")));
        QVERIFY(waitUntil([&] { return s.f.session->notice().has_value(); }));
        QCOMPARE(*s.f.session->notice(), QStringLiteral("You are the last admin."));
        QCOMPARE(s.f.nav.workspace()->slug, QStringLiteral("team-blog"));
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("team-blog")));
        // The flag shows that no reload is running and the count below shows that none has run;
        // either check alone could miss one.
        QVERIFY(!s.sw->list()->loading); // no reload was started
        QCOMPARE(s.f.server().count("GET", QStringLiteral("/api/projects")), gets);
    }

    void leavingTheLastWorkspace()
    {
        // With nothing left to fall back on, the selection becomes empty and the control shows its
        // general title.
        Switcher s;
        QVERIFY(s.ready());
        QJsonObject only = workspaceJson("ws-x", "Shared", "shared", false);
        // Replaces the platform's list, not the switcher's, so a reload has to follow before the
        // workspace can be found by id.
        s.f.workspaces().projects = QJsonArray{only};
        QVERIFY(s.reload());
        s.sw->pick(s.byId(QStringLiteral("ws-x")));
        s.sw->leave(s.byId(QStringLiteral("ws-x")));
        QVERIFY(waitUntil([&] { return !s.f.nav.workspace().has_value(); }));
        // The selection can be cleared before the reload has ended, so the empty list needs a wait
        // of its own.
        QVERIFY(waitUntil([&] { return s.sw->projects().isEmpty() && !s.sw->list()->loading; }));
        QVERIFY(!s.f.nav.workspace());
        QCOMPARE(s.sw->title(), QStringLiteral("Workspaces"));
    }

    // Create and delete open 220 ms after the popover closed.
    void delayedSheets()
    {
        // Both sheets follow one pattern: the request closes the popover, the sheet appears after
        // the delay, and dismissing it clears the state that opened it.
        ManualTimers timers;
        Timers::install(&timers);
        Switcher s;
        QVERIFY(s.ready());
        s.sw->setOpen(true);
        QTest::mouseClick(s.list()->newButton(), Qt::LeftButton);
        QVERIFY(!s.sw->isOpen());
        // Still false, because the manual clock has not moved since the click.
        QVERIFY(!s.sw->isCreating());
        timers.advance(220);
        QVERIFY(s.sw->isCreating());
        QVERIFY(s.sw->createSheet());
        QVERIFY(s.sw->createSheet()->isVisible());
        // Dismissing the sheet has to reset isCreating(); a stale flag would report a sheet that
        // is no longer there.
        s.sw->createSheet()->reject();
        QVERIFY(!s.sw->isCreating());

        s.sw->setOpen(true);
        s.sw->requestDelete(s.byId(QStringLiteral("ws-side")));
        QVERIFY(!s.sw->isOpen());
        timers.advance(220);
        QCOMPARE(s.sw->deleting()->id, QStringLiteral("ws-side"));
        QVERIFY(s.sw->deleteSheet());
        s.sw->deleteSheet()->reject();
        QVERIFY(!s.sw->deleting());
    }

    void rowActions()
    {
        // Checks the wording and symbols for owned and shared rows, then the two ways a row can be
        // used: choosing it and its trailing button.
        ManualTimers timers;
        Timers::install(&timers);
        Switcher s;
        QVERIFY(s.ready());
        s.sw->setOpen(true);
        SBWorkspaceList* list = s.list();
        // Finds a row by slug. The kind is compared first because headings share the same list and
        // are not workspaces; -1 means the slug is not shown.
        auto rowOf = [&](const QString& slug) {
            const auto& e = list->rowsModel()->entries();
            for (int i = 0; i < e.size(); ++i)
                if (e.at(i).kind == WorkspaceRowsModel::Entry::Kind::Row && e.at(i).workspace.slug == slug)
                    return i;
            return -1;
        };
        // Owned rows offer delete, the others leave.
        const auto* acme = list->rowsModel()->entry(rowOf(QStringLiteral("acme")));
        QCOMPARE(SBWorkspaceRow::trailingHelp(acme->workspace), QStringLiteral("Delete Acme"));
        QCOMPARE(SBWorkspaceRow::trailingSymbol(acme->workspace), QStringLiteral("trash"));
        const auto* legacy = list->rowsModel()->entry(rowOf(QStringLiteral("legacy-tools")));
        QCOMPARE(SBWorkspaceRow::trailingHelp(legacy->workspace), QStringLiteral("Leave legacy tools"));
        QCOMPARE(SBWorkspaceRow::trailingSymbol(legacy->workspace), QStringLiteral("rectangle.portrait.and.arrow.right"));
        QCOMPARE(SBWorkspaceRow::pinHelp(true), QStringLiteral("Unpin from the top"));
        QCOMPARE(SBWorkspaceRow::pinHelp(false), QStringLiteral("Pin to the top"));

        // A real click on a row's choose area picks it.
        const int row = rowOf(QStringLiteral("team-blog"));
        // Both the item's rectangle and the choose area derived from it are in viewport
        // coordinates, which is why the click goes to the viewport and not to the view.
        const QRect item = list->rowsView()->visualRect(list->rowsModel()->index(row));
        const QPoint inChoose = SBWorkspaceRow::chooseRect(item).center();
        QTest::mouseClick(list->rowsView()->viewport(), Qt::LeftButton, {}, inChoose);
        QCOMPARE(s.f.nav.workspace()->slug, QStringLiteral("team-blog"));
        QVERIFY(!s.sw->isOpen());

        // The trailing button of a shared workspace asks to leave.
        s.sw->setOpen(true);
        list->activate(rowOf(QStringLiteral("legacy-tools")), SBWorkspaceRow::HitZone::Trailing);
        timers.advance(220);
        QCOMPARE(s.sw->leaving()->slug, QStringLiteral("legacy-tools"));
        // Refused so that the question does not stay open; the workspace itself is not left.
        QVERIFY(confirmer.answer(false));
    }

    // Ownership gives all the buttons, the role "admin" gives inviting as well as the member list,
    // and anything else gives the member list alone.
    void panelButtons_data()
    {
        QTest::addColumn<std::optional<bool>>("isOwner");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("owner") << std::optional<bool>(true) << "owner"
                               << QStringList{"Rename", "Invite member", "Members", "Transfer ownership"};
        QTest::newRow("admin") << std::optional<bool>(false) << "admin" << QStringList{"Invite member", "Members"};
        // Roles are compared case-sensitively, so "Admin" is not an administrator here, and an
        // absent isOwner counts as not being the owner.
        QTest::newRow("capital Admin") << std::optional<bool>() << "Admin" << QStringList{"Members"};
        QTest::newRow("no isOwner, viewer") << std::optional<bool>() << "viewer" << QStringList{"Members"};
    }
    void panelButtons()
    {
        QFETCH(std::optional<bool>, isOwner);
        QFETCH(QString, role);
        QFETCH(QStringList, buttons);
        Switcher s;
        QVERIFY(s.ready());
        // Set straight into the navigation state without being in the loaded list: the buttons
        // follow the current selection.
        Workspace w = makeWorkspace(QStringLiteral("ws-t"), QStringLiteral("t"), std::nullopt, isOwner, role);
        s.f.nav.setWorkspace(w);
        s.sw->setOpen(true);
        QStringList shown;
        for (SBIconButton* b : s.list()->panelButtons())
            shown << b->toolTip();
        // Tool tips serve as the buttons' names, and comparing whole lists checks their order as
        // well.
        QCOMPARE(shown, buttons);
    }

    void panels()
    {
        // Goes through the panels in one popover session; the steps build on each other, so the
        // order cannot be changed freely.
        Switcher s;
        QVERIFY(s.ready());
        s.sw->setOpen(true);
        s.sw->togglePanel(SBPanel::members);
        QCOMPARE(s.sw->popover()->shownPanel(), std::optional<SBPanel>(SBPanel::members));
        // The cast gives null if another kind of panel was built, which the next check turns into
        // a clear failure.
        auto* members = qobject_cast<SBMembersPanel*>(s.sw->popover()->panelView());
        QVERIFY(members);
        QVERIFY(!s.list()->isVisible());
        // The members panel's invite action turns the popover into the invite panel.
        // Escape closes the panel even before anything inside it was focused.
        QWidget* focused = QApplication::focusWidget();
        // The focus has to be on the frame or inside it. If it stayed on the hidden list, Escape
        // would not reach the panel.
        QVERIFY(focused && (focused == members->frame() || members->frame()->isAncestorOf(focused)));
        QVERIFY(members->inviteButton());
        members->inviteButton()->click();
        QCOMPARE(s.sw->panel(), std::optional<SBPanel>(SBPanel::invite));
        QCOMPARE(s.sw->popover()->shownPanel(), std::optional<SBPanel>(SBPanel::invite));
        // The same button twice returns to the list.
        s.sw->togglePanel(SBPanel::invite);
        QVERIFY(!s.sw->panel());
        QVERIFY(s.list()->isVisible());
        // Closing the popover forgets the panel; the next opening shows the list.
        s.sw->togglePanel(SBPanel::rename);
        QVERIFY(s.sw->popover()->panelView());
        s.sw->setOpen(false);
        QVERIFY(!s.sw->panel());
        s.sw->setOpen(true);
        QVERIFY(!s.sw->popover()->panelView());
        // Escape inside a panel closes the panel, not the popover.
        s.sw->togglePanel(SBPanel::rename);
        // Searched for among the panel's children because this panel is reached here as a general
        // widget, without a frame accessor.
        auto* frame = s.sw->popover()->panelView()->findChild<SBPanelFrame*>();
        QVERIFY(frame);
        QTest::keyClick(frame, Qt::Key_Escape);
        QVERIFY(!s.sw->panel());
        QVERIFY(s.sw->isOpen());
        s.sw->togglePanel(SBPanel::members);
        // Sent to whichever widget has the focus, as a real key press would be, to show that the
        // panel took the focus on its own.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!s.sw->panel());
        QVERIFY(s.sw->isOpen());
        // A panel asked for without a selection: the list.
        s.f.nav.setWorkspace(std::nullopt);
        s.sw->setPanel(SBPanel::members);
        // A panel works on the selected workspace, so without one no panel is built even though it
        // was asked for.
        QVERIFY(!s.sw->popover()->panelView());
    }

    // 5,000 workspaces: assistive technology is told of the rows in view
    // only, the keyboard goes to the ends and a page at a time, and a reload
    // changes the lines in place, so the scroll and the keyboard's row stay.
    void fiveThousandWorkspaces()
    {
        // Uses a list far longer than the view to check that the work done follows the lines in
        // view and not the number of workspaces.
        Switcher s;
        QVERIFY(s.ready());
        // A reference into the server's own state: entries appended here are delivered with the
        // next load, which opening the popover starts.
        QJsonArray& projects = s.f.platform().state().workspaces.projects;
        for (int i = 0; i < 5000; ++i)
            projects.append(QJsonObject{{"id", QStringLiteral("ws-many-%1").arg(i)},
                                        {"name", QStringLiteral("Many %1").arg(i)},
                                        {"slug", QStringLiteral("many-%1").arg(i)},
                                        {"isOwner", false},
                                        {"role", "member"},
                                        {"pinned", false}});
        s.sw->setOpen(true);
        // The sample workspaces come on top of the 5000, so a size above 5000 means that the new
        // list has arrived.
        QVERIFY(waitUntil([&] { return s.sw->projects().size() > 5000 && !s.sw->list()->loading; }));
        // Lets pending layout and paint events run before geometry is measured.
        QCoreApplication::processEvents();
        SBWorkspaceList* list = s.list();
        QListView* rows = list->rowsView();
        WorkspaceRowsModel* model = list->rowsModel();
        QVERIFY(model->rowCount() > 5000);
        const QRect viewport = rows->viewport()->rect();
        QVERIFY(viewport.height() > 100);

        // What assistive technology is told: the parts of the lines in view
        // (and the view's own scroll bars and viewport, no more).
        auto told = [&] {
            // Gives the names of the accessible items, or a list with one diagnostic text when a
            // limit is broken. The caller looks for the words of that text, so a failure prints
            // what was wrong.
            QStringList names;
            const int n = list->paintedCount();
            const int children = QAccessible::queryAccessibleInterface(rows)->childCount();
            // Each line may contribute several parts, hence three times the most lines in view.
            // The four extra children leave room for the viewport and the scroll bars.
            if (n <= 0 || n > 3 * SBWorkspaceList::mostLinesInView || children > n + 4)
                return QStringList{QStringLiteral("%1 items, %2 children").arg(n).arg(children)};
            for (int i = 0; i < n; ++i) {
                QAccessibleInterface* child = PaintedItems::itemInterface(rows, i);
                // Accessible rectangles are in screen coordinates and have to be mapped into the
                // viewport before they are compared with it.
                const QRect at(rows->viewport()->mapFromGlobal(child->rect().topLeft()), child->rect().size());
                // A part of a line cut by the view's edge may stand just outside it.
                if (!at.intersects(viewport.adjusted(0, -SBWorkspaceRow::rowHeight, 0, SBWorkspaceRow::rowHeight)))
                    return QStringList{child->text(QAccessible::Name) + QStringLiteral(" out of view")};
                names << child->text(QAccessible::Name);
            }
            return names;
        };
        // Searches backwards and skips entries that are not workspaces, since the model's last
        // entry need not be one.
        auto lastWorkspaceRow = [&] {
            for (int i = model->rowCount() - 1; i >= 0; --i)
                if (model->entry(i)->kind == WorkspaceRowsModel::Entry::Kind::Row)
                    return i;
            return -1;
        };
        QVERIFY2(!told().isEmpty() && !told().first().contains(QStringLiteral("children"))
                     && !told().first().contains(QStringLiteral("out of view")),
                 qPrintable(told().join('|')));

        // The keyboard: in, then to the end, a page up, home and a page down.
        QFocusEvent tabIn(QEvent::FocusIn, Qt::TabFocusReason);
        // Sent by hand with the Tab reason, as if the user had tabbed into the list; this gives
        // the keyboard a row to start from.
        QCoreApplication::sendEvent(rows, &tabIn);
        QVERIFY(list->keyboardRow() >= 0);
        QTest::keyClick(rows, Qt::Key_End);
        QCOMPARE(list->keyboardRow(), lastWorkspaceRow());
        QCOMPARE(model->entry(list->keyboardRow())->workspace.name, QStringLiteral("Many 4999"));
        QCOMPARE(rows->verticalScrollBar()->value(), rows->verticalScrollBar()->maximum());
        QVERIFY2(told().contains(QStringLiteral("Many 4999")), qPrintable(told().join('|')));
        // "Many 0" is thousands of lines above the end, so it must have been dropped from the
        // reported items after the jump.
        QVERIFY(!told().contains(QStringLiteral("Many 0")));

        const int end = list->keyboardRow();
        QTest::keyClick(rows, Qt::Key_PageUp);
        const int pageUp = list->keyboardRow();
        // A page is accepted if it moves between 4 and 19 rows, so the test does not depend on the
        // exact number of lines that fit. From row 5000, that is 4981 to 4996.
        QVERIFY2(pageUp < end - 3 && pageUp > end - 20, qPrintable(QStringLiteral("%1 from %2").arg(pageUp).arg(end)));
        QCOMPARE(model->entry(pageUp)->kind, WorkspaceRowsModel::Entry::Kind::Row);

        QTest::keyClick(rows, Qt::Key_Home);
        const int home = list->keyboardRow();
        QCOMPARE(model->entry(home)->kind, WorkspaceRowsModel::Entry::Kind::Row);
        // No workspace may come before the row that Home chose; the entries above it can be
        // headings only.
        for (int i = 0; i < home; ++i)
            QVERIFY(model->entry(i)->kind != WorkspaceRowsModel::Entry::Kind::Row);
        // The scroll goes to the very top and does not stop at the first workspace, so the heading
        // above it is visible too.
        QCOMPARE(rows->verticalScrollBar()->value(), 0);
        QVERIFY(!told().contains(QStringLiteral("Many 4999")));

        // Forty pages move well past the first hundred rows but stay far from the end, leaving a
        // position in the middle for the reload check.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(rows, Qt::Key_PageDown);
        const int down = list->keyboardRow();
        QVERIFY2(down > home + 100, qPrintable(QString::number(down)));
        const int scroll = rows->verticalScrollBar()->value();
        QVERIFY(scroll > 0);
        // Kept so that the reload can be checked by content as well as by number; the same row
        // number could hold another workspace.
        const QString name = model->entry(down)->workspace.name;
        QVERIFY2(told().contains(name), qPrintable(told().join('|')));

        // A reload: the lines change in place; the scroll and the keyboard's
        // row stay where they were.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QVERIFY(s.reload());
        QCoreApplication::processEvents();
        // A model reset would make the view drop its current row and scroll position, so the
        // update has to come as changes to single lines.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(list->keyboardRow(), down);
        QCOMPARE(model->entry(down)->workspace.name, name);
        QCOMPARE(rows->verticalScrollBar()->value(), scroll);
        QVERIFY(told().contains(name));

        // Closed, the popover builds nothing: a change waits for it to open.
        s.sw->setOpen(false);
        // Watches the insertions that moving a row into the pinned section causes, which must wait
        // until the popover opens again.
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        const Workspace seventh = s.byId(QStringLiteral("ws-many-7"));
        QVERIFY(!s.sw->isPinned(seventh));
        s.sw->togglePin(seventh); // it moves to the pinned section
        QVERIFY(s.sw->isPinned(seventh));
        // The switcher already reports the new pin while the model has not been touched, so state
        // and lines are updated separately.
        QCOMPARE(inserted.count(), 0);
        s.sw->setOpen(true);
        // The postponed change is applied within setOpen() itself, so no wait is needed before
        // looking.
        QVERIFY(inserted.count() > 0);
        QVERIFY(model->entry(1)->pinned);
    }

    // Slugs with a space or a slash are one escaped segment in every path.
    void escapedSlugs()
    {
        // Pin and leave build their own paths, so each is checked with both kinds of slug.
        Switcher s;
        QVERIFY(s.ready());
        s.f.workspaces().projects.append(workspaceJson("ws-sp", "Ops Team", "ops team", false, false));
        s.f.workspaces().projects.append(workspaceJson("ws-sl", "A/B", "a/b", false, false));
        QVERIFY(s.reload());
        s.sw->togglePin(s.byId(QStringLiteral("ws-sp")));
        s.sw->togglePin(s.byId(QStringLiteral("ws-sl")));
        s.sw->leave(s.byId(QStringLiteral("ws-sp")));
        s.sw->leave(s.byId(QStringLiteral("ws-sl")));
        // The four requests are sent without waiting for each other, so the check waits for all of
        // them and assumes no order of arrival.
        QVERIFY(waitUntil([&] {
            return countTarget(s.f.server(), "PUT", "/api/projects/ops%20team/pin") == 1
                && countTarget(s.f.server(), "PUT", "/api/projects/a%2Fb/pin") == 1
                && countTarget(s.f.server(), "POST", "/api/projects/ops%20team/leave") == 1
                && countTarget(s.f.server(), "POST", "/api/projects/a%2Fb/leave") == 1;
        }));
        // The totals rule out an extra request under a differently encoded path, which the exact
        // matches above would not notice.
        QCOMPARE(projectRequests(s.f.server(), "PUT").size(), 2);
        QCOMPARE(projectRequests(s.f.server(), "POST").size(), 2);
        // Waits for the reload that follows the leaving, so that the fixture is not taken down
        // while a load is still running.
        QVERIFY(waitUntil([&] { return s.byId(QStringLiteral("ws-sl")).id.isEmpty() && !s.sw->list()->loading; }));
    }
};

QTEST_MAIN(TestWorkspaceSwitcher)
#include "tst_wsswitcher.moc"
