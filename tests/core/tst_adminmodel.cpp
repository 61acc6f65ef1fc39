// The administrator console's model without widgets: its paths and query
// encoding, the records' decoding (the watchlist's lenient flags and the
// evidence texts), the figures and rows the screens show, the charts' data,
// and a flag's status change against the local platform.
#include "SignedIn.h"

#include "Platform.h"
#include "Server.h"
#include "TipText.h"
#include "core/API.h"
#include "core/AppEvents.h"
#include "core/Decode.h"
#include "core/admin/AdminCharts.h"
#include "core/admin/AdminFigures.h"
#include "core/admin/AdminLists.h"
#include "core/admin/AdminRows.h"
#include "core/admin/WatchlistModel.h"
#include "core/paths/AdminPaths.h"
#include "core/records/admin/Backups.h"
#include "core/records/admin/Customer.h"
#include "core/records/admin/Health.h"
#include "core/records/admin/Operations.h"
#include "core/records/admin/Overview.h"
#include "core/records/admin/Revenue.h"
#include "core/records/admin/Security.h"
#include "core/records/admin/Watchlist.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

// Lets an Admin::Tone be stored in a QVariant, which is how a Qt Test table keeps its cells;
// jobPill_data() has a column of this type. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(Admin::Tone)

namespace {

// Saves the tests from writing out the QByteArray around a literal. T appears only in the result,
// so it can't be deduced and each call names it. JSON that doesn't fit the record gives an empty
// optional, which healthRecord() uses to check a refusal.
template <class T>
std::optional<T> decode(const char* json)
{
    return dec::parse<T>(QByteArray(json));
}

// Takes a whole watchlist reply, {"flags":[...]}, not a lone flag. Both optionals are dereferenced
// unchecked, so the JSON must decode and hold at least one flag. The flag is returned by value
// because the Watchlist it comes from is a temporary that ends with the statement.
Watchlist::Flag flagOf(const char* json) { return decode<Watchlist>(json)->flags->first(); }

// Turns a tone into a word so that a failed tile comparison can be read. The switch has no
// default, which lets a compiler warn about a tone added to the enum but not here. Such a tone
// would fall through to the empty string and show as a bare " !" in tileTexts().
QString toneName(Admin::Tone t)
{
    switch (t) {
    case Admin::Tone::Text: return QStringLiteral("Text");
    case Admin::Tone::Muted: return QStringLiteral("Muted");
    case Admin::Tone::Faint: return QStringLiteral("Faint");
    case Admin::Tone::Ok: return QStringLiteral("Ok");
    case Admin::Tone::Warn: return QStringLiteral("Warn");
    case Admin::Tone::Bad: return QStringLiteral("Bad");
    case Admin::Tone::Brand: return QStringLiteral("Brand");
    case Admin::Tone::Info: return QStringLiteral("Info");
    case Admin::Tone::Status: return QStringLiteral("Status");
    case Admin::Tone::Violet: return QStringLiteral("Violet");
    case Admin::Tone::Cyan: return QStringLiteral("Cyan");
    case Admin::Tone::Sky: return QStringLiteral("Sky");
    case Admin::Tone::Blue: return QStringLiteral("Blue");
    case Admin::Tone::Orange: return QStringLiteral("Orange");
    case Admin::Tone::Fuchsia: return QStringLiteral("Fuchsia");
    case Admin::Tone::Indigo: return QStringLiteral("Indigo");
    case Admin::Tone::Emerald: return QStringLiteral("Emerald");
    }
    return {};
}

// "label: value | sub" ("\u2205" without a sub-line), then " !Tone" when toned.
QStringList tileTexts(const QList<AdminFigures::Tile>& tiles)
{
    QStringList out;
    for (const AdminFigures::Tile& t : tiles)
        out << t.label + QStringLiteral(": ") + t.value + QStringLiteral(" | ") + t.sub.value_or(QStringLiteral("\u2205"))
                   + (t.tone ? QStringLiteral(" !") + toneName(*t.tone) : QString());
    return out;
}

// The columns of the tile tables: a reply and the tiles it gives.
void tileColumns()
{
    // QFETCH finds a column by its name and checks its type, so the tests that use this table must
    // fetch a QByteArray called json and a QStringList called tiles. Rows have to stream their
    // values in this same order.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("tiles");
}

} // namespace

// Qt Test runs every private slot as a test; a slot named like another with _data added fills a
// table, and its partner then runs once for each row. The class has no fields: a test that needs a
// server or a model builds its own, so tests can be run singly and in any order.
class TestAdminModel : public QObject {
    Q_OBJECT

private slots:
    // --- paths and query values ---

    void paths_data()
    {
        // The path is built while the table is being filled, so the test body only compares
        // strings. The expected paths start at /admin; the /api in front of them is seen only on
        // the server's side, in searchReachesTheServerIntact().
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("customer") << QString(AdminPaths::customer("usr_ada")) << "/admin/customers/usr_ada";
        QTest::newRow("slash stays in the segment") << QString(AdminPaths::customer("cus/legacy-7"))
                                                    << "/admin/customers/cus%2Flegacy-7";
        // The dots stay as they are, but each slash becomes %2F. The whole id is therefore one
        // segment, and ".." never stands alone between two slashes, where it would mean the parent
        // path.
        QTest::newRow("no way up") << QString(AdminPaths::customer("x/../../users")) << "/admin/customers/x%2F..%2F..%2Fusers";
        QTest::newRow("query in an id") << QString(AdminPaths::customer("a?b#c")) << "/admin/customers/a%3Fb%23c";
        QTest::newRow("flag") << QString(AdminPaths::flag("flag/3")) << "/admin/watchlist/flag%2F3";
        QTest::newRow("status") << QString(AdminPaths::watchlist("open")) << "/admin/watchlist?status=open";
        // Left raw, the & would end the status value and limit=1 would become a query item of its
        // own. Escaped as %26 and %3D, both remain part of the one value.
        QTest::newRow("status escaped") << QString(AdminPaths::watchlist("open&limit=1")) << "/admin/watchlist?status=open%26limit%3D1";
        QTest::newRow("history") << QString(AdminPaths::healthHistory()) << "/admin/health/history?hours=168";
        QTest::newRow("backups") << QString(AdminPaths::backups()) << "/admin/backups?limit=60";
    }
    void paths()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
        // Each path the builders make must also pass the check in API, so a change to the escaping
        // on one side that the other doesn't accept fails here.
        QVERIFY(API::isSafePath(built));
    }

    void searchQuery_data()
    {
        // The first column is what the administrator typed, the second only the value expected
        // after "q=". The rest of the address is added in searchQuery(), so these rows are about
        // trimming and escaping alone.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("q");
        QTest::newRow("empty") << "" << "";
        // A no-break space counts as white space here as much as a plain space or a tab. Nothing
        // is left of the text, yet the item q= is still sent, only empty.
        QTest::newRow("spaces and tabs only") << " \t\u00A0 " << "";
        QTest::newRow("space between words") << "ada lovelace" << "ada%20lovelace";
        QTest::newRow("plus and at") << "grace+ops@hopper.io" << "grace%2Bops%40hopper.io";
        QTest::newRow("ampersand cannot add items") << "x&limit=5" << "x%26limit%3D5";
        QTest::newRow("slash, question, hash, percent") << "a/b?c#d%" << "a%2Fb%3Fc%23d%25";
        QTest::newRow("unreserved stay") << "a-b_c.d~e" << "a-b_c.d~e";
        // Trimming takes the tab off the end but stops at the line break in front, which is sent
        // as %0A. QString::trimmed() would drop both, so it can't replace the trimming used here.
        QTest::newRow("line breaks are kept") << "\nada\t" << "%0Aada";
        QTest::newRow("non-ASCII as UTF-8") << "Jürgen" << "J%C3%BCrgen";
    }
    void searchQuery()
    {
        QFETCH(QString, query);
        QFETCH(QString, q);
        // The comparison is with the complete address, so the order of the items and the fixed
        // page, 100 users from offset 0, are part of what is checked.
        QCOMPARE(AdminPaths::users(query), "/admin/users?q=" + q + "&limit=100&offset=0");
    }

    // What reaches the server is the administrator's text, whole.
    void searchReachesTheServerIntact()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        // These two texts break in different ways when sent unescaped: a + in a query is commonly
        // read back as a space, and an & would cut the second text down to "legacy".
        for (const QString& text : {QStringLiteral("grace+ops@hopper.io"), QStringLiteral("legacy&co")}) {
            const HttpResult r = sendAndWait(s.session->api(), AdminPaths::users(text));
            QVERIFY(r.ok());
            QCOMPARE(r.value().status, 200);
            const lp::Request sent = s.server().last();
            QCOMPARE(sent.queryItem("q"), text);
            QCOMPARE(sent.queryItem("limit"), QStringLiteral("100"));
            const auto list = dec::parse<UserList>(r.value().body);
            QVERIFY(list && list->users);
            QCOMPARE(list->users->size(), 1); // found by the whole text, not by a part of it
        }
        // A customer id with a slash is one segment of one route.
        const HttpResult c = sendAndWait(s.session->api(), AdminPaths::customer("cus/legacy-7"));
        QVERIFY(c.ok());
        QCOMPARE(c.value().status, 200);
        // The path is compared as it was sent, with %2F still in it; the decoded id in the next
        // check then shows that the server turned it back into a slash for its lookup.
        QCOMPARE(s.server().last().path, QByteArray("/api/admin/customers/cus%2Flegacy-7"));
        QCOMPARE(dec::parse<Customer>(c.value().body)->user->id, QStringLiteral("cus/legacy-7"));
    }

    // --- records ---

    void strictRecords_data()
    {
        // The general rule for records: an absent or null member is fine, but a member of the
        // wrong type, or a list entry without its id, makes the whole reply fail rather than only
        // that member. The watchlist's flags are the exception, see lenientFlag_data().
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("empty customer") << QByteArray("{}") << true;
        QTest::newRow("user without id") << QByteArray(R"({"user":{"email":"a@b"}})") << false;
        QTest::newRow("login without id") << QByteArray(R"({"logins":[{"ip":"1.2.3.4"}]})") << false;
        QTest::newRow("members as text") << QByteArray(R"({"workspaces":[{"id":"w","members":"3"}]})") << false;
        QTest::newRow("members as number") << QByteArray(R"({"workspaces":[{"id":"w","members":3}]})") << true;
        QTest::newRow("null list") << QByteArray(R"({"workspaces":null})") << true;
        // An amount may arrive as a whole JSON number, since 12 and 12.0 are the same sum. The
        // reverse is refused: the last row's count of 1.5 services makes the reply fail.
        QTest::newRow("whole balance") << QByteArray(R"({"wallet":{"balanceUsd":12}})") << true;
        QTest::newRow("fractional count") << QByteArray(R"({"workspaces":[{"id":"w","services":1.5}]})") << false;
    }
    void strictRecords()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QCOMPARE(dec::parse<Customer>(json).has_value(), decodes);
    }

    void healthRecord()
    {
        // A node has a name here but no id, and the id is required. In the next check a null host
        // counts as absent and an empty docker object is enough, so that reply decodes.
        QVERIFY(!decode<Health>(R"({"nodes":[{"name":"fra-1"}]})"));
        QVERIFY(decode<Health>(R"({"host":null,"docker":{}})"));
        // Identities tell the rows of a list apart. A table joins two parts with a dot, and the
        // missing first part leaves ".users" rather than failing. A process uses its number, 0
        // when it has none.
        QCOMPARE(Health::identity(Health::Table{std::nullopt, QStringLiteral("users"), {}, {}}), QStringLiteral(".users"));
        QCOMPARE(Health::identity(Health::PM2{std::nullopt, 3, {}, {}, {}, {}, {}, {}}), QStringLiteral("3"));
        QCOMPARE(Health::identity(Health::PM2{}), QStringLiteral("0"));
        // Two blank volumes have nothing to be told apart by, yet their identities must differ;
        // otherwise two such volumes in one reply would count as the same row.
        QVERIFY(Health::identity(Health::Volume{}) != Health::identity(Health::Volume{}));
    }

    // --- the watchlist's lenient flags ---

    void lenientFlag_data()
    {
        // Each row gives one flag, the field to look at and the text that field should come to. A
        // field of the wrong type is dropped on its own, while the flag and the rest of the list
        // are kept, so one odd flag doesn't cost the administrator the whole watchlist.
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value"); // "<absent>" for none
        const QString absent = QStringLiteral("<absent>");
        QTest::newRow("kind as number") << QByteArray(R"({"id":"f","kind":42})") << "kind" << absent;
        QTest::newRow("kind") << QByteArray(R"({"id":"f","kind":"spam"})") << "kind" << "spam";
        QTest::newRow("count as text") << QByteArray(R"({"id":"f","count":"many"})") << "count" << absent;
        QTest::newRow("count fractional") << QByteArray(R"({"id":"f","count":2.5})") << "count" << absent;
        QTest::newRow("count") << QByteArray(R"({"id":"f","count":12})") << "count" << "12";
        QTest::newRow("user as text") << QByteArray(R"({"id":"f","user":"usr_1"})") << "user" << absent;
        // Leniency works on whole fields of the flag: the id "u" is good, but the numeric plan
        // spoils the user object, and the user is dropped entirely. Null members, as in the next
        // row, do no such harm.
        QTest::newRow("user with a bad member") << QByteArray(R"({"id":"f","user":{"id":"u","plan":7}})") << "user"
                                                << absent;
        QTest::newRow("user with nulls") << QByteArray(R"({"id":"f","user":{"id":"u","email":null}})") << "user" << "u";
        QTest::newRow("details as array") << QByteArray(R"({"id":"f","details":["a"]})") << "details" << absent;
        // The keys come out sorted, not in the order sent: b stands first in the JSON, a first in
        // the line. Entries are separated by a middle dot with two spaces on either side.
        QTest::newRow("details sorted") << QByteArray(R"({"id":"f","details":{"b":"x","a":12}})") << "details"
                                        << "a: 12  \u00B7  b: x";
        // Only the outermost object is written without braces. Values inside it follow the same
        // form as in loose_data(): keys sorted at each level, text without quotes, and null and
        // false spelled out.
        QTest::newRow("details nested")
            << QByteArray(R"({"id":"f","details":{"e":{"b":[1,"x",null],"a":{"z":false}}}})") << "details"
            << "e: {a: {z: false}, b: [1, x, null]}";
        QTest::newRow("subject") << QByteArray(R"({"id":"f","subject":"<b>bold</b>"})") << "subject" << "<b>bold</b>";
        QTest::newRow("note as object") << QByteArray(R"({"id":"f","note":{}})") << "note" << absent;
        // When both ids are there, the one inside the user object wins. The next row has a user
        // without an id, and only then is the flag's own userId used.
        QTest::newRow("opens the user") << QByteArray(R"({"id":"f","userId":"u2","user":{"id":"u1"}})") << "opens" << "u1";
        QTest::newRow("opens the userId") << QByteArray(R"({"id":"f","userId":"u2","user":{"email":"e"}})") << "opens"
                                          << "u2";
    }
    void lenientFlag()
    {
        QFETCH(QByteArray, flag);
        QFETCH(QString, field);
        QFETCH(QString, value);
        // The flag is placed in a complete reply, because the leniency belongs to decoding a list
        // of flags. The size check holds for every row: however malformed its fields, the flag
        // itself must still be there.
        const auto w = dec::parse<Watchlist>(R"({"flags":[)" + flag + "]}");
        QVERIFY(w && w->flags && w->flags->size() == 1);
        const Watchlist::Flag& f = w->flags->first();
        // A field name that matches no branch leaves this empty, which reads as "<absent>". A row
        // for a new field therefore needs a branch of its own, or it would pass without having
        // looked at anything.
        std::optional<QString> got;
        if (field == "kind")
            got = f.kind;
        else if (field == "count")
            got = f.count ? std::optional<QString>(QString::number(*f.count)) : std::nullopt;
        else if (field == "user")
            got = f.user ? std::optional<QString>(f.user->id.value_or(QString())) : std::nullopt;
        else if (field == "details")
            got = f.details ? std::optional<QString>(Watchlist::detailsLine(*f.details)) : std::nullopt;
        else if (field == "subject")
            got = f.subject;
        else if (field == "note")
            got = f.note;
        else if (field == "opens")
            got = Watchlist::customerOf(f);
        QCOMPARE(got.value_or(QStringLiteral("<absent>")), value);
    }

    void watchlistReplyShape_data()
    {
        // Marks where the leniency ends: a flag still needs an id that is text, flags must be a
        // list, and counts an object of whole numbers. The last row has three malformed fields in
        // one flag and still decodes, since its id is good.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("empty") << QByteArray("{}") << true;
        QTest::newRow("flag without id") << QByteArray(R"({"flags":[{"kind":"x"}]})") << false;
        QTest::newRow("flag id as number") << QByteArray(R"({"flags":[{"id":7}]})") << false;
        QTest::newRow("counts as list") << QByteArray(R"({"counts":[1]})") << false;
        QTest::newRow("count as text") << QByteArray(R"({"counts":{"open":"3"}})") << false;
        QTest::newRow("flags as object") << QByteArray(R"({"flags":{}})") << false;
        QTest::newRow("malformed fields") << QByteArray(R"({"flags":[{"id":"f","kind":1,"user":[],"details":5}]})") << true;
    }
    void watchlistReplyShape()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QCOMPARE(dec::parse<Watchlist>(json).has_value(), decodes);
    }

    void loose_data()
    {
        // Each value is wrapped in an array because a QJsonDocument has an array or an object at
        // its top, not a bare number or text; loose() takes the first element out again.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QByteArray("[null]") << "null";
        QTest::newRow("true") << QByteArray("[true]") << "true";
        QTest::newRow("whole") << QByteArray("[12]") << "12";
        QTest::newRow("negative") << QByteArray("[-3]") << "-3";
        QTest::newRow("fraction") << QByteArray("[2.5]") << "2.5";
        // A number is written in its shortest exact form. With a fixed count of digits, 0.1 could
        // show the tail of its binary value, and the two rows below would lose their exponents.
        QTest::newRow("tenth") << QByteArray("[0.1]") << "0.1";
        QTest::newRow("small") << QByteArray("[1e-05]") << "1e-05";
        QTest::newRow("large") << QByteArray("[1.5e300]") << "1.5e+300";
        QTest::newRow("text") << QByteArray(R"(["x y"])") << "x y";
        QTest::newRow("empty array") << QByteArray("[[]]") << "[]";
        QTest::newRow("empty object") << QByteArray("[{}]") << "{}";
        QTest::newRow("nested") << QByteArray(R"([{"b":[1,"x",null],"a":{"z":false}}])") << "{a: {z: false}, b: [1, x, null]}";
    }
    void loose()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QCOMPARE(Loose::from(QJsonDocument::fromJson(json).array().at(0)).text, text);
    }

    // --- what the screens show ---

    void operationsTiles_data()
    {
        // Only the tile at index 1 is looked at. Without a rate it shows a dash, while a missing
        // count of failures reads as 0.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("failedSub");
        QTest::addColumn<bool>("warn");
        QTest::newRow("empty") << QByteArray("{}") << "\u2014" << "0 failed" << false;
        // The rate may be sent as a fraction or as a percentage. Up to and including 1 it is
        // multiplied by 100, so 0.953 becomes 95.3 and shows 95%, and 1 shows 100%; above 1 it is
        // taken as a percentage already, so 95.3 shows 95% and 1.2 shows 1%.
        QTest::newRow("fraction") << QByteArray(R"({"deploys":{"successRate":0.953,"failed":0}})") << "95%" << "0 failed" << false;
        QTest::newRow("one") << QByteArray(R"({"deploys":{"successRate":1,"failed":1}})") << "100%" << "1 failed" << true;
        QTest::newRow("percentage") << QByteArray(R"({"deploys":{"successRate":95.3}})") << "95%" << "0 failed" << false;
        QTest::newRow("above one") << QByteArray(R"({"deploys":{"successRate":1.2}})") << "1%" << "0 failed" << false;
    }
    void operationsTiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, rate);
        QFETCH(QString, failedSub);
        QFETCH(bool, warn);
        const QList<AdminFigures::Tile> t = AdminFigures::operationsTiles(*dec::parse<Operations>(json));
        QCOMPARE(t.at(1).value, rate);
        QCOMPARE(t.at(1).sub.value_or(QString()), failedSub);
        // An absent tone compares unequal to Warn, so rows without a failed deploy expect false
        // here, and a single failure is enough for true.
        QCOMPARE(t.at(1).tone == Admin::Tone::Warn, warn);
    }

    void overviewHostTiles()
    {
        const Overview empty;
        // Without a health reply there are six tiles and no more. A host tile, when there is one,
        // therefore starts at index 6, which the checks below rely on.
        QCOMPARE(AdminFigures::overviewTiles(empty, std::nullopt).size(), 6);
        QCOMPARE(AdminFigures::overviewTiles(empty, std::nullopt).at(3).sub, std::optional<QString>("held in credit"));
        const auto tone = [&](const char* json) {
            return AdminFigures::overviewTiles(empty, decode<Health>(json)).at(6).tone;
        };
        // The bad colour starts at exactly 85. The tone is taken from the value as sent, before
        // rounding: 84.9 is still a warning and 74.9 has no tone at all.
        QCOMPARE(tone(R"({"host":{"disk":{"percent":85}}})"), std::optional<Admin::Tone>(Admin::Tone::Bad));
        QCOMPARE(tone(R"({"host":{"disk":{"percent":84.9}}})"), std::optional<Admin::Tone>(Admin::Tone::Warn));
        QCOMPARE(tone(R"({"host":{"disk":{"percent":74.9}}})"), std::optional<Admin::Tone>());
        // With no disk in the reply, memory takes the place at index 6. It has no tone even at 99
        // percent: the thresholds are for the disk alone.
        const auto memOnly = AdminFigures::overviewTiles(empty, decode<Health>(R"({"host":{"mem":{"percent":99}}})"));
        QCOMPARE(memOnly.at(6).label, QStringLiteral("Host memory"));
        QCOMPARE(memOnly.at(6).tone, std::optional<Admin::Tone>());
    }

    // Each tile as "label: value | sub" ("∅" without a sub-line) and its
    // tone after a "!", so a table row reads as the screen does.
    void revenueTiles_data()
    {
        tileColumns();
        QTest::newRow("empty") << QByteArray("{}")
                               << QStringList{"MRR: \u2014 | \u2205", "Paying customers: \u2014 | ARPU \u2014",
                                              "New paid, 30 days: \u2014 | 0 churned", "Top-ups, 30 days: \u2014 | usage \u2014"};
        // An empty breakdown is not the same as none: present but empty it gives a sub-line of
        // dashes, absent it gives no sub-line, as in the rows before and after.
        QTest::newRow("empty breakdown") << QByteArray(R"({"mrrBreakdown":{}})")
                                         << QStringList{"MRR: \u2014 | plans \u2014 \u00B7 add-ons \u2014", "Paying customers: \u2014 | ARPU \u2014",
                                                        "New paid, 30 days: \u2014 | 0 churned", "Top-ups, 30 days: \u2014 | usage \u2014"};
        QTest::newRow("no breakdown, no sub-line") << QByteArray(R"({"mrrUsd":1200})")
                                                   << QStringList{"MRR: $1,200 | \u2205", "Paying customers: \u2014 | ARPU \u2014",
                                                                  "New paid, 30 days: \u2014 | 0 churned", "Top-ups, 30 days: \u2014 | usage \u2014"};
        // Covers the two ways amounts are written here: large ones as whole dollars (12345.4 gives
        // $12,345 and 150 gives $150), small ones with cents (45.5 gives $45.50 and 20 gives
        // $20.00). A tile's main count is grouped, 1,234, but the churned count in the sub-line is
        // not. The amount scheduled to end isn't shown.
        QTest::newRow("figures")
            << QByteArray(R"({"mrrUsd":12345.4,"mrrBreakdown":{"plansUsd":10000,"addonsUsd":45.5,"scheduledToEndUsd":9},
                "paidCustomers":1234,"arpuUsd":42.5,"last30d":{"newPaid":1200,"churned":1234,"topupsUsd":150,"usageChargedUsd":20}})")
            << QStringList{"MRR: $12,345 | plans $10,000 \u00B7 add-ons $45.50", "Paying customers: 1,234 | ARPU $42.50",
                           "New paid, 30 days: 1,200 | 1234 churned", "Top-ups, 30 days: $150 | usage $20.00"};
    }
    void revenueTiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, tiles);
        QCOMPARE(tileTexts(AdminFigures::revenueTiles(*dec::parse<Revenue>(json))), tiles);
    }

    void securityTiles_data()
    {
        tileColumns();
        // The tiles a row doesn't touch are written once here, so that each row below shows only
        // what its reply changes.
        const QString twoFactor = QStringLiteral("Two-factor: 0 / 0 | all users");
        const QString paid = QStringLiteral("Two-factor, paid: 0 / 0 | \u2205");
        const QString keys = QStringLiteral("API keys: \u2014 | 0 used this week");
        QTest::newRow("empty") << QByteArray("{}") << QStringList{twoFactor, paid, "Failed logins: \u2014 | \u2205", keys};
        // Together with the next row this fixes the limit: 50 failed logins have no tone, 51 get
        // the warning.
        QTest::newRow("50 in 24 h") << QByteArray(R"({"failedLogins":{"windowHours":24,"total":50}})")
                                    << QStringList{twoFactor, paid, "Failed logins: 50 | last 24 h", keys};
        QTest::newRow("51 warns") << QByteArray(R"({"failedLogins":{"windowHours":24.9,"total":51}})")
                                  << QStringList{twoFactor, paid, "Failed logins: 51 | last 24 h !Warn", keys};
        QTest::newRow("hours cut toward zero") << QByteArray(R"({"failedLogins":{"windowHours":0.5,"total":1234}})")
                                               << QStringList{twoFactor, paid, "Failed logins: 1,234 | last 0 h !Warn", keys};
        // The hours are cut, not rounded, and the result must not keep the sign: -0.5 reads "last
        // 0 h", not "last -0 h". Without a total, the value stays a dash although the window is
        // known.
        QTest::newRow("negative hours") << QByteArray(R"({"failedLogins":{"windowHours":-0.5}})")
                                        << QStringList{twoFactor, paid, "Failed logins: \u2014 | last 0 h", keys};
        QTest::newRow("no window") << QByteArray(R"({"failedLogins":{"total":3}})")
                                   << QStringList{twoFactor, paid, "Failed logins: 3 | \u2205", keys};
        // Counts inside a pair or a sub-line are written without separators, 1234 / 5000 and 1234
        // used, while a tile's single main count is grouped, 1,500. Expired and never used keys
        // don't appear.
        QTest::newRow("counts ungrouped")
            << QByteArray(R"({"twoFactor":{"usersWithTwoFactor":1234,"totalUsers":5000,"paidWithTwoFactor":7,"paidTotal":9},
                "apiKeys":{"counts":{"active":1500,"usedLast7d":1234,"neverUsed":1,"expired":2}}})")
            << QStringList{"Two-factor: 1234 / 5000 | all users", "Two-factor, paid: 7 / 9 | \u2205", "Failed logins: \u2014 | \u2205",
                           "API keys: 1,500 | 1234 used this week"};
        QTest::newRow("api keys without counts") << QByteArray(R"({"apiKeys":{}})")
                                                 << QStringList{twoFactor, paid, "Failed logins: \u2014 | \u2205", keys};
    }
    void securityTiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, tiles);
        QCOMPARE(tileTexts(AdminFigures::securityTiles(*dec::parse<Security>(json))), tiles);
    }

    void backupTiles_data()
    {
        tileColumns();
        // A count that wasn't sent is a dash, which the next row sets against a count of 0: the
        // screen must not claim "none failed" when the server said nothing.
        QTest::newRow("empty") << QByteArray("{}")
                               << QStringList{"Off-site: \u2014 | \u2205", "Local only: \u2014 | \u2205", "Encrypted: \u2014 | \u2205", "Failed: \u2014 | \u2205"};
        QTest::newRow("zeros untoned") << QByteArray(R"({"counts":{"offsite":1234,"localOnly":0,"encrypted":5,"failed":0}})")
                                       << QStringList{"Off-site: 1,234 | \u2205", "Local only: 0 | \u2205", "Encrypted: 5 | \u2205", "Failed: 0 | \u2205"};
        // Any local-only backup is a warning and any failed one is bad. The test is for more than
        // zero, so the zeros above and the negative counts below stay untoned.
        QTest::newRow("local and failed toned") << QByteArray(R"({"counts":{"localOnly":3,"failed":1}})")
                                                << QStringList{"Off-site: \u2014 | \u2205", "Local only: 3 | \u2205 !Warn", "Encrypted: \u2014 | \u2205",
                                                               "Failed: 1 | \u2205 !Bad"};
        QTest::newRow("negative untoned") << QByteArray(R"({"counts":{"localOnly":-1,"failed":-2}})")
                                          << QStringList{"Off-site: \u2014 | \u2205", "Local only: -1 | \u2205", "Encrypted: \u2014 | \u2205", "Failed: -2 | \u2205"};
    }
    void backupTiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, tiles);
        QCOMPARE(tileTexts(AdminFigures::backupTiles(*dec::parse<Backups>(json))), tiles);
    }

    void customerTiles_data()
    {
        tileColumns();
        QTest::newRow("empty") << QByteArray("{}")
                               << QStringList{"Plan: None | \u2205", "Wallet: \u2014 | \u2205", "Spend, this period: \u2014 | \u2205"};
        QTest::newRow("active via Stripe") << QByteArray(R"({"subscription":{"status":"active","viaStripe":true}})")
                                           << QStringList{"Plan: None | active", "Wallet: \u2014 | \u2205", "Spend, this period: \u2014 | \u2205"};
        // The plan's display name wins over its short name, so "Pro" is shown and not "pro". The
        // short name serves when there is no other, and "None" when there is neither.
        QTest::newRow("manual") << QByteArray(R"({"subscription":{"planName":"Pro","plan":"pro","status":"active","viaStripe":false}})")
                                << QStringList{"Plan: Pro | active \u00B7 manual", "Wallet: \u2014 | \u2205", "Spend, this period: \u2014 | \u2205"};
        QTest::newRow("bare subscription: empty sub-line") << QByteArray(R"({"subscription":{"plan":"pro"}})")
                                                           << QStringList{"Plan: pro | ", "Wallet: \u2014 | \u2205", "Spend, this period: \u2014 | \u2205"};
        // A balance of zero or below warns. An unknown balance doesn't: the last row has a wallet
        // that exists but sends no balance, and it shows a plain dash.
        QTest::newRow("zero balance warns") << QByteArray(R"({"wallet":{"exists":true,"balanceUsd":0}})")
                                            << QStringList{"Plan: None | \u2205", "Wallet: $0.00 | \u2205 !Warn", "Spend, this period: \u2014 | \u2205"};
        QTest::newRow("negative balance warns") << QByteArray(R"({"wallet":{"balanceUsd":-5}})")
                                                << QStringList{"Plan: None | \u2205", "Wallet: -$5.00 | \u2205 !Warn", "Spend, this period: \u2014 | \u2205"};
        // The wallet and the spend keep their cents at any size, $250.50 and $1,234.50, because
        // they are a customer's exact sums. The top-ups in the sub-line use the shorter form,
        // $150, as the revenue tiles do.
        QTest::newRow("balance") << QByteArray(R"({"wallet":{"balanceUsd":250.5},"usage":{"spendUsd":1234.5,"topupsUsd":150}})")
                                 << QStringList{"Plan: None | \u2205", "Wallet: $250.50 | \u2205", "Spend, this period: $1,234.50 | top-ups $150"};
        QTest::newRow("small top-ups with cents") << QByteArray(R"({"wallet":{"exists":true},"usage":{"topupsUsd":20}})")
                                                  << QStringList{"Plan: None | \u2205", "Wallet: \u2014 | \u2205", "Spend, this period: \u2014 | top-ups $20.00"};
    }
    void customerTiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, tiles);
        QCOMPARE(tileTexts(AdminFigures::customerTiles(*dec::parse<Customer>(json))), tiles);
    }

    // The overview's six tiles from its reply and the host tiles from the
    // health reply (none without one).
    void overviewTiles_data()
    {
        QTest::addColumn<QByteArray>("overview");
        QTest::addColumn<QByteArray>("health");
        QTest::addColumn<QStringList>("tiles");
        // The six tiles of an empty overview, which the rows about the host build on. "held in
        // credit" is a fixed caption, so it appears even without a balance.
        const QStringList emptySix{"Users: \u2014 | \u2205", "Services: \u2014 | \u2205", "Databases: \u2014 | \u2205",
                                   "Wallets: \u2014 | held in credit", "Spend this month: \u2014 | \u2205",
                                   "Top-ups this month: \u2014 | \u2205"};
        QTest::newRow("empty, no health") << QByteArray("{}") << QByteArray() << emptySix;
        QTest::newRow("figures")
            << QByteArray(R"({"users":{"total":12345,"new7d":1234,"admins":3},"services":{"total":40,"running":38},
                "databases":9,"projects":7,"wallets":{"totalBalanceUsd":45.5},
                "revenue":{"thisMonthSpendUsd":1234.4,"thisMonthTopupsUsd":150}})")
            << QByteArray()
            << QStringList{"Users: 12,345 | +1234 this week", "Services: 40 | 38 running", "Databases: 9 | 7 workspaces",
                           "Wallets: $45.50 | held in credit", "Spend this month: $1,234 | \u2205",
                           "Top-ups this month: $150 | \u2205"};
        // The sub-line about new users needs new7d; a total alone leaves it out. The other five
        // tiles are taken over from the empty overview by mid(1).
        QTest::newRow("users without new7d") << QByteArray(R"({"users":{"total":1}})") << QByteArray()
                                             << (QStringList{"Users: 1 | \u2205"} + emptySix.mid(1));
        QTest::newRow("host, disk at 85")
            << QByteArray("{}") << QByteArray(R"({"host":{"disk":{"percent":85,"availGB":129.6},"mem":{"percent":99},"load1":0.5}})")
            << (emptySix + QStringList{"Host disk: 85% | 130 GB free !Bad", "Host memory: 99% | load 0.50"});
        // The shown percentage is rounded but the tone isn't derived from it: 74.9 reads 75% and
        // stays untoned, whereas a true 75 in the next row warns. An empty mem object still gets
        // its tile, with a dash.
        QTest::newRow("disk at 74.9 reads 75 untoned, no load")
            << QByteArray("{}") << QByteArray(R"({"host":{"disk":{"percent":74.9},"mem":{}}})")
            << (emptySix + QStringList{"Host disk: 75% | \u2014 free", "Host memory: \u2014 | \u2205"});
        QTest::newRow("disk at 75 warns") << QByteArray("{}") << QByteArray(R"({"host":{"disk":{"percent":75}}})")
                                         << (emptySix + QStringList{"Host disk: 75% | \u2014 free !Warn"});
        QTest::newRow("memory alone moves up") << QByteArray("{}") << QByteArray(R"({"host":{"mem":{"percent":50}}})")
                                              << (emptySix + QStringList{"Host memory: 50% | \u2205"});
        // The load is only ever the memory tile's sub-line, so a host that sends nothing but its
        // load adds no tile.
        QTest::newRow("host without disk or memory") << QByteArray("{}") << QByteArray(R"({"host":{"load1":2}})")
                                                    << emptySix;
    }
    void overviewTiles()
    {
        QFETCH(QByteArray, overview);
        QFETCH(QByteArray, health);
        QFETCH(QStringList, tiles);
        // An empty health column stands for having no health reply, so it isn't parsed and the
        // optional stays empty. That is a different case from a reply with an empty host.
        std::optional<Health> h;
        if (!health.isEmpty())
            h = dec::parse<Health>(health);
        QCOMPARE(tileTexts(AdminFigures::overviewTiles(*dec::parse<Overview>(overview), h)), tiles);
    }

    // Services by status: by count, most first, an absent count as 0, equal
    // counts in the reply's order; an absent status reads "unknown", muted.
    void servicesByStatus_data()
    {
        QTest::addColumn<QByteArray>("byStatus");
        QTest::addColumn<QStringList>("order");
        // b has no count and sorts as 0, below the two threes; a and c are equal and must keep the
        // order sent. This needs a stable sort, since an unstable one may swap them.
        QTest::newRow("equal counts keep their order") << QByteArray(R"([{"status":"a","count":3},{"status":"b"},{"status":"c","count":3}])")
                                                       << QStringList{"a", "c", "b"};
        QTest::newRow("ascending comes out descending")
            << QByteArray(R"([{"status":"x","count":1},{"status":"y","count":2},{"status":"z","count":30}])")
            << QStringList{"z", "y", "x"};
        QTest::newRow("all equal") << QByteArray(R"([{"status":"p","count":2},{"status":"q","count":2},{"status":"r","count":2},{"status":"s","count":2}])")
                                   << QStringList{"p", "q", "r", "s"};
        // Here the missing count lands between the others: 5, then 0 for the one without a count,
        // then -1. It also shows that an entry without a status is kept and sorted like the rest.
        QTest::newRow("absent above negative") << QByteArray(R"([{"status":"neg","count":-1},{"status":"none"},{"count":5}])")
                                               << QStringList{"unknown", "none", "neg"};
        QTest::newRow("empty") << QByteArray("[]") << QStringList{};
    }
    void servicesByStatus()
    {
        QFETCH(QByteArray, byStatus);
        QFETCH(QStringList, order);
        // The list is placed under services.byStatus, and the rows are then made in the two steps
        // shown below: AdminFigures sorts the entries and AdminLists turns them into cells.
        const auto o = dec::parse<Overview>(QByteArray(R"({"services":{"byStatus":)") + byStatus + "}}");
        QVERIFY(o);
        const QList<Admin::Row> rows = AdminLists::byStatus(AdminFigures::servicesByStatus(*o));
        QStringList shown;
        for (const Admin::Row& r : rows) {
            shown << r.cells.at(0).text();
            if (r.cells.at(0).text() == QLatin1String("unknown"))
                QCOMPARE(r.cells.at(0).lines.at(0).tone, Admin::Tone::Muted);
        }
        QCOMPARE(shown, order);
        // An overview without any services gives an empty list, so a caller needs no check of its
        // own.
        QVERIFY(AdminFigures::servicesByStatus(Overview{}).isEmpty());
    }

    // A Keelbox job's pill: a failed last run says "failed" in the bad
    // colour whatever the state; a good one shows the state in the ok colour;
    // without a verdict the state takes its own status tone ("?" when absent).
    void jobPill_data()
    {
        QTest::addColumn<QByteArray>("job");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<Admin::Tone>("tone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::newRow("state, no run") << QByteArray(R"({"job":"j","state":"running"})") << "running" << Admin::Tone::Status
                                       << "j" << "";
        QTest::newRow("nothing") << QByteArray("{}") << "?" << Admin::Tone::Status << "" << "";
        // The label is preferred to the job's own name, and the last run's note goes in the third
        // cell. The state "idle" isn't shown at all, since the failure replaces it.
        QTest::newRow("failed run beats the state")
            << QByteArray(R"({"job":"j","label":"Nightly","state":"idle","lastRun":{"ok":false,"note":"disk full"}})")
            << "failed" << Admin::Tone::Bad << "Nightly" << "disk full";
        QTest::newRow("good run, state in ok") << QByteArray(R"({"job":"j","state":"idle","lastRun":{"ok":true}})") << "idle"
                                               << Admin::Tone::Ok << "j" << "";
        QTest::newRow("good run, no state") << QByteArray(R"({"job":"j","lastRun":{"ok":true}})") << "?" << Admin::Tone::Ok
                                            << "j" << "";
        // The word alone doesn't make a pill bad. This job's state is "failed", but the run has no
        // verdict, so the state keeps its status tone; only ok sent as false gives the bad one.
        QTest::newRow("run without verdict") << QByteArray(R"({"job":"j","state":"failed","lastRun":{}})") << "failed"
                                             << Admin::Tone::Status << "j" << "";
        QTest::newRow("note needs a run") << QByteArray(R"({"job":"j","lastRun":{"note":"took 3 tries"}})") << "?"
                                          << Admin::Tone::Status << "j" << "took 3 tries";
    }
    void jobPill()
    {
        QFETCH(QByteArray, job);
        QFETCH(QString, pill);
        QFETCH(Admin::Tone, tone);
        QFETCH(QString, name);
        QFETCH(QString, note);
        const auto k = dec::parse<Keelbox>(QByteArray(R"({"jobs":[)") + job + "]}");
        QVERIFY(k);
        // The cells are, in order, the pill, the name and the note. The job was parsed as part of
        // a complete Keelbox reply, as the server sends it.
        const QList<Admin::Row> rows = AdminLists::jobs(*k->jobs);
        QCOMPARE(rows.size(), 1);
        const Admin::Cell& p = rows.at(0).cells.at(0);
        QCOMPARE(p.kind, Admin::Cell::Kind::Pill);
        QCOMPARE(p.text(), pill);
        QCOMPARE(p.lines.at(0).tone, tone);
        QCOMPARE(rows.at(0).cells.at(1).text(), name);
        QCOMPARE(rows.at(0).cells.at(2).text(), note);
    }

    // The health pane's texts: the gauges' and the load tile's sub-lines,
    // absent values as the dash (sizes) or 0 (counts and loads).
    void healthTexts_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QString>("disk");
        QTest::addColumn<QString>("memory");
        QTest::addColumn<QString>("load");
        // Large sizes lose their decimals, 120.4 to 120 GB and 129.6 to 130 GB, while the last
        // row's small ones keep one, 0.4 GB and 1.0 GB. Memory arrives in MB and is divided by
        // 1024: 3072 gives 3.0. The missing five-minute load reads 0.00.
        QTest::newRow("figures") << QByteArray(R"({"disk":{"usedGB":120.4,"totalGB":250,"availGB":129.6},
                "mem":{"usedMB":3072,"totalMB":8192},"load1":0.5,"load15":1.25,"cpuCount":8})")
                                 << "120 GB of 250 GB \u00B7 130 GB free" << "3.0 of 8.0 GB"
                                 << "0.50 | 5m 0.00 \u00B7 15m 1.25 \u00B7 8 cores";
        QTest::newRow("nothing") << QByteArray(R"({"disk":{},"mem":{}})") << "\u2014 of \u2014 \u00B7 \u2014 free"
                                 << "0.0 of 0.0 GB" << "0.00 | 5m 0.00 \u00B7 15m 0.00 \u00B7 0 cores";
        // 1500 MB divided by 1024 is 1.46 and shows as 1.5; dividing by 1000 would also give 1.5,
        // but the total of 2048 would then not read 2.0.
        QTest::newRow("memory rounds to a tenth") << QByteArray(R"({"disk":{"usedGB":0.4,"totalGB":1,"availGB":0.6},
                "mem":{"usedMB":1500,"totalMB":2048},"load1":12.345,"load5":3,"cpuCount":64})")
                                                  << "0.4 GB of 1.0 GB \u00B7 0.6 GB free" << "1.5 of 2.0 GB"
                                                  << "12.35 | 5m 3.00 \u00B7 15m 0.00 \u00B7 64 cores";
    }
    void healthTexts()
    {
        QFETCH(QByteArray, host);
        QFETCH(QString, disk);
        QFETCH(QString, memory);
        QFETCH(QString, load);
        const auto h = dec::parse<Health>(QByteArray(R"({"host":)") + host + "}");
        // Disk and memory are dereferenced right after this, so a row may leave their members out
        // but not the two objects themselves; that is why the "nothing" row still sends both
        // empty.
        QVERIFY(h && h->host);
        QCOMPARE(AdminFigures::diskSub(*h->host->disk), disk);
        QCOMPARE(AdminFigures::memorySub(*h->host->mem), memory);
        const AdminFigures::Tile t = AdminFigures::loadTile(*h->host);
        QCOMPARE(t.value + " | " + t.sub.value_or(QString()), load);
        // The load tile has no tone in any row, not even with a load above 12.
        QCOMPARE(t.tone, std::optional<Admin::Tone>());
    }

    // The error log keeps the last 30 lines and counts all it received.
    void errorLogCut_data()
    {
        QTest::addColumn<int>("received");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("shown");
        QTest::newRow("45") << 45 << "Last error lines (45)" << 16 << 30;
        QTest::newRow("31") << 31 << "Last error lines (31)" << 2 << 30;
        QTest::newRow("30") << 30 << "Last error lines (30)" << 1 << 30;
        QTest::newRow("1") << 1 << "Last error lines (1)" << 1 << 1;
    }
    void errorLogCut()
    {
        QFETCH(int, received);
        QFETCH(QString, label);
        QFETCH(int, first);
        QFETCH(int, shown);
        QList<QString> lines;
        for (int i = 1; i <= received; ++i)
            lines << QStringLiteral("line %1").arg(i);
        // The label and the text are both made from the uncut list. Given a list already cut to
        // 30, the label would show 30 instead of the number received.
        QCOMPARE(AdminFigures::errorLogLabel(lines), label);
        const QStringList text = AdminFigures::errorLogText(lines).split(QLatin1Char('\n'));
        QCOMPARE(text.size(), shown);
        QCOMPARE(text.first(), QStringLiteral("line %1").arg(first));
        QCOMPARE(text.last(), QStringLiteral("line %1").arg(received));
    }

    // The health lists: the first 8 Postgres tables; a process's restarts
    // (warn with an unstable one) and uptime; a node's last heartbeat.
    void healthRows()
    {
        // Twelve tables, more than the list shows, so the cut to 8 can be seen. The names are
        // numbered, which lets the check on the last row tell that the first eight were kept in
        // order.
        QByteArray tables = "[";
        for (int i = 1; i <= 12; ++i)
            tables += (i > 1 ? "," : "") + QByteArray("{\"name\":\"t") + QByteArray::number(i) + "\",\"rowsEstimate\":1234.9}";
        tables += "]";
        const auto h = dec::parse<Health>(QByteArray(R"({"postgres":{"topTables":)") + tables + R"(},"pm2":[
            {"name":"api","restarts":3,"unstableRestarts":0,"uptimeMs":5400000},
            {"name":"web","restarts":1,"unstableRestarts":1,"uptimeMs":59000},{"name":"jobs"}],
            "nodes":[{"id":"n1","lastHeartbeat":"yesterday"}]})");
        QVERIFY(h);
        const QList<Admin::Row> t = AdminLists::tables(*h->postgres->topTables);
        QCOMPARE(t.size(), 8);
        QCOMPARE(t.last().cells.at(0).text(), QStringLiteral("t8"));
        // The estimate of 1234.9 rows is cut to a whole number, not rounded up, and then grouped.
        QCOMPARE(t.first().cells.at(2).text(), QStringLiteral("1,234 rows"));

        const QList<Admin::Row> p = AdminLists::processes(*h->pm2);
        const auto restarts = [&](int r) { return p.at(r).cells.at(3); };
        QCOMPARE(restarts(0).text(), QStringLiteral("3 restarts"));
        QCOMPARE(restarts(0).lines.at(0).tone, Admin::Tone::Faint);
        // The warning comes from the unstable restart, not from the number of restarts: this
        // process has one restart and warns, the one above has three and stays faint.
        QCOMPARE(restarts(1).text(), QStringLiteral("1 restarts"));
        QCOMPARE(restarts(1).lines.at(0).tone, Admin::Tone::Warn);
        QCOMPARE(restarts(2).text(), QStringLiteral("0 restarts"));
        // Uptime is given in its largest whole unit and cut: 5400000 ms is an hour and a half and
        // reads 1h, 59000 ms is under a minute and reads 0m. A process without an uptime gets an
        // empty cell rather than "up 0m".
        QCOMPARE(p.at(0).cells.at(4).text(), QStringLiteral("up 1h"));
        QCOMPARE(p.at(1).cells.at(4).text(), QStringLiteral("up 0m"));
        QCOMPARE(p.at(2).cells.at(4).text(), QString());
        QCOMPARE(p.at(2).cells.at(0).text(), QStringLiteral("?"));

        const QList<Admin::Row> n = AdminLists::nodes(*h->nodes);
        // A node without a name is shown by its id. Its heartbeat, "yesterday", isn't a date that
        // can be read, so the last cell has the dash instead of an age or the raw word.
        QCOMPARE(n.at(0).cells.at(1).lines.at(0).text, QStringLiteral("n1"));
        QCOMPARE(n.at(0).cells.last().text(), QStringLiteral("seen \u2014"));
    }

    // Operation errors wrap onto two lines, watchlist details onto three;
    // everything else stays on one.
    void wrappingLines()
    {
        const auto o = decode<Operations>(R"({"servicesInError":[{"id":"s","lastError":"boom"}],
            "failedRecent":[{"id":"f","error":"exit 1"}]})");
        QCOMPARE(AdminLists::servicesInError(*o->servicesInError).at(0).cells.at(0).lines.at(1).maxLines, 2);
        QCOMPARE(AdminLists::servicesInError(*o->servicesInError).at(0).cells.at(0).lines.at(0).maxLines, 1);
        QCOMPARE(AdminLists::failedDeploys(*o->failedRecent).at(0).cells.at(0).lines.at(1).maxLines, 2);
        const auto w = decode<Watchlist>(R"({"flags":[{"id":"f","kind":"k","subject":"s","details":{"a":1},"note":"n"}]})");
        const QList<Admin::Line> lines = AdminLists::flags(*w->flags, std::nullopt).at(0).cells.at(1).lines;
        // The lines of this cell are the kind, the subject, the details and the note, in that
        // order; the indexes below depend on all four being in the reply.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(2).text, QStringLiteral("a: 1"));
        QCOMPARE(lines.at(2).maxLines, 3);
        QCOMPARE(lines.at(1).maxLines, 1);
        QCOMPARE(lines.at(3).maxLines, 1);
    }

    // A flag's subject and details can be selected; its kind and note are
    // only read.
    void flagLinesSelectable()
    {
        const auto w = decode<Watchlist>(R"({"flags":[{"id":"f","kind":"k","subject":"s","details":{"a":1},"note":"n"}]})");
        const QList<Admin::Line> lines = AdminLists::flags(*w->flags, std::nullopt).at(0).cells.at(1).lines;
        QCOMPARE(lines.size(), 4);
        QList<bool> selectable;
        for (const Admin::Line& l : lines)
            selectable << l.selectable;
        // The list is compared as a whole, in the order kind, subject, details, note, so a flag
        // that moves to a neighbouring line is noticed too.
        QCOMPARE(selectable, (QList<bool>{false, true, true, false}));
    }

    // A service in error shows its type as a tag beside its name, on the
    // name's line, not as a column of its own; without a type, no tag.
    void serviceTypeBesideTheName()
    {
        const auto o = decode<Operations>(R"({"servicesInError":[
            {"id":"s","workspace":"acme","name":"api","serviceType":"web","ownerEmail":"a@b.example","lastError":"boom"},
            {"id":"t","name":"worker"}]})");
        const QList<Admin::Row> rows = AdminLists::servicesInError(*o->servicesInError);
        QCOMPARE(rows.at(0).cells.size(), 3); // the name block, the owner, the time
        const Admin::Cell& who = rows.at(0).cells.at(0);
        QVERIFY(who.tag.has_value());
        QCOMPARE(who.tag->text, QStringLiteral("web"));
        QVERIFY(who.tag->tone == Admin::Tone::Muted);
        QCOMPARE(who.lines.at(0).text, QStringLiteral("acme/api"));
        QCOMPARE(who.text(), QStringLiteral("acme/api\nweb\nboom")); // the tag is read after the name
        QCOMPARE(rows.at(0).cells.at(1).text(), QStringLiteral("a@b.example"));
        QVERIFY(!rows.at(1).cells.at(0).tag.has_value());
        // The row without a type, workspace, owner or time still has three cells, so the columns
        // of all rows line up.
        QCOMPARE(rows.at(1).cells.size(), 3);
    }

    // A tip from the server (a name on an icon cell) shows as written, and
    // a cell without a tip has none.
    void rowsTipShowsLiterally()
    {
        Admin::Rows rows;
        Admin::Row row;
        row.cells = {Admin::text(QStringLiteral("Ada")), Admin::icon(QStringLiteral("flag"), hostileName())};
        rows.setRows({row});
        // The comparison is with the tip as a reader would see it, through shownTip(), not with
        // the string the model returns. The model may encode the name for the tooltip, as long as
        // what appears is the name itself.
        QCOMPARE(shownTip(rows.index(0, 1).data(Qt::ToolTipRole).toString()), hostileName());
        QVERIFY(!rows.index(0, 0).data(Qt::ToolTipRole).isValid());
    }

    void flagRows()
    {
        // The first flag has nearly every field and the second only an id and a count, so each
        // check on the first has its counterpart for a missing value. The id "f1" is passed as the
        // busy flag, which is why only that row's busy cell is filled.
        const auto w = decode<Watchlist>(R"({"flags":[{"id":"f1","severity":"high","kind":"spam","count":2,
            "subject":"<i>x</i>","user":{"id":"u","email":"a@b"}},{"id":"f2","count":1}]})");
        const QList<Admin::Row> rows = AdminLists::flags(*w->flags, QStringLiteral("f1"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).cells.at(0).text(), QStringLiteral("high"));
        QCOMPARE(rows.at(0).cells.at(1).lines.at(1).text, QStringLiteral("<i>x</i>")); // the server's text as it came
        QCOMPARE(rows.at(0).cells.at(2).text(), QStringLiteral("\u00D72"));
        QCOMPARE(rows.at(0).cells.at(AdminLists::FlagUserColumn).text(), QStringLiteral("a@b"));
        QVERIFY(!rows.at(0).cells.at(AdminLists::FlagBusyColumn).lines.isEmpty());
        // The row opens the customer, so it holds the user's id and not the flag's.
        QCOMPARE(rows.at(0).open, std::optional<QString>("u"));
        // A flag without a severity is shown as "info" rather than with an empty pill.
        QCOMPARE(rows.at(1).cells.at(0).text(), QStringLiteral("info"));
        QCOMPARE(rows.at(1).cells.at(2).text(), QString()); // a count of 1 has no mark
        QVERIFY(rows.at(1).cells.at(AdminLists::FlagUserColumn).lines.isEmpty()); // no user: no button
        QVERIFY(rows.at(1).cells.at(AdminLists::FlagBusyColumn).lines.isEmpty());
        // A flag can be marked with every status but its own. This one was sent without a status,
        // so all four are offered; the next one is already "watching" and gets the other three.
        QCOMPARE(AdminFigures::markAs(w->flags->at(0), WatchlistModel::statuses()).size(), 4);
        QCOMPARE(AdminFigures::markAs(flagOf(R"({"flags":[{"id":"f","status":"watching"}]})"), WatchlistModel::statuses()),
                 (QStringList{"open", "cleared", "actioned"}));
        QCOMPARE(AdminFigures::segmentLabel("open", decode<Watchlist>(R"({"counts":{"open":3}})")), QStringLiteral("Open  3"));
        // The count is missing from a reply that has other counts, so the place after the two
        // spaces is left blank; a 0 would state something the server didn't say.
        QCOMPARE(AdminFigures::segmentLabel("cleared", decode<Watchlist>(R"({"counts":{"open":3}})")), QStringLiteral("Cleared  "));
    }

    void deployBarsShareEqualLabels()
    {
        // A bar is labelled with the month and day, so the two dates a year apart share "03-07"
        // and are added up in one bar: 5 succeeded, 2 failed. "Mon" isn't a date and stays as it
        // is, and the empty entry gets an empty label with zeros.
        const auto o = decode<Operations>(R"({"deploys":{"perDay":[{"day":"2025-03-07","success":5},
            {"day":"2024-03-07","failed":2},{"day":"Mon","success":1,"failed":1},{}]}})");
        const AdminCharts::Bars b = AdminCharts::deployBars(*o->deploys->perDay);
        QCOMPARE(b.categories, (QStringList{"03-07", "Mon", ""}));
        QCOMPARE(b.stacks.at(0).name, QStringLiteral("Success"));
        // Each stack has one value per category, at the same index. A day that sent only successes
        // therefore needs a 0 among the failures, or the later values would slide under the wrong
        // label.
        QCOMPARE(b.stacks.at(0).values, (QList<double>{5, 1, 0}));
        QCOMPARE(b.stacks.at(1).values, (QList<double>{2, 1, 0}));
    }

    void diskSamplesSkipTheUnusable()
    {
        const auto h = decode<HealthHistory>(R"({"points":[{"at":"2026-12-10T00:00:00Z","diskUsedGB":10},
            {"at":"not a date","diskUsedGB":11},{"at":"2026-12-11T00:00:00Z"},{"at":"2026-12-09T00:00:00Z","diskUsedGB":12}]})");
        const QList<AdminCharts::Sample> s = AdminCharts::diskSamples(*h->points);
        // A point needs both a readable time and a size. The second has a bad date and the third
        // no size, so two of the four remain.
        QCOMPARE(s.size(), 2);
        QCOMPARE(s.at(0).gb, 10.0);
        QCOMPARE(s.at(1).gb, 12.0); // in the order sent, not sorted
        // The last tick must reach the largest value, or the top of the line would lie above the
        // chart's scale.
        QCOMPARE(AdminCharts::ticks(380).last() >= 380, true);
    }

    void incidentTimes()
    {
        // An incident's time may come in seconds or in milliseconds; the size of the number
        // decides. 1765706400 seconds and 1765706400000 milliseconds are the same moment and must
        // give the same age.
        QCOMPARE(AdminFigures::incidentAge(1765706400), AdminFigures::incidentAge(1765706400000.0));
        QCOMPARE(AdminFigures::incidentAge(std::nullopt), std::optional<QString>());
        // Exactly 1e12 is seconds (far in the future), not milliseconds.
        QVERIFY(AdminFigures::incidentAge(1e12)->startsWith(QStringLiteral("in ")));
    }

    // --- rows set again ---

    // Rows set again change in place: the rows left out are removed, the new
    // ones inserted at their places, the kept rows that differ are redrawn,
    // and the others (a view's current row and selection are persistent
    // indexes) stay where they are. No key kept is one reset. "b*" is row b
    // with another text.
    void rowsSetAgain_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("removed"); // first-last of each removal, in order
        QTest::addColumn<QString>("changed"); // first-last of each change
        QTest::addColumn<QString>("added");   // first-last of each insertion, in order
        QTest::newRow("same rows") << "a,b,c,d" << "a,b,c,d" << false << "" << "" << "";
        QTest::newRow("one row differs") << "a,b,c,d" << "a,b*,c,d" << false << "" << "1-1" << "";
        // Neighbouring rows that differ are reported as one range, 0-1, and the unchanged row c
        // between them starts a new one, 3-3.
        QTest::newRow("two runs differ") << "a,b,c,d,e" << "a*,b*,c,d*,e" << false << "" << "0-1 3-3" << "";
        QTest::newRow("one row gone") << "a,b,c,d" << "a,c,d" << false << "1-1" << "" << "";
        // Removals run from the bottom up: d and e go first as 3-4, then a as 0-0, so the earlier
        // removal doesn't shift the numbers of the later one. The change to c is reported at its
        // place among the rows left, b, c, f, which is 1.
        QTest::newRow("rows gone, one differs") << "a,b,c,d,e,f" << "b,c*,f" << false << "3-4 0-0" << "1-1" << "";
        QTest::newRow("a new row") << "a,b,c" << "a,b,x,c" << false << "" << "" << "2-2";
        // Insertions run from the top down, and each uses the row numbers of the finished list: x
        // and y at 0-1, z at 4-4. b was row 1 before, and its change is reported as 3, its place
        // once x and y are in front of it.
        QTest::newRow("new rows first and last, one differs") << "a,b" << "x,y,a,b*,z" << false << "" << "3-3"
                                                              << "0-1 4-4";
        QTest::newRow("one gone, one new, same length") << "a,b,c" << "a,x,c" << false << "1-1" << "" << "1-1";
        // There is no move signal in use: c stays, and b, now after it, is removed from row 1 and
        // inserted again at row 2. A view that had b as its current row loses it in this case.
        QTest::newRow("order changed") << "a,b,c" << "a,c,b" << false << "1-1" << "" << "2-2";
        QTest::newRow("other keys") << "a,b,c" << "x,y" << true << "" << "" << "";
    }
    void rowsSetAgain()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, reset);
        QFETCH(QString, removed);
        QFETCH(QString, changed);
        QFETCH(QString, added);
        // The key is the text without the star while the first cell keeps it, so "b" and "b*" are
        // one row with different contents. The second cell is the same everywhere and makes the
        // row two columns wide.
        auto rowsOf = [](const QString& spec) {
            QList<Admin::Row> out;
            for (const QString& k : spec.split(QLatin1Char(','))) {
                Admin::Row r;
                r.key = QString(k).remove(QLatin1Char('*'));
                r.cells = {Admin::text(k), Admin::text(QStringLiteral("second"))};
                out << r;
            }
            return out;
        };
        Admin::Rows rows;
        rows.setRows(rowsOf(before));
        // Persistent indexes are what a view keeps for its current row and selection, so these
        // stand in for one. The keys are noted along with them, because after the second set the
        // old row numbers no longer tell which row was held.
        QList<QPersistentModelIndex> held;
        QStringList heldKeys;
        for (int i = 0; i < rows.rowCount(); ++i) {
            held << QPersistentModelIndex(rows.index(i, 1));
            heldKeys << rows.row(i).key;
        }
        // The spy and the connections below come after the first set, so they record only what the
        // second one does.
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QStringList removals, changes, insertions;
        QSet<int> insertedRows;
        connect(&rows, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int first, int last) { removals << QStringLiteral("%1-%2").arg(first).arg(last); });
        connect(&rows, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
            insertions << QStringLiteral("%1-%2").arg(first).arg(last);
            for (int r = first; r <= last; ++r)
                insertedRows.insert(r);
        });
        connect(&rows, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& tl, const QModelIndex& br) {
            // A changed row is redrawn over its full width, columns 0 to 1, even though only the
            // text of the first cell differs.
            QCOMPARE(tl.column(), 0);
            QCOMPARE(br.column(), 1);
            changes << QStringLiteral("%1-%2").arg(tl.row()).arg(br.row());
        });

        rows.setRows(rowsOf(after));
        // For the row with other keys a single reset has to be the whole report: its removed,
        // changed and added columns are empty, so row signals alongside the reset would fail the
        // comparisons that follow.
        QCOMPARE(resets.count(), reset ? 1 : 0);
        QCOMPARE(removals.join(QLatin1Char(' ')), removed);
        QCOMPARE(changes.join(QLatin1Char(' ')), changed);
        QCOMPARE(insertions.join(QLatin1Char(' ')), added);
        QCOMPARE(rows.rowCount(), int(after.split(QLatin1Char(',')).size()));
        for (int i = 0; i < rows.rowCount(); ++i)
            QCOMPARE(rows.data(rows.index(i, 0), Qt::DisplayRole).toString(), after.split(QLatin1Char(',')).at(i));
        if (!reset) // every row kept is still held where it now is (one that moved came again)
            for (int i = 0; i < held.size(); ++i) {
                // The key is looked up in the new list, and an absent one gives a negative row. In
                // "order changed", b is found at row 2 but was inserted there, so its held index
                // must be invalid; c, found at row 1, must be held at 1.
                const int now = rows.rowOf(heldKeys.at(i));
                QCOMPARE(held.at(i).isValid(), now >= 0 && !insertedRows.contains(now));
                if (held.at(i).isValid())
                    QCOMPARE(held.at(i).row(), now);
            }
    }

    // One row replaced: that row changes alone.
    void oneRowReplaced()
    {
        Admin::Rows rows;
        QList<Admin::Row> list;
        for (const char* k : {"a", "b", "c"}) {
            Admin::Row r;
            r.key = QString::fromLatin1(k);
            r.cells = {Admin::text(r.key)};
            list << r;
        }
        rows.setRows(list);
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
        Admin::Row b = rows.row(1);
        b.cells = {Admin::text(QStringLiteral("b, busy"))};
        // The replacement has the same key and another text. It has to arrive as one dataChanged
        // whose first and last row are both 1, with no reset, so that a view keeps its selection.
        rows.setRow(1, b);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changes.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(rows.data(rows.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("b, busy"));
    }

    // --- a flag's status change ---

    void statusChange()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        WatchlistModel model(s.session.get());
        model.load();
        // Waits for both: the data alone could be there while a load is still running, and its GET
        // would then upset the count taken below.
        QVERIFY(waitUntil([&] { return model.list()->data.has_value() && !model.list()->loading; }));
        QCOMPARE(model.list()->data->counts->value("cleared"), 1);
        // The number of reads before the change; comparing with it later counts only the reads the
        // change causes.
        const int gets = s.server().count("GET", "/api/admin/watchlist");

        model.set(QStringLiteral("flag_1"), QStringLiteral("cleared"));
        // The flag is busy as soon as set() returns, before any reply can have been handled, so
        // the screen can show it at once.
        QCOMPARE(model.busy(), std::optional<QString>("flag_1"));
        QVERIFY(waitUntil([&] { return !model.busy(); }));
        const QList<lp::Request> journal = s.server().journal();
        // This is the first PATCH of the test, so finding any is enough. Further down, where the
        // journal holds this one as well, the search is also by path.
        const auto patch = std::find_if(journal.begin(), journal.end(), [](const lp::Request& r) { return r.method == "PATCH"; });
        QVERIFY(patch != journal.end());
        QCOMPARE(patch->path, QByteArray("/api/admin/watchlist/flag_1"));
        QCOMPARE(patch->json(), (QJsonObject{{"status", "cleared"}}));
        QCOMPARE(s.server().count("GET", "/api/admin/watchlist"), gets + 1); // read again after the change
        QVERIFY(!model.actionError());
        // One flag was cleared at the start, so the new total of two comes from the list read
        // again. As busy has ended by now, that list must have arrived before it ended.
        QCOMPARE(model.list()->data->counts->value("cleared"), 2);
        for (const Watchlist::Flag& f : model.flags())
            QVERIFY(f.id != QLatin1String("flag_1")); // no longer open

        // An id with a slash reaches its own flag.
        model.set(QStringLiteral("flag/3"), QStringLiteral("watching"));
        QVERIFY(waitUntil([&] { return !model.busy(); }));
        const QList<lp::Request> after = s.server().journal();
        QVERIFY(std::any_of(after.begin(), after.end(), [](const lp::Request& r) {
            return r.method == "PATCH" && r.path == "/api/admin/watchlist/flag%2F3";
        }));
        QVERIFY(!model.actionError());
        QCOMPARE(model.list()->data->counts->value("watching"), 2);
    }

    void failedStatusChange_data()
    {
        // Each row scripts one way for the change to fail: a reply with a status and a body, or,
        // with drop set, no reply at all, in which case the other two columns aren't used.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("text"); // empty: any text
        // Only the message key supplies the text; the error key beside it is ignored. Without a
        // message, or with a body that isn't JSON, the text is a fixed sentence with the status in
        // it, as in the next two rows.
        QTest::newRow("message alone") << 404 << QByteArray(R"({"message":"Flag is gone.","error":"x"})") << false
                                       << "Flag is gone.";
        QTest::newRow("error key not read") << 422 << QByteArray(R"({"error":"Bad status"})") << false
                                            << "Could not update the flag (422).";
        QTest::newRow("not JSON") << 500 << QByteArray("<html>oops</html>") << false << "Could not update the flag (500).";
        QTest::newRow("no connection") << 0 << QByteArray() << true << "";
    }
    void failedStatusChange()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(QString, text);
        SignedIn s(true);
        QVERIFY(s.ready());
        WatchlistModel model(s.session.get());
        model.load();
        QVERIFY(waitUntil([&] { return model.list()->data.has_value() && !model.list()->loading; }));
        const int gets = s.server().count("GET", "/api/admin/watchlist");
        s.server().script("PATCH", "/api/admin/watchlist/{id}",
                          drop ? lp::Reply::dropped() : lp::Reply::raw(status, body), -1);
        model.set(QStringLiteral("flag_1"), QStringLiteral("cleared"));
        QVERIFY(waitUntil([&] { return !model.busy(); }));
        QVERIFY(model.actionError().has_value());
        if (!text.isEmpty())
            QCOMPARE(*model.actionError(), text);
        else
            QVERIFY(!model.actionError()->isEmpty());
        // The text of a failed change is also what the screen's banner shows, so the administrator
        // sees it without looking for the flag.
        QCOMPARE(model.bannerError(), model.actionError());
        QCOMPARE(s.server().count("GET", "/api/admin/watchlist"), gets); // nothing read again

        // The text stays through a change of filter, and a later success clears it.
        s.server().script("PATCH", "/api/admin/watchlist/{id}", lp::Reply::json(QJsonObject{{"ok", true}}), -1);
        model.setStatus(QStringLiteral("watching"));
        QVERIFY(waitUntil([&] { return !model.list()->loading; }));
        QVERIFY(model.actionError().has_value());
        // The change made now succeeds and the old text goes away. The flag here is another one,
        // so the text belongs to the model's last change and not to a particular flag.
        model.set(QStringLiteral("flag_5"), QStringLiteral("open"));
        QVERIFY(waitUntil([&] { return !model.busy(); }));
        QVERIFY(!model.actionError());
    }

    // A long list's rows are written on a worker thread. A status change
    // stays busy until the list read again is shown, and the busy flag's row
    // shows it was asked while the rows were on their way.
    void longListRowsAside()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        // Taken from the model's own limit, so the list stays long enough for the worker thread if
        // that limit changes.
        const int count = int(WatchlistModel::AsideRows) + 200;
        // Builds a list reply with flags numbered from 0, leaving out the one named; an empty name
        // leaves out none. The open count is taken from the flags actually added, so the two
        // agree. Each flag has its own details, so rows that got mixed up would differ.
        const auto reply = [&](const QString& without) {
            QJsonArray flags;
            for (int i = 0; i < count; ++i) {
                const QString id = QStringLiteral("flag_%1").arg(i);
                if (id != without)
                    flags.append(QJsonObject{{"id", id}, {"kind", "spam"}, {"status", "open"},
                                             {"details", QJsonObject{{"pool", QStringLiteral("p%1").arg(i)}}}});
            }
            return lp::Reply::json(QJsonObject{{"counts", QJsonObject{{"open", flags.size()}}}, {"flags", flags}});
        };
        s.server().script("GET", "/api/admin/watchlist", reply(QString()), 1);
        WatchlistModel model(s.session.get());
        QSignalSpy rowsSet(&model, &WatchlistModel::rowsChanged);
        model.load();
        QVERIFY(waitUntil([&] { return model.rows().size() == count; }));
        // The rows are announced once, when they are complete, and not first as an empty or
        // partial list.
        QCOMPARE(rowsSet.size(), 1);
        // The same rows made here on the test's own thread, as the measure for those written on
        // the worker.
        const QList<Admin::Row> direct = AdminLists::flags(model.flags(), std::nullopt);
        QCOMPARE(model.rows().size(), direct.size());
        // The first row, one in between and the last are compared instead of all of them. The
        // middle index has to stay below count.
        for (int i : {0, 617, count - 1}) {
            QCOMPARE(model.rows().at(i).key, direct.at(i).key);
            QCOMPARE(model.rows().at(i).cells.at(1), direct.at(i).cells.at(1));
        }

        // The change: the row shows it at once; busy ends with the new list shown.
        s.server().script("GET", "/api/admin/watchlist", reply(QStringLiteral("flag_7")), 1);
        s.server().script("PATCH", "/api/admin/watchlist/{id}", lp::Reply::json(QJsonObject{{"ok", true}}), -1);
        QSignalSpy rowSet(&model, &WatchlistModel::rowChanged);
        // Notes how many rows were shown at the first signal that reports busy as over; -1 means
        // no such signal yet. Reading the rows after the wait would be too late to tell, since the
        // new list could have come in between.
        qsizetype shownWhenDone = -1;
        connect(&model, &WatchlistModel::changed, &model, [&] {
            if (!model.busy() && shownWhenDone < 0)
                shownWhenDone = model.rows().size();
        });
        model.set(QStringLiteral("flag_7"), QStringLiteral("cleared"));
        // Checked straight after set(), with no waiting in between: the row is updated alone and
        // at once, without the whole list being written again. flag_7 is row 7 because the
        // numbering starts at 0.
        QCOMPARE(rowSet.size(), 1);
        QCOMPARE(rowSet.first().first().toInt(), 7);
        QCOMPARE(model.rows().at(7).cells.at(5).lines.size(), 1); // the spinner
        QVERIFY(waitUntil([&] { return !model.busy(); }));
        // One row fewer than before, so the new list was already shown when busy ended. Had busy
        // ended with the reply to the change, the old rows would still be there and this would be
        // count.
        QCOMPARE(shownWhenDone, qsizetype(count - 1));
        for (const Admin::Row& r : model.rows()) {
            QVERIFY(r.key != QLatin1String("flag_7"));
            QVERIFY(r.cells.at(5).lines.isEmpty()); // no row left busy
        }
    }

    // A 403 on the change ends administrator mode, as on every admin path.
    void refusedStatusChangeEndsAdminMode()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        QVERIFY(s.adminMode(true));
        WatchlistModel model(s.session.get());
        s.server().script("PATCH", "/api/admin/watchlist/{id}", lp::Reply::empty(403));
        // The list was never loaded in this test; the change needs only the flag's id.
        model.set(QStringLiteral("flag_1"), QStringLiteral("cleared"));
        QVERIFY(waitUntil([&] { return !model.busy(); }));
        // The 403 has an empty body, so the text is the fixed sentence with the status, as for
        // other failures.
        QCOMPARE(model.actionError(), std::optional<QString>("Could not update the flag (403)."));
        // Waited for separately, since the session may leave administrator mode only after the
        // model has stopped being busy.
        QVERIFY(waitUntil([&] { return !s.session->adminMode(); }));
        QCOMPARE(s.session->notice(), std::optional<QString>(QStringLiteral("Admin access was refused by the server.")));
    }
};

// Defines main(), which creates the application object before it runs the tests; timers, network
// replies and queued signals that the waits depend on need it. The moc include after it supplies
// the code for Q_OBJECT, as the class is declared in a source file and not in a header.
QTEST_MAIN(TestAdminModel)
#include "tst_adminmodel.moc"
