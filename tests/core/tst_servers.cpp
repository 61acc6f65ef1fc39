// The Servers pane's model without widgets: what the register sheet sends
// (the passphrase only with a key), how a preset becomes a step (values
// taken literally), what a task save sends, which recorded run confirms a
// run, the list lines of own servers; then, against the local platform with
// hand-driven timers, the run confirmation, the pairing watch's baseline and
// the actions that a second Return or confirmation must not send twice.
#include "Platform.h"
#include "SampleData.h"
#include "Server.h"
#include "SignedIn.h"
#include "State.h"
#include "core/TextLines.h"
#include "core/Timers.h"
#include "core/records/servers/OwnNodeRecords.h"
#include "core/records/servers/RemoteRecords.h"
#include "core/servers/OwnNodesModel.h"
#include "core/servers/ServersModel.h"
#include "core/servers/ServersRules.h"

#include <QtTest>

// Test columns travel through QTest as meta-type values, so the types used in addColumn() and
// QFETCH() are declared here, at global scope and before their first use in presetStep_data().
Q_DECLARE_METATYPE(PGPreset)
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace ServersRules;

namespace {

// QJsonObject keeps its keys sorted and Compact writes no spaces, so the expected strings in the
// tables must list their keys in alphabetical order without blanks.
QString json(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// The id and the name are fixed, and presetStep() relies on the name: it expects "Preset" on the
// resulting step in each row. The initialiser follows the member order of PGPreset, so a reordered
// struct would need a change here.
PGPreset preset(const QString& templ, const QList<PGPreset::Field>& fields, std::optional<QString> cwdField = std::nullopt)
{
    return {QStringLiteral("p"), QStringLiteral("Preset"), templ, cwdField, fields};
}

// Everything but id and name stays at its default. nodeLines() builds on that: such a node shows
// zero resources and counts as not online.
PGOwnNode node(const QString& id, const QString& name)
{
    PGOwnNode n;
    n.id = id;
    n.name = name;
    return n;
}

// The placeholder is more than a hint. When the values hold no entry for the key, presetStep()
// takes the placeholder as the value, as its first row shows with "/srv/app".
PGPreset::Field field(const QString& key, std::optional<QString> placeholder = std::nullopt)
{
    return {key, key.toUpper(), placeholder};
}

} // namespace

// Qt Test runs the private slots in order; a slot ending in _data supplies the rows for the slot
// of the same name and is not a test itself. The first tests call the rules and TextLines
// directly. The later ones sign in to the local platform, let a model send real requests to it,
// and steer both sides: waits move only when m_timers is advanced, and replies are awaited with
// waitUntil(). The request counts kept by the server then prove what was sent and how often.
class TestServers : public QObject {
    Q_OBJECT

    ManualTimers m_timers;

private slots:
    // Runs before each test and each data row, so that a model built in the test gets its waits
    // from the manual clock. The clock is one member for the whole class, not a new one per test:
    // checks for zero pending timers depend on no wait being left over from before.
    void init() { Timers::install(&m_timers); }
    void cleanup() { Timers::install(nullptr); }

    // The secret is no column: registerBody() always sets "s3 " with its trailing space, so each
    // row also shows that the secret is sent untrimmed.
    void registerBody_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("authType");
        QTest::addColumn<QString>("passphrase");
        QTest::addColumn<QString>("expected");
        const QString p = QStringLiteral("password");
        const QString k = QStringLiteral("key");
        QTest::newRow("plain") << "Web" << "web.example" << "22" << "root" << p << ""
                               << R"({"authType":"password","host":"web.example","name":"Web","port":22,"secret":"s3 ","username":"root"})";
        QTest::newRow("trimmed, tabs too, not the secret")
            << " \tWeb \u00A0" << "  web.example\t" << "2222" << "  deploy " << p << ""
            << R"({"authType":"password","host":"web.example","name":"Web","port":2222,"secret":"s3 ","username":"deploy"})";
        QTest::newRow("blank user is root") << "W" << "h" << "22" << "   " << p << ""
                                            << R"({"authType":"password","host":"h","name":"W","port":22,"secret":"s3 ","username":"root"})";
        // A port that cannot be read as a number falls back to 22 and does not block the request.
        QTest::newRow("empty port") << "W" << "h" << "" << "u" << p << ""
                                    << R"({"authType":"password","host":"h","name":"W","port":22,"secret":"s3 ","username":"u"})";
        QTest::newRow("letter in port") << "W" << "h" << "22a" << "u" << p << ""
                                        << R"({"authType":"password","host":"h","name":"W","port":22,"secret":"s3 ","username":"u"})";
        // Unlike name, host and user, the port is not trimmed. With trimming this would send 2222;
        // the leading space makes it unreadable, so 22 is sent.
        QTest::newRow("space around port") << "W" << "h" << " 2222" << "u" << p << ""
                                           << R"({"authType":"password","host":"h","name":"W","port":22,"secret":"s3 ","username":"u"})";
        // A sign belongs to a readable number: "+2222" is sent as 2222, which tells it apart from
        // the fallback of 22.
        QTest::newRow("plus sign") << "W" << "h" << "+2222" << "u" << p << ""
                                   << R"({"authType":"password","host":"h","name":"W","port":2222,"secret":"s3 ","username":"u"})";
        // The number is not checked against the range of TCP ports. A readable -1, like the 70000
        // of the next row, goes out unchanged and is not replaced by 22.
        QTest::newRow("out of TCP range, sent as typed") << "W" << "h" << "-1" << "u" << p << ""
                                                         << R"({"authType":"password","host":"h","name":"W","port":-1,"secret":"s3 ","username":"u"})";
        QTest::newRow("70000") << "W" << "h" << "70000" << "u" << p << ""
                               << R"({"authType":"password","host":"h","name":"W","port":70000,"secret":"s3 ","username":"u"})";
        // The largest signed 64-bit number is 9223372036854775807. The twenty nines lie beyond it,
        // so the text counts as unreadable and the port is 22.
        QTest::newRow("beyond 64 bits") << "W" << "h" << "99999999999999999999" << "u" << p << ""
                                        << R"({"authType":"password","host":"h","name":"W","port":22,"secret":"s3 ","username":"u"})";
        QTest::newRow("Arabic digits are not a port") << "W" << "h" << "\u0662\u0662" << "u" << p << ""
                                                      << R"({"authType":"password","host":"h","name":"W","port":22,"secret":"s3 ","username":"u"})";
        QTest::newRow("key with passphrase") << "W" << "h" << "22" << "u" << k << "pass phrase"
                                             << R"({"authType":"key","host":"h","name":"W","passphrase":"pass phrase","port":22,"secret":"s3 ","username":"u"})";
        // With a key but no passphrase the "passphrase" member is missing from the body
        // altogether; it is not sent as an empty string.
        QTest::newRow("key without passphrase") << "W" << "h" << "22" << "u" << k << ""
                                                << R"({"authType":"key","host":"h","name":"W","port":22,"secret":"s3 ","username":"u"})";
        // A passphrase typed in key mode stays behind when the user switches
        // to a password: it is not sent.
        QTest::newRow("password mode keeps a typed passphrase back")
            << "W" << "h" << "22" << "u" << p << "left over"
            << R"({"authType":"password","host":"h","name":"W","port":22,"secret":"s3 ","username":"u"})";
    }
    void registerBody()
    {
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, user);
        QFETCH(QString, authType);
        QFETCH(QString, passphrase);
        QFETCH(QString, expected);
        // The members are filled by position: name, host, port, user, authentication type, secret,
        // passphrase. All are strings, so two swapped arguments would still compile.
        RegisterForm form{name, host, port, user, authType, QStringLiteral("s3 "), passphrase};
        // The namespace is spelled out because the test slot has the same name and would hide the
        // function inside the class. The same holds for presetStep, taskBody and runTaken below.
        QCOMPARE(json(ServersRules::registerBody(form)), expected);
    }

    // Name and host are tested after trimming, the secret only for being empty. Starting from a
    // form that passes, each refusal has a single cause.
    void canRegisterNeedsNameHostAndSecret()
    {
        RegisterForm form{QStringLiteral("W"), QStringLiteral("h"), QStringLiteral("22"), QStringLiteral("root"),
                          QStringLiteral("password"), QStringLiteral("   "), QString()};
        QVERIFY(canRegister(form)); // a password of spaces counts
        form.name = QStringLiteral(" \t ");
        QVERIFY(!canRegister(form));
        // The name is made valid again before the host is blanked; otherwise the blank name alone
        // would explain the next refusal.
        form.name = QStringLiteral("W");
        form.host = QStringLiteral("  ");
        QVERIFY(!canRegister(form));
        form.host = QStringLiteral("h");
        form.secret.clear();
        QVERIFY(!canRegister(form));
    }

    // The columns are the preset, the values typed by the user, and the command and directory
    // expected from them. An empty V{} means that no field was touched, which differs from an
    // entry holding an empty string.
    void presetStep_data()
    {
        QTest::addColumn<PGPreset>("preset");
        QTest::addColumn<QHash<QString, QString>>("values");
        QTest::addColumn<QString>("command");
        QTest::addColumn<std::optional<QString>>("cwd");
        using V = QHash<QString, QString>;
        // A typed empty optional, because the type streamed into a row must match the column's
        // type; a bare std::nullopt has a type of its own.
        const std::optional<QString> none;
        QTest::newRow("placeholder value when untouched")
            << preset("git -C {{dir}} pull", {field("dir", "/srv/app")}) << V{} << "git -C /srv/app pull" << none;
        // White space between the braces and the key is ignored, line breaks included, and each
        // occurrence is replaced, not just the first.
        QTest::newRow("spaces, several, a line break inside the braces")
            << preset("a {{ dir }} b {{   dir}} c {{\ndir\n}}", {field("dir")}) << V{{"dir", "X"}} << "a X b X c X" << none;
        QTest::newRow("other letter case stays")
            << preset("{{Dir}} {{dir}}", {field("dir")}) << V{{"dir", "x"}} << "{{Dir}} x" << none;
        QTest::newRow("dollar and digit literal")
            << preset("echo {{v}}", {field("v")}) << V{{"v", "$1 $& $$"}} << "echo $1 $& $$" << none;
        QTest::newRow("backslashes literal")
            << preset("echo {{v}}", {field("v")}) << V{{"v", "C:\\1\\path\\\\"}} << "echo C:\\1\\path\\\\" << none;
        // An entry with an empty string wins over the placeholder: the user cleared the field, so
        // "default" must not come back. Compare the first row, where the entry is missing and the
        // placeholder is used.
        QTest::newRow("cleared value removes the placeholder")
            << preset("run {{v}}!", {field("v", "default")}) << V{{"v", ""}} << "run !" << none;
        // Only the ends are trimmed; the space between x and y is part of the value.
        QTest::newRow("value trimmed of spaces and tabs")
            << preset("[{{v}}]", {field("v")}) << V{{"v", " \t x y \t"}} << "[x y]" << none;
        // Read as a regular expression, the dot in "a.b" would match the x of "axb" too and both
        // placeholders would turn into 1.
        QTest::newRow("metacharacters in the key are literal")
            << preset("{{a.b}} {{axb}}", {field("a.b")}) << V{{"a.b", "1"}} << "1 {{axb}}" << none;
        // The field named by cwdField is left out of the substitution, so {{dir}} stays in the
        // command. Its value, here the untouched placeholder "/srv", goes to the step's cwd
        // instead.
        QTest::newRow("cwd field leaves its placeholder, becomes the directory")
            << preset("docker compose up {{dir}}", {field("dir", "/srv")}, QStringLiteral("dir")) << V{}
            << "docker compose up {{dir}}" << std::optional<QString>(QStringLiteral("/srv"));
        // Two spaces trim to nothing, and nothing gives an absent cwd, not an empty one.
        QTest::newRow("blank cwd value is no directory")
            << preset("x", {field("dir")}, QStringLiteral("dir")) << V{{"dir", "  "}} << "x" << none;
        // When cwdField matches no field there is no directory, and the fields that do exist are
        // filled in as usual.
        QTest::newRow("cwd field naming no field")
            << preset("x {{a}}", {field("a")}, QStringLiteral("nope")) << V{{"a", "1"}} << "x 1" << none;
        // Fields are substituted one after the other in their order. Filling a turns the text into
        // "{{b}} {{b}}", then b replaces both, giving "B B". A single pass over the template would
        // give "{{b}} B", so a rewrite in that style changes this result.
        QTest::newRow("a value holding a later field's placeholder")
            << preset("{{a}} {{b}}", {field("a"), field("b")}) << V{{"a", "{{b}}"}, {"b", "B"}} << "B B" << none;
        QTest::newRow("unknown placeholders stay")
            << preset("{{a}} {{zzz}}", {field("a")}) << V{{"a", "1"}} << "1 {{zzz}}" << none;
    }
    void presetStep()
    {
        QFETCH(PGPreset, preset);
        using V = QHash<QString, QString>;
        // The alias keeps the comma of QHash<QString, QString> out of the macro call, where it
        // would separate macro arguments.
        QFETCH(V, values);
        QFETCH(QString, command);
        QFETCH(std::optional<QString>, cwd);
        const PGStep step = ServersRules::presetStep(preset, values);
        QCOMPARE(step.command.toString(), command);
        QCOMPARE(step.cwd, cwd);
        // The step takes over the preset's name as it is; it depends on neither the fields nor the
        // values.
        QCOMPARE(step.name, std::optional<QString>(QStringLiteral("Preset")));
    }

    // A step is written as name, cwd, command. The body is refused, shown as "" in the expected
    // column, when the task has no name or no command is left.
    void taskBody_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<PGStep>>("steps");
        QTest::addColumn<QString>("expected"); // "" for refused
        const std::optional<QString> none;
        QTest::newRow("blank name") << " \t" << QList<PGStep>{{none, none, QStringLiteral("ls")}} << "";
        // Blank commands are dropped first. Here both go, the empty one and the one of a tab and a
        // space, and a task without steps is refused.
        QTest::newRow("only blank commands") << "T" << QList<PGStep>{{none, none, QStringLiteral("")}, {none, none, QStringLiteral("\t ")}} << "";
        // Blankness is judged on the trimmed command, but the command itself is sent with its
        // spaces. The task's name, in contrast, is trimmed from " T " to "T".
        QTest::newRow("empty first step dropped, command untrimmed")
            << " T " << QList<PGStep>{{none, none, QStringLiteral("")}, {none, none, QStringLiteral("  ls -la ")}}
            << R"({"name":"T","steps":[{"command":"  ls -la "}]})";
        // The blank test covers spaces and tabs but not line breaks, so "\n" survives where "\t "
        // in the row above did not.
        QTest::newRow("a line break is a command") << "T" << QList<PGStep>{{none, none, QStringLiteral("\n")}}
                                                   << R"({"name":"T","steps":[{"command":"\n"}]})";
        // The second step has only spaces as name and directory, so both keys are missing from its
        // JSON and just the command remains.
        QTest::newRow("cwd and name trimmed, blank ones left out")
            << "T"
            << QList<PGStep>{{QStringLiteral(" Build "), QStringLiteral(" /srv/app "), QStringLiteral("make")},
                             {QStringLiteral("  "), QStringLiteral("  "), QStringLiteral("make test")}}
            << R"({"name":"T","steps":[{"command":"make","cwd":"/srv/app","name":"Build"},{"command":"make test"}]})";
    }
    void taskBody()
    {
        QFETCH(QString, name);
        QFETCH(QList<PGStep>, steps);
        QFETCH(QString, expected);
        const std::optional<QJsonObject> body = ServersRules::taskBody(name, steps);
        // A refused body becomes a null QString. Qt compares null and empty strings as equal, so
        // it matches the "" of the table.
        QCOMPARE(body ? json(*body) : QString(), expected);
    }

    // The run was asked for at 12:00:00 UTC. A recorded run counts as that run when it is no
    // longer running and started at 11:59:55 or later: the five seconds are inclusive, so 11:59:55
    // is taken and 11:59:54 is not.
    void runTaken_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("startedAt");
        QTest::addColumn<bool>("taken");
        QTest::newRow("4 s before") << "success" << "2026-01-01T11:59:56Z" << true;
        QTest::newRow("exactly 5 s before") << "success" << "2026-01-01T11:59:55.000Z" << true;
        QTest::newRow("6 s before") << "success" << "2026-01-01T11:59:54Z" << false;
        // A failed run is taken as well. This rule settles which run it was, not how it ended.
        QTest::newRow("after") << "failed" << "2026-01-01T12:00:03Z" << true;
        QTest::newRow("still running") << "running" << "2026-01-01T12:00:01Z" << false;
        QTest::newRow("undated") << "success" << "" << false;
        QTest::newRow("not ISO-8601") << "success" << "Jan 1 2026 12:00" << false;
    }
    void runTaken()
    {
        QFETCH(QString, status);
        QFETCH(QString, startedAt);
        QFETCH(bool, taken);
        // An empty column becomes an absent start time, so the "undated" row tests a missing date
        // and not an unreadable one; the last row does the latter.
        PGRunList::R r{status, 0, QString(), startedAt.isEmpty() ? std::nullopt : std::optional<QString>(startedAt)};
        QCOMPARE(ServersRules::runTaken(r, QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC)), taken);
    }

    // A run's output and a step's command are kept as UTF-8 with their
    // lines: each line reads as the panel shows it, the whole text as it
    // came.
    void outputLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Even an empty text has one line, so lineCount() is 1 here, not 0.
        QTest::newRow("empty: one empty line") << QString() << QStringList{QString()};
        QTest::newRow("one line") << QStringLiteral("ok") << QStringList{QStringLiteral("ok")};
        QTest::newRow("a final break opens no line") << QStringLiteral("a\nb\n") << QStringList{"a", "b"};
        // Four breaks give four lines: "", "", "a" and "". The last break closes the fourth line
        // and opens no fifth.
        QTest::newRow("empty lines kept") << QStringLiteral("\n\na\n\n") << QStringList{"", "", "a", ""};
        QTest::newRow("CR LF ends a line") << QStringLiteral("a\r\nb\r\n\r\n") << QStringList{"a", "b", ""};
        // The CR between a and b has no LF after it and stays. The CR at the very end is dropped
        // from its line although no LF follows, so the last line reads as empty.
        QTest::newRow("a CR inside a line stays") << QStringLiteral("a\rb\n\r") << QStringList{"a\rb", ""};
        QTest::newRow("not ASCII, split across lines")
            << QStringLiteral("h\u00e9llo\n\u65e5\u672c\u8a9e \U0001F600\nw\u00f6rld\u20ac")
            << QStringList{QStringLiteral("h\u00e9llo"), QStringLiteral("\u65e5\u672c\u8a9e \U0001F600"), QStringLiteral("w\u00f6rld\u20ac")};
        // A UTF-8 decoder may take a leading U+FEFF for a byte order mark and drop it. Since lines
        // are read one by one, that could happen at the start of any line, so the mark is tried at
        // several of them, once doubled and once alone.
        QTest::newRow("a U+FEFF starting the text and its lines")
            << QStringLiteral("\uFEFFa\n\uFEFF\uFEFFb\r\n\uFEFF")
            << QStringList{QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFF\uFEFFb"), QStringLiteral("\uFEFF")};
    }
    void outputLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const TextLines kept(text);
        QCOMPARE(kept.lineCount(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(kept.line(i), lines.at(i));
            QCOMPARE(kept.line(i, 2), lines.at(i).left(2));
        }
        QCOMPARE(kept.toString(), text); // the copy: all of it, as it came
        QCOMPARE(kept.utf8(), text.toUtf8());
    }

    // Lines found through the index's marks (every 64 lines, and past
    // 64 KiB): short and very long lines mixed, each read back whole and
    // cut to a bound.
    void outputLinesPastMarks()
    {
        QStringList lines;
        for (int i = 0; i < 400; ++i) {
            const qsizetype length = i % 37 == 5 ? 70000 : i % 5;
            lines << QString(length, QChar(i % 3 == 0 ? 0x00e9 : 'a' + i % 26)) + QString::number(i);
        }
        // join() puts no break after the last line, so the count is exactly 400 and the last valid
        // index is 399.
        const TextLines kept(lines.join(QLatin1Char('\n')));
        QCOMPARE(kept.lineCount(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(kept.line(i), lines.at(i));
            QCOMPARE(kept.line(i, 3), lines.at(i).left(3));
        }
        QCOMPARE(kept.line(400), QString()); // past the end: nothing
    }

    // Bytes that are not UTF-8 (a server's or a program's) read as U+FFFD
    // on their own line; the lines around them are whole.
    void outputLinesNotUtf8()
    {
        // The bytes ff and fe never occur in UTF-8. The second, third and fourth lines each end
        // inside a sequence: e6 97 lacks its third byte, c3 its second, f0 9f its last two. An
        // unfinished sequence must not swallow the line break after it, hence the check for four
        // lines.
        const TextLines kept(QByteArray("ok\n\xff\xfe bad \xe6\x97\n\xc3\nend\xf0\x9f"));
        QCOMPARE(kept.lineCount(), 4);
        QCOMPARE(kept.line(0), QStringLiteral("ok"));
        // How many replacement characters stand for the damaged bytes is left open here; the
        // checks look at the ends of the line and at the readable part between them.
        QVERIFY(kept.line(1).startsWith(QChar(QChar::ReplacementCharacter)));
        QVERIFY(kept.line(1).contains(QStringLiteral(" bad ")));
        QVERIFY(kept.line(1).endsWith(QChar(QChar::ReplacementCharacter)));
        QCOMPARE(kept.line(2), QString(QChar(QChar::ReplacementCharacter)));
        QVERIFY(kept.line(3).startsWith(QStringLiteral("end")));
        // With a bound of 3 the reading stops before the broken tail, so the result is exact.
        QCOMPARE(kept.line(3, 3), QStringLiteral("end"));
        QVERIFY(kept.toString().contains(QStringLiteral(" bad ")));
    }

    // Success needs all three: ok is true, the status is "success" and the exit code is 0. The
    // refusals below change one of them at a time, and a missing value counts against the run.
    void runVerdict()
    {
        QVERIFY(runSucceeded(PGRunResult{true, QStringLiteral("success"), 0, std::nullopt}));
        QVERIFY(!runSucceeded(PGRunResult{std::nullopt, QStringLiteral("success"), 0, std::nullopt}));
        QVERIFY(!runSucceeded(PGRunResult{true, QStringLiteral("success"), std::nullopt, std::nullopt}));
        QVERIFY(!runSucceeded(PGRunResult{true, QStringLiteral("done"), 0, std::nullopt}));
        // An exit code written as text is not a run result at all.
        QVERIFY(!dec::parse<PGRunResult>(R"({"ok":true,"status":"success","exitCode":"0"})"));
    }

    // The texts of the list rows and the summary line. bare has only an id and a name, so its
    // endpoint shows what is written for a server without host, user or port.
    void listLines()
    {
        PGRemoteServer bare;
        bare.id = QStringLiteral("s");
        bare.name = QStringLiteral("n");
        QCOMPARE(bare.endpoint(), QStringLiteral("root@not-configured:22"));
        bare.username = QString();
        bare.host = QString();
        // A user name that is present but empty is shown as empty, while an empty host reads like
        // a missing one.
        QCOMPARE(bare.endpoint(), QStringLiteral("@not-configured:22"));
        PGRemoteServer key{QStringLiteral("k"), QStringLiteral("k"), QStringLiteral("h"), 2222, QStringLiteral("u"), QStringLiteral("key"),
                           true, 3};
        PGRemoteServer upper = key;
        upper.authType = QStringLiteral("KEY");
        upper.taskCount.reset();
        // The type is compared with its letter case, so "KEY" is not "key" and gets the label for
        // passwords.
        QCOMPARE(authLabel(upper), QStringLiteral("Password"));
        const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        // The current time is passed in, which keeps the text stable: 300 seconds before now reads
        // "5m ago".
        QCOMPARE(runnerSummary({key}, now.addSecs(-300), now),
                 QStringLiteral("1 target · 3 tasks · 1 with SSH key · encrypted at rest · synced 5m ago"));
        QCOMPARE(runnerSummary({}, std::nullopt, now),
                 QStringLiteral("0 targets · 0 tasks · 0 with SSH key · encrypted at rest · not synced"));
        // upper has no task count and adds nothing, so the sum stays 3. The first 21 characters
        // end right after the tasks.
        QCOMPARE(runnerSummary({key, upper}, std::nullopt, now).left(21), QStringLiteral("2 targets · 3 tasks ·"));
        // Quotes inside the name are not escaped.
        QCOMPARE(deleteServerTitle(QStringLiteral("a \"b\"")), QStringLiteral("Delete server \"a \"b\"\" and all its tasks?"));
        // The argument counts from zero, the text from one: 0 gives "01" and 98 gives "99". Two
        // digits are a minimum, so 99 gives "100".
        QCOMPARE(stepNumber(0), QStringLiteral("01"));
        QCOMPARE(stepNumber(98), QStringLiteral("99"));
        QCOMPARE(stepNumber(99), QStringLiteral("100"));
        QCOMPARE(commandCount(1), QStringLiteral("1 command"));
        QCOMPARE(commandCount(0), QStringLiteral("0 commands"));
    }

    void nodeLines()
    {
        PGOwnNode n = node(QStringLiteral("n"), QStringLiteral("N"));
        QCOMPARE(resourcesLine(n), QStringLiteral("0 vCPU · 0 MB · 0 GB"));
        n.totalCpuCores = 2.5;
        n.totalMemoryMB = 1536;
        n.totalDiskGB = 120;
        // 1536 MB are 1.5 GB and are shown rounded as "2 GB"; cores that are not whole get two
        // decimals.
        QCOMPARE(resourcesLine(n), QStringLiteral("2.50 vCPU · 2 GB · 120 GB"));
        QCOMPARE(gb(2048), QStringLiteral("2 GB"));
        // Below 1024 MB the fraction is cut off, not rounded; rounding would give "1024 MB" here.
        QCOMPARE(gb(1023.9), QStringLiteral("1023 MB"));
        // Converting infinity to an integer is undefined in C++, so a value that is not finite has
        // to be caught first; it reads as 0 MB.
        QCOMPARE(gb(std::numeric_limits<double>::infinity()), QStringLiteral("0 MB"));
        n.serviceCount = 1;
        QCOMPARE(countsLine(n), QStringLiteral("1 service · 0 dbs"));
        QCOMPARE(nodeState(n), NodeState::Waiting);
        n.online = true;
        QCOMPARE(nodeState(n), NodeState::Online); // online wins, even never connected
        // The second node has defaults only and is not online, hence 1 of 2. Just the first twelve
        // characters are compared.
        QCOMPARE(nodesSub({n, node(QStringLiteral("m"), QStringLiteral("M"))}, false).left(12),
                 QStringLiteral("1/2 online ·"));
        // Each occurrence of the code is masked, and the mask has eight dots for a code of four
        // letters, so it does not tell the length.
        QCOMPARE(maskedCommand(QStringLiteral("x --code AB12 y AB12"), QStringLiteral("AB12")),
                 QStringLiteral("x --code •••••••• y ••••••••"));
        // Without a code the command stays as it is. QString::replace() finds an empty string at
        // every position, so an empty code must not reach it.
        QCOMPARE(maskedCommand(QStringLiteral("x"), QString()), QStringLiteral("x"));
        QCOMPARE(pairingName(QStringLiteral(" \t ")), QStringLiteral("My server"));
        QCOMPARE(pairingName(QStringLiteral("  box ")), QStringLiteral("box"));
        PGAddons addons;
        addons.held = {PGAddons::Held{QStringLiteral("own_servers"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      QStringLiteral("2026-01-01T00:00:00Z")}};
        QVERIFY(entitled(addons)); // cancelled, still held
        addons.held.first().kind = QStringLiteral("Own_Servers");
        QVERIFY(!entitled(addons));
    }

    // --- against the local platform ---

    // A run whose request fails is confirmed from the recorded runs: one
    // attempt every 1.5 s, the run request never sent again.
    void runConfirmedFromRecordedRuns()
    {
        // Declared before the model because locals are destroyed in reverse order: the model holds
        // a bare pointer to this session and has to go first. The tests below keep the same order.
        SignedIn s;
        QVERIFY(s.ready());
        lp::ServersState& sv = s.platform().state().servers;
        sv.runRequestFails = true;
        sv.runPollsUntilDone = 3; // finished on the third read
        ServersModel model(s.session.get(), nullptr);
        const QString task = QStringLiteral("tsk_0e6b77d2f931");
        const QString runs = QStringLiteral("/api/remote/tasks/tsk_0e6b77d2f931/runs");
        model.runTask(task);
        // runTask() marks the task as running before any reply, with an output that is present but
        // empty, so the row can show the run at once.
        QVERIFY(model.task(task).running);
        QVERIFY(model.task(task).output && model.task(task).output->isEmpty());
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // The wait is scheduled only after the previous reply has come in: the failed run
            // request the first time, the last read of the runs later. Advancing the clock before
            // that would move no timer, and the loop would hang on a wait that starts too late.
            QVERIFY(waitUntil([&] { return m_timers.pendingCount() > 0; }));
            QCOMPARE(s.server().count("GET", runs), attempt - 1); // nothing before the wait
            // 1499 ms and then 1 ms pin the wait to exactly 1500 ms.
            m_timers.advance(1499);
            QCOMPARE(s.server().count("GET", runs), attempt - 1);
            m_timers.advance(1);
            QVERIFY(waitUntil([&] { return s.server().count("GET", runs) == attempt; }));
        }
        QVERIFY(waitUntil([&] { return !model.task(task).running; }));
        QCOMPARE(model.task(task).ok, std::optional<bool>(true));
        // The output comes from the recorded run, since the run request itself failed.
        QVERIFY(model.task(task).output->toString().contains(QStringLiteral("logrotate")));
        QVERIFY(model.task(task).open);
        QCOMPARE(s.server().count("POST", QStringLiteral("/api/remote/tasks/tsk_0e6b77d2f931/run")), 1);
    }

    void runUnconfirmedAfterFourAttempts()
    {
        SignedIn s;
        QVERIFY(s.ready());
        lp::ServersState& sv = s.platform().state().servers;
        sv.runRequestFails = true;
        sv.runPollsUntilDone = 100; // still "running" at every attempt
        ServersModel model(s.session.get(), nullptr);
        const QString task = QStringLiteral("tsk_0e6b77d2f931");
        const QString runs = QStringLiteral("/api/remote/tasks/tsk_0e6b77d2f931/runs");
        model.runTask(task);
        // Every read still finds the run unfinished, so all four attempts are used: 4 times 1500
        // ms on the manual clock.
        for (int attempt = 1; attempt <= 4; ++attempt) {
            QVERIFY(waitUntil([&] { return m_timers.pendingCount() > 0; }));
            m_timers.advance(1500);
            QVERIFY(waitUntil([&] { return s.server().count("GET", runs) == attempt; }));
        }
        QVERIFY(waitUntil([&] { return !model.task(task).running; }));
        // After the fourth read no further wait is scheduled; the model gives up by itself.
        QCOMPARE(m_timers.pendingCount(), 0);
        // An unconfirmed run ends as not ok, not as undecided. The output gives the reason, then a
        // blank line and the advice to look before retrying, because the task may have run all the
        // same.
        QCOMPARE(model.task(task).ok, std::optional<bool>(false));
        QCOMPARE(model.task(task).output->toString(),
                 QStringLiteral("Runner connection lost\n\nResult could not be confirmed. Check Activity before retrying."));
        QCOMPARE(s.server().count("POST", QStringLiteral("/api/remote/tasks/tsk_0e6b77d2f931/run")), 1);
        QCOMPARE(s.server().count("GET", runs), 4);
    }

    void runAnsweredShowsVerdict()
    {
        SignedIn s;
        QVERIFY(s.ready());
        ServersModel model(s.session.get(), nullptr);
        model.runTask(QStringLiteral("tsk_c4d9a1e5b270")); // its second step exits 1
        model.runTask(QStringLiteral("tsk_c4d9a1e5b270")); // a second press while it runs sends nothing
        QVERIFY(waitUntil([&] { return !model.task(QStringLiteral("tsk_c4d9a1e5b270")).running; }));
        QCOMPARE(model.task(QStringLiteral("tsk_c4d9a1e5b270")).ok, std::optional<bool>(false));
        QCOMPARE(s.server().count("POST", QStringLiteral("/api/remote/tasks/tsk_c4d9a1e5b270/run")), 1);
        // The request was answered, so the verdict comes straight from the reply and no
        // confirmation wait is started.
        QCOMPARE(m_timers.pendingCount(), 0);
    }

    // A pairing opened before the section's first list: the two machines
    // already connected must not close it; the new one does.
    void pairingBaselineFromFirstList()
    {
        SignedIn s;
        QVERIFY(s.ready());
        lp::ServersState& sv = s.platform().state().servers;
        // With -1 the new machine stays away during the two list reads below, until
        // connectPaired() brings it in. The test thus decides at which read it appears.
        sv.connectAfterPolls = -1;
        OwnNodesModel model(s.session.get(), nullptr); // no load yet
        model.setName(QStringLiteral("  Lab box "));
        model.startPairing();
        QVERIFY(waitUntil([&] { return model.pairing().has_value(); }));
        // No list has been loaded, so the pairing request is the last one the server saw. Its name
        // arrives trimmed.
        QCOMPARE(QJsonDocument::fromJson(s.server().last().body).object().value("name").toString(), QStringLiteral("Lab box"));
        QVERIFY(!model.baseline());
        const QString nodes = QStringLiteral("/api/nodes/mine");
        m_timers.advance(OwnNodesModel::WatchMs);
        // The count alone shows that the request arrived, not that its reply was handled. The next
        // scheduled wait shows that, so both are awaited before the model is looked at.
        QVERIFY(waitUntil([&] { return s.server().count("GET", nodes) == 1 && m_timers.pendingCount() > 0; }));
        QVERIFY(model.pairing().has_value()); // two connected machines, none of them new
        // The first list the watch reads becomes the baseline. It holds the two connected machines
        // and leaves out the third node, which is still to connect; otherwise its arrival would go
        // unnoticed.
        QCOMPARE(model.baseline()->size(), 2);
        QCOMPARE(model.nodes().size(), 3);
        m_timers.advance(OwnNodesModel::WatchMs);
        QVERIFY(waitUntil([&] { return s.server().count("GET", nodes) == 2 && m_timers.pendingCount() > 0; }));
        QVERIFY(model.pairing().has_value());
        sv.connectPaired();
        m_timers.advance(OwnNodesModel::WatchMs);
        QVERIFY(waitUntil([&] { return !model.pairing().has_value(); }));
        QCOMPARE(s.server().count("GET", nodes), 3);
        QVERIFY(!model.showCode());
        QCOMPARE(m_timers.pendingCount(), 0); // the watch ended with the panel
    }

    // Here the list is loaded first, so the baseline exists as soon as the pairing starts. The
    // machine connects before the first watch read, and that read already closes the pairing. A
    // baseline taken from that read would contain the new machine and the pairing would stay open.
    void pairingBaselineFromLoadedList()
    {
        SignedIn s;
        QVERIFY(s.ready());
        lp::ServersState& sv = s.platform().state().servers;
        sv.connectAfterPolls = -1;
        OwnNodesModel model(s.session.get(), nullptr);
        model.load();
        QVERIFY(waitUntil([&] { return !model.isLoading(); }));
        model.startPairing();
        QVERIFY(waitUntil([&] { return model.pairing().has_value(); }));
        // No name was set, so the default name is sent.
        QCOMPARE(QJsonDocument::fromJson(s.server().last().body).object().value("name").toString(), QStringLiteral("My server"));
        QVERIFY(model.baseline());
        sv.connectPaired();
        m_timers.advance(OwnNodesModel::WatchMs);
        QVERIFY(waitUntil([&] { return !model.pairing().has_value(); }));
    }

    // Return pressed twice, or the button and Return: one pairing code.
    void pairingAskedOnceWhileBusy()
    {
        SignedIn s;
        QVERIFY(s.ready());
        OwnNodesModel model(s.session.get(), nullptr);
        model.startPairing();
        model.startPairing();
        QVERIFY(model.isBusy());
        // Once the model is idle again a second request would have been sent as well, so the count
        // of one is final.
        QVERIFY(waitUntil([&] { return !model.isBusy(); }));
        QCOMPARE(s.server().count("POST", QStringLiteral("/api/nodes/pair")), 1);
    }

    void pairingRefusedWithoutAddon()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // Done before the model asks for anything, so the platform refuses the pairing. The form
        // must stay open with the typed name so that nothing has to be entered again.
        s.platform().state().billing.heldAddons.clear();
        OwnNodesModel model(s.session.get(), nullptr);
        model.setAdding(true);
        model.setName(QStringLiteral("box"));
        model.startPairing();
        QVERIFY(waitUntil([&] { return !model.isBusy(); }));
        QCOMPARE(model.error(), std::optional<QString>(QStringLiteral("Own servers are a separate add-on.")));
        QVERIFY(model.isAdding());
        QCOMPARE(model.name(), QStringLiteral("box"));
        model.load();
        QVERIFY(waitUntil([&] { return !model.isLoading() && !model.isEntitled(); }));
    }

    // A second confirmation while the first runs sends nothing.
    void detachOnce()
    {
        SignedIn s;
        QVERIFY(s.ready());
        OwnNodesModel model(s.session.get(), nullptr);
        model.load();
        QVERIFY(waitUntil([&] { return !model.isLoading(); }));
        // A copy, not a reference into the model: the node leaves the model's list when it is
        // detached, while its name is still compared afterwards.
        const PGOwnNode node = model.nodes().first();
        model.askDetach(node.id);
        model.detach(node);
        model.detach(node);
        QVERIFY(waitUntil([&] { return !model.detaching(); }));
        // The server counts by route pattern, so {id} covers whichever node was deleted.
        QCOMPARE(s.server().count("DELETE", QStringLiteral("/api/nodes/mine/{id}")), 1);
        QVERIFY(!model.confirming());
        // After the detach the model keeps a cleanup entry for the removed machine, with the
        // node's name as its first part, while the confirmation is closed.
        QVERIFY(model.cleanup());
        QCOMPARE(model.cleanup()->first, node.name);
        QCOMPARE(model.nodes().size(), 1);
    }

    void autoUpdateGoesBackWhenRefused()
    {
        SignedIn s;
        QVERIFY(s.ready());
        OwnNodesModel model(s.session.get(), nullptr);
        model.load();
        QVERIFY(waitUntil([&] { return !model.isLoading(); }));
        const PGOwnNode node = model.nodes().first();
        QVERIFY(model.autoUpdate(node));
        // Just the next PATCH fails with 500. It has to be scripted before setAutoUpdate() sends
        // the request.
        s.server().script("PATCH", QStringLiteral("/api/nodes/mine/{id}"), lp::Reply::message(500, "no"), 1);
        model.setAutoUpdate(node, false);
        // The new value shows before the server has answered. The refusal then puts the old one
        // back, and no error is set.
        QVERIFY(!model.autoUpdate(node)); // at once
        QVERIFY(waitUntil([&] { return model.autoUpdate(node); }));
        QVERIFY(!model.error());
    }

    // The connection test: whatever the reply, the row ends with a verdict
    // and a message, and a second press while it runs sends nothing.
    void connectionTest_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("status");  // 0: the platform's own answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("verified") << "srv_7c1e0a9b42d3" << 0 << QByteArray() << true
                                  << "SSH handshake ok (OpenSSH_9.6)";
        QTest::newRow("refused by the target") << "srv_91d2e4a6c0ff" << 0 << QByteArray() << false
                                               << "connect ECONNREFUSED refused.build.acme.example:22";
        // A missing message does not spoil the verdict: ok decides, and the absent message is
        // compared as an empty string.
        QTest::newRow("ok without a message") << "srv_7c1e0a9b42d3" << 200 << QByteArray(R"({"ok":true})") << true << "";
        QTest::newRow("ok false with a message") << "srv_7c1e0a9b42d3" << 200
                                                 << QByteArray(R"({"ok":false,"message":"Host key changed"})") << false
                                                 << "Host key changed";
        // A success status without an ok member is not taken for a success. The reply's own "fine"
        // is not shown either; the message names the path, without its /api prefix.
        QTest::newRow("2xx without ok") << "srv_7c1e0a9b42d3" << 200 << QByteArray(R"({"message":"fine"})") << false
                                        << "Unexpected response from /remote/servers/srv_7c1e0a9b42d3/test.";
        QTest::newRow("error with the server's message") << "srv_7c1e0a9b42d3" << 404
                                                         << QByteArray(R"({"message":"Server not found"})") << false
                                                         << "Server not found";
        // The body is not JSON, so there is no message to take from it and the text is made from
        // the status code.
        QTest::newRow("error without a text") << "srv_7c1e0a9b42d3" << 500 << QByteArray("oops") << false
                                              << "Request failed (500).";
    }
    void connectionTest()
    {
        QFETCH(QString, server);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        SignedIn s;
        QVERIFY(s.ready());
        const QString path = QStringLiteral("/api/remote/servers/") + server + QStringLiteral("/test");
        // With status 0 nothing is scripted and the platform answers by itself.
        if (status)
            s.server().script("POST", path, lp::Reply::raw(status, body));
        ServersModel model(s.session.get(), nullptr);
        QStringList changedRows;
        // Connected before test() is called, because the first change is signalled as soon as the
        // test starts.
        connect(&model, &ServersModel::serverChanged, this, [&](const QString& id) { changedRows << id; });
        model.test(server);
        model.test(server); // pressed again while it runs
        QVERIFY(model.row(server).testing);
        // While the test runs the row has no result, so no verdict is shown before the reply.
        QVERIFY(!model.row(server).testResult);
        QVERIFY(waitUntil([&] { return !model.row(server).testing; }));
        QVERIFY(model.row(server).testResult);
        QCOMPARE(model.row(server).testResult->ok, ok);
        QCOMPARE(model.row(server).testResult->message.value_or(QString()), message);
        QCOMPARE(s.server().count("POST", path), 1);
        // Only that target's row is told, at the start and at the end.
        QCOMPARE(changedRows, QStringList({server, server}));
    }

    // Loads of the targets overlap: a reply older than one already shown is
    // not applied over it, however late it comes.
    void onlyLatestServerLoadApplies()
    {
        SignedIn s;
        QVERIFY(s.ready());
        ServersModel model(s.session.get(), nullptr);
        model.appear();
        QVERIFY(waitUntil([&] { return !model.isLoading() && model.servers().size() == 3; }));
        auto hold = std::make_shared<lp::Hold>();
        // The held reply lacks the first target and so has two entries. The lists of 3, 2 and 4
        // differ in size, which lets the size alone tell which reply was applied.
        QJsonArray stale = lp::jsonList(s.platform().state().servers.servers);
        stale.removeAt(0);
        s.server().script("GET", "/api/remote/servers",
                          lp::Reply::held(lp::Reply::json(QJsonObject{{"servers", stale}}), hold));
        model.load(true); // held: two targets
        // The second load must not start before the first has reached the server, or it could take
        // the held reply itself.
        QVERIFY(waitUntil([&] { return hold->waiting() == 1; }));
        s.platform().state().servers.servers.append(
            lp::RunnerTarget::fromJson(QJsonObject{{"id", "srv_new"}, {"name", "New runner"}}));
        model.load(true); // answered at once: four targets
        QVERIFY(waitUntil([&] { return model.servers().size() == 4; }));
        // The newer reply ends the refresh although the older request is still open.
        QVERIFY(!model.isRefreshing());
        // That a reply is not applied cannot be awaited directly. The held reply is let go first,
        // then another request is sent and its result awaited; by then the old reply has been
        // handled and the four targets must still be there.
        hold->release();
        // A request sent after the held reply went out comes back after it.
        model.toggle(QStringLiteral("srv_7c1e0a9b42d3"));
        QVERIFY(waitUntil([&] { return model.row(QStringLiteral("srv_7c1e0a9b42d3")).tasksLoaded; }));
        QCOMPARE(model.servers().size(), 4);
        QVERIFY(!model.isRefreshing());
    }

    // Loads of one target's tasks overlap (a refresh while the first load
    // runs): a reply older than one already shown is not applied over it.
    void onlyLatestTaskLoadApplies()
    {
        SignedIn s;
        QVERIFY(s.ready());
        ServersModel model(s.session.get(), nullptr);
        model.appear();
        QVERIFY(waitUntil([&] { return !model.isLoading(); }));
        const QString id = QStringLiteral("srv_7c1e0a9b42d3");
        const qsizetype all = s.platform().state().servers.tasks.value(id).size();
        // The held reply has no tasks, so the test says something only if the platform's own list
        // is not empty.
        QVERIFY(all > 0);
        auto hold = std::make_shared<lp::Hold>();
        s.server().script("GET", QStringLiteral("/api/remote/servers/%1/tasks").arg(id),
                          lp::Reply::held(lp::Reply::json(QJsonObject{{"tasks", QJsonArray()}}), hold));
        // Opening the row starts the first load, which takes the held reply; loadTasks() below
        // then gets the platform's own answer.
        model.toggle(id); // held: no tasks
        QVERIFY(waitUntil([&] { return hold->waiting() == 1; }));
        model.loadTasks(id); // answered at once: every task
        QVERIFY(waitUntil([&] { return model.row(id).tasks.size() == all; }));
        QVERIFY(!model.row(id).tasksLoading);
        hold->release();
        // A request sent after the held reply went out comes back after it.
        model.load(true);
        QVERIFY(waitUntil([&] { return !model.isRefreshing(); }));
        QCOMPARE(model.row(id).tasks.size(), all);
        QVERIFY(!model.row(id).tasksLoading);
    }

    // Both deletes are called twice in a row, before the first reply can arrive. The second call
    // must send nothing: the target or task would be gone by then and the server would answer 404.
    void deleteServerAndTaskOnce()
    {
        SignedIn s;
        QVERIFY(s.ready());
        ServersModel model(s.session.get(), nullptr);
        model.appear();
        // The presets are awaited along with the targets, so the requests sent by appear() do not
        // run into the steps below.
        QVERIFY(waitUntil([&] { return !model.isLoading() && !model.presets().isEmpty(); }));
        QCOMPARE(model.servers().size(), 3);
        model.toggle(QStringLiteral("srv_7c1e0a9b42d3"));
        QVERIFY(waitUntil([&] { return model.row(QStringLiteral("srv_7c1e0a9b42d3")).tasksLoaded; }));
        QCOMPARE(model.shownTaskCount(model.servers().first()), 2);
        model.removeTask(QStringLiteral("srv_7c1e0a9b42d3"), QStringLiteral("tsk_0e6b77d2f931"));
        model.removeTask(QStringLiteral("srv_7c1e0a9b42d3"), QStringLiteral("tsk_0e6b77d2f931"));
        // The list shrinks from two tasks to one when the delete has been answered; the count of
        // requests is read after that.
        QVERIFY(waitUntil([&] { return model.row(QStringLiteral("srv_7c1e0a9b42d3")).tasks.size() == 1; }));
        QCOMPARE(s.server().count("DELETE", QStringLiteral("/api/remote/tasks/{id}")), 1);
        model.removeServer(QStringLiteral("srv_3f88b1c05e77"));
        model.removeServer(QStringLiteral("srv_3f88b1c05e77"));
        QVERIFY(waitUntil([&] { return model.servers().size() == 2; }));
        QCOMPARE(s.server().count("DELETE", QStringLiteral("/api/remote/servers/{id}")), 1);
        QVERIFY(!s.session->notice()); // no second delete, so no 404 after the success
    }
};

QTEST_MAIN(TestServers)
#include "tst_servers.moc"
