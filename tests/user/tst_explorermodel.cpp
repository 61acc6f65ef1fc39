// The Data Explorer's model: the statement texts it composes (quoting per
// engine, the row condition, exact key numbers), the replies it reads (rows
// in order, long results read off the main thread), and its loads and writes
// against the local platform (paging, stale pages, the row a write
// addresses).
#include "Platform.h"
#include "PoolHold.h"
#include "Server.h"
#include "State.h"
#include "TabFixture.h"
#include "Wait.h"
#include "core/API.h"
#include "core/Call.h"
#include "core/Session.h"
#include "core/database/DBJson.h"
#include "core/database/DBReplies.h"
#include "core/database/DBSql.h"
#include "core/database/DBStudioModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

using Key = DBSql::Key;
// The cells_data table has a DBCell column, and addColumn and QFETCH pass its values through
// QVariant, which needs the type declared to the meta-type system. The macro specialises a
// template, so it stands at global scope, ahead of its first use.
Q_DECLARE_METATYPE(DBCell)

namespace {

// The project and database ids in these paths come back in the tests as request paths
// (/api/projects/acme/databases/main-db/...) and as the keys given to rowsOf ("acme/main-db"), so
// a change here has to be made there too.
const QString MainDb = QStringLiteral("/projects/acme/databases/main-db");
const QString OrdersDb = QStringLiteral("/projects/northwind/databases/orders-db");

} // namespace

// The first tests call DBSql, DBJson, DBPage and DBRow directly; the later ones drive a
// DBStudioModel against the local platform and check both ends: the statements the platform's
// journal recorded and the rows it then holds. Expected counts and ids (8 users, 120 orders from
// id 1001) belong to the state that init() loads again before a test, so writes made in one test
// do not reach the next.
class TestExplorerModel : public QObject {
    Q_OBJECT

    TabFixture fx;

    // The caller owns the model, which dies at the end of its test function. The session handed
    // over as the last argument belongs to the fixture and lives on.
    std::unique_ptr<DBStudioModel> model(const QString& base = MainDb, const QString& type = QStringLiteral("postgresql"))
    {
        return std::make_unique<DBStudioModel>(ApiPath::fromText(base), type, fx.session.get());
    }

    // Opens `table` and waits for its first page.
    bool open(DBStudioModel* m, const QString& table)
    {
        // The spy is set up before open() so that a signal sent during the call itself is caught.
        // A true result says that the load ended, not that it worked: a missing table also
        // finishes with "page" and leaves its message in err().
        QSignalSpy spy(m, &DBStudioModel::finished);
        m->open(fx.session->api(), table);
        return waitKey(spy, QStringLiteral("page"));
    }

    // Runs `action` with the spy already listening, then waits for finished with `key`. The key
    // picks the stage to wait for: after a write, "edit", "insert" or "delete" stands for the
    // write itself and "page" for the reload that follows it.
    bool wait(DBStudioModel* m, const QString& key, const std::function<void()>& action)
    {
        QSignalSpy spy(m, &DBStudioModel::finished);
        action();
        return waitKey(spy, key);
    }

    // The statements the platform received, in order.
    QStringList queries()
    {
        // Page loads are GETs and drop out here, so an empty list means that no statement was
        // sent. Tests compare the whole list, which also catches a statement sent twice.
        QStringList out;
        for (const lp::Request& r : fx.server().journal())
            if (r.method == "POST" && r.path.endsWith("/query"))
                out.append(r.json().value(QStringLiteral("query")).toString());
        return out;
    }

    // Gives a reference into the platform's own state, so a read after a write sees what the
    // statement did, apart from what the model shows. `db` is written project/database; both names
    // have to exist, since the lookups are dereferenced at once.
    QList<QJsonObject>& rowsOf(const QString& db, const QString& table)
    {
        return lp::ExplorerState::table(*fx.state().explorer.find(db), table)->rows;
    }

    // A query's reply of `count` rows (ids from 1, a 200-character note).
    static QByteArray longResult(int count)
    {
        // A row takes about 220 bytes, so 3000 rows make roughly 665,000 bytes, enough to pass
        // API::AsideBytes. The text is put together by hand, which keeps "id" before "note" in the
        // order sent.
        QByteArray body = R"({"fields":[{"name":"id"},{"name":"note"}],"rows":[)";
        const QByteArray note(200, 'n');
        for (int i = 1; i <= count; ++i)
            body += QByteArray(i > 1 ? "," : "") + "{\"id\":" + QByteArray::number(i) + ",\"note\":\"" + note + "\"}";
        return body + "]}";
    }

    // The call the session took on since `before` (the statement just sent).
    QPointer<Call> newCall(const QList<Call*>& before)
    {
        // Query calls are found below the session, whereas page calls are found below the model.
        // `before` has to be taken just ahead of the run; the result is null when nothing was
        // sent, and a QPointer because the call may be deleted while the test still watches it.
        for (Call* c : fx.session->findChildren<Call*>())
            if (!before.contains(c))
                return c;
        return nullptr;
    }

private slots:
    // Qt Test runs this once before the tests, and a failure here skips them all, so a platform
    // that did not start shows up as one failure.
    void initTestCase() { QVERIFY(fx.ready()); }
    void cleanupTestCase() { fx.end(); }
    // Qt Test calls this before each test function and again for each data row. Loading the
    // explorer state puts back the rows that earlier writes changed: the delete test leaves 119
    // orders, while pagesAndFilter counts on 120.
    void init()
    {
        fx.reset();
        fx.state().explorer.load();
    }

    // ---- quoting and composition ------------------------------------------

    void identifiers_data()
    {
        // The engine's own quote character is doubled inside a name, and the other engine's is
        // left as it is: a`b becomes `a``b` for MySQL but "a`b" for PostgreSQL. Doubling the wrong
        // one would name a different table or column.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("pg plain") << "postgresql" << "users" << "\"users\"";
        QTest::newRow("pg quote doubled") << "postgresql" << "we\"ird" << "\"we\"\"ird\"";
        QTest::newRow("pg backtick kept") << "postgresql" << "a`b" << "\"a`b\"";
        QTest::newRow("mysql plain") << "mysql" << "order items" << "`order items`";
        QTest::newRow("mysql backtick doubled") << "mysql" << "a`b" << "`a``b`";
        QTest::newRow("mysql double quote kept") << "mysql" << "a\"b" << "`a\"b`";
        QTest::newRow("mongo uses double quotes") << "mongodb" << "x" << "\"x\"";
    }
    void identifiers()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        QFETCH(QString, quoted);
        QCOMPARE(DBSql::identifier(engine, name), quoted);
    }

    // Texts are written in forms that mean the same under every server
    // setting (standard_conforming_strings off, NO_BACKSLASH_ESCAPES on), so
    // no value can end its literal early.
    void literals_data()
    {
        // PostgreSQL's E'' form reads a backslash as an escape under either setting, so
        // backslashes and apostrophes are both doubled. MySQL gets the UTF-8 bytes in hex behind a
        // character set introducer, which leaves no quote or backslash in the literal: the
        // apostrophe of O'Brien is just the byte 27.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("literal");
        QTest::newRow("empty is NULL") << "postgresql" << "" << "NULL";
        QTest::newRow("text") << "postgresql" << "Ada" << "E'Ada'";
        QTest::newRow("apostrophe doubled") << "postgresql" << "O'Brien" << "E'O''Brien'";
        QTest::newRow("pg backslash doubled") << "postgresql" << "C:\\dir\\" << "E'C:\\\\dir\\\\'";
        // The typed backslash becomes two and the two apostrophes become four. With the
        // apostrophes alone doubled, the backslash would escape the first of the four, the next
        // two would read as one apostrophe and the last would close the literal ahead of the
        // semicolon.
        QTest::newRow("pg backslash quote") << "postgresql" << "\\''; DROP TABLE canary; --"
                                            << "E'\\\\''''; DROP TABLE canary; --'";
        // Neither the blanks nor the digits get special treatment; the text goes out as typed,
        // inside quotes.
        QTest::newRow("not trimmed") << "postgresql" << " 42 " << "E' 42 '";
        // NULL comes from an empty text, not from the word, so a user can store these four
        // letters.
        QTest::newRow("letters NULL quoted") << "postgresql" << "NULL" << "E'NULL'";
        QTest::newRow("mysql text") << "mysql" << "Ada" << "_utf8mb4 X'416461'";
        QTest::newRow("mysql apostrophe") << "mysql" << "O'Brien" << "_utf8mb4 X'4F27427269656E'";
        QTest::newRow("mysql trailing backslash") << "mysql" << "C:\\dir\\" << "_utf8mb4 X'433A5C6469725C'";
        QTest::newRow("mysql backslash quote") << "mysql" << "x\\' OR 1=1 -- " << "_utf8mb4 X'785C27204F5220313D31202D2D20'";
        // The hex is taken from the UTF-8 form, as the introducer promises: ß gives C39F and é
        // gives C3A9.
        QTest::newRow("mysql accents") << "mysql" << "straße é" << "_utf8mb4 X'73747261C39F6520C3A9'";
        QTest::newRow("mysql empty is NULL") << "mysql" << "" << "NULL";
    }
    void literals()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QString, literal);
        QCOMPARE(DBSql::typedLiteral(engine, typed), literal);
    }

    // Null keys use IS NULL and empty texts '', so the statement finds the
    // row instead of changing nothing.
    void rowCondition_data()
    {
        // Here the kind of the cell decides the form, unlike typedLiteral, which sees typed text
        // alone. A stored empty text is therefore E'' and not NULL, numbers stand without quotes,
        // and JSON is compared as quoted text.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Key>("key");
        QTest::addColumn<QString>("where");
        QTest::newRow("integer") << "postgresql" << Key{{"id", DBCell::num("7")}} << "\"id\" = 7";
        // This is 2^53 + 1, which a double cannot hold: it would round to 9007199254740992, and
        // the statement would address another row.
        QTest::newRow("big integer exact") << "postgresql" << Key{{"id", DBCell::num("9007199254740993")}}
                                           << "\"id\" = 9007199254740993";
        QTest::newRow("text") << "postgresql" << Key{{"sku", DBCell::str("CHAI-24")}} << "\"sku\" = E'CHAI-24'";
        QTest::newRow("empty text") << "postgresql" << Key{{"code", DBCell::str("")}} << "\"code\" = E''";
        // In SQL, a comparison with = NULL is not true for any row, so a key that holds null needs
        // IS NULL to match.
        QTest::newRow("null") << "postgresql" << Key{{"code", DBCell::null()}} << "\"code\" IS NULL";
        QTest::newRow("true") << "postgresql" << Key{{"on", DBCell::boolean(true)}} << "\"on\" = TRUE";
        QTest::newRow("false") << "postgresql" << Key{{"on", DBCell::boolean(false)}} << "\"on\" = FALSE";
        QTest::newRow("json") << "postgresql" << Key{{"j", DBCell::json("{\"a\":\"it's\"}")}}
                              << "\"j\" = E'{\"a\":\"it''s\"}'";
        // The parts of a composite key are joined with AND in the order the key lists them.
        // Leaving one out would widen the statement to other rows with the same team or user.
        QTest::newRow("composite in order") << "postgresql"
                                            << Key{{"team_id", DBCell::num("1")}, {"user_id", DBCell::num("4")}}
                                            << "\"team_id\" = 1 AND \"user_id\" = 4";
        QTest::newRow("mysql stored backslash") << "mysql" << Key{{"k", DBCell::str("x\\' OR 1=1 -- ")}}
                                                << "`k` = _utf8mb4 X'785C27204F5220313D31202D2D20'";
        // No key gives an empty text rather than a condition. A write built from it would have
        // nothing to narrow it to one row, which is why a table without a key is read-only in the
        // model.
        QTest::newRow("none") << "postgresql" << Key{} << "";
    }
    void rowCondition()
    {
        QFETCH(QString, engine);
        QFETCH(Key, key);
        QFETCH(QString, where);
        QCOMPARE(DBSql::where(engine, key), where);
    }

    void statements()
    {
        // One key serves all the statements, so what varies is the quoting per engine and the
        // value. The new value goes through the typed rules, so clearing a cell writes NULL, and
        // the key goes through the row condition.
        const Key key{{"id", DBCell::num("3")}};
        QCOMPARE(DBSql::update("postgresql", "users", "name", "Alan", key),
                 QStringLiteral("UPDATE \"users\" SET \"name\" = E'Alan' WHERE \"id\" = 3"));
        QCOMPARE(DBSql::update("postgresql", "users", "name", "", key),
                 QStringLiteral("UPDATE \"users\" SET \"name\" = NULL WHERE \"id\" = 3"));
        QCOMPARE(DBSql::update("mysql", "customers", "notes", "a\\b", key),
                 QStringLiteral("UPDATE `customers` SET `notes` = _utf8mb4 X'615C62' WHERE `id` = 3"));
        // The table name is quoted by the same rule as a column, so a backtick inside it is
        // doubled as well.
        QCOMPARE(DBSql::remove("mysql", "order`items", key), QStringLiteral("DELETE FROM `order``items` WHERE `id` = 3"));
        QCOMPARE(DBSql::insert("postgresql", "users", {{"email", "x@y"}, {"plan", "pro"}}),
                 QStringLiteral("INSERT INTO \"users\" (\"email\", \"plan\") VALUES (E'x@y', E'pro')"));
    }

    // ---- reading replies ----------------------------------------------------

    void numberTexts_data()
    {
        // The text is worked out from the digits sent and not through a double. A point moves by
        // the exponent (2.5e-3 becomes 0.0025, 1e3 becomes 1000), then trailing zeros go, along
        // with a point that has nothing after it (2.000 becomes 2).
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << "1" << "1";
        QTest::newRow("beyond 2^53") << "9007199254740993" << "9007199254740993";
        // 2^64 + 1 fits no 64-bit integer, signed or unsigned, so reading the number through one
        // would lose it.
        QTest::newRow("beyond 64 bits") << "18446744073709551617" << "18446744073709551617";
        QTest::newRow("negative zero") << "-0" << "0";
        QTest::newRow("integral decimal") << "2.000" << "2";
        QTest::newRow("exponent integral") << "1e3" << "1000";
        QTest::newRow("trailing zeros") << "1.50" << "1.5";
        QTest::newRow("small exponent") << "2.5e-3" << "0.0025";
        // A double keeps about 17 significant digits and would give back 0.1 here; the stored
        // value has to keep its full length.
        QTest::newRow("long decimal kept") << "0.1000000000000000055511151231257827"
                                           << "0.1000000000000000055511151231257827";
        QTest::newRow("negative") << "-12.340" << "-12.34";
        // Written out, this would be a 1 followed by 300 zeros, so the exponent form stays.
        QTest::newRow("huge exponent kept") << "1e300" << "1e300";
    }
    void numberTexts()
    {
        QFETCH(QString, sent);
        QFETCH(QString, text);
        QCOMPARE(DBJson::numberText(sent), text);
    }

    void cells_data()
    {
        // Scalars become cells of their own kind, while arrays and objects become one JSON cell
        // holding compact text. That text has its blanks removed and its keys sorted, so equal
        // values compare equal however they were sent.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<DBCell>("cell");
        QTest::newRow("number") << QByteArray("1") << DBCell::num("1");
        QTest::newRow("true") << QByteArray("true") << DBCell::boolean(true);
        // The quotes make this the text of four letters. Reading it as a null cell would turn a
        // key condition on it into IS NULL.
        QTest::newRow("string") << QByteArray("\"null\"") << DBCell::str("null");
        QTest::newRow("null") << QByteArray("null") << DBCell::null();
        QTest::newRow("array") << QByteArray("[1, \"a\", null]") << DBCell::json("[1,\"a\",null]");
        // The sorting reaches nested objects too: "a" moves ahead of "b", and inside it "c" ahead
        // of "d".
        QTest::newRow("object keys sorted") << QByteArray("{\"b\": 1, \"a\": {\"d\": 2, \"c\": 3}}")
                                            << DBCell::json("{\"a\":{\"c\":3,\"d\":2},\"b\":1}");
        // The number is above the largest signed 64-bit value, about 9.22e18, and beyond a
        // double's precision, so its digits have to survive inside a JSON cell as they do in a
        // plain number cell.
        QTest::newRow("nested number exact") << QByteArray("[12345678901234567890]")
                                             << DBCell::json("[12345678901234567890]");
        QTest::newRow("escapes") << QByteArray("\"a\\\"b\\u00e9\\ud83d\\ude00\"")
                                 << DBCell::str(QStringLiteral("a\"bé") + QString::fromUtf8("\xF0\x9F\x98\x80"));
        // A UTF-8 decoder may take a leading EF BB BF for a byte order mark and drop it; in a
        // value it is data. The second one follows an escape, where a reader that decodes a text
        // piece by piece starts a new piece. The C++ literals are split because a hex escape would
        // otherwise swallow the letters a and b as further hex digits.
        QTest::newRow("a U+FEFF first, and after an escape")
            << QByteArray("\"\xEF\xBB\xBF" "a\\n\xEF\xBB\xBF" "b\"") << DBCell::str(QStringLiteral("\uFEFFa\n\uFEFFb"));
        QTest::newRow("a U+FEFF first in a key and a text")
            << QByteArray("{\"\xEF\xBB\xBF" "k\": \"\xEF\xBB\xBF" "v\"}") << DBCell::json(R"({"\ufeffk":"\ufeffv"})");
    }
    void cells()
    {
        QFETCH(QByteArray, json);
        QFETCH(DBCell, cell);
        // The parse result is empty for text that is not JSON, so it is checked before it is
        // dereferenced.
        const auto v = DBJson::parse(json);
        QVERIFY(v);
        QCOMPARE(DBCell::from(*v), cell);
    }

    void badJsonIsRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        // The bad text serves as the row's name as well. A correct beginning does not help: "[1]
        // x" fails for what follows the value, and a raw control character fails inside a text
        // because JSON wants it escaped.
        for (const char* bad : {"", "{", "[1,]", "01", "1.", "-", "\"a", "{\"a\" 1}", "tru", "[1] x", "\"\x01\""})
            QTest::newRow(bad) << QByteArray(bad);
    }
    void badJsonIsRefused()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!DBJson::parse(json));
    }

    void pageReplies()
    {
        // The id goes through the exact number reading, so the cell keeps all its digits, and a
        // null arrives as a null cell rather than a missing field.
        const DBPage p = DBPage::read(R"({"rows":[{"id":9007199254740993,"n":null}],"fields":["id","n"],"totalRows":120})");
        QVERIFY(p.rows);
        QCOMPARE(p.rows->first().value("id"), DBCell::num("9007199254740993"));
        QCOMPARE(p.rows->first().value("n"), DBCell::null());
        QCOMPARE(*p.fields, QStringList({"id", "n"}));
        QCOMPARE(*p.totalRows, 120);

        // One element of the wrong type voids its whole list: the 2 among the rows leaves no rows,
        // and the 1 among the fields leaves no fields. The total is not converted either, so the
        // text "9" counts as no total.
        const DBPage odd = DBPage::read(R"({"rows":[{"a":1}, 2],"fields":["a", 1],"totalRows":"9"})");
        QVERIFY(!odd.rows);
        QVERIFY(!odd.fields);
        QVERIFY(!odd.totalRows);
        QVERIFY(!DBPage::read("not json").rows);
        QVERIFY(!DBPage::read("[1,2]").rows);

        // A query's fields are objects with a name, where a page's are plain texts. An entry
        // without a name is passed over and the rest are kept, so {"id":2} drops out and "x"
        // stays; plain texts give no fields here.
        const DBQueryResult q = DBQueryResult::read(R"({"rows":[{"x":1}],"fields":[{"name":"x"},{"id":2}]})");
        QCOMPARE(q.fields, QStringList{"x"});
        QCOMPARE(q.rows.size(), 1);
        QVERIFY(DBQueryResult::read(R"({"rows":[],"fields":[]})").fields.isEmpty());
        QVERIFY(DBQueryResult::read(R"({"rows":[{"x":1}],"fields":["x"]})").fields.isEmpty());
    }

    // The rows of a reply as "field=cell" in each row's order (texts quoted).
    static QStringList shown(const QList<DBRow>& rows)
    {
        // Rows compare equal whatever the order of their fields, so the tests of order compare
        // these texts instead. The quotes keep the text "null" apart from a null cell.
        QStringList out;
        for (const DBRow& row : rows) {
            QStringList cells;
            for (const auto& [field, cell] : row.members())
                cells << field + "=" + (cell.kind == DBCell::Kind::Text ? QString("\"" + cell.text + "\"") : cell.display());
            out << cells.join(",");
        }
        return out;
    }

    void replyRows_data()
    {
        // The same bodies go through both readers, which have to agree on the rows. They differ in
        // how they report a bad reply: DBPage leaves its rows unset, DBQueryResult gives an empty
        // list, so the rows expected of an invalid body are empty.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("fields in the order sent") << QByteArray(R"({"rows":[{"b":1,"a":"x","c":null}]})") << true
                                                  << QStringList{"b=1,a=\"x\",c=null"};
        // The 3 replaces the 1 in the first position, which gives a=3,b=2 and not b=2,a=3.
        QTest::newRow("repeated field: the last value, where the first stood")
            << QByteArray(R"({"rows":[{"a":1,"b":2,"a":3}]})") << true << QStringList{"a=3,b=2"};
        QTest::newRow("numbers as sent") << QByteArray(R"({"rows":[{"id":9007199254740993,"f":1.50,"z":-0,"e":1e3}]})")
                                         << true << QStringList{"id=9007199254740993,f=1.5,z=0,e=1000"};
        QTest::newRow("escaped field name") << QByteArray("{\"rows\":[{\"a\":1},{\"\\u0061\":2,\"b\\\"\":3}]}") << true
                                            << QStringList{"a=1", "a=2,b\"=3"};
        QTest::newRow("rows inside a row are a cell") << QByteArray(R"({"rows":[{"rows":[{"a":1}]}]})") << true
                                                      << QStringList{"rows=[{\"a\":1}]"};
        QTest::newRow("rows deeper than the top") << QByteArray(R"({"x":{"rows":[{"a":1}]}})") << false << QStringList{};
        QTest::newRow("rows repeated: the last array") << QByteArray(R"({"rows":[{"a":1}],"rows":[{"b":2}]})") << true
                                                       << QStringList{"b=2"};
        QTest::newRow("rows repeated: the last is empty") << QByteArray(R"({"rows":[{"a":1}],"rows":[]})") << true
                                                          << QStringList{};
        // A repeated member counts by its last value alone, so an earlier bad array does no harm.
        // The next case turns this round: a good array followed by one holding a number leaves no
        // rows.
        QTest::newRow("rows repeated: a bad one replaced") << QByteArray(R"({"rows":[1],"rows":[{"b":2}]})") << true
                                                           << QStringList{"b=2"};
        QTest::newRow("rows repeated: the last holds a number")
            << QByteArray(R"({"rows":[{"a":1}],"rows":[{"b":2},3]})") << false << QStringList{};
        QTest::newRow("rows replaced by null") << QByteArray(R"({"rows":[{"a":1}],"rows":null})") << false << QStringList{};
        // The rows have been read by the time the error comes, and still have to be thrown away: a
        // reply counts as a whole or not at all.
        QTest::newRow("bad JSON after the rows") << QByteArray(R"({"rows":[{"a":1}],"x":})") << false << QStringList{};
        QTest::newRow("an array at the top") << QByteArray(R"([{"rows":[{"a":1}]}])") << false << QStringList{};
    }
    void replyRows()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        QFETCH(QStringList, rows);
        const DBPage page = DBPage::read(body);
        QCOMPARE(page.rows.has_value(), valid);
        // The optional is dereferenced only when rows are expected; the query result can be
        // compared in both cases.
        if (valid)
            QCOMPARE(shown(*page.rows), rows);
        QCOMPARE(shown(DBQueryResult::read(body).rows), rows);
    }

    // One cell per field: inserting a field the row holds replaces its cell
    // where it stands; rows compare by their fields whatever the order.
    void rowHoldsOneCellPerField()
    {
        // The third member names "a" again, so it replaces the 1 in the first place and the row
        // has two members, not three.
        DBRow r{{"a", DBCell::num("1")}, {"b", DBCell::str("x")}, {"a", DBCell::num("3")}};
        QCOMPARE(r.members(), (QList<DBRow::Member>{{"a", DBCell::num("3")}, {"b", DBCell::str("x")}}));
        r.insert("b", DBCell::null());
        r.insert("c", DBCell::boolean(true));
        QCOMPARE(r.members(),
                 (QList<DBRow::Member>{{"a", DBCell::num("3")}, {"b", DBCell::null()}, {"c", DBCell::boolean(true)}}));
        // A missing field reads as null unless the caller gives a default, so value() alone does
        // not tell a missing field from one that holds null.
        QCOMPARE(r.value("d"), DBCell::null());
        QCOMPARE(r.value("d", DBCell::str("x")), DBCell::str("x"));
        QCOMPARE(cellOf(r, "b"), DBCell::null());
        QCOMPARE(r, (DBRow{{"c", DBCell::boolean(true)}, {"b", DBCell::null()}, {"a", DBCell::num("3")}}));
        QVERIFY(r != (DBRow{{"a", DBCell::num("3")}, {"b", DBCell::null()}}));
        QVERIFY(r != (DBRow{{"a", DBCell::num("3")}, {"b", DBCell::null()}, {"c", DBCell::boolean(false)}}));
    }

    // The rows of one reply share their field names' text, yet a change to
    // one row (or to a copy of it) reaches no other row.
    void rowsShareNamesNotCells()
    {
        const DBPage p = DBPage::read(R"({"rows":[{"id":1,"name":"a"},{"id":2,"name":"b"}]})");
        QVERIFY(p.rows);
        QList<DBRow> rows = *p.rows;
        // Equal addresses, not just equal texts, show that the two rows share one buffer for the
        // name "name". A reader that built the name anew for each row would pass a plain
        // comparison and fail here.
        QCOMPARE(rows.at(0).members().at(1).first.constData(), rows.at(1).members().at(1).first.constData());
        DBRow edited = rows.at(0);
        edited.insert("name", DBCell::str("z"));
        edited.insert("extra", DBCell::num("5"));
        // `rows` is a copy of the page's list, and writing through it has to detach it first. The
        // last check reads the page itself to see that its rows are unchanged.
        rows[1].insert("id", DBCell::num("20"));
        rows[1].insert("more", DBCell::null());
        QCOMPARE(shown(rows), QStringList({"id=1,name=\"a\"", "id=20,name=\"b\",more=null"}));
        QCOMPARE(shown({edited}), QStringList{"id=1,name=\"z\",extra=5"});
        QCOMPARE(shown(*p.rows), QStringList({"id=1,name=\"a\"", "id=2,name=\"b\""}));
    }

    // A long result is read off the main thread and handed over on a later
    // turn, only while its context lives; a short one is read at once.
    void longResultsAreReadAside()
    {
        const QByteArray body = longResult(3000);
        // Guards the test itself: with a body below the threshold the short path would run, and
        // the checks below would say nothing about reading aside.
        QVERIFY(body.size() >= API::AsideBytes);
        QObject context;
        std::optional<DBQueryResult> got;
        QThread* ranOn = nullptr;
        DBQueryResult::readAside(body, &context, [&](DBQueryResult r) {
            got = std::move(r);
            ranOn = QThread::currentThread();
        });
        // However soon the pool is done, the result is handed over through the event loop, which
        // has not turned since the call, so nothing can have come yet.
        QVERIFY(!got);
        QVERIFY(waitUntil([&] { return got.has_value(); }));
        // The reading happens in the pool, but the callback runs on the main thread and may touch
        // objects that live there.
        QCOMPARE(ranOn, QThread::currentThread());
        QCOMPARE(got->fields, QStringList({"id", "note"}));
        QCOMPARE(got->rows.size(), 3000);
        QCOMPARE(shown({got->rows.last()}), QStringList{"id=3000,note=\"" + QString(200, 'n') + "\""});

        bool ran = false;
        {
            // The context dies at the end of this block, before the event loop has turned, so the
            // callback has to be dropped even though the reading goes on.
            QObject gone;
            DBQueryResult::readAside(body, &gone, [&](DBQueryResult) { ran = true; });
        }
        // The order matters: first the pool finishes, then whatever it posted is delivered.
        // Checking `ran` any earlier could pass just because the result was still on its way.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!ran);

        got.reset();
        // A short body calls back before readAside returns, so the result is checked without
        // waiting. `got` was emptied first, so an old value cannot stand in for the new one.
        DBQueryResult::readAside(R"({"rows":[{"x":1}],"fields":[{"name":"x"}]})", &context,
                                 [&](DBQueryResult r) { got = std::move(r); });
        QVERIFY(got);
        QCOMPARE(shown(got->rows), QStringList{"x=1"});
    }

    // A page holding a cell of megabytes is read off the main thread, and
    // applied only when no later load of the table started meanwhile.
    void longPagesAreReadAsideAndTheLatestLoadWins()
    {
        auto m = model();
        QVERIFY(open(m.get(), QStringLiteral("users")));
        const QByteArray big(600 * 1024, 'x');
        const QByteArray body = "{\"rows\":[{\"id\":1,\"bio\":\"" + big + "\"}],\"totalRows\":1}";
        // The long reply is scripted for two loads: the one just below and the one held back
        // later. The third load gets the platform's own page of 8 users, which tells the two
        // apart.
        fx.server().script("GET", "/api/projects/{ws}/databases/{db}/tables/users/data", lp::Reply::raw(200, body), 2);
        QVERIFY(wait(m.get(), "page", [&] { m->loadData(fx.session->api(), "users", 0); }));
        QCOMPARE(m->rows().size(), 1);
        QCOMPARE(m->rows().first().value("bio"), DBCell::str(QString::fromLatin1(big)));

        QSignalSpy spy(m.get(), &DBStudioModel::finished);
        PoolHold pool; // the long page waits until the next load has come
        // One load sends two calls, found as those the model did not have before. They are held as
        // QPointers because a call may be deleted once it is done, and a deleted one counts as
        // finished below.
        const QList<Call*> before = m->findChildren<Call*>();
        m->loadData(fx.session->api(), "users", 1);
        QList<QPointer<Call>> calls;
        for (Call* c : m->findChildren<Call*>())
            if (!before.contains(c))
                calls << c;
        QCOMPARE(calls.size(), 2);
        QVERIFY(waitUntil([&] {
            return std::all_of(calls.begin(), calls.end(), [](const QPointer<Call>& c) { return !c || c->isFinished(); });
        }));
        // Both replies are in, yet the load has not finished, since its page still waits for the
        // pool. This shows that the next load really overtakes it.
        QVERIFY(spy.isEmpty());
        QVERIFY(wait(m.get(), "page", [&] { m->loadData(fx.session->api(), "users", 0); }));
        QCOMPARE(m->rows().size(), 8);
        pool.release();
        // The overtaken load still reports finished, so the count goes from 1 to 2, but its page
        // is not applied: there are still 8 rows, not 1, and the page is 0, not the 1 it asked
        // for.
        QVERIFY(waitUntil([&] { return spy.size() == 2; }));
        QCOMPARE(m->rows().size(), 8);
        QCOMPARE(m->page(), 0);
    }

    // While a long result is read the query still runs: another run sends
    // nothing, and the rows come in whole.
    void longQueryRunsUntilItsRowsAreIn()
    {
        auto m = model();
        fx.server().script("POST", "/api/projects/{ws}/databases/{db}/query", lp::Reply::raw(200, longResult(3000)));
        m->setSql(QStringLiteral("SELECT * FROM notes"));
        QSignalSpy spy(m.get(), &DBStudioModel::finished);
        // The pool is held before the run so that the reply can arrive while its rows stay unread.
        // That is the stretch of time the checks on running() look at.
        PoolHold pool;
        const QList<Call*> before = fx.session->findChildren<Call*>();
        m->run(fx.session->api());
        const QPointer<Call> call = newCall(before);
        QVERIFY(call);
        // The call is done here, but running() has to stay true until the rows are in. If it ended
        // with the call, the second run would be sent and the list of statements would have two
        // entries.
        QVERIFY(waitUntil([&] { return !call || call->isFinished(); }));
        QVERIFY(m->running());
        m->setSql(QStringLiteral("SELECT 1"));
        m->run(fx.session->api());
        pool.release();
        QVERIFY(waitKey(spy, QStringLiteral("query")));
        QVERIFY(!m->running());
        QCOMPARE(queries(), QStringList{"SELECT * FROM notes"});
        QCOMPARE(m->resultRows().size(), 3000);
        QCOMPARE(*m->resultFields(), QStringList({"id", "note"}));
    }

    void mongoTemplate()
    {
        // A mongodb model starts in Sql mode, a mysql one in Table mode. The template's keys come
        // out in alphabetical order, which lets the text be compared whole, and the slash is
        // written \/, which JSON reads as a plain slash.
        auto m = model(MainDb, QStringLiteral("mongodb"));
        QCOMPARE(m->mode(), DBStudioModel::Mode::Sql);
        m->mongoTemplate(QStringLiteral("orders"));
        QCOMPARE(m->sql(), QStringLiteral("{\"collection\":\"orders\",\"filter\":{},\"limit\":50,\"operation\":\"find\"}"));
        m->mongoTemplate(QStringLiteral("a/b"));
        QCOMPARE(m->sql(), QStringLiteral("{\"collection\":\"a\\/b\",\"filter\":{},\"limit\":50,\"operation\":\"find\"}"));
        QCOMPARE(model(MainDb, QStringLiteral("mysql"))->mode(), DBStudioModel::Mode::Table);
    }

    void pagesAndFilter()
    {
        auto m = model();
        // Before anything is loaded there is still one page, so a page display does not start from
        // zero.
        QCOMPARE(m->totalPages(), 1);
        QVERIFY(wait(m.get(), "tables", [&] { m->loadTables(fx.session->api()); }));
        QVERIFY(m->tablesLoaded());
        QCOMPARE(m->tables().first().name, QStringLiteral("users"));
        // The filter ignores case and matches inside a name. It is not trimmed, so the single
        // blank that follows looks for a blank in a name and finds no table.
        m->setFilter(QStringLiteral("USER"));
        QCOMPARE(m->filteredTables().size(), 2); // users, active_users
        m->setFilter(QStringLiteral(" "));
        QVERIFY(m->filteredTables().isEmpty());

        QVERIFY(open(m.get(), QStringLiteral("orders")));
        QCOMPARE(m->total(), 120);
        // 120 rows at 50 to a page make 3 pages: 50, 50 and 20. Pages count from 0, so page 2 is
        // asked for with offset 100 and begins at the 101st order, id 1101.
        QCOMPARE(m->totalPages(), 3);
        QCOMPARE(m->rows().size(), 50);
        QCOMPARE(m->pkCols(), QStringList{"id"});
        QVERIFY(wait(m.get(), "page", [&] { m->loadData(fx.session->api(), "orders", 2); }));
        QCOMPARE(m->page(), 2);
        QCOMPARE(m->rows().size(), 20);
        QCOMPARE(fx.sentTo("GET", "/api/projects/acme/databases/main-db/tables/orders/data?limit=50&offset=100").size(), 1);
        QCOMPARE(m->rows().first().value("id"), DBCell::num("1101"));
    }

    void namesAreEscapedInPaths()
    {
        auto m = model();
        // The blanks have to travel as %20 for the name to stay one part of the path. The failed
        // load also clears loading(), so the model does not look busy after an error.
        QVERIFY(open(m.get(), QStringLiteral("no such table")));
        QCOMPARE(fx.sentTo("GET", "/api/projects/acme/databases/main-db/tables/no%20such%20table").size(), 1);
        QCOMPARE(m->err(), QStringLiteral("Table not found"));
        QVERIFY(!m->loading());
    }

    void laterTableWins()
    {
        auto m = model();
        // The held reply carries no rows, so if the late answer for users were applied, the 5
        // memberships would vanish. The second finished signal shows that it has arrived and been
        // passed over; the key columns are checked because they have to belong to the table shown
        // too.
        auto hold = std::make_shared<lp::Hold>(); // the first table's page answers last
        fx.server().script("GET", "/api/projects/{ws}/databases/{db}/tables/users/data",
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"rows", QJsonArray{}}, {"totalRows", 0}}), hold));
        QSignalSpy spy(m.get(), &DBStudioModel::finished);
        m->open(fx.session->api(), QStringLiteral("users"));
        m->open(fx.session->api(), QStringLiteral("memberships"));
        QVERIFY(waitUntil([&] { return spy.size() == 1; }));
        hold->release();
        QVERIFY(waitUntil([&] { return spy.size() == 2; }));
        QCOMPARE(m->shownTable(), QStringLiteral("memberships"));
        QCOMPARE(m->rows().size(), 5);
        QCOMPARE(m->pkCols(), QStringList({"team_id", "user_id"}));
    }

    // While another table's page is still shown, nothing can be written.
    void writesWaitForTheOpenTablesPage()
    {
        auto m = model();
        QVERIFY(open(m.get(), QStringLiteral("users")));
        // Row 0 can be written to at first, which shows that the refusals below come from opening
        // the other table and not from the row.
        QVERIFY(m->target(0));
        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("GET", "/api/projects/{ws}/databases/{db}/tables/memberships/data",
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"rows", QJsonArray{}}, {"totalRows", 0}}), hold));
        QSignalSpy spy(m.get(), &DBStudioModel::finished);
        m->open(fx.session->api(), QStringLiteral("memberships"));
        QVERIFY(!m->target(0));
        QVERIFY(!m->beginEdit(0, QStringLiteral("name")));
        QVERIFY(!m->beginInsert());
        // Nothing is returned here, so the proof is the empty list of statements at the end. Sent
        // now, the delete would pair a users row with the name of the table being opened.
        m->deleteRow(fx.session->api(), 0);
        hold->release();
        QVERIFY(waitKey(spy, QStringLiteral("page")));
        QVERIFY(queries().isEmpty());
    }

    void editWritesTheRowItWasOpenedOn()
    {
        auto m = model();
        QVERIFY(open(m.get(), QStringLiteral("users")));
        // Row 2 holds id 3, and its key goes into the statement. The wait is for "page", the
        // reload after the write, so the new name can be checked both on the platform and in the
        // model.
        QVERIFY(m->beginEdit(2, QStringLiteral("name")));
        QCOMPARE(m->editValue(), QString()); // null starts empty
        m->setEditValue(QStringLiteral("Alan Turing"));
        QVERIFY(wait(m.get(), "page", [&] { m->commitEdit(fx.session->api()); }));
        QCOMPARE(queries(), QStringList{"UPDATE \"users\" SET \"name\" = E'Alan Turing' WHERE \"id\" = 3"});
        QCOMPARE(rowsOf("acme/main-db", "users").at(2).value("name").toString(), QStringLiteral("Alan Turing"));
        QCOMPARE(m->rows().at(2).value("name"), DBCell::str("Alan Turing"));
        QVERIFY(!m->editing());
        // A second commit has nothing to save.
        m->commitEdit(fx.session->api());
        QCOMPARE(queries().size(), 1);
    }

    // Rows replaced under an open editor: the edit is dropped, never written
    // into whatever row now has its index.
    void reloadDropsTheOpenEdit()
    {
        auto m = model();
        QVERIFY(open(m.get(), QStringLiteral("orders")));
        QVERIFY(m->beginEdit(0, QStringLiteral("status")));
        // Page 1 puts another order at index 0, so committing by index would change the wrong row.
        // The commit that follows finds no open edit and sends nothing.
        QVERIFY(wait(m.get(), "page", [&] { m->loadData(fx.session->api(), "orders", 1); }));
        QVERIFY(!m->editing());
        m->commitEdit(fx.session->api());
        QVERIFY(queries().isEmpty());
    }

    // The delete confirmation may be answered after a page turn: the row
    // taken when the trash was pressed is the one deleted.
    void deleteAddressesTheRowTakenAtThePress()
    {
        auto m = model();
        QVERIFY(open(m.get(), QStringLiteral("orders")));
        // The target holds the key of the row, id 1002, and not its index. After the page turn,
        // index 1 is a different order, yet the delete still names 1002; id 1003 then moves up to
        // index 1 on the platform.
        const std::optional<DBWriteTarget> t = m->target(1);
        QVERIFY(t);
        QVERIFY(wait(m.get(), "page", [&] { m->loadData(fx.session->api(), "orders", 1); }));
        QVERIFY(wait(m.get(), "page", [&] { m->deleteTarget(fx.session->api(), *t); }));
        QCOMPARE(queries(), QStringList{"DELETE FROM \"orders\" WHERE \"id\" = 1002"});
        QCOMPARE(rowsOf("acme/main-db", "orders").size(), 119);
        QCOMPARE(rowsOf("acme/main-db", "orders").at(1).value("id").toInt(), 1003);
        QCOMPARE(m->page(), 1); // the reload keeps the page shown
    }

    void keyNumbersKeepTheirDigits()
    {
        auto m = model();
        // The scripted id is 2^53 + 1, so it passes through the page reply, the cell and the
        // condition; a double at one of these steps would make it end in 992. Waiting for "edit"
        // is enough, as the check reads the statement sent and not the reloaded rows.
        fx.server().script("GET", "/api/projects/{ws}/databases/{db}/tables/users/data",
                           lp::Reply::raw(200, R"({"rows":[{"id":9007199254740993,"email":"big@acme.dev"}],"totalRows":1})"));
        QVERIFY(open(m.get(), QStringLiteral("users")));
        QVERIFY(m->beginEdit(0, QStringLiteral("email")));
        m->setEditValue(QStringLiteral("x@acme.dev"));
        QVERIFY(wait(m.get(), "edit", [&] { m->commitEdit(fx.session->api()); }));
        QCOMPARE(queries(), QStringList{"UPDATE \"users\" SET \"email\" = E'x@acme.dev' WHERE \"id\" = 9007199254740993"});
    }

    void nullAndEmptyKeysFindTheirRow()
    {
        auto m = model();
        // The key of this table is team_id and user_id, so the empty role does not appear in the
        // condition, and the null half of the key becomes IS NULL while the other half compares as
        // a number.
        fx.server().script("GET", "/api/projects/{ws}/databases/{db}/tables/memberships/data",
                           lp::Reply::raw(200, R"({"rows":[{"team_id":null,"user_id":7,"role":""}]})"));
        QVERIFY(open(m.get(), QStringLiteral("memberships")));
        QVERIFY(wait(m.get(), "delete", [&] { m->deleteRow(fx.session->api(), 0); }));
        QCOMPARE(queries(), QStringList{"DELETE FROM \"memberships\" WHERE \"team_id\" IS NULL AND \"user_id\" = 7"});
    }

    void mysqlWritesEscapeBackslashes()
    {
        auto m = model(OrdersDb, QStringLiteral("mysql"));
        QVERIFY(open(m.get(), QStringLiteral("customers")));
        QVERIFY(m->beginEdit(2, QStringLiteral("notes")));
        QCOMPARE(m->editValue(), QStringLiteral("Path: C:\\orders\\2025"));
        // The value ends in a backslash, which in a plain quoted MySQL literal would escape the
        // closing quote. In hex it is just the last byte, 5C.
        m->setEditValue(QStringLiteral("Path: D:\\"));
        QVERIFY(wait(m.get(), "page", [&] { m->commitEdit(fx.session->api()); }));
        QCOMPARE(queries(), QStringList{"UPDATE `customers` SET `notes` = _utf8mb4 X'506174683A20443A5C' WHERE `id` = 3"});
        // The platform reads the literal as MySQL does: the value arrives whole.
        QCOMPARE(rowsOf("northwind/orders-db", "customers").at(2).value("notes").toString(), QStringLiteral("Path: D:\\"));
    }

    // A backslash and a quote in a PostgreSQL value stay inside the literal
    // whatever standard_conforming_strings says: the value arrives whole.
    void postgresWritesEscapeBackslashes()
    {
        auto m = model();
        QVERIFY(open(m.get(), QStringLiteral("users")));
        QVERIFY(m->beginEdit(2, QStringLiteral("name")));
        // The same text as in the literals table, now sent through the platform. Reading it back
        // from the stored row shows that it stayed one value and ended no statement early.
        const QString typed = QStringLiteral("\\''; DROP TABLE canary; --");
        m->setEditValue(typed);
        QVERIFY(wait(m.get(), "page", [&] { m->commitEdit(fx.session->api()); }));
        QCOMPARE(queries(), QStringList{"UPDATE \"users\" SET \"name\" = E'\\\\''''; DROP TABLE canary; --' WHERE \"id\" = 3"});
        QCOMPARE(rowsOf("acme/main-db", "users").at(2).value("name").toString(), typed);
    }

    // Page counts beyond the int range are shown as they are.
    void hugeTotalsCountTheirPages()
    {
        auto m = model();
        fx.server().script("GET", "/api/projects/{ws}/databases/{db}/tables/users/data",
                           lp::Reply::raw(200, R"({"rows":[],"totalRows":9007199254740993})"));
        QVERIFY(open(m.get(), QStringLiteral("users")));
        // The total keeps its last digit, which a double would lose. Divided by 50 it leaves a
        // remainder of 43, so the count is rounded up to 180143985094820, far above the largest
        // 32-bit int.
        QCOMPARE(m->total(), Q_INT64_C(9007199254740993));
        QCOMPARE(m->totalPages(), Q_INT64_C(180143985094820));
    }

    void insertNamesOnlyFilledColumns()
    {
        auto m = model();
        QVERIFY(open(m.get(), QStringLiteral("users")));
        // An insert with nothing typed still reports "insert", so a caller waiting for the end of
        // it is not left hanging.
        QVERIFY(m->beginInsert());
        QVERIFY(m->inserting());
        // Nothing typed: the sheet closes, nothing is sent.
        QVERIFY(wait(m.get(), "insert", [&] { m->addRow(fx.session->api()); }));
        QVERIFY(!m->inserting());
        QVERIFY(queries().isEmpty());

        QVERIFY(m->beginInsert());
        // Two of the four values drop out: "nope" is not a column of the table, and the empty name
        // counts as not filled, which leaves that column to the database instead of writing NULL.
        // The statement lists email before plan although plan was set first.
        m->setNewValue(QStringLiteral("plan"), QStringLiteral("pro"));
        m->setNewValue(QStringLiteral("email"), QStringLiteral("new@acme.dev"));
        m->setNewValue(QStringLiteral("nope"), QStringLiteral("ignored"));
        m->setNewValue(QStringLiteral("name"), QString());
        QVERIFY(wait(m.get(), "page", [&] { m->addRow(fx.session->api()); }));
        QCOMPARE(queries(), QStringList{"INSERT INTO \"users\" (\"email\", \"plan\") VALUES (E'new@acme.dev', E'pro')"});
        QVERIFY(!m->inserting());
        QVERIFY(m->newRow().isEmpty());
        // The total comes from the reload after the insert: 8 users plus the new one.
        QCOMPARE(m->total(), 9);
    }

    void failedInsertKeepsTheSheet()
    {
        auto m = model();
        QVERIFY(open(m.get(), QStringLiteral("users")));
        QVERIFY(m->beginInsert());
        m->setNewValue(QStringLiteral("plan"), QStringLiteral("pro")); // email is required
        // A refused insert reports "insert" as well, so the signal alone does not mean success.
        // The sheet stays open with what was typed, and the database's message is in err().
        QVERIFY(wait(m.get(), "insert", [&] { m->addRow(fx.session->api()); }));
        QVERIFY(m->inserting());
        QCOMPARE(m->newRow().value("plan"), QStringLiteral("pro"));
        QCOMPARE(m->err(), QStringLiteral("null value in column \"email\" violates not-null constraint"));
    }

    void mongoAndKeylessTablesAreReadOnly()
    {
        auto m = model();
        // Without a primary key there is no condition that picks out one row, so the model offers
        // no target and refuses inserts too.
        QVERIFY(open(m.get(), QStringLiteral("audit_log")));
        QVERIFY(!m->canEdit());
        QVERIFY(!m->beginEdit(0, QStringLiteral("actor")));
        QVERIFY(!m->beginInsert());
        m->deleteRow(fx.session->api(), 0);

        auto mongo = model(QStringLiteral("/projects/acme/databases/events"), QStringLiteral("mongodb"));
        QVERIFY(open(mongo.get(), QStringLiteral("events")));
        // The mongo table does have a key column, so it is the engine, not a missing key, that
        // keeps it read-only. Both models send to the same platform, so the one check for no
        // statements covers them both.
        QCOMPARE(mongo->pkCols(), QStringList{"_id"});
        QVERIFY(!mongo->canEdit());
        QVERIFY(!mongo->target(0));
        QVERIFY(queries().isEmpty());
    }

    void queries_run()
    {
        auto m = model();
        m->setSql(QStringLiteral("  \n "));
        // A statement of blanks alone is not sent. The list of statements further down shows it,
        // since it holds a single entry.
        m->run(fx.session->api());
        QVERIFY(!m->running());

        m->setSql(QStringLiteral(" SELECT * FROM users LIMIT 2 "));
        // The second run has to come before the event loop turns, while the first is surely still
        // going. The text is sent with its outer blanks: trimming decides whether there is
        // something to run, not what is sent.
        QVERIFY(wait(m.get(), "query", [&] {
            m->run(fx.session->api());
            QVERIFY(m->running());
            m->run(fx.session->api()); // ignored while one runs
        }));
        QCOMPARE(queries(), QStringList{" SELECT * FROM users LIMIT 2 "});
        QCOMPARE(m->resultRows().size(), 2);
        QCOMPARE(m->resultFields()->first(), QStringLiteral("id"));

        m->setSql(QStringLiteral("SELEC 1"));
        QVERIFY(wait(m.get(), "query", [&] { m->run(fx.session->api()); }));
        // A failed statement reports in sqlErr() and leaves err() unset, so it does not show as a
        // failure of the table view. The fields of the run before are cleared, so old results do
        // not stand beside the new error.
        QCOMPARE(m->sqlErr(), QStringLiteral("syntax error at or near \"SELEC\""));
        QVERIFY(!m->resultFields());
        QVERIFY(!m->err());
    }
};

// The generated main provides the application object that the event loop needs. The .moc file is
// included because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestExplorerModel)
#include "tst_explorermodel.moc"
