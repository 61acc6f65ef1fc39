// The members panel and the inbox with lists of thousands: the rows are
// painted by one widget each list (no widget per row), the inbox keeps the
// first 20 alerts of what the server sends, End reaches the last row, an
// action pressed on the last row (by key, by the mouse, by assistive
// technology) sends that row's request, and a reload keeps the keyboard's
// row and the rows in view on their records.
#include "Accessible.h"
#include "WorkspaceFixture.h"

#include "kit/PaintedItems.h"
#include "kit/panel/SBPanelFrame.h"
#include "user/people/InboxBell.h"
#include "user/people/InboxCards.h"
#include "user/people/InboxPanel.h"
#include "user/people/SBMembersPanel.h"
#include "user/people/SBPeopleRows.h"

#include <QAccessible>
#include <QJsonArray>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

constexpr int N = 5000;

Workspace sampleWorkspace(SignedIn& f, const QString& slug)
{
    for (qsizetype i = 0; i < f.workspaces().projects.size(); ++i) {
        const QJsonObject o = f.workspaces().at(i);
        if (o.value("slug").toString() == slug)
            return *dec::parse<Workspace>(QJsonDocument(o).toJson());
    }
    return {};
}

QList<lp::Request> sent(lp::Server& s, const QByteArray& method, const QByteArray& prefix)
{
    QList<lp::Request> out;
    for (const lp::Request& r : s.journal())
        if (r.method == method && r.target.startsWith(prefix))
            out.append(r);
    return out;
}

// Waits until the layouts have caught up with the rows: the scroll area's
// content holds them whole.
bool settled(QScrollArea* area, QWidget* rows)
{
    return waitUntil([&] {
        return area->widget()->height() >= rows->mapTo(area->widget(), QPoint(0, rows->height())).y();
    });
}

QJsonObject person(const QString& id, const QString& name)
{
    return QJsonObject{{"id", "u-" + id}, {"name", name}, {"githubUsername", id}, {"twoFactor", true}};
}

// A members reply with the owner and `count` developers from `first` on.
QJsonObject membersReply(int first, int count)
{
    QJsonArray members;
    for (int i = first; i < first + count; ++i)
        members.append(QJsonObject{{"id", QStringLiteral("m-%1").arg(i)},
                                   {"user", person(QStringLiteral("p%1").arg(i), QStringLiteral("Person %1").arg(i))},
                                   {"role", "developer"}});
    return QJsonObject{{"owner", person("usr_ada", "Ada Lovelace")}, {"members", members}};
}

QJsonObject invitesReply(int count)
{
    QJsonArray invites;
    for (int i = 0; i < count; ++i)
        invites.append(QJsonObject{{"id", QStringLiteral("inv-%1").arg(i)},
                                   {"status", "pending"},
                                   {"role", "viewer"},
                                   {"invitee", person(QStringLiteral("i%1").arg(i), QStringLiteral("Invitee %1").arg(i))}});
    return QJsonObject{{"invites", invites}};
}

// The members panel of the owner's workspace with scripted lists.
struct Members {
    SignedIn f;
    std::unique_ptr<SBMembersPanel> panel;

    bool open(int members, int invites)
    {
        if (!f.ready())
            return false;
        script(0, members, invites);
        panel = std::make_unique<SBMembersPanel>(sampleWorkspace(f, "acme"), f.session.get(), [] {}, [] {});
        panel->resize(360, 600);
        panel->show();
        return waitUntil([this] { return !panel->isLoading(); }) && settled(body(), rows())
               && waitUntil([this] { return body()->height() == SBPanelFrame::maxBodyHeight; });
    }
    void script(int first, int members, int invites)
    {
        f.server().script("GET", "/api/projects/{ws}/members", lp::Reply::json(membersReply(first, members)), -1);
        f.server().script("GET", "/api/projects/{ws}/invites", lp::Reply::json(invitesReply(invites)), -1);
    }
    SBPeopleRows* rows() const { return panel->rows(); }
    QScrollArea* body() const { return panel->frame()->body(); }
};

// A bell with scripted lists, its panel open.
struct Bell {
    SignedIn f;
    ManualTimers timers;
    std::unique_ptr<InboxBell> bell;
    int changes = 0;

    Bell() { Timers::install(&timers); }
    ~Bell()
    {
        bell.reset();
        Timers::install(nullptr);
    }
    void script(int first, int invites, int transfers, int alerts)
    {
        QJsonArray in, tr, al;
        for (int i = first; i < first + invites; ++i)
            in.append(QJsonObject{{"id", QStringLiteral("rin-%1").arg(i)},
                                  {"project", QJsonObject{{"id", QStringLiteral("ws-%1").arg(i)},
                                                          {"name", QStringLiteral("Workspace %1").arg(i)}}},
                                  {"inviter", person(QStringLiteral("a%1").arg(i), QStringLiteral("Inviter %1").arg(i))}});
        for (int i = 0; i < transfers; ++i)
            tr.append(QJsonObject{{"id", QStringLiteral("rtr-%1").arg(i)},
                                  {"project", QJsonObject{{"id", QStringLiteral("wt-%1").arg(i)},
                                                          {"name", QStringLiteral("Lab %1").arg(i)}}},
                                  {"from", person(QStringLiteral("o%1").arg(i), QStringLiteral("Owner %1").arg(i))}});
        for (int i = 0; i < alerts; ++i)
            al.append(QJsonObject{{"id", QStringLiteral("al-%1").arg(i)},
                                  {"title", QStringLiteral("Alert %1").arg(i)},
                                  {"createdAt", "2026-01-31T09:25:00Z"}});
        lp::Server& s = f.server();
        s.script("GET", "/api/invites/pending", lp::Reply::json(QJsonObject{{"invites", in}}), -1);
        s.script("GET", "/api/transfers/pending", lp::Reply::json(QJsonObject{{"transfers", tr}}), -1);
        s.script("GET", "/api/inbox/count", lp::Reply::json(QJsonObject{{"unread", alerts}}), -1);
        s.script("GET", "/api/inbox", lp::Reply::json(QJsonObject{{"items", al}}), -1);
    }
    bool open(int invites, int transfers, int alerts)
    {
        if (!f.ready())
            return false;
        script(0, invites, transfers, alerts);
        bell = std::make_unique<InboxBell>(f.session.get(), &f.nav);
        QObject::connect(bell.get(), &InboxBell::changed, [this] { ++changes; });
        bell->show();
        if (!settle())
            return false;
        bell->setOpen(true);
        if (!settle())
            return false;
        QScrollArea* area = bell->panel()->findChild<QScrollArea*>();
        return settled(area, bell->panel()->inviteCards()) && settled(area, bell->panel()->transferCards());
    }
    bool settle()
    {
        const int before = changes;
        return waitUntil([&] { return changes > before; });
    }
    InboxCards* invites() const { return bell->panel()->inviteCards(); }
    InboxCards* transfers() const { return bell->panel()->transferCards(); }
};

// Presses `key` on `w` and lets the scroll area catch up.
void key(QWidget* w, Qt::Key k)
{
    QTest::keyClick(w, k);
    QCoreApplication::processEvents();
}

} // namespace

class TestPeopleLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("BremloTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_peoplelists"));
    }
    void init() { clearStoredWorkspace(); }

    // --- the members panel ---

    // Thousands of members and invitations: one painted list, a handful of
    // widgets in the whole panel, the rows in the server's order.
    void membersArePaintedRows()
    {
        Members m;
        QVERIFY(m.open(N, N));
        QCOMPARE(m.panel->members().size(), N);
        QCOMPARE(m.panel->sent().size(), N);
        QVERIFY2(m.panel->listWidget()->findChildren<QWidget*>().size() < 60,
                 qPrintable(QString::number(m.panel->listWidget()->findChildren<QWidget*>().size())));
        SBPeopleRows* rows = m.rows();
        QCOMPARE(rows->rows(), 1 + N + 1 + N); // the owner, the members, the label, the invitations
        QCOMPARE(rows->entry(0)->name, QStringLiteral("Ada Lovelace"));
        QCOMPARE(rows->entry(N)->id, QStringLiteral("m-%1").arg(N - 1));
        QCOMPARE(rows->entry(N + 1)->kind, SBPeopleRows::Entry::Kind::InvitesLabel);
        QCOMPARE(rows->entry(2 * N + 1)->id, QStringLiteral("inv-%1").arg(N - 1));
        // The view shows a few rows of them.
        const auto [first, last] = rows->rowsInView();
        QCOMPARE(first, 0);
        QVERIFY2(last > 3 && last < 40, qPrintable(QString::number(last)));
        // Assistive technology reads the rows in view: the owner's first.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(rows);
        QVERIFY2(list->childCount() < 3 * 40, qPrintable(QString::number(list->childCount())));
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Ada Lovelace"));
        QVERIFY(!accessibleNamed(rows, QStringLiteral("Remove Person %1").arg(N - 1)));
    }

    // End reaches the last invitation (scrolled into view); Return cancels
    // it; Home goes back; Page Down moves by the rows of a page.
    void keyboardWalksTheWholeList()
    {
        Members m;
        QVERIFY(m.open(N, N));
        SBPeopleRows* rows = m.rows();
        const int last = rows->rows() - 1;
        m.f.server().script("DELETE", "/api/invites/{id}", lp::Reply::raw(204, ""));
        rows->setFocus();
        key(rows, Qt::Key_End);
        QCOMPARE(rows->currentRow(), last);
        QVERIFY(waitUntil([&] { return rows->rowsInView().second == last; }));
        QCOMPARE(rows->currentPart(), rows->cancelPart(last));
        key(rows, Qt::Key_Return);
        QCOMPARE(m.panel->cancelling(), std::optional<QString>(QStringLiteral("inv-%1").arg(N - 1)));
        QVERIFY(waitUntil([&] { return !m.panel->cancelling(); }));
        const auto deletes = sent(m.f.server(), "DELETE", "/api/invites/");
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.at(0).target, QByteArray("/api/invites/inv-4999"));
        QCOMPARE(m.panel->sent().size(), N - 1);
        // The keyboard stays at the end, now on the invitation before it.
        QCOMPARE(rows->currentRow(), rows->rows() - 1);
        QCOMPARE(rows->entry(rows->currentRow())->id, QStringLiteral("inv-%1").arg(N - 2));

        key(rows, Qt::Key_Home);
        QCOMPARE(rows->currentRow(), 0);
        QVERIFY(waitUntil([&] { return rows->rowsInView().first == 0; }));
        key(rows, Qt::Key_PageDown);
        const int page = rows->currentRow();
        QVERIFY2(page > 3 && page < 40, qPrintable(QString::number(page)));
        QVERIFY(rows->rowsInView().first <= page && page <= rows->rowsInView().second);
        key(rows, Qt::Key_PageDown);
        QVERIFY(rows->currentRow() > page);
        key(rows, Qt::Key_PageUp);
        key(rows, Qt::Key_PageUp);
        QCOMPARE(rows->currentRow(), 0);
    }

    // The last member's controls by the mouse, the keyboard and assistive
    // technology: the role menu changes its role, the remove button removes it.
    void lastMemberActions()
    {
        Members m;
        QVERIFY(m.open(N, 0));
        SBPeopleRows* rows = m.rows();
        const int last = rows->rowOfMember(QStringLiteral("m-%1").arg(N - 1));
        QCOMPARE(last, N);
        QCOMPARE(last, rows->rows() - 1);
        m.f.server().script("PATCH", "/api/projects/{ws}/members/{id}", lp::Reply::json(QJsonObject{}));
        m.f.server().script("DELETE", "/api/projects/{ws}/members/{id}", lp::Reply::raw(204, ""));

        // The chip, pressed from the keyboard, opens the role menu.
        rows->setFocus();
        key(rows, Qt::Key_End);
        QCOMPARE(rows->currentPart(), rows->chipPart(last));
        key(rows, Qt::Key_Space);
        QVERIFY(rows->roleMenu());
        QCOMPARE(rows->roleMenu()->actions().size(), 3);
        rows->roleMenu()->actions().at(2)->trigger(); // Viewer
        QVERIFY(waitUntil([&] { return !m.panel->roleSaving(); }));
        const auto patches = sent(m.f.server(), "PATCH", "/api/projects/acme/members/");
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches.at(0).target, QByteArray("/api/projects/acme/members/m-4999"));
        QCOMPARE(patches.at(0).json(), (QJsonObject{{"role", "viewer"}}));
        QCOMPARE(m.panel->members().last().role, std::optional<QString>(QStringLiteral("viewer")));

        // Assistive technology reads the row and presses its remove button.
        QAccessibleInterface* remove = accessibleNamed(rows, QStringLiteral("Remove Person %1").arg(N - 1));
        QVERIFY(remove);
        QCOMPARE(remove->role(), QAccessible::Button);
        QVERIFY(accessibleActions(remove).contains(QAccessibleActionInterface::pressAction()));
        remove->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m.panel->removing(), std::optional<QString>(QStringLiteral("m-%1").arg(N - 1)));
        QVERIFY(waitUntil([&] { return !m.panel->removing(); }));
        const auto deletes = sent(m.f.server(), "DELETE", "/api/projects/acme/members/");
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.at(0).target, QByteArray("/api/projects/acme/members/m-4999"));
        QCOMPARE(rows->rows(), N);
    }

    // A load that comes back with members gone before the keyboard's row:
    // the keyboard stays on its member, and the rows in view stay the same
    // people.
    void reloadKeepsThePlace()
    {
        Members m;
        QVERIFY(m.open(N, 0));
        SBPeopleRows* rows = m.rows();
        rows->setFocus();
        rows->setCurrentRow(2500);
        rows->revealCurrent();
        QCoreApplication::processEvents();
        const QString current = rows->keyOf(rows->currentRow());
        const auto [firstBefore, lastBefore] = rows->rowsInView();
        QVERIFY(firstBefore > 2400);
        const QString firstKey = rows->keyOf(firstBefore);

        m.script(100, N - 100, 0); // the first 100 members left
        m.panel->load();
        QVERIFY(waitUntil([&] { return !m.panel->isLoading(); }));
        QCOMPARE(m.panel->members().size(), N - 100);
        QCOMPARE(rows->keyOf(rows->currentRow()), current);
        QCOMPARE(rows->currentRow(), 2400);
        QVERIFY(waitUntil([&] { return rows->keyOf(rows->rowsInView().first) == firstKey; }));
    }

    // --- the inbox ---

    // The bell keeps the first 20 of the alerts the server sends, in its order.
    void inboxKeepsTwentyAlerts()
    {
        Bell b;
        QVERIFY(b.open(0, 0, N));
        QCOMPARE(b.bell->inbox().size(), 20);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(b.bell->inbox().at(i).id, QStringLiteral("al-%1").arg(i));
        QCOMPARE(b.bell->unread(), qint64(N)); // the server's count stands
        b.bell->setOpen(false);
    }

    // Thousands of invitations and transfers: two painted lists, a handful
    // of widgets in the panel; End reaches the last card, Return accepts it.
    void inboxCardsArePainted()
    {
        Bell b;
        QVERIFY(b.open(N, N, N));
        QWidget* content = b.bell->panel()->content();
        QVERIFY2(content->findChildren<QWidget*>().size() < 200,
                 qPrintable(QString::number(content->findChildren<QWidget*>().size())));
        QCOMPARE(b.invites()->rows(), N);
        QCOMPARE(b.transfers()->rows(), N);
        QVERIFY(QAccessible::queryAccessibleInterface(b.invites())->childCount() < 3 * 20);
        QCOMPARE(b.invites()->sentence(N - 1), QStringLiteral("invited you to join Workspace 4999"));
        QCOMPARE(b.transfers()->sentence(0),
                 QStringLiteral("wants to transfer ownership of Lab 0 to you. Billing will move to you on accept."));
        QVERIFY(b.bell->panel()->height() <= InboxPanel::maxHeight);

        InboxCards* cards = b.invites();
        cards->setFocus();
        key(cards, Qt::Key_End);
        QCOMPARE(cards->currentRow(), N - 1);
        QCOMPARE(cards->currentPart(), int(InboxCards::AcceptPart));
        QVERIFY(waitUntil([&] { return cards->rowsInView().second == N - 1; }));
        b.f.server().clearJournal();
        b.f.server().script("POST", "/api/invites/{id}/respond", lp::Reply::raw(204, ""));
        key(cards, Qt::Key_Return);
        QCOMPARE(b.bell->respondingInvite(), std::optional<QString>(QStringLiteral("rin-4999")));
        // The busy card's buttons cannot be pressed.
        QVERIFY(!cards->parts(N - 1).at(InboxCards::AcceptPart).enabled);
        QVERIFY(waitUntil([&] { return !b.bell->respondingInvite(); }));
        QCOMPARE(b.f.server().last().target, QByteArray("/api/invites/rin-4999/respond"));
        QCOMPARE(b.f.server().last().json(), (QJsonObject{{"action", "accept"}}));
        QCOMPARE(cards->rows(), N - 1);

        // A transfer's Decline by the mouse.
        InboxCards* transfers = b.transfers();
        const QRect decline = transfers->parts(0).at(InboxCards::DeclinePart).rect;
        b.f.server().script("POST", "/api/transfers/{id}/respond", lp::Reply::raw(204, ""));
        QTest::mouseClick(transfers, Qt::LeftButton, {}, decline.center());
        QVERIFY(waitUntil([&] { return !b.bell->respondingTransfer(); }));
        QCOMPARE(b.f.server().last().target, QByteArray("/api/transfers/rtr-0/respond"));
        QCOMPARE(b.f.server().last().json(), (QJsonObject{{"action", "reject"}}));
        b.bell->setOpen(false);
    }

    // A poll that comes back with invitations gone before the keyboard's
    // card keeps the keyboard on its invitation.
    void pollKeepsTheCard()
    {
        Bell b;
        QVERIFY(b.open(N, 0, 0));
        InboxCards* cards = b.invites();
        cards->setFocus();
        cards->setCurrent(2500, InboxCards::DeclinePart);
        cards->revealCurrent();
        QCoreApplication::processEvents();
        const auto [firstBefore, lastBefore] = cards->rowsInView();
        QVERIFY(firstBefore > 2400);
        const QString firstKey = cards->keyOf(firstBefore);
        b.script(10, N - 10, 0, 0);
        b.timers.advance(InboxBell::PollMs);
        QVERIFY(b.settle());
        QCOMPARE(cards->rows(), N - 10);
        QCOMPARE(cards->keyOf(cards->currentRow()), QStringLiteral("rin-2500"));
        QCOMPARE(cards->currentPart(), int(InboxCards::DeclinePart));
        QVERIFY(waitUntil([&] { return cards->keyOf(cards->rowsInView().first) == firstKey; }));
        b.bell->setOpen(false);
    }
};

QTEST_MAIN(TestPeopleLists)
#include "tst_peoplelists.moc"
