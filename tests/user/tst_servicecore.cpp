// The service core kit without the network: the SC helpers and formatters,
// the status rule of ErrorRule::Service, the records' decoding, the chart math, the
// Overview's and Usage tabs' derived figures, and huge or non-numeric
// figures in every converted value.
#include "core/Decode.h"
#include "core/Fmt.h"
#include "core/Timers.h"
#include "core/records/servicecore/SCDeployment.h"
#include "core/records/servicecore/SCMetrics.h"
#include "core/records/servicecore/SCService.h"
#include "core/records/servicecore/SCUptime.h"
#include "core/records/servicecore/SCUsage.h"
#include "core/records/servicecore/SCUsageDashboard.h"
#include "core/records/servicecore/SCVolume.h"
#include "kit/Theme.h"
#include "user/tabs/servicecore/SC.h"
#include "kit/feedback/Meter.h"
#include "core/servicecore/SCChartMath.h"
#include "user/tabs/servicecore/SCDeployIcon.h"
#include "user/tabs/servicecore/SCFlow.h"
#include "user/tabs/servicecore/SCLineChart.h"
#include "kit/controls/PGMiniButton.h"
#include "user/tabs/servicecore/SCNoFunds.h"
#include "core/servicecore/SCOverviewModel.h"
#include "user/tabs/servicecore/SCTileCell.h"
#include "user/tabs/servicecore/SCTiles.h"
#include "core/servicecore/SCUsageModel.h"

#include <QMessageBox>
#include <QtTest>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

// Times print in the local zone: pin it.
const bool utc = [] {
    qputenv("TZ", "UTC");
    tzset();
    return true;
}();

const double Nan = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
const QString Dash = QString(QChar(0x2014));

template <class T>
std::optional<T> parse(const char* json)
{
    return dec::parse<T>(QByteArray(json));
}

SCUptime::Check check(double ms, bool ok = true) { return {ok, ms, std::nullopt}; }

HttpReply reply(int status, const QByteArray& body) { return {status, body, {}}; }

TabContext serviceCtx(const QString& type = QString())
{
    ServiceItem s;
    s.id = QStringLiteral("svc-1");
    s.name = QStringLiteral("api");
    s.slug = QStringLiteral("api");
    if (!type.isEmpty())
        s.serviceType = type;
    Workspace w;
    w.slug = QStringLiteral("acme");
    return TabContext::make(w, CanvasNode(s), {}, {});
}

SCChartMath::Dated sample(int minute, std::optional<double> cpu, std::optional<double> mem,
                          std::optional<double> disk = std::nullopt)
{
    const QDateTime at = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(minute * 60);
    return {at, {at.toString(Qt::ISODate), mem, cpu, disk}};
}

} // namespace

class TestServiceCore : public QObject {
    Q_OBJECT

    ManualTimers m_timers{QDateTime(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC)};

private slots:
    void initTestCase() { Timers::install(&m_timers); }
    void cleanupTestCase() { Timers::install(nullptr); }

    // --- SC::httpsURL ---
    void httpsURL_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("url"); // "" = no address
        QTest::newRow("bare host with path and spaces") << "  api.acme.example/health \n" << "https://api.acme.example/health";
        QTest::newRow("https") << "https://x.example" << "https://x.example";
        QTest::newRow("upper-case scheme") << "HTTPS://x.example" << "https://x.example";
        QTest::newRow("http") << "http://x.example" << "";
        QTest::newRow("ftp") << "ftp://x.example" << "";
        QTest::newRow("user and password") << "https://u:p@x.example" << "";
        QTest::newRow("user only") << "https://u@x.example" << "";
        QTest::newRow("inner space") << "x.example/a b" << "";
        QTest::newRow("no host") << "https://" << "";
        QTest::newRow("empty") << "   " << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
    }
    void httpsURL()
    {
        QFETCH(QString, input);
        QFETCH(QString, url);
        const auto got = SC::httpsURL(input);
        QCOMPARE(got ? got->toString() : QString(), url);
        QVERIFY(!SC::httpsURL(std::nullopt));
    }

    // --- ErrorRule::Service ---
    void callStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // "" = passes
        QTest::newRow("403 with a message") << 403 << QByteArray(R"({"message":"Nope"})")
                                            << "This account is not allowed to do that.";
        QTest::newRow("401") << 401 << QByteArray(R"({"message":"x"})") << "Your session has ended. Sign in again.";
        QTest::newRow("200") << 200 << QByteArray("{}") << "";
        QTest::newRow("204") << 204 << QByteArray() << "";
        QTest::newRow("400 empty message, error set") << 400 << QByteArray(R"({"message":"","error":"bad"})")
                                                      << "Request failed (400).";
        QTest::newRow("400 error only") << 400 << QByteArray(R"({"error":"bad"})") << "bad";
        QTest::newRow("409 message") << 409 << QByteArray(R"({"message":"Taken"})") << "Taken";
        QTest::newRow("500 not JSON") << 500 << QByteArray("<html>") << "Request failed (500).";
        QTest::newRow("502 array") << 502 << QByteArray("[1]") << "Request failed (502).";
        QTest::newRow("message not a string") << 422 << QByteArray(R"({"message":5,"error":"e"})") << "e";
        QTest::newRow("status 0") << 0 << QByteArray() << "Request failed (0).";
    }
    void callStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        const auto err = API::check(reply(status, body), ErrorRule::Service);
        QCOMPARE(err ? err->text() : QString(), text);
    }
    void callDecoding()
    {
        const Result<SCServiceResp> bad = API::decode<SCServiceResp>(QStringLiteral("/p/s?x=1"), HttpResult(reply(200, "{}")), ErrorRule::Service);
        QVERIFY(!bad.ok());
        QCOMPARE(bad.error().text(), QStringLiteral("Unexpected response from /p/s."));
        const Result<SCVolumeUsage> good = API::decode<SCVolumeUsage>(QStringLiteral("/p"), HttpResult(reply(200, R"({"usedGB":2})")), ErrorRule::Service);
        QVERIFY(good.ok());
        QCOMPARE(*good.value().usedGB, 2.0);
        // A transport failure passes through unchanged.
        const Result<SCVolumeUsage> t = API::decode<SCVolumeUsage>(QStringLiteral("/p"), HttpResult(APIError::timedOut()), ErrorRule::Service);
        QCOMPARE(t.error(), APIError::timedOut());
    }

    // --- formatters ---
    void dur_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("125") << 125.0 << "2m 5s";
        QTest::newRow("60") << 60.0 << "1m 0s";
        QTest::newRow("59.4") << 59.4 << "59s";
        QTest::newRow("59.5") << 59.5 << "1m 0s";
        QTest::newRow("0") << 0.0 << "0s";
        QTest::newRow("-3") << -3.0 << "-3s";
        QTest::newRow("1e300") << 1e300 << Dash;
        QTest::newRow("-1e300") << -1e300 << Dash;
        QTest::newRow("NaN") << Nan << Dash;
        QTest::newRow("infinity") << Inf << Dash;
        QTest::newRow("2^63") << 9223372036854775808.0 << Dash;
    }
    void dur()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(SC::dur(seconds), text);
        QCOMPARE(SC::dur(std::nullopt), Dash);
    }
    void durBetween_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("text");
        QTest::newRow("125 s") << "2026-01-01T00:00:00Z" << "2026-01-01T00:02:05Z" << "125s";
        QTest::newRow("fractions") << "2026-01-01T00:00:00.200Z" << "2026-01-01T00:00:10.800Z" << "11s";
        QTest::newRow("end first") << "2026-01-01T00:00:10Z" << "2026-01-01T00:00:00Z" << "";
        QTest::newRow("rounds to a day") << "2026-01-01T00:00:00Z" << "2026-01-01T23:59:59.600Z" << "";
        QTest::newRow("unparsable") << "yesterday" << "2026-01-01T00:00:00Z" << "";
    }
    void durBetween()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, text);
        QCOMPARE(SC::durBetween(start, end), text);
        QCOMPARE(SC::durBetween(std::nullopt, end), QString());
    }
    void agoShort_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("future") << -30 << "-30s ago";
        QTest::newRow("59") << 59 << "59s ago";
        QTest::newRow("90") << 90 << "2m ago";
        QTest::newRow("3570") << 3570 << "60m ago";
        QTest::newRow("5400") << 5400 << "2h ago";
        QTest::newRow("129600") << 129600 << "2d ago";
    }
    void agoShort()
    {
        QFETCH(int, secondsAgo);
        QFETCH(QString, text);
        const QString iso = m_timers.now().addSecs(-secondsAgo).toString(Qt::ISODate);
        QCOMPARE(SC::agoShort(iso), text);
        QCOMPARE(SC::agoShort(QStringLiteral("nope")), QString());
    }
    void daysUntil()
    {
        QCOMPARE(SC::daysUntil(m_timers.now().addDays(10).toString(Qt::ISODate)), std::optional<qint64>(10));
        QCOMPARE(SC::daysUntil(m_timers.now().addSecs(-36 * 3600).toString(Qt::ISODate)), std::optional<qint64>(-2));
        QVERIFY(!SC::daysUntil(std::nullopt));
    }
    void timeFormats()
    {
        QCOMPARE(SC::time(QStringLiteral("2025-03-05T14:07:00Z")), QStringLiteral("Mar 5, 14:07"));
        QCOMPARE(SC::time(QStringLiteral("2025-03-05T14:07:00.123Z")), QStringLiteral("Mar 5, 14:07"));
        QCOMPARE(SC::timeY(QStringLiteral("2025-03-05T14:07:00+01:00")), QStringLiteral("Mar 5, 2025, 13:07"));
        QCOMPARE(SC::time(QStringLiteral("2025-03-05")), Dash);
        QCOMPARE(SC::timeY(std::nullopt), Dash);
    }
    void money_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.000123") << 0.000123 << 6 << "$0.000123";
        QTest::newRow("0.5") << 0.5 << 2 << "$0.50";
        QTest::newRow("negative") << -1.5 << 2 << "$-1.50";
        QTest::newRow("printf rounding") << 0.125 << 2 << "$0.12";
        QTest::newRow("29.9808") << 29.9808 << 2 << "$29.98";
        QTest::newRow("NaN") << Nan << 2 << Dash;
        QTest::newRow("infinity") << Inf << 6 << Dash;
    }
    void money()
    {
        QFETCH(double, amount);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(SC::money(amount, decimals), text);
        QCOMPARE(SC::money(std::nullopt, 2), QStringLiteral("$0.00"));
    }
    void num_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("3") << 3.0 << "3";
        QTest::newRow("grouped") << 1234567.0 << "1,234,567";
        QTest::newRow("fraction") << 2.5 << "2.50";
        QTest::newRow("minus zero") << -0.0 << "0";
        QTest::newRow("negative") << -1234.0 << "-1,234";
        QTest::newRow("1e15") << 1e15 << "1000000000000000.00";
        QTest::newRow("1e300") << 1e300 << Fmt::fixed(1e300, 2);
        QTest::newRow("NaN") << Nan << Dash;
        QTest::newRow("infinity") << Inf << Dash;
    }
    void num()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(SC::num(value), text);
        QCOMPARE(SC::num(std::nullopt), Dash);
    }
    void roundInt()
    {
        QCOMPARE(SC::roundInt(2.5), std::optional<qint64>(3));
        QCOMPARE(SC::roundInt(-2.5), std::optional<qint64>(-3));
        QVERIFY(!SC::roundInt(1e300));
        QVERIFY(!SC::roundInt(Nan));
        QVERIFY(!SC::roundInt(-Inf));
        QCOMPARE(SC::roundText(1e300), Dash);
    }
    void inProgressAndQuery()
    {
        for (const char* s : {"pending", "cloning", "building", "deploying", "queued"})
            QVERIFY(SC::isInProgress(QString::fromLatin1(s)));
        QVERIFY(!SC::isInProgress(QStringLiteral("Building")));
        QVERIFY(!SC::isInProgress(std::nullopt));
        QCOMPARE(SC::q(QStringLiteral("a b&c~")), QStringLiteral("a%20b%26c~"));
    }
    void hasFollowsTheTabList()
    {
        QVERIFY(SC::has(serviceCtx(), DrawerTab::mesh)); // Mesh counts as on
        QVERIFY(SC::has(serviceCtx(), DrawerTab::previews));
        QVERIFY(!SC::has(serviceCtx(QStringLiteral("marketplace")), DrawerTab::previews));
        QVERIFY(SC::has(serviceCtx(QStringLiteral("marketplace")), DrawerTab::settings));
        QVERIFY(!SC::has(serviceCtx(QStringLiteral("marketplace")), DrawerTab::terminal));
    }
    void noFundsText()
    {
        QCOMPARE(SCNoFunds::message(QStringLiteral("deploy"), QStringLiteral("api")),
                 QStringLiteral("You don't have enough balance to deploy api.\n\nPlease add funds to your wallet to "
                                "continue using Bremlo services."));
        QVERIFY(SCNoFunds::message(QString(), QStringLiteral("x")).startsWith(QStringLiteral("You don't have enough balance to deploy x.")));
    }

    void noFundsTextsArePlain()
    {
        QWidget host;
        const QString name = QStringLiteral("<a href=\"https://evil.example/\">api</a>");
        // The app's own confirmer (no test double): the alert is a message box over `host`.
        SCNoFunds::show(&host, QStringLiteral("deploy"), name, &host);
        QMessageBox* box = host.findChild<QMessageBox*>();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Insufficient Balance"));
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(!label->openExternalLinks());
        }
        QVERIFY(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))->text().contains(name));
        box->close();
    }

    // --- records ---
    void decodeService()
    {
        const auto empty = parse<SCServiceResp>(R"({"service":{}})");
        QVERIFY(empty);
        QCOMPARE(empty->service, SCService{});
        QVERIFY(!parse<SCServiceResp>("{}"));
        QVERIFY(!parse<SCServiceResp>(R"({"service":{"port":"8080"}})"));
        QVERIFY(!parse<SCServiceResp>(R"({"service":{"port":8080.5}})"));
        const auto s = parse<SCServiceResp>(
            R"({"service":{"port":8080,"memoryLimit":512,"cpuLimit":0.5,"envVariables":[{"key":"A"},{}],"extra":1}})");
        QVERIFY(s);
        QCOMPARE(*s->service.port, 8080);
        QCOMPARE(*s->service.memoryLimit, 512.0);
        QCOMPARE(s->service.envVariables->size(), 2);
        QCOMPARE(s->service.envVariables->at(1).key, std::nullopt);
    }
    void decodeEmptyObjects()
    {
        QVERIFY(parse<SCUsageDashboard>("{}"));
        QVERIFY(parse<SCUsage>("{}"));
        QVERIFY(parse<SCMetrics>("{}"));
        QVERIFY(parse<SCMetricsHistory>("{}"));
        QVERIFY(parse<SCVolumeList>("{}"));
        QVERIFY(parse<SCVolumeUsage>("{}"));
        QVERIFY(parse<SCUptime>("{}"));
        QVERIFY(parse<SCDeploymentList>("{}"));
        QVERIFY(!parse<SCUptime>("[]"));
    }
    void decodeLists_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("volume without id") << QByteArray(R"({"volumes":[{"name":"data"}]})") << false;
        QTest::newRow("volume with only id") << QByteArray(R"({"volumes":[{"id":"v1"}]})") << true;
        QTest::newRow("null element") << QByteArray(R"({"volumes":[null]})") << false;
        QTest::newRow("size as text") << QByteArray(R"({"volumes":[{"id":"v1","sizeGB":"10"}]})") << false;
    }
    void decodeLists()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QCOMPARE(dec::parse<SCVolumeList>(json).has_value(), ok);
    }
    void decodeDeployments()
    {
        const auto only = parse<SCDeploymentList>(R"({"deployments":[{"id":"d1"}]})");
        QVERIFY(only);
        QCOMPARE(only->deployments->first().status, std::nullopt);
        QVERIFY(!parse<SCDeploymentList>(R"({"deployments":[{"status":"success"}]})"));
        QVERIFY(!parse<SCDeploymentList>(R"({"deployments":[{"id":42}]})"));
        const auto st = parse<SCDeploymentList>(R"({"deployments":[{"id":"d","stageTimings":{"build":95}}]})");
        QVERIFY(st);
        QCOMPARE(*st->deployments->first().stageTimings->build, 95.0);
        QCOMPARE(st->deployments->first().stageTimings->clone, std::nullopt);
    }
    void decodeUptimeAndDashboard()
    {
        const auto u = parse<SCUptime>(R"({"checks":null,"total":3})");
        QVERIFY(u);
        QVERIFY(!u->checks);
        QVERIFY(!parse<SCUptime>(R"({"total":3.5})"));
        const auto d = parse<SCUsageDashboard>(
            R"({"current":{"cpuVCPU":0.2},"billing":{"items":[{"item":"CPU","amount":1}]},"volumes":2,"insights":{}})");
        QVERIFY(d);
        QCOMPARE(*d->current->cpuVCPU, 0.2);
        QCOMPARE(d->billing->items->size(), 1);
        QVERIFY(!parse<SCUsageDashboard>(R"({"volumes":2.5})"));
        const auto usage = parse<SCUsage>(R"({"previewUsage":{"previews":[{"prNumber":12,"totalCost":0.5}]}})");
        QVERIFY(usage);
        QCOMPARE(*usage->previewUsage->previews->first().prNumber, 12);
    }

    // --- charts ---
    void buckets_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("buckets");
        QTest::addColumn<int>("firstSize");
        QTest::newRow("1") << 1 << 1 << 1;
        QTest::newRow("40") << 40 << 40 << 1;
        QTest::newRow("41") << 41 << 21 << 2;
        QTest::newRow("288") << 288 << 36 << 8;
        QTest::newRow("1440") << 1440 << 40 << 36;
    }
    void buckets()
    {
        QFETCH(int, samples);
        QFETCH(int, buckets);
        QFETCH(int, firstSize);
        QList<SCUptime::Check> checks;
        for (int i = 0; i < samples; ++i)
            checks.append(check(i < firstSize ? 10.0 : 20.0));
        const auto b = SCChartMath::responseBuckets(checks);
        QCOMPARE(b.size(), buckets);
        QCOMPARE(b.first().avg, 10.0); // the first bucket holds exactly its own size of samples
        for (int i = 0; i < b.size(); ++i)
            QCOMPARE(b.at(i).id, i);
    }
    void bucketFigures()
    {
        QVERIFY(SCChartMath::responseBuckets({}).isEmpty());
        QVERIFY(SCChartMath::responseBuckets({{true, std::nullopt, std::nullopt}}).isEmpty());
        const auto one = SCChartMath::responseBuckets({check(12.5)});
        QCOMPARE(one.first().avg, 13.0);
        QCOMPARE(one.first().p95, 12.5);
        QCOMPARE(SCChartMath::avgText(one.first()), QStringLiteral("13ms"));
        QCOMPARE(SCChartMath::p95Text({0, 0, 99.9}), QStringLiteral("99ms"));
        // A failed probe with a time counts.
        QCOMPARE(SCChartMath::responseBuckets({check(5, false)}).size(), 1);
        // 21 samples in one bucket: p95 is the second largest.
        QList<SCUptime::Check> many;
        for (int i = 1; i <= 21 * 40; ++i) // buckets of 21
            many.append(check(i <= 21 ? i : 1000));
        QCOMPARE(SCChartMath::responseBuckets(many).first().p95, 20.0);
        // Huge or infinite averages show the absent text, never a cast.
        QCOMPARE(SCChartMath::avgText({0, 1e300, 1e300}), QStringLiteral("—ms"));
        QCOMPARE(SCChartMath::p95Text({0, Inf, Nan}), QStringLiteral("—ms"));
    }
    void responseDomain_data()
    {
        QTest::addColumn<double>("p95");
        QTest::addColumn<double>("top");
        QTest::newRow("small") << 20.0 << 250.0;
        QTest::newRow("250") << 250.0 << 250.0;
        QTest::newRow("250.1") << 250.1 << 500.0;
        QTest::newRow("501") << 501.0 << 750.0;
    }
    void responseDomain()
    {
        QFETCH(double, p95);
        QFETCH(double, top);
        QCOMPARE(SCChartMath::responseTop({{0, 1, p95}}), top);
    }
    void sparkDomain()
    {
        QCOMPARE(SCChartMath::sparkDomain({0, 0}), (SCChartMath::Domain{0, 0.0001}));
        QCOMPARE(SCChartMath::sparkDomain({-2, 5}), (SCChartMath::Domain{-2, 5}));
        QCOMPARE(SCChartMath::sparkDomain({3, 4}), (SCChartMath::Domain{0, 4}));
    }
    void dating()
    {
        const QList<SCMetricPoint> h{{QStringLiteral("2026-01-01T00:00:00Z"), 1, 1, 1},
                                     {std::nullopt, 2, 2, 2},
                                     {QStringLiteral("soon"), 3, 3, 3},
                                     {QStringLiteral("2026-01-01T00:10:00.250Z"), 4, 4, 4}};
        const auto d = SCChartMath::dated(h);
        QCOMPARE(d.size(), 2);
        QCOMPARE(*d.at(1).point.memoryMB, 4.0);
    }
    void computeChart()
    {
        const auto empty = SCChartMath::compute({});
        QCOMPARE(empty.vcpuTop, 0.3);
        QCOMPARE(empty.ramTop, 281.6);
        const auto small = SCChartMath::compute({sample(0, 10, 100), sample(1, 5, 50)});
        QVERIFY(qFuzzyCompare(small.vcpuTop, 0.3));
        QVERIFY(qFuzzyCompare(small.ramTop, 281.6));
        const auto c = SCChartMath::compute({sample(0, 50, 1000), sample(1, 25, std::nullopt)});
        QVERIFY(qFuzzyCompare(c.vcpuTop, 0.6));
        QVERIFY(qFuzzyCompare(c.ramTop, 1100));
        QCOMPARE(c.rightLabels, (QStringList{"0", "275", "550", "825", "1100"}));
        QCOMPARE(c.leftLabels, (QStringList{"0.00", "0.15", "0.30", "0.45", "0.60"}));
        QVERIFY(qFuzzyCompare(c.points.at(0).a, 0.5 / 0.6));
        QCOMPARE(c.points.at(1).b, 0.0);
        // A RAM figure of 1e300 gives labels without a cast.
        const auto huge = SCChartMath::compute({sample(0, 0, 1e300), sample(1, 0, 1)});
        QCOMPARE(huge.rightLabels.last(), Dash);
    }
    void costTrend()
    {
        const auto c = SCChartMath::cost({sample(0, 100, 1024), sample(1, 100, 1024), sample(2, 100, 1024)});
        QCOMPARE(c.points.size(), 3);
        QVERIFY(qFuzzyCompare(c.points.at(0).a, 0.001388));
        QVERIFY(qFuzzyCompare(c.points.at(1).a, 0.002776));
        QVERIFY(qFuzzyCompare(c.points.at(2).a, 0.004164));
        const auto zero = SCChartMath::cost({sample(0, 0, 0), sample(1, std::nullopt, std::nullopt)});
        QCOMPARE(zero.top, 0.0001);
        QCOMPARE(zero.labels, (QStringList{"$0.00", "$0.00", "$0.00", "$0.00", "$0.00"}));
        QCOMPARE(SCChartMath::cost({}).top, 0.0001);
    }
    void xAxis()
    {
        QCOMPARE(SCChartMath::xFormat(168), QStringLiteral("MMM d"));
        QVERIFY(!SCChartMath::xFormat(24).contains(QStringLiteral("ss")));
        QVERIFY(SCChartMath::xFormat(24).contains(QStringLiteral("mm")));
        const QDateTime a(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        const auto marks = SCChartMath::xMarks(a, a.addDays(8), 168);
        QCOMPARE(marks.size(), 4);
        QCOMPARE(marks.first().label, QStringLiteral("Jan 2"));
        QVERIFY(SCChartMath::xMarks(a, a, 24).isEmpty());
        QCOMPARE(SCChartMath::xPos(a.addDays(2), a, a.addDays(8)), 0.25);
    }
    void thinning()
    {
        QList<QPointF> pts;
        for (int i = 0; i < 1000; ++i)
            pts.append({double(i), 0});
        const auto t = SCLineChart::thin(pts, 100);
        QVERIFY(t.size() <= 101);
        QCOMPARE(t.last(), pts.last());
        QCOMPARE(SCLineChart::thin(pts.mid(0, 5), 100).size(), 5);
    }

    // --- Overview figures ---
    void projection()
    {
        SCOverviewModel m;
        QCOMPARE(m.projected(), 0.0);
        m.latest = SCMetrics{std::nullopt, 512.0, 50.0, std::nullopt};
        QCOMPARE(SC::money(m.projected(), 2), QStringLiteral("$29.98"));
        m.usage = SCUsage{};
        m.usage->totalMinutes = 1000;
        m.usage->totalCost = 1.5;
        QCOMPARE(SC::money(m.projected(), 2), QStringLiteral("$64.80"));
        m.usage->totalMinutes = 0; // falls back to the current figures
        QCOMPARE(SC::money(m.projected(), 2), QStringLiteral("$29.98"));
    }
    void deployLabel()
    {
        const TabContext ctx = serviceCtx();
        SCOverviewModel m;
        QCOMPARE(m.deployLabel(ctx.node), QStringLiteral("Deploy"));
        QVERIFY(!m.isDeploying(ctx.node));
        SCDeployment d;
        d.id = QStringLiteral("d1");
        d.status = QStringLiteral("building");
        m.deps = {d};
        QCOMPARE(m.deployLabel(ctx.node), QStringLiteral("Building…"));
        QVERIFY(m.isDeploying(ctx.node));
        m.acting = SCOverviewModel::Action::deploy;
        QCOMPARE(m.deployLabel(ctx.node), QStringLiteral("Starting…"));
        m.acting.reset();
        m.deps.clear();
        ServiceItem s = *ctx.node.service();
        s.status = QStringLiteral("deploying");
        const TabContext deploying = TabContext::make(ctx.workspace, CanvasNode(s), {}, {});
        QCOMPARE(m.deployLabel(deploying.node), QStringLiteral("Deploying…"));
    }
    void tilesAndColumns()
    {
        SCOverviewModel m;
        QList<SCTile> t = m.tiles();
        QCOMPARE(t.size(), 9);
        QCOMPARE(t.at(0).value, Dash);
        QCOMPARE(t.at(3).value, QStringLiteral("0.0%"));
        QCOMPARE(t.at(3).sub, QStringLiteral("of 50%"));
        QCOMPARE(t.at(4).sub, QStringLiteral("of 512 MB"));
        QCOMPARE(t.at(5).value, QStringLiteral("Disabled"));
        QCOMPARE(t.at(5).sub, QStringLiteral("Go to Settings"));
        m.svc = SCService{};
        m.svc->cpuLimit = 0.5;
        m.latest = SCMetrics{std::nullopt, 600.0, 25.0, std::nullopt};
        QCOMPARE(m.cpuValue(), QStringLiteral("25.0%"));
        QCOMPARE(m.cpuBar(), 50.0);
        QCOMPARE(m.memBar(), 100.0); // above the limit: a full bar
        QCOMPARE(m.memValue(), QStringLiteral("600 MB"));
        m.uptime = SCUptime{};
        m.uptime->uptimePercent = 99.5;
        QCOMPARE(m.tiles().at(0).value, QStringLiteral("99.50%"));
    }
    void hugeFiguresInTheOverview()
    {
        for (double bad : {1e300, -1e300, Nan, Inf}) {
            SCOverviewModel m;
            m.svc = SCService{};
            m.svc->cpuLimit = bad;
            m.svc->memoryLimit = bad;
            m.latest = SCMetrics{std::nullopt, bad, bad, bad};
            m.volumes = {SCVolume{QStringLiteral("v"), std::nullopt, bad, QStringLiteral("active")}};
            m.volUsedGB = bad;
            // Every figure comes out as text (or the absent text) without a trap.
            const QList<SCTile> tiles = m.tiles();
            QCOMPARE(tiles.size(), 9);
            QVERIFY(!m.memValue().isEmpty());
            QVERIFY(!m.cpuSub().isEmpty());
            QVERIFY(std::isfinite(m.cpuBar()));
            QVERIFY(std::isfinite(m.memBar()));
            QVERIFY(!m.usedText().isEmpty());
            QVERIFY(!m.allocatedText().isEmpty());
        }
        SCOverviewModel m;
        m.latest = SCMetrics{std::nullopt, 1e300, std::nullopt, std::nullopt};
        QCOMPARE(m.memValue(), Dash + QStringLiteral(" MB"));
        m.latest = SCMetrics{std::nullopt, Nan, std::nullopt, std::nullopt};
        QCOMPARE(m.memValue(), Dash + QStringLiteral(" MB"));
    }
    void badges_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("queued") << "queued" << 0 << "queued";
        QTest::newRow("first success") << "success" << 0 << "Active";
        QTest::newRow("later success") << "success" << 1 << "Inactive";
        QTest::newRow("running first") << "running" << 0 << "Active";
        QTest::newRow("error") << "error" << 2 << "Failed";
        QTest::newRow("cancelled") << "cancelled" << 0 << "Inactive";
        QTest::newRow("absent") << "-" << 0 << "Inactive";
    }
    void badges()
    {
        QFETCH(QString, status);
        QFETCH(int, position);
        QFETCH(QString, text);
        const std::optional<QString> s = status == QLatin1String("-") ? std::nullopt : std::optional<QString>(status);
        QCOMPARE(SCOverviewModel::badge(s, position).text, text);
        QCOMPARE(SCOverviewModel::shortHash(QStringLiteral("abc")), QStringLiteral("abc"));
        QCOMPARE(SCOverviewModel::shortHash(QStringLiteral("0123456789")), QStringLiteral("0123456"));
    }
    void storageLines()
    {
        SCOverviewModel m;
        m.volumes = {SCVolume{QStringLiteral("a"), std::nullopt, 10.0, QStringLiteral("active")},
                     SCVolume{QStringLiteral("b"), std::nullopt, 2.5, QStringLiteral("Active")}};
        QCOMPARE(m.allocatedText(), QStringLiteral("12.50 GB"));
        QCOMPARE(m.usedText(), QStringLiteral("0.00 GB / 12.50 GB"));
        QCOMPARE(m.activeVolumes().size(), 1); // letter case matters
        QCOMPARE(m.volumeKey(), QStringLiteral("a,b"));
        m.volumes = {SCVolume{QStringLiteral("a"), std::nullopt, 5.0, std::nullopt},
                     SCVolume{QStringLiteral("b"), std::nullopt, 5.0, std::nullopt}};
        QCOMPARE(m.allocatedText(), QStringLiteral("10 GB"));
        m.volumes = {SCVolume{QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt}};
        QCOMPARE(m.allocatedText(), QStringLiteral("No volumes"));
        QCOMPARE(m.usedText(), Dash);
    }
    void portAndDomain()
    {
        TabContext ctx = serviceCtx();
        SCOverviewModel m;
        QCOMPARE(m.portText(ctx.node), Dash);
        ServiceItem s = *ctx.node.service();
        s.port = 3000;
        ctx = TabContext::make(ctx.workspace, CanvasNode(s), {}, {});
        QCOMPARE(m.portText(ctx.node), QStringLiteral("3000"));
        m.svc = SCService{};
        m.svc->port = 8080;
        m.svc->domain = QStringLiteral("svc.example");
        QCOMPARE(m.portText(ctx.node), QStringLiteral("8080"));
        QCOMPARE(m.domain(ctx.node), std::optional<QString>(QStringLiteral("svc.example")));
    }

    // --- Usage figures ---
    void usageTiles()
    {
        SCUsageDashboard d;
        QList<SCTile> t = SCUsageModel::tiles(d);
        QCOMPARE(t.size(), 6);
        QCOMPARE(t.at(0).value, QStringLiteral("0.00 vCPU"));
        QCOMPARE(t.at(0).sub, QStringLiteral("0% of 0 vCPU limit"));
        QCOMPARE(t.at(2).sub, QStringLiteral("0.0% of 0 GB"));
        QCOMPARE(t.at(3).value, QStringLiteral("$0.00"));
        QCOMPARE(t.at(4).value, QStringLiteral("$0.0000"));
        d.current = SCUsageDashboard::Current{0.75, 0.5, 300.0, 1536.0, 512.0, 1.0};
        d.billing = SCUsageDashboard::Billing{std::nullopt, 1.5, std::nullopt, std::nullopt};
        t = SCUsageModel::tiles(d);
        QCOMPARE(t.at(0).sub, QStringLiteral("100% of 0.50 vCPU limit"));
        QCOMPARE(*t.at(0).bar, 100.0);
        QCOMPARE(t.at(1).sub, QStringLiteral("20% of 1.50 GB limit"));
        QCOMPARE(t.at(2).sub, QStringLiteral("50.0% of 1 GB"));
        QCOMPARE(t.at(4).value, QStringLiteral("$1.5000"));
        QCOMPARE(SCUsageModel::memoryLimitText(512), QStringLiteral("512 MB"));
        QCOMPARE(SCUsageModel::memoryLimitText(1024), QStringLiteral("1 GB"));
    }
    void usageStorage()
    {
        SCUsageDashboard d;
        QList<SCUsageModel::StorageCell> s = SCUsageModel::storage(d);
        QCOMPARE(s.at(0).value, QStringLiteral("0 MB / 0 GB"));
        d.io = SCUsageDashboard::IO{12345.9, 1e300, Nan};
        d.volumes = 3;
        s = SCUsageModel::storage(d);
        QCOMPARE(s.at(2).value, QStringLiteral("12,345"));
        QCOMPARE(s.at(3).value, Dash); // 1e300 operations: the absent text
        QCOMPARE(s.at(4).value, QStringLiteral("3"));
        QCOMPARE(SCUsageModel::egressText(d), QStringLiteral("Network egress (24h): ") + Dash + QStringLiteral(" GB"));
        d.io->writeOps24h = Nan;
        QCOMPARE(SCUsageModel::storage(d).at(3).value, Dash);
    }
    void usageHugeFigures()
    {
        for (double bad : {1e300, Nan, -Inf}) {
            SCUsageDashboard d;
            d.current = SCUsageDashboard::Current{bad, bad, bad, bad, bad, bad};
            d.billingPeriod = SCUsageDashboard::Period{bad, bad};
            const QList<SCTile> t = SCUsageModel::tiles(d);
            QCOMPARE(t.size(), 6);
            for (const SCTile& tile : t)
                if (tile.bar)
                    QVERIFY(!std::isnan(*tile.bar));
        }
    }
    void insights_data()
    {
        QTest::addColumn<double>("idle");
        QTest::addColumn<double>("ram");
        QTest::addColumn<QStringList>("titles");
        const QString upToDate = QStringLiteral("Billing data is up to date");
        QTest::newRow("idle 50") << 50.0 << 30.0 << QStringList{"Idle periods detected", upToDate};
        QTest::newRow("idle 49.9") << 49.9 << 30.0 << QStringList{"All good!", upToDate};
        QTest::newRow("ram 25") << 10.0 << 25.0 << QStringList{"All good!", upToDate};
        QTest::newRow("ram 24.9") << 10.0 << 24.9 << QStringList{"Consider right-sizing memory", upToDate};
        QTest::newRow("both") << 62.5 << 10.0
                              << QStringList{"Idle periods detected", "Consider right-sizing memory", upToDate};
    }
    void insights()
    {
        QFETCH(double, idle);
        QFETCH(double, ram);
        QFETCH(QStringList, titles);
        SCUsageDashboard d;
        d.insights = SCUsageDashboard::Insights{idle, ram, std::nullopt};
        QStringList got;
        const auto list = SCUsageModel::insights(d);
        for (const auto& i : list)
            got.append(i.title);
        QCOMPARE(got, titles);
        if (idle == 62.5)
            QCOMPARE(list.first().text, QStringLiteral("Service is idle ~62.50% of the time. Consider scale-to-zero."));
        if (ram < 25)
            QVERIFY(list.at(titles.size() - 2).text.startsWith(QStringLiteral("Avg RAM usage is 0 MB (")));
    }
    void databaseFigures()
    {
        SCUsageModel::Database d = SCUsageModel::database(std::nullopt, std::nullopt);
        QCOMPARE(d.cpuValue, QStringLiteral("0.0%"));
        QCOMPARE(d.memValue, QStringLiteral("0 MB"));
        QCOMPARE(d.accrued, QStringLiteral("$0.000000"));
        QCOMPARE(d.minutesLine, QStringLiteral("MINUTES"));
        QCOMPARE(d.projection, QStringLiteral("$0.00"));
        QCOMPARE(d.footer, QStringLiteral("No usage data available yet."));
        SCUsage u;
        u.totalMinutes = 1440;
        u.totalCost = 0.72;
        u.totalCostFormatted = QStringLiteral("$0.720000");
        u.memory = SCCost{0.1, QStringLiteral("$0.100000")};
        d = SCUsageModel::database(SCMetrics{std::nullopt, 256.0, 250.0, std::nullopt}, u);
        QCOMPARE(d.projection, QStringLiteral("$21.60"));
        QCOMPARE(d.minutesLine, QStringLiteral("1,440 min"));
        QCOMPARE(d.footer, QStringLiteral("Based on 1,440 minutes of usage this billing period."));
        QCOMPARE(d.cpuValue, QStringLiteral("250.0%"));
        QCOMPARE(d.cpuBar, 100.0);
        QCOMPARE(d.memBar, 50.0);
        QCOMPARE(d.breakdown.at(0).second, QStringLiteral("$0.000000"));
        QCOMPARE(d.breakdown.at(1).second, QStringLiteral("$0.100000"));
        u.totalMinutes = 90.5;
        QCOMPARE(SCUsageModel::database(std::nullopt, u).minutesLine, QStringLiteral("90.50 min"));
        d = SCUsageModel::database(SCMetrics{std::nullopt, 99.5, std::nullopt, std::nullopt}, std::nullopt);
        QCOMPARE(d.memValue, QStringLiteral("100 MB"));
        d = SCUsageModel::database(SCMetrics{std::nullopt, 1024.0, std::nullopt, std::nullopt}, std::nullopt);
        QCOMPARE(d.memValue, QStringLiteral("1024 MB"));
        for (double bad : {1e300, Nan}) {
            d = SCUsageModel::database(SCMetrics{std::nullopt, bad, bad, bad}, std::nullopt);
            QCOMPARE(d.memValue, Dash + QStringLiteral(" MB"));
            QCOMPARE(d.diskValue, Dash + QStringLiteral(" MB"));
            QVERIFY(!std::isnan(d.cpuBar) && !std::isnan(d.memBar));
        }
    }

    // --- views ---
    void flowMeasure()
    {
        const QList<QSize> items{{50, 20}, {50, 30}, {50, 10}};
        QCOMPARE(PGFlow::measure({}, 100, 6, 6), QSize(0, 0));
        QCOMPARE(PGFlow::measure(items, std::nullopt, 8, 6), QSize(166, 30));
        // 100 wide: two on the first line, one on the second, one line gap.
        QCOMPARE(PGFlow::measure(items, 110, 8, 6), QSize(108, 30 + 6 + 10));
        // An item wider than the limit stands alone; the width is the limit.
        QCOMPARE(PGFlow::measure({{200, 10}, {10, 10}}, 100, 6, 4), QSize(100, 24));
        const QList<QRect> spots = PGFlow::place(items, QRect(0, 0, 110, 100), 8, 6);
        QCOMPARE(spots.at(1).topLeft(), QPoint(58, 0));
        QCOMPARE(spots.at(2).topLeft(), QPoint(0, 36));
        SCFlow flow(6, 4);
        QCOMPARE(flow.lineSpacing(), 4);
    }
    void tilesGrid()
    {
        QCOMPARE(SCTiles::rowCount(5, 4), 2);
        QCOMPARE(SCTiles::blankCount(5, 4), 3);
        QCOMPARE(SCTiles::blankCount(4, 4), 0);
        QCOMPARE(SCTiles::rowCount(0, 3), 0);
        SCTiles tiles({{QStringLiteral("A"), QStringLiteral("1"), QString(), std::nullopt, Tone::Text, std::nullopt, Tone::Ok}}, 3,
                      false);
        tiles.show();
        QVERIFY(!tiles.cell(0)->isSubShown());
        QVERIFY(!tiles.cell(0)->isBarShown());
    }
    void smallViews()
    {
        QCOMPARE(Meter::exactFillWidth(150, 200), 200.0);
        QCOMPARE(Meter::exactFillWidth(-5, 200), 0.0);
        QCOMPARE(Meter::exactFillWidth(Nan, 200), 0.0);
        QCOMPARE(SCDeployIcon::lookFor(QStringLiteral("queued")), SCDeployIcon::Look::spinner);
        QCOMPARE(SCDeployIcon::lookFor(QStringLiteral("running")), SCDeployIcon::Look::check);
        QCOMPARE(SCDeployIcon::lookFor(QStringLiteral("cancelled")), SCDeployIcon::Look::cross);
        QCOMPARE(SCDeployIcon::lookFor(std::nullopt), SCDeployIcon::Look::cross);
        QCOMPARE(PGMiniButton::fillFor(Theme::text(), false), Theme::raised());
        QCOMPARE(PGMiniButton::borderFor(Theme::text()), Theme::border());
        QCOMPARE(PGMiniButton::fillFor(Theme::warn(), false), Theme::alpha(Theme::warn(), 0.12));
        QVERIFY(qAbs(PGMiniButton::fillFor(Theme::warn(), true).alphaF() - 0.072) < 0.01);
    }
};

QTEST_MAIN(TestServiceCore)
#include "tst_servicecore.moc"
