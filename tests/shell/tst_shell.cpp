/*
 * Drives a whole AppShell on a signed-in session: the split's limits, the toast's timing, the
 * change between user and administrator views, and the display of a failed workspace list. A test
 * signs in, scripts the server's replies, builds the shell, then changes the session or navigation
 * state or clicks a control and reads the shell's parts back. Replies must be scripted before the
 * shell is built, because its views start reading on their own. Server answers come through the
 * event loop and need waitUntil, while timed effects happen only when the manual timers are
 * advanced.
 */
#include "shell/AdminToggle.h"
#include "kit/controls/Label.h"
#include "app/AdminConsole.h"
#include "shell/AppShell.h"
#include "kit/controls/PGSwitch.h"
#include "ShellFixture.h"
#include "shell/ShellToast.h"
#include "shell/SpendRow.h"
#include "kit/feedback/Spinner.h"
#include "core/Timers.h"
#include "shell/UserDetail.h"
#include "shell/UserIsland.h"
#include "shell/WorkspaceListFailure.h"
#include "kit/controls/GhostButton.h"
#include "kit/feedback/ErrorBanner.h"
#include "user/canvas/CanvasView.h"
#include "user/workspaces/WorkspaceSwitcher.h"

#include <QLabel>
#include <QSplitter>
#include <QtTest>

namespace {

// Quiets the sidebar's reads: no Mesh, no feed, no usage figures.
void quiet(lp::Server& server)
{
    // A count of -1 keeps the reply in force for every later request, where 1 answers a single
    // one. The usage endpoint is not scripted here, so userIslandPollsAtOnce still gets figures to
    // show.
    server.script("GET", "/api/audit", lp::Reply::json(QJsonObject{{"logs", QJsonArray{}}}), -1);
    server.script("GET", "/api/events/activity", lp::Reply::message(503, "later"), -1);
    server.script("GET", "/api/mesh/workspaces", lp::Reply::json(QJsonObject{{"workspaces", QJsonArray{}}}), -1);
}

// Compares views by class name, without needing their headers. A null widget gives an empty
// string, so the comparison fails with a message instead of crashing.
QString className(const QWidget* w) { return w ? QString::fromLatin1(w->metaObject()->className()) : QString(); }

// Collects the texts of labels at any depth. Hidden labels count too, since findChildren does not
// look at visibility.
QStringList labelTexts(const QWidget* w)
{
    QStringList out;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out.append(l->text());
    return out;
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // New timers for each test, so no pending wait or elapsed time carries over from the one
        // before.
        m_timers = std::make_unique<ManualTimers>();
        Timers::install(m_timers.get());
    }
    void cleanup()
    {
        // Uninstalled before being destroyed, so the installed pointer never refers to a deleted
        // object.
        Timers::install(nullptr);
        m_timers.reset();
    }

    void splitAndSidebar()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quiet(s.server());
        AppShell shell(s.session.get(), &s.nav, AdminConsole::views());
        shell.resize(1100, 700);
        shell.show();
        // The sizes checked below are settled only once the window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QCOMPARE(shell.sidebar()->width(), AppShell::SidebarIdeal);
        QCOMPARE(shell.sidebar()->minimumWidth(), AppShell::SidebarMin);
        QCOMPARE(shell.sidebar()->maximumWidth(), AppShell::SidebarMax);
        // A collapsible child could be dragged down to zero width in spite of its minimum.
        QVERIFY(!shell.splitter()->childrenCollapsible());

        // Dragging cannot go past the limits.
        shell.splitter()->setSizes({100, 1000});
        QCOMPARE(shell.sidebar()->width(), AppShell::SidebarMin);
        // 600 is above the maximum, so the sidebar stops at SidebarMax and the detail side gets
        // the rest.
        shell.splitter()->setSizes({600, 500});
        QCOMPARE(shell.sidebar()->width(), AppShell::SidebarMax);

        // Not an administrator: no toggle, the strip keeps its height.
        QVERIFY(shell.adminToggle()->isHidden());
        QCOMPARE(shell.topStrip()->height(), AppShell::TopStripHeight);
        QCOMPARE(className(shell.sidebarContent()), QStringLiteral("UserSidebar"));
        QCOMPARE(className(shell.footer()), QStringLiteral("UserIsland"));
        QCOMPARE(className(shell.detail()), QStringLiteral("UserDetail"));
        // An empty name matches any child, so this only proves that the header has something in
        // it.
        QVERIFY(shell.header()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    }

    void toastTiming()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quiet(s.server());
        AppShell shell(s.session.get(), &s.nav, AdminConsole::views());
        shell.resize(1000, 600);
        ShellToast* toast = shell.toast();
        QVERIFY(!toast->isShowing());

        s.session->setNotice(QStringLiteral("First"));
        // Shown within the setNotice call itself: no event loop runs between the two lines.
        QVERIFY(toast->isShowing());
        QCOMPARE(toast->text(), QStringLiteral("First"));
        QCOMPARE(toast->y(), ShellToast::TopGap);
        // One line at its own width, centred.
        auto* label = toast->findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->font().pixelSize(), 12);
        // The height of a single text line plus 14; wrapped text would make the toast taller.
        QCOMPARE(toast->height(), label->fontMetrics().height() + 14);
        QVERIFY(toast->width() < 200);
        // Halving odd widths drops a fraction, so the centres may differ by one pixel.
        QVERIFY(qAbs(toast->x() + toast->width() / 2 - shell.width() / 2) <= 1);

        // A new text keeps the running time.
        m_timers->advance(3000);
        s.session->setNotice(QStringLiteral("Second"));
        QCOMPARE(toast->text(), QStringLiteral("Second"));
        // 3000 + 999 = 3999 ms since "First", one short of the 4000 the toast lasts. Had "Second"
        // restarted the time, the toast would still be up after the next millisecond.
        m_timers->advance(999);
        QVERIFY(toast->isShowing());
        m_timers->advance(1);
        QVERIFY(!toast->isShowing());
        // The end of the toast's time also clears the session's notice, not just the widget.
        QVERIFY(!(s.session->notice()).has_value());

        // A notice cleared by someone else removes the toast and its time;
        // the next notice gets its full 4 seconds.
        s.session->setNotice(QStringLiteral("Third"));
        m_timers->advance(2000);
        s.session->setNotice(std::nullopt);
        QVERIFY(!toast->isShowing());
        s.session->setNotice(QStringLiteral("Fourth"));
        // If the time of "Third" were still running, it would end 2000 ms after "Fourth" was set
        // and clear the wrong notice within this step.
        m_timers->advance(3000);
        QCOMPARE(s.session->notice(), std::optional<QString>(QStringLiteral("Fourth")));
        m_timers->advance(1000);
        QVERIFY(!(s.session->notice()).has_value());
    }

    void toastGoingAwayClearsTheNotice()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quiet(s.server());
        // Held by pointer, so the shell can be destroyed while the session lives on to be checked.
        auto shell = std::make_unique<AppShell>(s.session.get(), &s.nav, AdminConsole::views());
        s.session->setNotice(QStringLiteral("Bye"));
        QVERIFY(shell->toast()->isShowing());
        shell.reset();
        QVERIFY(!(s.session->notice()).has_value());
    }

    void noticeAlreadySetShowsAtOnce()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quiet(s.server());
        // Set before the shell exists, so no change is signalled to it later; it has to read the
        // current notice while it is being built.
        s.session->setNotice(QStringLiteral("Waiting"));
        AppShell shell(s.session.get(), &s.nav, AdminConsole::views());
        QVERIFY(shell.toast()->isShowing());
        QCOMPARE(shell.toast()->text(), QStringLiteral("Waiting"));
    }

    void adminModeOnAndOff()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        quiet(s.server());
        // A workspace and a pane other than the canvas are chosen here, to check at the end that a
        // visit to administrator mode leaves both alone.
        s.nav.setWorkspace(workspace(QStringLiteral("ws-1"), QStringLiteral("acme")));
        s.nav.setUserPane(UserPane::servers);
        AppShell shell(s.session.get(), &s.nav, AdminConsole::views());
        AdminToggle* toggle = shell.adminToggle();
        QVERIFY(!toggle->isHidden());
        QCOMPARE(toggle->toolTip(), QStringLiteral("Switch to the admin panel"));
        QVERIFY(!toggle->switchButton()->isOn());
        // Becomes null when the widget is destroyed, which is how the test sees that the old
        // sidebar is really gone and not just hidden.
        QPointer<QWidget> userSidebar = shell.sidebarContent();

        toggle->switchButton()->click();
        QVERIFY(toggle->isBusy());
        QVERIFY(!toggle->switchButton()->isEnabled());
        QVERIFY(!toggle->spinner()->isHidden());
        QVERIFY(!toggle->switchButton()->isOn()); // shows the session's mode until it changes
        toggle->flip(true);                       // a second flip while busy starts nothing
        QVERIFY(waitUntil([&] { return !toggle->isBusy(); }));
        // Had the second flip sent its own check, this would be 3.
        QCOMPARE(s.server().count("GET", "/api/auth/me"), 2); // the start-up check and one for the flip

        QVERIFY(s.session->adminMode());
        QVERIFY(toggle->switchButton()->isOn());
        QVERIFY(toggle->spinner()->isHidden());
        QCOMPARE(toggle->toolTip(), QStringLiteral("Back to your workspaces"));
        QCOMPARE(className(shell.sidebarContent()), QStringLiteral("AdminSidebar"));
        QCOMPARE(className(shell.footer()), QStringLiteral("AdminFooter"));
        QCOMPARE(className(shell.detail()), QStringLiteral("AdminDetail"));
        QVERIFY(labelTexts(shell.header()).contains(QStringLiteral("Admin")));
        // Widgets released with deleteLater wait for a DeferredDelete event. Delivering those
        // events here makes the next check independent of event loop timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(userSidebar.isNull()); // the views of the mode left are gone

        // Sets a customer and a pane other than overview, so that the reset on leaving
        // administrator mode can be seen.
        s.nav.setCustomer(QStringLiteral("cus_1"));
        s.nav.setAdminPane(AdminPane::backups);
        toggle->switchButton()->click();
        QVERIFY(waitUntil([&] { return !toggle->isBusy(); }));
        QVERIFY(!s.session->adminMode());
        QVERIFY(!(s.nav.customer()).has_value());
        QCOMPARE(s.nav.adminPane(), AdminPane::overview);
        // Only the administrator's part of the navigation is reset; the user's pane and workspace
        // are as they were set before the first flip.
        QCOMPARE(s.nav.userPane(), UserPane::servers);
        QCOMPARE(s.nav.workspace()->slug, QStringLiteral("acme"));
        QCOMPARE(className(shell.sidebarContent()), QStringLiteral("UserSidebar"));
        QCOMPARE(className(shell.footer()), QStringLiteral("UserIsland"));
    }

    void refusedAdminMode()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        quiet(s.server());
        // The server no longer counts the account as an administrator.
        s.wire.platform().state().auth.tokens[s.token] = false;
        // Left-over administrator state, to show that a refusal clears it just as leaving the mode
        // does.
        s.nav.setCustomer(QStringLiteral("cus_1"));
        s.nav.setAdminPane(AdminPane::health);
        AppShell shell(s.session.get(), &s.nav, AdminConsole::views());
        shell.adminToggle()->flip(true);
        QVERIFY(waitUntil([&] { return !shell.adminToggle()->isBusy(); }));
        // The refusal leaves the session in user mode; the user learns the reason from the toast.
        QVERIFY(!s.session->adminMode());
        QVERIFY(!(s.nav.customer()).has_value());
        QCOMPARE(s.nav.adminPane(), AdminPane::overview);
        QVERIFY(shell.toast()->isShowing());
        QCOMPARE(shell.toast()->text(), QStringLiteral("This account is not an admin."));
        QVERIFY(shell.adminToggle()->isHidden()); // the session no longer marks the user an administrator
        QCOMPARE(className(shell.sidebarContent()), QStringLiteral("UserSidebar"));
    }

    void toggleFollowsIsAdmin()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        quiet(s.server());
        AppShell shell(s.session.get(), &s.nav, AdminConsole::views());
        QVERIFY(!shell.adminToggle()->isHidden());
        s.session->signOut(std::nullopt);
        // The toggle follows the session at once, with no wait in between.
        QVERIFY(shell.adminToggle()->isHidden());
    }

    // A failed read of the workspaces shows where the canvas would be, with
    // a button that reads them again; a success then selects one as usual.
    void failedWorkspaceListShowsInTheDetail()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quiet(s.server());
        // The message carries markup on purpose, so that the plain text check below means
        // something. Only the first read fails; the retry gets the server's normal reply.
        s.server().script("GET", "/api/projects", lp::Reply::message(500, "Workspaces are <b>down</b>."), 1);
        AppShell shell(s.session.get(), &s.nav, AdminConsole::views());
        shell.resize(1100, 700);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        auto* detail = qobject_cast<UserDetail*>(shell.detail());
        QVERIFY(detail);
        QVERIFY(waitUntil([&] { return qobject_cast<WorkspaceListFailure*>(detail->paneView()); }));
        auto* failure = qobject_cast<WorkspaceListFailure*>(detail->paneView());
        QCOMPARE(failure->error(), QStringLiteral("Workspaces are <b>down</b>."));
        QCOMPARE(failure->banner()->label()->textFormat(), Qt::PlainText);
        // The failure takes the place of the usual hint and is not shown beside it.
        QVERIFY(!labelTexts(detail).contains(QStringLiteral("Pick a workspace")));
        QCOMPARE(failure->retryButton()->text(), QStringLiteral("Try again"));
        QVERIFY(failure->retryButton()->isEnabled());
        QVERIFY(!s.nav.workspace());

        failure->retryButton()->click();
        QVERIFY(waitUntil([&] { return s.nav.workspace().has_value(); }));
        QVERIFY(waitUntil([&] { return qobject_cast<CanvasView*>(detail->paneView()); }));
        // One failed read and one from the button: a success does not set off a further read.
        QCOMPARE(s.server().count("GET", "/api/projects"), 2);
    }

    // Another pane, or a workspace in hand, is not replaced by the failure.
    void failedListLeavesOtherPanesAlone()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quiet(s.server());
        // Fails for every read, so no later success can replace the error while the panes are
        // changed.
        s.server().script("GET", "/api/projects", lp::Reply::message(500, "down"), -1);
        s.nav.setUserPane(UserPane::billing);
        AppShell shell(s.session.get(), &s.nav, AdminConsole::views());
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        auto* switcher = shell.header()->findChild<WorkspaceSwitcher*>();
        QVERIFY(switcher);
        // The billing pane does not show the failure, so the test watches the list itself to know
        // when the read has failed.
        QVERIFY(waitUntil([&] { return switcher->list()->hasError(); }));
        auto* detail = qobject_cast<UserDetail*>(shell.detail());
        QCOMPARE(className(detail->paneView()), QStringLiteral("BillingView"));
        s.nav.setUserPane(UserPane::canvas);
        // The error is kept, so going to the canvas shows it immediately, without a new read or a
        // wait.
        QVERIFY(qobject_cast<WorkspaceListFailure*>(detail->paneView()));
    }

    void userIslandPollsAtOnce()
    {
        SignedIn s;
        QVERIFY(s.ready());
        quiet(s.server());
        AppShell shell(s.session.get(), &s.nav, AdminConsole::views());
        auto* island = qobject_cast<UserIsland*>(shell.footer());
        QVERIFY(island);
        // Nothing advances the manual timers in this test, so figures can appear only if the first
        // read does not wait for PollMs.
        QVERIFY(waitUntil([&] { return !island->spendRow()->isHidden(); }));
    }

private:
    // A member and not a local, since init creates it and cleanup takes it down after the test's
    // own shell is gone.
    std::unique_ptr<ManualTimers> m_timers;
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
