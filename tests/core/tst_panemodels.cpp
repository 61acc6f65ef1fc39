// The models behind the older panes without widgets: how a plan's card reads
// under the chosen interval, the Settings tab's migration questions, the
// Storage tab's own state (the retention editor, a snapshot download's end,
// the add form's fields), the Settings form's steps and costs with the
// service configuration's error texts, the Security tab's form and the Mesh
// policy text, the create menu's records and derived
// values, the monitoring pane's figures, and the log store with its levels.
#include "MonitoringSamples.h"
#include "core/API.h"
#include "core/Decode.h"
#include "core/Fmt.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/billing/BillingModel.h"
#include "core/create/CreateMenuModel.h"
#include "core/monitoring/MonitoringMath.h"
#include "core/records/create/CMBranchList.h"
#include "core/records/create/CMCreatedDatabase.h"
#include "core/records/create/CMCreatedService.h"
#include "core/records/create/CMGitHubStatus.h"
#include "core/records/create/CMLocation.h"
#include "core/records/create/CMRepo.h"
#include "core/records/create/CMTemplate.h"
#include "core/serviceconfig/SFMeshPolicyText.h"
#include "core/serviceconfig/SFNet.h"
#include "core/serviceconfig/SecurityForm.h"
#include "core/serviceconfig/SettingsForm.h"
#include "core/serviceconfig/SettingsModel.h"
#include "core/serviceconfig/VariablesText.h"
#include "core/records/serviceconfig/SFService.h"
#include "core/serviceops/SOLevel.h"
#include "core/serviceops/SOLogStore.h"
#include "core/storage/StorageModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(SOLevel)
Q_DECLARE_METATYPE(PGPlans::Plan)
Q_DECLARE_METATYPE(std::optional<CurrentSubscription::Sub>)

using Pairs = QList<VariablesText::Pair>;

namespace {

SFEnvVar var(const QString& key, const QString& value, bool secret = false)
{
    return {std::nullopt, key, value, secret};
}

PGPlans::Plan plan(const QString& id, double price, std::optional<double> yearlyPrice = std::nullopt)
{
    PGPlans::Plan p;
    p.id = id;
    p.name = id;
    p.price = price;
    p.includedCredits = price * 10000;
    p.yearlyPrice = yearlyPrice;
    p.yearlyCredits = price * 12 * 10000;
    return p;
}

std::optional<CurrentSubscription::Sub> sub(const QString& planId, std::optional<QString> interval)
{
    CurrentSubscription::Sub s;
    s.plan = planId;
    s.interval = std::move(interval);
    return s;
}

TabContext context()
{
    Workspace w;
    w.slug = QStringLiteral("acme");
    return TabContext::make(w, CanvasNode(), {}, {});
}

PGMonitor::Project project(const QString& id, const QString& name, Opt cost,
                           const QList<PGMonitor::Resource>& resources = {}, bool withResources = true)
{
    PGMonitor::Project p;
    p.projectId = id;
    p.projectName = name;
    p.totalCost = cost;
    if (withResources)
        p.resources = resources;
    return p;
}

PGMonitor::Resource resource(const QString& id, std::optional<QString> type, std::optional<QString> status = {},
                             std::optional<QString> deletedAt = {})
{
    PGMonitor::Resource r;
    r.id = id;
    r.name = id;
    r.type = std::move(type);
    r.status = std::move(status);
    r.deletedAt = std::move(deletedAt);
    return r;
}

QList<PGMonitor::Resource> many(int services, int databases)
{
    QList<PGMonitor::Resource> out;
    for (int i = 0; i < services; ++i)
        out.append(resource(QStringLiteral("s%1").arg(i), QStringLiteral("SVC")));
    for (int i = 0; i < databases; ++i)
        out.append(resource(QStringLiteral("d%1").arg(i), QStringLiteral("DB")));
    return out;
}

QStringList names(const QList<PGMonitor::Project>& ps)
{
    QStringList out;
    for (const auto& p : ps)
        out << p.projectName;
    return out;
}

QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

SFLocation location(const QString& name)
{
    SFLocation l;
    l.id = QStringLiteral("node-1");
    l.name = name;
    return l;
}

} // namespace

class TestPaneModels : public QObject {
    Q_OBJECT

    ManualTimers m_timers;

private slots:
    void init() { Timers::install(&m_timers); }
    void cleanup() { Timers::install(nullptr); }

    // ---- billing ----------------------------------------------------------

    void planView_data()
    {
        QTest::addColumn<PGPlans::Plan>("plan");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<std::optional<CurrentSubscription::Sub>>("subscription");
        QTest::addColumn<bool>("yearly");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("credits");
        QTest::addColumn<bool>("current");

        QTest::newRow("monthly figures") << plan(QStringLiteral("PRO"), 20) << QStringLiteral("monthly") << sub(QStringLiteral("HOBBY"), QStringLiteral("monthly")) << false << 20.0
                                         << 200000.0 << false;
        QTest::newRow("yearly price as sent") << plan(QStringLiteral("PRO"), 20, 200.0) << QStringLiteral("yearly") << sub(QStringLiteral("HOBBY"), QStringLiteral("monthly"))
                                              << true << 200.0 << 2400000.0 << false;
        QTest::newRow("yearly price missing: ten months") << plan(QStringLiteral("PRO"), 20) << QStringLiteral("yearly") << sub(QStringLiteral("HOBBY"), QStringLiteral("monthly"))
                                                          << true << 200.0 << 2400000.0 << false;
        QTest::newRow("a free plan has no yearly figures") << plan(QStringLiteral("FREE"), 0, 50.0) << QStringLiteral("yearly")
                                                           << sub(QStringLiteral("PRO"), QStringLiteral("monthly")) << false << 0.0 << 0.0 << false;
        QTest::newRow("no subscription: the free plan is current")
            << plan(QStringLiteral("FREE"), 0) << QStringLiteral("yearly") << std::optional<CurrentSubscription::Sub>() << false << 0.0 << 0.0 << true;
        QTest::newRow("no subscription: a paid plan is not")
            << plan(QStringLiteral("PRO"), 20) << QStringLiteral("monthly") << std::optional<CurrentSubscription::Sub>() << false << 20.0 << 200000.0
            << false;
        QTest::newRow("current at its interval") << plan(QStringLiteral("PRO"), 20) << QStringLiteral("yearly") << sub(QStringLiteral("PRO"), QStringLiteral("yearly")) << true
                                                 << 200.0 << 2400000.0 << true;
        QTest::newRow("same plan at the other interval") << plan(QStringLiteral("PRO"), 20) << QStringLiteral("yearly") << sub(QStringLiteral("PRO"), QStringLiteral("monthly"))
                                                         << true << 200.0 << 2400000.0 << false;
        QTest::newRow("no interval reads as monthly") << plan(QStringLiteral("PRO"), 20) << QStringLiteral("monthly") << sub(QStringLiteral("PRO"), std::nullopt)
                                                      << false << 20.0 << 200000.0 << true;
        QTest::newRow("a free plan is current at either interval") << plan(QStringLiteral("FREE"), 0) << QStringLiteral("yearly")
                                                                   << sub(QStringLiteral("FREE"), QStringLiteral("monthly")) << false << 0.0 << 0.0
                                                                   << true;
    }
    void planView()
    {
        QFETCH(PGPlans::Plan, plan);
        QFETCH(QString, interval);
        QFETCH(std::optional<CurrentSubscription::Sub>, subscription);
        const BillingModel::PlanView v = BillingModel::planView(plan, interval, subscription);
        QTEST(v.yearly, "yearly");
        QTEST(v.price, "price");
        QTEST(v.credits, "credits");
        QTEST(v.current, "current");
    }

    // ---- settings: the migration's chain of questions ------------------------

    void migrationAnswers_data()
    {
        using K = SettingsModel::MigAsk::Kind;
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("asksFinal");
        QTest::addColumn<bool>("withDatabases");

        QTest::newRow("unreachable, OK: move them too") << int(K::Unreachable) << true << true << true;
        QTest::newRow("unreachable, Cancel: the attempt ends") << int(K::Unreachable) << false << false << false;
        QTest::newRow("elsewhere, OK: move them too") << int(K::Elsewhere) << true << true << true;
        QTest::newRow("elsewhere, Cancel: move the service alone") << int(K::Elsewhere) << false << true << false;
        QTest::newRow("final, Cancel: the attempt ends") << int(K::Final) << false << false << false;
    }
    void migrationAnswers()
    {
        QFETCH(int, kind);
        QFETCH(bool, ok);
        QFETCH(bool, asksFinal);
        QFETCH(bool, withDatabases);
        SettingsModel model(context(), nullptr);
        QSignalSpy asked(&model, &SettingsModel::migAsk);
        QSignalSpy finished(&model, &SettingsModel::actionFinished);
        const SettingsModel::MigAsk ask{SettingsModel::MigAsk::Kind(kind), location(QStringLiteral("fra-2")), {}, {},
                                        false, {}};
        model.answer(ask, ok);
        // The answered alert has gone; the next one comes a moment later, never at once.
        QCOMPARE(asked.size(), 0);
        m_timers.advance(SettingsModel::chainDelayMs);
        QCOMPARE(asked.size(), asksFinal ? 1 : 0);
        if (asksFinal) {
            const auto next = asked.at(0).at(0).value<SettingsModel::MigAsk>();
            QCOMPARE(next.kind, SettingsModel::MigAsk::Kind::Final);
            QCOMPARE(next.location.name, QStringLiteral("fra-2"));
            QCOMPARE(next.withDatabases, withDatabases);
            QCOMPARE(next.button(), QStringLiteral("Move"));
            QCOMPARE(finished.size(), 0);
        } else {
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("migration"));
        }
    }

    // The named button of each question, and which ones are destructive.
    void askButtons()
    {
        using K = SettingsModel::Ask::Kind;
        const QList<std::tuple<K, QString, bool>> cases{{K::Move, QStringLiteral("Move"), false},
                                                        {K::Restart, QStringLiteral("Restart"), false},
                                                        {K::Delete, QStringLiteral("Delete"), true},
                                                        {K::Resources, QStringLiteral("Apply"), false},
                                                        {K::ClearRegistry, QStringLiteral("Clear"), true}};
        for (const auto& [kind, button, destructive] : cases) {
            const SettingsModel::Ask ask{kind, {}, {}};
            QCOMPARE(ask.button(), button);
            QCOMPARE(ask.destructive(), destructive);
        }
        QCOMPARE(SettingsModel::MigAsk({SettingsModel::MigAsk::Kind::Elsewhere, {}, {}, {}, false, {}}).button(),
                 QStringLiteral("OK"));
    }

    // ---- the create menu: its records and derived values ------------------------

    void decoding_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");

        QTest::newRow("repo with the required fields only")
            << "repos" << QByteArray(R"({"repos":[{"id":7,"name":"api","cloneUrl":"git@x:api.git"}]})") << true;
        QTest::newRow("repo id as a string fails the list")
            << "repos" << QByteArray(R"({"repos":[{"id":7,"name":"a","cloneUrl":"u"},{"id":"8","name":"b","cloneUrl":"u"}]})")
            << false;
        QTest::newRow("repo without cloneUrl fails the list")
            << "repos" << QByteArray(R"({"repos":[{"id":7,"name":"api"}]})") << false;
        QTest::newRow("repo id not integral") << "repos" << QByteArray(R"({"repos":[{"id":7.5,"name":"a","cloneUrl":"u"}]})")
                                              << false;
        QTest::newRow("repo private null is absent")
            << "repos" << QByteArray(R"({"repos":[{"id":7,"name":"a","cloneUrl":"u","private":null}]})") << true;
        QTest::newRow("repo private as text fails")
            << "repos" << QByteArray(R"({"repos":[{"id":7,"name":"a","cloneUrl":"u","private":"yes"}]})") << false;
        QTest::newRow("status without username") << "status" << QByteArray(R"({"connected":false})") << true;
        QTest::newRow("status connected as text") << "status" << QByteArray(R"({"connected":"true"})") << false;
        QTest::newRow("status body null") << "status" << QByteArray("null") << true;
        QTest::newRow("branches body null") << "branches" << QByteArray(" null ") << true;
        QTest::newRow("branches with protected flags")
            << "branches" << QByteArray(R"({"branches":[{"name":"main","protected":true},{"name":"dev"}]})") << true;
        QTest::newRow("branch without name") << "branches" << QByteArray(R"({"branches":[{"protected":true}]})") << false;
        QTest::newRow("locations empty") << "locations" << QByteArray(R"({"locations":[]})") << true;
        QTest::newRow("locations missing") << "locations" << QByteArray("{}") << false;
        QTest::newRow("location without name") << "locations" << QByteArray(R"({"locations":[{"id":"n1"}]})") << false;
        QTest::newRow("location id as number") << "locations" << QByteArray(R"({"locations":[{"id":1,"name":"x"}]})")
                                               << false;
        QTest::newRow("templates") << "templates"
                                   << QByteArray(R"({"templates":[{"id":"n8n","name":"n8n","needsDatabase":true}]})") << true;
        QTest::newRow("template needsDatabase as text")
            << "templates" << QByteArray(R"({"templates":[{"id":"n8n","name":"n8n","needsDatabase":"no"}]})") << false;
        QTest::newRow("created service") << "service" << QByteArray(R"({"service":{"id":"svc-1"}})") << true;
        QTest::newRow("created service numeric id") << "service" << QByteArray(R"({"service":{"id":1}})") << false;
        QTest::newRow("created service without id") << "service" << QByteArray(R"({"service":{}})") << false;
        QTest::newRow("created database") << "database" << QByteArray(R"({"database":{"id":"db-1"}})") << true;
        QTest::newRow("database reply naming a service")
            << "database" << QByteArray(R"({"service":{"id":"db-1"}})") << false;
    }

    void decoding()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        bool got = false;
        if (record == QLatin1String("repos"))
            got = dec::parse<CMRepoList>(body).has_value();
        else if (record == QLatin1String("status"))
            got = dec::parse<std::optional<CMGitHubStatus>>(body).has_value();
        else if (record == QLatin1String("branches"))
            got = dec::parse<std::optional<CMBranchList>>(body).has_value();
        else if (record == QLatin1String("locations"))
            got = dec::parse<CMLocationList>(body).has_value();
        else if (record == QLatin1String("templates"))
            got = dec::parse<CMTemplateList>(body).has_value();
        else if (record == QLatin1String("service"))
            got = dec::parse<CMCreatedService>(body).has_value();
        else if (record == QLatin1String("database"))
            got = dec::parse<CMCreatedDatabase>(body).has_value();
        QCOMPARE(got, ok);
    }

    void derivedValues()
    {
        auto repo = [](const char* json) { return dec::parse<CMRepo>(QByteArray(json)).value(); };
        QCOMPARE(repo(R"({"id":7,"name":"api","cloneUrl":"u"})").ownerName(), QString());
        QCOMPARE(repo(R"({"id":7,"name":"api","cloneUrl":"u","owner":"","fullName":"acme/api"})").ownerName(), QString());
        QCOMPARE(repo(R"({"id":7,"name":"api","cloneUrl":"u","fullName":"acme/api/x"})").ownerName(), QStringLiteral("acme"));
        QCOMPARE(repo(R"({"id":7,"name":"api","cloneUrl":"u","fullName":"/api"})").ownerName(), QString());
        QCOMPARE(repo(R"({"id":7,"name":"api","cloneUrl":"u","fullName":"solo"})").ownerName(), QStringLiteral("solo"));

        auto loc = [](const char* json) { return dec::parse<CMLocation>(QByteArray(json)).value(); };
        QCOMPARE(loc(R"({"name":"x"})").key(), QStringLiteral("default"));
        const CMLocation empty = loc(R"({"id":"","name":"x"})");
        QCOMPARE(empty.key(), QString());
        QVERIFY(empty.id.has_value()); // sent as "", not null

        QCOMPARE(CreateMenuModel::repoSubtitle(repo(R"({"id":1,"name":"a","cloneUrl":"u"})")), QStringLiteral("No description"));
        QCOMPARE(CreateMenuModel::repoSubtitle(repo(R"({"id":1,"name":"a","cloneUrl":"u","description":"","language":"Go"})")),
                 QStringLiteral("Go"));
        QCOMPARE(CreateMenuModel::repoSubtitle(repo(R"({"id":1,"name":"a","cloneUrl":"u","description":"D","language":"Go"})")),
                 QStringLiteral("D"));
    }

    void generatedName()
    {
        QCOMPARE(CreateMenuModel::base36(1700000000000), QStringLiteral("loyw3v28"));
        QCOMPARE(CreateMenuModel::databaseName(QStringLiteral("postgresql"), 1700000000000),
                 QStringLiteral("postgresql-loyw3v28"));
        QCOMPARE(CreateMenuModel::base36(0), QStringLiteral("0"));
        QCOMPARE(CreateMenuModel::base36(35), QStringLiteral("z"));
        QCOMPARE(CreateMenuModel::base36(36), QStringLiteral("10"));
        QCOMPARE(CreateMenuModel::base36(std::numeric_limits<qint64>::min()), QStringLiteral("-1y2p0ij32e8e8"));
        QCOMPARE(Text::trimHorizontal(QStringLiteral(" \t\u00A0a b\n \t")), QStringLiteral("a b\n"));
    }

    // ---- settings: the form's steps and costs, the request kit's texts ----------

    void nearestStep_data()
    {
        QTest::addColumn<double>("cpu");
        QTest::addColumn<double>("mem");
        QTest::addColumn<int>("cpuIdx");
        QTest::addColumn<int>("memIdx");
        QTest::newRow("between, lower nearer") << 0.75 << 768.0 << 0 << 0;
        QTest::newRow("tie goes to the lower step") << 3.0 << 3072.0 << 2 << 2;
        QTest::newRow("above the largest") << 100.0 << 32768.0 << 9 << 6;
        QTest::newRow("zero keeps the position") << 0.0 << 0.0 << 4 << 3;
        QTest::newRow("negative keeps the position") << -2.0 << -1.0 << 4 << 3;
    }

    void nearestStep()
    {
        QFETCH(double, cpu);
        QFETCH(double, mem);
        SettingsForm f;
        f.cpuIdx = 4;
        f.memIdx = 3;
        SFService s;
        s.cpuLimit = cpu;
        s.memoryLimit = mem;
        f.apply(s);
        QTEST(f.cpuIdx, "cpuIdx");
        QTEST(f.memIdx, "memIdx");
    }

    void costTexts()
    {
        SettingsForm f;
        QCOMPARE(QString::asprintf("%.2f", f.fullMo()), QStringLiteral("29.98"));
        f.cpuIdx = 9;
        f.memIdx = 6;
        QCOMPARE(QString::asprintf("%.2f", f.fullMo()), QStringLiteral("1439.08"));
        Metrics m{true, 1024.0, 50.0, std::nullopt};
        QCOMPARE(QString::asprintf("%.2f", *SettingsForm::liveFrom(m)), QStringLiteral("39.96"));
        QVERIFY(!SettingsForm::liveFrom(Metrics{false, 1024.0, 50.0, std::nullopt}));
        QCOMPARE(SFSteps::cpuLabel(0.5), QStringLiteral("0.5 vCPU"));
        QCOMPARE(SFSteps::memLabel(24576), QStringLiteral("24 GB"));
        QCOMPARE(SFSteps::memLabel(512), QStringLiteral("512 MB"));
    }

    void message_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("message") << 400 << QByteArray("{\"message\":\"Bad name\"}") << "Bad name";
        QTest::newRow("empty message wins over error") << 400 << QByteArray("{\"message\":\"\",\"error\":\"x\"}")
                                                       << "Request failed (400).";
        QTest::newRow("number message, error string") << 400 << QByteArray("{\"message\":5,\"error\":\"Nope\"}") << "Nope";
        QTest::newRow("403 empty") << 403 << QByteArray() << "This account is not allowed to do that.";
        QTest::newRow("403 error") << 403 << QByteArray("{\"error\":\"Owners only\"}") << "Owners only";
        QTest::newRow("401 whatever the body") << 401 << QByteArray("{\"message\":\"x\"}")
                                               << "Your session has ended. Sign in again.";
        QTest::newRow("502 html") << 502 << QByteArray("<html>bad gateway</html>") << "Request failed (502).";
        QTest::newRow("status 0") << 0 << QByteArray() << "Request failed (0).";
        QByteArray big = "{\"pad\":\"" + QByteArray(70000, 'a') + "\",\"message\":\"late\"}";
        QTest::newRow("object past 64 KB") << 500 << big << "Request failed (500).";
    }

    void message()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QTEST(API::check(HttpReply{status, body, {}}, ErrorRule::ServiceConfig)->text(), "text");
    }

    void decodeRules()
    {
        const QString path = QStringLiteral("/projects/a/services/b?x=1");
        QCOMPARE(API::decodeBody<SFResourcesReply>(path, QByteArray()).error().text(),
                 QStringLiteral("Unexpected response from /projects/a/services/b."));
        QVERIFY(API::decodeBody<SFResourcesReply>(path, QByteArray(), true).ok());
        QVERIFY(!API::decodeBody<std::optional<Metrics>>(path, "null").value().has_value());
        QVERIFY(!API::decodeBody<Metrics>(path, "null").ok());
        QVERIFY(!API::decodeBody<SFServiceResponse>(path, "{\"service\":{\"id\":\"1\",\"name\":\"n\"}}").ok());
        const auto s = API::decodeBody<SFServiceResponse>(path, "{\"service\":{\"id\":\"1\",\"name\":\"n\",\"slug\":\"s\",\"port\":null}}");
        QVERIFY(s.ok() && !s.value().service.port && !s.value().service.envVariables);
        QCOMPARE(SFNet::enc(QStringLiteral("a b&c/é-_.~")), QStringLiteral("a%20b%26c%2F%C3%A9-_.~"));
        QCOMPARE(SFNet::text(APIError::http(500, QString()), QStringLiteral("Failed")), QStringLiteral("Request failed (500)."));
        QCOMPARE(SFNet::text(APIError::badUrl(QStringLiteral("/x/..")), QStringLiteral("Failed")), QStringLiteral("Invalid name"));
    }

    // ---- security and mesh: the protection form, the policy text -----------------

    void saveBodyHoldsOnlyWhatIsSet()
    {
        SecurityForm f;
        f.adopt(SFProtection{});
        QCOMPARE(f.body(*f.p), json("{\"countries\":[],\"ipList\":[]}"));
        // Shown defaults are not stored.
        QCOMPARE(f.number(SecurityForm::Number::Rpm), 60);
        QCOMPARE(f.number(SecurityForm::Number::Burst), 20);
        QCOMPARE(f.mode(SecurityForm::Mode::Geo), QStringLiteral("off"));
        f.setNumber(SecurityForm::Number::Rpm, 60); // set by the user: sent, even at the default
        f.setNumber(SecurityForm::Number::Burst, -5);
        f.setFlag(SecurityForm::Flag::Noindex, true);
        f.toggleMethod(QStringLiteral("PUT"));
        f.countriesText = QStringLiteral(" ru ,cn,, kp\t, RU");
        f.ipText = QStringLiteral("\n 10.0.0.1 \n\n192.168.0.0/16\n");
        QCOMPARE(f.body(*f.p),
                 json("{\"countries\":[\"RU\",\"CN\",\"KP\",\"RU\"],\"ipList\":[\"10.0.0.1\",\"192.168.0.0/16\"],\n                          \"rateLimitRpm\":60,\"rateLimitBurst\":1,\"noindex\":true,\"allowedMethods\":[\"PUT\"]}"));
        f.toggleMethod(QStringLiteral("PUT"));
        QCOMPARE(f.body(*f.p).value("allowedMethods").toArray(), QJsonArray{}); // empty, not absent
        // Without a record nothing changes.
        SecurityForm none;
        none.setFlag(SecurityForm::Flag::Enabled, true);
        none.toggleMethod(QStringLiteral("GET"));
        QVERIFY(!none.p);
    }

    void methodsKeepServerOrderThenClicks()
    {
        SecurityForm f;
        SFProtection p;
        p.allowedMethods = QList<QString>{"POST", "GET", "POST"};
        f.adopt(p);
        f.toggleMethod(QStringLiteral("DELETE"));
        f.toggleMethod(QStringLiteral("POST")); // every occurrence goes
        QCOMPARE(*f.p->allowedMethods, (QList<QString>{"GET", "DELETE"}));
    }

    void saveReplyWithoutRecordKeepsTheListsJustSent()
    {
        SecurityForm f;
        SFProtection p;
        p.countries = QList<QString>{"RU"};
        p.ipList = QList<QString>{"1.1.1.1"};
        f.adopt(p);
        f.countriesText = QStringLiteral("cn, kp");
        f.ipText = QStringLiteral("2.2.2.2");
        const SFProtection snap = *f.p;
        const QJsonObject sent = f.body(snap);
        f.applySaved(SFProtectionResponse{}, snap, sent);
        QCOMPARE(f.countriesText, QStringLiteral("CN, KP"));
        QCOMPARE(f.ipText, QStringLiteral("2.2.2.2"));
        // The next save sends them again, not the old ones.
        QCOMPARE(f.body(*f.p).value("countries").toArray(), (QJsonArray{"CN", "KP"}));
    }

    void protectionDecodingIsStrict()
    {
        QVERIFY(dec::parse<SFProtectionResponse>("{}"));
        QVERIFY(!dec::parse<SFProtectionResponse>("{\"protection\":{\"rateLimitRpm\":\"60\"}}"));
        const auto r = dec::parse<SFProtectionResponse>("{\"protection\":{\"enabled\":true,\"geoMode\":\"weird\"}}");
        QVERIFY(r && r->protection);
        QCOMPARE(r->protection->geoMode, std::optional<QString>(QStringLiteral("weird")));
        QVERIFY(!r->protection->countries);
    }

    void stripRemovesCommentsAndTrailingCommas_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("slashes in string") << QStringLiteral("{\"a\":\"https://x\"} // c") << QStringLiteral("{\"a\":\"https://x\"} \n");
        QTest::newRow("escaped quote") << QStringLiteral("{\"a\":\"x\\\"//y\"}") << QStringLiteral("{\"a\":\"x\\\"//y\"}");
        QTest::newRow("open block") << QStringLiteral("{} /* never") << QStringLiteral("{}  ");
        QTest::newRow("star of opening") << QStringLiteral("a/*/b*/c") << QStringLiteral("a c");
        QTest::newRow("line comment") << QStringLiteral("a// x\nb") << QStringLiteral("a\nb");
        QTest::newRow("trailing commas") << QStringLiteral("[1, \n ]{\"a\":1 ,}") << QStringLiteral("[1 \n ]{\"a\":1 }");
        QTest::newRow("comma kept") << QStringLiteral("[1,2],") << QStringLiteral("[1,2],");
        QTest::newRow("comma in string") << QStringLiteral("{\"a\":\",}\"}") << QStringLiteral("{\"a\":\",}\"}");
        QTest::newRow("lone slash") << QStringLiteral("a/b/") << QStringLiteral("a/b/");
    }

    void stripRemovesCommentsAndTrailingCommas()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(SFMeshPolicyText::strip(in), out);
    }

    void tagOwnersListsPolicyTags_data()
    {
        QTest::addColumn<std::optional<QString>>("policy");
        QTest::addColumn<std::optional<QString>>("pending");
        QTest::addColumn<QStringList>("tags");
        const QString p = QStringLiteral("{\n // owners\n \"tagOwners\": {\"tag:web\": [], \"tag:Db\": [], \"tag:wait\": [],},\n}");
        QTest::newRow("absent") << std::optional<QString>() << std::optional<QString>() << QStringList{};
        QTest::newRow("empty") << std::optional<QString>(QString()) << std::optional<QString>() << QStringList{};
        QTest::newRow("not json") << std::optional<QString>(QStringLiteral("tagOwners:")) << std::optional<QString>()
                                  << QStringList{};
        QTest::newRow("list") << std::optional<QString>(QStringLiteral("[{\"tagOwners\":{\"a\":1}}]"))
                              << std::optional<QString>() << QStringList{};
        QTest::newRow("no tagOwners") << std::optional<QString>(QStringLiteral("{\"acls\":[]}")) << std::optional<QString>()
                                      << QStringList{};
        QTest::newRow("pending dropped") << std::optional<QString>(p) << std::optional<QString>(QStringLiteral("tag:wait"))
                                         << QStringList{"tag:Db", "tag:web"};
        QTest::newRow("all sorted") << std::optional<QString>(p) << std::optional<QString>()
                                    << QStringList{"tag:Db", "tag:wait", "tag:web"};
    }

    void tagOwnersListsPolicyTags()
    {
        QFETCH(std::optional<QString>, policy);
        QFETCH(std::optional<QString>, pending);
        QFETCH(QStringList, tags);
        QCOMPARE(SFMeshPolicyText::tagOwners(policy, pending), tags);
    }

    // ---- storage ----------------------------------------------------------

    // The retention field commits again when a redraw takes its focus away:
    // only an open editor takes the value, kept within 1–90 days.
    void retentionEditorTakesValuesOnlyWhileOpen()
    {
        StorageModel model(context(), nullptr);
        model.editRetention(30);
        QVERIFY(!model.retentionEdit());
        model.setRetentionEdit(7);
        model.editRetention(120);
        QCOMPARE(model.retentionEdit(), std::optional<qint64>(90));
        model.editRetention(0);
        QCOMPARE(model.retentionEdit(), std::optional<qint64>(1));
        model.setRetentionEdit(std::nullopt);
        model.editRetention(12);
        QVERIFY(!model.retentionEdit());
    }

    void snapshotDownloadEnds_data()
    {
        QTest::addColumn<std::optional<QString>>("problem");
        QTest::addColumn<std::optional<QString>>("notice");
        QTest::newRow("written") << std::optional<QString>()
                                 << std::optional<QString>(QStringLiteral("Snapshot saved to data-1.tar.gz."));
        QTest::newRow("failed") << std::optional<QString>(QStringLiteral("Download failed"))
                                << std::optional<QString>();
    }
    void snapshotDownloadEnds()
    {
        QFETCH(std::optional<QString>, problem);
        QFETCH(std::optional<QString>, notice);
        StorageModel model(context(), nullptr);
        QSignalSpy finished(&model, &StorageModel::actionFinished);
        model.downloadStarted(QStringLiteral("vol-1"));
        QCOMPARE(model.snapBusy(), std::optional<QString>(QStringLiteral("vol-1")));
        model.downloadEnded(QStringLiteral("data-1.tar.gz"), problem);
        QVERIFY(!model.snapBusy());
        QCOMPARE(model.problem(), problem);
        QCOMPARE(model.notice(), notice);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("download"));
    }

    // The add form: the size stays within 1–1000 GB; Create needs a name and
    // a mount path that are not blank (spaces and tabs trimmed).
    void addFormFields()
    {
        StorageModel model(context(), nullptr);
        QSignalSpy top(&model, &StorageModel::topChanged);
        QSignalSpy all(&model, &StorageModel::changed);
        model.setSizeField(5000);
        QCOMPARE(model.sizeField(), qint64(1000));
        model.setSizeField(0);
        QCOMPARE(model.sizeField(), qint64(1));
        QVERIFY(!model.canCreate());
        model.setNameField(QStringLiteral(" \t"));
        QVERIFY(!model.canCreate());
        model.setNameField(QStringLiteral(" uploads "));
        QVERIFY(model.canCreate()); // the mount path starts as "/data"
        model.setMountPathField(QStringLiteral("\u00a0"));
        QVERIFY(!model.canCreate());
        // Typing redraws the form, never the volume cards.
        QCOMPARE(top.size(), 5);
        QCOMPARE(all.size(), 0);
    }

    // ---- monitoring ---------------------------------------------------------

    void daysLine_data()
    {
        QTest::addColumn<Opt>("elapsed");
        QTest::addColumn<Opt>("length");
        QTest::addColumn<QString>("want");
        QTest::newRow("whole length") << Opt(12.345) << Opt(30) << "12.3 of 30 days";
        QTest::newRow("fractional length") << Opt(12.345) << Opt(30.5) << "12.3 of 30.50 days";
        QTest::newRow("absent") << Opt() << Opt() << "0.0 of 0 days";
        // A length no integer holds is written out, never cast.
        QTest::newRow("huge length") << Opt(1) << Opt(1e300) << QString("1.0 of " + Fmt::fixed(1e300, 0) + " days");
        QTest::newRow("infinite length") << Opt(1) << Opt(inf) << "1.0 of — days";
    }

    void daysLine()
    {
        QFETCH(Opt, elapsed);
        QFETCH(Opt, length);
        QFETCH(QString, want);
        QCOMPARE(MonitoringMath::daysLine(PGMonitor::Period{{}, {}, elapsed, length}), want);
    }

    void dailyCost_data()
    {
        QTest::addColumn<OptList>("cumulative");
        QTest::addColumn<QList<double>>("want");
        QTest::newRow("rising") << OptList{1.0, 2.5, 2.5, 4.0} << QList<double>{1.0, 1.5, 0, 1.5};
        QTest::newRow("a day without a total") << OptList{1.0, 2.5, {}, 4.0} << QList<double>{1.0, 1.5, -2.5, 4.0};
        QTest::newRow("none") << OptList{} << QList<double>{};
    }

    void dailyCost()
    {
        QFETCH(OptList, cumulative);
        QFETCH(QList<double>, want);
        QList<PGMonitor::Point> series;
        for (const Opt& c : cumulative)
            series.append(point("2025-03-01", {}, {}, c));
        QCOMPARE(MonitoringMath::dailyCost(series), want);
    }

    void resourceChart()
    {
        QList<PGMonitor::Point> series;
        for (int d = 1; d <= 20; ++d)
            series.append(point(QStringLiteral("2025-03-%1").arg(d, 2, 10, QLatin1Char('0')), d == 16 ? Opt() : Opt(d), 1, {}));
        // 7 of 20 days: the first plotted value carries days 1 to 14.
        const MonitoringMath::Chart week = MonitoringMath::resourceChart(series, 7);
        QCOMPARE(week.dates.size(), 7);
        QCOMPARE(week.dates.first(), QDate(2025, 3, 14));
        QCOMPARE(week.series.at(0).first(), Opt(105));           // 1 + ... + 14
        QCOMPARE(week.series.at(0).at(1), Opt(120));             // + 15
        QCOMPARE(week.series.at(0).at(2), Opt(120));             // day 16 has no value: flat
        QCOMPARE(week.series.at(0).last(), Opt(210 - 16));       // every day but the 16th
        QCOMPARE(week.series.at(1).last(), Opt(20));
        // 30 days of 12: all of them, no base.
        const MonitoringMath::Chart all = MonitoringMath::resourceChart(series.mid(0, 12), 30);
        QCOMPARE(all.dates.size(), 12);
        QCOMPARE(all.series.at(0).first(), Opt(1));
        // A day that does not read is left out with its values.
        series[19].date = QStringLiteral("soon");
        const MonitoringMath::Chart cut = MonitoringMath::resourceChart(series, 7);
        QCOMPARE(cut.dates.size(), 6);
        QCOMPARE(cut.series.at(0).size(), 6);
        QCOMPARE(cut.dates.last(), QDate(2025, 3, 19));
    }

    void costChart()
    {
        QList<PGMonitor::Point> series;
        for (int d = 1; d <= 15; ++d)
            series.append(point(QStringLiteral("2025-03-%1").arg(d, 2, 10, QLatin1Char('0')), {}, {}, d * 2.0));
        QList<PGMonitor::Proj> proj;
        for (int d = 16; d <= 25; ++d)
            proj.append({QStringLiteral("2025-03-%1").arg(d), d == 20 ? Opt() : Opt(d * 2.5)});
        const MonitoringMath::Chart c = MonitoringMath::costChart(series, proj, 15);
        QCOMPARE(c.dates.size(), 25);
        const OptList soFar = c.series.at(0), projected = c.series.at(1);
        for (int i = 0; i < 25; ++i) {
            QCOMPARE(soFar.at(i).has_value(), i < 15);
            QCOMPARE(projected.at(i).has_value(), i >= 14);
        }
        QCOMPARE(projected.at(14), soFar.at(14)); // joined on the last measured day
        QCOMPARE(projected.at(19), Opt(0));        // an absent projected cost counts as 0
        // No projection: nothing projected at all.
        const MonitoringMath::Chart bare = MonitoringMath::costChart(series, {}, 7);
        QCOMPARE(bare.dates.size(), 7);
        QVERIFY(std::none_of(bare.series.at(1).begin(), bare.series.at(1).end(), [](const Opt& v) { return v.has_value(); }));
        // No measured days: the projection starts on its own first day.
        const MonitoringMath::Chart ahead = MonitoringMath::costChart({}, proj, 7);
        QCOMPARE(ahead.dates.size(), 10);
        QCOMPARE(ahead.series.at(1).first(), Opt(40));
    }

    void consumers_data()
    {
        QTest::addColumn<OptList>("minutes");
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QList<double>>("bars");
        QTest::newRow("three to one") << OptList{300, 100} << QStringList{"75%", "25%"} << QList<double>{1, 1.0 / 3};
        QTest::newRow("below one is raised") << OptList{0.5} << QStringList{"50%"} << QList<double>{0.5};
        QTest::newRow("no minutes") << OptList{100, {}} << QStringList{"100%", "0%"} << QList<double>{1, 0.02};
        QTest::newRow("halves round away") << OptList{1, 1, 2, 4} << QStringList{"13%", "13%", "25%", "50%"}
                                          << QList<double>{0.25, 0.25, 0.5, 1};
        // Shares that no integer holds are never cast.
        QTest::newRow("infinite") << OptList{inf, 1} << QStringList{"—", "0%"} << QList<double>{0.02, 0.02};
        // A negative entry counts as nothing: it never lifts the others past 100%.
        QTest::newRow("negative") << OptList{1000, 999, -1998.5} << QStringList{"50%", "50%", "0%"}
                                  << QList<double>{1, 0.999, 0.02};
    }

    void consumers()
    {
        QFETCH(OptList, minutes);
        QFETCH(QStringList, shares);
        QFETCH(QList<double>, bars);
        QList<PGMonitor::Consumer> list;
        for (const Opt& m : minutes)
            list.append({QStringLiteral("p"), m});
        const QList<MonitoringMath::ConsumerRow> rows = MonitoringMath::consumerRows(list);
        QCOMPARE(rows.size(), shares.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i).share, shares.at(i));
            QVERIFY2(std::fabs(rows.at(i).bar - bars.at(i)) < 1e-9, qPrintable(QString::number(rows.at(i).bar)));
        }
    }

    void filtering()
    {
        const QList<PGMonitor::Project> all{
            project("a", "my-web-app", 5, many(2, 0)),
            project("b", "Website", 5, many(0, 1)),
            project("c", "Backend", {}, {resource("x", QStringLiteral("DB"), QStringLiteral("deleted"))}),
            project("d", "Empty", 9, {}, false),
            project("e", "two words", 1, {resource("y", std::nullopt)}),
        };
        QCOMPARE(names(MonitoringMath::filtered(all, "WEB", "all", true)), QStringList({"my-web-app", "Website"}));
        QCOMPARE(names(MonitoringMath::filtered(all, " ", "all", true)), QStringList({"two words"}));
        QCOMPARE(names(MonitoringMath::filtered(all, "x", "all", true)), QStringList()); // resource names are not searched
        QCOMPARE(names(MonitoringMath::filtered(all, "", "DB", true)), QStringList({"Website", "Backend"}));
        QCOMPARE(names(MonitoringMath::filtered(all, "", "SVC", true)), QStringList({"my-web-app"}));
        QCOMPARE(names(MonitoringMath::filtered(all, "", "svc", true)), QStringList()); // compared exactly
        // Stable in both directions; no cost sorts as 0.
        QCOMPARE(names(MonitoringMath::filtered(all, "", "all", true)),
                 QStringList({"Empty", "my-web-app", "Website", "two words", "Backend"}));
        QCOMPARE(names(MonitoringMath::filtered(all, "", "all", false)),
                 QStringList({"Backend", "two words", "my-web-app", "Website", "Empty"}));
    }

    void tableFigures()
    {
        const QList<PGMonitor::Project> all{project("a", "A", 300), project("b", "B", 100), project("c", "C", {})};
        const double total = MonitoringMath::total(all);
        QCOMPARE(total, 400.0);
        QCOMPARE(MonitoringMath::share(all.at(0), total), 0.75);
        QCOMPARE(MonitoringMath::shareTip(0.25), QStringLiteral("25.0% of total"));
        QCOMPARE(MonitoringMath::countLine(3, 12, 1234.5), QStringLiteral("3 of 12 · $1,234.50 total"));
        QCOMPARE(MonitoringMath::countLine(0, 0, 0), QStringLiteral("0 of 0 · $0.00 total"));
        // Every cost 0: shares 0, each bar at its floor.
        const QList<PGMonitor::Project> zero{project("a", "A", 0), project("b", "B", {})};
        QCOMPARE(MonitoringMath::share(zero.at(0), MonitoringMath::total(zero)), 0.0);
        QCOMPARE(MonitoringMath::shareTip(0), QStringLiteral("0.0% of total"));
        QCOMPARE(MonitoringMath::shareBarWidth(0, 124), 2.0);
        // Costs below zero: no share passes the whole, none is negative.
        const QList<PGMonitor::Project> credit{project("a", "A", 1000), project("b", "B", -999.5)};
        QCOMPARE(MonitoringMath::share(credit.at(0), MonitoringMath::total(credit)), 1.0);
        QCOMPARE(MonitoringMath::share(credit.at(1), MonitoringMath::total(credit)), 0.0);
        QCOMPARE(MonitoringMath::share(credit.at(0), -5), 0.0);
        QCOMPARE(MonitoringMath::shareBarWidth(0.5, 124), 62.0);
        QCOMPARE(MonitoringMath::shareBarWidth(notANumber, 1000), 15.0);

        PGMonitor::Project p = project("a", "ápple", 1);
        QCOMPARE(MonitoringMath::resourceCounts(p), QStringLiteral("0 services · 0 databases"));
        p.services = 1;
        p.databases = 1;
        QCOMPARE(MonitoringMath::resourceCounts(p), QStringLiteral("1 service · 1 database"));
        QCOMPARE(MonitoringMath::initial(p.projectName), QStringLiteral("Á"));
        QCOMPARE(MonitoringMath::initial(QString::fromUtf8("e\u0301clair")), QString::fromUtf8("E\u0301"));
        QCOMPARE(MonitoringMath::initial(QString()), QString());

        QVERIFY(!MonitoringMath::transfer(p));
        p.transferTo = QStringLiteral("jo");
        QVERIFY(!MonitoringMath::transfer(p)); // a handle alone is no pending transfer
        p.transferPending = true;
        QCOMPARE(MonitoringMath::transfer(p)->text, QStringLiteral("TRANSFER → @jo"));
        QCOMPARE(MonitoringMath::transfer(p)->tip, QStringLiteral("Transfer pending → @jo"));
        p.transferTo.reset();
        QCOMPARE(MonitoringMath::transfer(p)->text, QStringLiteral("TRANSFER"));
        QCOMPARE(MonitoringMath::transfer(p)->tip, QStringLiteral("Transfer pending"));
    }

    void resourceList()
    {
        const PGMonitor::Project big = project("p", "P", 1, many(10, 3));
        QCOMPARE(MonitoringMath::resources(big, "DB").size(), 3);
        QCOMPARE(MonitoringMath::visible(MonitoringMath::resources(big, "all"), false).size(), 8);
        QCOMPARE(MonitoringMath::visible(MonitoringMath::resources(big, "all"), true).size(), 13);
        QCOMPARE(MonitoringMath::showAllLabel(8, false), std::optional<QString>());
        QCOMPARE(MonitoringMath::showAllLabel(9, false), std::optional<QString>(QStringLiteral("Show all 9 resources")));
        QCOMPARE(MonitoringMath::showAllLabel(9, true), std::optional<QString>(QStringLiteral("Show fewer")));
        QCOMPARE(MonitoringMath::emptyText("DB"), QStringLiteral("No databases in this project."));
        QCOMPARE(MonitoringMath::emptyText("SVC"), QStringLiteral("No services in this project."));
        QCOMPARE(MonitoringMath::emptyText("all"), QStringLiteral("No resources in this project."));

        QVERIFY(resource("a", QStringLiteral("SVC"), QStringLiteral("deleted")).isDeleted());
        QVERIFY(resource("a", QStringLiteral("SVC"), QStringLiteral("running"), QStringLiteral("x")).isDeleted());
        QVERIFY(!resource("a", QStringLiteral("SVC"), QStringLiteral("stopped")).isDeleted());
        QCOMPARE(MonitoringMath::deletedTip(resource("a", {}, QStringLiteral("deleted"))), QString());
        QCOMPARE(MonitoringMath::deletedTip(resource("a", {}, {}, QStringLiteral("2026-03-03T12:00:00Z"))),
                 QStringLiteral("Deleted Mar 3, 2026"));
        QCOMPARE(MonitoringMath::deletedTip(resource("a", {}, {}, QStringLiteral("yesterday"))), QStringLiteral("Deleted —"));
    }

    // ---- logs: levels and the line store -----------------------------------------

    void classify_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SOLevel>("level");
        QTest::newRow("marker error") << "[ERROR] x passed" << SOLevel::Error;
        QTest::newRow("marker abort") << "[ABORT]" << SOLevel::Error;
        QTest::newRow("marker in lower case is a word") << "[error] x" << SOLevel::Error;
        QTest::newRow("failed word") << "Build FAILED." << SOLevel::Error;
        QTest::newRow("plural is not the word") << "2 fails, 3 errors" << SOLevel::Info;
        QTest::newRow("digit after") << "panic2" << SOLevel::Info;
        QTest::newRow("underscore after") << "fatal_flag" << SOLevel::Info;
        QTest::newRow("warning") << "Warning: disk" << SOLevel::Warn;
        QTest::newRow("warn") << "warn x" << SOLevel::Warn;
        QTest::newRow("deprecat whole word only") << "deprecated flag" << SOLevel::Info;
        QTest::newRow("health and warning") << "[HEALTH] warning" << SOLevel::Warn;
        QTest::newRow("health") << "[HEALTH] ok" << SOLevel::Success;
        QTest::newRow("passed") << "tests passed" << SOLevel::Success;
        QTest::newRow("check spaced") << QString::fromUtf8("build \u2713 done") << SOLevel::Info;
        QTest::newRow("check between letters") << QString::fromUtf8("a\u2713b") << SOLevel::Success;
        QTest::newRow("cross between letters") << QString::fromUtf8("a\u2717b") << SOLevel::Error;
        QTest::newRow("accented letter before") << QString::fromUtf8("éfailed") << SOLevel::Info;
        QTest::newRow("plain") << "GET / 200" << SOLevel::Info;
        QTest::newRow("empty") << "" << SOLevel::Info;
    }

    void classify()
    {
        QFETCH(QString, text);
        QFETCH(SOLevel, level);
        QCOMPARE(SOLevels::classify(text), level);
        // The store's fast path for ASCII lines agrees.
        SOLogStore store;
        store.setText(text);
        QCOMPARE(store.level(0), level);
    }

    void levelRawValues()
    {
        QCOMPARE(SOLevels::fromRaw(QStringLiteral("warn")), SOLevel::Warn);
        QVERIFY(!SOLevels::fromRaw(QStringLiteral("Error")));
        QVERIFY(!SOLevels::fromRaw(QStringLiteral("warning")));
        QCOMPARE(SOLevels::label(SOLevel::All), QStringLiteral("All Levels"));
    }

    void storeSplitsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty text is one empty line") << "" << QStringList{""};
        QTest::newRow("final line feed") << "a\n" << QStringList{"a", ""};
        QTest::newRow("carriage returns stay") << "a\r\nb\r" << QStringList{"a\r", "b\r"};
        QTest::newRow("utf-8") << QString::fromUtf8("café\n€") << QStringList{QString::fromUtf8("café"), QString::fromUtf8("€")};
    }

    void storeSplitsLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        SOLogStore s;
        s.setText(text);
        QCOMPARE(s.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(s.line(i), lines.at(i));
    }

    void storeCountsAndFilters()
    {
        SOLogStore s;
        s.setText(QString::fromUtf8("error one\n  \t\nwarning two\n\u00a0\nÉCHEC error\nfine\r\nERROR three"));
        QCOMPARE(s.size(), 7);
        QCOMPARE(s.count(SOLevel::Error), 3);
        QCOMPARE(s.count(SOLevel::Warn), 1);
        QCOMPARE(s.count(SOLevel::Info), 1); // "fine\r": a carriage return is not blank; the blank lines count nowhere
        QCOMPARE(s.filter(SOLevel::All, QString()).size(), size_t(7));
        QCOMPARE(s.filter(SOLevel::Error, QString()), (std::vector<quint32>{0, 4, 6}));
        QCOMPARE(s.filter(SOLevel::All, QStringLiteral("ErRoR")), (std::vector<quint32>{0, 4, 6}));
        QCOMPARE(s.filter(SOLevel::Warn, QStringLiteral("error")), std::vector<quint32>{});
        QCOMPARE(s.filter(SOLevel::All, QString::fromUtf8("échec")), std::vector<quint32>{4});
        QCOMPARE(s.filter(SOLevel::All, QStringLiteral("  ")), std::vector<quint32>{1});
        QCOMPARE(s.firstOf(SOLevel::Error), 0);
        QCOMPARE(s.firstOf(SOLevel::Success), -1);
    }

    void storeRingKeepsNumbers()
    {
        SOLogStore s;
        s.setCapacity(SOLogStore::ChunkLines);
        for (qsizetype i = 0; i < SOLogStore::ChunkLines * 2 + 5; ++i)
            s.appendLine(QStringLiteral("line %1").arg(i));
        QVERIFY(s.size() <= SOLogStore::ChunkLines + 5);
        QCOMPARE(s.firstNumber() + s.size(), SOLogStore::ChunkLines * 2 + 5);
        QCOMPARE(s.line(s.size() - 1), QStringLiteral("line %1").arg(SOLogStore::ChunkLines * 2 + 4));
        QCOMPARE(s.count(SOLevel::Info), s.size());
        // A match that spans the end of one line and the start of the next is no match.
        SOLogStore t;
        t.setText(QStringLiteral("ab\ncd"));
        QVERIFY(t.filter(SOLevel::All, QStringLiteral("b\nc")).empty());
        QVERIFY(t.filter(SOLevel::All, QStringLiteral("bc")).empty());
    }

    // ---- the variables' text: reading, writing and the raw save's plan ----

    void parseReadsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Pairs>("pairs");
        QTest::newRow("empty") << QString() << Pairs{};
        QTest::newRow("comments and blanks") << QStringLiteral("  \n# A=1\n   # B=2\n\t\n") << Pairs{};
        QTest::newRow("skipped forms") << QStringLiteral("novalue\n=x\n  =y\nA=1") << Pairs{{"A", "1"}};
        QTest::newRow("key trimmed, value kept") << QStringLiteral(" KEY = value ") << Pairs{{"KEY", " value "}};
        QTest::newRow("further equals") << QStringLiteral("URL=a=b=c") << Pairs{{"URL", "a=b=c"}};
        QTest::newRow("crlf") << QStringLiteral("A=1\r\nB=2\r\n") << Pairs{{"A", "1"}, {"B", "2"}};
        QTest::newRow("inner cr stays") << QStringLiteral("A=1\r2") << Pairs{{"A", "1\r2"}};
        QTest::newRow("quotes once") << QStringLiteral("A=\"\"\nB=\"\nC='x'\nD=\"x'\nE= \"x\"\nF=\"\"x\"\"")
                                     << Pairs{{"A", ""}, {"B", "\""}, {"C", "x"}, {"D", "\"x'"}, {"E", " \"x\""}, {"F", "\"x\""}};
        QTest::newRow("repeated key") << QStringLiteral("A=1\nA=2") << Pairs{{"A", "1"}, {"A", "2"}};
    }

    void parseReadsLines()
    {
        QFETCH(QString, text);
        QFETCH(Pairs, pairs);
        QCOMPARE(VariablesText::parse(text), pairs);
    }

    void toTextRoundTrips_data()
    {
        QTest::addColumn<QList<SFEnvVar>>("vars");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QList<SFEnvVar>{} << QString();
        QTest::newRow("plain and secret") << QList<SFEnvVar>{var("A", "1"), var("S", "hidden", true), {std::nullopt, "N", std::nullopt, std::nullopt}}
                                          << QStringLiteral("A=1\nS=\nN=");
        QTest::newRow("spaces and equals") << QList<SFEnvVar>{var("A", " x = y ")} << QStringLiteral("A= x = y ");
        // A value in quotes gets one more pair, so reading it back keeps them.
        QTest::newRow("quoted value") << QList<SFEnvVar>{var("A", "\"x\""), var("B", "'y'"), var("C", "\"")}
                                      << QStringLiteral("A=\"\"x\"\"\nB=''y''\nC=\"");
    }

    void toTextRoundTrips()
    {
        QFETCH(QList<SFEnvVar>, vars);
        QFETCH(QString, text);
        QCOMPARE(VariablesText::toText(vars), text);
        // Reading the text back gives every plain value unchanged.
        const Pairs back = VariablesText::parse(text);
        QCOMPARE(back.size(), vars.size());
        for (qsizetype i = 0; i < vars.size(); ++i) {
            QCOMPARE(back.at(i).key, vars.at(i).key);
            if (!vars.at(i).isSecret.value_or(false))
                QCOMPARE(back.at(i).value, vars.at(i).value.value_or(QString()));
        }
    }

    void keyFilterKeepsAsciiNameCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::newRow("dashes and dots") << QStringLiteral("my-key.1") << QStringLiteral("MYKEY1");
        QTest::newRow("symbols only") << QStringLiteral("-./ $%") << QString();
        QTest::newRow("accented") << QStringLiteral("café_x") << QStringLiteral("CAF_X");
        QTest::newRow("sharp s") << QStringLiteral("straße") << QStringLiteral("STRASSE");
        QTest::newRow("digit first") << QStringLiteral("1abc") << QStringLiteral("1ABC");
    }

    void keyFilterKeepsAsciiNameCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QCOMPARE(VariablesText::keyFilter(typed), key);
    }

    void decodingNeedsKey()
    {
        QVERIFY(!dec::parse<SFServiceResponse>(
            "{\"service\":{\"id\":\"1\",\"name\":\"a\",\"slug\":\"a\",\"envVariables\":[{\"value\":\"x\"}]}}"));
        const auto ok = dec::parse<SFServiceResponse>(
            "{\"service\":{\"id\":\"1\",\"name\":\"a\",\"slug\":\"a\",\"envVariables\":[{\"key\":\"A\",\"isSecret\":null}]}}");
        QVERIFY(ok);
        QVERIFY(!ok->service.envVariables->first().isSecret.value_or(false));
    }

    void planSendsLastValueOfRepeatedKeyOnce()
    {
        const QList<SFEnvVar> vars{var("A", "1"), var("S", "x", true)};
        const auto p = VariablesText::plan(vars, QStringLiteral("A=1\nS="), QStringLiteral("A=2\nA=3\nS=\nS=new"));
        QVERIFY(!p.refusal);
        QCOMPARE(p.posts, (QList<VariablesText::Plan::Post>{{"A", "3", false}, {"S", "new", true}}));
        QVERIFY(p.deletes.isEmpty());
        // A variable the text never showed is not deleted.
        const auto q = VariablesText::plan({var("A", "1"), var("#X", "y")}, QStringLiteral("A=1\n#X=y"), QStringLiteral("A=1"));
        QVERIFY(q.posts.isEmpty());
        QVERIFY(q.deletes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPaneModels)
#include "tst_panemodels.moc"
