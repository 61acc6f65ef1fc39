// The shell's controls from every side and the work that must outlive them:
// the administrator switch through its Toggle action, signing out from
// administrator mode, pin and leave requests that finish after the switcher
// is gone, the activity feed's tooltips and rows, the workspace rows' parts
// from the keyboard and assistive technology, and real waits that are never
// early.
#include "SignedIn.h"

#include "Platform.h"
#include "Server.h"
#include "app/Root.h"
#include "core/Call.h"
#include "core/Timers.h"
#include "kit/Confirmer.h"
#include "kit/PaintedItems.h"
#include "kit/controls/PGSwitch.h"
#include "kit/feedback/PlainTip.h"
#include "shell/AdminToggle.h"
#include "shell/AppShell.h"
#include "shell/CliActivityView.h"
#include "shell/UserDetail.h"
#include "shell/UserSidebar.h"
#include "user/workspaces/SBWorkspaceList.h"
#include "user/workspaces/WorkspacePopover.h"
#include "user/workspaces/WorkspaceSwitcher.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QToolTip>
#include <QtTest>

namespace {

QAccessibleActionInterface* actions(QAccessibleInterface* iface)
{
    return iface ? iface->actionInterface() : nullptr;
}

// The painted item of `widget` named `name`, -1 when none.
int itemNamed(QWidget* widget, const QString& name)
{
    for (int i = 0;; ++i) {
        QAccessibleInterface* it = PaintedItems::itemInterface(widget, i);
        if (!it)
            return -1;
        if (it->text(QAccessible::Name) == name)
            return i;
    }
}

} // namespace

class TestShellReach : public QObject {
    Q_OBJECT
    ManualConfirmer m_confirmer;

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("BremloTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_shellreach"));
    }
    void init()
    {
        QSettings().clear();
        Confirmer::install(&m_confirmer);
    }
    void cleanup()
    {
        Timers::install(nullptr);
        Confirmer::install(nullptr);
        while (m_confirmer.answer(false)) {
        }
    }

    // The switch's Toggle action asks like a click: it shows "on" only once
    // the server agreed, and a later click turns the mode off again.
    void adminSwitchThroughItsToggleAction()
    {
        SignedIn f(true);
        QVERIFY(f.ready());
        AdminToggle toggle(f.session.get(), &f.nav);
        toggle.show();
        PGSwitch* sw = toggle.switchButton();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(sw);
        QVERIFY(actions(iface));
        const int checks = f.server().count("GET", QStringLiteral("/api/auth/me"));
        actions(iface)->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!sw->isOn()); // nothing shown before the server answers
        QVERIFY(toggle.isBusy());
        QVERIFY(waitUntil([&] { return f.session->adminMode(); }));
        QVERIFY(sw->isOn());
        QVERIFY(!toggle.isBusy());
        QCOMPARE(f.server().count("GET", QStringLiteral("/api/auth/me")), checks + 1);

        QTest::mouseClick(sw, Qt::LeftButton);
        QVERIFY(!f.session->adminMode());
        QVERIFY(!sw->isOn());

        // The keyboard asks the same way.
        QVERIFY(QTest::qWaitForWindowActive(&toggle));
        sw->setFocus();
        QTest::keyClick(sw, Qt::Key_Space);
        QVERIFY(!sw->isOn());
        QVERIFY(waitUntil([&] { return f.session->adminMode(); }));
        QVERIFY(sw->isOn());
    }

    // Signing out in administrator mode goes straight to the sign-in screen:
    // the user-mode shell is never built, so nothing is sent without a token.
    void signOutFromAdministratorMode()
    {
        SignedIn f(true);
        QVERIFY(f.ready());
        QVERIFY(f.adminMode(true));
        Root root(f.session.get(), &f.nav);
        root.resize(1000, 700);
        root.show();
        QPointer<AppShell> shell = root.findChild<AppShell*>();
        QVERIFY(shell);
        QVERIFY(shell->showsAdminMode());
        f.server().clearJournal();

        f.session->signOut();
        QVERIFY(shell); // goes on the next turn
        QVERIFY(shell->showsAdminMode());
        QVERIFY(shell->findChildren<UserSidebar*>().isEmpty());
        QVERIFY(shell->findChildren<UserDetail*>().isEmpty());
        QVERIFY(shell->findChildren<WorkspaceSwitcher*>().isEmpty());

        // A request sent afterwards has arrived: nothing came before it.
        API marker;
        marker.token = f.platform().issueToken(false);
        QVERIFY(sendAndWait(marker, QStringLiteral("/auth/me")).ok());
        const QList<lp::Request> journal = f.server().journal();
        QVERIFY(std::any_of(journal.begin(), journal.end(), [&](const lp::Request& r) {
            return r.header("Authorization") == "Bearer " + marker.token->toUtf8();
        }));
        for (const lp::Request& r : journal) {
            QVERIFY2(r.hasHeader("Authorization"), r.target.constData());
            QVERIFY2(!r.target.startsWith("/api/projects"), r.target.constData()); // no user-mode view loaded
        }
        QTRY_VERIFY(!shell);
    }

    // Pinning runs on the session: it ends even when the switcher is gone.
    void pinFinishesWithoutTheSwitcher()
    {
        SignedIn f;
        QVERIFY(f.ready());
        auto* host = new QWidget;
        auto* sw = new WorkspaceSwitcher(f.session.get(), &f.nav, host);
        host->show();
        QVERIFY(waitUntil([&] { return !sw->projects().isEmpty() && !sw->list()->loading; }));
        Workspace side;
        for (const Workspace& w : sw->projects())
            if (w.slug == QLatin1String("side-project"))
                side = w;
        QVERIFY(!side.slug.isEmpty());
        QVERIFY(!sw->isPinned(side));
        auto hold = std::make_shared<lp::Hold>();
        f.server().script("PUT", QStringLiteral("/api/projects/{ws}/pin"),
                          lp::Reply::held(lp::Reply::json(QJsonObject{{"pinned", true}}), hold));
        const qsizetype calls = f.session->findChildren<Call*>().size();
        sw->togglePin(side);
        QCOMPARE(f.session->findChildren<Call*>().size(), calls + 1); // the session owns it
        delete host; // a mode switch or sign-out takes the switcher away
        QVERIFY(waitUntil([&] { return hold->waiting() == 1; }));
        hold->release();
        QVERIFY(waitUntil([&] { return f.session->findChildren<Call*>().size() == calls; }));
        QCOMPARE(f.server().count("PUT", QStringLiteral("/api/projects/side-project/pin")), 1);
    }

    // Leaving runs on the session: its refusal still reaches the toast.
    void leaveFinishesWithoutTheSwitcher()
    {
        SignedIn f;
        QVERIFY(f.ready());
        auto* host = new QWidget;
        auto* sw = new WorkspaceSwitcher(f.session.get(), &f.nav, host);
        host->show();
        QVERIFY(waitUntil([&] { return !sw->projects().isEmpty() && !sw->list()->loading; }));
        Workspace blog;
        for (const Workspace& w : sw->projects())
            if (w.slug == QLatin1String("team-blog"))
                blog = w;
        auto hold = std::make_shared<lp::Hold>();
        f.server().script("POST", QStringLiteral("/api/projects/{ws}/leave"),
                          lp::Reply::held(lp::Reply::message(409, QStringLiteral("You are the last admin.")), hold));
        sw->leave(blog);
        delete host;
        QVERIFY(waitUntil([&] { return hold->waiting() == 1; }));
        hold->release();
        QVERIFY(waitUntil([&] { return f.session->notice().has_value(); }));
        QCOMPARE(*f.session->notice(), QStringLiteral("You are the last admin."));
    }

    // The feed's tooltip shows the server's path as written, and its rows
    // are reached by the keyboard and read by assistive technology.
    void activityFeed()
    {
        SignedIn f;
        QVERIFY(f.ready());
        f.platform().state().shell.activity = QJsonArray{}; // no live events meanwhile
        CliActivityView view(f.session.get());
        view.resize(260, 400);
        view.show();
        const CliActivityView::Entry marked{QStringLiteral("x1"), QStringLiteral("GET"),
                                            QStringLiteral("/v1/<b>bold</b>"), std::nullopt, 200,
                                            QStringLiteral("2026-01-01T11:59:00Z")};
        QVERIFY(waitUntil([&] { return !view.items().isEmpty(); })); // the seed is in
        view.push(marked);
        QWidget* list = view.feedList();
        QVERIFY(list->isVisible());
        QCoreApplication::processEvents(); // lays the list out
        QHelpEvent help(QEvent::ToolTip, QPoint(20, 5), list->mapToGlobal(QPoint(20, 5)));
        QCoreApplication::sendEvent(list, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), plainTip(CliActivityView::tooltip(marked)));
        QVERIFY(QToolTip::text().contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")));
        QToolTip::hideText();

        QAccessibleInterface* row = PaintedItems::itemInterface(list, 0);
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name),
                 CliActivityView::methodText(marked.method) + QLatin1Char(' ') + CliActivityView::label(marked));
        QVERIFY(row->text(QAccessible::Description).startsWith(CliActivityView::tooltip(marked)));

        view.push({QStringLiteral("x2"), QStringLiteral("POST"), QStringLiteral("/v1/deploy"), std::nullopt, 201,
                   QStringLiteral("2026-01-01T11:59:30Z")});
        QCOMPARE(list->focusPolicy(), Qt::TabFocus);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        list->setFocus();
        QVERIFY(PaintedItems::itemInterface(list, 0)->state().focused);
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(PaintedItems::itemInterface(list, 1)->state().focused);
        QVERIFY(!PaintedItems::itemInterface(list, 0)->state().focused);
    }

    // Every row's choose, pin and delete/leave parts are buttons for the
    // keyboard and for assistive technology, and do what a click does.
    void workspaceRowParts()
    {
        ManualTimers timers;
        Timers::install(&timers);
        SignedIn f;
        QVERIFY(f.ready());
        QWidget host;
        auto* sw = new WorkspaceSwitcher(f.session.get(), &f.nav, &host);
        host.resize(400, 300);
        host.show();
        QVERIFY(waitUntil([&] { return f.nav.workspace().has_value() && !sw->list()->loading; }));
        sw->setOpen(true);
        QVERIFY(waitUntil([&] { return !sw->list()->loading; }));
        SBWorkspaceList* list = sw->popover()->listView();
        QListView* rows = list->rowsView();

        const int leave = itemNamed(rows, QStringLiteral("Leave Team Blog"));
        QVERIFY(leave >= 0);
        QAccessibleInterface* leaveItem = PaintedItems::itemInterface(rows, leave);
        QCOMPARE(leaveItem->role(), QAccessible::Button);
        QVERIFY(itemNamed(rows, QStringLiteral("Delete Side Project")) >= 0);
        QVERIFY(itemNamed(rows, QStringLiteral("Team Blog")) >= 0);
        actions(leaveItem)->doAction(QAccessibleActionInterface::pressAction());
        timers.advance(WorkspaceSwitcher::afterCloseMs);
        QCOMPARE(m_confirmer.openCount(), 1);
        QCOMPARE(m_confirmer.asked().last().title, QStringLiteral("Leave workspace"));
        QVERIFY(m_confirmer.answer(false));

        // The keyboard: into the list on the current row, right to its pin,
        // Space pins or unpins like the pin button.
        sw->setOpen(true);
        QVERIFY(waitUntil([&] { return !sw->list()->loading; }));
        // Tab arriving at the list (the popover is a popup: the test hands
        // the list its focus event itself).
        QFocusEvent tabIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(rows, &tabIn);
        QVERIFY(list->keyboardRow() >= 0);
        const Workspace current = *f.nav.workspace();
        QCOMPARE(list->rowsModel()->entry(list->keyboardRow())->workspace.id, current.id);
        QCOMPARE(list->keyboardZone(), SBWorkspaceRow::HitZone::Choose);
        QTest::keyClick(rows, Qt::Key_Right);
        QCOMPARE(list->keyboardZone(), SBWorkspaceRow::HitZone::Pin);
        const bool pinned = sw->isPinned(current);
        const int pin = itemNamed(rows, SBWorkspaceRow::pinHelp(pinned));
        QVERIFY(pin >= 0);
        QTest::keyClick(rows, Qt::Key_Space);
        QCOMPARE(sw->isPinned(current), !pinned);
        QVERIFY(waitUntil([&] { return f.server().count("PUT", QStringLiteral("/api/projects/{ws}/pin")) == 1; }));
        QTest::keyClick(rows, Qt::Key_Right);
        QCOMPARE(list->keyboardZone(), SBWorkspaceRow::HitZone::Trailing);
        QTest::keyClick(rows, Qt::Key_Down);
        QVERIFY(list->rowsModel()->entry(list->keyboardRow())->workspace.id != current.id);
    }

    // Real waits end no earlier than asked (a coarse timer may fire up to
    // 5 % early; polls and back-offs use precise ones).
    void realWaitsAreNeverEarly()
    {
        Timers::install(nullptr);
        const QList<int> waits{120, 230, 310, 470, 590};
        QList<qint64> took(waits.size(), -1);
        QObject context;
        QElapsedTimer clock;
        clock.start();
        for (qsizetype i = 0; i < waits.size(); ++i)
            Timers::current()->after(waits.at(i), &context, [&, i] { took[i] = clock.elapsed(); });
        QVERIFY(waitUntil([&] { return !took.contains(-1); }));
        for (qsizetype i = 0; i < waits.size(); ++i)
            QVERIFY2(took.at(i) >= waits.at(i),
                     qPrintable(QStringLiteral("%1 ms came after %2 ms").arg(waits.at(i)).arg(took.at(i))));
    }
};

QTEST_MAIN(TestShellReach)
#include "tst_shellreach.moc"
