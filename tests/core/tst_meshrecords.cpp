/*
 * Checks the parts of the Mesh pane that work on plain values: decoding JSON bodies into records,
 * building request paths, reading policy text, and composing names and labels. Most tests come in
 * pairs, where a slot ending in _data fills a table and Qt Test then runs the slot of the same
 * name once per row, handing it the columns through QFETCH. Decoding rows name their record as
 * text, and a lookup table turns that name into the matching parse call. Apart from constant data
 * the tests share no state, so a single test or row can be run alone.
 */
#include "core/API.h"
#include "core/billing/BillingFmt.h"
#include "core/mesh/MeshEnable.h"
#include "core/mesh/MeshSettings.h"
#include "core/mesh/PGMesh.h"
#include "core/paths/MeshPaths.h"
#include "core/records/mesh/MeshKeys.h"
#include "core/records/mesh/MeshNetwork.h"
#include "core/records/mesh/MeshPeople.h"
#include "core/records/mesh/MeshPolicy.h"

#include <QtTest>

#include <functional>

// Lets keys_data() use std::optional<QString> as a column type. The macro has to be used at global
// scope, so it must stay outside the anonymous namespace below.
Q_DECLARE_METATYPE(std::optional<QString>)

// The Mesh records, the policy-text functions, the network-name rule and the
// Settings tab's texts: everything of the Mesh pane that needs no request.
namespace {

// Reduces a parse to whether it succeeded, which gives every record type the same signature and
// lets them share one table. For an optional record only the outer optional is looked at, so a
// null body counts as a successful read.
template <class T>
bool reads(const QByteArray& body)
{
    return dec::parse<T>(body).has_value();
}

using Reader = std::function<bool(const QByteArray&)>;

// Finds the parse call for a record name used in the decoding rows. An unknown name yields a
// default-constructed, empty Reader, so the caller must test it before calling it.
Reader readerFor(const QString& record)
{
    // Built once, on the first call. A name ending in "?" is read as std::optional of its record,
    // which is what lets a null body pass; the other names need a real object. A new record needs
    // an entry here before a row can name it.
    static const QHash<QString, Reader> table{
        {"status", reads<PGMeshStatus>},
        {"nodes", reads<PGMeshNodes>},
        {"members?", reads<std::optional<PGMeshMembers>>},
        {"routes", reads<PGRouteDevices>},
        {"events", reads<PGMeshEvents>},
        {"usage?", reads<std::optional<PGMeshUsage>>},
        {"settings", reads<PGMeshSettings>},
        {"enabled", reads<PGEnabled>},
        {"keys", reads<PGMeshKeys>},
        {"created?", reads<std::optional<PGCreatedKey>>},
        {"people", reads<PGPeople>},
        {"signins?", reads<std::optional<PGSignIns>>},
        {"policy", reads<PGMeshPolicy>},
        {"validate", reads<PGMeshValidate>},
        {"versions", reads<PGPolicyVersions>},
        {"saved", reads<PGSaved>},
        {"access", reads<PGAccess>},
        {"verify", reads<PGVerify>},
        {"templates", reads<PGRuleTemplates>},
        {"preview", reads<PGRulePreview>},
        {"added", reads<PGRuleAdded>},
    };
    return table.value(record);
}

// Sample policy with both comment styles and trailing commas, so a plain JSON parser would refuse
// it. "tag:b" stands before "tag:a" on purpose of the order checks: a result sorted by name would
// not match the expected lists.
const QString Policy = QStringLiteral("{\n"
                                      "  // who may use which tag\n"
                                      "  \"tagOwners\": {\n"
                                      "    \"tag:b\": [\"autogroup:admin\"],\n"
                                      "    \"tag:a\": [\"autogroup:admin\"], /* a trailing comma follows */\n"
                                      "    \"tag:bremlo-pending\": [],\n"
                                      "  },\n"
                                      "  \"acls\": [],\n"
                                      "}");

} // namespace

// Qt Test runs the private slots as tests, apart from the _data slots and its own reserved names,
// so a helper added in this section would be run as a test too.
class TestMeshRecords : public QObject {
    Q_OBJECT
private slots:
    void decoding_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        // Keeps each row on the three columns in the order they were added above; a value streamed
        // in another order would land in the wrong column. The body ends at its first zero byte,
        // since it is built from a C string.
        auto row = [](const char* name, const char* record, const char* body, bool ok) {
            QTest::newRow(name) << QString::fromLatin1(record) << QByteArray(body) << ok;
        };
        // Status.
        row("status: only enabled", "status", "{\"enabled\": false}", true);
        // A required field fails in three ways, shown by this row and the next two: missing, null,
        // or of the wrong type. The text "true" is not converted to a bool.
        row("status: no enabled", "status", "{\"role\": \"owner\"}", false);
        row("status: enabled null", "status", "{\"enabled\": null}", false);
        row("status: enabled as text", "status", "{\"enabled\": \"true\"}", false);
        row("status: pending 3", "status", "{\"enabled\": true, \"pending\": 3}", true);
        // Whole-number fields refuse a fraction instead of rounding it, so 3 passes above and 3.5
        // fails here.
        row("status: pending 3.5", "status", "{\"enabled\": true, \"pending\": 3.5}", false);
        row("status: policyVersion as text", "status", "{\"enabled\": true, \"policyVersion\": \"7\"}", false);
        // Optional means the field may be absent, not that its type is free: a number in a text
        // field fails the whole record.
        row("status: wrong type in an optional", "status", "{\"enabled\": true, \"label\": 5}", false);
        // Unknown keys are skipped whatever their value, so a reply that gains a field still
        // decodes.
        row("status: unknown key", "status", "{\"enabled\": true, \"flavour\": {\"x\": 1}}", true);
        // Devices.
        row("nodes: tags null, pending missing", "nodes", "{\"nodes\": [{\"id\": \"n1\", \"name\": \"a\", \"tags\": null}]}", true);
        row("nodes: none", "nodes", "{}", false);
        row("nodes: empty", "nodes", "{\"nodes\": []}", true);
        // One bad element fails the whole list. The valid device "n1" is not returned on its own,
        // so a reply is never shown with entries quietly dropped.
        row("nodes: one without name", "nodes", "{\"nodes\": [{\"id\": \"n1\", \"name\": \"a\"}, {\"id\": \"n2\"}]}", false);
        row("nodes: isolation ok only", "nodes", "{\"nodes\": [], \"isolation\": {\"ok\": true}}", true);
        // The isolation object may be left out, but once it is there its "ok" is required; a list
        // of problems does not stand in for it.
        row("nodes: isolation without ok", "nodes", "{\"nodes\": [], \"isolation\": {\"problems\": []}}", false);
        row("members: null body", "members?", "null", true);
        // Routes.
        row("routes: a device without exit", "routes", "{\"devices\": [{\"nodeId\": \"n\", \"name\": \"gw\", \"routes\": []}]}", false);
        row("routes: a device without routes", "routes",
            "{\"devices\": [{\"nodeId\": \"n\", \"name\": \"gw\", \"exit\": {\"offered\": true, \"approved\": false}}]}", false);
        row("routes: a route without problem", "routes",
            "{\"devices\": [{\"nodeId\": \"n\", \"name\": \"gw\", \"exit\": {\"offered\": false, \"approved\": false},\n                \"routes\": [{\"route\": \"10.0.0.0/8\", \"offered\": true, \"approved\": false}]}]}", true);
        // Events and usage.
        row("events: none", "events", "{}", false);
        row("events: one without summary", "events", "{\"events\": [{\"id\": \"e\", \"kind\": \"device.joined\"}]}", false);
        row("usage: peakDevices 3.5", "usage?",
            "{\"serverMinutes\": 0, \"deviceMinutes\": 1, \"peakDevices\": 3.5, \"chargedUsd\": 0}", false);
        row("usage: serverMinutes 0", "usage?",
            "{\"serverMinutes\": 0, \"deviceMinutes\": 1, \"peakDevices\": 3, \"chargedUsd\": 0}", true);
        // 9223372036854775807 is 2^63 - 1, the top of the signed 64-bit range, and must pass,
        // while the next row is one higher and must fail. A reader that went through double could
        // not tell the two apart, because both round to 2^63.
        row("usage: peakDevices the largest 64-bit integer", "usage?",
            "{\"serverMinutes\": 0, \"deviceMinutes\": 1, \"peakDevices\": 9223372036854775807, \"chargedUsd\": 0}", true);
        row("usage: peakDevices past 64 bits", "usage?",
            "{\"serverMinutes\": 0, \"deviceMinutes\": 1, \"peakDevices\": 9223372036854775808, \"chargedUsd\": 0}", false);
        // 1e300 has no fractional part, so a check for whole numbers alone would let it through.
        // The range has to be checked before converting, since casting an out-of-range double to
        // an integer is undefined behaviour.
        row("usage: peakDevices 1e300", "usage?",
            "{\"serverMinutes\": 0, \"deviceMinutes\": 1, \"peakDevices\": 1e300, \"chargedUsd\": 0}", false);
        row("usage: null body", "usage?", "null", true);
        // The settings record requires its flag, so an empty object fails, while the enabled
        // record in the next row accepts the same body.
        row("settings: without the flag", "settings", "{}", false);
        row("enabled: without url", "enabled", "{}", true);
        // Keys.
        row("keys: a key without state", "keys", "{\"keys\": [{\"id\": \"k\", \"label\": \"l\", \"template\": \"server\"}]}", false);
        // Null in a required text fails like a missing one. Compare the devices row above, where
        // null tags are accepted.
        row("keys: template null", "keys",
            "{\"keys\": [{\"id\": \"k\", \"label\": \"l\", \"template\": null, \"state\": \"active\"}]}", false);
        row("keys: the four required", "keys",
            "{\"keys\": [{\"id\": \"k\", \"label\": \"l\", \"template\": \"server\", \"state\": \"active\"}]}", true);
        // The number 1 is not taken as true; a flag must be a JSON bool.
        row("keys: reusable 1", "keys",
            "{\"keys\": [{\"id\": \"k\", \"label\": \"l\", \"template\": \"server\", \"state\": \"active\", \"reusable\": 1}]}", false);
        row("created: without serverUrl", "created?", "{\"key\": \"tskey-1\"}", false);
        // The commands may cover just some platforms, but the key and its server address are both
        // required, as the row before shows.
        row("created: linux only", "created?", "{\"key\": \"k\", \"serverUrl\": \"https://x\", \"commands\": {\"linux\": \"up\"}}", true);
        row("created: null body", "created?", "null", true);
        // People.
        row("people: a person without devices", "people", "{\"people\": [{\"userId\": \"u\"}], \"former\": [], \"unlinked\": []}", false);
        // An empty device list is a valid answer and a missing one is not. The same holds for the
        // outer lists: the next two rows drop "former" and "unlinked" in turn and must fail.
        row("people: devices empty", "people", "{\"people\": [{\"userId\": \"u\", \"devices\": []}], \"former\": [], \"unlinked\": []}", true);
        row("people: no former", "people", "{\"people\": [], \"unlinked\": []}", false);
        row("people: no unlinked", "people", "{\"people\": [], \"former\": []}", false);
        row("signins: only id and status", "signins?", "{\"signIns\": [{\"id\": \"s\", \"status\": \"waiting\"}]}", true);
        row("signins: no status", "signins?", "{\"signIns\": [{\"id\": \"s\"}]}", false);
        // Policy.
        row("policy: no content", "policy", "{\"version\": 3}", false);
        row("policy: version as text", "policy", "{\"version\": \"3\", \"content\": \"{}\"}", false);
        row("policy: version and content", "policy", "{\"version\": 3, \"content\": \"{}\"}", true);
        // A missing unresolvableTests fails even when "ok" is true, so its absence is not read as
        // "there were none". The next row gives the empty list and passes.
        row("validate: no unresolvableTests", "validate", "{\"ok\": true, \"problems\": []}", false);
        row("validate: both lists empty", "validate", "{\"ok\": true, \"problems\": [], \"unresolvableTests\": []}", true);
        row("validate: a problem without message", "validate",
            "{\"ok\": false, \"problems\": [{\"code\": \"x\"}], \"unresolvableTests\": []}", false);
        row("validate: a problem with message only", "validate",
            "{\"ok\": false, \"problems\": [{\"message\": \"m\"}], \"unresolvableTests\": []}", true);
        row("versions: version 2.5", "versions", "{\"versions\": [{\"version\": 2.5}]}", false);
        row("saved: version only", "saved", "{\"version\": 8}", true);
        row("access: no notEvaluated", "access", "{\"devices\": [], \"rules\": [], \"paths\": []}", false);
        row("access: a path with neither to nor address", "access",
            "{\"devices\": [], \"rules\": [], \"paths\": [{\"from\": \"a\", \"ports\": [\"*\"], \"rules\": [\"acls[0]\"]}], \"notEvaluated\": []}",
            true);
        row("verify: no message", "verify", "{\"ok\": true}", false);
        row("verify: no counts", "verify", "{\"ok\": true, \"message\": \"m\"}", true);
        // A template holds its ports as one text, so a list fails here, whereas the ports of an
        // access path above are a list.
        row("templates: ports as a list", "templates",
            "{\"templates\": [{\"id\": \"t\", \"title\": \"T\", \"src\": [], \"dst\": [], \"ports\": [\"22\"]}]}", false);
        row("templates: no description", "templates",
            "{\"templates\": [{\"id\": \"t\", \"title\": \"T\", \"src\": [], \"dst\": [], \"ports\": \"22\"}]}", true);
        row("preview: addedTags missing", "preview", "{\"baseVersion\": 1, \"summary\": \"s\", \"diff\": \"d\"}", false);
        row("added: version only", "added", "{\"version\": 9}", true);
    }

    void decoding()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        const Reader read = readerFor(record);
        // Stops the row if its record name is not in the table. Calling an empty std::function
        // would throw std::bad_function_call instead of reporting a plain failure.
        QVERIFY(read);
        QCOMPARE(read(body), ok);
    }

    // The decoding rows see only whether parsing succeeded, so the two levels of an optional
    // record are told apart here.
    void nullBodies()
    {
        // An optional record is none for a null body; a required one fails.
        const auto members = dec::parse<std::optional<PGMeshMembers>>("null");
        // The outer optional says the body was read; the inner one says whether a record was in
        // it. For "null" the first is set and the second is empty.
        QVERIFY(members.has_value() && !members->has_value());
        QVERIFY(!dec::parse<PGMeshStatus>("null").has_value());
    }

    // The body "{}" fails because the events list is required, which produces the error under
    // test. The request path ends in "?limit=200", and the message must stop before the question
    // mark.
    void failedEventsNameThePathWithoutQuery()
    {
        const QString path = MeshPaths::events(QStringLiteral("acme"));
        QCOMPARE(path, QStringLiteral("/projects/acme/mesh/events?limit=200"));
        const Result<PGMeshEvents> r = API::decodeBody<PGMeshEvents>(path, "{}");
        QVERIFY(!r.ok());
        QCOMPARE(r.error().text(), QStringLiteral("Unexpected response from /projects/acme/mesh/events."));
    }

    // Equality has to cover the fields that are easy to forget: a route that differs only in its
    // problem, or a test that differs only in its reason, must count as changed. Equal routes must
    // also hash alike for use in hashed containers. Differing hashes are not demanded, since
    // collisions are allowed.
    void routesCompareByValue()
    {
        const PGRouteDevice::Route a{QStringLiteral("10.0.0.0/8"), true, false, std::nullopt};
        PGRouteDevice::Route b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.problem = QStringLiteral("overlaps");
        QVERIFY(!(a == b));
        const PGMeshTest t1{1, QStringLiteral("a"), QStringLiteral("x"), 3};
        PGMeshTest t2 = t1;
        t2.reason = QStringLiteral("y");
        QVERIFY(!(t1 == t2));
    }

    // The identity is the rule's kind followed by its index, as in "grant0" and "acl10". The index
    // alone would not do, because a grant and an acl can both have index 0.
    void accessRuleIdentity()
    {
        const auto r = dec::parse<PGAccessRule>(
            "{\"kind\": \"grant\", \"index\": 0, \"src\": [], \"dst\": [], \"ports\": [], \"evaluated\": true}");
        QVERIFY(r);
        QCOMPARE(r->identity(), QStringLiteral("grant0"));
        PGAccessRule acl = *r;
        acl.kind = QStringLiteral("acl");
        acl.index = 10;
        QCOMPARE(acl.identity(), QStringLiteral("acl10"));
    }

    void pathsEscapeEveryId()
    {
        // Ids are percent-encoded as single segments: a space becomes %20, "/" %2F, "?" %3F and
        // "#" %23. Unescaped, "n/1" would add a segment, "k?1" would begin a query and "u#2" a
        // fragment, so the request would go to another address.
        QCOMPARE(MeshPaths::status(QStringLiteral("a b")), QStringLiteral("/projects/a%20b/mesh"));
        QCOMPARE(MeshPaths::node(QStringLiteral("acme"), QStringLiteral("n/1"), QStringLiteral("approve")),
                 QStringLiteral("/projects/acme/mesh/nodes/n%2F1/approve"));
        QCOMPARE(MeshPaths::revokeKey(QStringLiteral("acme"), QStringLiteral("k?1")),
                 QStringLiteral("/projects/acme/mesh/keys/k%3F1/revoke"));
        QCOMPARE(MeshPaths::person(QStringLiteral("acme"), QStringLiteral("u#2"), QStringLiteral("block")),
                 QStringLiteral("/projects/acme/mesh/people/u%232/block"));
        // An id that is a dot segment is never sent: the client refuses the path.
        QVERIFY(!API::isSafePath(MeshPaths::node(QStringLiteral("acme"), QStringLiteral(".."), QStringLiteral("remove")).text()));
        // Percent-encoding leaves dots as they are, so "." and ".." come through it unchanged and
        // could be resolved away as path steps. That is why a separate path check is needed
        // besides the escaping.
        QVERIFY(!API::isSafePath(MeshPaths::signIn(QStringLiteral("acme"), QStringLiteral("."), QStringLiteral("approve")).text()));
    }

    // A partly refused action on a person is never reported as complete.
    void blockResult_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("empty") << QByteArray() << false << QStringList() << QStringList();
        // A body that cannot be read as JSON, or is empty, carries no refusal and gives no
        // incomplete part; it is not treated as an error.
        QTest::newRow("not JSON") << QByteArray("ok") << false << QStringList() << QStringList();
        QTest::newRow("complete") << QByteArray("{\"ok\": true}") << false << QStringList() << QStringList();
        QTest::newRow("both lists") << QByteArray("{\"incomplete\": {\"devices\": [\"laptop\"], \"keys\": [\"k1\"]}}") << true
                                    << QStringList{"laptop"} << QStringList{"k1"};
        QTest::newRow("devices only") << QByteArray("{\"incomplete\": {\"devices\": [\"laptop\"]}}") << true
                                      << QStringList{"laptop"} << QStringList();
        // The presence of the object decides, not its content: with no lists at all the action
        // still counts as partly refused. A null, in the last row, counts as absent.
        QTest::newRow("empty object") << QByteArray("{\"incomplete\": {}}") << true << QStringList() << QStringList();
        // Bad parts are dropped without losing the rest. The text "k1" is not a list, so keys come
        // out empty, and of ["a", 3] only the text "a" is kept.
        QTest::newRow("keys not a list") << QByteArray("{\"incomplete\": {\"keys\": \"k1\", \"devices\": [\"a\", 3]}}") << true
                                         << QStringList{"a"} << QStringList();
        QTest::newRow("incomplete null") << QByteArray("{\"incomplete\": null}") << false << QStringList()
                                         << QStringList();
    }

    void blockResult()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, refused);
        QFETCH(QStringList, devices);
        QFETCH(QStringList, keys);
        const PGBlockResult r = PGBlockResult::fromBody(body);
        QCOMPARE(r.incomplete.has_value(), refused);
        // The lists exist only when something was refused. The comparison above ends the test on a
        // mismatch, so the optional is set whenever it is dereferenced here; in the other rows the
        // two list columns are not read.
        if (refused) {
            QCOMPARE(r.incomplete->devices, devices);
            QCOMPARE(r.incomplete->keys, keys);
        }
    }

    void unfinished_data()
    {
        QTest::addColumn<QByteArray>("person");
        QTest::addColumn<QStringList>("texts");
        const QByteArray dev = "{\"id\": \"d\", \"name\": \"n\", \"signedIn\": true}";
        // A device is signed in here, yet nothing is reported, because leftovers count only once
        // the person is blocked. An empty "blocked" object is enough for that, as the next row
        // shows.
        QTest::newRow("not blocked") << QByteArray("{\"userId\": \"u\", \"devices\": [" + dev + "]}") << QStringList();
        // Four devices, of which two have signedIn true, one false and one lacks the field. Only
        // the explicit true values count, which gives 2.
        QTest::newRow("two signed in") << QByteArray("{\"userId\": \"u\", \"blocked\": {}, \"devices\": [" + dev + "," + dev
                                                     + ", {\"id\": \"x\", \"name\": \"x\", \"signedIn\": false}, {\"id\": \"y\", \"name\": \"y\"}]}")
                                       << QStringList{"2 devices still signed in"};
        QTest::newRow("one key") << QByteArray("{\"userId\": \"u\", \"blocked\": {\"keysLeft\": 1}, \"devices\": []}")
                                 << QStringList{"1 personal key still works"};
        QTest::newRow("keys zero") << QByteArray("{\"userId\": \"u\", \"blocked\": {\"keysLeft\": 0}, \"devices\": []}")
                                   << QStringList();
        // A negative count is treated like zero and must not produce a text such as "-2 personal
        // keys".
        QTest::newRow("keys negative") << QByteArray("{\"userId\": \"u\", \"blocked\": {\"keysLeft\": -2}, \"devices\": []}")
                                       << QStringList();
        // Devices come before keys, and each text follows its own count: "1 device" but "3
        // personal keys still work", with the verb changing along with the noun.
        QTest::newRow("both") << QByteArray("{\"userId\": \"u\", \"blocked\": {\"keysLeft\": 3}, \"devices\": [" + dev + "]}")
                              << QStringList{"1 device still signed in", "3 personal keys still work"};
    }

    void unfinished()
    {
        QFETCH(QByteArray, person);
        QFETCH(QStringList, texts);
        const auto p = dec::parse<PGPerson>(person);
        QVERIFY(p);
        QCOMPARE(p->unfinished(), texts);
    }

    void statusLabels_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("title");
        // The tone travels as an int and is cast back in the test, so the enum needs no metatype
        // declaration of its own.
        QTest::addColumn<int>("tone");
        QTest::newRow("running") << "running" << "Running" << int(PGMesh::Tone::Ok);
        QTest::newRow("provisioning") << "provisioning" << "Starting" << int(PGMesh::Tone::Warn);
        QTest::newRow("suspended") << "suspended" << "Paused" << int(PGMesh::Tone::Warn);
        QTest::newRow("disabled") << "disabled" << "Off" << int(PGMesh::Tone::Bad);
        QTest::newRow("error") << "error" << "Error" << int(PGMesh::Tone::Bad);
        // Status words are matched with case, so "Running" is as unknown as "degraded", and an
        // unknown word falls back to the Error label rather than to an empty one.
        QTest::newRow("capital R") << "Running" << "Error" << int(PGMesh::Tone::Bad);
        QTest::newRow("unknown") << "degraded" << "Error" << int(PGMesh::Tone::Bad);
    }

    void statusLabels()
    {
        QFETCH(QString, word);
        QFETCH(QString, title);
        QFETCH(int, tone);
        // The extra parentheses keep the comma inside the braces from being taken as a macro
        // argument separator.
        QCOMPARE(PGMesh::statusPill(word), (PGMesh::Label{title, PGMesh::Tone(tone)}));
    }

    void stripHuJSON_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("member, comma, comment, brace") << "{\"a\": 1, // note\n}" << "{\"a\": 1 \n}";
        // A comma goes only when a closing bracket follows, with nothing but space or comments
        // between. The space itself stays, giving "[1, 2 ]".
        QTest::newRow("array trailing comma") << "[1, 2, ]" << "[1, 2 ]";
        // With no closing bracket the comma stays, so a text that was cut off remains invalid JSON
        // and is not repaired into something that parses.
        QTest::newRow("array cut after comma") << "[1, 2," << "[1, 2,";
        QTest::newRow("string with //") << "{\"u\": \"http://x\"}" << "{\"u\": \"http://x\"}";
        QTest::newRow("string with /*") << "[\"/* no */\"]" << "[\"/* no */\"]";
        QTest::newRow("string with comma and ]") << "[\"a,]\"]" << "[\"a,]\"]";
        // The backslash must make the scanner skip the quote after it. Otherwise the string would
        // seem to end there and "//b" would be removed as a comment.
        QTest::newRow("escaped quote then //") << "[\"a\\\"//b\"]" << "[\"a\\\"//b\"]";
        // A block comment is replaced by one space, even when it runs to the end of the text. The
        // output has two spaces: the one before the comment and the one that replaces it.
        QTest::newRow("block comment never closed") << "[1] /* open" << "[1]  ";
        QTest::newRow("/*/ does not close") << "[1 /*/ x */, 2]" << "[1  , 2]";
        // A line comment leaves a newline behind even when the text ends without one.
        QTest::newRow("line comment at the end") << "[1] // end" << "[1] \n";
        // The comma must be judged by what follows the comment, not by the next character. The
        // three spaces are the one before the comment, its replacement and the one after it.
        QTest::newRow("comma, comment, bracket") << "[1, /* c */ ]" << "[1   ]";
        QTest::newRow("comma, then only space") << "[1], " << "[1], ";
        // A line comment ends at a carriage return too, so CR LF texts keep
        // the line after it.
        QTest::newRow("CR LF") << "{\"a\": 1, // c\r\n\"b\": 2}" << "{\"a\": 1, \n\"b\": 2}";
        QTest::newRow("bare CR") << "{\"a\": 1 // c\r}" << "{\"a\": 1 \n}";
    }

    void stripHuJSON()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(PGMesh::stripHuJSON(in), out);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QStringList>("keys");
        // The keys are expected in the order of the text. QJsonObject hands its keys back sorted,
        // so that order cannot be taken from the parsed object alone.
        QTest::newRow("text order") << "tagOwners" << std::optional<QString>(Policy)
                                    << QStringList{"tag:b", "tag:a", "tag:bremlo-pending"};
        // Position is judged by the first place a key appears in quotes anywhere in the text.
        // "tag:a" is already quoted as a destination under "acls", so it comes first although
        // tagOwners lists "tag:b" before it.
        QTest::newRow("an earlier quoted value first")
            << "tagOwners"
            << std::optional<QString>("{\"acls\": [{\"dst\": [\"tag:a\"]}], \"tagOwners\": {\"tag:b\": [], \"tag:a\": []}}")
            << QStringList{"tag:a", "tag:b"};
        // From here to the "not JSON" row, whatever does not lead to an object under the named
        // member gives an empty list: an array as member, an array at the top, an empty or absent
        // text, or one that is cut off.
        QTest::newRow("member is an array") << "tagOwners" << std::optional<QString>("{\"tagOwners\": [\"a\"]}")
                                            << QStringList();
        QTest::newRow("top level array") << "tagOwners" << std::optional<QString>("[{\"tagOwners\": {\"a\": 1}}]")
                                         << QStringList();
        QTest::newRow("empty text") << "tagOwners" << std::optional<QString>(QString()) << QStringList();
        QTest::newRow("absent text") << "tagOwners" << std::optional<QString>() << QStringList();
        QTest::newRow("not JSON") << "tagOwners" << std::optional<QString>("{\"tagOwners\": {") << QStringList();
        QTest::newRow("groups") << "groups" << std::optional<QString>("{\"groups\": {\"group:z\": [], \"group:y\": []}}")
                                << QStringList{"group:z", "group:y"};
    }

    void keys()
    {
        QFETCH(QString, member);
        QFETCH(std::optional<QString>, text);
        QFETCH(QStringList, keys);
        QCOMPARE(PGMesh::keys(member, text), keys);
    }

    void tagOwners()
    {
        // The second argument names a tag to leave out, and the others keep their order in the
        // text. With none given, the full list comes back.
        QCOMPARE(PGMesh::tagOwners(Policy, QStringLiteral("tag:bremlo-pending")), (QStringList{"tag:b", "tag:a"}));
        QCOMPARE(PGMesh::tagOwners(Policy, std::nullopt), (QStringList{"tag:b", "tag:a", "tag:bremlo-pending"}));
    }

    void nameRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        const QString shape =
            QStringLiteral("Use 3–32 lowercase letters, digits and dashes, starting and ending with a letter or digit.");
        QTest::newRow("ab") << "ab" << shape;
        // This name has an allowed length, characters and ends, so the general text would not tell
        // the user what is wrong; doubled dashes get a message of their own.
        QTest::newRow("a--b") << "a--b" << "Use single dashes.";
        QTest::newRow("abc") << "abc" << QString();
        // 32 characters is the longest name allowed, and the next row is one over. The lower limit
        // is shown by "ab" and "abc".
        QTest::newRow("32") << QString(32, QLatin1Char('a')) << QString();
        QTest::newRow("33") << QString(33, QLatin1Char('a')) << shape;
        QTest::newRow("leading dash") << "-abc" << shape;
        QTest::newRow("upper case") << "Abc" << shape;
        // In common regular expressions "$" also matches just before a final newline, so a pattern
        // anchored that way would accept this name.
        QTest::newRow("trailing newline") << "abc\n" << shape;
    }

    void nameRule()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        // No problem is turned into an empty text here, so the expected column can be a plain
        // QString.
        QCOMPARE(MeshEnable::problem(name).value_or(QString()), problem);
    }

    void suggestion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        // Text is lowercased, a run of other characters becomes a single dash, and dashes at the
        // ends are removed: " (" gives one dash and the final ")" gives none.
        QTest::newRow("words") << "Acme Platform (EU)" << "acme-platform-eu";
        QTest::newRow("underscore") << "team_42" << "team-42";
        QTest::newRow("dashes") << "--ops--team--" << "ops-team";
        // One letter cannot make a valid name, so nothing is suggested instead of a name the rule
        // would refuse.
        QTest::newRow("too short") << "x" << "";
        // The text has 37 characters. Cutting it to 32 leaves 31 letters and a dash, and that dash
        // must go too, so the ends have to be trimmed after the cut.
        QTest::newRow("cut leaves a dash") << QString(31, QLatin1Char('a')) + "-bcdef" << QString(31, QLatin1Char('a'));
    }

    void suggestion()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(MeshEnable::suggest(text), name);
    }

    // The filter drops what is not allowed instead of replacing it: "My-Net_01" loses its
    // underscore, whereas the suggestion turns "team_42" into "team-42". Accented letters are
    // dropped as well, and the result is cut at 32 characters.
    void inputFilter()
    {
        QCOMPARE(MeshEnable::filter(QStringLiteral("My-Net_01")), QStringLiteral("my-net01"));
        QCOMPARE(MeshEnable::filter(QStringLiteral("Ops Team")), QStringLiteral("opsteam"));
        QCOMPARE(MeshEnable::filter(QStringLiteral("héllo")), QStringLiteral("hllo"));
        QCOMPARE(MeshEnable::filter(QString(40, QLatin1Char('a'))), QString(32, QLatin1Char('a')));
    }

    void hours_data()
    {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0.0 h";
        QTest::newRow("90") << 90.0 << "1.5 h";
        // 599 minutes are 9.98 hours, still under ten, so one decimal is shown and rounds to
        // "10.0". At 600 the decimal disappears. The format is therefore chosen from the value
        // before rounding.
        QTest::newRow("599") << 599.0 << "10.0 h";
        QTest::newRow("600") << 600.0 << "10 h";
        // 630 minutes are exactly 10.5 hours and must round up to 11; rounding halves to the even
        // number would give 10.
        QTest::newRow("630") << 630.0 << "11 h";
        // 1e21 minutes are about 1.7e19 hours, above the signed 64-bit limit of about 9.2e18, so
        // the value cannot be rounded through such an integer. The expected text comes from the
        // shared billing formatter, so both must agree.
        QTest::newRow("past 64 bits") << 1e21 << (BillingFmt::rounded(1e21 / 60.0) + " h");
        QTest::newRow("infinite") << qInf() << "— h";
    }

    void hours()
    {
        QFETCH(double, minutes);
        QFETCH(QString, text);
        QCOMPARE(MeshSettingsText::hours(minutes), text);
    }

    void billingNotes()
    {
        QCOMPARE(MeshSettingsText::billingNote(QStringLiteral("on")),
                 QStringLiteral("Charged to the workspace owner’s balance, like other usage."));
        QCOMPARE(MeshSettingsText::billingNote(QStringLiteral("observe")),
                 QStringLiteral("Usage is recorded but not charged yet."));
        QCOMPARE(MeshSettingsText::billingNote(QStringLiteral("off")), QStringLiteral("Mesh is not charged yet."));
        // An absent billing mode reads the same as "off", so the note does not claim a charge when
        // the mode is not known.
        QCOMPARE(MeshSettingsText::billingNote(std::nullopt), QStringLiteral("Mesh is not charged yet."));
    }

    void powerTexts()
    {
        using namespace MeshSettingsText;
        // A network that is still starting can already be turned off, so it gets the same title as
        // one to be stopped, while a paused one is offered a start.
        QCOMPARE(powerTitle(QStringLiteral("provisioning")), QStringLiteral("Turn off Mesh"));
        QCOMPARE(powerTitle(QStringLiteral("suspended")), QStringLiteral("Start Mesh again"));
        QCOMPARE(powerText(QStringLiteral("error"), std::nullopt).value(),
                 QStringLiteral("Mesh ran into a problem. Try starting it again; nothing is deleted."));
        QCOMPARE(powerText(QStringLiteral("error"), QStringLiteral("disk full")).value(),
                 QStringLiteral("Mesh ran into a problem: disk full Try starting it again; nothing is deleted."));
        // An unknown status gives no text at all, although the status label shows the same word as
        // Error.
        QVERIFY(!powerText(QStringLiteral("degraded"), std::nullopt));
        QVERIFY(confirmOffMessage(QStringLiteral("running"))
                    .endsWith(QStringLiteral("Nothing is deleted. Devices, keys and the policy stay as they are, and a "
                                             "backup is taken before it stops. Resume at any time in Settings.")));
        // The backup is promised only for a running network; for one still starting the closing
        // text leaves that sentence out. Just the endings are compared, so the opening words can
        // change without breaking these checks.
        QVERIFY(confirmOffMessage(QStringLiteral("provisioning"))
                    .endsWith(QStringLiteral("stay as they are. Resume at any time in Settings.")));
        QVERIFY(confirmOffMessage(QStringLiteral("running")).contains(QStringLiteral("for a while.\n\nNothing")));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file included after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMeshRecords)
#include "tst_meshrecords.moc"
