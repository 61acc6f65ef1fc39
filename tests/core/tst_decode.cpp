#include "core/Decode.h"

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

struct Small {
    int n;
    static Small read(const dec::Obj& o) { return {o.req<int>("n")}; }
};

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
};

QTEST_GUILESS_MAIN(TestDecode)
#include "tst_decode.moc"
