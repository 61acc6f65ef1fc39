#include "core/Decode.h"
#include "core/Text.h"
#include "core/TextLines.h"
#include "core/Utf8Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

struct Inner {
    QString id;
    std::optional<qint64> count;
    static Inner read(const dec::Obj& o) { return {o.req<QString>("id"), o.opt<qint64>("count")}; }
};

struct Outer {
    QString name;
    std::optional<QString> note;
    std::optional<bool> flag;
    std::optional<double> ratio;
    QList<Inner> items;
    std::optional<Inner> extra;
    static Outer read(const dec::Obj& o)
    {
        return {o.req<QString>("name"), o.opt<QString>("note"), o.opt<bool>("flag"), o.opt<double>("ratio"),
                o.req<QList<Inner>>("items"), o.opt<Inner>("extra")};
    }
};

struct Wide {
    qint64 n;
    std::optional<double> ratio;
    std::optional<QString> note;
    static Wide read(const dec::Obj& o) { return {o.req<qint64>("n"), o.opt<double>("ratio"), o.opt<QString>("note")}; }
};

struct Listed {
    QList<Inner> items;
    static Listed read(const dec::Obj& o) { return {o.req<QList<Inner>>("items")}; }
};

// A body of `count` elements of about 300 bytes under "items" (several of
// eachListed's batches), element `bad` replaced by `badText`.
QByteArray longList(int count, int bad = -1, const QByteArray& badText = {})
{
    QByteArray body = "{\"items\": [\n";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            body += " ,\n ";
        body += i == bad ? badText
                         : "{\"id\":\"e" + QByteArray::number(i) + "\",\"pad\":\"" + QByteArray(280, 'p') + "\",\"count\":"
                               + QByteArray::number(i) + "}";
    }
    return body + "\n] }";
}

// A record {"id":…} whose "deep" member is a list `lists` lists deep: in
// {"items":[…]} the body is nested lists + 3 deep.
QByteArray deepRecord(int lists)
{
    return "{\"id\":\"deep\",\"deep\":" + QByteArray(lists, '[') + QByteArray(lists, ']') + '}';
}

// The whole document's nesting limit: Qt's parser refuses a body nested
// deeper than this.
constexpr int JsonDepthLimit = 1024;

struct Small {
    int n;
    static Small read(const dec::Obj& o) { return {o.req<int>("n")}; }
};

// The same fields read twice: with the kit taking long strings out (Long)
// and through Qt's parser alone (Plain).
template <bool Lifts>
struct LongTextRecord {
    static constexpr bool ReadsLongText = Lifts;
    QString name;
    std::optional<TextLines> output;
    QList<QString> notes;
    std::optional<qint64> n;
    static LongTextRecord read(const dec::Obj& o)
    {
        return {o.req<QString>("name"), o.opt<TextLines>("output"), o.req<QList<QString>>("notes"), o.opt<qint64>("n")};
    }
};
using Long = LongTextRecord<true>;
using Plain = LongTextRecord<false>;

// One value read as UTF-8 and as QString: the two take and refuse the same.
template <bool Lifts>
struct Utf8Record {
    static constexpr bool ReadsLongText = Lifts;
    Utf8Text kept;
    QString text;
    static Utf8Record read(const dec::Obj& o) { return {o.req<Utf8Text>("t"), o.req<QString>("t")}; }
};

// A JSON string's text: `jsonText` in quotes.
QByteArray q(const QByteArray& jsonText) { return '"' + jsonText + '"'; }

// The document as the server wrote it, U+FEFF at a string's start included,
// read without the kit: Qt's parser takes the bytes EF BB BF that start a
// string without escapes for a byte order mark and drops them, but reads the
// escape \ufeff as the character. In JSON that holds, a quote followed by
// those bytes opens a string (after a closing quote they are no JSON), so
// writing each such quote's three bytes as the escape gives the same value.
QJsonDocument asSent(QByteArray json)
{
    return QJsonDocument::fromJson(json.replace("\"\xEF\xBB\xBF", "\"\\ufeff"));
}

// {"name":…,"notes":…,"output":…} and any `more` members, each given as JSON text.
QByteArray record(const QByteArray& name, const QByteArray& notes, const QByteArray& output, const QByteArray& more = {})
{
    return '{' + q("name") + ':' + name + ',' + q("notes") + ':' + notes + ',' + q("output") + ':' + output
           + (more.isEmpty() ? QByteArray() : ',' + more) + '}';
}

// A JSON string of at least `bytes` bytes: `piece` (JSON text) repeated.
QByteArray repeated(const QByteArray& piece, qsizetype bytes)
{
    QByteArray out;
    while (out.size() < bytes)
        out += piece;
    return out;
}

} // namespace

class TestDecode : public QObject {
    Q_OBJECT
private slots:
    void outerRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");

        QTest::newRow("minimal") << QByteArray(R"({"name":"a","items":[]})") << true;
        QTest::newRow("all fields") << QByteArray(
            R"({"name":"a","note":"n","flag":true,"ratio":0.5,"items":[{"id":"x","count":3}],"extra":{"id":"y"}})")
                                    << true;
        QTest::newRow("unknown keys ignored") << QByteArray(R"({"name":"a","items":[],"zzz":{"q":1}})") << true;
        QTest::newRow("optional null") << QByteArray(R"({"name":"a","note":null,"extra":null,"items":[]})") << true;
        QTest::newRow("required missing") << QByteArray(R"({"items":[]})") << false;
        QTest::newRow("required null") << QByteArray(R"({"name":null,"items":[]})") << false;
        QTest::newRow("required wrong type") << QByteArray(R"({"name":5,"items":[]})") << false;
        QTest::newRow("optional wrong type fails record") << QByteArray(R"({"name":"a","note":1,"items":[]})") << false;
        QTest::newRow("bool given as number") << QByteArray(R"({"name":"a","flag":1,"items":[]})") << false;
        QTest::newRow("number given as text") << QByteArray(R"({"name":"a","ratio":"0.5","items":[]})") << false;
        QTest::newRow("list not a list") << QByteArray(R"({"name":"a","items":{}})") << false;
        QTest::newRow("one bad element fails all")
            << QByteArray(R"({"name":"a","items":[{"id":"x"},{"id":7}]})") << false;
        QTest::newRow("null element in list") << QByteArray(R"({"name":"a","items":[null]})") << false;
        QTest::newRow("nested optional wrong type")
            << QByteArray(R"({"name":"a","items":[{"id":"x","count":"3"}]})") << false;
        QTest::newRow("integer not integral") << QByteArray(R"({"name":"a","items":[{"id":"x","count":1.5}]})") << false;
        QTest::newRow("integer too large") << QByteArray(R"({"name":"a","items":[{"id":"x","count":1e300}]})") << false;
        QTest::newRow("nested record wrong type") << QByteArray(R"({"name":"a","items":[],"extra":"y"})") << false;
        QTest::newRow("top level array") << QByteArray(R"([{"name":"a","items":[]}])") << false;
        QTest::newRow("top level null") << QByteArray("null") << false;
        QTest::newRow("empty body") << QByteArray() << false;
        QTest::newRow("not json") << QByteArray("<html>") << false;
        QTest::newRow("trailing garbage") << QByteArray(R"({"name":"a","items":[]} x)") << false;
    }
    void outerRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QCOMPARE(dec::parse<Outer>(json).has_value(), ok);
    }

    void values()
    {
        auto o = dec::parse<Outer>(
            R"({"name":"é","note":"n","flag":false,"ratio":2,"items":[{"id":"x","count":9007199254740991}]})");
        QVERIFY(o);
        QCOMPARE(o->name, QStringLiteral("é"));
        QCOMPARE(o->flag, std::optional<bool>(false));
        QCOMPARE(o->ratio, std::optional<double>(2.0));
        QCOMPARE(o->items.size(), 1);
        QCOMPARE(o->items[0].count, std::optional<qint64>(9007199254740991LL)); // the largest exact integer
        QVERIFY(!o->extra);
    }

    void intRange_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("zero") << QByteArray(R"({"n":0})") << true;
        QTest::newRow("negative") << QByteArray(R"({"n":-5})") << true;
        QTest::newRow("int max") << QByteArray(R"({"n":2147483647})") << true;
        QTest::newRow("over int") << QByteArray(R"({"n":2147483648})") << false;
        QTest::newRow("fraction") << QByteArray(R"({"n":0.5})") << false;
        QTest::newRow("bool") << QByteArray(R"({"n":true})") << false;
    }
    void intRange()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QCOMPARE(dec::parse<Small>(json).has_value(), ok);
    }

    // A 64-bit integer field takes every integer the reply holds exactly,
    // also past 2^53, and refuses what is not one: a fraction, a number past
    // 64 bits, or a whole value Qt's parser rounded from a fraction or an
    // exponent (which a reply with such a number anywhere may hold).
    void wideIntegers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("2^53 - 1") << QByteArray(R"({"n":9007199254740991})") << true << qint64(9007199254740991LL);
        QTest::newRow("2^53 + 1") << QByteArray(R"({"n":9007199254740993})") << true << qint64(9007199254740993LL);
        QTest::newRow("int64 max")
            << QByteArray(R"({"n":9223372036854775807})") << true << std::numeric_limits<qint64>::max();
        QTest::newRow("int64 min")
            << QByteArray(R"({"n":-9223372036854775808})") << true << std::numeric_limits<qint64>::min();
        QTest::newRow("whole with a fraction part, small") << QByteArray(R"({"n":3.0})") << true << qint64(3);
        QTest::newRow("past int64 max") << QByteArray(R"({"n":9223372036854775808})") << false << qint64(0);
        QTest::newRow("past int64 min") << QByteArray(R"({"n":-9223372036854775809})") << false << qint64(0);
        QTest::newRow("large, fraction part") << QByteArray(R"({"n":9007199254740993.0})") << false << qint64(0);
        QTest::newRow("large, exponent") << QByteArray(R"({"n":9.007199254740993e15})") << false << qint64(0);
        QTest::newRow("large, no integer part") << QByteArray(R"({"n":.9007199254740993e16})") << false << qint64(0);
        QTest::newRow("large, negative, no integer part")
            << QByteArray(R"({"n":-.9007199254740993e16})") << false << qint64(0);
        QTest::newRow("small, no integer part") << QByteArray(R"({"n":.5e1})") << true << qint64(5);
        QTest::newRow("a plus sign") << QByteArray(R"({"n":+1})") << false << qint64(0); // Qt's parser refuses it
        QTest::newRow("fraction") << QByteArray(R"({"n":2.5})") << false << qint64(0);
        QTest::newRow("1e300") << QByteArray(R"({"n":1e300})") << false << qint64(0);
        QTest::newRow("large beside a rounded number")
            << QByteArray(R"({"ratio":1e16,"n":9007199254740993})") << false << qint64(0);
        QTest::newRow("large beside a rounded number with no integer part")
            << QByteArray(R"({"ratio":.9007199254740993e16,"n":9007199254740993})") << false << qint64(0);
        QTest::newRow("large beside a plain double")
            << QByteArray(R"({"ratio":1e300,"n":9223372036854775807})") << true << std::numeric_limits<qint64>::max();
        QTest::newRow("large beside number-like text")
            << QByteArray("{\"note\":\"9.007199254740993e15 \\\" 1e16\",\"n\":9007199254740993}") << true
            << qint64(9007199254740993LL);
    }
    void wideIntegers()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const auto w = dec::parse<Wide>(json);
        QCOMPARE(w.has_value(), ok);
        if (ok)
            QCOMPARE(w->n, value);
        // A value in hand outside a reply keeps the old limit: its text is gone.
        if (ok && (value > dec::MaxExactInteger || value < -dec::MaxExactInteger)) {
            QVERIFY(!dec::from<qint64>(QJsonValue(value)));
        }
    }

    // A list read a batch at a time reads as the whole document would: the
    // same elements in order, and a failure wherever the body is no JSON
    // object with such a list or an element is no record.
    void eachListed_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count"); // -1: fails
        QTest::newRow("plain") << QByteArray(R"({"items":[{"id":"a"},{"id":"b","count":2}]})") << 2;
        QTest::newRow("empty") << QByteArray(R"({"items":[]})") << 0;
        QTest::newRow("empty, spaced") << QByteArray(" \r\n{ \"items\" :\t[ ]\n} \n") << 0;
        QTest::newRow("other keys with brackets in text")
            << QByteArray("{\"x\":{\"y\":\"]}\\\"[,\"},\"items\":[{\"id\":\"a]},\"},{\"id\":\"\\\"[\"}],\"z\":[1,{\"w\":null}]}") << 2;
        QTest::newRow("escaped key") << QByteArray("{\"it\\u0065ms\":[{\"id\":\"a\"}]}") << 1;
        QTest::newRow("the key twice") << QByteArray(R"({"items":[{"id":"a"}],"items":[{"id":"b"},{"id":"c"}]})") << -2;
        QTest::newRow("no such key") << QByteArray(R"({"other":[{"id":"a"}]})") << -1;
        QTest::newRow("null") << QByteArray(R"({"items":null})") << -1;
        QTest::newRow("an object") << QByteArray(R"({"items":{"id":"a"}})") << -1;
        QTest::newRow("top-level list") << QByteArray(R"([{"id":"a"}])") << -1;
        QTest::newRow("no record") << QByteArray(R"({"items":[{"id":"a"},1]})") << -1;
        QTest::newRow("record without its id") << QByteArray(R"({"items":[{"id":"a"},{"count":1}]})") << -1;
        QTest::newRow("comma in an element") << QByteArray(R"({"items":[{"id":"a",}]})") << -1;
        QTest::newRow("no comma between") << QByteArray(R"({"items":[{"id":"a"} {"id":"b"}]})") << -1;
        QTest::newRow("comma after the last") << QByteArray(R"({"items":[{"id":"a"},]})") << -1;
        QTest::newRow("comma after the list") << QByteArray(R"({"items":[{"id":"a"}],})") << -1;
        QTest::newRow("text after the object") << QByteArray(R"({"items":[{"id":"a"}]} x)") << -1;
        QTest::newRow("bad value beside the list") << QByteArray(R"({"x":tru,"items":[{"id":"a"}]})") << -1;
        QTest::newRow("unclosed object") << QByteArray(R"({"items":[{"id":"a"}])") << -1;
        QTest::newRow("unclosed list") << QByteArray(R"({"items":[{"id":"a"})") << -1;
        QTest::newRow("unclosed text") << QByteArray("{\"items\":[{\"id\":\"a}]}") << -1;
        QTest::newRow("wide integer") << QByteArray(R"({"items":[{"id":"a","count":9007199254740993}]})") << 1;
        QTest::newRow("wide integer beside a rounded one")
            << QByteArray(R"({"r":1e16,"items":[{"id":"a","count":9007199254740993}]})") << -1;
        QTest::newRow("nested to the limit")
            << "{\"items\":[" + deepRecord(JsonDepthLimit - 3) + "]}" << 1;
        QTest::newRow("nested past the limit")
            << "{\"items\":[" + deepRecord(JsonDepthLimit - 2) + "]}" << -1;
        QTest::newRow("beside the list, nested past the limit")
            << "{\"x\":" + QByteArray(JsonDepthLimit, '[') + QByteArray(JsonDepthLimit, ']') + ",\"items\":[{\"id\":\"a\"}]}"
            << -1;
        QTest::newRow("no integer part beside a wide integer")
            << QByteArray(R"({"items":[{"id":"a","count":9007199254740993},{"id":"b","count":.9007199254740993e16}]})") << -1;
        QTest::newRow("long") << longList(3000) << 3000;
        QTest::newRow("long, nested to the limit late") << longList(3000, 2500, deepRecord(JsonDepthLimit - 3)) << 3000;
        QTest::newRow("long, nested past the limit late") << longList(3000, 2500, deepRecord(JsonDepthLimit - 2)) << -1;
        QTest::newRow("long, no comma between, late")
            << longList(3000, 2999, R"({"id":"x"} {"id":"y"})") << -1;
        QTest::newRow("long, a comma after the last") << longList(3000).replace("\n] }", ",\n] }") << -1;
        QTest::newRow("long, one element past a batch")
            << longList(3, 1, "{\"id\":\"big\",\"pad\":\"" + QByteArray(600 * 1024, 'p') + "\"}") << 3;
        QTest::newRow("long, the last no record") << longList(3000, 2999, R"({"count":1})") << -1;
        QTest::newRow("long, a syntax error inside") << longList(3000, 1500, R"({"id":"x",,})") << -1;
        QTest::newRow("long, unclosed text inside") << longList(3000, 1500, "{\"id\":\"x}") << -1;
    }
    void eachListed()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        QList<Inner> got;
        const bool ok = dec::eachListed(json, QLatin1String("items"), [&](const QJsonValue& e) {
            const std::optional<Inner> in = dec::from<Inner>(e);
            if (in)
                got << *in;
            return in.has_value();
        });
        const std::optional<Listed> whole = dec::parse<Listed>(json);
        QCOMPARE(ok, whole.has_value());
        if (count == -1)
            QVERIFY(!ok);
        if (count >= 0)
            QCOMPARE(got.size(), count);
        if (!ok)
            return;
        QCOMPARE(got.size(), whole->items.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).id, whole->items.at(i).id);
            QCOMPARE(got.at(i).count, whole->items.at(i).count);
        }
        // Each element in turn; false stops the read there.
        int seen = 0;
        QCOMPARE(dec::eachListed(json, QLatin1String("items"), [&](const QJsonValue&) { return ++seen < 1; }),
                 got.isEmpty());
        QCOMPARE(seen, got.isEmpty() ? 0 : 1);
    }

    // The elements are found as the batches are read, not all of them
    // before the first batch: the reader holds one batch however long the
    // list. So a fault far past the first batch is seen only once the
    // batches before it have been handed over (the read still fails).
    void eachListedFindsElementsAsItReads()
    {
        const QByteArray json = longList(3000, 2999, R"({"id":"x"} {"id":"y"})");
        int seen = 0;
        QVERIFY(!dec::eachListed(json, QLatin1String("items"), [&](const QJsonValue&) { return ++seen > 0; }));
        QVERIFY(seen > 0);
        QVERIFY(seen < 3000);
    }

    void optionalRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("hasRecord");
        QTest::newRow("null") << QByteArray("null") << true << false;
        QTest::newRow("null with spaces") << QByteArray(" \n null \t") << true << false;
        QTest::newRow("record") << QByteArray(R"({"n":1})") << true << true;
        QTest::newRow("empty body is not json") << QByteArray("") << false << false;
        QTest::newRow("bad record") << QByteArray(R"({"n":"1"})") << false << false;
        QTest::newRow("nullish text") << QByteArray("nul") << false << false;
    }
    void optionalRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(bool, hasRecord);
        const auto r = dec::parse<std::optional<Small>>(json);
        QCOMPARE(r.has_value(), ok);
        if (r)
            QCOMPARE(r->has_value(), hasRecord);
    }

    void mapsAndFreeForm()
    {
        const auto m = dec::parse<QMap<QString, int>>(R"({"a":1,"b":2})");
        QVERIFY(m);
        QCOMPARE(m->value("b"), 2);
        QVERIFY((!dec::parse<QMap<QString, int>>(R"({"a":1,"b":null})")));
        QVERIFY((!dec::parse<QMap<QString, int>>(R"({"a":"x"})")));
        const auto list = dec::parse<QList<std::optional<int>>>("[1,null,3]");
        QVERIFY(list);
        QCOMPARE(list->size(), 3);
        QVERIFY(!list->at(1));
    }

    // --- the shared text helpers (core/Text) ----------------------------------

    // Both trims keep line breaks and inner blanks; they differ in what else
    // counts as a blank at the ends: spaces and tabs only, or every Unicode
    // space separator too.
    void trims_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spaceTab");
        QTest::addColumn<QString>("horizontal");
        const QString nbsp(QChar(0x00A0));
        const QString em(QChar(0x2003));
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("blanks only") << " \t \t" << "" << "";
        QTest::newRow("spaces and tabs") << " \t a b \t" << "a b" << "a b";
        QTest::newRow("inner blanks stay") << "a \t  b" << "a \t  b" << "a \t  b";
        QTest::newRow("line breaks stay") << "\n a \n" << "\n a \n" << "\n a \n";
        QTest::newRow("break inside the blanks") << " \na\r\n " << "\na\r\n" << "\na\r\n";
        QTest::newRow("no-break space") << nbsp + "a" + nbsp << nbsp + "a" + nbsp << "a";
        QTest::newRow("em space and tab") << "\t" + em + "a" + em << em + "a" + em << "a";
        QTest::newRow("other controls stay") << "\va\f" << "\va\f" << "\va\f";
    }
    void trims()
    {
        QFETCH(QString, text);
        QFETCH(QString, spaceTab);
        QFETCH(QString, horizontal);
        QCOMPARE(Text::trimSpaceTab(text), spaceTab);
        QCOMPARE(Text::trimHorizontal(text), horizontal);
    }

    void capitalized_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one word") << "active" << "Active";
        QTest::newRow("upper case") << "PENDING" << "Pending";
        QTest::newRow("dash") << "in-progress" << "In-Progress";
        QTest::newRow("underscore and space") << "read_only  admin" << "Read_Only  Admin";
        QTest::newRow("digit starts a word") << "2fa on" << "2fa On";
        QTest::newRow("accented") << "élan vital" << "Élan Vital";
    }
    void capitalized()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Text::capitalized(text), expected);
    }

    // Long strings of a record that ReadsLongText are read by the kit, not
    // by Qt's parser: whatever the body, the record reads exactly as the
    // whole body read by Qt alone does (a U+FEFF at a string's start kept,
    // see asSent()), or fails where Qt fails.
    void longStringsReadAsSent_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("lifted"); // read by the kit, not by Qt's parser
        const qsizetype big = dec::detail::LiftBytes;
        const QByteArray text = repeated("line of output\\n", big);
        const QByteArray none = "[]";
        QTest::newRow("plain lines") << record(q("a"), none, q(text)) << true << true;
        QTest::newRow("every escape")
            << record(q("a"), none, q(repeated("q\x5c" "\x22" "b\\\\s\\/f\\bf\\ff\\nn\\rr\\tt\\u00e9\\u20ac\\ud83d\\ude00\\u0000|", big)))
            << true << true;
        QTest::newRow("UTF-8 as written")
            << record(q("a"), none, q(repeated("h\xc3\xa9llo w\xc3\xb6rld \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\\n", big)))
            << true << true;
        QTest::newRow("long name and notes, as text")
            << record(q(text), '[' + q(text) + ',' + q("short") + ']', q("x")) << true << true;
        QTest::newRow("long key left in place") << record(q("a"), none, q("x"), q(text) + ':' + q("v")) << true << false;
        QTest::newRow("a stand-in's look sent as text")
            << record(q("\\u0001lifted:0000000000000000:0"), none, q(text)) << true << true;
        QTest::newRow("a large integer beside it") << record(q("a"), none, q(text), q("n") + ":9007199254740993") << true << true;
        QTest::newRow("a rounded one beside it")
            << record(q("a"), none, q(text), q("n") + ":9007199254740993.0") << false << true;
        QTest::newRow("a lone high surrogate") << record(q("a"), none, q(text + "\\ud83d")) << true << false;
        QTest::newRow("a lone low surrogate") << record(q("a"), none, q(text + "\\ude00x")) << true << false;
        QTest::newRow("bytes that are not UTF-8") << record(q("a"), none, q(text + "\xff\xfe")) << false << false;
        QTest::newRow("an unknown escape") << record(q("a"), none, q(text + "\\q")) << true << false;
        QTest::newRow("a control character as written") << record(q("a"), none, q(text + "\x01")) << true << false;
        QTest::newRow("a broken u escape") << record(q("a"), none, q(text + "\\u12")) << false << false;
        QTest::newRow("not closed") << record(q("a"), none, q(text)).chopped(2) << false << false;
        QTest::newRow("a number for text") << record(q(text), none, "5") << false << true;
        // A U+FEFF that starts a text is a character of it, not a byte order
        // mark, escaped or written as it is.
        const QByteArray name = QByteArray(69999, 'n'); // with the U+FEFF: 70,000 characters
        QTest::newRow("a U+FEFF first, escaped")
            << record(q("\\ufeff" + name), '[' + q("\\ufeff" + text) + ']', q("\\ufeff" + text)) << true << true;
        QTest::newRow("a U+FEFF first, as written")
            << record(q("\xEF\xBB\xBF" + name), '[' + q("\xEF\xBB\xBF" + text) + ']', q("\xEF\xBB\xBF" + text))
            << true << true;
        QTest::newRow("two U+FEFF first, as written, short texts beside")
            << record(q("\xEF\xBB\xBF"), '[' + q("\xEF\xBB\xBF" "a") + ']', q("\xEF\xBB\xBF\xEF\xBB\xBF" + text))
            << true << true;
        QTest::newRow("a U+FEFF first, as written, not UTF-8 after")
            << record(q("a"), none, q("\xEF\xBB\xBF" + text + "\xff")) << false << false;
    }
    void longStringsReadAsSent()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(bool, lifted);
        dec::detail::Lifted taken;
        QCOMPARE(dec::detail::liftLongStrings(json, &taken), lifted);
        if (lifted)
            QVERIFY(taken.json.size() < 1024); // Qt's parser sees only the short rest
        const std::optional<Plain> plain = dec::parse<Plain>(json);
        const std::optional<Long> read = dec::parse<Long>(json);
        QCOMPARE(plain.has_value(), ok);
        QCOMPARE(read.has_value(), ok);
        if (!ok)
            return;
        QCOMPARE(read->name, plain->name);
        QCOMPARE(read->notes, plain->notes);
        QCOMPARE(read->n, plain->n);
        QCOMPARE(read->output.has_value(), plain->output.has_value());
        const QJsonObject sent = asSent(json).object();
        QCOMPARE(read->name, sent.value(QLatin1String("name")).toString());
        QCOMPARE(QJsonArray::fromStringList(read->notes), sent.value(QLatin1String("notes")).toArray());
        if (plain->output) {
            QCOMPARE(read->output->toString(), plain->output->toString());
            QCOMPARE(read->output->utf8(), plain->output->utf8());
            QCOMPARE(read->output->lineCount(), plain->output->lineCount());
            // Decoded, the kept lines are the text sent (a lone surrogate
            // aside: TextLines keeps it as UTF-8 does, as "?").
            const QString text = sent.value(QLatin1String("output")).toString();
            if (text.isValidUtf16())
                QCOMPARE(read->output->toString(), text);
        }
    }

    // The same records as elements of a list read a batch at a time: a
    // record that ReadsLongText gets its long strings from the kit (Qt's
    // tree holds a short stand-in, not a copy of megabytes), and reads
    // exactly as Qt alone reads it, in the list's plain shape and in any
    // other (read as a whole document), across batches, its integers judged
    // against the whole body.
    void eachListedAsReadsLongStrings_data() { longStringsReadAsSent_data(); }
    void eachListedAsReadsLongStrings()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(bool, lifted);
        struct PlainList {
            QList<Plain> items;
            static PlainList read(const dec::Obj& o) { return {o.req<QList<Plain>>("items")}; }
        };
        // Five copies: past one batch.
        const QByteArray elements = json + ',' + json + ",\n" + json + ',' + json + ',' + json;
        for (const QByteArray& key : {QByteArray("items"), QByteArray("it\\u0065ms")}) {
            const QByteArray body = "{\"" + key + "\":[" + elements + "],\"n\":1}";
            const std::optional<PlainList> plain = dec::parse<PlainList>(body);
            QCOMPARE(plain.has_value(), ok);
            QList<Long> read;
            const bool readOk = dec::eachListedAs<Long>(body, QLatin1String("items"), [&](Long&& r) {
                read.append(std::move(r));
                return true;
            });
            QCOMPARE(readOk, ok);
            if (!ok)
                continue;
            QCOMPARE(read.size(), plain->items.size());
            const QJsonArray sent = asSent(body).object().value(QLatin1String("items")).toArray();
            QCOMPARE(read.size(), sent.size());
            for (qsizetype i = 0; i < read.size(); ++i) {
                QCOMPARE(read.at(i).name, sent.at(i)[QLatin1String("name")].toString());
                QCOMPARE(read.at(i).name, plain->items.at(i).name);
                QCOMPARE(read.at(i).notes, plain->items.at(i).notes);
                QCOMPARE(read.at(i).n, plain->items.at(i).n);
                QCOMPARE(read.at(i).output.has_value(), plain->items.at(i).output.has_value());
                if (read.at(i).output)
                    QCOMPARE(read.at(i).output->utf8(), plain->items.at(i).output->utf8());
            }
            // What Qt's tree holds of the output while the record is read.
            qsizetype longest = 0;
            QVERIFY(dec::detail::eachListed(body, QLatin1String("items"), true, [&](const QJsonValue& e) {
                longest = std::max(longest, e.toObject().value(QLatin1String("output")).toString().size());
                return dec::from<Long>(e).has_value();
            }));
            if (lifted)
                QVERIFY2(longest < 100, QByteArray::number(longest).constData());
        }
    }

    // A U+FEFF at a string's start, written as it is (the bytes EF BB BF
    // right after the opening quote), is the text's first character, as its
    // escape is: every reader of the kit keeps it (Qt's parser alone would
    // take it for a byte order mark and drop it), short strings and long,
    // keys and values, whole documents and lists read a batch at a time.
    // A byte order mark before the document is no part of any text.
    void initialFeffAsSent_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text"); // the text under "t"
        const QString feff(QChar(0xFEFF));
        const QByteArray longText = repeated("k\xC3\xA9y ", dec::detail::LiftBytes);
        QTest::newRow("short") << QByteArray("{\"t\":\"\xEF\xBB\xBFv=spf1 -all\"}") << true << feff + "v=spf1 -all";
        QTest::newRow("the mark alone") << QByteArray("{\"t\":\"\xEF\xBB\xBF\"}") << true << feff;
        QTest::newRow("two") << QByteArray("{\"t\":\"\xEF\xBB\xBF\xEF\xBB\xBF" "a\"}") << true << feff + feff + "a";
        QTest::newRow("an escape after") << QByteArray("{\"t\":\"\xEF\xBB\xBF" "a\\nb\"}") << true << feff + "a\nb";
        QTest::newRow("in the middle, as it was") << QByteArray("{\"t\":\"a\xEF\xBB\xBF\"}") << true << "a" + feff;
        QTest::newRow("after an escaped quote")
            << QByteArray("{\"t\":\"\\\"\xEF\xBB\xBF\"}") << true << "\"" + feff;
        QTest::newRow("after a string ending in a backslash")
            << QByteArray("{\"u\":\"a\\\\\",\"t\":\"\xEF\xBB\xBFx\"}") << true << feff + "x";
        QTest::newRow("in a list") << QByteArray("{\"l\":[\"\xEF\xBB\xBF\"],\"t\":\"\xEF\xBB\xBFx\"}") << true
                                   << feff + "x";
        // A key that starts with U+FEFF is another key than the one without.
        QTest::newRow("a key") << QByteArray("{\"\xEF\xBB\xBFt\":\"x\"}") << false << "";
        QTest::newRow("long") << QByteArray("{\"t\":\"\xEF\xBB\xBF" + longText + "\"}") << true
                              << feff + QString::fromUtf8(longText);
        QTest::newRow("long, an escape after")
            << QByteArray("{\"t\":\"\xEF\xBB\xBF" + longText + "\\n\"}") << true
            << feff + QString::fromUtf8(longText) + "\n";
        QTest::newRow("a mark before the document")
            << QByteArray("\xEF\xBB\xBF{\"t\":\"x\"}") << true << "x";
        QTest::newRow("a mark before the document and at the text's start")
            << QByteArray("\xEF\xBB\xBF{\"t\":\"\xEF\xBB\xBFx\"}") << true << feff + "x";
        QTest::newRow("after a closing quote") << QByteArray("{\"t\":\"x\"\xEF\xBB\xBF}") << false << "";
        QTest::newRow("not UTF-8 after") << QByteArray("{\"t\":\"\xEF\xBB\xBF\xff\"}") << false << "";
        QTest::newRow("long, not UTF-8 after")
            << QByteArray("{\"t\":\"\xEF\xBB\xBF" + longText + "\xff\"}") << false << "";
    }
    void initialFeffAsSent()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        // The reading the kit is held to agrees with the table.
        const QJsonDocument sent = asSent(json);
        QCOMPARE(sent.object().value(QLatin1String("t")).isString(), ok);
        if (ok)
            QCOMPARE(sent.object().value(QLatin1String("t")).toString(), text);

        const auto check = [&](const auto& read) {
            QCOMPARE(read.has_value(), ok);
            if (!ok)
                return;
            QCOMPARE(read->text, text);
            QCOMPARE(read->kept.toString(), text);
            QCOMPARE(read->kept.utf8(), text.toUtf8());
        };
        check(dec::parse<Utf8Record<false>>(json));
        check(dec::parse<Utf8Record<true>>(json));
        QJsonValue whole;
        QCOMPARE(dec::parseJson(json, &whole), sent.isObject());
        if (sent.isObject())
            QCOMPARE(whole.toObject(), sent.object());

        // Three copies in a list, read a batch at a time and whole (a list
        // of another shape, with an escape in its key).
        const QByteArray bare = json.startsWith("\xEF\xBB\xBF") ? json.sliced(3) : json;
        for (const QByteArray& key : {QByteArray("records"), QByteArray("rec\\u006frds")}) {
            const QByteArray body = "{\"" + key + "\":[" + bare + ',' + bare + ",\n" + bare + "]}";
            for (const bool lifts : {false, true}) {
                QStringList read, kept;
                const auto each = [&](auto&& r) {
                    read << r.text;
                    kept << r.kept.toString();
                    return true;
                };
                const bool readOk = lifts ? dec::eachListedAs<Utf8Record<true>>(body, QLatin1String("records"), each)
                                          : dec::eachListedAs<Utf8Record<false>>(body, QLatin1String("records"), each);
                QCOMPARE(readOk, ok);
                if (!ok)
                    continue;
                QCOMPARE(read, QStringList({text, text, text}));
                QCOMPARE(kept, read);
            }
        }
    }

    // A long text read again while a record holds it is the same text, not
    // a second copy of it; texts that differ only at their end stay apart.
    void longTextsReadAgainAreShared()
    {
        const QByteArray text = repeated("k\xC3\xA9y \xF0\x9F\x98\x80 ", dec::detail::LiftBytes);
        const auto body = [](const QByteArray& name) { return "{\"name\":\"" + name + "\",\"notes\":[]}"; };
        const auto first = dec::parse<Long>(body(text));
        const auto again = dec::parse<Long>(body(text));
        const auto other = dec::parse<Long>(body(text + 'x'));
        QVERIFY(first && again && other);
        QCOMPARE(first->name, QString::fromUtf8(text));
        QCOMPARE(again->name, first->name);
        QCOMPARE(again->name.constData(), first->name.constData());
        QCOMPARE(other->name, QString::fromUtf8(text + 'x'));
        QVERIFY(other->name.constData() != first->name.constData());
    }

    void utf8Text_data()
    {
        QTest::addColumn<QByteArray>("value"); // the JSON text under "t"
        QTest::addColumn<bool>("ok");
        QTest::newRow("ASCII") << QByteArray(R"("v=DKIM1; p=MIGf")") << true;
        QTest::newRow("empty") << QByteArray(R"("")") << true;
        QTest::newRow("UTF-8 as written") << QByteArray("\"\xc3\xa9" "cole \xe6\x97\xa5 \xf0\x9f\x98\x80\"") << true;
        QTest::newRow("escapes") << QByteArray("\"a\\\"b\\\\c\\/d\\n\\u00e9\\u20ac\\ud83d\\ude00\"") << true;
        QTest::newRow("long, with escapes")
            << QByteArray('"' + repeated("k\\u00e9y\\n", dec::detail::LiftBytes) + '"') << true;
        QTest::newRow("a lone high surrogate") << QByteArray(R"("192.0.2.1 x\ud800y")") << true;
        QTest::newRow("a lone low surrogate") << QByteArray(R"("x\udfffy")") << true;
        QTest::newRow("a pair reversed") << QByteArray(R"("x\udc00\ud800y")") << true;
        QTest::newRow("lone at both ends") << QByteArray(R"("\udbffa\u00e9\udc00")") << true;
        QTest::newRow("lone beside a pair") << QByteArray(R"("\ud800\ud83d\ude00\ude00")") << true;
        QTest::newRow("long, a lone surrogate inside")
            << QByteArray('"' + repeated("k\\u00e9y\\n", dec::detail::LiftBytes) + "\\ud800" + repeated("z", 100) + '"')
            << true;
        QTest::newRow("a U+FEFF first") << QByteArray(R"("\ufeffv=spf1 -all")") << true;
        QTest::newRow("a U+FEFF after a lone surrogate") << QByteArray(R"("x\ud800\ufeffy")") << true;
        QTest::newRow("long, a U+FEFF first")
            << QByteArray("\"\\ufeff" + repeated("k\\u00e9y\\n", dec::detail::LiftBytes) + '"') << true;
        QTest::newRow("long, a U+FEFF first as written, no escapes")
            << QByteArray("\"\xEF\xBB\xBF" + repeated("k\xC3\xA9y ", dec::detail::LiftBytes) + '"') << true;
        QTest::newRow("a number") << QByteArray("5") << false;
        QTest::newRow("a bool") << QByteArray("true") << false;
        QTest::newRow("a list") << QByteArray(R"(["a"])") << false;
        QTest::newRow("an object") << QByteArray(R"({"a":"b"})") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void utf8Text()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, ok);
        const QByteArray json = "{\"t\":" + value + '}';
        auto check = [&](const auto& read) {
            QCOMPARE(read.has_value(), ok);
            if (!ok)
                return;
            // Kept in a block of its size (toUtf8() reserves three times as much).
            QVERIFY(read->kept.utf8().capacity() <= read->kept.size() + 1);
            // The same UTF-16 units as the server's text, lone surrogates too.
            QCOMPARE(read->kept.toString(), read->text);
            if (read->text.isValidUtf16()) {
                QCOMPARE(read->kept.utf8(), read->text.toUtf8());
                QCOMPARE(read->kept.size(), read->text.toUtf8().size());
            }
            QCOMPARE(read->kept.isEmpty(), read->text.isEmpty());
            QVERIFY(read->kept == Utf8Text(read->text));
        };
        const auto plain = dec::parse<Utf8Record<false>>(json);
        check(plain);
        if (QTest::currentTestFailed())
            return;
        const auto lifted = dec::parse<Utf8Record<true>>(json); // long strings taken out of the body
        check(lifted);
        if (QTest::currentTestFailed())
            return;
        if (ok) { // as Qt's parser alone reads it
            QCOMPARE(lifted->text, plain->text);
            QVERIFY(lifted->kept == plain->kept);
        }
        QVERIFY(!dec::parse<Utf8Record<false>>(QByteArray("{}"))); // required: absent fails
        // Bytes it does not own are copied; a block of their size is shared.
        static const char raw[] = "v=spf1";
        QVERIFY(Utf8Text(QByteArray::fromRawData(raw, 6)).utf8().constData() != raw);
        const QByteArray own(raw, 6);
        QCOMPARE(Utf8Text(own).utf8().constData(), own.constData());
    }

    // A surrogate without its pair (which UTF-8 has no form for) is kept as
    // the three bytes of its value, and reads back as that unit; every
    // other text is its plain UTF-8.
    void utf8TextLoneSurrogates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("utf8");
        const QChar high(0xD800), low(0xDC00), lastLow(0xDFFF), lastHigh(0xDBFF);
        QTest::newRow("high") << QStringLiteral("x") + high + QStringLiteral("y") << QByteArray("x\xED\xA0\x80y");
        QTest::newRow("low") << QStringLiteral("x") + lastLow + QStringLiteral("y") << QByteArray("x\xED\xBF\xBFy");
        QTest::newRow("reversed pair") << QString(low) + high << QByteArray("\xED\xB0\x80\xED\xA0\x80");
        QTest::newRow("high at the end") << QStringLiteral("\u00e9") + lastHigh << QByteArray("\xC3\xA9\xED\xAF\xBF");
        QTest::newRow("a pair stays four bytes") << QStringLiteral("\U0001F600") << QByteArray("\xF0\x9F\x98\x80");
        QTest::newRow("a lone high before a pair")
            << QString(high) + QStringLiteral("\U0001F600") << QByteArray("\xED\xA0\x80\xF0\x9F\x98\x80");
        QTest::newRow("long") << QString(100000, u'a') + low << QByteArray(100000, 'a') + "\xED\xB0\x80";
        // Decoded a run at a time, each run keeps a U+FEFF at its start.
        const QChar feff(0xFEFF);
        QTest::newRow("a U+FEFF after a lone high") << QStringLiteral("x") + high + feff + QStringLiteral("y")
                                                    << QByteArray("x\xED\xA0\x80\xEF\xBB\xBFy");
        QTest::newRow("a U+FEFF first, a lone low after")
            << QString(feff) + low + feff << QByteArray("\xEF\xBB\xBF\xED\xB0\x80\xEF\xBB\xBF");
    }
    void utf8TextLoneSurrogates()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, utf8);
        const Utf8Text kept(text);
        QCOMPARE(kept.utf8(), utf8);
        QCOMPARE(kept.toString(), text);
        QCOMPARE(Utf8Text(utf8).toString(), text);
        QVERIFY(kept == Utf8Text(utf8));
        // Written back as JSON, the text reads as the same units.
        const QByteArray back = QJsonDocument(QJsonArray{kept.toString()}).toJson(QJsonDocument::Compact);
        QCOMPARE(QJsonDocument::fromJson(back).array().at(0).toString(), text);
        QCOMPARE(QJsonDocument::fromJson(("[" + Text::jsonQuoted(kept.toString()) + "]").toUtf8()).array().at(0).toString(),
                 text);
    }

    // The slice a cell shows of a long UTF-8 text, read from its start and its
    // end alone: the same as the slice of the whole text, for characters of
    // one to four bytes and for bytes that are not UTF-8.
    void utf8TextShown_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<int>("count");
        QTest::newRow("short") << QByteArray("v=spf1 ") << 3;
        QTest::newRow("ASCII, just over the windows") << QByteArray("k") << 6010;
        QTest::newRow("ASCII, 1 MiB") << QByteArray("key ") << (1 << 18);
        QTest::newRow("two bytes") << QByteArray("\xc3\xa9") << 100000;
        QTest::newRow("three bytes") << QByteArray("\xe6\x97\xa5") << 100000;
        QTest::newRow("four bytes (pairs)") << QByteArray("\xf0\x9f\x98\x80") << 100000;
        QTest::newRow("mixed") << QByteArray("a\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80") << 30001;
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe") << 50000;
        QTest::newRow("stray continuation bytes") << QByteArray("\x80") << 50000;
        QTest::newRow("short, a U+FEFF first") << QByteArray("\xEF\xBB\xBF" "a") << 3;
        QTest::newRow("a U+FEFF first in each unit") << QByteArray("\xEF\xBB\xBF" "a") << 100000;
    }
    void utf8TextShown()
    {
        QFETCH(QByteArray, unit);
        QFETCH(int, count);
        const Utf8Text text(unit.repeated(count));
        // The text the bytes hold (a character before the unit keeps
        // QString::fromUtf8 from dropping a U+FEFF at its start).
        const QString whole = QString::fromUtf8('x' + unit).sliced(1).repeated(count);
        QCOMPARE(text.toString(), whole);
        for (const Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideLeft, Qt::ElideMiddle}) {
            const QString shown = text.shown(mode);
            QCOMPARE(shown, Text::shownSlice(whole, mode));
            QVERIFY(shown.size() <= 2 * Text::ShownEnd + 1);
        }
    }

    void jsonQuoted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("empty") << "" << "\"\"" << "\"\"";
        QTest::newRow("quote and backslash") << "a\"b\\c" << "\"a\\\"b\\\\c\"" << "\"a\\\"b\\\\c\"";
        QTest::newRow("named controls") << "\n\r\t\b\f" << "\"\\n\\r\\t\\b\\f\"" << "\"\\n\\r\\t\\b\\f\"";
        QTest::newRow("other controls") << QString(QChar(0x01)) + QChar(0x1f) << "\"\\u0001\\u001f\""
                                        << "\"\\u0001\\u001f\"";
        QTest::newRow("slash") << "a/b" << "\"a/b\"" << "\"a\\/b\"";
        QTest::newRow("unicode as it is") << "é✓" << "\"é✓\"" << "\"é✓\"";
        QTest::newRow("lone surrogates escaped") << QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") + QChar(0xDFFF)
                                                 << "\"x\\ud800y\\udfff\"" << "\"x\\ud800y\\udfff\"";
        QTest::newRow("a pair as it is") << QStringLiteral("\U0001F600") << QStringLiteral("\"\U0001F600\"")
                                         << QStringLiteral("\"\U0001F600\"");
        QTest::newRow("delete as it is") << QString(QChar(0x7f)) << "\"" + QString(QChar(0x7f)) + "\""
                                         << "\"" + QString(QChar(0x7f)) + "\"";
        // A reader may take a U+FEFF that starts a string's bytes for a byte
        // order mark (Qt's parser does): its escape reads as the character.
        QTest::newRow("U+FEFF escaped") << QStringLiteral("\uFEFFv=spf1 \uFEFF") << "\"\\ufeffv=spf1 \\ufeff\""
                                        << "\"\\ufeffv=spf1 \\ufeff\"";
    }
    void jsonQuoted()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(QString, escaped);
        QCOMPARE(Text::jsonQuoted(text), plain);
        QCOMPARE(Text::jsonQuoted(text, Text::Slash::Escaped), escaped);
        QString appended = QStringLiteral("x");
        Text::appendJsonQuoted(appended, text, Text::Slash::Escaped);
        QCOMPARE(appended, QStringLiteral("x") + escaped);
        // Both forms read back as the same text.
        for (const QString& literal : {plain, escaped}) {
            const QJsonDocument doc = QJsonDocument::fromJson(("[" + literal + "]").toUtf8());
            QVERIFY(doc.isArray());
            QCOMPARE(doc.array().at(0).toString(), text);
        }
    }
};

QTEST_GUILESS_MAIN(TestDecode)
#include "tst_decode.moc"
