// The inbox bell: badge and tooltip, polling every minute after each fetch
// and a fetch when the panel opens, the failure rules of the four reads,
// answers to invitations and transfers (with the workspaces-changed event),
// alerts that mark read, switch workspace and route their link, "Mark all
// read", and the link router's address table.
#include "Accessible.h"
#include "WorkspaceFixture.h"

#include "core/UrlOpener.h"
#include "core/people/PeopleRules.h"
#include "kit/ShownText.h"
#include "user/people/InboxBell.h"
#include "user/people/InboxCards.h"
#include "user/people/InboxPanel.h"
#include "user/people/SBLink.h"
#include "user/people/SBRunsText.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

// The data-driven tests below pass these types through QTest columns, which hold values as
// QVariant, so each needs a metatype. The macro specializes a Qt template and therefore stands
// outside the anonymous namespace. The alias OS names the same type as the second line, so it
// needs no line of its own.
Q_DECLARE_METATYPE(std::optional<UserPane>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(lp::Reply)

namespace {

using OS = std::optional<QString>;

// The target is compared with its query, so "/api/inbox?limit=20" and "/api/inbox/count" are
// counted apart.
int count(lp::Server& s, const QByteArray& method, const QByteArray& target)
{
    return countTarget(s, method, target);
}

// A bell on a signed-in session, with hand-driven timers.
struct Bell {
    // Declared first and so destroyed last: the bell holds pointers to this fixture's session and
    // nav, which have to outlive it.
    SignedIn f;
    ManualTimers timers;
    std::unique_ptr<InboxBell> bell;
    // Counts the bell's changed signals. settle() compares it with an earlier value to see that a
    // pass has ended.
    int changes = 0;

    // The manual timers go in before start() creates the bell, so no real minute has to pass in a
    // test.
    Bell() { Timers::install(&timers); }
    ~Bell()
    {
        // The bell goes while its timers, session and nav still exist. Only then is the timer
        // pointer withdrawn, because the object it points to dies as soon as this body ends.
        bell.reset();
        Timers::install(nullptr);
    }
    // Shows the bell and waits for its first fetch.
    bool start()
    {
        // False means the signed-in session could not be set up. No bell exists then, so callers
        // wrap start() in QVERIFY and stop there.
        if (!f.ready())
            return false;
        bell = std::make_unique<InboxBell>(f.session.get(), &f.nav);
        // Connected before show(), which sets off the first fetch, so that its signal is counted.
        // The lambda captures this, and the connection ends with the bell, which the destructor
        // removes first.
        QObject::connect(bell.get(), &InboxBell::changed, [this] { ++changes; });
        bell->show();
        return settle();
    }
    // Waits until a fetch has been applied.
    bool settle()
    {
        // The count is taken at the moment of the call, so only a later signal ends the wait. Call
        // it directly after the step that starts a fetch; if the signal had already come, this
        // would wait for another one.
        const int before = changes;
        return waitUntil([&] { return changes > before; });
    }
    // The state the test server answers from. A change made here reaches the bell with its next
    // fetch, not before.
    lp::PeopleState& people() { return f.wire.platform().state().people; }
};

} // namespace

// Tests that need a bell build their own, so journal, timers and sample data start afresh each
// time. What the bell does at once is checked straight after the call; what depends on a reply is
// checked after settle() or waitUntil(), which let the event loop run.
class TestInbox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QSettings objects built without arguments take their location from these two names, so
        // they are set before any test runs.
        QCoreApplication::setOrganizationName(QStringLiteral("BremloTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_inbox"));
    }
    // A slug stored by one test, such as "northwind" after an alert has switched workspace, must
    // not carry over into the next.
    void init() { clearStoredWorkspace(); }
    // Runs even when a check made the test return early. The opener that link() installs refers to
    // a local list of that test, so it has to be gone before anything else opens an address.
    void cleanup()
    {
        Timers::install(nullptr);
        UrlOpener::install({});
    }

    void badge_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<OS>("badge");
        QTest::addColumn<QString>("tip");
        // With nothing new the badge is absent, not "0" and not an empty string.
        QTest::newRow("nothing") << qint64(0) << OS() << "Nothing new";
        QTest::newRow("seven") << qint64(7) << OS("7") << "7 new";
        QTest::newRow("99") << qint64(99) << OS("99") << "99 new";
        // The cap begins at 100: 99 still shows as itself, 100 becomes "99+". The tooltip is not
        // capped and gives the exact number.
        QTest::newRow("100") << qint64(100) << OS("99+") << "100 new";
        QTest::newRow("unread 120") << qint64(120) << OS("99+") << "120 new";
    }
    void badge()
    {
        QFETCH(qint64, total);
        QFETCH(OS, badge);
        QFETCH(QString, tip);
        QCOMPARE(PeopleRules::badgeText(total), badge);
        QCOMPARE(PeopleRules::bellTip(total), tip);
    }

    void texts()
    {
        // The 456 milliseconds are there on purpose: the stamp expected next has whole seconds, so
        // they must be dropped.
        const QDateTime now(QDate(2026, 1, 31), QTime(9, 30, 0, 456), Qt::UTC);
        QCOMPARE(PeopleRules::readStamp(now), QStringLiteral("2026-01-31T09:30:00Z"));
        // From 09:25:00 to 09:30:00.456 is five minutes and a fraction, which is shown as "5m
        // ago".
        QCOMPARE(PeopleRules::alertTime(QStringLiteral("2026-01-31T09:25:00Z"), false, now), QStringLiteral("5m ago"));
        // A date without a time gives no age, so a dash takes its place, and the resolved mark is
        // still added.
        QCOMPARE(PeopleRules::alertTime(QStringLiteral("2026-01-31"), true, now), QStringLiteral("\u2014 \u00B7 resolved"));
        QCOMPARE(PeopleRules::alertTime(std::nullopt, false, now), QStringLiteral("\u2014"));
        QCOMPARE(PeopleRules::displayName(SBPerson{{}, {}, {}, QStringLiteral("gh"), {}}), QStringLiteral("gh"));
        // Only an absent second field lets "gh" stand in. One that is present but empty is
        // returned as it is, so the result is empty.
        QCOMPARE(PeopleRules::displayName(SBPerson{{}, QStringLiteral(""), {}, QStringLiteral("gh"), {}}), QString());
        QCOMPARE(PeopleRules::displayName(std::nullopt), QString());
    }

    // --- the link router ---

    void link_data()
    {
        // A link ends in one of three ways: a pane inside the app, an address for the browser, or
        // nothing. No row expects both a pane and an address.
        QTest::addColumn<OS>("link");
        QTest::addColumn<std::optional<UserPane>>("pane");
        QTest::addColumn<QString>("url"); // empty: no browser
        using P = std::optional<UserPane>;
        QTest::newRow("absent") << OS() << P() << "";
        QTest::newRow("empty") << OS("") << P() << "";
        QTest::newRow("root") << OS("/") << P(UserPane::canvas) << "";
        // The query plays no part in choosing the pane: "/?db=shop" is still the root.
        QTest::newRow("root with query") << OS("/?db=shop") << P(UserPane::canvas) << "";
        QTest::newRow("monitoring with query") << OS("/monitoring?service=api") << P(UserPane::monitoring) << "";
        QTest::newRow("billing") << OS("/billing") << P(UserPane::billing) << "";
        // Pane paths are matched exactly, including case and trailing slash. A near miss is not an
        // error; it is treated as a page on the web host.
        QTest::newRow("billing with trailing slash goes to the web") << OS("/billing/") << P() << "https://bremlo.example/billing/";
        QTest::newRow("capital B goes to the web") << OS("/Billing") << P() << "https://bremlo.example/Billing";
        QTest::newRow("web page with query") << OS("/account/security?from=inbox") << P()
                                             << "https://bremlo.example/account/security?from=inbox";
        // The host is already complete before the link's path begins, so an "@" there is plain
        // path text and cannot turn what precedes it into user information.
        QTest::newRow("at sign stays on our host") << OS("/@evil.example/x") << P() << "https://bremlo.example/@evil.example/x";
        QTest::newRow("full address refused") << OS("https://evil.example/x") << P() << "";
        QTest::newRow("no leading slash refused") << OS("billing") << P() << "";
        // It does begin with a slash, but two slashes introduce a host in a relative address, so
        // this form is refused before any address is built.
        QTest::newRow("protocol-relative refused") << OS("//evil.example/x") << P() << "";
        QTest::newRow("backslash refused") << OS("/\\evil.example") << P() << "";
        // The backslash is refused anywhere in the link, here inside the query, not just next to
        // the leading slash.
        QTest::newRow("backslash later refused") << OS("/a?b=\\c") << P() << "";
        // Neither the space nor the "%zz" of the next row is repaired by escaping. The link yields
        // no address and nothing opens.
        QTest::newRow("space makes no address") << OS("/a b") << P() << "";
        QTest::newRow("bad escape makes no address") << OS("/a%zz") << P() << "";
    }
    void link()
    {
        QFETCH(OS, link);
        QFETCH(std::optional<UserPane>, pane);
        QFETCH(QString, url);
        const SBLink::Route r = SBLink::route(link);
        QCOMPARE(r.pane, pane);
        // Compared fully encoded, so the text is exactly what would be sent. No address counts as
        // the empty string of the table.
        QCOMPARE(r.url ? r.url->toString(QUrl::FullyEncoded) : QString(), url);

        // open() follows the same decision.
        QList<QUrl> opened;
        // Stands in for the browser: it records each address and returns true to report it as
        // opened.
        UrlOpener::install([&](const QUrl& u) {
            opened.append(u);
            return true;
        });
        Nav nav;
        // No row expects the account pane, so any routing to a pane shows as a change, and a link
        // without a pane must leave account in place.
        nav.setUserPane(UserPane::account);
        SBLink::open(link, &nav);
        QCOMPARE(nav.userPane(), pane.value_or(UserPane::account));
        QCOMPARE(opened.size(), url.isEmpty() ? 0 : 1);
    }

    // --- fetching ---

    void pollsAfterEachFetchAndOnOpen()
    {
        Bell b;
        QVERIFY(b.start());
        lp::Server& s = b.f.server();
        QCOMPARE(count(s, "GET", "/api/inbox/count"), 1);
        QCOMPARE(count(s, "GET", "/api/inbox?limit=20"), 1);
        QCOMPARE(count(s, "GET", "/api/invites/pending"), 1);
        QCOMPARE(count(s, "GET", "/api/transfers/pending"), 1);
        // The sample: two invitations, one transfer, three unread alerts.
        QCOMPARE(b.bell->invites().size(), 2);
        QCOMPARE(b.bell->transfers().size(), 1);
        QCOMPARE(b.bell->unread(), 3);
        QCOMPARE(b.bell->inbox().size(), 5);
        // Two invitations, one transfer and three unread alerts make 6. The two read alerts among
        // the five in the inbox do not count.
        QCOMPARE(b.bell->badge(), OS("6"));
        QCOMPARE(b.bell->toolTip(), QStringLiteral("6 new"));
        QCOMPARE(b.bell->accessibleName(), QStringLiteral("6 new"));

        // The next pass a minute after the previous one ended, not before.
        QCOMPARE(b.timers.requested().last(), InboxBell::PollMs);
        // Stops one millisecond short of the poll. The unrelated request that follows gives an
        // early fetch time to reach the server, so the unchanged count means that none was sent.
        b.timers.advance(InboxBell::PollMs - 1);
        QVERIFY(sendAndWait(b.f.session->api(), "/projects").ok());
        QCOMPARE(count(s, "GET", "/api/inbox/count"), 1);
        // This last millisecond completes the minute, and the second pass begins.
        b.timers.advance(1);
        QVERIFY(b.settle());
        QCOMPARE(count(s, "GET", "/api/inbox/count"), 2);

        // Opening fetches at once, even right after a poll; closing does not.
        b.bell->setOpen(true);
        QVERIFY(b.bell->panel()->isVisible());
        QVERIFY(b.settle());
        QCOMPARE(count(s, "GET", "/api/inbox/count"), 3);
        b.bell->setOpen(false);
        QVERIFY(!b.bell->panel()->isVisible());
        // Again a round trip to the server, so that a fetch wrongly started by closing would show
        // in the count.
        QVERIFY(sendAndWait(b.f.session->api(), "/projects").ok());
        QCOMPARE(count(s, "GET", "/api/inbox/count"), 3);
    }

    // The numbers are what the bell should hold after the failing pass. Invitations and transfers
    // each empty on their own failure, so 2 or 1 becomes 0. Alerts and unread count go together:
    // if either read fails, both keep their old values.
    void failureRules_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<lp::Reply>("reply");
        QTest::addColumn<int>("invites");
        QTest::addColumn<int>("transfers");
        QTest::addColumn<bool>("alertsUpdated");
        const lp::Reply broken = lp::Reply::message(500, "down");
        QTest::newRow("invitations fail: list empties, the rest updates")
            << QByteArray("GET") << "/api/invites/pending" << broken << 0 << 1 << true;
        QTest::newRow("transfers fail: list empties")
            << QByteArray("GET") << "/api/transfers/pending" << broken << 2 << 0 << true;
        QTest::newRow("count fails: alerts and count keep")
            << QByteArray("GET") << "/api/inbox/count" << broken << 2 << 1 << false;
        QTest::newRow("alerts fail: alerts and count keep")
            << QByteArray("GET") << "/api/inbox" << broken << 2 << 1 << false;
        // The reply is well-formed JSON, but its one item has an id and no title. That spoils the
        // whole reply, which then counts as a failed read instead of an inbox with one item fewer.
        QTest::newRow("an alert without title fails the reply")
            << QByteArray("GET") << "/api/inbox"
            << lp::Reply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "x"}}}}}) << 2 << 1 << false;
        // A connection lost without any status follows the same rule as a 500.
        QTest::newRow("a dropped invitations read empties the list")
            << QByteArray("GET") << "/api/invites/pending" << lp::Reply::dropped() << 0 << 1 << true;
    }
    void failureRules()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, pattern);
        QFETCH(lp::Reply, reply);
        QFETCH(int, invites);
        QFETCH(int, transfers);
        QFETCH(bool, alertsUpdated);
        Bell b;
        // This first pass has to succeed, so that there are old values which a later failure can
        // keep or empty.
        QVERIFY(b.start());
        QCOMPARE(b.bell->unread(), 3);
        // The server moves on: every alert read.
        QVERIFY(sendAndWait(b.f.session->api(), "/inbox/read", "POST", QJsonObject{{"all", true}}).ok());
        // Scripted only now, after the first pass and after the alerts were marked read. Old and
        // new unread counts are then 3 and 0, which tells kept values from updated ones.
        b.f.server().script(method, pattern, reply, -1);
        b.timers.advance(InboxBell::PollMs);
        QVERIFY(b.settle());
        QCOMPARE(b.bell->invites().size(), invites);
        QCOMPARE(b.bell->transfers().size(), transfers);
        QCOMPARE(b.bell->unread(), alertsUpdated ? 0 : 3);
        QCOMPARE(b.bell->inbox().at(0).isUnread(), !alertsUpdated);
        // With failing invitations the total is 0 + 1 + 0 = 1; with a failing count it is 2 + 1 +
        // 3 = 6, since the old alerts still count.
        QCOMPARE(b.bell->total(), qint64(invites + transfers + (alertsUpdated ? 0 : 3)));
        b.f.server().clearScripts();
    }

    void panelSections()
    {
        Bell b;
        QVERIFY(b.start());
        b.bell->setOpen(true);
        QVERIFY(b.settle());
        QWidget* content = b.bell->panel()->content();
        QCOMPARE(b.bell->panel()->width(), InboxPanel::panelWidth);
        QVERIFY(b.bell->panel()->height() <= InboxPanel::maxHeight);
        QVERIFY(content->findChild<QAbstractButton*>(QStringLiteral("markAllRead")));
        QVERIFY(!content->findChild<QLabel*>(QStringLiteral("noInvites")));
        // Sentences of both sections go into one list, so the checks do not depend on the order of
        // the cards.
        QStringList lines;
        for (InboxCards* cards : {b.bell->panel()->inviteCards(), b.bell->panel()->transferCards()})
            for (int r = 0; r < cards->rows(); ++r)
                lines << cards->sentence(r);
        QVERIFY(lines.contains(QStringLiteral("invited you to join Orbit Analytics")));
        QVERIFY(lines.contains(QStringLiteral("wants to transfer ownership of Felix's Lab to you. Billing will move to you on accept.")));
        QVERIFY(b.bell->panel()->transferCards()->isVisibleTo(b.bell->panel()));

        // Empty lists: the "No pending invites" text and no transfers section.
        b.people().received = {};
        // The panel is still open here, so the following poll has to refresh what is on display,
        // not just the bell's own lists.
        b.people().transfers = {};
        b.timers.advance(InboxBell::PollMs);
        QVERIFY(b.settle());
        // Asked for again, because the pointer from before the fetch need not be the panel's
        // current content.
        content = b.bell->panel()->content();
        QVERIFY(content->findChild<QLabel*>(QStringLiteral("noInvites")));
        QCOMPARE(b.bell->panel()->inviteCards()->rows(), 0);
        // isVisibleTo() asks whether the section itself is hidden within the panel, whatever the
        // state of the panel's window.
        QVERIFY(!b.bell->panel()->transferCards()->isVisibleTo(b.bell->panel()));
        b.bell->setOpen(false);
    }

    // --- answers ---

    void acceptInvitation()
    {
        Bell b;
        QVERIFY(b.start());
        QSignalSpy changed(AppEvents::instance(), &AppEvents::workspacesChanged);
        const qint64 before = b.bell->total();
        b.bell->respondInvite("rin-orbit", true);
        // The id is set within the call and cleared when the answer is settled, so its absence is
        // what the test waits for.
        QCOMPARE(b.bell->respondingInvite(), OS("rin-orbit"));
        QVERIFY(waitUntil([&] { return !b.bell->respondingInvite(); }));
        const lp::Request r = b.f.server().last();
        QCOMPARE(r.target, QByteArray("/api/invites/rin-orbit/respond"));
        QCOMPARE(r.json(), (QJsonObject{{"action", "accept"}}));
        QCOMPARE(b.bell->invites().size(), 1);
        // Six becomes five: the answered invitation leaves the total and everything else stays.
        QCOMPARE(b.bell->total(), before - 1);
        QCOMPARE(changed.count(), 1);
        // The workspace is now in the user's list.
        QCOMPARE(b.f.workspaces().indexOf("orbit") >= 0, true);
        // The selection is left alone.
        QVERIFY(!b.f.nav.workspace());
    }

    void declineTransfer()
    {
        Bell b;
        QVERIFY(b.start());
        QSignalSpy changed(AppEvents::instance(), &AppEvents::workspacesChanged);
        b.bell->respondTransfer("rtr-lab", false);
        QVERIFY(waitUntil([&] { return !b.bell->respondingTransfer(); }));
        QCOMPARE(b.f.server().last().target, QByteArray("/api/transfers/rtr-lab/respond"));
        // Declining is sent as "reject". The user's workspaces stay the same, so the event count
        // checked below is 0.
        QCOMPARE(b.f.server().last().json(), (QJsonObject{{"action", "reject"}}));
        QVERIFY(b.bell->transfers().isEmpty());
        QCOMPARE(changed.count(), 0);
    }

    void refusedAnswerKeepsTheCard()
    {
        Bell b;
        QVERIFY(b.start());
        QSignalSpy changed(AppEvents::instance(), &AppEvents::workspacesChanged);
        b.f.server().script("POST", "/api/invites/{id}/respond", lp::Reply::message(409, "Already answered."));
        b.bell->respondInvite("rin-hack", true);
        QVERIFY(waitUntil([&] { return !b.bell->respondingInvite(); }));
        // The server's own message becomes the session's notice. Both cards stay, so the user can
        // answer again, and no event is sent.
        QCOMPARE(b.f.session->notice(), OS("Already answered."));
        QCOMPARE(b.bell->invites().size(), 2);
        QCOMPARE(changed.count(), 0);
        // Ids are escaped in the path.
        b.bell->respondTransfer("a b/c", true);
        QVERIFY(waitUntil([&] { return !b.bell->respondingTransfer(); }));
        // The slash becomes %2F, so the id stays one path segment; left as it was, "a b/c" would
        // name a different path.
        QCOMPARE(b.f.server().last().target, QByteArray("/api/transfers/a%20b%2Fc/respond"));
    }

    void acceptFromThePanel()
    {
        Bell b;
        QVERIFY(b.start());
        b.bell->setOpen(true);
        // Waits for the fetch that opening starts, so the cards are not refreshed between reading
        // a button's rectangle and clicking it.
        QVERIFY(b.settle());
        InboxCards* cards = b.bell->panel()->inviteCards();
        QCOMPARE(cards->rows(), 2);
        // The buttons are parts of the cards widget, not widgets themselves, so the click goes to
        // the widget at the centre of the part's rectangle, in the widget's own coordinates.
        QTest::mouseClick(cards, Qt::LeftButton, {}, cards->parts(0).at(InboxCards::AcceptPart).rect.center());
        QVERIFY(b.bell->respondingInvite());
        // The busy card's buttons are disabled; the other card's are not.
        QVERIFY(!cards->parts(0).at(InboxCards::AcceptPart).enabled);
        QVERIFY(!cards->parts(0).at(InboxCards::DeclinePart).enabled);
        QVERIFY(cards->parts(1).at(InboxCards::AcceptPart).enabled);
        QVERIFY(waitUntil([&] { return !b.bell->respondingInvite(); }));
        QCOMPARE(b.bell->invites().size(), 1);
        b.bell->setOpen(false);
    }

    // --- alerts ---

    void openUnreadAlertSwitchesAndRoutes()
    {
        Bell b;
        QVERIFY(b.start());
        // The selected workspace and the pane both differ from those of the alert opened below, so
        // both changes can be seen.
        b.f.nav.setWorkspace(makeWorkspace("ws-acme", "acme"));
        b.f.nav.setUserPane(UserPane::account);
        b.bell->setOpen(true);
        QVERIFY(b.settle());
        // A copy, because openAlert() changes the entry in the bell's list while this item is
        // still in use.
        const SBInboxItem budget = b.bell->inbox().at(1);
        QCOMPARE(budget.id, QStringLiteral("al-budget"));
        b.f.server().clearJournal();
        b.bell->openAlert(budget);
        // Closing the panel, lowering the count from 3 to 2 and stamping the alert all happen
        // within the call, before the server has answered. The stamp comes from the manual clock,
        // so it can be compared exactly.
        QVERIFY(!b.bell->isOpen());
        QCOMPARE(b.bell->unread(), 2);
        QCOMPARE(b.bell->inbox().at(1).readAt, OS(PeopleRules::readStamp(b.timers.now())));
        // Here the route has to wait: the alert's workspace is not the selected one and is looked
        // up through the project list first.
        QVERIFY(waitUntil([&] { return b.f.nav.userPane() == UserPane::billing; }));
        QCOMPARE(b.f.nav.workspace()->id, QStringLiteral("ws-northwind"));
        QCOMPARE(Nav::storedWorkspaceSlug(), OS("northwind"));
        QVERIFY(waitUntil([&] { return count(b.f.server(), "POST", "/api/inbox/read") == 1; }));
        for (const lp::Request& r : b.f.server().journal())
            if (r.target == "/api/inbox/read")
                QCOMPARE(r.json(), (QJsonObject{{"ids", QJsonArray{"al-budget"}}}));
        QCOMPARE(count(b.f.server(), "GET", "/api/projects"), 1);
    }

    void openReadAlertOfTheSelectedWorkspace()
    {
        Bell b; // its signed-in fixture records what is opened
        QVERIFY(b.start());
        // A reference, so it shows the addresses recorded after this line too.
        const QList<QUrl>& opened = b.f.opened;
        b.f.nav.setWorkspace(makeWorkspace("ws-acme", "acme"));
        b.f.nav.setUserPane(UserPane::account);
        const SBInboxItem cpu = b.bell->inbox().at(3); // read, resolved, ws-acme, link "/"
        QVERIFY(!cpu.isUnread() && cpu.isResolved());
        b.f.server().clearJournal();
        b.bell->openAlert(cpu);
        QCOMPARE(b.bell->unread(), 3);
        QCOMPARE(b.f.nav.userPane(), UserPane::canvas); // routed at once: no look-up needed
        // A read alert without a workspace opens its web page.
        b.bell->openAlert(b.bell->inbox().at(4));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).path(), QStringLiteral("/account/security"));
        // A round trip before counting, so that a mark-read or project request sent by the two
        // calls above would be in the journal by now.
        QVERIFY(sendAndWait(b.f.session->api(), "/inbox/count").ok());
        QCOMPARE(count(b.f.server(), "POST", "/api/inbox/read"), 0);
        QCOMPARE(count(b.f.server(), "GET", "/api/projects"), 0);
    }

    void unknownWorkspaceStillRoutes()
    {
        Bell b;
        QVERIFY(b.start());
        // Made by hand with a workspace that the project list does not contain. The read time is
        // set, so no mark-read request is involved. The failed look-up must still let the link
        // through and leave the selection empty.
        SBInboxItem item;
        item.id = QStringLiteral("x");
        item.title = QStringLiteral("t");
        item.projectId = QStringLiteral("ws-gone");
        item.link = QStringLiteral("/monitoring");
        item.readAt = QStringLiteral("2026-01-01T00:00:00Z");
        b.bell->openAlert(item);
        QVERIFY(waitUntil([&] { return b.f.nav.userPane() == UserPane::monitoring; }));
        QVERIFY(!b.f.nav.workspace());
    }

    void markAllRead()
    {
        Bell b;
        QVERIFY(b.start());
        b.bell->setOpen(true);
        QVERIFY(b.settle());
        auto* mark = b.bell->panel()->content()->findChild<QAbstractButton*>(QStringLiteral("markAllRead"));
        QTest::mouseClick(mark, Qt::LeftButton);
        // Checked straight after the click: the alerts become read locally without waiting for the
        // server.
        QCOMPARE(b.bell->unread(), 0);
        for (const SBInboxItem& i : b.bell->inbox())
            QVERIFY(!i.isUnread());
        QVERIFY(b.bell->isOpen()); // the panel stays open
        QVERIFY(!b.bell->panel()->content()->findChild<QAbstractButton*>(QStringLiteral("markAllRead")));
        QVERIFY(waitUntil([&] { return count(b.f.server(), "POST", "/api/inbox/read") == 1; }));
        QCOMPARE(b.f.server().last().json(), (QJsonObject{{"all", true}}));
        // The server's state has changed as well, so the next fetch will not bring the alerts back
        // as unread.
        QCOMPARE(b.people().unreadCount(), 0);
        b.bell->setOpen(false);
    }

    // --- texts of megabytes ---

    // Workspace and person names, alert titles and bodies far longer than a
    // line: the panel keeps its width, every text stays within a few lines
    // (laid out from a bounded slice), a name is elided on its one line, and
    // the buttons stay inside the panel.
    void longTexts_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("filler");
        QTest::newRow("1 MiB of words") << (1 << 20) << QStringLiteral(" lengthened by the server");
        // One word offers no place to break a line, so only breaking inside the word or eliding
        // keeps the panel's width.
        QTest::newRow("1 MiB, one word") << (1 << 20) << QStringLiteral("x");
        QTest::newRow("5,000 characters, one word") << 5000 << QStringLiteral("x");
    }
    void longTexts()
    {
        QFETCH(int, length);
        QFETCH(QString, filler);
        // Adds the filler until the length is reached, then cuts to exactly that length: "Alert 0"
        // has 7 characters, so 5,000 takes 4,993 of "x". The filler must not be empty, or the loop
        // would not end.
        const auto longText = [&](const QString& start) {
            QString t = start;
            while (t.size() < length)
                t += filler;
            t.truncate(length);
            return t;
        };
        const auto ref = [&](const QString& id) {
            return QJsonObject{{"id", id}, {"name", longText(QStringLiteral("Workspace ") + id)}, {"slug", id}};
        };
        const auto person = [&](const QString& id) {
            return QJsonObject{{"id", id}, {"name", longText(QStringLiteral("Person ") + id)}, {"githubUsername", id}};
        };
        Bell b;
        QVERIFY(b.start());
        lp::Server& s = b.f.server();
        // Two fetches follow, the poll and the one that opening the panel starts, and the scripted
        // replies have to serve both.
        s.script("GET", "/api/invites/pending",
                 lp::Reply::json(QJsonObject{{"invites", QJsonArray{QJsonObject{
                                                             {"id", "inv-long"}, {"project", ref("ws-long")}, {"inviter", person("u-long")}}}}}),
                 -1);
        s.script("GET", "/api/transfers/pending",
                 lp::Reply::json(QJsonObject{{"transfers", QJsonArray{QJsonObject{
                                                               {"id", "tr-long"}, {"project", ref("ws-other")}, {"from", person("u-from")}}}}}),
                 -1);
        QJsonArray alerts;
        for (int i = 0; i < 3; ++i)
            alerts.append(QJsonObject{{"id", QStringLiteral("al-%1").arg(i)},
                                      {"title", longText(QStringLiteral("Alert %1").arg(i))},
                                      {"body", longText(QStringLiteral("Body %1").arg(i))},
                                      {"createdAt", "2026-01-31T09:25:00Z"}});
        s.script("GET", "/api/inbox/count", lp::Reply::json(QJsonObject{{"unread", 3}}), -1);
        s.script("GET", "/api/inbox", lp::Reply::json(QJsonObject{{"items", alerts}}), -1);
        b.timers.advance(InboxBell::PollMs);
        QVERIFY(b.settle());
        QCOMPARE(b.bell->inbox().size(), 3);
        QCOMPARE(b.bell->inbox().at(0).title.size(), length); // the bell keeps the whole texts

        b.bell->setOpen(true);
        QVERIFY(b.settle());
        InboxPanel* panel = b.bell->panel();
        QWidget* content = panel->content();
        QCOMPARE(panel->width(), InboxPanel::panelWidth);
        QVERIFY(panel->height() <= InboxPanel::maxHeight);
        // A child that cannot shrink would show here, because its minimum width enters that of the
        // content.
        QVERIFY2(content->minimumSizeHint().width() <= InboxPanel::panelWidth,
                 qPrintable(QString::number(content->minimumSizeHint().width())));
        QVERIFY(content->width() <= InboxPanel::panelWidth);

        // Alert titles take at most four lines, bodies two.
        const QList<SBRunsText*> texts = content->findChildren<SBRunsText*>();
        QCOMPARE(texts.size(), 3 + 3);
        int titles = 0, bodies = 0;
        for (SBRunsText* t : texts) {
            // Any other name would be allowed six lines, but the counts after the loop show that
            // all six texts are titles or bodies.
            const int most = t->objectName() == QLatin1String("alertTitle") ? 4
                             : t->objectName() == QLatin1String("alertBody") ? 2
                                                                              : 6;
            titles += t->objectName() == QLatin1String("alertTitle");
            bodies += t->objectName() == QLatin1String("alertBody");
            QVERIFY2(t->lineCount(t->width()) <= most, qPrintable(t->objectName()));
            QVERIFY(t->height() <= most * 20);
            QVERIFY(t->text().size() <= 3 * ShownText::HeldMost);
            QVERIFY(t->accessibleName().size() <= ShownText::HeldMost);
        }
        QCOMPARE(titles, 3);
        QCOMPARE(bodies, 3);
        for (QLabel* l : content->findChildren<QLabel*>())
            QVERIFY(l->text().size() <= ShownText::HeldMost);

        // A card keeps the whole name, takes a few lines, is read by a
        // bounded slice, and its Accept and Decline lie inside the panel.
        for (InboxCards* cards : {panel->inviteCards(), panel->transferCards()}) {
            QCOMPARE(cards->rows(), 1);
            QCOMPARE(cards->cards().at(0).who.size(), length);
            // The sum is 208 pixels, of which 120 are six text lines of 20.
            QVERIFY2(cards->height() <= 12 + 20 + 8 + 6 * 20 + 8 + 28 + 12, qPrintable(QString::number(cards->height())));
            QVERIFY(cards->sentence(0).size() <= 3 * ShownText::HeldMost);
            QVERIFY(longestSpoken(cards) <= ShownText::HeldMost);
            for (int part : {int(InboxCards::AcceptPart), int(InboxCards::DeclinePart)}) {
                // The part's rectangle is relative to the cards widget, so it is moved into the
                // panel's coordinates before the comparison.
                const QRect r = cards->parts(0).at(part).rect.translated(cards->mapTo(panel, QPoint(0, 0)));
                // QRect::right() is the last column inside the rectangle, so it has to be strictly
                // less than the width.
                QVERIFY(r.left() >= 0 && r.right() < panel->width());
            }
        }
        b.bell->setOpen(false);
        s.clearScripts();
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestInbox)
#include "tst_inbox.moc"
