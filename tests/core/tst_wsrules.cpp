// The workspace list's and the people panels' decisions without widgets:
// display order, search, section labels and role lines; the role tables, who
// may manage whom by standing, the panels' texts and the member records.
#include "WorkspaceFixture.h"

#include "core/SBRole.h"
#include "core/people/PeopleRules.h"
#include "core/Text.h"
#include "core/records/people/SBMembers.h"
#include "core/records/people/SBPerson.h"
#include "core/workspaces/WorkspaceRules.h"

#include <QtTest>

using Overrides = WorkspaceRules::PinOverrides;
using Standing = PeopleRules::Standing;
using OS = std::optional<QString>;

// Qt Test carries column values in QVariant, so QFETCH needs these types known to the meta-type
// system. The declarations have to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(PeopleRules::Standing)
Q_DECLARE_METATYPE(QList<std::optional<bool>>)

namespace {

// Five workspaces "w0".."w4"; `pinned` lists the server-pinned positions.
QList<Workspace> five(const QList<int>& pinned)
{
    // The positions say only which workspaces are pinned, not in what order: {3, 1} gives the same
    // list as {1, 3}. The others get no pin value at all rather than false, and the ids "id0" to
    // "id4" are the keys the overrides use.
    QList<Workspace> out;
    for (int i = 0; i < 5; ++i)
        out.append(makeWorkspace(QStringLiteral("id%1").arg(i), QStringLiteral("w%1").arg(i),
                                 pinned.contains(i) ? std::optional<bool>(true) : std::nullopt));
    return out;
}

// Lines as text: labels in brackets, rows as their slug (with "*" when pinned).
QStringList render(const QList<WorkspaceRules::Line>& lines)
{
    QStringList out;
    // The star comes from the line's own pinned flag and not from the workspace, so it shows the
    // pin after local overrides were applied.
    for (const auto& l : lines)
        out << (l.kind == WorkspaceRules::Line::Kind::Label ? QLatin1Char('[') + l.label + QLatin1Char(']')
                                                             : l.workspace.slug + (l.pinned ? QStringLiteral("*") : QString()));
    return out;
}

} // namespace

// Qt Test runs a slot once for each row that the function of the same name with _data has added. A
// column's name and type must match the QFETCH in the slot, and the values of a row must follow
// the order of the columns.
class TestWorkspaceRules : public QObject {
    Q_OBJECT
private slots:
    void order_data()
    {
        QTest::addColumn<QList<int>>("serverPinned");
        QTest::addColumn<Overrides>("overrides");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("lines");

        // Pinning moves w1 and w3 to the front but keeps them in list order, and the remaining
        // three keep theirs.
        QTest::newRow("pinned at 3 and 1 come first, in server order")
            << QList<int>{3, 1} << Overrides{} << QString()
            << QStringList{"[Pinned]", "w1*", "w3*", "[All workspaces]", "w0", "w2", "w4"};
        // A label appears only when there are rows below it. With no pins the "Pinned" label is
        // left out, and in the next row the other one is.
        QTest::newRow("nothing pinned starts with all workspaces")
            << QList<int>{} << Overrides{} << QString()
            << QStringList{"[All workspaces]", "w0", "w1", "w2", "w3", "w4"};
        QTest::newRow("only pinned shows only the pinned label")
            << QList<int>{0, 1, 2, 3, 4} << Overrides{} << QString()
            << QStringList{"[Pinned]", "w0*", "w1*", "w2*", "w3*", "w4*"};
        // The override is looked up by id, so "id4" moves w4 out of the lower block even though
        // the server sent no pin for it.
        QTest::newRow("a local pin joins the end of the pinned block, not the top")
            << QList<int>{1} << Overrides{{"id4", true}} << QString()
            << QStringList{"[Pinned]", "w1*", "w4*", "[All workspaces]", "w0", "w2", "w3"};
        // Unpinned locally, w2 goes back between w0 and w3, not to the top or the end of the lower
        // block.
        QTest::newRow("a local unpin returns to its server position")
            << QList<int>{1, 2} << Overrides{{"id2", false}} << QString()
            << QStringList{"[Pinned]", "w1*", "[All workspaces]", "w0", "w2", "w3", "w4"};
        // The query matches all five names whatever their case. The pinned ones still come first
        // and keep their star; only the labels go.
        QTest::newRow("a search shows no labels, even when all matches are pinned")
            << QList<int>{3, 1} << Overrides{} << QStringLiteral("W")
            << QStringList{"w1*", "w3*", "w0", "w2", "w4"};
        QTest::newRow("a search narrows the rows")
            << QList<int>{3} << Overrides{} << QStringLiteral("3") << QStringList{"w3*"};
        // The query is not trimmed, so the blank has to occur in the name as well.
        QTest::newRow("a leading space does not match")
            << QList<int>{} << Overrides{} << QStringLiteral(" w") << QStringList{};
    }
    void order()
    {
        QFETCH(QList<int>, serverPinned);
        QFETCH(Overrides, overrides);
        QFETCH(QString, query);
        QFETCH(QStringList, lines);
        // The same overrides go into both steps: ordered() uses them to place the rows, lines() to
        // mark and label them. With different ones a row could carry a star outside the pinned
        // block.
        const auto ordered = WorkspaceRules::ordered(five(serverPinned), overrides);
        QCOMPARE(render(WorkspaceRules::lines(ordered, query, overrides)), lines);
    }

    void effectivePin_data()
    {
        QTest::addColumn<std::optional<bool>>("server");
        QTest::addColumn<Overrides>("overrides");
        QTest::addColumn<bool>("pinned");
        // The server's value has three states, and an absent one counts as not pinned unless a
        // local entry says otherwise.
        QTest::newRow("absent counts as not pinned") << std::optional<bool>() << Overrides{} << false;
        QTest::newRow("server pinned") << std::optional<bool>(true) << Overrides{} << true;
        // A local false is a decision of its own and not the same as a missing entry; it has to
        // win over the server's true.
        QTest::newRow("local entry wins over server true") << std::optional<bool>(true) << Overrides{{"x", false}} << false;
        QTest::newRow("local entry wins over absent") << std::optional<bool>() << Overrides{{"x", true}} << true;
        // The workspace tested has the id "x", so an entry for "y" must leave the server's value
        // in force.
        QTest::newRow("another id's entry does not count") << std::optional<bool>(true) << Overrides{{"y", false}} << true;
    }
    void effectivePin()
    {
        QFETCH(std::optional<bool>, server);
        QFETCH(Overrides, overrides);
        QFETCH(bool, pinned);
        QCOMPARE(WorkspaceRules::isPinned(makeWorkspace("x", "x", server), overrides), pinned);
    }

    void matching_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("empty query") << "Acme" << "" << true;
        QTest::newRow("upper query, lower name") << "acme labs" << "LABS" << true;
        QTest::newRow("lower query, upper name") << "ACME" << "cm" << true;
        QTest::newRow("leading space kept") << "Acme" << " a" << false;
        QTest::newRow("space inside kept") << "Acme Labs" << "e l" << true;
        // Case is ignored beyond ASCII too: the small é in the query finds the capital É.
        QTest::newRow("accented letters") << "Équipe" << "éq" << true;
    }
    void matching()
    {
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        // The name is replaced after the workspace is built, so a match can come from the name
        // alone and not from the slug.
        Workspace w = makeWorkspace("id", "only-in-slug");
        w.name = name;
        QCOMPARE(WorkspaceRules::matches(w, query), matches);
    }

    void slugIsNotSearched()
    {
        Workspace w = makeWorkspace("id", "secret-slug");
        w.name = QStringLiteral("Acme");
        QVERIFY(!WorkspaceRules::matches(w, QStringLiteral("secret")));
    }

    void firstMatch()
    {
        // With w2 and w4 pinned the order is w2, w4, w0, w1, w3. The empty query matches
        // everything and so gives the first of these, w2, while "1" passes over the pinned ones to
        // reach w1.
        const auto ordered = WorkspaceRules::ordered(five({2, 4}), {});
        QCOMPARE(WorkspaceRules::firstMatch(ordered, QString())->slug, QStringLiteral("w2"));
        QCOMPARE(WorkspaceRules::firstMatch(WorkspaceRules::ordered(five({}), {}), QString())->slug, QStringLiteral("w0"));
        QCOMPARE(WorkspaceRules::firstMatch(ordered, QStringLiteral("1"))->slug, QStringLiteral("w1"));
        // No match gives an empty optional, which a caller has to test before reading the slug.
        QVERIFY(!WorkspaceRules::firstMatch(ordered, QStringLiteral("zzz")));
    }

    void texts()
    {
        // The wording does not change with the number: one workspace still reads "1 workspaces".
        QCOMPARE(WorkspaceRules::countLine(1), QStringLiteral("1 workspaces \u00B7 switch, pin or manage"));
        QCOMPARE(WorkspaceRules::countLine(0), QStringLiteral("0 workspaces \u00B7 switch, pin or manage"));
        QCOMPARE(WorkspaceRules::noMatchLine(QStringLiteral("zz")), QStringLiteral("No workspace matches \u201Czz\u201D."));
        QCOMPARE(WorkspaceRules::avatarLetter(QStringLiteral("acme")), QStringLiteral("A"));
        // An empty name gives an empty letter here, unlike PeopleRules::initial(), which gives a
        // question mark.
        QCOMPARE(WorkspaceRules::avatarLetter(QString()), QString());
        QCOMPARE(WorkspaceRules::avatarLetter(QStringLiteral("\u00E9t\u00E9")), QStringLiteral("\u00C9"));
    }

    void nextAfterDelete()
    {
        // The list passed in still holds the deleted workspace, and the answer is the first entry
        // that is another one: deleting "a" gives "b", deleting "b" gives "a" and not "c".
        const QList<Workspace> list{makeWorkspace("1", "a"), makeWorkspace("2", "b"), makeWorkspace("3", "c")};
        QCOMPARE(WorkspaceRules::nextAfterDelete(list, list.at(0))->slug, QStringLiteral("b"));
        QCOMPARE(WorkspaceRules::nextAfterDelete(list, list.at(1))->slug, QStringLiteral("a"));
        // When the deleted workspace was the only one, or the list is empty, there is nowhere to
        // go and the optional is empty.
        QVERIFY(!WorkspaceRules::nextAfterDelete({list.at(2)}, list.at(2)));
        QVERIFY(!WorkspaceRules::nextAfterDelete({}, list.at(2)));
    }

    void roleLine_data()
    {
        QTest::addColumn<std::optional<bool>>("isOwner");
        QTest::addColumn<std::optional<QString>>("role");
        QTest::addColumn<std::optional<QString>>("ownerName");
        QTest::addColumn<QString>("line");
        using OB = std::optional<bool>;
        using OS = std::optional<QString>;
        // The isOwner flag is looked at first. With it set, neither the role "viewer" nor the name
        // of an owner shows in the line.
        QTest::newRow("owner ignores role and owner") << OB(true) << OS("viewer") << OS("X") << "Owner";
        QTest::newRow("admin shared by") << OB() << OS("admin") << OS("X") << "Admin \u00B7 shared by X";
        QTest::newRow("absent role reads developer") << OB() << OS() << OS("X") << "Developer \u00B7 shared by X";
        QTest::newRow("member reads developer") << OB(false) << OS("member") << OS() << "Developer";
        // Roles are compared by exact case, so "Admin" is an unknown role and falls back to the
        // same word as an absent one.
        QTest::newRow("capital Admin is unknown") << OB(false) << OS("Admin") << OS() << "Developer";
        // An empty owner name is treated like a missing one; otherwise the line would end in
        // "shared by" with nothing after it.
        QTest::newRow("viewer with empty owner name") << OB(false) << OS("viewer") << OS("") << "Viewer";
        QTest::newRow("owner role string without isOwner") << OB(false) << OS("owner") << OS() << "Owner";
    }
    void roleLine()
    {
        QFETCH(std::optional<bool>, isOwner);
        QFETCH(std::optional<QString>, role);
        QFETCH(std::optional<QString>, ownerName);
        QFETCH(QString, line);
        Workspace w = makeWorkspace("id", "s", std::nullopt, isOwner, role);
        // A row without an owner name gets no owner record at all, while the row with "" gets a
        // record whose name is empty. Both must leave out the sharing part.
        if (ownerName)
            w.owner = Workspace::Owner{std::nullopt, ownerName, QStringLiteral("e@x.example")};
        QCOMPARE(SBRole::describe(w), line);
    }

    void roleTables()
    {
        QCOMPARE(SBRole::name(std::nullopt), QStringLiteral("Developer"));
        QCOMPARE(SBRole::name(QStringLiteral("viewer")), QStringLiteral("Viewer"));
        // Hints exist for admin, developer and viewer only. "owner" and "member" are labelled
        // roles but have no hint, so code that looks one up must cope with a missing entry.
        QVERIFY(!SBRole::hint().contains(QStringLiteral("owner")));
        QVERIFY(!SBRole::hint().contains(QStringLiteral("member")));
        QCOMPARE(SBRole::hint().size(), 3);
        // An owner record without a name: the e-mail is never used in its place.
        Workspace w = makeWorkspace("id", "s", std::nullopt, std::nullopt, QStringLiteral("viewer"));
        w.owner = Workspace::Owner{QStringLiteral("u"), std::nullopt, QStringLiteral("e@x.example")};
        QCOMPARE(SBRole::describe(w), QStringLiteral("Viewer"));
    }

    // ---- people: roles, standing, texts and records ----

    void peopleRoleTables_data()
    {
        QTest::addColumn<OS>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasLabel");
        QTest::addColumn<QString>("hintStart");
        QTest::newRow("owner") << OS("owner") << "Owner" << true << "";
        QTest::newRow("admin") << OS("admin") << "Admin" << true << "Everything except deleting";
        QTest::newRow("developer") << OS("developer") << "Developer" << true << "Deploys, restarts";
        QTest::newRow("viewer") << OS("viewer") << "Viewer" << true << "Read only.";
        // This row and the unknown ones below read "Developer" for different reasons: "member" has
        // an entry of its own in the label table, the others get the fallback.
        QTest::newRow("member reads developer, no hint") << OS("member") << "Developer" << true << "";
        QTest::newRow("absent") << OS() << "Developer" << false << "";
        QTest::newRow("capital Admin is outside the table") << OS("Admin") << "Developer" << false << "";
        QTest::newRow("unknown") << OS("billing") << "Developer" << false << "";
    }

    void peopleRoleTables()
    {
        QFETCH(OS, role);
        QFETCH(QString, name);
        QFETCH(bool, hasLabel);
        QFETCH(QString, hintStart);
        QCOMPARE(SBRole::name(role), name);
        // The name alone can't show whether a role is in the table, as unknown roles get a name
        // too. An absent role is never looked up.
        QCOMPARE(role && SBRole::label().contains(*role), hasLabel);
        const QString hint = role ? SBRole::hint().value(*role) : QString();
        // An empty hintStart means that there must be no hint. This needs its own check, because
        // each string starts with the empty string and the prefix test would prove nothing.
        QCOMPARE(hint.isEmpty(), hintStart.isEmpty());
        QVERIFY(hintStart.isEmpty() || hint.startsWith(hintStart));
        // These two take a plain string, so an absent role is passed as an empty one. It must give
        // the same results as the optional did: no hint, and "Developer" as the label.
        QCOMPARE(PeopleRules::hintOr(role.value_or(QString())), hint);
        QCOMPARE(PeopleRules::labelOr(role.value_or(QString())), name);
    }

    void manageByStanding_data()
    {
        QTest::addColumn<Standing>("standing");
        QTest::addColumn<bool>("me");
        QTest::addColumn<OS>("role");
        QTest::addColumn<bool>("manage");
        QTest::newRow("owner manages an admin") << Standing::owner << false << OS("admin") << true;
        QTest::newRow("owner manages a viewer") << Standing::owner << false << OS("viewer") << true;
        // The person's own row is refused whatever the role, so owners and admins can't change or
        // remove themselves by this rule.
        QTest::newRow("owner never their own row") << Standing::owner << true << OS("developer") << false;
        QTest::newRow("admin manages a developer") << Standing::admin << false << OS("developer") << true;
        QTest::newRow("admin manages a member") << Standing::admin << false << OS("member") << true;
        // For an admin the test is whether the other person is an admin, not whether the role is a
        // known one. A row without a role can therefore be managed.
        QTest::newRow("admin manages a row without role") << Standing::admin << false << OS() << true;
        QTest::newRow("admin never another admin") << Standing::admin << false << OS("admin") << false;
        QTest::newRow("admin never their own row") << Standing::admin << true << OS("viewer") << false;
        // Everyone who is neither owner nor admin shares one standing, which may manage nobody.
        QTest::newRow("developer manages nothing") << Standing::other << false << OS("viewer") << false;
        QTest::newRow("viewer manages nothing") << Standing::other << false << OS() << false;
    }

    void manageByStanding()
    {
        QFETCH(Standing, standing);
        QFETCH(bool, me);
        QFETCH(OS, role);
        QFETCH(bool, manage);
        QCOMPARE(PeopleRules::mayManage(standing, me, role), manage);
    }

    void standingAndChoices()
    {
        // The owner flag wins over the role, as it does in the role line: a workspace with isOwner
        // set and the role "viewer" still gives the owner's standing.
        QCOMPARE(PeopleRules::standing(makeWorkspace("1", "a", {}, true, QStringLiteral("viewer"))), Standing::owner);
        QCOMPARE(PeopleRules::standing(makeWorkspace("1", "a", {}, std::nullopt, QStringLiteral("admin"))), Standing::admin);
        // The capital letter makes this an unknown role, and an unknown role gives no rights, just
        // as a missing one doesn't.
        QCOMPARE(PeopleRules::standing(makeWorkspace("1", "a", {}, false, QStringLiteral("Admin"))), Standing::other);
        QCOMPARE(PeopleRules::standing(makeWorkspace("1", "a", {}, false, std::nullopt)), Standing::other);
        QCOMPARE(PeopleRules::roleChoices(Standing::owner), (QStringList{"admin", "developer", "viewer"}));
        // An admin can't hand out the admin role, which fits the rule that an admin may not manage
        // another admin.
        QCOMPARE(PeopleRules::roleChoices(Standing::admin), (QStringList{"developer", "viewer"}));
        QVERIFY(PeopleRules::roleChoices(Standing::other).isEmpty());
        // inviteRoles() takes the workspace rather than a standing, and for owners and admins it
        // has to offer the same roles as roleChoices().
        QCOMPARE(PeopleRules::inviteRoles(makeWorkspace("1", "a", {}, true)), (QStringList{"admin", "developer", "viewer"}));
        QCOMPARE(PeopleRules::inviteRoles(makeWorkspace("1", "a", {}, std::nullopt, QStringLiteral("admin"))),
                 (QStringList{"developer", "viewer"}));
    }

    void peopleTexts()
    {
        // The first flag leaves the count out. The second adds one person to it, so 0 becomes "1
        // people" in the next line, while 2 without the flag stays 2.
        QCOMPARE(PeopleRules::membersSubtitle("Acme", true, true, 3), QStringLiteral("Acme"));
        QCOMPARE(PeopleRules::membersSubtitle("Acme", false, true, 0), QStringLiteral("Acme \u00B7 1 people"));
        QCOMPARE(PeopleRules::membersSubtitle("Acme", false, false, 2), QStringLiteral("Acme \u00B7 2 people"));
        // Without a person the "@" still stands, with nothing after it, and a known role follows
        // as its label.
        QCOMPARE(PeopleRules::inviteMeta(std::nullopt, QStringLiteral("viewer")), QStringLiteral("@ \u00B7 Viewer"));
        // An unknown role is left out here, where SBRole::name() would have fallen back to
        // "Developer".
        QCOMPARE(PeopleRules::inviteMeta(SBPerson{{}, {}, {}, QStringLiteral("wren"), {}}, QStringLiteral("owner-ish")),
                 QStringLiteral("@wren"));
        QCOMPARE(PeopleRules::inviteMeta(SBPerson{}, std::nullopt), QStringLiteral("@"));
        // The two lines differ for a person without a user name: memberMeta() gives no line at
        // all, inviteMeta() gives a bare "@".
        QVERIFY(!PeopleRules::memberMeta(SBPerson{}));
        QCOMPARE(*PeopleRules::memberMeta(SBPerson{{}, {}, {}, QStringLiteral("grace"), {}}), QStringLiteral("@grace"));
        // A user name of megabytes: the line under a name holds what can be read.
        const QString huge(1 << 20, QLatin1Char('g'));
        QVERIFY(PeopleRules::memberMeta(SBPerson{{}, {}, {}, huge, {}})->size() < 2 * Text::ShownEnd);
        // The user name has to be shortened before the role is added. Cutting the finished line
        // instead would lose the role at its end.
        QVERIFY(PeopleRules::inviteMeta(SBPerson{{}, {}, {}, huge, {}}, QStringLiteral("viewer")).endsWith(
            QStringLiteral("\u00B7 Viewer")));
        QVERIFY(PeopleRules::inviteMeta(SBPerson{{}, {}, {}, huge, {}}, std::nullopt).size() < 2 * Text::ShownEnd);
    }

    void securityText_data()
    {
        QTest::addColumn<bool>("require");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QList<std::optional<bool>>>("twoFactor");
        QTest::addColumn<QString>("text");
        const QString off = QStringLiteral("Everyone here signs in with an authenticator app.");
        const QString on = QStringLiteral("People without two-factor can't open this workspace until they turn it on.");
        using L = QList<std::optional<bool>>;
        // One of the two lacks two-factor, so the sentence is in the singular: "1 person doesn't".
        QTest::newRow("owner, one without") << false << true << L{true, false} << off + " 1 person doesn't have it on yet and would lose access.";
        // An unknown state counts as not having it, so the absent value and the false make 2, and
        // the wording changes to the plural.
        QTest::newRow("owner, absent counts") << false << true << L{std::nullopt, false, true}
                                              << off + " 2 people don't have it on yet and would lose access.";
        // A count of zero adds no sentence, whether everyone has two-factor or there are no
        // members.
        QTest::newRow("owner, everyone on") << false << true << L{true} << off;
        QTest::newRow("owner, no members") << false << true << L{} << off;
        // Once the requirement is on, the text says what it does and no longer warns how many
        // would lose access, even with a member who lacks it.
        QTest::newRow("owner, requirement on: no count") << true << true << L{false} << on;
        // Two members lack two-factor here, but the number is shown to the owner only.
        QTest::newRow("admin sees no count") << false << false << L{false, false} << off;
    }

    void securityText()
    {
        QFETCH(bool, require);
        QFETCH(bool, owner);
        QFETCH(QList<std::optional<bool>>, twoFactor);
        QFETCH(QString, text);
        // Only the two-factor value differs between these members. They share the id "m", so the
        // count has to go by entries and not by distinct ids.
        QList<SBMembers::M> members;
        for (const auto& tf : twoFactor)
            members.append(SBMembers::M{QStringLiteral("m"), SBPerson{{}, {}, {}, {}, tf}, {}});
        QCOMPARE(PeopleRules::securityText(require, owner, members), text);
    }

    void personDecoding()
    {
        // An empty object is a valid person with no fields set. The owner is then present and
        // equal to a default SBPerson, which is not the same as having no owner.
        const auto empty = dec::parse<SBMembers>(R"({"owner": {}, "members": [{"id": "m1", "user": {}}]})");
        QVERIFY(empty);
        QCOMPARE(*empty->owner, SBPerson{});
        // Optional fields that are missing stay empty instead of turning into false or a default
        // role, so the rules above can tell "not sent" from a real value.
        QVERIFY(!empty->require2fa);
        QVERIFY(!empty->members.at(0).role);
        // A wrong type anywhere fails the whole reply.
        QVERIFY(!dec::parse<SBMembers>(R"({"members": [{"id": "m1", "user": {"twoFactor": "yes"}}]})"));
        // "user" is required.
        QVERIFY(!dec::parse<SBMembers>(R"({"members": [{"id": "m1"}]})"));
    }

    void initial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        // A name without characters still gets something to show, a question mark.
        QTest::newRow("empty") << "" << "?";
        QTest::newRow("lower case") << "grace" << "G";
        // The letter and the combining accent after it are two code points but one visible
        // character, so both are taken and the letter under the accent is made upper case.
        QTest::newRow("decomposed accent") << QString::fromUtf8("e\xCC\x81milie") << QString::fromUtf8("E\xCC\x81");
        // The thumb and its skin tone are two code points and four UTF-16 units. Taking the first
        // unit would give half a surrogate pair, and taking the first code point would lose the
        // tone.
        QTest::newRow("emoji with modifier") << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD team")
                                             << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    }

    void initial()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(PeopleRules::initial(name), initial);
    }
};

// This main creates only a core application, without a GUI, so the rules tested here must not come
// to depend on fonts, windows or widgets.
QTEST_GUILESS_MAIN(TestWorkspaceRules)
#include "tst_wsrules.moc"
