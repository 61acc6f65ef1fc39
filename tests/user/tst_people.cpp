// Roles, the members panel and the invite and transfer panels: the role
// tables, who may manage whom by standing, the person row, the members load
// and its failure rules, role changes, removals and cancellations (paths and
// bodies in the journal, ids escaped or refused), the two-factor switch, and
// the send panels with their late auto-close.
#include "Accessible.h"
#include "WorkspaceFixture.h"

#include "core/SBRole.h"
#include "core/people/PeopleRules.h"
#include "core/records/people/SBMembers.h"
#include "core/records/people/SBPerson.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBIconButton.h"
#include "kit/panel/SBNote.h"
#include "kit/panel/SBPanelFrame.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/panel/SBTextButton.h"
#include "user/people/SBInvitePanel.h"
#include "user/people/SBMembersPanel.h"
#include "user/people/SBPeopleRows.h"
#include "user/people/SBRadioRow.h"
#include "user/people/SBSwitch.h"
#include "user/people/SBTransferPanel.h"
#include "user/workspaces/WorkspacePopover.h"
#include "user/workspaces/WorkspaceSwitcher.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QAccessible>
#include <QtTest>

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(lp::Reply)

namespace {

using OS = std::optional<QString>;

// The workspace record of the sample list with that slug.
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

// The members panel of one sample workspace, loaded.
struct Members {
    SignedIn f;
    int invites = 0;
    std::unique_ptr<SBMembersPanel> panel;

    bool open(const QString& slug)
    {
        if (!f.ready())
            return false;
        panel = std::make_unique<SBMembersPanel>(sampleWorkspace(f, slug), f.session.get(), [] {}, [this] { ++invites; });
        panel->show();
        return waitUntil([this] { return !panel->isLoading(); });
    }
    SBPeopleRows* rows() const { return panel->rows(); }
    int row(const QString& name) const { return rows()->rowNamed(name); }
    // Whether the row of `name` has the role chip (and the remove button).
    bool managed(const QString& name) const { return rows()->chipPart(row(name)) >= 0; }
    // Presses the role chip of `name`'s row; the menu it opened.
    QMenu* roleMenu(const QString& name) const
    {
        const int r = row(name);
        if (rows()->chipPart(r) < 0)
            return nullptr;
        rows()->press(r, rows()->chipPart(r));
        return rows()->roleMenu();
    }
    // Clicks a part of a row where it is painted.
    void click(int row, int part) const
    {
        const QRect at = rows()->parts(row).value(part).rect;
        QTest::mouseClick(rows(), Qt::LeftButton, {}, at.center());
    }
    std::optional<QString> notice() const { return f.session->notice(); }
};

void typeInto(SBField* field, const QString& text)
{
    field->edit()->selectAll();
    QTest::keyClicks(field->edit(), text);
}

} // namespace

class TestPeople : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("BremloTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_people"));
    }
    void init() { clearStoredWorkspace(); }
    void cleanup() { Timers::install(nullptr); }

    // --- person row ---

    // The person rows: the badge follows the two-factor flag (none when it
    // is unknown, never on an invitation), the signed-in user is "you",
    // and an empty name shows "?" in the avatar.
    void personRows()
    {
        Members m;
        QVERIFY(m.open("acme"));
        SBPeopleRows* rows = m.rows();
        QCOMPARE(rows->badge(m.row("Linus Wu")), OS("No 2FA"));
        QVERIFY(!rows->badge(m.row("Margaret Hamilton")));
        QVERIFY(rows->entry(m.row("Ada Lovelace"))->me);
        QVERIFY(!rows->entry(m.row("Linus Wu"))->me);
        const int wren = m.row(QString());
        QCOMPARE(rows->entry(wren)->kind, SBPeopleRows::Entry::Kind::Invite);
        QVERIFY(!rows->badge(wren));
        QCOMPARE(PeopleRules::initial(QString()), QStringLiteral("?"));
        QCOMPARE(PeopleRules::initial(QStringLiteral("\u00e9mile")), QStringLiteral("\u00c9"));
        // Assistive technology reads a row in view by its person, with the
        // second line (once the panel has laid the rows out).
        QAccessibleInterface* linus = nullptr;
        QVERIFY(waitUntil([&] { return (linus = accessibleNamed(rows, QStringLiteral("Linus Wu"))) != nullptr; }));
        QVERIFY(linus->text(QAccessible::Description).contains(QStringLiteral("No 2FA")));
    }

    // --- members panel ---

    void ownerSeesEverything()
    {
        Members m;
        QVERIFY(m.open("acme"));
        SBMembersPanel* p = m.panel.get();
        QCOMPARE(p->frame()->title(), QStringLiteral("Members"));
        QCOMPARE(*p->frame()->subtitle(), QStringLiteral("Acme \u00B7 5 people"));
        QCOMPARE(p->owner()->id, OS("usr_ada"));
        QCOMPARE(p->members().size(), 4);
        // Only pending invitations, in reply order.
        QCOMPARE(p->sent().size(), 2);
        QCOMPARE(p->sent().at(0).id, QStringLiteral("inv-acme-priya"));
        QVERIFY(!p->require2fa());
        QVERIFY(p->inviteButton());
        // The owner row is "you"; every member row has a chip and a remove button.
        QVERIFY(m.rows()->entry(m.row("Ada Lovelace"))->me);
        int chips = 0;
        for (int r = 0; r < m.rows()->rows(); ++r)
            chips += m.rows()->chipPart(r) >= 0;
        QCOMPARE(chips, 4);
        QMenu* menu = m.roleMenu("Linus Wu");
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Admin"));
        QVERIFY(!menu->actions().at(1)->icon().isNull()); // the current role carries the checkmark
        menu->close();
        // "member" shows as Developer and no entry is checked.
        QCOMPARE(m.rows()->trailingText(m.row("ken")), QStringLiteral("Developer"));
        menu = m.roleMenu("ken");
        for (QAction* a : menu->actions())
            QVERIFY(a->icon().isNull());
        menu->close();
        // Pending rows: meta with the role's label, no badge.
        const SBPeopleRows::Entry* wren = m.rows()->entry(m.row(QString()));
        QVERIFY(wren && wren->kind == SBPeopleRows::Entry::Kind::Invite);
        QCOMPARE(wren->meta, OS("@wren-dev \u00B7 Viewer"));
        QVERIFY(!m.rows()->badge(m.row(QString())));
        // Linus (false) and Margaret (absent) lack two-factor.
        QVERIFY(p->securityText().endsWith(QStringLiteral(" 2 people don't have it on yet and would lose access.")));
        QVERIFY(p->findChild<SBSwitch*>(QStringLiteral("require2faSwitch")));
        QTest::mouseClick(p->inviteButton(), Qt::LeftButton);
        QCOMPARE(m.invites, 1);
    }

    void adminSeesWhatTheyMayManage()
    {
        Members m;
        QVERIFY(m.open("northwind"));
        SBMembersPanel* p = m.panel.get();
        QCOMPARE(p->standing(), PeopleRules::Standing::admin);
        QVERIFY(p->inviteButton());
        QVERIFY(!m.managed("Ada Lovelace")); // own row
        QVERIFY(!m.managed("Sam Rivera"));   // another admin
        QVERIFY(m.managed("Linus Wu"));
        QMenu* jo = m.roleMenu("Jo Bloggs");
        QVERIFY(jo);
        QCOMPARE(jo->actions().size(), 2);
        QCOMPARE(jo->actions().at(0)->text(), QStringLiteral("Developer"));
        jo->close();
        // No switch for an admin: the state as text, and no count.
        QVERIFY(!p->findChild<SBSwitch*>());
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("require2faState"))->text(), QStringLiteral("On"));
        QVERIFY(!p->securityText().contains(QStringLiteral("lose access")));
    }

    void developerSeesTextOnly()
    {
        Members m;
        QVERIFY(m.open("team-blog"));
        SBMembersPanel* p = m.panel.get();
        QVERIFY(!p->inviteButton());
        for (int r = 0; r < m.rows()->rows(); ++r)
            QVERIFY(m.rows()->chipPart(r) < 0 && m.rows()->removePart(r) < 0);
        // The cancel button of a pending invitation is there all the same, and
        // the server's refusal goes to the toast.
        const auto [row, cancel] = m.rows()->find(SBPeopleRows::cancelName());
        QVERIFY(row >= 0);
        m.click(row, cancel);
        QVERIFY(waitUntil([&] { return !p->cancelling(); }));
        QCOMPARE(m.notice(), OS("Only owners and admins can cancel invites."));
        QCOMPARE(p->sent().size(), 1);
    }

    void loadFailures_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("notice");
        QTest::newRow("members") << "/api/projects/{ws}/members" << "members broke";
        QTest::newRow("invites") << "/api/projects/{ws}/invites" << "invites broke";
    }
    void loadFailures()
    {
        QFETCH(QString, failing);
        QFETCH(QString, notice);
        Members m;
        QVERIFY(m.f.ready());
        m.f.server().script("GET", failing, lp::Reply::message(500, notice));
        QVERIFY(m.open("acme"));
        QCOMPARE(m.notice(), OS(notice));
        // Nothing from either reply is applied.
        QVERIFY(m.panel->members().isEmpty());
        QVERIFY(m.panel->sent().isEmpty());
        QVERIFY(!m.panel->owner());
        QCOMPARE(*m.panel->frame()->subtitle(), QStringLiteral("Acme \u00B7 0 people"));
    }

    void changeRole()
    {
        Members m;
        QVERIFY(m.open("acme"));
        m.roleMenu("Linus Wu")->actions().at(2)->trigger(); // Viewer
        QCOMPARE(m.panel->roleSaving(), OS("m-acme-linus"));
        QVERIFY(waitUntil([&] { return !m.panel->roleSaving(); }));
        const auto patches = sent(m.f.server(), "PATCH", "/api/projects/acme/members/");
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches.at(0).target, QByteArray("/api/projects/acme/members/m-acme-linus"));
        QCOMPARE(patches.at(0).json(), (QJsonObject{{"role", "viewer"}}));
        QCOMPARE(m.panel->members().at(1).role, OS("viewer"));

        // A reply without a role keeps the requested one; a reply naming
        // another role wins.
        m.f.server().script("PATCH", "/api/projects/{ws}/members/{id}", lp::Reply::json(QJsonObject{}));
        m.panel->changeRole("m-acme-ken", "admin");
        QVERIFY(waitUntil([&] { return !m.panel->roleSaving(); }));
        QCOMPARE(m.panel->members().at(3).role, OS("admin"));
        m.f.server().script("PATCH", "/api/projects/{ws}/members/{id}",
                            lp::Reply::json(QJsonObject{{"member", QJsonObject{{"role", "developer"}}}}));
        m.panel->changeRole("m-acme-ken", "viewer");
        QVERIFY(waitUntil([&] { return !m.panel->roleSaving(); }));
        QCOMPARE(m.panel->members().at(3).role, OS("developer"));

        // A refusal fills the banner and keeps the role; the next change clears it.
        m.f.server().script("PATCH", "/api/projects/{ws}/members/{id}", lp::Reply::raw(409, "{\"message\": \"\"}"));
        m.panel->changeRole("m-acme-ken", "viewer");
        QVERIFY(waitUntil([&] { return !m.panel->roleSaving(); }));
        QCOMPARE(m.panel->error(), OS("Request failed (409)."));
        QCOMPARE(m.panel->members().at(3).role, OS("developer"));
        m.panel->changeRole("m-acme-ken", "viewer");
        QVERIFY(!m.panel->error());
        QVERIFY(waitUntil([&] { return !m.panel->roleSaving(); }));
    }

    void adminRefusedOnAnAdmin()
    {
        // The server decides: an admin changing another admin is refused.
        Members m;
        QVERIFY(m.open("northwind"));
        m.panel->changeRole("m-nw-sam", "viewer");
        QVERIFY(waitUntil([&] { return !m.panel->roleSaving(); }));
        QCOMPARE(m.panel->error(), OS("Only the owner can manage an admin."));
    }

    void removeMember()
    {
        Members m;
        QVERIFY(m.open("acme"));
        const int margaret = m.row("Margaret Hamilton");
        QCOMPARE(m.rows()->removePart(margaret), m.rows()->partNamed(margaret, QStringLiteral("Remove Margaret Hamilton")));
        m.click(margaret, m.rows()->removePart(margaret)); // at once, no confirmation
        QCOMPARE(m.panel->removing(), OS("m-acme-margaret"));
        QVERIFY(waitUntil([&] { return !m.panel->removing(); }));
        const auto deletes = sent(m.f.server(), "DELETE", "/api/projects/acme/members/");
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.at(0).target, QByteArray("/api/projects/acme/members/m-acme-margaret"));
        QCOMPARE(deletes.at(0).body, QByteArray("{}"));
        QCOMPARE(m.panel->members().size(), 3);
        QCOMPARE(*m.panel->frame()->subtitle(), QStringLiteral("Acme \u00B7 4 people"));
    }

    void idsInDeletePaths_data()
    {
        QTest::addColumn<bool>("invite");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("target"); // empty: nothing may be sent
        QTest::newRow("member dot-dot is refused") << false << ".." << QByteArray();
        QTest::newRow("member dot is refused") << false << "." << QByteArray();
        QTest::newRow("member empty is refused") << false << "" << QByteArray();
        QTest::newRow("member slash is escaped") << false << "a/b" << QByteArray("/api/projects/acme/members/a%2Fb");
        QTest::newRow("invite dot-dot is refused") << true << ".." << QByteArray();
        QTest::newRow("invite space is escaped") << true << "x y" << QByteArray("/api/invites/x%20y");
    }
    void idsInDeletePaths()
    {
        QFETCH(bool, invite);
        QFETCH(QString, id);
        QFETCH(QByteArray, target);
        Members m;
        QVERIFY(m.open("acme"));
        m.f.server().clearJournal();
        if (invite)
            m.panel->cancelInvite(id);
        else
            m.panel->remove(id);
        QVERIFY(waitUntil([&] { return !m.panel->removing() && !m.panel->cancelling(); }));
        // A later request proves the refused one never left.
        QVERIFY(sendAndWait(m.f.session->api(), "/projects").ok());
        const auto deletes = sent(m.f.server(), "DELETE", "/api/");
        if (target.isEmpty()) {
            QVERIFY(deletes.isEmpty());
            QCOMPARE(m.notice(), OS("The address of the request is not valid."));
        } else {
            QCOMPARE(deletes.size(), 1);
            QCOMPARE(deletes.at(0).target, target);
            QVERIFY(m.notice()); // the server knows no such id
        }
        QCOMPARE(m.panel->members().size(), 4);
        QCOMPARE(m.panel->sent().size(), 2);
    }

    void cancelInvite()
    {
        Members m;
        QVERIFY(m.open("acme"));
        m.panel->cancelInvite("inv-acme-priya");
        QVERIFY(waitUntil([&] { return !m.panel->cancelling(); }));
        QCOMPARE(sent(m.f.server(), "DELETE", "/api/invites/").at(0).target, QByteArray("/api/invites/inv-acme-priya"));
        QCOMPARE(m.panel->sent().size(), 1);
        m.panel->cancelInvite("inv-acme-wren");
        QVERIFY(waitUntil([&] { return !m.panel->cancelling(); }));
        QVERIFY(m.panel->sent().isEmpty());
        // With none left the section goes.
        QCOMPARE(m.rows()->rows(), 5); // the owner and the members, no label
        for (int r = 0; r < m.rows()->rows(); ++r)
            QVERIFY(m.rows()->entry(r)->kind != SBPeopleRows::Entry::Kind::InvitesLabel);
    }

    void requireTwoFactor()
    {
        Members m;
        QVERIFY(m.open("acme"));
        auto* sw = m.panel->findChild<SBSwitch*>(QStringLiteral("require2faSwitch"));
        QTest::mouseClick(sw, Qt::LeftButton);
        QVERIFY(m.panel->isSaving2fa());
        QVERIFY(!m.panel->require2fa()); // never moved before the server took it
        QVERIFY(waitUntil([&] { return !m.panel->isSaving2fa(); }));
        QVERIFY(m.panel->require2fa());
        const auto puts = sent(m.f.server(), "PUT", "/api/projects/acme/security");
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.at(0).json(), (QJsonObject{{"require2fa", true}}));
        QVERIFY(m.panel->securityText().startsWith(QStringLiteral("People without two-factor")));

        m.f.server().script("PUT", "/api/projects/{ws}/security", lp::Reply::message(403, "Not today."));
        m.panel->setRequire2fa(false);
        QVERIFY(waitUntil([&] { return !m.panel->isSaving2fa(); }));
        QVERIFY(m.panel->require2fa());
        QCOMPARE(m.panel->error(), OS("Not today."));
    }

    // The switch reads as a checkable control in the state the server gave,
    // and assistive technology flips it through the same request as a click.
    void requireTwoFactorReadsAsASwitch()
    {
        Members m;
        QVERIFY(m.open("acme"));
        auto* sw = m.panel->findChild<SBSwitch*>(QStringLiteral("require2faSwitch"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(sw);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Require two-factor authentication"));
        QVERIFY(iface->state().checkable);
        QCOMPARE(bool(iface->state().checked), m.panel->require2fa());
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(m.panel->isSaving2fa());
        QVERIFY(waitUntil([&] { return !m.panel->isSaving2fa(); }));
        QVERIFY(m.panel->require2fa());
        sw = m.panel->findChild<SBSwitch*>(QStringLiteral("require2faSwitch"));
        QVERIFY(QAccessible::queryAccessibleInterface(sw)->state().checked);
        QCOMPARE(sent(m.f.server(), "PUT", "/api/projects/acme/security").size(), 1);
    }

    // --- invite and transfer panels ---

    // The role rows read as radio buttons, the chosen one checked; choosing
    // one through assistive technology chooses it as a click does.
    void inviteRolesReadAsRadioButtons()
    {
        SignedIn f;
        QVERIFY(f.ready());
        SBInvitePanel panel(sampleWorkspace(f, "acme"), f.session.get(), [] {});
        panel.show();
        auto states = [&] {
            QStringList out;
            for (SBRadioRow* r : panel.roleRows()) {
                QAccessibleInterface* i = QAccessible::queryAccessibleInterface(r);
                out << QStringLiteral("%1 %2 %3")
                           .arg(i->text(QAccessible::Name), i->role() == QAccessible::RadioButton ? "radio" : "other",
                                i->state().checked ? "checked" : "-");
            }
            return out.join(QStringLiteral("; "));
        };
        QCOMPARE(states(), QStringLiteral("Admin radio -; Developer radio checked; Viewer radio -"));
        QAccessible::queryAccessibleInterface(panel.roleRows().at(2))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(panel.role(), QStringLiteral("viewer"));
        QCOMPARE(states(), QStringLiteral("Admin radio -; Developer radio -; Viewer radio checked"));
        panel.setRole(QStringLiteral("admin"));
        QCOMPARE(states(), QStringLiteral("Admin radio checked; Developer radio -; Viewer radio -"));
    }

    void inviteSends()
    {
        SignedIn f;
        QVERIFY(f.ready());
        ManualTimers timers;
        Timers::install(&timers);
        int closed = 0;
        SBInvitePanel panel(sampleWorkspace(f, "acme"), f.session.get(), [&] { ++closed; });
        panel.show();
        QCOMPARE(panel.offeredRoles(), (QStringList{"admin", "developer", "viewer"}));
        QCOMPARE(panel.role(), QStringLiteral("developer"));
        QVERIFY(panel.sendButton()->isDisabled());
        panel.field()->edit()->setText(QStringLiteral(" \n "));
        QVERIFY(panel.sendButton()->isDisabled());
        QTest::keyClick(panel.field()->edit(), Qt::Key_Return);
        QVERIFY(!panel.isInviting());

        typeInto(panel.field(), QStringLiteral("  jobloggs "));
        QTest::mouseClick(panel.roleRows().at(2), Qt::LeftButton); // Viewer
        QCOMPARE(panel.role(), QStringLiteral("viewer"));
        QTest::keyClick(panel.field()->edit(), Qt::Key_Return);
        QVERIFY(panel.isInviting());
        QCOMPARE(panel.sendButton()->shownTitle(), QStringLiteral("Sending"));
        QVERIFY(waitUntil([&] { return panel.success().has_value(); }));
        const auto posts = sent(f.server(), "POST", "/api/projects/acme/invites");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.at(0).json(), (QJsonObject{{"githubUsername", "jobloggs"}, {"role", "viewer"}}));
        // The reply's invitee name, the field empty, still busy for the pause.
        QCOMPARE(panel.success(), OS("Invite sent to Jo Bloggs as Viewer."));
        QVERIFY(panel.field()->text().isEmpty());
        QVERIFY(panel.isInviting());
        timers.advance(1999);
        QCOMPARE(closed, 0);
        QVERIFY(panel.success());
        timers.advance(1);
        QCOMPARE(closed, 1);
        QVERIFY(!panel.success());
        QVERIFY(!panel.isInviting());
    }

    void inviteFailures()
    {
        SignedIn f;
        QVERIFY(f.ready());
        ManualTimers timers;
        Timers::install(&timers);
        SBInvitePanel panel(sampleWorkspace(f, "northwind"), f.session.get(), [] {});
        QCOMPARE(panel.offeredRoles(), (QStringList{"developer", "viewer"}));
        typeInto(panel.field(), QStringLiteral("nobody-here"));
        panel.send();
        QVERIFY(waitUntil([&] { return !panel.isInviting(); }));
        QCOMPARE(panel.error(), OS("No Bremlo account is signed in with GitHub as @nobody-here."));
        QCOMPARE(panel.field()->text(), QStringLiteral("nobody-here"));
        QTest::keyClick(panel.field()->edit(), Qt::Key_X);
        QVERIFY(!panel.error());

        // A 2xx that is not the reply's shape is a failure, not a success.
        f.server().script("POST", "/api/projects/{ws}/invites", lp::Reply::raw(200, ""));
        panel.send();
        QVERIFY(waitUntil([&] { return !panel.isInviting(); }));
        QCOMPARE(panel.error(), OS("Unexpected response from /projects/northwind/invites."));
        QVERIFY(!panel.success());
        // "{}" is a success and names the typed user.
        f.server().script("POST", "/api/projects/{ws}/invites", lp::Reply::json(QJsonObject{}));
        panel.send();
        QVERIFY(waitUntil([&] { return panel.success().has_value(); }));
        QCOMPARE(panel.success(), OS("Invite sent to nobody-herex as Developer."));
    }

    void transferSends()
    {
        SignedIn f;
        QVERIFY(f.ready());
        ManualTimers timers;
        Timers::install(&timers);
        int closed = 0;
        SBTransferPanel panel(sampleWorkspace(f, "acme"), f.session.get(), [&] { ++closed; });
        QCOMPARE(panel.frame()->title(), QStringLiteral("Transfer ownership"));
        // Ownership goes only to a member.
        typeInto(panel.field(), QStringLiteral("jobloggs"));
        panel.send();
        QVERIFY(waitUntil([&] { return !panel.isSending(); }));
        QVERIFY(panel.error()->contains(QStringLiteral("must be a member")));
        // A leading "@" is sent as typed and shows twice; the body of a 2xx is not read.
        f.server().script("POST", "/api/projects/{ws}/transfer", lp::Reply::raw(202, ""));
        panel.field()->edit()->setText(QStringLiteral("\t@grace\n"));
        panel.send();
        QVERIFY(waitUntil([&] { return panel.success().has_value(); }));
        QCOMPARE(sent(f.server(), "POST", "/api/projects/acme/transfer").last().json(),
                 (QJsonObject{{"githubUsername", "@grace"}}));
        QCOMPARE(panel.success(), OS("Transfer sent to @@grace. Billing stays with you until they accept."));
        timers.advance(2499);
        QCOMPARE(closed, 0);
        timers.advance(1);
        QCOMPARE(closed, 1);
    }

    void cancelDuringThePauseClosesOnce()
    {
        SignedIn f;
        QVERIFY(f.ready());
        ManualTimers timers;
        Timers::install(&timers);
        int closed = 0;
        SBTransferPanel panel(sampleWorkspace(f, "acme"), f.session.get(), [&] { ++closed; });
        typeInto(panel.field(), QStringLiteral("grace"));
        panel.send();
        QVERIFY(waitUntil([&] { return panel.success().has_value(); }));
        QTest::mouseClick(panel.cancelButton(), Qt::LeftButton);
        QCOMPARE(closed, 1);
        timers.advance(2500);
        QCOMPARE(closed, 1); // the late close does not act for a panel already closed
    }

    // The late auto-close must not close the panel the user opened meanwhile.
    void lateAutoCloseLeavesTheNewPanel_data()
    {
        QTest::addColumn<bool>("transfer");
        QTest::newRow("invite") << false;
        QTest::newRow("transfer") << true;
    }
    void lateAutoCloseLeavesTheNewPanel()
    {
        QFETCH(bool, transfer);
        SignedIn f;
        QVERIFY(f.ready());
        ManualTimers timers;
        Timers::install(&timers);
        f.nav.setWorkspace(sampleWorkspace(f, "acme"));
        WorkspaceSwitcher sw(f.session.get(), &f.nav);
        sw.show();
        sw.setOpen(true);
        sw.setPanel(transfer ? SBPanel::transfer : SBPanel::invite);
        QWidget* view = sw.popover()->panelView();
        QVERIFY(view);
        if (transfer) {
            auto* p = qobject_cast<SBTransferPanel*>(view);
            typeInto(p->field(), QStringLiteral("grace"));
            p->send();
            QVERIFY(waitUntil([&] { return p->success().has_value(); }));
        } else {
            auto* p = qobject_cast<SBInvitePanel*>(view);
            typeInto(p->field(), QStringLiteral("priyan"));
            f.server().script("POST", "/api/projects/{ws}/invites", lp::Reply::json(QJsonObject{}));
            p->send();
            QVERIFY(waitUntil([&] { return p->success().has_value(); }));
        }
        // The user opens the members panel during the pause.
        sw.setPanel(SBPanel::members);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* members = qobject_cast<SBMembersPanel*>(sw.popover()->panelView());
        QVERIFY(members);
        // The popover grows with the loaded list.
        QVERIFY(waitUntil([&] { return !members->isLoading(); }));
        QVERIFY(waitUntil([&] { return sw.popover()->height() >= members->frame()->sizeHint().height(); }));
        timers.advance(3000);
        QCOMPARE(sw.panel(), std::optional<SBPanel>(SBPanel::members));
        QVERIFY(qobject_cast<SBMembersPanel*>(sw.popover()->panelView()));

        // Without a change of panel the same close does act.
        sw.setPanel(SBPanel::transfer);
        auto* p = qobject_cast<SBTransferPanel*>(sw.popover()->panelView());
        typeInto(p->field(), QStringLiteral("grace"));
        p->send();
        QVERIFY(waitUntil([&] { return p->success().has_value(); }));
        timers.advance(2500);
        QVERIFY(!sw.panel());
        sw.setOpen(false);
    }
};

QTEST_MAIN(TestPeople)
#include "tst_people.moc"
