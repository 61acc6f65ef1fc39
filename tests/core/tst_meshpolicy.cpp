/*
 * Tests the policy, rule, access and version models, and the text and diff functions they use.
 * Pure functions are fed from data tables. The other tests sign in to a local server, script a
 * reply where one is needed, start a call, wait for the model to settle, and compare the request,
 * the notice and the state. In the policy model ensure() loads the live version, the draft is
 * edited on top of it, and save() or rollback() sends the base version along; writeOutcome()
 * decides what a refusal becomes. The rule model must preview before it saves, because the preview
 * supplies the base version.
 */
#include "core/APIError.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/mesh/LineDiff.h"
#include "core/mesh/MeshAccessModel.h"
#include "core/mesh/MeshPolicyModel.h"
#include "core/mesh/MeshRuleModel.h"
#include "core/mesh/MeshVersionModel.h"
#include "core/mesh/PGMesh.h"
#include "Platform.h"
#include "Server.h"
#include "SignedIn.h"
#include "State.h"
#include "Wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

// The Policy tab's model and the pure functions under it: the side-by-side
// line diff, the decision on a refused save or rollback, the save body, the
// policy text's keys, the grapheme limit, and the loads against the local
// platform (a failed first load is tried again; a null version is a failure).
namespace {

using K = LineDiff::Kind;
using Rows = QList<LineDiff::Row>;

// These four build expected diff rows. A missing side is nullopt, which differs from an empty
// line: add("") is an added line without text.
LineDiff::Row same(const QString& t) { return {t, t, K::Same}; }
LineDiff::Row del(const QString& t) { return {t, std::nullopt, K::Del}; }
LineDiff::Row add(const QString& t) { return {std::nullopt, t, K::Add}; }
LineDiff::Row change(const QString& l, const QString& r) { return {l, r, K::Change}; }

// Takes code and message from the body only when they are strings; otherwise they stay absent. The
// raw body goes along too, so writeOutcome() can read further members such as liveVersion or
// problems. A body that is no JSON object gives an empty object here, not a failure.
APIError refused(int status, const QByteArray& body)
{
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    const std::optional<QString> code =
        o.value("code").isString() ? std::optional<QString>(o.value("code").toString()) : std::nullopt;
    const std::optional<QString> msg =
        o.value("message").isString() ? std::optional<QString>(o.value("message").toString()) : std::nullopt;
    return APIError::refused(status, msg, code, body);
}

// Gives n different lines, numbered from 0. Since no line repeats, an alignment moved by one
// position matches nothing, which the test of the cell limit relies on.
QStringList numbered(int n, const QString& prefix)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << prefix + QString::number(i);
    return out;
}

} // namespace

// Needed for these types to travel through QVariant in addColumn() and QFETCH. The macro
// specializes a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(APIError)
Q_DECLARE_METATYPE(MeshPolicyModel::Op)

class TestMeshPolicy : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test, and each data row, gets its own timers, installed before a model is built.
        m_timers = std::make_unique<ManualTimers>();
        Timers::install(m_timers.get());
    }
    void cleanup()
    {
        // Uninstall first, destroy second: the installed pointer does not own the timers.
        Timers::install(nullptr);
        m_timers.reset();
    }

    // The texts are split at line feeds. Where two alignments are equally long, the order of rows
    // depends on the tie rule: "a b" against "b a" could keep either line, and taking the right
    // side first keeps "a".
    void diff_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("identical") << "a\nb" << "a\nb" << Rows{same("a"), same("b")};
        // An empty text splits into one empty line, not into none, so the result has one row.
        QTest::newRow("both empty: one empty line") << "" << "" << Rows{same("")};
        // Between the equal lines "a" and "c" stand one deletion and one addition; the two are
        // joined into one changed row.
        QTest::newRow("one changed line") << "a\nb\nc" << "a\nx\nc" << Rows{same("a"), change("b", "x"), same("c")};
        // On a tie the right line is taken first.
        QTest::newRow("tie: right first") << "a\nb" << "b\na" << Rows{add("b"), same("a"), del("b")};
        // A run between two equal lines pairs its deletions and additions,
        // then the leftovers.
        QTest::newRow("run: three for one") << "a\nb\nc\nd\ne" << "a\nx\ne"
                                           << Rows{same("a"), change("b", "x"), del("c"), del("d"), same("e")};
        // The mirror of the row above: "x" pairs with the first addition, "b", and "c" and "d"
        // stay added rows.
        QTest::newRow("run: one for three") << "a\nx\ne" << "a\nb\nc\nd\ne"
                                           << Rows{same("a"), change("x", "b"), add("c"), add("d"), same("e")};
        // A run without deletions has nothing to pair, so it stays an addition.
        QTest::newRow("inserted lines") << "a\nc" << "a\nb\nc" << Rows{same("a"), add("b"), same("c")};
        // "a" with a line feed splits into "a" and an empty line, so a final line feed shows up as
        // an added row without text.
        QTest::newRow("final line feed on one side") << "a" << "a\n" << Rows{same("a"), add("")};
        // No equal line follows to close the run, so it has to be written out when the input ends;
        // without that both rows would be lost.
        QTest::newRow("run flushed at the end") << "a\nb" << "a\nc\nd" << Rows{same("a"), change("b", "c"), add("d")};
        // One side has é as a single code point, the other as e with a combining accent. They
        // compare as equal, but each side keeps its own spelling, so same() with its one text
        // can't build this row.
        QTest::newRow("canonically equal lines are the same")
            << QString::fromUtf8("caf\u00e9") << QString::fromUtf8("cafe\u0301")
            << Rows{{QString::fromUtf8("caf\u00e9"), QString::fromUtf8("cafe\u0301"), K::Same}};
    }
    void diff()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(Rows, rows);
        QCOMPARE(LineDiff::rows(left, right), rows);
    }

    // Exactly 4,000,000 cells still use the table: an insertion near the top
    // stays one added row. One line more pairs by position, so every later
    // line reads as changed.
    void diffSwitchesAtFourMillionCells()
    {
        QStringList left = numbered(2000, QStringLiteral("line "));
        QStringList right = left;
        right.insert(1, QStringLiteral("new"));
        right.removeLast(); // 2,000 against 2,000
        Rows table = LineDiff::rows(left, right);
        // Row 1 is the insertion and row 2 is already equal again: the sign that the table was
        // used.
        QCOMPARE(table.at(1), add("new"));
        QCOMPARE(table.at(2), same("line 1"));
        QCOMPARE(table.last(), del("line 1999"));

        QStringList longer = left;
        longer.insert(1, QStringLiteral("new")); // 2,001 against 2,000
        Rows paired = LineDiff::rows(longer, left);
        QCOMPARE(paired.size(), 2001);
        QCOMPARE(paired.at(0), same("line 0"));
        QCOMPARE(paired.at(1), change("new", "line 1"));
        QCOMPARE(paired.at(2), change("line 1", "line 2"));
        QCOMPARE(paired.last(), del("line 1999"));
    }

    // The seven rows of the decision on a refused save or rollback.
    void writeOutcome_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<MeshPolicyModel::Op>("op");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("notice");
        // A default Op is a save; the one that starts with true is a rollback. The same refusal
        // can lead to different rows for the two.
        const MeshPolicyModel::Op save{};
        const MeshPolicyModel::Op rollback{true, 5, QStringLiteral("{}")};
        const QByteArray conflict =
            R"({"code":"policy_conflict","message":"Someone saved.","liveVersion":"14","liveContent":"{}"})";
        // A save keeps the conflict in the outcome for the user to settle, so there is no toast. A
        // rollback gets a toast that asks for another try.
        QTest::newRow("1 conflict on save") << refused(409, conflict) << save << 1 << QString();
        QTest::newRow("2 conflict on rollback")
            << refused(409, conflict) << rollback << 2
            << "The policy changed meanwhile. The latest version is loaded now. Try the rollback again.";
        // The code decides here, before any list of problems. Save and rollback share the row
        // because the outcome carries the op, so the question knows which request it belongs to.
        const QByteArray tests = R"({"code":"tests_unresolvable","unresolvableTests":[{"index":0,"src":"nas"}],"headscale":"no host"})";
        QTest::newRow("3 tests on save") << refused(422, tests) << save << 3 << QString();
        QTest::newRow("3 tests on rollback") << refused(422, tests) << rollback << 3 << QString();
        // The toast quotes only the first problem; for the save the outcome holds both.
        const QByteArray problems = R"({"problems":[{"message":"Unknown tag tag:x","line":4},{"message":"second"}]})";
        QTest::newRow("4 problems on save") << refused(422, problems) << save << 4
                                            << "The policy has problems: Unknown tag tag:x";
        QTest::newRow("5 problems on rollback") << refused(422, problems) << rollback << 5
                                                << "That version can't go live as it is: Unknown tag tag:x";
        // An empty list is no list of problems: the refusal falls through to the general row and
        // its message.
        QTest::newRow("6 empty problems") << refused(422, R"({"problems":[],"message":"Nope"})") << save << 6
                                          << "The policy could not be saved: Nope";
        // The status 409 alone does not make a conflict; the body's code must say so.
        QTest::newRow("6 a 409 with another code") << refused(409, R"({"code":"other","message":"Busy"})") << save << 6
                                                   << "The policy could not be saved: Busy";
        // A transport error has no reply at all, and its own text is quoted.
        QTest::newRow("6 transport") << APIError::transport(QStringLiteral("Connection refused")) << save << 6
                                     << "The policy could not be saved: Connection refused";
        // Rows 6 and 7 are the general case for save and rollback; they differ in the sentence
        // that leads the message.
        QTest::newRow("7 a 500 on rollback") << refused(500, R"({"message":"Down"})") << rollback << 7
                                             << "Could not roll back: Down";
        QTest::newRow("7 a reply that does not decode")
            << APIError::decoding(QStringLiteral("/projects/acme/mesh/policy/rollback")) << rollback << 7
            << "Could not roll back: Unexpected response from /projects/acme/mesh/policy/rollback.";
    }
    void writeOutcome()
    {
        QFETCH(APIError, error);
        QFETCH(MeshPolicyModel::Op, op);
        QFETCH(int, row);
        QFETCH(QString, notice);
        // The last argument is the skip flag, which the outcome hands on in ask->skip.
        const MeshPolicyModel::WriteOutcome o = MeshPolicyModel::writeOutcome(error, op, false);
        QCOMPARE(o.row, row);
        // An absent notice is compared as an empty text, so the rows with an empty column expect
        // no toast.
        QCOMPARE(o.notice.value_or(QString()), notice);
        // The optional parts are read only for the row that fills them; reading an empty optional
        // through the arrow is undefined.
        if (row == 1) {
            QCOMPARE(o.conflict->version, 14); // a decimal text is read
            QCOMPARE(o.conflict->content, QStringLiteral("{}"));
            QCOMPARE(o.conflict->message, QStringLiteral("Someone saved."));
            QVERIFY(!o.conflict->outside);
        }
        if (row == 3) {
            QCOMPARE(o.ask->tests.size(), 1);
            // The note is the text of the body's "headscale" member.
            QCOMPARE(o.ask->note, std::optional<QString>(QStringLiteral("no host")));
            QCOMPARE(o.ask->op, op);
        }
        if (row == 4)
            QCOMPARE(o.problems.size(), 2);
    }

    // Either code makes a conflict, and policy_changed_outside also sets outside. Members of the
    // wrong kind fall back instead of failing: 9.5 and "v9" are no whole number and give 0, and a
    // content of 7 is no text and gives an empty one.
    void conflictReadsItsMembers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("version");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("outside");
        QTest::newRow("number") << QByteArray(R"({"code":"policy_changed_outside","liveVersion":9,"liveContent":"x"})")
                                << qint64(9) << "x" << true;
        QTest::newRow("absent") << QByteArray(R"({"code":"policy_conflict"})") << qint64(0) << "" << false;
        QTest::newRow("a fraction") << QByteArray(R"({"code":"policy_conflict","liveVersion":9.5})") << qint64(0) << ""
                                    << false;
        QTest::newRow("other text") << QByteArray(R"({"code":"policy_conflict","liveVersion":"v9","liveContent":7})")
                                    << qint64(0) << "" << false;
    }
    void conflictReadsItsMembers()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, version);
        QFETCH(QString, content);
        QFETCH(bool, outside);
        // The default Op is a save, so the expected row is 1 throughout.
        const auto o = MeshPolicyModel::writeOutcome(refused(409, body), {}, false);
        QCOMPARE(o.row, 1);
        QCOMPARE(o.conflict->version, version);
        QCOMPARE(o.conflict->content, content);
        QCOMPARE(o.conflict->outside, outside);
    }

    void testsQuestionWithoutAList()
    {
        // The code alone is enough to ask. A missing list gives no tests, a missing note stays
        // absent, and the skip flag comes back as it was passed.
        const auto o = MeshPolicyModel::writeOutcome(refused(422, R"({"code":"tests_unresolvable"})"), {}, true);
        QCOMPARE(o.row, 3);
        QVERIFY(o.ask->tests.isEmpty());
        QVERIFY(!o.ask->note);
        QVERIFY(o.ask->skip);
    }

    void saveBody()
    {
        // Optional members are left out, not sent empty: a note of white space and a false skip
        // flag leave just the content and the base version.
        QCOMPARE(MeshPolicyModel::saveBody("x", 7, " \t ", false), (QJsonObject{{"content", "x"}, {"baseVersion", 7}}));
        QCOMPARE(MeshPolicyModel::saveBody("x", 7, "\t two words \t", true),
                 (QJsonObject{{"content", "x"}, {"baseVersion", 7}, {"message", "two words"}, {"skipUnresolvableTests", true}}));
        // One skipped test replaces the sentence about the network with the count, in the
        // singular. An empty list reads like a plain save.
        PGSaved one{9, QList<PGMeshTest>{PGMeshTest{}}};
        QCOMPARE(MeshPolicyModel::savedNotice(one), QStringLiteral("Saved as version 9. 1 test skipped for now."));
        QCOMPARE(MeshPolicyModel::savedNotice(PGSaved{10, QList<PGMeshTest>{}}),
                 QStringLiteral("Saved as version 10. The network uses it now."));
    }

    // The note keeps 500 user-perceived characters, not code units.
    void noteLimitCountsGraphemes()
    {
        // Each of the two code points needs a surrogate pair. 600 flags are 2,400 code units and
        // the kept 500 are 2,000; a cut at 500 code units would leave only 125 flags.
        const QString flag = QString::fromUtf8("\U0001F1E9\U0001F1EA"); // one grapheme, four code units
        QString text;
        for (int i = 0; i < 600; ++i)
            text += flag;
        // setMessage() sends nothing, so the model can do without a session here.
        MeshPolicyModel m(nullptr);
        m.setMessage(text);
        QCOMPARE(m.message().size(), 500 * flag.size());
        // The e and its combining accent count as one, so a limit of 2 keeps three code units.
        QCOMPARE(PolicyText::firstGraphemes(QStringLiteral("e\u0301abc"), 2), QStringLiteral("e\u0301a"));
    }

    // The keys the add-a-rule sheet offers come from the HuJSON text: comments
    // and trailing commas do not hide them, a key inside a comment is no key,
    // and the order is where each key first occurs. Several members read at
    // once give each its own keys.
    void hujsonKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("groups");
        // "tag:old" stands only in the comment and must not appear. "tag:b" before "tag:a" shows
        // that the keys keep the order of the text and are not sorted.
        QTest::newRow("comments and trailing commas")
            << "{\n // \"tag:old\"\n \"tagOwners\": {\"tag:b\": [], /* c */ \"tag:a\": [],},\n}" << QStringList{"tag:b", "tag:a"}
            << QStringList{};
        QTest::newRow("CR LF line comment") << "{// x\r\n\"tagOwners\": {\"tag:x\": []}}" << QStringList{"tag:x"} << QStringList{};
        // If a lone carriage return did not end the comment, the rest of the text would belong to
        // it and no key would be found.
        QTest::newRow("lone CR ends a line comment") << "{// x\r\"tagOwners\": {\"tag:x\": []}}" << QStringList{"tag:x"}
                                                     << QStringList{};
        // The member exists but is an array, so it has no keys to offer.
        QTest::newRow("not an object") << "{\"tagOwners\": []}" << QStringList{} << QStringList{};
        // A text that can't be parsed gives empty lists, not an error.
        QTest::newRow("unreadable") << "{\"tagOwners\": {" << QStringList{} << QStringList{};
        // The comment runs to the end of the text, but the object before it is complete and is
        // still read.
        QTest::newRow("an unclosed block comment") << "{\"tagOwners\": {\"tag:x\": []}} /* x" << QStringList{"tag:x"}
                                                   << QStringList{};
        QTest::newRow("slashes inside a string stay") << "{\"tagOwners\": {\"tag://x\": []}}" << QStringList{"tag://x"}
                                                      << QStringList{};
        // In the text the key holds a backslash and a quote, so the string goes on and its slashes
        // start no comment. The comma in "b,]" is inside a string and must stay, while the real
        // trailing commas go, even with a line break and a tab before the brace.
        QTest::newRow("an escaped quote keeps the string open")
            << "{\"tagOwners\": {\"tag:\\\"//x\": [],}, \"groups\": {\"group:a\": [\"b,]\"],\r\n\t}}"
            << QStringList{"tag:\"//x"} << QStringList{"group:a"};
        // "groups" comes first in the text, but the result follows the order in which the members
        // are asked for.
        QTest::newRow("both members") << "{\"groups\": {\"group:ops\": [], \"group:dev\": []}, \"tagOwners\": {\"tag:a\": []}}"
                                      << QStringList{"tag:a"} << QStringList{"group:ops", "group:dev"};
    }
    void hujsonKeys()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, groups);
        QCOMPARE(PGMesh::keys(QStringLiteral("tagOwners"), text), keys);
        QCOMPARE(PGMesh::keys({QStringLiteral("tagOwners"), QStringLiteral("groups")}, text), (QList<QStringList>{keys, groups}));
        // Without a text there is still one empty list for each name, so a caller can index the
        // result.
        QCOMPARE(PGMesh::keys({QStringLiteral("tagOwners"), QStringLiteral("groups")}, std::nullopt),
                 (QList<QStringList>{{}, {}}));
    }

    // A policy's tags and groups are offered, the waiting tag left out; a
    // policy of megabytes is read on a worker and its options come with a
    // change, the same.
    void ruleSheetOptionsLeaveOutThePendingTag_data()
    {
        // The padding is white space between two members, so both rows hold the same policy and
        // differ only in length. AsideChars is the length that sends the reading to a worker.
        QTest::addColumn<qsizetype>("padding");
        QTest::newRow("short") << qsizetype(0);
        QTest::newRow("long") << MeshRuleModel::AsideChars;
    }
    void ruleSheetOptionsLeaveOutThePendingTag()
    {
        QFETCH(qsizetype, padding);
        MeshRuleModel m(nullptr, QStringLiteral("acme"),
                        QStringLiteral("{\"tagOwners\": {\"tag:server\": [], \"tag:bremlo-pending\": []},")
                            + QString(padding, QLatin1Char(' ')) + QStringLiteral(" \"groups\": {\"group:ops\": []}}"),
                        QStringLiteral("tag:bremlo-pending"), {});
        // Attached before the event loop runs, so it sees the change that brings the worker's
        // options.
        QSignalSpy changed(&m, &MeshRuleModel::changed);
        // Reads base() anew on each call, so the same helper serves before and after the worker is
        // done.
        auto values = [&m] {
            QStringList out;
            for (const auto& o : m.base())
                out << o.value;
            return out;
        };
        if (padding > 0) {
            // The long text has no options yet when the constructor returns; a short one has been
            // read by then.
            QVERIFY(values().isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 10000);
        }
        QCOMPARE(values(), (QStringList{"tag:server", "group:ops"}));
        // Ready needs a source and a destination, and in custom mode also a port text that is more
        // than white space.
        QVERIFY(!m.ready());
        m.setSrc({QStringLiteral("autogroup:member")});
        m.setDst({QStringLiteral("tag:server")});
        QVERIFY(m.ready());
        m.setMode(MeshRuleModel::PortMode::Custom);
        m.setCustom(QStringLiteral("  \t"));
        QVERIFY(!m.ready()); // only spaces
        m.setNote(QStringLiteral("  why  "));
        m.setCustom(QStringLiteral(" 22 "));
        // Ports and note go out trimmed: " 22 " becomes "22" and "  why  " becomes "why".
        QCOMPARE(m.reqBody(), (QJsonObject{{"src", QJsonArray{"autogroup:member"}}, {"dst", QJsonArray{"tag:server"}},
                                           {"ports", "22"}, {"note", "why"}}));
    }

    void chooser()
    {
        using Opt = MeshRuleModel::Opt;
        // Only "tag:a" is on offer. A chosen value that isn't offered is put after the options, so
        // "tag:printer" comes second and "tag:a" is not shown twice.
        const QList<Opt> options{{"tag:a", "tag:a", std::nullopt}};
        const auto shown = MeshRuleModel::displayed(options, {"tag:printer", "tag:a"});
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).value, QStringLiteral("tag:printer"));
        // Switching a value off removes every occurrence, so a doubled "x" is gone after one step.
        QCOMPARE(MeshRuleModel::toggled({"x", "y", "x"}, "x"), QStringList{"y"});
        // The value is trimmed before it is compared, so " x " counts as the "x" already there.
        QCOMPARE(MeshRuleModel::added({"x"}, " \tx "), QStringList{"x"});
        QCOMPARE(MeshRuleModel::added({"x"}, " tag:y\t"), (QStringList{"x", "tag:y"}));
        // The file header also starts with a plus, so it has to be recognised before the test for
        // an added line.
        QCOMPARE(MeshRuleModel::lineTone("+++ b/policy"), MeshRuleModel::LineTone::Faint);
        QCOMPARE(MeshRuleModel::lineTone("+ added"), MeshRuleModel::LineTone::Add);
        QCOMPARE(MeshRuleModel::lineTone("-"), MeshRuleModel::LineTone::Del);
        QCOMPARE(MeshRuleModel::lineTone("@@ -1 +1 @@"), MeshRuleModel::LineTone::Hunk);
    }

    void accessTexts()
    {
        // Indexes count from 0 and names from 1: acls[4] is rule 5. Without a number between the
        // brackets the text is returned unchanged.
        QCOMPARE(MeshAccessModel::ruleName("acls[4]"), QStringLiteral("rule 5"));
        QCOMPARE(MeshAccessModel::ruleName("grants[0]"), QStringLiteral("grant 1"));
        QCOMPARE(MeshAccessModel::ruleName("acls[x]"), QStringLiteral("acls[x]"));
        PGAccessPath p;
        // A lone star reads as "all ports"; next to another port it is listed as it is.
        p.ports = {"*"};
        QCOMPARE(MeshAccessModel::portsText(p), QStringLiteral("all ports"));
        p.ports = {"*", "22"};
        QCOMPARE(MeshAccessModel::portsText(p), QStringLiteral("*, 22"));
        p.ports = {"443"};
        p.proto = QStringLiteral("tcp");
        QCOMPARE(MeshAccessModel::portsText(p), QStringLiteral("443 (tcp)"));

        PGAccess a;
        // The pending flag may be absent; absent and false both count as approved.
        auto dev = [](const QString& id, const QString& name, std::optional<bool> pending) {
            PGAccessDevice d;
            d.id = id;
            d.name = name;
            d.pending = pending;
            return d;
        };
        // Five entries, one of them pending, leave four approved. Id "1" occurs twice, to show how
        // duplicates are treated.
        a.devices = {dev("1", "beta", std::nullopt), dev("2", "Alpha", false), dev("3", "zeta", true),
                     dev("4", "beta", std::nullopt), dev("1", "dup", std::nullopt)};
        QStringList order;
        for (const PGAccessDevice& d : MeshAccessModel::approved(a))
            order << d.id;
        // By name the order is Alpha, beta, beta, dup; the case of the first letter does not put
        // Alpha apart, and the two betas keep the order they came in.
        QCOMPARE(order, (QStringList{"2", "1", "4", "1"})); // localized, stable for equal names
        // For a doubled id the first device wins: "beta", not "dup".
        QCOMPARE(MeshAccessModel::deviceMap(a).value("1").name, QStringLiteral("beta"));
        QCOMPARE(MeshAccessModel::header(a),
                 QStringLiteral("Under the live policy, between the 4 approved devices in the network now; 1 waiting for "
                                "approval reach nothing."));
        PGAccessRule r;
        r.kind = QStringLiteral("acl");
        r.index = 2;
        r.line = 12;
        a.rules = {r};
        a.notEvaluated = {{QStringLiteral("postures"), QStringLiteral("not here")}};
        // The rules come first, counted from 1 with their line, so index 2 is Rule 3. The entries
        // of notEvaluated follow with their own reason.
        QCOMPARE(MeshAccessModel::notWorkedOut(a),
                 (QList<MeshAccessModel::Place>{{"Rule 3 (line 12)", "not worked out"}, {"postures", "not here"}}));
    }

    // Check: POST ".../policy/validate" with the draft; a clean reply says
    // "No problems found", problems fill the results without a toast, and a
    // refusal or an unreadable reply says why the check did not run.
    void checkRequestAndTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice"); // empty: none
        QTest::addColumn<bool>("checkedOk");
        QTest::addColumn<int>("problems");
        // A 200 can still report problems, so the result depends on the body and not on the status
        // alone.
        QTest::newRow("no problems") << 200 << QByteArray(R"({"ok":true,"problems":[],"unresolvableTests":[]})")
                                     << "No problems found" << true << 0;
        QTest::newRow("problems") << 200
                                  << QByteArray(R"({"ok":false,"problems":[{"message":"bad","line":3}],"unresolvableTests":[]})")
                                  << QString() << false << 1;
        QTest::newRow("refused") << 400 << QByteArray(R"({"message":"Policy too long"})")
                                 << "The policy could not be checked: Policy too long" << false << 0;
        // Without a message in the body, the text is made from the status.
        QTest::newRow("refused without a text") << 500 << QByteArray("{}")
                                                << "The policy could not be checked: Request failed (500)." << false << 0;
    }
    void checkRequestAndTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, notice);
        QFETCH(bool, checkedOk);
        QFETCH(int, problems);
        SignedIn s;
        QVERIFY(s.ready());
        MeshPolicyModel m(s.session.get());
        m.ensure(QStringLiteral("acme"));
        // The draft is set only after the live version has arrived, since the load fills the draft
        // with the live content.
        QVERIFY(waitUntil([&] { return m.live().has_value(); }));
        m.setDraft(QStringLiteral("{\"acls\": []}"));
        s.server().script("POST", "/api/projects/{ws}/mesh/policy/validate", lp::Reply::raw(status, body), 1);
        m.check(QStringLiteral("acme"));
        // The flag must be up as soon as check() returns; otherwise the wait below would pass
        // before the reply.
        QVERIFY(m.isChecking());
        QVERIFY(waitUntil([&] { return !m.isChecking(); }));
        const lp::Request sent = s.server().last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QByteArray("/api/projects/acme/mesh/policy/validate"));
        // The draft goes out exactly as typed, with no base version: a check saves nothing.
        QCOMPARE(sent.json(), (QJsonObject{{"content", "{\"acls\": []}"}}));
        QCOMPARE(s.session->notice().value_or(QString()), notice);
        QCOMPARE(m.checkedOk(), checkedOk);
        QCOMPARE(m.problems().size(), problems);
    }

    // Roll back: POST ".../policy/rollback" with the version, the live
    // version as base and, when asked, the skip flag; the toast names both
    // versions.
    void rollbackRequestAndText_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("plain") << false;
        QTest::newRow("skipping the tests") << true;
    }
    void rollbackRequestAndText()
    {
        QFETCH(bool, skip);
        SignedIn s;
        QVERIFY(s.ready());
        MeshPolicyModel m(s.session.get());
        m.ensure(QStringLiteral("acme"));
        QVERIFY(waitUntil([&] { return m.live().has_value(); }));
        // Read before the rollback, because the request must name the version that was live when
        // it was sent.
        const qint64 live = m.live()->version;
        s.server().script("POST", "/api/projects/{ws}/mesh/policy/rollback",
                          lp::Reply::json(QJsonObject{{"version", live + 1}}), 1);
        bool saved = false;
        m.rollback(QStringLiteral("acme"), 3, QStringLiteral("{}"), skip, [&] { saved = true; });
        QVERIFY(m.isRolling());
        // Waits for the callback and the flag, so nothing is compared while the rollback is still
        // running.
        QVERIFY(waitUntil([&] { return saved && !m.isRolling(); }));
        QJsonObject want{{"toVersion", 3}, {"baseVersion", live}};
        // The flag is added only when it is true; a plain rollback has no such member.
        if (skip)
            want.insert(QStringLiteral("skipUnresolvableTests"), true);
        // The journal is searched for the request, since it need not be the last one sent.
        const QList<lp::Request> j = s.server().journal();
        auto sent = std::find_if(j.begin(), j.end(), [](const lp::Request& r) { return r.path.endsWith("/rollback"); });
        QVERIFY(sent != j.end());
        QCOMPARE(sent->json(), want);
        QCOMPARE(s.session->notice(),
                 std::optional<QString>(QStringLiteral("Version 3 is live again. Saved as version %1.").arg(live + 1)));
    }

    // Add a rule: the preview posts the rule, the save posts it again with
    // the preview's base version; the toast names the version and the
    // server's summary; a refusal stays in the sheet as its error.
    void ruleRequestsAndTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("error");
        QTest::newRow("added with a summary") << 200 << QByteArray(R"({"version":12,"summary":"ops may reach servers."})")
                                              << "Rule added: version 12 is live. ops may reach servers." << QString();
        // Without a summary the sentence ends in a space, because the summary's place is left
        // empty.
        QTest::newRow("added without a summary") << 200 << QByteArray(R"({"version":12})")
                                                 << "Rule added: version 12 is live. " << QString();
        QTest::newRow("refused") << 409 << QByteArray(R"({"message":"The policy changed meanwhile"})") << QString()
                                 << "The policy changed meanwhile";
    }
    void ruleRequestsAndTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, notice);
        QFETCH(QString, error);
        SignedIn s;
        QVERIFY(s.ready());
        // Counts the calls of the model's callback: one after a saved rule, none after a refusal.
        int added = 0;
        MeshRuleModel m(s.session.get(), QStringLiteral("acme"), QStringLiteral("{\"tagOwners\": {\"tag:server\": []}}"),
                        QStringLiteral("tag:bremlo-pending"), [&] { ++added; });
        m.setSrc({QStringLiteral("group:ops")});
        m.setDst({QStringLiteral("tag:server")});
        // The 41 is carried over: it must come back as the baseVersion of the save below.
        s.server().script("POST", "/api/projects/{ws}/mesh/policy/rules/preview",
                          lp::Reply::json(QJsonObject{{"baseVersion", 41}, {"summary", "s"}, {"addedTags", QJsonArray{}},
                                                      {"diff", "+ a"}}),
                          1);
        m.runPreview();
        QVERIFY(waitUntil([&] { return m.preview().has_value() && !m.busy(); }));
        QCOMPARE(s.server().last().path, QByteArray("/api/projects/acme/mesh/policy/rules/preview"));
        // The preview sends the same body that reqBody() gives, without a base version.
        QCOMPARE(s.server().last().json(), m.reqBody());
        s.server().script("POST", "/api/projects/{ws}/mesh/policy/rules", lp::Reply::raw(status, body), 1);
        m.save();
        QVERIFY(waitUntil([&] { return !m.busy(); }));
        const lp::Request sent = s.server().last();
        QCOMPARE(sent.path, QByteArray("/api/projects/acme/mesh/policy/rules"));
        QJsonObject want = m.reqBody();
        want.insert(QStringLiteral("baseVersion"), 41);
        QCOMPARE(sent.json(), want);
        QCOMPARE(s.session->notice().value_or(QString()), notice);
        // A refusal sets the model's error and no notice; a success does the opposite.
        QCOMPARE(m.error().value_or(QString()), error);
        QCOMPARE(added, error.isEmpty() ? 1 : 0);
    }

    // Verify: POST ".../access/verify" without a body; the reply shows as it
    // came, and a failure becomes a failed result that says why.
    void verifyRequestAndTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("confirmed") << 200 << QByteArray(R"({"ok":true,"checked":4,"message":"All 4 paths confirmed."})")
                                   << true << "All 4 paths confirmed.";
        QTest::newRow("refused") << 503 << QByteArray(R"({"message":"The network is not running"})") << false
                                 << "The network is not running";
        QTest::newRow("refused without a text") << 502 << QByteArray("{}") << false << "Request failed (502).";
        // The body says ok, but the other members are missing, so the reply does not decode and
        // the result is a failure. The empty column stands for some text of its own.
        QTest::newRow("unreadable") << 200 << QByteArray(R"({"ok":true})") << false << QString();
    }
    void verifyRequestAndTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        SignedIn s;
        QVERIFY(s.ready());
        MeshAccessModel m(s.session.get(), QStringLiteral("acme"));
        s.server().script("POST", "/api/projects/{ws}/mesh/access/verify", lp::Reply::raw(status, body), 1);
        m.run();
        QVERIFY(m.isVerifying());
        QVERIFY(waitUntil([&] { return !m.isVerifying(); }));
        const lp::Request sent = s.server().last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QByteArray("/api/projects/acme/mesh/access/verify"));
        // A failed call leaves a result too, so the caller has one place to look.
        QVERIFY(m.verify());
        QCOMPARE(m.verify()->ok, ok);
        if (!message.isEmpty())
            QCOMPARE(m.verify()->message, message);
        else
            QVERIFY(!m.verify()->message.isEmpty()); // says why, whatever the wording of an unreadable reply
    }

    // A history row's three lines.
    void historyLines_data()
    {
        // The list works as an optional count: no element means that no skipped list was sent, a 0
        // means an empty one. Neither gives a line.
        QTest::addColumn<QVariantList>("skipped"); // how many skipped tests; empty: none sent
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("skippedLine");
        QTest::newRow("live, message, one skipped") << QVariantList{1} << "tighten ssh" << true << "1 test skipped";
        QTest::newRow("three skipped") << QVariantList{3} << QString() << false << "3 tests skipped";
        QTest::newRow("empty skipped list") << QVariantList{0} << QString() << false << QString();
        // A text that is empty but not null sets an empty message, which must be shown like a
        // missing one.
        QTest::newRow("no skipped list, empty message") << QVariantList{} << QString("") << false << QString();
    }
    void historyLines()
    {
        QFETCH(QVariantList, skipped);
        QFETCH(QString, message);
        QFETCH(bool, live);
        QFETCH(QString, skippedLine);
        PGPolicyVersion v;
        v.version = 7;
        if (!message.isNull())
            v.message = message;
        // Makes that many default tests; only their number matters for the line.
        if (!skipped.isEmpty())
            v.skippedTests = QList<PGMeshTest>(skipped.first().toInt());
        // A version is live when its number equals the live one, so 7 against 7 is live and 7
        // against 8 is not.
        const PolicyText::HistoryLines l = PolicyText::historyLines(v, live ? 7 : 8);
        QCOMPARE(l.version, QStringLiteral("v7"));
        QCOMPARE(l.live, live);
        QCOMPARE(l.message, message.isEmpty() ? std::nullopt : std::optional<QString>(message));
        QCOMPARE(l.skipped, skippedLine.isEmpty() ? std::nullopt : std::optional<QString>(skippedLine));
    }

    // A failed first load leaves nothing loaded: the next showing of the tab
    // (ensure) tries again, where a loaded workspace is not loaded twice.
    void failedFirstLoadIsTriedAgain()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // Only the first read fails; the second ensure() gets the platform's own answer.
        s.server().script("GET", "/api/projects/{ws}/mesh/policy", lp::Reply::message(502, "Bad gateway"), 1);
        MeshPolicyModel m(s.session.get());
        m.ensure(QStringLiteral("acme"));
        // The versions are read even though the policy read failed, so their request marks how far
        // the first load has got.
        QVERIFY(waitUntil([&] { return s.server().count("GET", "/api/projects/{ws}/mesh/policy/versions") == 1; }));
        QCOMPARE(m.loadError(), std::optional<QString>(QStringLiteral("Bad gateway")));
        QVERIFY(!m.live());
        QVERIFY(!m.loadedSlug());
        m.ensure(QStringLiteral("acme"));
        QVERIFY(waitUntil([&] { return m.live().has_value(); }));
        QVERIFY(!m.loadError());
        // The first good load also fills the draft, so there is nothing unsaved yet.
        QCOMPARE(m.draft(), m.live()->content);
        QVERIFY(waitUntil([&] { return s.server().count("GET", "/api/projects/{ws}/mesh/policy/versions") == 2; }));
        m.ensure(QStringLiteral("acme"));
        // Two reads, the failed one and the good one; the third ensure() adds none.
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh/policy"), 2);
    }

    // Save against a stale base: the platform answers 409 with the live text,
    // and "Keep my changes" makes the next save build on it.
    void conflictThenKeep()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshPolicyModel m(s.session.get());
        m.ensure(QStringLiteral("acme"));
        // Waits for the versions too, so no part of the first load is still running when the save
        // starts.
        QVERIFY(waitUntil([&] { return m.live().has_value() && !m.versions().isEmpty(); }));
        const qint64 live = m.live()->version;
        // Raises the version behind the model's back, so its base is now one behind.
        s.platform().state().mesh.networks[QStringLiteral("acme")].policyVersion = live + 1; // someone saved
        // One more line feed is enough to make the draft differ from the live text.
        m.setDraft(m.draft() + QStringLiteral("\n"));
        QVERIFY(m.dirty());
        bool saved = false;
        m.save(QStringLiteral("acme"), false, [&] { saved = true; });
        QVERIFY(waitUntil([&] { return !m.isSaving(); }));
        // The callback belongs to a successful save; a conflict must not call it.
        QVERIFY(!saved);
        QVERIFY(m.conflict());
        QCOMPARE(m.conflict()->version, live + 1);
        m.keepMine();
        // The base moves to the version from the conflict while the draft stays, so the next save
        // is no longer stale.
        QCOMPARE(m.base(), live + 1);
        QVERIFY(!m.conflict());
        m.save(QStringLiteral("acme"), false, [&] { saved = true; });
        QVERIFY(waitUntil([&] { return saved && !m.isSaving(); }));
        // The other change took live + 1, so this save becomes live + 2.
        QCOMPARE(m.live()->version, live + 2);
        QCOMPARE(s.session->notice(), std::optional<QString>(QStringLiteral("Saved as version %1. The network uses it now.").arg(live + 2)));
    }

    void nullVersionIsALoadFailure()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // The status is 200, so the null body itself has to be taken as a failure, with a text of
        // its own.
        s.server().script("GET", "/api/projects/{ws}/mesh/policy/versions/{n}", lp::Reply::raw(200, "null", "application/json"), 1);
        MeshVersionModel v(s.session.get(), QStringLiteral("acme"), 5);
        v.load();
        // Ends on either outcome, so a wrong one fails in the comparison instead of running out of
        // time.
        QVERIFY(waitUntil([&] { return v.error() || v.detail(); }));
        QCOMPARE(v.error(), std::optional<QString>(QStringLiteral("This version could not be loaded")));
        // The scripted reply is used up, so the same version now loads, which shows that only the
        // null body caused the failure.
        MeshVersionModel ok(s.session.get(), QStringLiteral("acme"), 5);
        ok.load();
        QVERIFY(waitUntil([&] { return ok.error() || ok.detail(); }));
        QCOMPARE(ok.detail()->version, 5);
    }

private:
    // Holds the timers from init() to cleanup(); Timers itself only has the bare pointer.
    std::unique_ptr<ManualTimers> m_timers;
};

// No GUI is needed, but the signals, the worker's result and the waits need the event loop of the
// core application.
QTEST_GUILESS_MAIN(TestMeshPolicy)
#include "tst_meshpolicy.moc"
