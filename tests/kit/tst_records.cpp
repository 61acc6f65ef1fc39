/*
 * Decodes JSON reply bodies with dec::parse and checks which bodies are accepted and what the
 * accepted ones hold. In the table-driven tests of lists and single records, a _data slot lays out
 * the rows and the matching slot hands them to checkList or checkRecord. These turn the decoded
 * record into a QVariantMap through the fields() overload for its type and compare just the keys
 * the row names. The other tests look at decoded objects directly: optional records, id and slug
 * lists, equality with hashing, and CanvasNode. Rows are filled by position but fetched by column
 * name, so columns, rows and fetches have to change together.
 */
#include "core/records/CanvasNode.h"
#include "core/records/ContainerStat.h"
#include "core/records/CurrentSubscription.h"
#include "core/records/DatabaseItem.h"
#include "core/records/Logs.h"
#include "core/records/Metrics.h"
#include "core/records/ServiceItem.h"
#include "core/records/Workspace.h"
#include "core/records/mesh/MeshWorkspaces.h"

#include <QSet>
#include <QtTest>

namespace {

// Keeps an absent optional apart from a present zero, false or empty string: std::nullopt becomes
// an invalid QVariant, while an optional holding 0 becomes a valid one holding 0.
template <class T>
QVariant var(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

// Puts a row's whole number into a QVariant as a 64-bit integer; a bare literal such as 3 would be
// stored as an int.
QVariant i64(qint64 v) { return QVariant::fromValue(v); }

// The fields of each record as a map, so a table row can name the values it
// expects; an absent optional is an invalid QVariant.
QVariantMap fields(const Workspace& w)
{
    // hasOwner records whether an owner was decoded at all, since the owner's own members may be
    // absent: an owner of {} gives hasOwner true and an invalid owner.id.
    QVariantMap m{{"id", w.id},
                  {"name", w.name},
                  {"slug", w.slug},
                  {"databaseCount", var(w.databaseCount)},
                  {"serviceCount", var(w.serviceCount)},
                  {"isOwner", var(w.isOwner)},
                  {"role", var(w.role)},
                  {"hasOwner", w.owner.has_value()},
                  {"pinned", var(w.pinned)}};
    // The owner keys exist only when there is an owner to read. A row that names owner.email for a
    // workspace without one fails with "no field owner.email" instead of matching an invalid
    // value.
    if (w.owner) {
        m["owner.id"] = var(w.owner->id);
        m["owner.name"] = var(w.owner->name);
        m["owner.email"] = var(w.owner->email);
    }
    return m;
}

QVariantMap fields(const ServiceItem& s)
{
    // id, name and slug are plain members and go in directly; the others are optional and pass
    // through var(). A field added to the record needs an entry here before a row can name it.
    return {{"id", s.id},
            {"name", s.name},
            {"slug", s.slug},
            {"repoUrl", var(s.repoUrl)},
            {"branch", var(s.branch)},
            {"port", var(s.port)},
            {"domain", var(s.domain)},
            {"deploymentType", var(s.deploymentType)},
            {"status", var(s.status)},
            {"lastDeployedAt", var(s.lastDeployedAt)},
            {"createdAt", var(s.createdAt)},
            {"autoDeployEnabled", var(s.autoDeployEnabled)},
            {"serviceType", var(s.serviceType)},
            {"cpuSaturatedSince", var(s.cpuSaturatedSince)},
            {"templateId", var(s.templateId)},
            {"countryCode", var(s.countryCode)},
            {"nodeName", var(s.nodeName)}};
}

QVariantMap fields(const DatabaseItem& d)
{
    return {{"id", d.id},
            {"name", d.name},
            {"slug", d.slug},
            {"status", var(d.status)},
            {"port", var(d.port)},
            {"host", var(d.host)},
            {"dbType", var(d.dbType)},
            {"dbVersion", var(d.dbVersion)},
            {"createdAt", var(d.createdAt)},
            {"countryCode", var(d.countryCode)}};
}

QVariantMap fields(const ContainerStat& s)
{
    // Only id is a plain member here. The slug is optional, unlike in the service and database
    // records, so it passes through var().
    return {{"id", s.id},
            {"slug", var(s.slug)},
            {"cpuPercent", var(s.cpuPercent)},
            {"memoryUsage", var(s.memoryUsage)},
            {"memoryLimit", var(s.memoryLimit)},
            {"memoryPercent", var(s.memoryPercent)}};
}

QVariantMap fields(const CurrentSubscription& c)
{
    // hasSubscription is the flag read from the body, while hasSub tells whether a subscription
    // object was decoded, so a row can check one without relying on the other.
    QVariantMap m{{"hasSubscription", var(c.hasSubscription)},
                  {"hasSub", c.subscription.has_value()},
                  {"hasWallet", c.wallet.has_value()}};
    // As with a workspace's owner, these keys exist only when the object was decoded, so a row
    // that names plan also demands a subscription.
    if (c.subscription) {
        const auto& s = *c.subscription;
        m["plan"] = var(s.plan);
        m["planName"] = var(s.planName);
        m["status"] = var(s.status);
        m["priceFormatted"] = var(s.priceFormatted);
        m["interval"] = var(s.interval);
        m["currentPeriodEnd"] = var(s.currentPeriodEnd);
        m["daysRemaining"] = var(s.daysRemaining);
        m["cancelledAt"] = var(s.cancelledAt);
    }
    if (c.wallet) {
        m["balance"] = var(c.wallet->balance);
        m["balanceFormatted"] = var(c.wallet->balanceFormatted);
    }
    return m;
}

QVariantMap fields(const Logs& l) { return {{"logs", var(l.logs)}}; }

QVariantMap fields(const Metrics& m)
{
    return {{"hasMetrics", var(m.hasMetrics)},
            {"memoryMB", var(m.memoryMB)},
            {"cpuPercent", var(m.cpuPercent)},
            {"diskMB", var(m.diskMB)}};
}

// Looks only at the keys in `expect`: a row can leave out fields it does not care about, and an
// empty map checks nothing. A failed QVERIFY2 returns from this function alone, not from the test
// slot, so callers need to make it their last step.
void compareFields(const QVariantMap& actual, const QVariantMap& expect)
{
    for (auto it = expect.begin(); it != expect.end(); ++it) {
        // value() returns an invalid QVariant for an unknown key, which is also what stands for an
        // absent optional. Without this check a row expecting QVariant() under a misspelt key
        // would pass.
        QVERIFY2(actual.contains(it.key()), qPrintable("no field " + it.key()));
        const QVariant a = actual.value(it.key());
        // The message gives both type names because values of different types can print alike, for
        // example the number 16 and the text "16".
        QVERIFY2(a == it.value(), qPrintable(it.key() + ": got " + a.toString() + " (" + a.typeName() + "), want "
                                             + it.value().toString() + " (" + it.value().typeName() + ")"));
    }
}

// Decodes `json` as the list L, checks ok/fail, the element count and the
// expected fields of the first element.
template <class L, class Elements>
void checkList(Elements L::*member)
{
    // QFETCH finds a column by name and type, so these four have to match listColumns().
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(int, count);
    QFETCH(QVariantMap, expect);
    const std::optional<L> r = dec::parse<L>(json);
    // Has to come before the dereference below: once it passes with ok true, r is known to hold a
    // list. Rows with ok false stop after it, and their count and expect are not looked at.
    QCOMPARE(r.has_value(), ok);
    if (!ok)
        return;
    // `member` picks the container inside the list record, for example &WorkspaceList::projects,
    // so the same steps serve lists whose containers have different names.
    const auto& items = (*r).*member;
    QCOMPARE(int(items.size()), count);
    // first() needs a non-empty container, so a row with count 0 has to leave expect empty. In
    // longer lists the later elements are counted but their fields are not compared.
    if (!expect.isEmpty())
        compareFields(fields(items.first()), expect);
}

// The single-record counterpart of checkList. The caller has to name T, since there is no argument
// to deduce it from. With an empty expect map it still checks that the body decodes or fails as ok
// says.
template <class T>
void checkRecord()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(QVariantMap, expect);
    const std::optional<T> r = dec::parse<T>(json);
    QCOMPARE(r.has_value(), ok);
    if (ok)
        compareFields(fields(*r), expect);
}

// Sets the order the rows must follow: each << fills the next of json, ok, count and expect, and
// Qt Test asserts that the value has its column's type. Call it before the first newRow().
void listColumns()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVariantMap>("expect");
}

// Like listColumns() but without count, for the tests that go through checkRecord().
void recordColumns()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariantMap>("expect");
}

// Puts the text inside the projects array unchecked, so `element` may also be several elements
// with commas between them, or contain a bare null.
QByteArray wsList(const char* element) { return QByteArray("{\"projects\":[") + element + "]}"; }

} // namespace

// Qt Test runs each private slot as a test, but calls a slot ending in _data first, to fill the
// table for the slot it is named after; that slot then runs once for each row. Renaming just one
// of a pair breaks the link and leaves QFETCH without data.
class TestRecords : public QObject {
    Q_OBJECT
private slots:
    // The rows fall into three groups: bodies that decode, bodies with the wrong outer shape, and
    // bodies where one bad element or member refuses the whole list. Each accepted element has id,
    // name and slug as text.
    void workspaces_data()
    {
        listColumns();
        const QVariantMap none;
        QTest::newRow("every field")
            << wsList(R"({"id":"w1","name":"Acme","slug":"acme","databaseCount":3,"serviceCount":5,"isOwner":false,
                         "role":"developer","owner":{"id":"u9","name":"Ann","email":"ann@x.io"},"pinned":true})")
            << true << 1
            << QVariantMap{{"id", "w1"},           {"slug", "acme"},          {"databaseCount", i64(3)},
                           {"serviceCount", i64(5)}, {"isOwner", false},       {"role", "developer"},
                           {"owner.email", "ann@x.io"}, {"owner.name", "Ann"}, {"pinned", true}};
        QTest::newRow("required only")
            << wsList(R"({"id":"w1","name":"A","slug":"a"})") << true << 1
            << QVariantMap{{"databaseCount", QVariant()}, {"role", QVariant()}, {"hasOwner", false},
                           {"pinned", QVariant()}};
        // For an optional key null means the same as leaving it out. For the required slug it is
        // refused, as a row further down shows.
        QTest::newRow("nulls are absent")
            << wsList(R"({"id":"w1","name":"A","slug":"a","pinned":null,"owner":null,"serviceCount":null})") << true
            << 1 << QVariantMap{{"pinned", QVariant()}, {"hasOwner", false}, {"serviceCount", QVariant()}};
        QTest::newRow("empty owner object")
            << wsList(R"({"id":"w1","name":"A","slug":"a","owner":{}})") << true << 1
            << QVariantMap{{"hasOwner", true}, {"owner.id", QVariant()}, {"owner.email", QVariant()}};
        // Unknown keys are skipped at both levels: colour in the element and x in the owner, which
        // still counts as present although nothing in it is known.
        QTest::newRow("unknown keys ignored")
            << wsList(R"({"id":"w1","name":"A","slug":"a","colour":"red","owner":{"x":1}})") << true << 1
            << QVariantMap{{"slug", "a"}, {"hasOwner", true}};
        QTest::newRow("empty list") << QByteArray(R"({"projects":[]})") << true << 0 << none;
        // The ids are deliberately out of alphabetical order: if decoding sorted them, a would
        // come first and the check for b would fail.
        QTest::newRow("two, server order")
            << wsList(R"({"id":"b","name":"B","slug":"b"},{"id":"a","name":"A","slug":"a"})") << true << 2
            << QVariantMap{{"id", "b"}};
        QTest::newRow("projects missing") << QByteArray(R"({"items":[]})") << false << 0 << none;
        QTest::newRow("projects null") << QByteArray(R"({"projects":null})") << false << 0 << none;
        QTest::newRow("projects not an array") << QByteArray(R"({"projects":{}})") << false << 0 << none;
        // The first element is complete, so the second alone causes the failure: the list is
        // refused as a whole, not shortened to the one good entry.
        QTest::newRow("one element lacks slug")
            << wsList(R"({"id":"a","name":"A","slug":"a"},{"id":"b","name":"B"})") << false << 0 << none;
        QTest::newRow("null element") << wsList(R"({"id":"a","name":"A","slug":"a"},null)") << false << 0 << none;
        QTest::newRow("slug null") << wsList(R"({"id":"a","name":"A","slug":null})") << false << 0 << none;
        QTest::newRow("id a number") << wsList(R"({"id":1,"name":"A","slug":"a"})") << false << 0 << none;
        QTest::newRow("pinned a string")
            << wsList(R"({"id":"a","name":"A","slug":"a","pinned":"true"})") << false << 0 << none;
        // A count has to be a whole number, so 1.5 is refused, not rounded to 1 or 2.
        QTest::newRow("count fractional")
            << wsList(R"({"id":"a","name":"A","slug":"a","databaseCount":1.5})") << false << 0 << none;
        QTest::newRow("count a string")
            << wsList(R"({"id":"a","name":"A","slug":"a","serviceCount":"2"})") << false << 0 << none;
        QTest::newRow("owner a string")
            << wsList(R"({"id":"a","name":"A","slug":"a","owner":"ann"})") << false << 0 << none;
        // A wrong type inside the optional owner does not turn it into an absent owner; it fails
        // the element and with it the list.
        QTest::newRow("owner email a number")
            << wsList(R"({"id":"a","name":"A","slug":"a","owner":{"email":5}})") << false << 0 << none;
        QTest::newRow("top level array") << QByteArray("[]") << false << 0 << none;
        QTest::newRow("not JSON") << QByteArray("<html>") << false << 0 << none;
    }
    // The member pointer supplies both template arguments: WorkspaceList as L and the type of
    // projects as Elements.
    void workspaces() { checkList(&WorkspaceList::projects); }

    void services_data()
    {
        listColumns();
        const QVariantMap none;
        QTest::newRow("every field")
            << QByteArray(R"({"services":[{"id":"s1","name":"Web","slug":"web","repoUrl":"https://git.example/r",)"
                          R"("branch":"main","port":8080,"domain":"web.example","deploymentType":"git",)"
                          R"("status":"running","lastDeployedAt":"2026-01-02T03:04:05Z",)"
                          R"("createdAt":"2025-12-01T00:00:00.000Z","autoDeployEnabled":true,"serviceType":"web",)"
                          R"("cpuSaturatedSince":"2026-01-02T00:00:00Z","templateId":"t-1","countryCode":"DE",)"
                          R"("nodeName":"node-4"}]})")
            << true << 1
            << QVariantMap{{"id", "s1"},
                           {"slug", "web"},
                           {"repoUrl", "https://git.example/r"},
                           {"branch", "main"},
                           {"port", i64(8080)},
                           {"domain", "web.example"},
                           {"deploymentType", "git"},
                           {"status", "running"},
                           {"lastDeployedAt", "2026-01-02T03:04:05Z"},
                           {"createdAt", "2025-12-01T00:00:00.000Z"},
                           {"autoDeployEnabled", true},
                           {"serviceType", "web"},
                           {"cpuSaturatedSince", "2026-01-02T00:00:00Z"},
                           {"templateId", "t-1"},
                           {"countryCode", "DE"},
                           {"nodeName", "node-4"}};
        QTest::newRow("without port")
            << QByteArray(R"({"services":[{"id":"s1","name":"Web","slug":"web"}]})") << true << 1
            << QVariantMap{{"port", QVariant()}, {"status", QVariant()}, {"autoDeployEnabled", QVariant()}};
        // The timestamp is kept as the text that came in, so a string that is no date still
        // decodes.
        QTest::newRow("timestamps stay text")
            << QByteArray(R"({"services":[{"id":"s","name":"n","slug":"s","createdAt":"not a date"}]})") << true
            << 1 << QVariantMap{{"createdAt", "not a date"}};
        // Text is not converted even when it looks like a number: "80" is refused, and the good
        // first element goes with it.
        QTest::newRow("port a string fails the list")
            << QByteArray(R"({"services":[{"id":"a","name":"A","slug":"a"},{"id":"s","name":"n","slug":"s","port":"80"}]})")
            << false << 0 << none;
        // 1 does not count as true; a flag has to be a JSON boolean.
        QTest::newRow("autoDeploy a number")
            << QByteArray(R"({"services":[{"id":"s","name":"n","slug":"s","autoDeployEnabled":1}]})") << false << 0
            << none;
        // 1e30 is a whole number but far above the signed 64-bit maximum of about 9.2e18, so it
        // has to be refused, not clamped or wrapped into some other port.
        QTest::newRow("port beyond 64 bits")
            << QByteArray(R"({"services":[{"id":"s","name":"n","slug":"s","port":1e30}]})") << false << 0 << none;
        QTest::newRow("name missing") << QByteArray(R"({"services":[{"id":"s","slug":"s"}]})") << false << 0 << none;
        QTest::newRow("services missing") << QByteArray(R"({"databases":[]})") << false << 0 << none;
    }
    void services() { checkList(&ServiceList::services); }

    void databases_data()
    {
        listColumns();
        const QVariantMap none;
        // The added "extra" array shows that an unlisted key is skipped even when its value is not
        // a simple one.
        QTest::newRow("every field")
            << QByteArray(R"({"databases":[{"id":"d1","name":"Main","slug":"main","status":"running","port":5432,
                 "host":"db.internal","dbType":"postgres","dbVersion":"16","createdAt":"2026-01-01T00:00:00Z",
                 "countryCode":"FR","extra":[1,2]}]})")
            << true << 1
            << QVariantMap{{"id", "d1"},       {"name", "Main"},        {"slug", "main"},
                           {"status", "running"}, {"port", i64(5432)},  {"host", "db.internal"},
                           {"dbType", "postgres"}, {"dbVersion", "16"}, {"createdAt", "2026-01-01T00:00:00Z"},
                           {"countryCode", "FR"}};
        QTest::newRow("required only")
            << QByteArray(R"({"databases":[{"id":"d","name":"n","slug":"s"}]})") << true << 1
            << QVariantMap{{"port", QVariant()}, {"host", QVariant()}, {"dbType", QVariant()}};
        // The version is text, so a bare 16 is refused while "16" in the first row is accepted.
        QTest::newRow("dbVersion a number")
            << QByteArray(R"({"databases":[{"id":"d","name":"n","slug":"s","dbVersion":16}]})") << false << 0 << none;
        QTest::newRow("second element lacks id")
            << QByteArray(R"({"databases":[{"id":"d","name":"n","slug":"s"},{"name":"n","slug":"s"}]})") << false << 0
            << none;
        QTest::newRow("databases null") << QByteArray(R"({"databases":null})") << false << 0 << none;
    }
    void databases() { checkList(&DatabaseList::databases); }

    void stats_data()
    {
        listColumns();
        const QVariantMap none;
        // The memory values are whole numbers in the body but are expected as doubles. They agree
        // with the percentage: 104857600 / 536870912 is 0.1953, or 19.53 percent.
        QTest::newRow("every field")
            << QByteArray(R"({"stats":[{"id":"s1","slug":"web","cpuPercent":12.5,"memoryUsage":104857600,
                 "memoryLimit":536870912,"memoryPercent":19.53}]})")
            << true << 1
            << QVariantMap{{"id", "s1"},
                           {"slug", "web"},
                           {"cpuPercent", 12.5},
                           {"memoryUsage", 104857600.0},
                           {"memoryLimit", 536870912.0},
                           {"memoryPercent", 19.53}};
        QTest::newRow("without slug") << QByteArray(R"({"stats":[{"id":"s1"}]})") << true << 1
                                      << QVariantMap{{"slug", QVariant()}, {"cpuPercent", QVariant()}};
        // Here id is the only required key: the first element decodes with nothing else, while the
        // second has a slug and still fails the list.
        QTest::newRow("without id fails") << QByteArray(R"({"stats":[{"id":"s1"},{"slug":"x"}]})") << false << 0
                                          << none;
        QTest::newRow("cpu a string") << QByteArray(R"({"stats":[{"id":"s1","cpuPercent":"12"}]})") << false << 0
                                      << none;
    }
    void stats() { checkList(&StatList::stats); }

    // No top-level key is required, so even {} is a valid record. Each refused row below has a
    // value of the wrong type.
    void subscription_data()
    {
        recordColumns();
        const QVariantMap none;
        QTest::newRow("empty object") << QByteArray("{}") << true
                                      << QVariantMap{{"hasSubscription", QVariant()}, {"hasSub", false},
                                                     {"hasWallet", false}};
        // An empty object is still a subscription: hasSub is true and its fields are absent,
        // unlike in the row above, where there is no subscription.
        QTest::newRow("empty subscription")
            << QByteArray(R"({"subscription":{}})") << true
            << QVariantMap{{"hasSub", true},           {"plan", QVariant()},     {"planName", QVariant()},
                           {"status", QVariant()},     {"priceFormatted", QVariant()}, {"interval", QVariant()},
                           {"currentPeriodEnd", QVariant()}, {"daysRemaining", QVariant()}, {"cancelledAt", QVariant()}};
        // cancelledAt is null in the body and so absent in the record. The 14 days are compared as
        // the double 14.0. The hasSubscription inside the wallet is separate from the top-level
        // one that the row checks.
        QTest::newRow("every field")
            << QByteArray(R"({"hasSubscription":true,"subscription":{"plan":"PRO","planName":"Pro","status":"active",
                 "priceFormatted":"$20.00","interval":"month","currentPeriodEnd":"2026-02-01T00:00:00Z",
                 "daysRemaining":14,"cancelledAt":null},"wallet":{"balance":12.5,"balanceFormatted":"$12.50",
                 "hasSubscription":true,"canUseWallet":false}})")
            << true
            << QVariantMap{{"hasSubscription", true},
                           {"plan", "PRO"},
                           {"planName", "Pro"},
                           {"status", "active"},
                           {"priceFormatted", "$20.00"},
                           {"interval", "month"},
                           {"currentPeriodEnd", "2026-02-01T00:00:00Z"},
                           {"daysRemaining", 14.0},
                           {"cancelledAt", QVariant()},
                           {"balance", 12.5},
                           {"balanceFormatted", "$12.50"}};
        // The wallet's unlisted keys are ignored, whatever they hold.
        QTest::newRow("wallet's unlisted keys")
            << QByteArray(R"({"wallet":{"balance":3,"hasSubscription":"yes","canUseWallet":1,"other":[]}})") << true
            << QVariantMap{{"hasWallet", true}, {"balance", 3.0}, {"balanceFormatted", QVariant()}};
        // A fraction is accepted here, unlike in a workspace's databaseCount.
        QTest::newRow("daysRemaining fractional") << QByteArray(R"({"subscription":{"daysRemaining":12.5}})") << true
                                                  << QVariantMap{{"daysRemaining", 12.5}};
        QTest::newRow("daysRemaining a string") << QByteArray(R"({"subscription":{"daysRemaining":"12"}})") << false
                                                << none;
        QTest::newRow("wallet balance a string") << QByteArray(R"({"wallet":{"balance":"12"}})") << false << none;
        QTest::newRow("wallet an array") << QByteArray(R"({"wallet":[]})") << false << none;
        QTest::newRow("hasSubscription a string") << QByteArray(R"({"hasSubscription":"yes"})") << false << none;
    }
    void subscription() { checkRecord<CurrentSubscription>(); }

    void logs_data()
    {
        recordColumns();
        // In the raw literal, \n stays a backslash and an n, which the JSON parser turns into a
        // line break; in the ordinary literal of the expected value it already is one.
        QTest::newRow("text") << QByteArray(R"({"logs":"line 1\nline 2"})") << true
                              << QVariantMap{{"logs", "line 1\nline 2"}};
        // Null and a missing key both give a record whose logs are absent; neither fails the
        // decode.
        QTest::newRow("null") << QByteArray(R"({"logs":null})") << true << QVariantMap{{"logs", QVariant()}};
        QTest::newRow("missing") << QByteArray(R"({"other":1})") << true << QVariantMap{{"logs", QVariant()}};
        QTest::newRow("an array") << QByteArray(R"({"logs":["a"]})") << false << QVariantMap();
    }
    void logs() { checkRecord<Logs>(); }

    void metrics_data()
    {
        recordColumns();
        QTest::newRow("every field")
            << QByteArray(R"({"hasMetrics":true,"memoryMB":256,"cpuPercent":3.25,"diskMB":1024.5})") << true
            << QVariantMap{{"hasMetrics", true}, {"memoryMB", 256.0}, {"cpuPercent", 3.25}, {"diskMB", 1024.5}};
        QTest::newRow("empty") << QByteArray("{}") << true
                               << QVariantMap{{"hasMetrics", QVariant()}, {"memoryMB", QVariant()}};
        QTest::newRow("hasMetrics a number") << QByteArray(R"({"hasMetrics":1})") << false << QVariantMap();
        // Booleans and numbers do not stand in for each other in either direction: the row above
        // refuses 1 as a flag, this one refuses true as a number.
        QTest::newRow("diskMB a bool") << QByteArray(R"({"diskMB":true})") << false << QVariantMap();
    }
    void metrics() { checkRecord<Metrics>(); }

    // A reply body that is the literal null is "no record" for the optional
    // form and a failure for the plain one.
    void topLevelNull()
    {
        // JSON allows white space around a value, so the second body has to give the same results
        // as the first.
        for (const QByteArray& body : {QByteArray("null"), QByteArray(" null\n")}) {
            const auto opt = dec::parse<std::optional<WorkspaceList>>(body);
            // The outer optional says whether decoding worked, the inner one whether there was a
            // record. The outer has to be checked first, because the next line reads through it.
            QVERIFY(opt.has_value());
            QVERIFY(!opt->has_value());
            QVERIFY(!dec::parse<WorkspaceList>(body));
            QVERIFY(dec::parse<std::optional<CurrentSubscription>>(body).has_value());
        }
        // A real record fills both levels, so both are tested before logs is read.
        const auto some = dec::parse<std::optional<Logs>>(R"({"logs":"x"})");
        QVERIFY(some && *some && (*some)->logs == QStringLiteral("x"));
        // An empty body is not the literal null, so it fails even in the optional form.
        QVERIFY(!dec::parse<std::optional<Logs>>(""));
    }

    // One record for "/mesh/workspaces": the sidebar reads ids, the drawer
    // slugs, and each refuses a list in which one element lacks its key.
    void meshWorkspaces_data()
    {
        // These columns differ from listColumns() because one body has two expected results, one
        // for each key, and either can be missing on its own.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<QVariant>("ids");   // QStringList, or invalid for none
        QTest::addColumn<QVariant>("slugs"); // QStringList, or invalid for none
        const QVariant none;
        QTest::newRow("both keys") << QByteArray(R"({"workspaces":[{"id":"w1","slug":"acme"},{"id":"w2","slug":"b"}]})")
                                   << true << QVariant(QStringList{"w1", "w2"}) << QVariant(QStringList{"acme", "b"});
        // With no elements there is none that lacks a key, so both lists are present and empty. A
        // QVariant holding an empty QStringList is valid, which keeps it apart from none.
        QTest::newRow("empty list") << QByteArray(R"({"workspaces":[]})") << true << QVariant(QStringList{})
                                    << QVariant(QStringList{});
        QTest::newRow("ids only") << QByteArray(R"({"workspaces":[{"id":"w1"}]})") << true
                                  << QVariant(QStringList{"w1"}) << none;
        QTest::newRow("slugs only") << QByteArray(R"({"workspaces":[{"slug":"acme"}]})") << true << none
                                    << QVariant(QStringList{"acme"});
        // The second element has no id, so ids() gives no list at all instead of one with just w1,
        // while slugs() still gives both.
        QTest::newRow("one element without id") << QByteArray(R"({"workspaces":[{"id":"w1","slug":"a"},{"slug":"b"}]})")
                                                << true << none << QVariant(QStringList{"a", "b"});
        // A null slug counts as a lacking one: the body decodes and just the slug list is
        // withheld.
        QTest::newRow("null slug") << QByteArray(R"({"workspaces":[{"id":"w1","slug":null}]})") << true
                                   << QVariant(QStringList{"w1"}) << none;
        QTest::newRow("no list") << QByteArray(R"({"items":[]})") << false << none << none;
        // Unlike null, a slug of the wrong type fails the whole decode, so the good id cannot be
        // read either.
        QTest::newRow("slug not text") << QByteArray(R"({"workspaces":[{"id":"w1","slug":5}]})") << false << none
                                       << none;
    }
    void meshWorkspaces()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        QFETCH(QVariant, ids);
        QFETCH(QVariant, slugs);
        const auto r = dec::parse<MeshWorkspaces>(body);
        QCOMPARE(r.has_value(), decodes);
        if (!r)
            return;
        const auto gotIds = r->ids();
        const auto gotSlugs = r->slugs();
        // Presence is compared before content because toStringList() on an invalid QVariant gives
        // an empty list, which would hide the difference between no list and an empty one.
        QCOMPARE(gotIds.has_value(), ids.isValid());
        QCOMPARE(gotSlugs.has_value(), slugs.isValid());
        if (gotIds)
            QCOMPARE(*gotIds, ids.toStringList());
        if (gotSlugs)
            QCOMPARE(*gotSlugs, slugs.toStringList());
    }

    void workspaceEquality_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("equal");
        // The rows that use base change a single field of it, so when a pair is unequal, that
        // field is the cause.
        const QByteArray base = R"({"id":"w","name":"N","slug":"s","serviceCount":2,"role":"admin","pinned":true})";
        QTest::newRow("same fields") << base << base << true;
        // One body leaves the owner out and the other sets it to null; the decoded workspaces must
        // not differ.
        QTest::newRow("both without owner")
            << QByteArray(R"({"id":"w","name":"N","slug":"s"})") << QByteArray(R"({"id":"w","name":"N","slug":"s","owner":null})")
            << true;
        QTest::newRow("serviceCount differs")
            << base << QByteArray(R"({"id":"w","name":"N","slug":"s","serviceCount":3,"role":"admin","pinned":true})")
            << false;
        // An absent pin and a pin of false are two different states, so a comparison that read
        // absent as false would fail here.
        QTest::newRow("pin absent vs false")
            << QByteArray(R"({"id":"w","name":"N","slug":"s"})") << QByteArray(R"({"id":"w","name":"N","slug":"s","pinned":false})")
            << false;
        QTest::newRow("role differs")
            << base << QByteArray(R"({"id":"w","name":"N","slug":"s","serviceCount":2,"role":"viewer","pinned":true})")
            << false;
        QTest::newRow("owner email differs")
            << QByteArray(R"({"id":"w","name":"N","slug":"s","owner":{"email":"a@x"}})")
            << QByteArray(R"({"id":"w","name":"N","slug":"s","owner":{"email":"b@x"}})") << false;
        // An owner with no known members is still an owner, so equality has to compare its
        // presence as well as its contents.
        QTest::newRow("empty owner vs none")
            << QByteArray(R"({"id":"w","name":"N","slug":"s","owner":{}})") << QByteArray(R"({"id":"w","name":"N","slug":"s"})")
            << false;
    }
    void workspaceEquality()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, equal);
        const auto wa = dec::parse<Workspace>(a);
        const auto wb = dec::parse<Workspace>(b);
        // Both bodies have to decode before they are dereferenced; a refused body could say
        // nothing about equality.
        QVERIFY(wa && wb);
        QCOMPARE(*wa == *wb, equal);
        // Equal values need equal hashes under the same seed, or a hash container could keep both.
        // Unequal values are allowed to collide, so nothing is asked of them.
        if (equal)
            QCOMPARE(qHash(*wa, 7), qHash(*wb, 7));
        // The set relies on qHash and operator== together: an equal pair collapses into one entry
        // and a differing pair leaves two.
        const QSet<Workspace> set{*wa, *wb};
        QCOMPARE(set.size(), equal ? 1 : 2);
    }

    // Builds one node from a service and one from a database, and checks that the shared accessors
    // return the values of the record each was built from.
    void canvasNode()
    {
        const auto s = dec::parse<ServiceItem>(R"({"id":"s1","name":"Web","slug":"web"})");
        const auto d = dec::parse<DatabaseItem>(R"({"id":"d1","name":"Main","slug":"main-db"})");
        QVERIFY(s && d);
        const CanvasNode sn(*s);
        const CanvasNode dn(*d);
        QCOMPARE(sn.kind(), CanvasNode::Kind::Service);
        QVERIFY(sn.isService());
        QCOMPARE(sn.id(), QStringLiteral("s1"));
        QCOMPARE(sn.name(), QStringLiteral("Web"));
        QCOMPARE(sn.slug(), QStringLiteral("web"));
        // Just one of service() and database() tests true, in step with kind(), so callers have to
        // check which before reading through it.
        QVERIFY(sn.service() && !sn.database());
        QCOMPARE(dn.kind(), CanvasNode::Kind::Database);
        QVERIFY(!dn.isService());
        QCOMPARE(dn.id(), QStringLiteral("d1"));
        QCOMPARE(dn.slug(), QStringLiteral("main-db"));
        QVERIFY(dn.database() && !dn.service());
        QCOMPARE(dn.database()->name, QStringLiteral("Main"));
        QVERIFY(!(sn == dn));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
