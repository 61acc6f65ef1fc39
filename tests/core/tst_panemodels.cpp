// The models behind the older panes without widgets: how a plan's card reads
// under the chosen interval, the Settings tab's migration questions, the
// Storage tab's own state (the retention editor, a snapshot download's end,
// the add form's fields), the Settings form's steps and costs with the
// service configuration's error texts, the Security tab's form and the Mesh
// policy text, the create menu's records and derived
// values, the monitoring pane's figures, and the log store with its levels;
// a database's backups (records, texts, clone rules, then the model against
// the local platform: the list, the progress stream, create, restore, delete
// and downloads); the service core's rules and records, its chart math and
// the Overview's, Usage's, Deployments' and Domains' figures; the PR
// previews' rows, expiry texts and action requests.
#include "DBBackupSamples.h"
#include "LocalZone.h"
#include "ModelFixture.h"
#include "MonitoringSamples.h"
#include "Platform.h"
#include "PreviewSamples.h"
#include "Server.h"
#include "ServiceCoreSamples.h"
#include "State.h"
#include "TestWire.h"
#include "core/API.h"
#include "core/APIError.h"
#include "core/Decode.h"
#include "core/Fmt.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/billing/BillingModel.h"
#include "core/create/CreateMenuModel.h"
#include "core/database/DBBackupText.h"
#include "core/database/DBBackupsModel.h"
#include "core/database/DBCloneRules.h"
#include "core/monitoring/MonitoringMath.h"
#include "core/previews/PreviewsModel.h"
#include "core/records/create/CMBranchList.h"
#include "core/records/create/CMCreatedDatabase.h"
#include "core/records/create/CMCreatedService.h"
#include "core/records/create/CMGitHubStatus.h"
#include "core/records/create/CMLocation.h"
#include "core/records/create/CMRepo.h"
#include "core/records/create/CMTemplate.h"
#include "core/records/database/DBAnonColumn.h"
#include "core/records/database/DBCopies.h"
#include "core/records/database/DBPitr.h"
#include "core/records/database/DBSchedule.h"
#include "core/serviceconfig/SFMeshPolicyText.h"
#include "core/serviceconfig/SFNet.h"
#include "core/serviceconfig/SecurityForm.h"
#include "core/serviceconfig/SettingsForm.h"
#include "core/serviceconfig/SettingsModel.h"
#include "core/serviceconfig/VariablesText.h"
#include "core/records/serviceconfig/SFService.h"
#include "core/records/servicecore/SCMetrics.h"
#include "core/records/servicecore/SCService.h"
#include "core/records/servicecore/SCUptime.h"
#include "core/records/servicecore/SCUsage.h"
#include "core/records/servicecore/SCUsageDashboard.h"
#include "core/records/servicecore/SCVolume.h"
#include "core/servicecore/SCChartMath.h"
#include "core/servicecore/SCDeploymentItems.h"
#include "core/servicecore/SCRecentDeployments.h"
#include "core/servicecore/SCDeploymentsModel.h"
#include "core/servicecore/SCDomainsModel.h"
#include "core/servicecore/SCOverviewModel.h"
#include "core/servicecore/SCRules.h"
#include "core/servicecore/SCUsageModel.h"
#include "core/serviceops/SOLevel.h"
#include "core/serviceops/SOLogStore.h"
#include "core/storage/StorageModel.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

// These declarations let the types be stored in a QVariant, which is how the data tables below
// carry a column from a _data slot to QFETCH. They have to stand at global scope, outside the
// anonymous namespace that follows.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(SOLevel)
Q_DECLARE_METATYPE(PGPlans::Plan)
Q_DECLARE_METATYPE(std::optional<CurrentSubscription::Sub>)

using Pairs = QList<VariablesText::Pair>;
// The deployments' model, as its tests name it.
using M = SCDeploymentsModel;

namespace {

// Builds a variable whose secret flag is present even when it is false. A test that needs the flag
// or the value to be absent, as toTextRoundTrips does for "N", has to write the record out by
// hand.
SFEnvVar var(const QString& key, const QString& value, bool secret = false)
{
    return {std::nullopt, key, value, secret};
}

// Derives the credits from the price at 10000 per unit: a price of 20 gives 200000 included
// credits and 20 * 12 * 10000 = 2400000 for a year. The yearly price stays absent unless it is
// passed, which is what the fallback to ten months needs.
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

// The returned optional is filled in every case; a test that wants no subscription writes an empty
// optional itself. The interval inside can be absent on its own, which is a different case and is
// expected to read as monthly.
std::optional<CurrentSubscription::Sub> sub(const QString& planId, std::optional<QString> interval)
{
    CurrentSubscription::Sub s;
    s.plan = planId;
    s.interval = std::move(interval);
    return s;
}

// A context with nothing but a workspace slug and a default node. That is enough for the settings
// and storage tests below, which drive the model's own state and answer its questions without a
// service behind it.
TabContext context()
{
    Workspace w;
    w.slug = QStringLiteral("acme");
    return TabContext::make(w, CanvasNode(), {}, {});
}

// An empty list of resources and no list at all are different inputs here: with withResources
// false the member keeps its default. The filter test uses this for the project "Empty", which is
// found under "all" but under neither kind.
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

// The id doubles as the name. Type, status and deletion time stay absent unless given, so a test
// can set just the one field that makes a resource count as deleted.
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

// Services come first, then databases, with ids s0, s1, ... and d0, d1, ... that stay distinct
// within a project. many(10, 3) gives 13 resources, enough to pass the 8 that a collapsed list
// shows.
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

// Meant for expected values written by hand. Text that is not valid JSON becomes an empty object
// instead of an error, so a typing mistake in an expectation shows up as a comparison with {}.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

SFLocation location(const QString& name)
{
    SFLocation l;
    l.id = QStringLiteral("node-1");
    l.name = name;
    return l;
}

// ---- database backups ----

DBAnonColumn column(const QString& table, const QString& name, std::optional<bool> textLike,
                    std::optional<QString> suggested = std::nullopt, std::optional<bool> generated = std::nullopt)
{
    DBAnonColumn c;
    c.table = table;
    c.column = name;
    c.textLike = textLike;
    c.suggested = std::move(suggested);
    c.generated = generated;
    return c;
}

// Frames one server-sent event: {"phase":"dumping"} becomes a line starting with "data: " and
// ended by an empty line. The compact form matters, since indented JSON would contain line feeds
// and break the event over lines that lack the prefix.
QByteArray line(const QJsonObject& o) { return "data: " + QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n\n"; }

// Each piece becomes a chunk of its own in the order given, so a test decides where the sent bytes
// are divided. Whether the connection closes after the last piece is left at the stream's default;
// tests that need it open set closeAtEnd to false.
lp::Stream sse(QList<QByteArray> pieces, int status = 200)
{
    lp::Stream s;
    s.status = status;
    for (const QByteArray& p : pieces)
        s.chunks.append({0, p});
    return s;
}

// Answers the backups model's question where to save at once, as the kit's
// scripted file chooser answers a view's, and records what it was asked.
class ScriptedSavePath {
public:
    struct Request {
        QString suggestedName;
    };

    // The path stays in force for every later question until it is changed, so a test sets it
    // before the download it belongs to.
    void answerWith(const QString& path) { m_path = path; }
    // An empty path is how a cancelled choice is reported to the model. It remains the answer
    // until answerWith() sets another path.
    void cancelNext() { m_path.clear(); }
    const QList<Request>& requests() const { return m_requests; }

    // The question put over `context`: no answer once it is gone.
    DBBackupsModel::AskSavePath ask(QObject* context)
    {
        // The question is recorded first and answered second, so it counts even if the context is
        // gone. The answer is given inside the call itself, which is why tests can check
        // isDownloading() right after download(). The chooser is captured by plain pointer and has
        // to outlive each function returned here.
        return [this, context = QPointer<QObject>(context)](const QString& suggestedName,
                                                            std::function<void(const QString& path)> done) {
            m_requests.append({suggestedName});
            if (context)
                done(m_path);
        };
    }

private:
    QString m_path;
    // Nothing clears this list, and the chooser lives as long as the test class, so the count runs
    // on from test to test. downloadWritesTheFile() expects a size of 1 and therefore has to be
    // the first test that asks for a path.
    QList<Request> m_requests;
};

// ---- the service core ----

const QString Dash = QString(QChar(0x2014));

// Takes a plain string literal so that the record tests can write JSON inline. The result is empty
// when the text does not fit the record, and the tests use that emptiness as the verdict.
template <class T>
std::optional<T> parse(const char* json)
{
    return dec::parse<T>(QByteArray(json));
}

// A failed probe can still carry a response time. The second argument makes such a check, which
// the bucket tests use to show that the time counts whatever the outcome.
SCUptime::Check check(double ms, bool ok = true) { return {ok, ms, std::nullopt}; }

HttpReply reply(int status, const QByteArray& body) { return {status, body, {}}; }

// The arguments are CPU, memory, disk, but the point is filled memory first. sample(0, 50, 1000)
// therefore means 50 % CPU and 1000 MB at midnight UTC, and the minute moves the time on from
// there. Swapping two of them here would silently exchange the chart's two curves.
SCChartMath::Dated sample(int minute, std::optional<double> cpu, std::optional<double> mem,
                          std::optional<double> disk = std::nullopt)
{
    const QDateTime at = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(minute * 60);
    return {at, {at.toString(Qt::ISODate), mem, cpu, disk}};
}

} // namespace

// One fixture with its signed-in session and local server serves the whole run, and init() resets
// it before every test and table row. The chooser and the temporary directory are not part of that
// reset, so answers, recorded questions and files stay from one test to the next.
class TestPaneModels : public QObject {
    Q_OBJECT

    ModelFixture fx;
    // Shared by all download tests. Each of them sets its answer before it starts a download,
    // because the path of the test before would still be in force.
    ScriptedSavePath chooser;
    // The download tests write here under file names of their own. The directory and what is in it
    // go when the test object is destroyed.
    QTemporaryDir dir;

    const API& api() { return fx.session->api(); }

    // Hands out a model that has not asked the server for anything yet. The caller owns it, so the
    // end of a test's scope is also the end of its model, which downloadOutlivesTheModel() makes
    // use of.
    std::unique_ptr<DBBackupsModel> model()
    {
        auto m = std::make_unique<DBBackupsModel>(base, fx.session.get());
        return m;
    }

    // A model with the list loaded.
    std::unique_ptr<DBBackupsModel> loaded()
    {
        auto m = model();
        m->loadBackups(api());
        // QVERIFY contains a plain return, which does not compile in a function that returns a
        // pointer, so it sits in a lambda of its own. When the wait fails the test is marked as
        // failed, but this function still goes on and returns the model without its list.
        [&] { QVERIFY(waitUntil([&] { return m->loaded(); })); }();
        return m;
    }

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase() makes QtTest skip all the tests, so a fixture without a
        // session is reported once and not by every test that needs it.
        QVERIFY(fx.ready());
        QVERIFY(dir.isValid());
        // Applies to the whole class. downloadOutlivesTheModel() raises it to 20 for its own
        // download and puts it back to 0 when it is done.
        fx.state().backups.downloadEveryMs = 0;
    }
    void cleanupTestCase() { fx.end(); }
    void init() { fx.reset(); }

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

        // The base case: at a monthly interval the price and the credits are the plan's own, 20
        // and 20 * 10000 = 200000. The subscription is to another plan, so this one is not
        // current.
        QTest::newRow("monthly figures") << plan(QStringLiteral("PRO"), 20) << QStringLiteral("monthly") << sub(QStringLiteral("HOBBY"), QStringLiteral("monthly")) << false << 20.0
                                         << 200000.0 << false;
        // A yearly price that the server sends is used as it is. The credits do not follow from
        // it; they are the plan's yearly credits, 20 * 12 * 10000 = 2400000.
        QTest::newRow("yearly price as sent") << plan(QStringLiteral("PRO"), 20, 200.0) << QStringLiteral("yearly") << sub(QStringLiteral("HOBBY"), QStringLiteral("monthly"))
                                              << true << 200.0 << 2400000.0 << false;
        // Without a yearly price the model charges ten monthly ones, 10 * 20 = 200, while the
        // credits still cover twelve months. The result is the same as in the row before, so the
        // two ways of getting the price agree on this plan.
        QTest::newRow("yearly price missing: ten months") << plan(QStringLiteral("PRO"), 20) << QStringLiteral("yearly") << sub(QStringLiteral("HOBBY"), QStringLiteral("monthly"))
                                                          << true << 200.0 << 2400000.0 << false;
        // The price of 0 decides, not the chosen interval: the yearly view is refused and the
        // yearly price of 50 is ignored, leaving 0 for price and credits.
        QTest::newRow("a free plan has no yearly figures") << plan(QStringLiteral("FREE"), 0, 50.0) << QStringLiteral("yearly")
                                                           << sub(QStringLiteral("PRO"), QStringLiteral("monthly")) << false << 0.0 << 0.0 << false;
        QTest::newRow("no subscription: the free plan is current")
            << plan(QStringLiteral("FREE"), 0) << QStringLiteral("yearly") << std::optional<CurrentSubscription::Sub>() << false << 0.0 << 0.0 << true;
        QTest::newRow("no subscription: a paid plan is not")
            << plan(QStringLiteral("PRO"), 20) << QStringLiteral("monthly") << std::optional<CurrentSubscription::Sub>() << false << 20.0 << 200000.0
            << false;
        // Current means that both the plan and the interval match the subscription. The next row
        // changes just the subscribed interval to monthly and loses the mark, although price and
        // credits stay the same.
        QTest::newRow("current at its interval") << plan(QStringLiteral("PRO"), 20) << QStringLiteral("yearly") << sub(QStringLiteral("PRO"), QStringLiteral("yearly")) << true
                                                 << 200.0 << 2400000.0 << true;
        QTest::newRow("same plan at the other interval") << plan(QStringLiteral("PRO"), 20) << QStringLiteral("yearly") << sub(QStringLiteral("PRO"), QStringLiteral("monthly"))
                                                         << true << 200.0 << 2400000.0 << false;
        // A subscription that names no interval counts as monthly, so the plan is current under
        // the monthly choice.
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
        // QTEST fetches the expected value from the column of the given name. The four result
        // columns are therefore not fetched above but are compared all the same.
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

        // OK on either first question leads to the final one with the databases included. Cancel
        // separates the two kinds: for Unreachable it ends the attempt, for Elsewhere it goes on
        // to the final question with the service alone.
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
        // Only the kind and the location are filled. The location's name is checked again on the
        // follow-up question, which shows that the answer carries it over and does not start from
        // an empty one.
        const SettingsModel::MigAsk ask{SettingsModel::MigAsk::Kind(kind), location(QStringLiteral("fra-2")), {}, {},
                                        false, {}};
        model.answer(ask, ok);
        // The answered alert has gone; the next one comes a moment later, never at once.
        QCOMPARE(asked.size(), 0);
        // The fixture's clock is moved by hand, so the delay costs no real time. Advancing by
        // exactly chainDelayMs must be enough for the next question to appear.
        fx.timers.advance(SettingsModel::chainDelayMs);
        QCOMPARE(asked.size(), asksFinal ? 1 : 0);
        if (asksFinal) {
            const auto next = asked.at(0).at(0).value<SettingsModel::MigAsk>();
            QCOMPARE(next.kind, SettingsModel::MigAsk::Kind::Final);
            QCOMPARE(next.location.name, QStringLiteral("fra-2"));
            QCOMPARE(next.withDatabases, withDatabases);
            QCOMPARE(next.button(), QStringLiteral("Move"));
            // While the chain goes on the action is not finished yet. The signal is expected only
            // when the attempt ends.
            QCOMPARE(finished.size(), 0);
        } else {
            // An attempt that is cancelled still reports its end, once and with the action's name
            // "migration", so whoever waits for the action hears about it in that case too.
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("migration"));
        }
    }

    // The named button of each question, and which ones are destructive.
    void askButtons()
    {
        using K = SettingsModel::Ask::Kind;
        // Delete and ClearRegistry are the two destructive questions; the other three lead to
        // plain buttons. A new kind of question needs a row here, since its text and its colouring
        // are decided separately.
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
        // The first column names the record type as a word, because a table cannot carry a type.
        // decoding() turns the word back into a call to the right parser, and only the verdict is
        // compared, not the decoded contents.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");

        QTest::newRow("repo with the required fields only")
            << "repos" << QByteArray(R"({"repos":[{"id":7,"name":"api","cloneUrl":"git@x:api.git"}]})") << true;
        // One bad element refuses the whole list. The first repository is valid here, yet nothing
        // is kept, so a reader never gets a list that is quietly shorter than what was sent.
        QTest::newRow("repo id as a string fails the list")
            << "repos" << QByteArray(R"({"repos":[{"id":7,"name":"a","cloneUrl":"u"},{"id":"8","name":"b","cloneUrl":"u"}]})")
            << false;
        QTest::newRow("repo without cloneUrl fails the list")
            << "repos" << QByteArray(R"({"repos":[{"id":7,"name":"api"}]})") << false;
        // A number with a fraction is refused for an integer field; it is not rounded to 7 or 8.
        QTest::newRow("repo id not integral") << "repos" << QByteArray(R"({"repos":[{"id":7.5,"name":"a","cloneUrl":"u"}]})")
                                              << false;
        // For an optional field null means the same as leaving it out. A value of another type, as
        // in the next row, is an error and not an absence.
        QTest::newRow("repo private null is absent")
            << "repos" << QByteArray(R"({"repos":[{"id":7,"name":"a","cloneUrl":"u","private":null}]})") << true;
        QTest::newRow("repo private as text fails")
            << "repos" << QByteArray(R"({"repos":[{"id":7,"name":"a","cloneUrl":"u","private":"yes"}]})") << false;
        QTest::newRow("status without username") << "status" << QByteArray(R"({"connected":false})") << true;
        QTest::newRow("status connected as text") << "status" << QByteArray(R"({"connected":"true"})") << false;
        // These two replies are parsed as an optional record. The verdict asks whether parsing
        // succeeded, and a body of null does succeed, with no record inside. The row for branches
        // adds blanks around the null, which JSON allows.
        QTest::newRow("status body null") << "status" << QByteArray("null") << true;
        QTest::newRow("branches body null") << "branches" << QByteArray(" null ") << true;
        QTest::newRow("branches with protected flags")
            << "branches" << QByteArray(R"({"branches":[{"name":"main","protected":true},{"name":"dev"}]})") << true;
        QTest::newRow("branch without name") << "branches" << QByteArray(R"({"branches":[{"protected":true}]})") << false;
        QTest::newRow("locations empty") << "locations" << QByteArray(R"({"locations":[]})") << true;
        // An empty list is a valid answer, but the key itself is required. Without this difference
        // a reply of the wrong shape would look like an account that has no locations.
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
        // The id is there, but under the key of the other record. The wrapper key is part of the
        // check, so a service reply cannot be taken for a new database.
        QTest::newRow("database reply naming a service")
            << "database" << QByteArray(R"({"service":{"id":"db-1"}})") << false;
    }

    void decoding()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        // Starts as false, so a word that no branch below knows ends up as a refusal. A row that
        // expects false would accept that, which is why a new word in the table needs its branch
        // here as well.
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
        // A record that does not parse makes value() throw, so each literal below has to carry the
        // required id, name and cloneUrl besides the fields under test.
        auto repo = [](const char* json) { return dec::parse<CMRepo>(QByteArray(json)).value(); };
        QCOMPARE(repo(R"({"id":7,"name":"api","cloneUrl":"u"})").ownerName(), QString());
        // An owner that is sent empty is taken as it is and does not fall back to the full name.
        // Only an owner that is absent is derived from the part before the first slash:
        // "acme/api/x" gives "acme", and "/api" gives an empty name.
        QCOMPARE(repo(R"({"id":7,"name":"api","cloneUrl":"u","owner":"","fullName":"acme/api"})").ownerName(), QString());
        QCOMPARE(repo(R"({"id":7,"name":"api","cloneUrl":"u","fullName":"acme/api/x"})").ownerName(), QStringLiteral("acme"));
        QCOMPARE(repo(R"({"id":7,"name":"api","cloneUrl":"u","fullName":"/api"})").ownerName(), QString());
        // Without a slash the whole full name counts as the owner.
        QCOMPARE(repo(R"({"id":7,"name":"api","cloneUrl":"u","fullName":"solo"})").ownerName(), QStringLiteral("solo"));

        auto loc = [](const char* json) { return dec::parse<CMLocation>(QByteArray(json)).value(); };
        // A location without an id gets the key "default", while an id that was sent empty keeps
        // its empty key. The two must stay apart, because an empty id is a value and not an
        // absence.
        QCOMPARE(loc(R"({"name":"x"})").key(), QStringLiteral("default"));
        const CMLocation empty = loc(R"({"id":"","name":"x"})");
        QCOMPARE(empty.key(), QString());
        QVERIFY(empty.id.has_value()); // sent as "", not null

        QCOMPARE(CreateMenuModel::repoSubtitle(repo(R"({"id":1,"name":"a","cloneUrl":"u"})")), QStringLiteral("No description"));
        // Here an empty text does count as missing, unlike the owner above: the empty description
        // gives way to the language, and only when both are missing does "No description" appear.
        QCOMPARE(CreateMenuModel::repoSubtitle(repo(R"({"id":1,"name":"a","cloneUrl":"u","description":"","language":"Go"})")),
                 QStringLiteral("Go"));
        QCOMPARE(CreateMenuModel::repoSubtitle(repo(R"({"id":1,"name":"a","cloneUrl":"u","description":"D","language":"Go"})")),
                 QStringLiteral("D"));
    }

    void generatedName()
    {
        // The digits run from 0 to 9 and then a to z. 36 to the power 7 is 78364164096, which goes
        // 21 times into 1700000000000, and digit 21 is "l", the first of the eight characters.
        QCOMPARE(CreateMenuModel::base36(1700000000000), QStringLiteral("loyw3v28"));
        // The generated name is the database type, a dash and the time in milliseconds in base 36.
        // Passing the time in as a number keeps the result fixed for the test.
        QCOMPARE(CreateMenuModel::databaseName(QStringLiteral("postgresql"), 1700000000000),
                 QStringLiteral("postgresql-loyw3v28"));
        QCOMPARE(CreateMenuModel::base36(0), QStringLiteral("0"));
        // 35 is the last value with a single digit and 36 the first with two, so these rows pin
        // both the alphabet and the carry.
        QCOMPARE(CreateMenuModel::base36(35), QStringLiteral("z"));
        QCOMPARE(CreateMenuModel::base36(36), QStringLiteral("10"));
        // The smallest 64-bit value has no positive counterpart: 2^63 does not fit in a qint64.
        // Negating it first and converting afterwards would overflow, so the conversion has to
        // deal with the sign in another way.
        QCOMPARE(CreateMenuModel::base36(std::numeric_limits<qint64>::min()), QStringLiteral("-1y2p0ij32e8e8"));
        // Spaces, tabs and the no-break space go from both ends. A line feed stops the trimming,
        // so of the tail only the blank and the tab behind it are removed, and the space between
        // the letters stays.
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
        // 3.0 and 3072 lie midway between two steps and both land on index 2, the lower one.
        // Limits beyond the scale go to the last index, 9 for the CPU and 6 for the memory.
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
        // The form starts at 4 and 3, positions that the other rows do not expect. A zero or
        // negative limit has to leave them, so a result of 4 and 3 proves that nothing was chosen,
        // where a start of 0 would look like the first step.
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
        // The sums are compared as text with two decimals, the way a price is read, so tiny
        // floating-point differences do not matter. The first figure belongs to the positions a
        // new form starts with.
        QCOMPARE(QString::asprintf("%.2f", f.fullMo()), QStringLiteral("29.98"));
        f.cpuIdx = 9;
        f.memIdx = 6;
        QCOMPARE(QString::asprintf("%.2f", f.fullMo()), QStringLiteral("1439.08"));
        // 1024 MB at 50 % CPU. The same figures with the first member false give no live cost at
        // all, so the flag decides before the numbers are looked at.
        Metrics m{true, 1024.0, 50.0, std::nullopt};
        QCOMPARE(QString::asprintf("%.2f", *SettingsForm::liveFrom(m)), QStringLiteral("39.96"));
        QVERIFY(!SettingsForm::liveFrom(Metrics{false, 1024.0, 50.0, std::nullopt}));
        QCOMPARE(SFSteps::cpuLabel(0.5), QStringLiteral("0.5 vCPU"));
        // From 1024 MB on the label changes to GB: 24576 / 1024 = 24, while 512 stays in MB.
        QCOMPARE(SFSteps::memLabel(24576), QStringLiteral("24 GB"));
        QCOMPARE(SFSteps::memLabel(512), QStringLiteral("512 MB"));
    }

    void message_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("message") << 400 << QByteArray("{\"message\":\"Bad name\"}") << "Bad name";
        // The message is looked at first, and being a string is enough for it to count. An empty
        // one therefore hides the error text and leads to the general sentence; only a message
        // that is not a string, like the 5 in the next row, lets the error be read.
        QTest::newRow("empty message wins over error") << 400 << QByteArray("{\"message\":\"\",\"error\":\"x\"}")
                                                       << "Request failed (400).";
        QTest::newRow("number message, error string") << 400 << QByteArray("{\"message\":5,\"error\":\"Nope\"}") << "Nope";
        // Without a usable body 403 has a sentence of its own, but under this rule the server's
        // text wins over it. For 401 it is the other way round: the fixed sentence is shown
        // whatever the body says.
        QTest::newRow("403 empty") << 403 << QByteArray() << "This account is not allowed to do that.";
        QTest::newRow("403 error") << 403 << QByteArray("{\"error\":\"Owners only\"}") << "Owners only";
        QTest::newRow("401 whatever the body") << 401 << QByteArray("{\"message\":\"x\"}")
                                               << "Your session has ended. Sign in again.";
        QTest::newRow("502 html") << 502 << QByteArray("<html>bad gateway</html>") << "Request failed (502).";
        QTest::newRow("status 0") << 0 << QByteArray() << "Request failed (0).";
        // The body is valid JSON and has a message, but its 70000 letters of padding take it past
        // 65536 bytes. The text is then not read from it, and the general sentence with the status
        // is shown.
        QByteArray big = "{\"pad\":\"" + QByteArray(70000, 'a') + "\",\"message\":\"late\"}";
        QTest::newRow("object past 64 KB") << 500 << big << "Request failed (500).";
    }

    void message()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Every status in the table is a failure, so check() returns an error for each row and can
        // be dereferenced directly. A row with a 2xx status would have none.
        QTEST(API::check(HttpReply{status, body, {}}, ErrorRule::ServiceConfig)->text(), "text");
    }

    void decodeRules()
    {
        const QString path = QStringLiteral("/projects/a/services/b?x=1");
        // The path in the text has lost its query, "?x=1". An empty body is an error by default
        // and accepted when the third argument is true, as the next check shows.
        QCOMPARE(API::decodeBody<SFResourcesReply>(path, QByteArray()).error().text(),
                 QStringLiteral("Unexpected response from /projects/a/services/b."));
        QVERIFY(API::decodeBody<SFResourcesReply>(path, QByteArray(), true).ok());
        // A body of null is a good answer when the expected type is an optional, and then holds no
        // value. For the plain record in the next line it is an error.
        QVERIFY(!API::decodeBody<std::optional<Metrics>>(path, "null").value().has_value());
        QVERIFY(!API::decodeBody<Metrics>(path, "null").ok());
        // The slug is missing, which is enough to refuse the service. The reply after it has all
        // three required fields and a port of null, which is read as no port.
        QVERIFY(!API::decodeBody<SFServiceResponse>(path, "{\"service\":{\"id\":\"1\",\"name\":\"n\"}}").ok());
        const auto s = API::decodeBody<SFServiceResponse>(path, "{\"service\":{\"id\":\"1\",\"name\":\"n\",\"slug\":\"s\",\"port\":null}}");
        QVERIFY(s.ok() && !s.value().service.port && !s.value().service.envVariables);
        // The slash is escaped too, so a name that contains one stays a single part of the path.
        // Letters and the marks - _ . ~ are left alone, and é becomes its two UTF-8 bytes, %C3%A9.
        QCOMPARE(SFNet::enc(QStringLiteral("a b&c/é-_.~")), QStringLiteral("a%20b%26c%2F%C3%A9-_.~"));
        // The second argument is a fallback, and neither of these errors needs it: the HTTP error
        // brings its own sentence and the bad address is reported as an invalid name.
        QCOMPARE(SFNet::text(APIError::http(500, QString()), QStringLiteral("Failed")), QStringLiteral("Request failed (500)."));
        QCOMPARE(SFNet::text(APIError::badUrl(QStringLiteral("/x/..")), QStringLiteral("Failed")), QStringLiteral("Invalid name"));
    }

    // ---- security and mesh: the protection form, the policy text -----------------

    void saveBodyHoldsOnlyWhatIsSet()
    {
        SecurityForm f;
        f.adopt(SFProtection{});
        // Only the two lists are in the body of an untouched record, and they are there even when
        // empty. The numbers and the mode read below are defaults that the form shows without
        // having stored them.
        QCOMPARE(f.body(*f.p), json("{\"countries\":[],\"ipList\":[]}"));
        // Shown defaults are not stored.
        QCOMPARE(f.number(SecurityForm::Number::Rpm), 60);
        QCOMPARE(f.number(SecurityForm::Number::Burst), 20);
        QCOMPARE(f.mode(SecurityForm::Mode::Geo), QStringLiteral("off"));
        f.setNumber(SecurityForm::Number::Rpm, 60); // set by the user: sent, even at the default
        // Below the allowed range: the body that is built later holds a burst of 1, not -5.
        f.setNumber(SecurityForm::Number::Burst, -5);
        f.setFlag(SecurityForm::Flag::Noindex, true);
        f.toggleMethod(QStringLiteral("PUT"));
        // Split at the commas, each part trimmed and put in upper case, empty parts dropped. The
        // second "RU" stays, so repeated entries are sent as typed: RU, CN, KP, RU.
        f.countriesText = QStringLiteral(" ru ,cn,, kp\t, RU");
        // The addresses go by line: blanks around an address and empty lines disappear, while the
        // order is kept.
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
        // A method switched on goes to the end of the list. Switching POST off removes it at both
        // places where the server had sent it, so POST, GET, POST with DELETE added becomes GET,
        // DELETE.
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
        // The record is copied before the body is made, and applySaved() gets both. If the reply
        // brings no record, the lists are taken from the body just sent; the adopted record still
        // holds the old "RU".
        const SFProtection snap = *f.p;
        const QJsonObject sent = f.body(snap);
        f.applySaved(SFProtectionResponse{}, snap, sent);
        // The typed "cn, kp" comes back as "CN, KP": after a save the text shows what was sent, in
        // upper case and separated by a comma and a space.
        QCOMPARE(f.countriesText, QStringLiteral("CN, KP"));
        QCOMPARE(f.ipText, QStringLiteral("2.2.2.2"));
        // The next save sends them again, not the old ones.
        QCOMPARE(f.body(*f.p).value("countries").toArray(), (QJsonArray{"CN", "KP"}));
    }

    void protectionDecodingIsStrict()
    {
        // A reply without a record is valid, which the save above depends on. A number sent as
        // text refuses the whole reply.
        QVERIFY(dec::parse<SFProtectionResponse>("{}"));
        QVERIFY(!dec::parse<SFProtectionResponse>("{\"protection\":{\"rateLimitRpm\":\"60\"}}"));
        const auto r = dec::parse<SFProtectionResponse>("{\"protection\":{\"enabled\":true,\"geoMode\":\"weird\"}}");
        QVERIFY(r && r->protection);
        // A mode that is not known is kept as the text that was sent and does not fail the
        // decoding. Lists that were not sent stay absent instead of becoming empty.
        QCOMPARE(r->protection->geoMode, std::optional<QString>(QStringLiteral("weird")));
        QVERIFY(!r->protection->countries);
    }

    void stripRemovesCommentsAndTrailingCommas_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // The slashes inside the quotes belong to the address and stay. The real comment at the
        // end is replaced by a line feed even though the text has none there.
        QTest::newRow("slashes in string") << QStringLiteral("{\"a\":\"https://x\"} // c") << QStringLiteral("{\"a\":\"https://x\"} \n");
        QTest::newRow("escaped quote") << QStringLiteral("{\"a\":\"x\\\"//y\"}") << QStringLiteral("{\"a\":\"x\\\"//y\"}");
        // A block comment that is never closed runs to the end of the text and leaves one blank,
        // hence the two blanks after the braces.
        QTest::newRow("open block") << QStringLiteral("{} /* never") << QStringLiteral("{}  ");
        QTest::newRow("star of opening") << QStringLiteral("a/*/b*/c") << QStringLiteral("a c");
        QTest::newRow("line comment") << QStringLiteral("a// x\nb") << QStringLiteral("a\nb");
        // A comma goes when only white space stands between it and a closing bracket, and that
        // white space stays where it was. A comma at the very end of the text has no bracket after
        // it and is kept.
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
        // The text has a comment and trailing commas, so it only reads as JSON after strip(). Its
        // three tags are not in sorted order and one has a capital letter, which makes the order
        // of the result visible.
        const QString p = QStringLiteral("{\n // owners\n \"tagOwners\": {\"tag:web\": [], \"tag:Db\": [], \"tag:wait\": [],},\n}");
        QTest::newRow("absent") << std::optional<QString>() << std::optional<QString>() << QStringList{};
        QTest::newRow("empty") << std::optional<QString>(QString()) << std::optional<QString>() << QStringList{};
        QTest::newRow("not json") << std::optional<QString>(QStringLiteral("tagOwners:")) << std::optional<QString>()
                                  << QStringList{};
        // The key is there but the outermost value is a list. Only an object at the top is
        // searched, so the result is empty, as it is for text that is no JSON at all.
        QTest::newRow("list") << std::optional<QString>(QStringLiteral("[{\"tagOwners\":{\"a\":1}}]"))
                              << std::optional<QString>() << QStringList{};
        QTest::newRow("no tagOwners") << std::optional<QString>(QStringLiteral("{\"acls\":[]}")) << std::optional<QString>()
                                      << QStringList{};
        // The pending tag is left out of the result. The rest is sorted by character code, which
        // puts "tag:Db" before "tag:web", because a capital D comes before every small letter.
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
        // This call opens the editor, and with an empty value it closes it again; editRetention()
        // only alters an editor that is open. Hence 120 becomes 90 and 0 becomes 1 here, while the
        // 30 before and the 12 afterwards have no effect.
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
        // The start marks the volume as busy and the end clears the mark, whatever the outcome.
        model.downloadStarted(QStringLiteral("vol-1"));
        QCOMPARE(model.snapBusy(), std::optional<QString>(QStringLiteral("vol-1")));
        // An empty problem means that the file was written. Exactly one of the two texts is set
        // after the end: the notice with the file name, or the problem.
        model.downloadEnded(QStringLiteral("data-1.tar.gz"), problem);
        QVERIFY(!model.snapBusy());
        QCOMPARE(model.problem(), problem);
        QCOMPARE(model.notice(), notice);
        // The finished signal comes once for either outcome, so a view that waits for it is not
        // left waiting after a failure.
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
        // The name starts empty, so nothing can be created yet although the mount path already has
        // its default.
        QVERIFY(!model.canCreate());
        model.setNameField(QStringLiteral(" \t"));
        QVERIFY(!model.canCreate());
        model.setNameField(QStringLiteral(" uploads "));
        QVERIFY(model.canCreate()); // the mount path starts as "/data"
        // A no-break space on its own counts as blank for the path, just as a blank and a tab do
        // for the name.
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
        // The elapsed days have one decimal, so 12.345 reads 12.3. The length has none when it is
        // a whole number and two otherwise, as in 30.50. Absent figures count as 0.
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
        // Each day's cost is its total minus the total of the day before: 1.0, then 2.5 - 1.0 =
        // 1.5, then 0, then 4.0 - 2.5 = 1.5. The first day has nothing before it and keeps its own
        // total.
        QTest::newRow("rising") << OptList{1.0, 2.5, 2.5, 4.0} << QList<double>{1.0, 1.5, 0, 1.5};
        // A missing total counts as 0, not as the previous one. The gap therefore gives 0 - 2.5 =
        // -2.5 and the day after it the full 4.0; the days still add up to the last total.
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
        // Day d brings the value d, so that every running sum can be checked by hand, and a
        // constant 1 in the second series. Day 16 has no first value. The day is padded to two
        // digits, because the dates have to read as ISO dates.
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
        // The second series has no gaps, so its last value is 20, one for each day including those
        // before the window.
        QCOMPARE(week.series.at(1).last(), Opt(20));
        // 30 days of 12: all of them, no base.
        const MonitoringMath::Chart all = MonitoringMath::resourceChart(series.mid(0, 12), 30);
        // The window is longer than the data, so all 12 days are plotted. The first value is then
        // day 1 alone, with no earlier days added to it.
        QCOMPARE(all.dates.size(), 12);
        QCOMPARE(all.series.at(0).first(), Opt(1));
        // A day that does not read is left out with its values.
        series[19].date = QStringLiteral("soon");
        const MonitoringMath::Chart cut = MonitoringMath::resourceChart(series, 7);
        // The window of seven days is chosen first and the unreadable one dropped from it
        // afterwards. Six remain, and day 13 does not move in to fill the place.
        QCOMPARE(cut.dates.size(), 6);
        QCOMPARE(cut.series.at(0).size(), 6);
        QCOMPARE(cut.dates.last(), QDate(2025, 3, 19));
    }

    void costChart()
    {
        QList<PGMonitor::Point> series;
        // Day d has a total of 2d, so the 15 measured days end at 30. The ten projected days that
        // follow run from March 16 to 25, with one of them lacking a cost.
        for (int d = 1; d <= 15; ++d)
            series.append(point(QStringLiteral("2025-03-%1").arg(d, 2, 10, QLatin1Char('0')), {}, {}, d * 2.0));
        QList<PGMonitor::Proj> proj;
        for (int d = 16; d <= 25; ++d)
            proj.append({QStringLiteral("2025-03-%1").arg(d), d == 20 ? Opt() : Opt(d * 2.5)});
        const MonitoringMath::Chart c = MonitoringMath::costChart(series, proj, 15);
        // 15 measured and 10 projected days give 25 dates. Both series have that length, and each
        // is empty where it has nothing to show, so one position means the same day in both.
        QCOMPARE(c.dates.size(), 25);
        const OptList soFar = c.series.at(0), projected = c.series.at(1);
        for (int i = 0; i < 25; ++i) {
            QCOMPARE(soFar.at(i).has_value(), i < 15);
            // The projected line begins one place before the first projected day, on index 14, the
            // last measured one. Without that shared point there would be a gap between the two
            // lines.
            QCOMPARE(projected.at(i).has_value(), i >= 14);
        }
        QCOMPARE(projected.at(14), soFar.at(14)); // joined on the last measured day
        QCOMPARE(projected.at(19), Opt(0));        // an absent projected cost counts as 0
        // No projection: nothing projected at all.
        const MonitoringMath::Chart bare = MonitoringMath::costChart(series, {}, 7);
        // The window of 7 limits the measured days. The second series still exists but holds no
        // values.
        QCOMPARE(bare.dates.size(), 7);
        QVERIFY(std::none_of(bare.series.at(1).begin(), bare.series.at(1).end(), [](const Opt& v) { return v.has_value(); }));
        // No measured days: the projection starts on its own first day.
        const MonitoringMath::Chart ahead = MonitoringMath::costChart({}, proj, 7);
        // All ten projected days are plotted although the window is 7, so the window does not
        // shorten a projection. The first value is 16 * 2.5 = 40.
        QCOMPARE(ahead.dates.size(), 10);
        QCOMPARE(ahead.series.at(1).first(), Opt(40));
    }

    void consumers_data()
    {
        QTest::addColumn<OptList>("minutes");
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QList<double>>("bars");
        // The share is a part of the sum, 300 / 400 = 75 %, while the bar is measured against the
        // largest entry: 100 / 300 is a third.
        QTest::newRow("three to one") << OptList{300, 100} << QStringList{"75%", "25%"} << QList<double>{1, 1.0 / 3};
        // Half a minute in total is neither a share of 100 % nor a full bar. Both are taken
        // against at least 1, which gives 50 % and 0.5.
        QTest::newRow("below one is raised") << OptList{0.5} << QStringList{"50%"} << QList<double>{0.5};
        // An entry without minutes has a share of 0 %, but its bar keeps a small width of 0.02 so
        // that the row is still seen to have one.
        QTest::newRow("no minutes") << OptList{100, {}} << QStringList{"100%", "0%"} << QList<double>{1, 0.02};
        // 1 of 8 is 12.5 %, and a half is rounded up to 13 %. The shown shares then add up to 101;
        // they are rounded one by one and not balanced against each other.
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
            // The bars are fractions such as 1/3, so they are compared within a tiny distance. The
            // message prints the actual bar, which a bare QVERIFY would not tell.
            QVERIFY2(std::fabs(rows.at(i).bar - bars.at(i)) < 1e-9, qPrintable(QString::number(rows.at(i).bar)));
        }
    }

    void filtering()
    {
        // The list covers a name in mixed letter case, two equal costs, a missing cost, a deleted
        // database, a project without resource data and a name with a blank in it. The checks
        // below each pick on one or two of these.
        const QList<PGMonitor::Project> all{
            project("a", "my-web-app", 5, many(2, 0)),
            project("b", "Website", 5, many(0, 1)),
            project("c", "Backend", {}, {resource("x", QStringLiteral("DB"), QStringLiteral("deleted"))}),
            project("d", "Empty", 9, {}, false),
            project("e", "two words", 1, {resource("y", std::nullopt)}),
        };
        QCOMPARE(names(MonitoringMath::filtered(all, "WEB", "all", true)), QStringList({"my-web-app", "Website"}));
        // The search text is not trimmed: a single blank looks for a blank, and only "two words"
        // has one. A trimmed search would be empty and find everything.
        QCOMPARE(names(MonitoringMath::filtered(all, " ", "all", true)), QStringList({"two words"}));
        QCOMPARE(names(MonitoringMath::filtered(all, "x", "all", true)), QStringList()); // resource names are not searched
        // "Backend" is found although its only database is deleted, so deleted resources count for
        // the kind filter. The resource without a type matches neither kind.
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
        // A project without a cost adds nothing: 300 + 100 = 400, and the first has 300 / 400 =
        // 0.75 of it.
        const double total = MonitoringMath::total(all);
        QCOMPARE(total, 400.0);
        QCOMPARE(MonitoringMath::share(all.at(0), total), 0.75);
        QCOMPARE(MonitoringMath::shareTip(0.25), QStringLiteral("25.0% of total"));
        // The arguments are the projects shown, the projects there are and the total cost. The
        // amount is grouped and has two decimals.
        QCOMPARE(MonitoringMath::countLine(3, 12, 1234.5), QStringLiteral("3 of 12 · $1,234.50 total"));
        QCOMPARE(MonitoringMath::countLine(0, 0, 0), QStringLiteral("0 of 0 · $0.00 total"));
        // Every cost 0: shares 0, each bar at its floor.
        const QList<PGMonitor::Project> zero{project("a", "A", 0), project("b", "B", {})};
        QCOMPARE(MonitoringMath::share(zero.at(0), MonitoringMath::total(zero)), 0.0);
        QCOMPARE(MonitoringMath::shareTip(0), QStringLiteral("0.0% of total"));
        // A share of 0 still gets 2.0 of the 124 wide track, so no row is left without a bar.
        QCOMPARE(MonitoringMath::shareBarWidth(0, 124), 2.0);
        // Costs below zero: no share passes the whole, none is negative.
        const QList<PGMonitor::Project> credit{project("a", "A", 1000), project("b", "B", -999.5)};
        // Plain arithmetic would give a total of 1000 - 999.5 = 0.5 and a share of 2000 for the
        // first project. The expected shares are 1 and 0, and a negative total gives 0.
        QCOMPARE(MonitoringMath::share(credit.at(0), MonitoringMath::total(credit)), 1.0);
        QCOMPARE(MonitoringMath::share(credit.at(1), MonitoringMath::total(credit)), 0.0);
        QCOMPARE(MonitoringMath::share(credit.at(0), -5), 0.0);
        QCOMPARE(MonitoringMath::shareBarWidth(0.5, 124), 62.0);
        // A share that is not a number must not reach the layout. It gets a small width, 15.0 on a
        // track of 1000, so the smallest bar is not the same for every track width.
        QCOMPARE(MonitoringMath::shareBarWidth(notANumber, 1000), 15.0);

        PGMonitor::Project p = project("a", "ápple", 1);
        // Counts that were not sent read as 0. Only a count of exactly 1 takes the singular, so 0
        // reads "0 services".
        QCOMPARE(MonitoringMath::resourceCounts(p), QStringLiteral("0 services · 0 databases"));
        p.services = 1;
        p.databases = 1;
        QCOMPARE(MonitoringMath::resourceCounts(p), QStringLiteral("1 service · 1 database"));
        QCOMPARE(MonitoringMath::initial(p.projectName), QStringLiteral("Á"));
        // The initial is the first character as a reader sees it: the letter e with a separate
        // combining accent is two code points, and both are kept when it is put in upper case.
        // Taking a single code unit would lose the accent.
        QCOMPARE(MonitoringMath::initial(QString::fromUtf8("e\u0301clair")), QString::fromUtf8("E\u0301"));
        QCOMPARE(MonitoringMath::initial(QString()), QString());

        QVERIFY(!MonitoringMath::transfer(p));
        p.transferTo = QStringLiteral("jo");
        QVERIFY(!MonitoringMath::transfer(p)); // a handle alone is no pending transfer
        p.transferPending = true;
        // The flag makes it a pending transfer and the handle only adds to the text. Without a
        // handle, as further down, the arrow and the @ go as well.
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
        // A collapsed list shows the first 8 of the 13 resources. The label below has the same
        // limit: no label at 8, one at 9.
        QCOMPARE(MonitoringMath::visible(MonitoringMath::resources(big, "all"), false).size(), 8);
        QCOMPARE(MonitoringMath::visible(MonitoringMath::resources(big, "all"), true).size(), 13);
        QCOMPARE(MonitoringMath::showAllLabel(8, false), std::optional<QString>());
        QCOMPARE(MonitoringMath::showAllLabel(9, false), std::optional<QString>(QStringLiteral("Show all 9 resources")));
        QCOMPARE(MonitoringMath::showAllLabel(9, true), std::optional<QString>(QStringLiteral("Show fewer")));
        QCOMPARE(MonitoringMath::emptyText("DB"), QStringLiteral("No databases in this project."));
        QCOMPARE(MonitoringMath::emptyText("SVC"), QStringLiteral("No services in this project."));
        QCOMPARE(MonitoringMath::emptyText("all"), QStringLiteral("No resources in this project."));

        QVERIFY(resource("a", QStringLiteral("SVC"), QStringLiteral("deleted")).isDeleted());
        // Either sign is enough: the status "deleted", or a deletion time of any content, even
        // while the status still says running. Being stopped is not being deleted.
        QVERIFY(resource("a", QStringLiteral("SVC"), QStringLiteral("running"), QStringLiteral("x")).isDeleted());
        QVERIFY(!resource("a", QStringLiteral("SVC"), QStringLiteral("stopped")).isDeleted());
        // No deletion time gives no tip at all. A time that cannot be read gives a tip with a
        // dash, since something was sent in that case.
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
        // The marker at the start outranks the words behind it: "passed" alone would make the line
        // a success.
        QTest::newRow("marker error") << "[ERROR] x passed" << SOLevel::Error;
        QTest::newRow("marker abort") << "[ABORT]" << SOLevel::Error;
        QTest::newRow("marker in lower case is a word") << "[error] x" << SOLevel::Error;
        QTest::newRow("failed word") << "Build FAILED." << SOLevel::Error;
        // Words count only as a whole, so "fails" and "errors" mean nothing here. Digits and
        // underscores count as parts of a word, which keeps "panic2" and "fatal_flag" at the plain
        // level.
        QTest::newRow("plural is not the word") << "2 fails, 3 errors" << SOLevel::Info;
        QTest::newRow("digit after") << "panic2" << SOLevel::Info;
        QTest::newRow("underscore after") << "fatal_flag" << SOLevel::Info;
        QTest::newRow("warning") << "Warning: disk" << SOLevel::Warn;
        QTest::newRow("warn") << "warn x" << SOLevel::Warn;
        QTest::newRow("deprecat whole word only") << "deprecated flag" << SOLevel::Info;
        // The health marker is weaker than a warning word. It makes the line a success only when
        // nothing in the line speaks against it, as in the next row.
        QTest::newRow("health and warning") << "[HEALTH] warning" << SOLevel::Warn;
        QTest::newRow("health") << "[HEALTH] ok" << SOLevel::Success;
        QTest::newRow("passed") << "tests passed" << SOLevel::Success;
        // The check mark is held to the same word boundaries as the words. Between blanks there is
        // no boundary next to it and it does not count; directly between two letters there is one
        // on each side and it does.
        QTest::newRow("check spaced") << QString::fromUtf8("build \u2713 done") << SOLevel::Info;
        QTest::newRow("check between letters") << QString::fromUtf8("a\u2713b") << SOLevel::Success;
        QTest::newRow("cross between letters") << QString::fromUtf8("a\u2717b") << SOLevel::Error;
        // An accented letter is a letter: "éfailed" is one word and not the word "failed". Looking
        // at ASCII letters only would find an error here.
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
        // Each row is checked twice, by the classifier and through a store holding the one line.
        // The two must not drift apart, so a new rule has to reach both.
        QCOMPARE(store.level(0), level);
    }

    void levelRawValues()
    {
        // Raw values are compared exactly, letter case included. "warning" is a word that the
        // classifier knows but no raw value of a level.
        QCOMPARE(SOLevels::fromRaw(QStringLiteral("warn")), SOLevel::Warn);
        QVERIFY(!SOLevels::fromRaw(QStringLiteral("Error")));
        QVERIFY(!SOLevels::fromRaw(QStringLiteral("warning")));
        QCOMPARE(SOLevels::label(SOLevel::All), QStringLiteral("All Levels"));
    }

    void storeSplitsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Only line feeds separate lines, so a text with n of them has n + 1 lines. The empty text
        // has one line, and a final line feed opens another, empty one.
        QTest::newRow("empty text is one empty line") << "" << QStringList{""};
        QTest::newRow("final line feed") << "a\n" << QStringList{"a", ""};
        // The carriage return stays at the end of its line, and one without a line feed does not
        // end a line.
        QTest::newRow("carriage returns stay") << "a\r\nb\r" << QStringList{"a\r", "b\r"};
        QTest::newRow("utf-8") << QString::fromUtf8("café\n€") << QStringList{QString::fromUtf8("café"), QString::fromUtf8("€")};
        // The character U+FEFF is kept wherever a line starts with it, also at the very beginning
        // of the text, where a decoder might take it for a byte order mark and drop it.
        QTest::newRow("a U+FEFF starting lines") << QStringLiteral("\uFEFFa\n\uFEFF")
                                                 << QStringList{QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFF")};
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
        // Level and search text have to match together: the only warning does not contain "error".
        QCOMPARE(s.filter(SOLevel::Warn, QStringLiteral("error")), std::vector<quint32>{});
        QCOMPARE(s.filter(SOLevel::All, QString::fromUtf8("échec")), std::vector<quint32>{4});
        QCOMPARE(s.filter(SOLevel::All, QStringLiteral("  ")), std::vector<quint32>{1});
        QCOMPARE(s.firstOf(SOLevel::Error), 0);
        QCOMPARE(s.firstOf(SOLevel::Success), -1);
    }

    void storeRingKeepsNumbers()
    {
        SOLogStore s;
        // The capacity is one chunk and two chunks plus 5 lines are appended, so the oldest lines
        // have to be dropped along the way. The size may go up to 5 lines above the capacity here.
        s.setCapacity(SOLogStore::ChunkLines);
        for (qsizetype i = 0; i < SOLogStore::ChunkLines * 2 + 5; ++i)
            s.appendLine(QStringLiteral("line %1").arg(i));
        QVERIFY(s.size() <= SOLogStore::ChunkLines + 5);
        // The number of the first line kept grows by what was dropped. First number and size
        // therefore add up to all the lines appended, and a line keeps its number while others
        // before it disappear.
        QCOMPARE(s.firstNumber() + s.size(), SOLogStore::ChunkLines * 2 + 5);
        QCOMPARE(s.line(s.size() - 1), QStringLiteral("line %1").arg(SOLogStore::ChunkLines * 2 + 4));
        // The count per level has to go down with the dropped lines. A count that only grew would
        // reach two chunks plus 5 here.
        QCOMPARE(s.count(SOLevel::Info), s.size());
        // A match that spans the end of one line and the start of the next is no match.
        SOLogStore t;
        t.setText(QStringLiteral("ab\ncd"));
        // The first search holds the line feed itself and the second leaves it out. Neither may
        // match, whether or not the store keeps its lines next to each other in memory.
        QVERIFY(t.filter(SOLevel::All, QStringLiteral("b\nc")).empty());
        QVERIFY(t.filter(SOLevel::All, QStringLiteral("bc")).empty());
    }

    // ---- the variables' text: reading, writing and the raw save's plan ----

    void parseReadsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Pairs>("pairs");
        QTest::newRow("empty") << QString() << Pairs{};
        // A # makes a comment also when blanks stand before it. Lines of nothing but blanks and
        // tabs are skipped.
        QTest::newRow("comments and blanks") << QStringLiteral("  \n# A=1\n   # B=2\n\t\n") << Pairs{};
        // A line needs an equals sign with something other than blanks before it. The three lines
        // that lack this are left out without an error.
        QTest::newRow("skipped forms") << QStringLiteral("novalue\n=x\n  =y\nA=1") << Pairs{{"A", "1"}};
        // Only the key is trimmed. The blanks around the value belong to it, and the first equals
        // sign is the one that separates, so "a=b=c" in the next row stays whole.
        QTest::newRow("key trimmed, value kept") << QStringLiteral(" KEY = value ") << Pairs{{"KEY", " value "}};
        QTest::newRow("further equals") << QStringLiteral("URL=a=b=c") << Pairs{{"URL", "a=b=c"}};
        // A carriage return directly before the line feed is part of the line ending and goes. One
        // within the value, as in the next row, stays.
        QTest::newRow("crlf") << QStringLiteral("A=1\r\nB=2\r\n") << Pairs{{"A", "1"}, {"B", "2"}};
        QTest::newRow("inner cr stays") << QStringLiteral("A=1\r2") << Pairs{{"A", "1\r2"}};
        // One pair of equal quotes is taken off, and only if it encloses the whole value. A lone
        // quote, two different ones and a value that starts with a blank stay as they are; two
        // pairs lose the outer one.
        QTest::newRow("quotes once") << QStringLiteral("A=\"\"\nB=\"\nC='x'\nD=\"x'\nE= \"x\"\nF=\"\"x\"\"")
                                     << Pairs{{"A", ""}, {"B", "\""}, {"C", "x"}, {"D", "\"x'"}, {"E", " \"x\""}, {"F", "\"x\""}};
        // Both lines are kept in order. Which one wins is not settled by the parser but by plan(),
        // which takes the last.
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
        // The value of a secret is not written out, so the text has "S=" although the record holds
        // one. A missing value looks the same, as "N=".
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
        // The sizes are compared first, so the loop can index both lists. Secret values are passed
        // over in it, because the text does not contain them and they cannot come back.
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
        // Characters that a name cannot have are dropped, not replaced: the dash and the dot leave
        // no trace. What remains is put in upper case.
        QTest::newRow("dashes and dots") << QStringLiteral("my-key.1") << QStringLiteral("MYKEY1");
        QTest::newRow("symbols only") << QStringLiteral("-./ $%") << QString();
        QTest::newRow("accented") << QStringLiteral("café_x") << QStringLiteral("CAF_X");
        // The sharp s has no single capital here and becomes SS. It survives only if the text is
        // put in upper case before the filter, since filtering first would drop it as a letter
        // outside ASCII.
        QTest::newRow("sharp s") << QStringLiteral("straße") << QStringLiteral("STRASSE");
        // A leading digit is allowed through, so the filter checks characters and not whether the
        // whole is a valid name.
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
        // A variable without a key refuses the whole service reply. A flag of null is accepted and
        // then read as not secret.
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
        // The arguments are the variables as stored, the text as it was first shown and the text
        // as edited. The plan is the difference between the two texts, with the stored variables
        // telling which keys are secret.
        const auto p = VariablesText::plan(vars, QStringLiteral("A=1\nS="), QStringLiteral("A=2\nA=3\nS=\nS=new"));
        QVERIFY(!p.refusal);
        // "A=2" is overtaken by "A=3", so one request goes out, with 3. For S the empty line is
        // overtaken by "new", and the request keeps the secret mark of the stored variable, which
        // the text itself cannot show.
        QCOMPARE(p.posts, (QList<VariablesText::Plan::Post>{{"A", "3", false}, {"S", "new", true}}));
        QVERIFY(p.deletes.isEmpty());
        // A variable the text never showed is not deleted.
        const auto q = VariablesText::plan({var("A", "1"), var("#X", "y")}, QStringLiteral("A=1\n#X=y"), QStringLiteral("A=1"));
        // The line "#X=y" reads as a comment, so the key #X was never in the shown text as far as
        // the parser can tell. Its absence from the edited text then is no wish to delete it.
        QVERIFY(q.posts.isEmpty());
        QVERIFY(q.deletes.isEmpty());
    }

    // ---- database backups: records and texts --------------------------------

    void recordsDecodeStrictly_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        // Only the id of a backup is required, as the first element shows. Anything else may be
        // missing or null, but what is sent has to have the right type.
        QTest::newRow("list") << "list" << QByteArray(R"({"backups":[{"id":"a"},{"id":"b","size":12.5,"status":"completed"}]})") << true;
        // The second entry has no id and the whole list is refused. The model test below sends
        // such a reply to show that the list already loaded survives it.
        QTest::newRow("list entry without id") << "list" << QByteArray(R"({"backups":[{"id":"a"},{"status":"failed"}]})") << false;
        QTest::newRow("size as text") << "list" << QByteArray(R"({"backups":[{"id":"a","size":"12"}]})") << false;
        QTest::newRow("list absent") << "list" << QByteArray(R"({})") << false;
        QTest::newRow("nulls are absent") << "list" << QByteArray(R"({"backups":[{"id":"a","filename":null,"trigger":null}]})") << true;
        QTest::newRow("created") << "created" << QByteArray(R"({"backupId":"bk_1"})") << true;
        // The id is expected under the name backupId; a plain id does not count as one.
        QTest::newRow("created without id") << "created" << QByteArray(R"({"id":"bk_1"})") << false;
        QTest::newRow("progress") << "progress" << QByteArray(R"({"phase":"dumping","percent":42.7})") << true;
        QTest::newRow("progress without phase") << "progress" << QByteArray(R"({"percent":42.7})") << false;
        QTest::newRow("schedule") << "schedule" << QByteArray(R"({"intervalHours":24,"hourUtc":6,"retention":14})") << true;
        QTest::newRow("schedule without retention") << "schedule" << QByteArray(R"({"intervalHours":24,"hourUtc":6})") << false;
        // Hours are whole numbers, and 1.5 is refused instead of being cut to 1.
        QTest::newRow("schedule fractional hours") << "schedule" << QByteArray(R"({"intervalHours":1.5,"hourUtc":6,"retention":3})") << false;
        // The reply to saving a schedule may be empty, while the schedule itself needs its fields.
        // What is sent in that reply still has to be of the right type.
        QTest::newRow("saved empty") << "saved" << QByteArray(R"({})") << true;
        QTest::newRow("saved wrong type") << "saved" << QByteArray(R"({"hourUtc":"6"})") << false;
        QTest::newRow("pitr bare") << "pitr" << QByteArray(R"({"enabled":false})") << true;
        QTest::newRow("pitr empty window") << "pitr" << QByteArray(R"({"enabled":true,"window":{}})") << true;
        QTest::newRow("pitr without enabled") << "pitr" << QByteArray(R"({"unsupported":"no"})") << false;
        QTest::newRow("copies") << "copies" << QByteArray(R"({"jobs":[{"id":"j","source":{"name":"a"},"anonymizedFields":2}]})") << true;
        QTest::newRow("copies fractional count") << "copies" << QByteArray(R"({"jobs":[{"id":"j","anonymizedFields":2.5}]})") << false;
        QTest::newRow("columns") << "columns" << QByteArray(R"({"columns":[{"table":"a.b","column":"c","textLike":true}]})") << true;
        QTest::newRow("column without table") << "columns" << QByteArray(R"({"columns":[{"column":"c"}]})") << false;
    }
    void recordsDecodeStrictly()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        // As with the records of the create menu, a word without a branch below leaves this false.
        // A row that expects a refusal would then pass without anything having been parsed.
        bool got = false;
        if (record == "list")
            got = dec::parse<DBBackupList>(body).has_value();
        else if (record == "created")
            got = dec::parse<DBBackupCreated>(body).has_value();
        else if (record == "progress")
            got = dec::parse<DBProgress>(body).has_value();
        else if (record == "schedule")
            got = dec::parse<DBSchedule>(body).has_value();
        else if (record == "saved")
            got = dec::parse<DBScheduleSaved>(body).has_value();
        else if (record == "pitr")
            got = dec::parse<DBPitr>(body).has_value();
        else if (record == "copies")
            got = dec::parse<DBCopies>(body).has_value();
        else if (record == "columns")
            got = dec::parse<DBAnonColumns>(body).has_value();
        QCOMPARE(got, ok);
    }
    void automaticForBothTriggerWords()
    {
        DBBackup b = backup("a");
        // No trigger at all means a backup made by hand. Of the words that are tried, the two
        // spellings of schedule count as automatic.
        QVERIFY(!b.isAutomatic());
        b.trigger = QStringLiteral("schedule");
        QVERIFY(b.isAutomatic());
        b.trigger = QStringLiteral("scheduled");
        QVERIFY(b.isAutomatic());
        b.trigger = QStringLiteral("manual");
        QVERIFY(!b.isAutomatic());
    }
    void displayName_data()
    {
        QTest::addColumn<DBBackup>("b");
        QTest::addColumn<QString>("name");
        // A name that is too long keeps its first 12 and last 4 characters with three dots between
        // them. Of these 40 characters "abcdefghijkl" and "WXYZ" remain.
        QTest::newRow("40 characters") << backup("x", QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789WXYZ"))
                                       << QStringLiteral("abcdefghijkl...WXYZ");
        // 30 characters are the most that stay whole. The flags below are 31 and are cut.
        QTest::newRow("30 characters whole") << backup("x", QString(30, QLatin1Char('a'))) << QString(30, QLatin1Char('a'));
        QTest::newRow("no file name") << backup("bk_1") << QStringLiteral("bk_1");
        // Every line break becomes one blank, with a carriage return and its line feed counting as
        // a single break. The line separator U+2028 is one as well.
        QTest::newRow("line breaks") << backup("x", QStringLiteral("db\nbackup\r\n2026\u2028.gz"))
                                     << QStringLiteral("db backup 2026 .gz");
        // Emoji flags are one character each: 31 of them are cut by characters, not code units.
        QString flags;
        // A flag is two code points and four UTF-16 units, so 31 flags are 124 units. Cutting by
        // units would split a flag and show halves of it.
        for (int i = 0; i < 31; ++i)
            flags += QStringLiteral("\U0001F1E9\U0001F1EA");
        QString cut;
        for (int i = 0; i < 12; ++i)
            cut += QStringLiteral("\U0001F1E9\U0001F1EA");
        cut += QStringLiteral("...");
        for (int i = 0; i < 4; ++i)
            cut += QStringLiteral("\U0001F1E9\U0001F1EA");
        QTest::newRow("graphemes") << backup("x", flags) << cut;
        // A name of megabytes is cut the same way, line breaks near its ends included.
        const QString longName = QStringLiteral("first\nline") + QString(3 << 20, QLatin1Char('m')) + QStringLiteral("e\r\nnd");
        // The first twelve characters are "first linemm", where the line feed has become a blank.
        // The last four are "e nd", where the carriage return and line feed together count as one.
        QTest::newRow("megabytes") << backup("x", longName) << QStringLiteral("first linemm...e nd");
    }
    void displayName()
    {
        QFETCH(DBBackup, b);
        QFETCH(QString, name);
        QCOMPARE(DBBackupText::displayName(b), name);
    }
    void progressTexts()
    {
        DBProgress p = progress("uploading");
        // A total of 0 is treated as not known. The text then gives what was read and what was
        // uploaded, in units of 1048576 bytes, and a missing amount reads 0.0.
        p.totalBytes = 0;
        p.uploadedBytes = 1048576;
        QCOMPARE(DBBackupText::uploadDetail(p), std::optional<QString>(QStringLiteral("0.0 MB read \u00B7 1.0 MB uploaded")));
        p.totalBytes = 10485760;
        p.processedBytes = 5242880;
        p.uploadedBytes.reset();
        // With a known total the text changes its form: 5242880 of 10485760 bytes are 5.0 of 10.0
        // MB. The phase decides first, and other phases have no such line.
        QCOMPARE(DBBackupText::uploadDetail(p), std::optional<QString>(QStringLiteral("5.0 / 10.0 MB processed")));
        QCOMPARE(DBBackupText::uploadDetail(progress("dumping")), std::optional<QString>());

        DBProgress d = progress("dumping");
        d.percent = 42.7;
        // The percentage is cut, not rounded, so 42.7 reads 42 and 100 % cannot appear early. The
        // fraction for the bar keeps the decimals.
        QCOMPARE(DBBackupText::progressAmount(d), QStringLiteral("42%"));
        QVERIFY(qFuzzyCompare(*DBBackupText::progressFraction(d), 0.427));
        d.percent.reset();
        d.dumpedBytes = 3670016;
        // Without a percentage the bytes dumped so far are shown, 3670016 / 1048576 = 3.5, and
        // there is no fraction, so a bar cannot claim a position.
        QCOMPARE(DBBackupText::progressAmount(d), QStringLiteral("3.5 MB"));
        QCOMPARE(DBBackupText::progressFraction(d), std::optional<double>());

        QCOMPARE(DBBackupText::phaseLabel("dumping"), QStringLiteral("Dumping database"));
        QCOMPARE(DBBackupText::phaseLabel("uploading"), QStringLiteral("Encrypting & uploading"));
        // "indexing" has no label of its own. It stands for the phases that are not listed and all
        // read as verifying.
        QCOMPARE(DBBackupText::phaseLabel("indexing"), QStringLiteral("Verifying"));

        QCOMPARE(DBBackupText::downloadAmount(0.427, 10), QStringLiteral("42%"));
        QCOMPARE(DBBackupText::downloadAmount(std::nullopt, 3670016), QStringLiteral("3.5 MB"));
        QCOMPARE(DBBackupText::sizeMB(std::nullopt), QStringLiteral("0.00 MB"));
        QCOMPARE(DBBackupText::sizeMB(3617587), QStringLiteral("3.45 MB"));
    }
    // A percentage that is no whole number in range never reaches a cast.
    void wholePercentIsChecked_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("nan") << std::nan("") << QStringLiteral("\u2014%");
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QStringLiteral("\u2014%");
        QTest::newRow("huge") << 1e300 << QStringLiteral("\u2014%");
        // The fraction is cut towards zero, so -3.9 gives -3. Values outside 0 to 100 are not
        // limited, only those that no integer can hold are replaced by the dash.
        QTest::newRow("negative") << -3.9 << QStringLiteral("-3%");
        QTest::newRow("above 100") << 150.2 << QStringLiteral("150%");
    }
    void wholePercentIsChecked()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(DBBackupText::wholePercent(value), text);
        // The same value goes in as a fraction, so the amount of a download has to pass through
        // the same check. The byte count of 0 is not used, because a fraction is present.
        QCOMPARE(DBBackupText::downloadAmount(value / 100.0, 0), text);
    }
    // The suggested name is one safe component; unsafe names fall back.
    void suggestedName_data()
    {
        QTest::addColumn<DBBackup>("b");
        QTest::addColumn<QString>("name");
        // Only the part after the last separator counts, and both kinds of slash are separators on
        // every platform. A slash at the end does not leave an empty name.
        QTest::newRow("folders") << backup("x", QStringLiteral("main-db/2026/a.sql.gz")) << QStringLiteral("a.sql.gz");
        QTest::newRow("backslashes") << backup("x", QStringLiteral("C:\\dumps\\a.sql")) << QStringLiteral("a.sql");
        QTest::newRow("trailing slash") << backup("x", QStringLiteral("dumps/a.sql/")) << QStringLiteral("a.sql");
        // A backup without a file name is named after its id. An empty name, a name of dots only
        // and a name with a control character take the same way.
        QTest::newRow("absent") << backup("bk_7") << QStringLiteral("backup-bk_7.sql");
        QTest::newRow("empty") << backup("bk_7", QString()) << QStringLiteral("backup-bk_7.sql");
        QTest::newRow("dot dot") << backup("bk_7", QStringLiteral("a/..")) << QStringLiteral("backup-bk_7.sql");
        QTest::newRow("dot") << backup("bk_7", QStringLiteral(".")) << QStringLiteral("backup-bk_7.sql");
        QTest::newRow("control") << backup("bk_7", QStringLiteral("a\u0007b.sql")) << QStringLiteral("backup-bk_7.sql");
        // U+202E makes the text after it run from right to left, so "lqs.exe" would be displayed
        // as "exe.sql". A name containing it is replaced as a whole.
        QTest::newRow("direction override") << backup("bk_7", QStringLiteral("a\u202Elqs.exe")) << QStringLiteral("backup-bk_7.sql");
        // The id is reduced in the same manner as a name: "../../etc/bk" leaves "bk". If nothing
        // usable is left of the id either, the name is plain "backup.sql".
        QTest::newRow("id with folders") << backup("../../etc/bk") << QStringLiteral("backup-bk.sql");
        QTest::newRow("id dot dot") << backup("..") << QStringLiteral("backup.sql");
        QTest::newRow("id control") << backup("a\nb") << QStringLiteral("backup.sql");
    }
    void suggestedName()
    {
        QFETCH(DBBackup, b);
        QFETCH(QString, name);
        QCOMPARE(DBBackupText::suggestedFileName(b), name);
    }
    void copyLabels()
    {
        QCOMPARE(DBBackupText::copyPhase(QStringLiteral("provisioning")), QStringLiteral("Creating the new database"));
        // A copy whose phase was not sent still needs a text, and "Working" claims nothing about
        // the progress. Its kind falls back to "Restore" in the same way.
        QCOMPARE(DBBackupText::copyPhase(std::nullopt), QStringLiteral("Working"));
        QCOMPARE(DBBackupText::copyKind(QStringLiteral("pitr")), QStringLiteral("Point in time"));
        QCOMPARE(DBBackupText::copyKind(std::nullopt), QStringLiteral("Restore"));
    }
    // Columns whose joined names match stay apart, and each goes out under
    // its own table and column.
    void cloneRulesKeepColumnsApart()
    {
        // Table "a" with column "b.c" and table "a.b" with column "c" both join to "a.b.c". A rule
        // stored under the joined name would be shared by the two, and the last one set would win.
        const QList<DBAnonColumn> cols{
            column("a", "b.c", true, QStringLiteral("email")),
            column("a.b", "c", true, QStringLiteral("hash")),
            column("a.b", "c", true, QStringLiteral("name")), // a second suggestion
            column("users", "email", true),
        };
        DBCloneRules rules = DBCloneRules::suggested(cols);
        QCOMPARE(rules.strategy("a", "b.c"), QStringLiteral("email"));
        // The column is listed twice with different suggestions, and the first one stays.
        QCOMPARE(rules.strategy("a.b", "c"), QStringLiteral("hash"));
        rules.set("users", "email", "redact");
        // An empty strategy takes the rule away. The column is then missing from the body, which
        // leaves the hash rule and the one just set for users.
        rules.set("a", "b.c", QString());
        // The name is trimmed of blanks and tabs. The second argument decides whether the rules go
        // along: with false the key is left out completely and not sent as an empty list.
        const QJsonObject body = rules.body(QStringLiteral(" \tcopy\t "), true);
        QCOMPARE(body.value("name").toString(), QStringLiteral("copy"));
        const QJsonArray expected{QJsonObject{{"table", "a.b"}, {"column", "c"}, {"strategy", "hash"}},
                                  QJsonObject{{"table", "users"}, {"column", "email"}, {"strategy", "redact"}}};
        QCOMPARE(body.value("anonymize").toArray(), expected);
        QVERIFY(!rules.body(QStringLiteral("copy"), false).contains("anonymize"));
    }
    void cloneFilterAndOffers()
    {
        // Three columns for three cases: known to be text, of unknown kind, and generated by the
        // database.
        const QList<DBAnonColumn> cols{column("Users", "Email", true), column("orders", "total", std::nullopt),
                                       column("users", "search", std::nullopt, std::nullopt, true)};
        // The filter looks at table and column joined by a dot and ignores letter case: "s.em" is
        // found in "Users.Email" and nowhere else.
        QCOMPARE(DBCloneRules::shown(cols, QStringLiteral("s.em")).size(), 1);
        QCOMPARE(DBCloneRules::shown(cols, QStringLiteral(" total")).size(), 0); // not trimmed
        QCOMPARE(DBCloneRules::shown(cols, QString()).size(), 3);
        // Text columns are offered all 7 choices. A column not known to be text has 2, and a
        // generated one a single choice.
        QCOMPARE(DBCloneRules::offered(cols.at(0)).size(), 7);
        QCOMPARE(DBCloneRules::offered(cols.at(1)).size(), 2);
        QCOMPARE(DBCloneRules::offered(cols.at(2)).size(), 1);
        QCOMPARE(Text::trimSpaceTab(QStringLiteral(" a\n ")), QStringLiteral("a\n"));
    }

    // ---- database backups: the model against the local platform -------------

    void listLoadsAndFailureKeepsIt()
    {
        auto m = loaded();
        QVERIFY(m->error() == std::nullopt);
        QVERIFY(m->backups().size() >= 4);
        QVERIFY(m->anyRunning());
        // The number of backups is noted before the bad reply, so that the check afterwards does
        // not depend on how many the local platform starts with.
        const qsizetype n = m->backups().size();
        fx.server().script("GET", D + QStringLiteral("/backups"),
                           lp::Reply::raw(200, R"({"backups":[{"id":"a"},{"size":"1"}]})"));
        bool again = false;
        // The callback runs after a failed load as well, and that is what the test waits for.
        // Waiting for loaded() would prove nothing, because it is already true.
        m->loadBackups(api(), [&] { again = true; });
        QVERIFY(waitUntil([&] { return again; }));
        QCOMPARE(m->backups().size(), n);
        QCOMPARE(m->error(), std::optional<QString>(QStringLiteral("Unexpected response from ") + base + QStringLiteral("/backups.")));
        QVERIFY(m->loaded());
    }
    // The final event is held for 4 s after the reload, lines that are not
    // progress events are skipped, and nothing after the final one is read.
    void streamHoldsFinalEvent()
    {
        auto m = loaded();
        // The pieces are, in order: a comment, an event name, a progress event, a field name in
        // the wrong letter case, an object without a phase, a data line without the blank after
        // the colon, the final event, and one more that must not be read.
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/progress"),
                                 sse({": hello\n", "event: progress\n", line({{"phase", "dumping"}, {"percent", 10}}),
                                      "Data: {\"phase\":\"failed\"}\n", "data:{\"percent\":50}\n",
                                      "data:{\"phase\":\"uploading\",\"percent\":70}\n",
                                      line({{"phase", "completed"}, {"backupId", "other"}}),
                                      line({{"phase", "dumping"}})}));
        // Emptied before the stream starts, so the one list request counted below is the reload
        // after the final event and not the load at the beginning.
        fx.server().clearJournal();
        QSignalSpy spy(m.get(), &DBBackupsModel::progressChanged);
        m->follow(api(), QStringLiteral("bk_main_live"));
        // Three things hold together at this point: the list was reloaded once, the backup no
        // longer counts as reporting, and its last event is still there to be shown.
        QVERIFY(waitUntil([&] { return fx.count("GET", wire + "/backups") == 1 && !m->isReporting("bk_main_live")
                                       && m->progress().value("bk_main_live").phase == QLatin1String("completed"); }));
        // The clock may only be moved once the timer of the hold exists. Advancing earlier would
        // not count towards it, and the entry would stay after the full time.
        QVERIFY(waitUntil([&] { return fx.timers.pendingCount() > 0; }));
        QVERIFY(spy.count() >= 1); // events read in one turn coalesce; the final one is always reported
        QCOMPARE(m->followed(), QStringList{QStringLiteral("bk_main_live")});
        // Checked on both sides of the limit: at 3999 ms the entry is there, and one more
        // millisecond removes it and ends the follow.
        fx.timers.advance(3999);
        QVERIFY(m->progress().contains("bk_main_live"));
        fx.timers.advance(1);
        QVERIFY(!m->progress().contains("bk_main_live"));
        QVERIFY(m->followed().isEmpty());
        // One request for the whole test, so the closed stream was not opened again. It asks for
        // the event stream type by its Accept header.
        const QList<lp::Request> sent = fx.sent("GET", wire + "/backups/bk_main_live/progress");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header("Accept"), QByteArray("text/event-stream"));
    }
    // A flood of events read together reports only the newest state of each
    // turn; the row keeps its one progress view and updates it in place.
    void progressFloodCoalesces()
    {
        auto m = loaded();
        // 20000 events whose percentage rises by 0.0025 each, i / 400, up to exactly 50. They are
        // sent as one piece so that many of them can be read in one turn.
        QByteArray flood;
        for (int i = 1; i <= 20000; ++i)
            flood += line({{"phase", "dumping"}, {"percent", i / 400.0}});
        lp::Stream s = sse({flood});
        s.closeAtEnd = false; // open, no final event
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/progress"), s);
        QList<double> seen;
        // Reads the state at the time of the signal. The signal carries only the id, so a listener
        // sees whatever is newest by then. -1 stands for an entry without a percentage and would
        // break the rising order checked below.
        connect(m.get(), &DBBackupsModel::progressChanged, this, [&](const QString& id) {
            seen << m->progress().value(id).percent.value_or(-1);
        });
        m->follow(api(), QStringLiteral("bk_main_live"));
        // The newest value has to arrive in the end, however many before it were passed over.
        // Dropping the last event of a burst would leave the row short of 50.
        QVERIFY(waitUntil([&] { return !seen.isEmpty() && seen.last() == 50.0; }));
        // Fewer than a tenth as many signals as events. The bound is loose because the number of
        // turns depends on how the data arrives.
        QVERIFY2(seen.size() < 2000, qPrintable(QString::number(seen.size())));
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        // The stream stays open by itself, so the follow has to be ended here, before the local
        // list that the signal handler writes to goes out of scope.
        m->stop();
    }
    // A stream that ends without a final event no longer counts as reporting:
    // its entry goes and the tab's refresh reloads the list again.
    void deadStreamStopsReporting()
    {
        auto m = loaded();
        // The stream keeps its default of closing at the end, after one event that is not final.
        // Without this rule the entry would stay at 42 % with nothing left to move it.
        lp::Stream s = sse({line({{"phase", "dumping"}, {"percent", 42}})});
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/progress"), s);
        m->follow(api(), QStringLiteral("bk_main_live"));
        QVERIFY(waitUntil([&] { return m->followed().isEmpty(); }));
        QVERIFY(!m->progress().contains("bk_main_live"));
        QVERIFY(!m->anyReporting());
    }
    void refusedStreamEndsAtOnce_data()
    {
        QTest::addColumn<int>("status");
        // 201 is a success for HTTP but not accepted for the stream. The redirect is not followed
        // either; each of the four ends the follow.
        QTest::newRow("201") << 201;
        QTest::newRow("401") << 401;
        QTest::newRow("500") << 500;
        QTest::newRow("302") << 302;
    }
    void refusedStreamEndsAtOnce()
    {
        QFETCH(int, status);
        auto m = loaded();
        fx.server().clearJournal();
        // The body holds a proper progress event, yet none may show up: with a refused status the
        // body is not read as events.
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/progress"),
                                 sse({line({{"phase", "dumping"}})}, status));
        m->follow(api(), QStringLiteral("bk_main_live"));
        QVERIFY(waitUntil([&] { return m->followed().isEmpty(); }));
        // The list is reloaded once even so, since a refused stream may mean that the backup has
        // ended in the meantime.
        QCOMPARE(fx.count("GET", wire + "/backups"), 1);
        QVERIFY(m->progress().isEmpty());
        QVERIFY(m->error() == std::nullopt);
        // A 401 on the stream does not sign the session out, and none of the refusals leaves an
        // error text in the model.
        QCOMPARE(fx.session->state().kind, Session::State::Kind::SignedIn);
    }
    // stop() while reading keeps the last event; during the hold it ends the
    // hold at once; a second follow replaces the first stream.
    void stopAndRefollow()
    {
        auto m = loaded();
        lp::Stream slow = sse({line({{"phase", "dumping"}, {"percent", 5}})});
        slow.closeAtEnd = false;
        // Scripted for 2 uses, because the path is requested twice below. The stream stays open,
        // so the first follow is still reading when the second one replaces it.
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/progress"), slow, 2);
        m->follow(api(), QStringLiteral("bk_main_live"));
        QVERIFY(waitUntil([&] { return m->isReporting("bk_main_live"); }));
        // The list of followed backups holds the id once after the second call, although the
        // server sees two requests. The newer stream takes the place of the older one.
        m->follow(api(), QStringLiteral("bk_main_live"));
        QCOMPARE(m->followed().size(), 1);
        QVERIFY(waitUntil([&] { return fx.count("GET", wire + "/backups/bk_main_live/progress") == 2; }));
        m->stop();
        QVERIFY(m->followed().isEmpty());
        // Stopping in the middle keeps the last state on show; only the follow is gone. After a
        // final event it is the other way, as the second half of the test shows.
        QCOMPARE(m->progress().value("bk_main_live").phase, QStringLiteral("dumping"));

        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/progress"),
                                 sse({line({{"phase", "failed"}, {"error", "off-site"}})}));
        m->follow(api(), QStringLiteral("bk_main_live"));
        // A pending timer is the sign that the final event was read and the hold has begun. A
        // failed backup is held like a completed one.
        QVERIFY(waitUntil([&] { return fx.timers.pendingCount() > 0; }));
        QCOMPARE(m->progress().value("bk_main_live").phase, QStringLiteral("failed"));
        m->stop();
        QVERIFY(!m->progress().contains("bk_main_live"));
    }
    // Create: POST, the list reloaded, then the new backup followed.
    void createReloadsThenFollows()
    {
        auto m = loaded();
        fx.server().clearJournal();
        m->create(api());
        // True as soon as create() returns, before any reply can have arrived, so a second press
        // can be refused from the start.
        QVERIFY(m->creating());
        QVERIFY(waitUntil([&] { return !m->creating(); }));
        QVERIFY(m->error() == std::nullopt);
        // The flag clears before the progress request reaches the server, so the test waits for
        // the third entry of the journal before it looks at the order.
        QVERIFY(waitUntil([&] { return fx.server().journal().size() >= 3; }));
        const QList<lp::Request> j = fx.server().journal();
        // The request for the progress names the very backup that is now followed. value(0) gives
        // an empty id when nothing is followed, so that case fails the comparison and does not
        // crash.
        QCOMPARE(j.at(2).path, (wire + "/backups/" + m->followed().value(0) + "/progress").toUtf8());
        QCOMPARE(j.at(0).method, QByteArray("POST"));
        QCOMPARE(j.at(1).path, (wire + "/backups").toUtf8());
        QCOMPARE(m->followed().size(), 1);
        // The backup just made is the first of the reloaded list, which ties the id from the reply
        // to the row that the list shows.
        QCOMPARE(m->backups().first().id, m->followed().first());
        m->stop();

        // The reply is a 200 but has no backupId, so there is nothing to follow. The error is set
        // and the list is not loaded again.
        fx.server().script("POST", D + QStringLiteral("/backups"), lp::Reply::raw(200, R"({"id":"x"})"));
        fx.server().clearJournal();
        m->create(api());
        QVERIFY(waitUntil([&] { return !m->creating(); }));
        QCOMPARE(m->error(), std::optional<QString>(QStringLiteral("Unexpected response from ") + base + QStringLiteral("/backups.")));
        QCOMPARE(fx.count("GET", wire + "/backups"), 0);
    }
    void restoreAndDelete()
    {
        auto m = loaded();
        bool copies = false;
        // The restore makes a new database, so its success is announced as a change of the copies
        // and not of the backups.
        connect(m.get(), &DBBackupsModel::copiesChanged, this, [&] { copies = true; });
        m->restore(api(), backup(QStringLiteral("bk_main_0614")));
        QVERIFY(waitUntil([&] { return copies; }));
        QCOMPARE(m->done(), std::optional<QString>(QStringLiteral("Restore started into a new database.")));

        // The message is there but empty, which falls back to the general sentence with the
        // status.
        fx.server().script("POST", D + QStringLiteral("/backups/{id}/restore"), lp::Reply::raw(500, R"({"message":""})"));
        m->restore(api(), backup(QStringLiteral("bk_main_0614")));
        QVERIFY(waitUntil([&] { return m->error().has_value(); }));
        QCOMPARE(*m->error(), QStringLiteral("Request failed (500)."));

        const QStringList before = [&] { QStringList ids; for (const DBBackup& b : m->backups()) ids << b.id; return ids; }();
        m->remove(api(), backup(QStringLiteral("bk_main_0613")));
        // The length alone would also fit if another entry had gone, so the ids are compared
        // below: the same list without the removed one, in the same order.
        QVERIFY(waitUntil([&] { return m->backups().size() == before.size() - 1; }));
        QStringList after;
        for (const DBBackup& b : m->backups())
            after << b.id;
        QStringList expected = before;
        expected.removeAll(QStringLiteral("bk_main_0613"));
        QCOMPARE(after, expected);

        // For an id that the server does not know its own text is shown, and the list keeps its
        // size.
        m->remove(api(), backup(QStringLiteral("gone")));
        QVERIFY(waitUntil([&] { return m->error() == std::optional<QString>(QStringLiteral("Backup not found")); }));
        QCOMPARE(m->backups().size(), expected.size());
    }

    // ---- database backups: downloads ----------------------------------------

    void downloadWritesTheFile()
    {
        auto m = loaded();
        const QString path = dir.filePath(QStringLiteral("main.sql.gz"));
        // The target exists already with other contents. The download has to replace them
        // completely, which the size and the first bytes show at the end.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        chooser.answerWith(path);
        const DBBackup b = backup(QStringLiteral("bk_main_0614"), QStringLiteral("main-db/2026-12-14T06-00-00Z.sql.gz"));
        QList<DBDownloadState> seen;
        // The entry is removed when the download ends, and the signal may come for that too.
        // Reading it only while it is there keeps a default state out of the list.
        connect(m.get(), &DBBackupsModel::downloadsChanged, this, [&](const QString& id) {
            if (m->downloads().contains(id))
                seen << m->downloads().value(id);
        });
        m->download(api(), b, chooser.ask(m.get()));
        QCOMPARE(chooser.requests().last().suggestedName, QStringLiteral("2026-12-14T06-00-00Z.sql.gz"));
        // The chooser answers inside the call, so the download is running as soon as download()
        // returns. The second press right after it must not even ask for a path.
        QVERIFY(m->isDownloading(b.id));
        m->download(api(), b, chooser.ask(m.get())); // a second press while it runs does nothing
        QCOMPARE(chooser.requests().size(), 1);
        QVERIFY(waitUntil([&] { return !m->isDownloading(b.id); }));
        QCOMPARE(m->done(), std::optional<QString>(QStringLiteral("Saved main.sql.gz.")));
        QVERIFY(!seen.isEmpty());
        // The server announces a length, so a fraction is known. Without one, as in the cancelled
        // download below, it stays empty and only the bytes count.
        QVERIFY(seen.last().fraction.has_value());
        // The full length of what the local platform serves, the same number that reads as 3.45 MB
        // in the text tests.
        QCOMPARE(QFileInfo(path).size(), qint64(3617587));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(17).startsWith("-- Bremlo backup"));
        QVERIFY(m->downloads().isEmpty());
        // The Accept header is left empty, because the reply is a file. The stream test above
        // expects one of its own.
        QVERIFY(fx.sent("GET", wire + "/backups/bk_main_0614/download").first().header("Accept").isEmpty());
    }
    void downloadRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("message") << 404 << QByteArray(R"({"message":"Backup not found"})") << "Backup not found";
        // The fallback speaks of the download, not of a request, but the rule is the one known
        // from elsewhere: an empty message counts as none to show and the status is given.
        QTest::newRow("empty message") << 404 << QByteArray(R"({"message":""})") << "Download failed (404).";
        QTest::newRow("html") << 500 << QByteArray("<html>oops</html>") << "Download failed (500).";
        // A bare 401 has the sentence about the ended session. Here a message from the server wins
        // over it, unlike in the rules for the service calls.
        QTest::newRow("401 bare") << 401 << QByteArray() << "Your session has ended. Sign in again.";
        QTest::newRow("401 with message") << 401 << QByteArray(R"({"message":"Token expired"})") << "Token expired";
        QTest::newRow("redirect") << 302 << QByteArray() << "Download failed (302).";
    }
    void downloadRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        auto m = loaded();
        const QString path = dir.filePath(QStringLiteral("refused.sql"));
        // All rows use the same path. A file left by an earlier row would make the last check fail
        // for the wrong reason.
        QFile::remove(path);
        chooser.answerWith(path);
        // The type is text/html for every row, also for those with a JSON body. The message is
        // still found, so the content type does not decide whether the body is read.
        lp::Reply r = lp::Reply::raw(status, body, "text/html");
        if (status == 302)
            r.headers.append(qMakePair(QByteArray("Location"), QByteArray("https://elsewhere.example/file")));
        fx.server().script("GET", D + QStringLiteral("/backups/{id}/download"), r);
        m->download(api(), backup(QStringLiteral("bk_main_0614")), chooser.ask(m.get()));
        QVERIFY(waitUntil([&] { return !m->isDownloading("bk_main_0614"); }));
        QCOMPARE(m->error(), std::optional<QString>(text));
        // A refusal leaves no file behind, not even an empty one. The session stays signed in as
        // well, also for the two rows with 401.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(fx.session->state().kind, Session::State::Kind::SignedIn);
    }
    // Of a refusal whose body has no end only the first 64 KiB are read.
    void endlessRefusalIsCapped()
    {
        auto m = loaded();
        chooser.answerWith(dir.filePath(QStringLiteral("endless.sql")));
        // The body never ends, so the wait below can only succeed if the model stops reading by
        // its own decision.
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/download"), lp::Stream::endless("x", 500));
        m->download(api(), backup(QStringLiteral("bk_main_0614")), chooser.ask(m.get()));
        QVERIFY(waitUntil([&] { return !m->isDownloading("bk_main_0614"); }));
        QCOMPARE(m->error(), std::optional<QString>(QStringLiteral("Download failed (500).")));
    }
    void downloadCancelLeavesTheFile()
    {
        auto m = loaded();
        const QString path = dir.filePath(QStringLiteral("keep.sql"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        old.close();
        chooser.answerWith(path);
        lp::Stream slow = lp::Stream::drip("x", 50);
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/download"), slow);
        m->download(api(), backup(QStringLiteral("bk_main_0614")), chooser.ask(m.get()));
        // Cancelling has to hit a running transfer, so the test waits for the first bytes. The
        // drip goes on without an end and announces no length.
        QVERIFY(waitUntil([&] { return m->downloads().value("bk_main_0614").bytes > 0; }));
        QVERIFY(!m->downloads().value("bk_main_0614").fraction); // no length announced
        m->cancelDownload(QStringLiteral("bk_main_0614"));
        QVERIFY(waitUntil([&] { return !m->isDownloading("bk_main_0614"); }));
        QCOMPARE(m->error(), std::optional<QString>(QStringLiteral("Download cancelled.")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Bytes had already arrived, and still the old contents are whole. What is received must
        // therefore not go into the target before the download is complete.
        QCOMPARE(f.readAll(), QByteArray("keep me"));
    }
    void chooserCancelChangesNothing()
    {
        auto m = loaded();
        chooser.cancelNext();
        fx.server().clearJournal();
        m->download(api(), backup(QStringLiteral("bk_main_0614")), chooser.ask(m.get()));
        QVERIFY(!m->isDownloading("bk_main_0614"));
        QVERIFY(m->downloads().isEmpty());
        // The journal was emptied before, so 0 entries prove that the question comes first and no
        // request is sent without a path.
        QCOMPARE(fx.server().journal().size(), 0);
    }
    // The download outlives the tab that started it.
    void downloadOutlivesTheModel()
    {
        const QString path = dir.filePath(QStringLiteral("outlives.sql"));
        QFile::remove(path);
        chooser.answerWith(path);
        // Raised so that the download is still under way when the model is destroyed. At 0 it
        // could be finished before the scope below ends, and the test would show nothing.
        fx.state().backups.downloadEveryMs = 20;
        {
            auto m = loaded();
            // The question is put over the model itself and answered at once, while the model
            // exists. Only the transfer has to go on without it.
            m->download(api(), backup(QStringLiteral("bk_main_0614")), chooser.ask(m.get()));
            QVERIFY(m->isDownloading("bk_main_0614"));
        }
        // The model is gone, so the file is the only thing left to look at. Its full size shows
        // that the download reached its end.
        QVERIFY(waitUntil([&] { return QFileInfo(path).size() == 3617587; }));
        fx.state().backups.downloadEveryMs = 0;
    }

    // ---- the service core: rules and texts ----------------------------------

    void httpsURL_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("url"); // "" = no address
        // Blanks and line feeds around the input go, and a host without a scheme gets https. An
        // address that names another scheme is refused and not rewritten.
        QTest::newRow("bare host with path and spaces") << "  api.acme.example/health \n" << "https://api.acme.example/health";
        QTest::newRow("https") << "https://x.example" << "https://x.example";
        QTest::newRow("upper-case scheme") << "HTTPS://x.example" << "https://x.example";
        QTest::newRow("http") << "http://x.example" << "";
        QTest::newRow("ftp") << "ftp://x.example" << "";
        // An address with a user or a password is refused, as it could show a familiar name before
        // the @ while leading to a different host.
        QTest::newRow("user and password") << "https://u:p@x.example" << "";
        QTest::newRow("user only") << "https://u@x.example" << "";
        QTest::newRow("inner space") << "x.example/a b" << "";
        QTest::newRow("no host") << "https://" << "";
        QTest::newRow("empty") << "   " << "";
        // The text has a colon but no slashes. It must not be taken for a host without a scheme
        // and get https put before it.
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
    }
    void httpsURL()
    {
        QFETCH(QString, input);
        QFETCH(QString, url);
        const auto got = SCRules::httpsURL(input);
        QCOMPARE(got ? got->toString() : QString(), url);
        QVERIFY(!SCRules::httpsURL(std::nullopt));
    }
    void callStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // "" = passes
        // Under this rule 403 has a fixed sentence even when the server sends a message. The
        // service configuration's rule in message_data() shows the server's text, so the two rules
        // must not be exchanged.
        QTest::newRow("403 with a message") << 403 << QByteArray(R"({"message":"Nope"})")
                                            << "This account is not allowed to do that.";
        QTest::newRow("401") << 401 << QByteArray(R"({"message":"x"})") << "Your session has ended. Sign in again.";
        QTest::newRow("200") << 200 << QByteArray("{}") << "";
        QTest::newRow("204") << 204 << QByteArray() << "";
        // An empty message still counts as the message and hides the error text. A message that is
        // not a string, further down, lets the error be used.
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
        // No error means that the call passed, and the table writes that as an empty text. It
        // holds for 200 and for 204 without a body.
        QCOMPARE(err ? err->text() : QString(), text);
    }
    void callDecoding()
    {
        // The status is fine but the service is missing, so the failure comes from the decoding.
        // The text names the path without its query.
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
    void dur_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("125") << 125.0 << "2m 5s";
        QTest::newRow("60") << 60.0 << "1m 0s";
        QTest::newRow("59.4") << 59.4 << "59s";
        // Rounded first and divided afterwards: 59.5 becomes 60 and reads "1m 0s". The other order
        // would give "60s".
        QTest::newRow("59.5") << 59.5 << "1m 0s";
        QTest::newRow("0") << 0.0 << "0s";
        QTest::newRow("-3") << -3.0 << "-3s";
        QTest::newRow("1e300") << 1e300 << Dash;
        QTest::newRow("-1e300") << -1e300 << Dash;
        QTest::newRow("NaN") << notANumber << Dash;
        QTest::newRow("infinity") << inf << Dash;
        // 2^63 is the first value above the range of a 64-bit integer. It can be written as a
        // double exactly, so a check that only compares with the largest integer converted to
        // double has to exclude equality.
        QTest::newRow("2^63") << 9223372036854775808.0 << Dash;
    }
    void dur()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(SCRules::dur(seconds), text);
        QCOMPARE(SCRules::dur(std::nullopt), Dash);
    }
    void durBetween_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("text");
        QTest::newRow("125 s") << "2026-01-01T00:00:00Z" << "2026-01-01T00:02:05Z" << "125s";
        // The difference is taken with its fractions, 10.8 - 0.2 = 10.6, and then rounded to 11.
        // Unlike dur(), this text stays in seconds: 125 does not become minutes.
        QTest::newRow("fractions") << "2026-01-01T00:00:00.200Z" << "2026-01-01T00:00:10.800Z" << "11s";
        QTest::newRow("end first") << "2026-01-01T00:00:10Z" << "2026-01-01T00:00:00Z" << "";
        // 86399.6 seconds are less than a day but round to 86400, and a day or more gives no text.
        // The limit is applied to the rounded number.
        QTest::newRow("rounds to a day") << "2026-01-01T00:00:00Z" << "2026-01-01T23:59:59.600Z" << "";
        QTest::newRow("unparsable") << "yesterday" << "2026-01-01T00:00:00Z" << "";
    }
    void durBetween()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, text);
        QCOMPARE(SCRules::durBetween(start, end), text);
        QCOMPARE(SCRules::durBetween(std::nullopt, end), QString());
    }
    void agoShort_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("future") << -30 << "-30s ago";
        QTest::newRow("59") << 59 << "59s ago";
        // The value is rounded within its unit: 90 seconds are 1.5 minutes and read 2m.
        QTest::newRow("90") << 90 << "2m ago";
        // The unit is chosen before rounding. 3570 seconds are below an hour and stay in minutes,
        // where 59.5 becomes "60m" and not "1h".
        QTest::newRow("3570") << 3570 << "60m ago";
        QTest::newRow("5400") << 5400 << "2h ago";
        QTest::newRow("129600") << 129600 << "2d ago";
    }
    void agoShort()
    {
        QFETCH(int, secondsAgo);
        QFETCH(QString, text);
        // The time is built from the fixture's clock, the same one the text is measured against,
        // so the result does not depend on how long the test takes.
        const QString iso = fx.timers.now().addSecs(-secondsAgo).toString(Qt::ISODate);
        QCOMPARE(SCRules::agoShort(iso), text);
        QCOMPARE(SCRules::agoShort(QStringLiteral("nope")), QString());
    }
    void daysUntil()
    {
        QCOMPARE(SCRules::daysUntil(fx.timers.now().addDays(10).toString(Qt::ISODate)), std::optional<qint64>(10));
        // 36 hours ago is -1.5 days and counts as -2. Cutting towards zero would say -1 and make
        // the date look closer.
        QCOMPARE(SCRules::daysUntil(fx.timers.now().addSecs(-36 * 3600).toString(Qt::ISODate)), std::optional<qint64>(-2));
        QVERIFY(!SCRules::daysUntil(std::nullopt));
    }
    void timeFormats()
    {
        const LocalZone utc("UTC"); // times print in the local zone
        QCOMPARE(SCRules::time(QStringLiteral("2025-03-05T14:07:00Z")), QStringLiteral("Mar 5, 14:07"));
        QCOMPARE(SCRules::time(QStringLiteral("2025-03-05T14:07:00.123Z")), QStringLiteral("Mar 5, 14:07"));
        // The offset is applied before the time is shown: 14:07 at +01:00 is 13:07 in UTC, the
        // zone that the object above sets while it exists.
        QCOMPARE(SCRules::timeY(QStringLiteral("2025-03-05T14:07:00+01:00")), QStringLiteral("Mar 5, 2025, 13:07"));
        // A date without a time of day is not accepted and gives the dash, as an absent time does.
        QCOMPARE(SCRules::time(QStringLiteral("2025-03-05")), Dash);
        QCOMPARE(SCRules::timeY(std::nullopt), Dash);
    }
    void money_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.000123") << 0.000123 << 6 << "$0.000123";
        QTest::newRow("0.5") << 0.5 << 2 << "$0.50";
        // The minus stands behind the dollar sign.
        QTest::newRow("negative") << -1.5 << 2 << "$-1.50";
        // 0.125 is exact in binary and lies exactly between two results. The formatting takes the
        // even last digit, as printf does, and gives 0.12; a rounding step of its own would give
        // 0.13.
        QTest::newRow("printf rounding") << 0.125 << 2 << "$0.12";
        QTest::newRow("29.9808") << 29.9808 << 2 << "$29.98";
        QTest::newRow("NaN") << notANumber << 2 << Dash;
        QTest::newRow("infinity") << inf << 6 << Dash;
    }
    void money()
    {
        QFETCH(double, amount);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(SCRules::money(amount, decimals), text);
        // An absent amount reads as zero dollars, while one that is not a number gives the dash.
        // The two cases must not be merged.
        QCOMPARE(SCRules::money(std::nullopt, 2), QStringLiteral("$0.00"));
    }
    void num_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("3") << 3.0 << "3";
        // Whole numbers are grouped and have no decimals, others get two. Minus zero loses its
        // sign.
        QTest::newRow("grouped") << 1234567.0 << "1,234,567";
        QTest::newRow("fraction") << 2.5 << "2.50";
        QTest::newRow("minus zero") << -0.0 << "0";
        QTest::newRow("negative") << -1234.0 << "-1,234";
        // From here on the number no longer counts as one to be grouped, although it is whole. It
        // is written out with two decimals.
        QTest::newRow("1e15") << 1e15 << "1000000000000000.00";
        QTest::newRow("1e300") << 1e300 << Fmt::fixed(1e300, 2);
        QTest::newRow("NaN") << notANumber << Dash;
        QTest::newRow("infinity") << inf << Dash;
    }
    void num()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(SCRules::num(value), text);
        QCOMPARE(SCRules::num(std::nullopt), Dash);
    }
    void roundInt()
    {
        // Halves go away from zero on both sides, 2.5 to 3 and -2.5 to -3. Values that no integer
        // holds give no result, and their text is the dash.
        QCOMPARE(SCRules::roundInt(2.5), std::optional<qint64>(3));
        QCOMPARE(SCRules::roundInt(-2.5), std::optional<qint64>(-3));
        QVERIFY(!SCRules::roundInt(1e300));
        QVERIFY(!SCRules::roundInt(notANumber));
        QVERIFY(!SCRules::roundInt(-inf));
        QCOMPARE(SCRules::roundText(1e300), Dash);
    }
    void inProgressAndQuery()
    {
        for (const char* s : {"pending", "cloning", "building", "deploying", "queued"})
            QVERIFY(SCRules::isInProgress(QString::fromLatin1(s)));
        // The words are compared exactly, so "Building" with a capital does not count, and neither
        // does a missing status.
        QVERIFY(!SCRules::isInProgress(QStringLiteral("Building")));
        QVERIFY(!SCRules::isInProgress(std::nullopt));
        QCOMPARE(SCRules::q(QStringLiteral("a b&c~")), QStringLiteral("a%20b%26c~"));
    }

    // ---- the service core: records ------------------------------------------

    void decodeService()
    {
        const auto empty = parse<SCServiceResp>(R"({"service":{}})");
        QVERIFY(empty);
        // Every field of the service is optional, so an empty object equals a default record. Only
        // the key "service" around it is required.
        QCOMPARE(empty->service, SCService{});
        QVERIFY(!parse<SCServiceResp>("{}"));
        QVERIFY(!parse<SCServiceResp>(R"({"service":{"port":"8080"}})"));
        // A port is a whole number. The limits for memory and CPU are not, and 0.5 is accepted for
        // the CPU in the reply below.
        QVERIFY(!parse<SCServiceResp>(R"({"service":{"port":8080.5}})"));
        const auto s = parse<SCServiceResp>(
            R"({"service":{"port":8080,"memoryLimit":512,"cpuLimit":0.5,"envVariables":[{"key":"A"},{}],"extra":1}})");
        QVERIFY(s);
        QCOMPARE(*s->service.port, 8080);
        QCOMPARE(*s->service.memoryLimit, 512.0);
        // The second variable has no key and is kept all the same. The service configuration's
        // record refuses such a reply, so the same JSON can be valid for one tab and not for the
        // other.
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
        // An empty object is fine for all the records above, but a list in its place is not, even
        // when it is empty.
        QVERIFY(!parse<SCUptime>("[]"));
    }
    void decodeLists_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        // The id is the only field that a volume needs. A missing id, a null in the list or a size
        // sent as text each refuse the whole list.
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
        // A deployment that has only an id is valid and its status stays absent. An id sent as a
        // number is refused and not turned into text.
        QCOMPARE(only->deployments->first().status, std::nullopt);
        QVERIFY(!parse<SCDeploymentList>(R"({"deployments":[{"status":"success"}]})"));
        QVERIFY(!parse<SCDeploymentList>(R"({"deployments":[{"id":42}]})"));
        const auto st = parse<SCDeploymentList>(R"({"deployments":[{"id":"d","stageTimings":{"build":95}}]})");
        QVERIFY(st);
        QCOMPARE(*st->deployments->first().stageTimings->build, 95.0);
        // The timings are optional one by one: the build has its 95 seconds and the clone step has
        // none, which is not the same as 0.
        QCOMPARE(st->deployments->first().stageTimings->clone, std::nullopt);
    }
    void decodeUptimeAndDashboard()
    {
        const auto u = parse<SCUptime>(R"({"checks":null,"total":3})");
        QVERIFY(u);
        // A list sent as null is an absent list, while a count that is not whole refuses the
        // reply.
        QVERIFY(!u->checks);
        QVERIFY(!parse<SCUptime>(R"({"total":3.5})"));
        const auto d = parse<SCUsageDashboard>(
            R"({"current":{"cpuVCPU":0.2},"billing":{"items":[{"item":"CPU","amount":1}]},"volumes":2,"insights":{}})");
        QVERIFY(d);
        QCOMPARE(*d->current->cpuVCPU, 0.2);
        QCOMPARE(d->billing->items->size(), 1);
        QVERIFY(!parse<SCUsageDashboard>(R"({"volumes":2.5})"));
        const auto usage = parse<SCUsage>(R"({"previewUsage":{"previews":[{"prNumber":12,"totalCost":0.5}]}})");
        // The usage nests optional records inside each other. Each arrow here follows a check that
        // parsing succeeded; a nested record that was not read would fail at this line.
        QVERIFY(usage);
        QCOMPARE(*usage->previewUsage->previews->first().prNumber, 12);
    }

    // ---- the service core: charts -------------------------------------------

    void buckets_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("buckets");
        QTest::addColumn<int>("firstSize");
        QTest::newRow("1") << 1 << 1 << 1;
        QTest::newRow("40") << 40 << 40 << 1;
        // There are at most 40 buckets. 41 samples do not fit one by one, so each bucket takes 2,
        // which makes 21 with the last one half full.
        QTest::newRow("41") << 41 << 21 << 2;
        // 288 / 40 = 7.2 is rounded up to 8 samples in each, and 288 / 8 = 36 buckets. Likewise
        // 1440 samples fill all 40 with 36 each.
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
        // The ids are the positions in the list, so they are distinct and in order for whoever
        // draws the bars.
        for (int i = 0; i < b.size(); ++i)
            QCOMPARE(b.at(i).id, i);
    }
    void bucketFigures()
    {
        QVERIFY(SCChartMath::responseBuckets({}).isEmpty());
        // A check without a response time is left out. If that leaves nothing, there are no
        // buckets at all, rather than one with an average of 0.
        QVERIFY(SCChartMath::responseBuckets({{true, std::nullopt, std::nullopt}}).isEmpty());
        const auto one = SCChartMath::responseBuckets({check(12.5)});
        // The average is rounded to a whole number, 12.5 to 13, while p95 keeps its decimals. Its
        // text cuts them off: 99.9 reads "99ms".
        QCOMPARE(one.first().avg, 13.0);
        QCOMPARE(one.first().p95, 12.5);
        QCOMPARE(SCChartMath::avgText(one.first()), QStringLiteral("13ms"));
        QCOMPARE(SCChartMath::p95Text({0, 0, 99.9}), QStringLiteral("99ms"));
        // A failed probe with a time counts.
        QCOMPARE(SCChartMath::responseBuckets({check(5, false)}).size(), 1);
        // 21 samples in one bucket: p95 is the second largest.
        QList<SCUptime::Check> many;
        // 840 samples make 40 buckets of 21. The first holds the values 1 to 21 and all others
        // 1000, so a sample taken from the neighbouring bucket would show at once.
        for (int i = 1; i <= 21 * 40; ++i) // buckets of 21
            many.append(check(i <= 21 ? i : 1000));
        QCOMPARE(SCChartMath::responseBuckets(many).first().p95, 20.0);
        // Huge or infinite averages show the absent text, never a cast.
        QCOMPARE(SCChartMath::avgText({0, 1e300, 1e300}), QStringLiteral("—ms"));
        QCOMPARE(SCChartMath::p95Text({0, inf, notANumber}), QStringLiteral("—ms"));
    }
    void responseDomain_data()
    {
        QTest::addColumn<double>("p95");
        QTest::addColumn<double>("top");
        QTest::newRow("small") << 20.0 << 250.0;
        QTest::newRow("250") << 250.0 << 250.0;
        // The top of the scale is a multiple of 250 and at least 250. Just above one step, 250.1,
        // it goes to the next, 500, and 501 needs 750.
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
        // Two equal ends would leave no height to divide by, so the top is lifted to 0.0001. The
        // lower end is 0 unless the values go below it: 3 and 4 give 0 to 4, -2 and 5 stay.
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
        // Points without a time or with one that cannot be read are dropped, since they have no
        // place on the axis. A time with milliseconds is read, which leaves the first and the last
        // point.
        QCOMPARE(d.size(), 2);
        QCOMPARE(*d.at(1).point.memoryMB, 4.0);
    }
    void computeChart()
    {
        const auto empty = SCChartMath::compute({});
        // These are the smallest tops the scales have. The figures below, up to 0.1 vCPU and 100
        // MB, do not reach them and give the same.
        QCOMPARE(empty.vcpuTop, 0.3);
        QCOMPARE(empty.ramTop, 281.6);
        const auto small = SCChartMath::compute({sample(0, 10, 100), sample(1, 5, 50)});
        QVERIFY(qFuzzyCompare(small.vcpuTop, 0.3));
        QVERIFY(qFuzzyCompare(small.ramTop, 281.6));
        const auto c = SCChartMath::compute({sample(0, 50, 1000), sample(1, 25, std::nullopt)});
        // 50 % is 0.5 vCPU, and the top is a fifth above it, 0.6. For the memory it is a tenth,
        // 1000 to 1100. The highest point therefore stays below the upper edge.
        QVERIFY(qFuzzyCompare(c.vcpuTop, 0.6));
        QVERIFY(qFuzzyCompare(c.ramTop, 1100));
        // Five labels divide the scale into quarters: 1100 / 4 = 275 for the memory and 0.60 / 4 =
        // 0.15 for the CPU.
        QCOMPARE(c.rightLabels, (QStringList{"0", "275", "550", "825", "1100"}));
        QCOMPARE(c.leftLabels, (QStringList{"0.00", "0.15", "0.30", "0.45", "0.60"}));
        // Points are stored as parts of their own scale, 0.5 of 0.6 here. A sample without memory
        // counts as 0, so the curve drops and is not interrupted.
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
        // The curve adds up. Each minute at one vCPU and 1024 MB costs 0.001388, the first sample
        // included, so the three points are one, two and three times that.
        QVERIFY(qFuzzyCompare(c.points.at(0).a, 0.001388));
        QVERIFY(qFuzzyCompare(c.points.at(1).a, 0.002776));
        QVERIFY(qFuzzyCompare(c.points.at(2).a, 0.004164));
        const auto zero = SCChartMath::cost({sample(0, 0, 0), sample(1, std::nullopt, std::nullopt)});
        // Without any cost the top is 0.0001 and not 0, so the points can still be divided by it.
        // The labels all round to $0.00.
        QCOMPARE(zero.top, 0.0001);
        QCOMPARE(zero.labels, (QStringList{"$0.00", "$0.00", "$0.00", "$0.00", "$0.00"}));
        QCOMPARE(SCChartMath::cost({}).top, 0.0001);
    }
    void xAxis()
    {
        const LocalZone utc("UTC"); // times print in the local zone
        // The argument is the window in hours. A week is labelled by its days and a single day by
        // hours and minutes, without seconds.
        QCOMPARE(SCChartMath::xFormat(168), QStringLiteral("MMM d"));
        QVERIFY(!SCChartMath::xFormat(24).contains(QStringLiteral("ss")));
        QVERIFY(SCChartMath::xFormat(24).contains(QStringLiteral("mm")));
        const QDateTime a(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        const auto marks = SCChartMath::xMarks(a, a.addDays(8), 168);
        // Eight days in the week's format give four marks. The first is January 2, so the start of
        // the range itself has none.
        QCOMPARE(marks.size(), 4);
        QCOMPARE(marks.first().label, QStringLiteral("Jan 2"));
        QVERIFY(SCChartMath::xMarks(a, a, 24).isEmpty());
        // A position is the part of the range that has passed: 2 of 8 days are 0.25.
        QCOMPARE(SCChartMath::xPos(a.addDays(2), a, a.addDays(8)), 0.25);
    }

    // ---- the service core: Overview figures ---------------------------------

    void projection()
    {
        SCOverviewModel m;
        QCOMPARE(m.projected(), 0.0);
        // 50 % CPU and 512 MB are half of what the cost curve above charges per minute: 0.001388 /
        // 2 * 43200 minutes in 30 days = 29.98.
        m.latest = SCMetrics{std::nullopt, 512.0, 50.0, std::nullopt};
        QCOMPARE(SCRules::money(m.projected(), 2), QStringLiteral("$29.98"));
        m.usage = SCUsage{};
        // Measured usage takes precedence over the current figures: 1.5 / 1000 per minute times
        // 43200 minutes is 64.80.
        m.usage->totalMinutes = 1000;
        m.usage->totalCost = 1.5;
        QCOMPARE(SCRules::money(m.projected(), 2), QStringLiteral("$64.80"));
        // With 0 minutes there is nothing to divide by. The usage is set aside and the projection
        // comes from the latest metrics again.
        m.usage->totalMinutes = 0; // falls back to the current figures
        QCOMPARE(SCRules::money(m.projected(), 2), QStringLiteral("$29.98"));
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
        // The status of the first deployment in the list gives the label, ahead of the status that
        // the canvas item has.
        m.deps = {d};
        QCOMPARE(m.deployLabel(ctx.node), QStringLiteral("Building…"));
        QVERIFY(m.isDeploying(ctx.node));
        // An action just started by the user comes before everything else, since the server's list
        // does not know about it yet. The label returns to the other sources once it is cleared.
        m.acting = SCOverviewModel::Action::deploy;
        QCOMPARE(m.deployLabel(ctx.node), QStringLiteral("Starting…"));
        m.acting.reset();
        m.deps.clear();
        // The canvas item comes last in the order. Its status is used here because both the
        // running action and the list of deployments were emptied before.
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
        // Without data the uptime has the dash, but the CPU reads 0.0 % against default limits of
        // 50 % and 512 MB. The tiles are complete from the start and their number does not change.
        QCOMPARE(t.at(3).value, QStringLiteral("0.0%"));
        QCOMPARE(t.at(3).sub, QStringLiteral("of 50%"));
        QCOMPARE(t.at(4).sub, QStringLiteral("of 512 MB"));
        QCOMPARE(t.at(5).value, QStringLiteral("Disabled"));
        QCOMPARE(t.at(5).sub, QStringLiteral("Go to Settings"));
        m.svc = SCService{};
        m.svc->cpuLimit = 0.5;
        m.latest = SCMetrics{std::nullopt, 600.0, 25.0, std::nullopt};
        QCOMPARE(m.cpuValue(), QStringLiteral("25.0%"));
        // The value is the usage itself, 25 % of one vCPU. The bar compares it with the limit of
        // 0.5 vCPU and is therefore half full.
        QCOMPARE(m.cpuBar(), 50.0);
        QCOMPARE(m.memBar(), 100.0); // above the limit: a full bar
        QCOMPARE(m.memValue(), QStringLiteral("600 MB"));
        m.uptime = SCUptime{};
        m.uptime->uptimePercent = 99.5;
        QCOMPARE(m.tiles().at(0).value, QStringLiteral("99.50%"));
    }
    void hugeFiguresInTheOverview()
    {
        // Each bad value is put into every figure at the same time. The bars must come out finite,
        // since a width is made from them, and the texts only have to exist.
        for (double bad : {1e300, -1e300, notANumber, inf}) {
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
        // The number becomes the dash but the unit stays, both for a value too large and for one
        // that is not a number.
        QCOMPARE(m.memValue(), Dash + QStringLiteral(" MB"));
        m.latest = SCMetrics{std::nullopt, notANumber, std::nullopt, std::nullopt};
        QCOMPARE(m.memValue(), Dash + QStringLiteral(" MB"));
    }
    void badges_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("queued") << "queued" << 0 << "queued";
        // Only the deployment at the top can be the active one. The same status one place lower
        // reads "Inactive".
        QTest::newRow("first success") << "success" << 0 << "Active";
        QTest::newRow("later success") << "success" << 1 << "Inactive";
        QTest::newRow("running first") << "running" << 0 << "Active";
        // An error reads "Failed" at any position, here the third. States still in progress show
        // their own word, as "queued" does.
        QTest::newRow("error") << "error" << 2 << "Failed";
        QTest::newRow("cancelled") << "cancelled" << 0 << "Inactive";
        QTest::newRow("absent") << "-" << 0 << "Inactive";
    }
    void badges()
    {
        QFETCH(QString, status);
        QFETCH(int, position);
        QFETCH(QString, text);
        // The table writes an absent status as a dash, because its column holds plain strings. The
        // dash itself is not a status.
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
        // All volumes count towards the allocated size, also the one whose status does not pass as
        // active: 10 + 2.5 = 12.50.
        QCOMPARE(m.allocatedText(), QStringLiteral("12.50 GB"));
        QCOMPARE(m.usedText(), QStringLiteral("0.00 GB / 12.50 GB"));
        // "Active" with a capital is not the status "active".
        QCOMPARE(m.activeVolumes().size(), 1); // letter case matters
        // The ids in their order, joined by commas, so the key changes when a volume is added or
        // removed.
        QCOMPARE(m.volumeKey(), QStringLiteral("a,b"));
        m.volumes = {SCVolume{QStringLiteral("a"), std::nullopt, 5.0, std::nullopt},
                     SCVolume{QStringLiteral("b"), std::nullopt, 5.0, std::nullopt}};
        QCOMPARE(m.allocatedText(), QStringLiteral("10 GB"));
        m.volumes = {SCVolume{QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt}};
        // A volume without a size gives nothing to add up, and the text says that there are none.
        // The used text is the dash then, since it has no total to compare with.
        QCOMPARE(m.allocatedText(), QStringLiteral("No volumes"));
        QCOMPARE(m.usedText(), Dash);
    }
    // "Used" sums the usage measured of the active volumes listed; the
    // usage of volumes no longer listed is forgotten, that of the others kept.
    void volumeUsageSum()
    {
        SCOverviewModel m;
        m.sumVolumeUsage();
        QCOMPARE(m.volUsedGB, std::optional<double>(0.0)); // a present zero
        m.volumes = {SCVolume{QStringLiteral("a"), std::nullopt, 10.0, QStringLiteral("active")},
                     SCVolume{QStringLiteral("b"), std::nullopt, 2.5, QStringLiteral("active")},
                     SCVolume{QStringLiteral("c"), std::nullopt, 1.0, QStringLiteral("detached")}};
        // One usage for an active volume, one for a detached volume and one for a volume that is
        // not in the list. Volume b is active but not measured yet.
        m.volUsage = {{QStringLiteral("a"), 3.5}, {QStringLiteral("c"), 0.5}, {QStringLiteral("gone"), 9.0}};
        m.sumVolumeUsage();
        // Only a is both active and measured, so the sum is 3.5 and the number of measured volumes
        // 1. The usage of c stays stored but is not added.
        QCOMPARE(*m.volUsedGB, 3.5);
        QCOMPARE(m.measuredVolumes(), 1);
        QVERIFY(!m.volUsage.contains(QStringLiteral("gone")));
        QVERIFY(m.volUsage.contains(QStringLiteral("c")));
        // The total still includes the detached volume, 10 + 2.5 + 1 = 13.50, although its usage
        // is not part of the first number.
        QCOMPARE(m.usedText(), QStringLiteral("3.50 GB / 13.50 GB"));
        m.volUsage.insert(QStringLiteral("b"), 1.25);
        m.sumVolumeUsage();
        // With b measured too the sum is 3.5 + 1.25 = 4.75. It is computed anew on every call, so
        // calling again does not add a volume twice.
        QCOMPARE(*m.volUsedGB, 4.75);
        QCOMPARE(m.measuredVolumes(), 2);
    }
    void portAndDomain()
    {
        TabContext ctx = serviceCtx();
        SCOverviewModel m;
        QCOMPARE(m.portText(ctx.node), Dash);
        ServiceItem s = *ctx.node.service();
        // The port of the canvas item is what is known before the service has been loaded. Once
        // the service brings its own, 8080 replaces the 3000.
        s.port = 3000;
        ctx = TabContext::make(ctx.workspace, CanvasNode(s), {}, {});
        QCOMPARE(m.portText(ctx.node), QStringLiteral("3000"));
        m.svc = SCService{};
        m.svc->port = 8080;
        m.svc->domain = QStringLiteral("svc.example");
        QCOMPARE(m.portText(ctx.node), QStringLiteral("8080"));
        QCOMPARE(m.domain(ctx.node), std::optional<QString>(QStringLiteral("svc.example")));
    }

    // ---- the service core: Usage figures ------------------------------------

    void usageTiles()
    {
        SCUsageDashboard d;
        QList<SCTile> t = SCUsageModel::tiles(d);
        QCOMPARE(t.size(), 6);
        QCOMPARE(t.at(0).value, QStringLiteral("0.00 vCPU"));
        // Without limits nothing is divided: the text says 0 % of 0. The tiles are complete even
        // for an empty dashboard.
        QCOMPARE(t.at(0).sub, QStringLiteral("0% of 0 vCPU limit"));
        QCOMPARE(t.at(2).sub, QStringLiteral("0.0% of 0 GB"));
        QCOMPARE(t.at(3).value, QStringLiteral("$0.00"));
        QCOMPARE(t.at(4).value, QStringLiteral("$0.0000"));
        // CPU used and limit, memory used and limit in MB, then 512 MB on a disk of 1 GB. The CPU
        // is deliberately above its limit.
        d.current = SCUsageDashboard::Current{0.75, 0.5, 300.0, 1536.0, 512.0, 1.0};
        d.billing = SCUsageDashboard::Billing{std::nullopt, 1.5, std::nullopt, std::nullopt};
        t = SCUsageModel::tiles(d);
        // 0.75 of 0.5 would be 150 %, but both the text and the bar stop at 100.
        QCOMPARE(t.at(0).sub, QStringLiteral("100% of 0.50 vCPU limit"));
        QCOMPARE(*t.at(0).bar, 100.0);
        // 300 of 1536 MB is 19.5 % and is rounded to 20. The limit is 1536 / 1024 = 1.50 GB, and
        // whole numbers such as 1 GB have no decimals.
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
        // A normal figure, one too large for an integer and one that is not a number. Each has to
        // find its own way to a text.
        d.io = SCUsageDashboard::IO{12345.9, 1e300, notANumber};
        d.volumes = 3;
        s = SCUsageModel::storage(d);
        // Operations are whole, so the part after the point is cut and 12345.9 does not become
        // 12,346.
        QCOMPARE(s.at(2).value, QStringLiteral("12,345"));
        QCOMPARE(s.at(3).value, Dash); // 1e300 operations: the absent text
        QCOMPARE(s.at(4).value, QStringLiteral("3"));
        QCOMPARE(SCUsageModel::egressText(d), QStringLiteral("Network egress (24h): ") + Dash + QStringLiteral(" GB"));
        d.io->writeOps24h = notANumber;
        QCOMPARE(SCUsageModel::storage(d).at(3).value, Dash);
    }
    void usageHugeFigures()
    {
        for (double bad : {1e300, notANumber, -inf}) {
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
        // The idle notice starts at exactly 50 and the memory notice strictly below 25, as the
        // pairs of rows on either side of each limit show. The line about the billing data comes
        // last in every case.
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
        // This row and the condition below check the texts of single entries, which the titles do
        // not cover. 62.5 has a fraction and is written with two decimals.
        if (idle == 62.5)
            QCOMPARE(list.first().text, QStringLiteral("Service is idle ~62.50% of the time. Consider scale-to-zero."));
        // The memory notice is the last but one, since the billing line follows it, whether or not
        // the idle notice comes first. No memory figures are set, so its text gives 0 MB.
        if (ram < 25)
            QVERIFY(list.at(titles.size() - 2).text.startsWith(QStringLiteral("Avg RAM usage is 0 MB (")));
    }
    void databaseFigures()
    {
        // With neither metrics nor usage every figure has a text that stands for nothing measured,
        // and the footer says so.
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
        // The cost per minute is 0.72 / 1440 = 0.0005, and 30 days have 43200 minutes: 21.60.
        QCOMPARE(d.projection, QStringLiteral("$21.60"));
        QCOMPARE(d.minutesLine, QStringLiteral("1,440 min"));
        QCOMPARE(d.footer, QStringLiteral("Based on 1,440 minutes of usage this billing period."));
        // The text gives the true 250 %, while the bar next to it stops at 100. The memory bar is
        // half full, 256 MB of the default 512.
        QCOMPARE(d.cpuValue, QStringLiteral("250.0%"));
        QCOMPARE(d.cpuBar, 100.0);
        QCOMPARE(d.memBar, 50.0);
        // The CPU cost was not sent and reads as zero, with six decimals like the costs that the
        // server formats itself.
        QCOMPARE(d.breakdown.at(0).second, QStringLiteral("$0.000000"));
        QCOMPARE(d.breakdown.at(1).second, QStringLiteral("$0.100000"));
        u.totalMinutes = 90.5;
        QCOMPARE(SCUsageModel::database(std::nullopt, u).minutesLine, QStringLiteral("90.50 min"));
        d = SCUsageModel::database(SCMetrics{std::nullopt, 99.5, std::nullopt, std::nullopt}, std::nullopt);
        // Memory is rounded to whole megabytes, 99.5 to 100. It stays in MB also at 1024, where
        // the limit's text above changes to GB.
        QCOMPARE(d.memValue, QStringLiteral("100 MB"));
        d = SCUsageModel::database(SCMetrics{std::nullopt, 1024.0, std::nullopt, std::nullopt}, std::nullopt);
        QCOMPARE(d.memValue, QStringLiteral("1024 MB"));
        for (double bad : {1e300, notANumber}) {
            d = SCUsageModel::database(SCMetrics{std::nullopt, bad, bad, bad}, std::nullopt);
            QCOMPARE(d.memValue, Dash + QStringLiteral(" MB"));
            QCOMPARE(d.diskValue, Dash + QStringLiteral(" MB"));
            QVERIFY(!std::isnan(d.cpuBar) && !std::isnan(d.memBar));
        }
    }

    // ---- deployments --------------------------------------------------------

    void query_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("query");
        QTest::newRow("defaults") << "" << "All" << "all" << "all" << "limit=100";
        // The search is trimmed and the status sent in lower case. The order of the parameters is
        // fixed, with the limit first.
        QTest::newRow("all four") << " api " << "Failed" << "production" << "main"
                                  << "limit=100&search=api&status=failed&environment=production&branch=main";
        // The no-break space is trimmed too, and an empty search is left out of the query. A line
        // feed is not trimmed and goes out as %0A.
        QTest::newRow("blank search") << " \t\u00a0" << "All" << "all" << "all" << "limit=100";
        QTest::newRow("newline kept") << "a\n" << "All" << "all" << "all" << "limit=100&search=a%0A";
        QTest::newRow("escaped") << "fix & café/x" << "Queued" << "staging" << "feature/a b"
                                 << "limit=100&search=fix%20%26%20caf%C3%A9%2Fx&status=queued&environment=staging"
                                    "&branch=feature%2Fa%20b";
        // The words for no filter are "All" for the status and "all" for the other two. In any
        // other letter case they are values like any other and are sent.
        QTest::newRow("case exact") << "" << "all" << "All" << "ALL"
                                    << "limit=100&status=all&environment=All&branch=ALL";
    }
    void query()
    {
        QFETCH(QString, search);
        QFETCH(QString, status);
        QFETCH(QString, env);
        QFETCH(QString, branch);
        QFETCH(QString, query);
        // The fifth member is the tick. It takes no part in the query and only makes a reload
        // possible through key() when the filter stays the same.
        M::Filter f{search, status, env, branch, 0};
        QCOMPARE(f.query(), query);
    }
    void loopKeyChangesWithEveryInput()
    {
        M::Filter f;
        // All four filters and the tick are joined by bars, so a change of any of them gives
        // another key.
        QCOMPARE(f.key(), QStringLiteral("|All|all|all|0"));
        f.search = QStringLiteral(" api ");
        f.tick = 3;
        QCOMPARE(f.key(), QStringLiteral(" api |All|all|all|3")); // untrimmed: every keystroke counts
    }
    // The history's model over a reload: the rows gone are removed, the new
    // ones inserted at their places, the kept ones that changed signalled,
    // never a reset; a busy key changes its deployment's rows only.
    void deploymentItemsKeepTheirRows()
    {
        SCDeploymentItems items;
        QList<SCDeployment> list;
        // Six rows, d0 to d5, each with a hash of its own, so that a kept row can be told from a
        // replaced one.
        for (int i = 0; i < 6; ++i)
            list.append(dep(QStringLiteral("d%1").arg(i), QStringLiteral("success"), QStringLiteral("abc%1").arg(i)));
        QSignalSpy resets(&items, &QAbstractItemModel::modelReset);
        items.setList(list); // nothing to keep: one reset
        QCOMPARE(items.rowCount(), 6);
        QCOMPARE(resets.count(), 1);
        resets.clear();
        QSignalSpy removed(&items, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&items, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&items, &QAbstractItemModel::dataChanged);
        // After the three changes the new list reads new, d0, d1, d3, d4, d5. The failed one is at
        // index 4, which is d4.
        QList<SCDeployment> next = list;
        next.removeAt(2);                                                        // d2 gone
        next.prepend(dep(QStringLiteral("new"), QStringLiteral("queued"), {})); // one on top
        next[4].status = QStringLiteral("failed");                               // d4 changed
        items.setList(next);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 1);
        // The removed row is reported as 2, its place in the old list. The removal is therefore
        // signalled before the insertion on top, which would have moved it to 3.
        QCOMPARE(removed.first().at(1).toInt(), 2);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(changed.count(), 1);
        // The change is reported at 4, the row in the finished list, and it is the only one: the
        // rows that merely moved do not count as changed.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 4);
        QCOMPARE(items.list(), next);
        QCOMPARE(items.rowOf(QStringLiteral("d4")), 4);
        QCOMPARE(items.rowOf(QStringLiteral("d2")), -1);
        changed.clear();
        removed.clear();
        inserted.clear();
        items.setList(next); // the same list again: nothing moves
        // Setting an equal list is silent. A refresh that brings nothing new then leaves the
        // selection and the scroll position of a view alone.
        QCOMPARE(changed.count() + removed.count() + inserted.count() + resets.count(), 0);

        items.setBusy({QStringLiteral("d3")});
        // One row is signalled for the key that was added. The same set again gives no signal, and
        // emptying it signals the row once more, hence 2 in the end.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toModelIndex().row(), items.rowOf(QStringLiteral("d3")));
        QVERIFY(items.isBusy(items.rowOf(QStringLiteral("d3"))));
        QVERIFY(!items.isBusy(0));
        items.setBusy({QStringLiteral("d3")});
        QCOMPARE(changed.count(), 1);
        items.setBusy({});
        QCOMPARE(changed.count(), 2);
        QCOMPARE(items.data(items.index(items.rowOf(QStringLiteral("d3"))), SCDeploymentItems::BusyRole), QVariant(false));
    }

    // The Overview's reading of the deployments reply: the first five are
    // kept of however many come; the reply is refused as SCDeploymentList
    // refuses it (a bad element anywhere, a wrong activeId).
    void recentDeploymentsKeepTheFirstFive_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kept"); // -1: refused; -2: no list
        // Builds a list of n deployments with the ids d0, d1 and so on, and puts the bad text in
        // place of the element at the given index. With -1 none is replaced.
        const auto list = [](int n, const QByteArray& bad = {}, int at = -1) {
            QByteArray out = "[";
            for (int i = 0; i < n; ++i) {
                if (i)
                    out += ',';
                out += i == at ? bad : QByteArray("{\"id\":\"d") + QByteArray::number(i) + "\",\"status\":\"success\"}";
            }
            return out + "]";
        };
        QTest::newRow("thousands") << QByteArray("{\"deployments\":" + list(3000) + "}") << 5;
        QTest::newRow("three") << QByteArray("{\"deployments\":" + list(3) + "}") << 3;
        // The bad element is at 30, far behind the five that are kept. It still refuses the reply,
        // so the reader has to look at all elements even though it stores only a few.
        QTest::newRow("bad element past the kept") << QByteArray("{\"deployments\":" + list(40, "{\"status\":1}", 30) + "}") << -1;
        QTest::newRow("null element") << QByteArray("{\"deployments\":" + list(40, "null", 12) + "}") << -1;
        QTest::newRow("activeId of another type") << QByteArray("{\"activeId\":3,\"deployments\":" + list(2) + "}") << -1;
        QTest::newRow("not a list") << QByteArray("{\"deployments\":\"x\"}") << -1;
        // A reply without the list is valid and leaves it absent. That is not the same as a
        // refusal, hence the value of its own.
        QTest::newRow("no list") << QByteArray("{}") << -2;
    }
    void recentDeploymentsKeepTheFirstFive()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kept);
        const std::optional<SCRecentDeployments> r = dec::parse<SCRecentDeployments>(body);
        QCOMPARE(r.has_value(), kept != -1);
        // The same reply as the Deployments tab reads it: the same verdict.
        QCOMPARE(dec::parse<SCDeploymentList>(body).has_value(), r.has_value());
        if (!r)
            return;
        QCOMPARE(r->deployments.has_value(), kept >= 0);
        if (kept >= 0) {
            QCOMPARE(int(r->deployments->size()), kept);
            QCOMPARE(r->deployments->first().id, QStringLiteral("d0"));
        }
    }

    void branchMenu()
    {
        QList<SCDeployment> list{dep("1", {}, {}), dep("2", {}, {}), dep("3", {}, {}), dep("4", {}, {})};
        list[0].branch = QStringLiteral("main");
        list[1].branch = QStringLiteral("dev");
        list[3].branch = QStringLiteral("main");
        // Each branch appears once, in the order of its first deployment, and deployments without
        // a branch add nothing. "all" is the choice of no filter and is not put into the list.
        QCOMPARE(M::branches(list, QStringLiteral("all")), QStringList({"main", "dev"}));
        QCOMPARE(M::branches(list, QStringLiteral("dev")), QStringList({"main", "dev"}));
        // A chosen branch that no deployment has is put first, so that the menu can still show
        // what is selected. It is there even when the list is empty.
        QCOMPARE(M::branches(list, QStringLiteral("gone")), QStringList({"gone", "main", "dev"}));
        QCOMPARE(M::branches({}, QStringLiteral("gone")), QStringList({"gone"}));
        // A server that sends more than the query asked for: the menu holds
        // the branches of the first 100 deployments, the chosen one first.
        QList<SCDeployment> many;
        for (int i = 0; i < 5000; ++i) {
            many.append(dep(QStringLiteral("d%1").arg(i), QStringLiteral("success"), std::nullopt));
            many.last().branch = QStringLiteral("b%1").arg(i);
        }
        const QStringList menu = M::branches(many, QStringLiteral("b4000"));
        // The first 100 deployments give b0 to b99, and the chosen b4000 comes on top of them: 101
        // entries.
        QCOMPARE(menu.size(), M::MenuDeployments + 1);
        QCOMPARE(menu.first(), QStringLiteral("b4000"));
        QCOMPARE(menu.at(1), QStringLiteral("b0"));
        QCOMPARE(menu.last(), QStringLiteral("b99"));
    }
    // The first line of a text: whole for a label that elides and copies it,
    // and as a painted row shows it, never more than the slice a shown text
    // keeps, wherever the break lies.
    void firstLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("shown");
        // Exactly as long as a shown text may be. The rows below go to this length, one letter
        // past it and far past it.
        const QString a(Text::ShownEnd, QLatin1Char('a'));
        const QString cut = a + QChar(0x2026);
        const QString mib(1 << 20, QLatin1Char('a'));
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("one line") << QStringLiteral("Fix login") << QStringLiteral("Fix login") << QStringLiteral("Fix login");
        QTest::newRow("two lines") << QStringLiteral("Fix login\n\nLonger body") << QStringLiteral("Fix login")
                                   << QStringLiteral("Fix login");
        QTest::newRow("a break first") << QStringLiteral("\nbody") << QString() << QString();
        QTest::newRow("a line of the bound") << a + QStringLiteral("\nbody") << a << a;
        // One letter over the bound: the whole line keeps it, while the painted one is cut at the
        // bound and gets an ellipsis.
        QTest::newRow("a line past the bound") << a + QStringLiteral("b\nbody") << a + QStringLiteral("b") << cut;
        QTest::newRow("a break far past the bound")
            << a + QString(5000, QLatin1Char('b')) + QStringLiteral("\nbody") << a + QString(5000, QLatin1Char('b')) << cut;
        // A megabyte without a break. The painted text must not grow with it, whatever the search
        // for a line end has to go through.
        QTest::newRow("1 MiB on one line") << mib << mib << cut;
    }
    void firstLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, whole);
        QFETCH(QString, shown);
        QCOMPARE(M::firstLine(text), whole);
        QCOMPARE(M::shownLine(text), shown);
        SCDeployment d = dep("1", {}, {});
        d.commitMessage = text;
        QCOMPARE(M::messageLine(d), whole);
        d.commitMessage.reset();
        // A missing message gets a general word. A message whose first line is empty does not: it
        // stays empty, as the rows above expect.
        QCOMPARE(M::messageLine(d), QStringLiteral("Deployment"));
    }
    void tilesWithoutSummary()
    {
        const QList<SCTile> t = M::tiles(std::nullopt);
        QCOMPARE(t.size(), 6);
        QStringList values, subs;
        for (const SCTile& x : t) {
            values << x.value;
            subs << x.sub;
        }
        // Only the number of live releases reads 0 without a summary; the other tiles have the
        // dash, because their figures are not known.
        QCOMPARE(values, QStringList({"—", "—", "—", "0", "—", "—"}));
        QCOMPARE(subs, QStringList({"all time", "", "successful builds", "currently live", "ready to rollback",
                                    "live previews"}));
    }
    void tilesFromSummary_data()
    {
        QTest::addColumn<double>("trend");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("avg");
        QTest::addColumn<QString>("trendText");
        QTest::addColumn<QString>("rateText");
        QTest::addColumn<QString>("avgText");
        // The arrow gives the direction and the number has no sign, so -3.5 reads as a down arrow
        // with 3.50. Whole percentages have no decimals.
        QTest::newRow("whole") << 12.0 << 100.0 << 42.0 << "↑ 12% vs last 7d" << "100% success rate" << "42s";
        QTest::newRow("fractions") << -3.5 << 97.5 << 75.4 << "↓ 3.50% vs last 7d" << "97.50% success rate" << "1m 15s";
        // A trend of 0 takes the upward arrow. 59.6 seconds are rounded before they are divided
        // and read "1m 0s".
        QTest::newRow("zero") << 0.0 << 0.0 << 59.6 << "↑ 0% vs last 7d" << "0% success rate" << "1m 0s";
        QTest::newRow("huge") << 0.0 << 0.0 << 1e300 << "↑ 0% vs last 7d" << "0% success rate" << "—";
    }
    void tilesFromSummary()
    {
        QFETCH(double, trend);
        QFETCH(double, rate);
        QFETCH(double, avg);
        SCDeploySummary s;
        s.total = 1234;
        s.trendPct = trend;
        s.successRate = rate;
        s.avgDeploySec = avg;
        s.activeReleaseId = QString(); // present but empty still counts
        const QList<SCTile> t = M::tiles(s);
        // The total is plain and not grouped, unlike the counts of the Usage tab.
        QCOMPARE(t.at(0).value, QStringLiteral("1234"));
        QTEST(t.at(0).sub, "trendText");
        QTEST(t.at(1).sub, "rateText");
        QTEST(t.at(2).value, "avgText");
        QCOMPARE(t.at(3).value, QStringLiteral("1"));
    }
    void pipeline()
    {
        QList<M::Stage> none = M::pipeline(std::nullopt);
        QCOMPARE(none.size(), 5);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(none.at(i), (M::Stage{none.at(i).name, QStringLiteral("—"), false}));
        // The last stage is reached whatever the timings say. Its text is a single blank and not
        // an empty string, so there is still a line of text.
        QCOMPARE(none.at(4), (M::Stage{QStringLiteral("Live"), QStringLiteral(" "), true}));
        SCStages s;
        s.clone = 42;
        s.build = 125;
        // 0 seconds is a measured time: the stage counts as reached and reads "0s". Only a timing
        // that is absent leaves the dash.
        s.health = 0;
        const QList<M::Stage> p = M::pipeline(s);
        QCOMPARE(p.at(0), (M::Stage{QStringLiteral("Clone"), QStringLiteral("42s"), true}));
        QCOMPARE(p.at(1), (M::Stage{QStringLiteral("Build"), QStringLiteral("2m 5s"), true}));
        // The release has no timing and is not reached, although the stage after it is. Each stage
        // is judged by its own value and not by its neighbours.
        QCOMPARE(p.at(2), (M::Stage{QStringLiteral("Release"), QStringLiteral("—"), false}));
        QCOMPARE(p.at(3), (M::Stage{QStringLiteral("Health Check"), QStringLiteral("0s"), true}));
    }
    void badgeAndAction_data()
    {
        QTest::addColumn<QString>("status"); // "<none>" for absent
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<int>("action");
        const int back = int(M::RowAction::rollBack), rerun = int(M::RowAction::rerun), cmp = int(M::RowAction::compare);
        QTest::newRow("no status") << "<none>" << false << "Inactive" << cmp;
        // An earlier successful release can be rolled back to. The live one cannot, and offers the
        // comparison instead.
        QTest::newRow("old success") << "success" << false << "Inactive" << back;
        QTest::newRow("live success") << "success" << true << "Active" << cmp;
        QTest::newRow("error") << "error" << false << "Failed" << rerun;
        // Badge and action are decided separately: the active mark gives the badge, while the
        // failed status still gives the action to run it again.
        QTest::newRow("active failed") << "failed" << true << "Active" << rerun;
        QTest::newRow("building") << "building" << false << "building" << cmp;
        // A deployment that is still in progress shows its own status, even when it is marked as
        // active.
        QTest::newRow("queued active") << "queued" << true << "queued" << cmp;
    }
    void badgeAndAction()
    {
        QFETCH(QString, status);
        QFETCH(bool, active);
        const SCDeployment d =
            dep("x", status == QLatin1String("<none>") ? std::nullopt : std::optional(status), {}, active);
        QTEST(M::badge(d).text, "badge");
        QTEST(int(M::action(d)), "action");
    }
    void compareAddress_data()
    {
        QTest::addColumn<QString>("repo"); // "<none>" for absent
        QTest::addColumn<QString>("liveHash");
        QTest::addColumn<QString>("rowHash"); // "<none>" for absent
        QTest::addColumn<QString>("url");    // empty: "Nothing to compare."
        // The live hash comes first and the hash of the row second, so the page shows what the row
        // has changed against the live release. The ending .git is not part of the web address.
        QTest::newRow(".git dropped") << "https://github.com/acme/api.git" << "a1b2c3d" << "9f8e7d6"
                                      << "https://github.com/acme/api/compare/a1b2c3d...9f8e7d6";
        // The ending is only dropped when it is the very last part of the address. A slash behind
        // it is removed, and the .git stays.
        QTest::newRow(".git/ kept") << "https://github.com/acme/api.git/" << "a1b2c3d" << "9f8e7d6"
                                    << "https://github.com/acme/api.git/compare/a1b2c3d...9f8e7d6";
        QTest::newRow("slashes, blanks") << " \thttps://github.com/acme/api// " << "A1" << "b2"
                                         << "https://github.com/acme/api/compare/A1...b2";
        // An address without a scheme gets https. An ssh address or one with a user in it is
        // refused and not turned into a web address.
        QTest::newRow("no scheme") << "github.com/acme/api" << "a1" << "b2"
                                   << "https://github.com/acme/api/compare/a1...b2";
        QTest::newRow("ssh form") << "git@github.com:acme/api.git" << "a1" << "b2" << "";
        QTest::newRow("user in address") << "https://user@github.com/acme/api" << "a1" << "b2" << "";
        QTest::newRow("password in address") << "https://user:pw@github.com/acme/api" << "a1" << "b2" << "";
        QTest::newRow("http") << "http://github.com/acme/api" << "a1" << "b2" << "";
        // Comparing a commit with itself gives no address, and neither does a missing hash on the
        // row.
        QTest::newRow("same hash") << "https://github.com/acme/api" << "a1" << "a1" << "";
        QTest::newRow("no row hash") << "https://github.com/acme/api" << "a1" << "<none>" << "";
        // Both hashes go into the path, so only hexadecimal digits are accepted. "b2/../x" would
        // otherwise lead to another page.
        QTest::newRow("non-hex row") << "https://github.com/acme/api" << "a1" << "b2/../x" << "";
        QTest::newRow("non-hex live") << "https://github.com/acme/api" << "zz" << "b2" << "";
        QTest::newRow("no repo") << "<none>" << "a1" << "b2" << "";
        // Blanks and tabs around the address are trimmed, as an earlier row shows, but a line feed
        // is not and makes the address invalid.
        QTest::newRow("newline kept") << "https://github.com/acme/api\n" << "a1" << "b2" << "";
    }
    void compareAddress()
    {
        QFETCH(QString, repo);
        QFETCH(QString, liveHash);
        QFETCH(QString, rowHash);
        QFETCH(QString, url);
        // The row comes first and the live release second, so the function has to find the live
        // one by its mark and not by its place. The test below has no marked one and expects no
        // address.
        const QList<SCDeployment> list{dep("r", QStringLiteral("success"), rowHash == "<none>" ? std::nullopt : std::optional(rowHash)),
                                       dep("l", QStringLiteral("success"), liveHash, true)};
        const std::optional<QUrl> got =
            M::compareURL(repo == "<none>" ? std::nullopt : std::optional(repo), list, list.first());
        QCOMPARE(got ? got->toString() : QString(), url);
    }
    void compareWithoutLiveRelease()
    {
        const QList<SCDeployment> list{dep("r", QStringLiteral("success"), QStringLiteral("b2"))};
        QVERIFY(!M::compareURL(QStringLiteral("https://github.com/acme/api"), list, list.first()));
    }
    void logTitlesAndText()
    {
        SCDeployment d = dep("x", {}, QStringLiteral("0123456789"));
        // While the log loads the title is the short hash, the first seven characters. Afterwards
        // it is the message, which is missing here, and so the general word appears.
        QCOMPARE(M::logTitleLoading(d), QStringLiteral("0123456"));
        QCOMPARE(M::logTitleLoaded(d), QStringLiteral("Deployment"));
        d.commitHash.reset();
        QCOMPARE(M::logTitleLoading(d), QStringLiteral("Deployment"));
        SCDeploymentDetail det;
        // The log comes first, then the error, then the general text. The deployment's log only
        // has to be present to win, even when it is empty.
        QCOMPARE(M::logText(det), QStringLiteral("No logs."));
        det.deployment.error = QStringLiteral("boom");
        QCOMPARE(M::logText(det), QStringLiteral("boom"));
        det.deployment.buildLog = QString();
        QCOMPARE(M::logText(det), QString()); // an empty log is shown as such, not the error
    }

    // ---- domains ------------------------------------------------------------

    void domainTiles_data()
    {
        QTest::addColumn<int>("pub");
        QTest::addColumn<int>("securedCustom");
        QTest::addColumn<int>("unsecuredCustom");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("coverage");
        QTest::addColumn<QString>("sub");
        QTest::newRow("nothing") << 0 << 0 << 0 << "0" << "100%" << "All domains secured";
        // The generated domains count as secured: 3 of 4 are 75 %.
        QTest::newRow("3 generated + 1 without certificate") << 3 << 0 << 1 << "4" << "75%" << "Some need SSL";
        // 200/201 is 99.5 %: never rounded up to a full coverage.
        QTest::newRow("200 secured + 1 not") << 150 << 50 << 1 << "201" << "99%" << "Some need SSL";
        QTest::newRow("all secured") << 2 << 3 << 0 << "5" << "100%" << "All domains secured";
        // 2 of 3 is 66.7 % and is rounded up to 67, so the rule is rounding and not cutting. Only
        // the step to 100 is kept for the case that all are secured.
        QTest::newRow("2 of 3") << 1 << 1 << 1 << "3" << "67%" << "Some need SSL";
        QTest::newRow("1 of 3 rounds down") << 1 << 0 << 2 << "3" << "33%" << "Some need SSL";
        QTest::newRow("none secured") << 0 << 0 << 2 << "2" << "0%" << "Some need SSL";
    }
    void domainTiles()
    {
        QFETCH(int, pub);
        QFETCH(int, securedCustom);
        QFETCH(int, unsecuredCustom);
        SCDomainsModel m;
        // Both lists are marked as read, so the tiles may show their numbers. The test fills the
        // lists itself and does not load them.
        m.customRead = m.pubRead = true;
        for (int i = 0; i < pub; ++i)
            m.pub.append(portDomain(QStringLiteral("p%1").arg(i), 3000));
        for (int i = 0; i < securedCustom; ++i)
            m.custom.append(customDomain(QStringLiteral("s%1").arg(i), true));
        // Every second one has no statement about its certificate, and the others say false. Both
        // have to count as not secured.
        for (int i = 0; i < unsecuredCustom; ++i)
            m.custom.append(customDomain(QStringLiteral("u%1").arg(i), i % 2 ? std::optional<bool>() : false));
        const QList<SCTile> t = m.tiles();
        QCOMPARE(t.size(), 4);
        QCOMPARE(t.at(0).label, QStringLiteral("Total Domains"));
        QTEST(t.at(0).value, "total");
        QCOMPARE(t.at(1).value, QString::number(pub));
        QCOMPARE(t.at(1).sub, QStringLiteral("Auto via bremlo.app"));
        QCOMPARE(t.at(2).value, QString::number(securedCustom + unsecuredCustom));
        QCOMPARE(t.at(3).label, QStringLiteral("SSL Coverage"));
        QTEST(t.at(3).value, "coverage");
        QTEST(t.at(3).sub, "sub");
    }
    void addResultTexts_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("done");
        // Without a word on Cloudflare, or with an object that does not say whether it worked, the
        // user still has to set the record, and the text asks for that.
        QTest::newRow("no cloudflare") << R"({"message":"ok"})" << QString() << "Domain added — configure the DNS record";
        QTest::newRow("cloudflare without ok") << R"({"cloudflare":{}})" << QString()
                                               << "Domain added — configure the DNS record";
        QTest::newRow("record created") << R"({"cloudflare":{"ok":true,"type":"CNAME","name":"app.acme.com","zone":"acme.com"}})"
                                        << QString() << "Domain added · Cloudflare CNAME record created — app.acme.com (acme.com)";
        // The type falls back to "DNS" when it was not sent. Name and zone have no fallback, so
        // the text keeps its dash and an empty pair of brackets.
        QTest::newRow("ok alone") << R"({"cloudflare":{"ok":true}})" << QString()
                                  << "Domain added · Cloudflare DNS record created —  ()";
        QTest::newRow("failed with reason") << R"({"cloudflare":{"ok":false,"error":"No zone"}})"
                                            << "Domain added, but Cloudflare DNS failed: No zone" << QString();
        QTest::newRow("failed alone") << R"({"cloudflare":{"ok":false}})" << "Domain added, but Cloudflare DNS failed"
                                      << QString();
    }
    void addResultTexts()
    {
        QFETCH(QString, reply);
        const auto r = dec::parse<SCAddDomainResult>(reply.toUtf8());
        QVERIFY(r);
        const auto [gotErr, gotDone] = SCDomainsModel::addResult(*r);
        QFETCH(QString, err);
        QFETCH(QString, done);
        // The table gives a null string for no text, and value_or() turns an absent one into the
        // same. Asking for isNull() first checks the presence itself, so the two results cannot
        // both be set.
        QCOMPARE(gotErr.has_value(), !err.isNull());
        QCOMPARE(gotDone.has_value(), !done.isNull());
        QCOMPARE(gotErr.value_or(QString()), err);
        QCOMPARE(gotDone.value_or(QString()), done);
    }
    void portOptionsAndSplit()
    {
        SCDomainsModel m;
        m.pub = {portDomain("a", 3000), portDomain("b", 8080), portDomain("c", 3000), portDomain("d")};
        m.svc = SCService{};
        m.svc->port = 3000;
        m.newPort = 9000;
        const TabContext ctx = fx.context(apiNode());
        // The ports of the generated domains come first, each once, then the service's own and the
        // one just added. 3000 appears three times in the input and once here; the domain without
        // a port adds nothing.
        QCOMPARE(m.portOptions(ctx.node), (QList<qint64>{3000, 8080, 9000}));
        m.pub.clear();
        m.svc.reset();
        // Without domains and without the loaded service the canvas item's 8080 takes the place,
        // and the added port stays in the list.
        QCOMPARE(m.portOptions(ctx.node), (QList<qint64>{8080, 9000})); // the canvas item's port
        // Split at the first dot. A name without one is all in the first part and leaves the
        // second empty.
        QCOMPARE(SCDomainsModel::splitDomain(QStringLiteral("web-3.bremlo.app")),
                 (std::pair<QString, QString>{"web-3", "bremlo.app"}));
        QCOMPARE(SCDomainsModel::splitDomain(QStringLiteral("localhost")), (std::pair<QString, QString>{"localhost", ""}));
        QCOMPARE(Text::trimHorizontal(QStringLiteral(" \t\u00a0app.io \n")), QStringLiteral("app.io \n"));
    }

    // ---- PR previews --------------------------------------------------------

    void tones_data()
    {
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<Tone>("tone");
        QTest::newRow("running") << std::optional<QString>(QStringLiteral("running")) << Tone::Ok;
        QTest::newRow("building") << std::optional<QString>(QStringLiteral("building")) << Tone::Warn;
        QTest::newRow("failed") << std::optional<QString>(QStringLiteral("failed")) << Tone::Bad;
        QTest::newRow("suspended") << std::optional<QString>(QStringLiteral("suspended")) << Tone::Orange;
        // The status is compared exactly. Unknown, differently written and absent ones share the
        // muted tone, so a new status of the server shows without a warning colour.
        QTest::newRow("letter case") << std::optional<QString>(QStringLiteral("Running")) << Tone::Muted;
        QTest::newRow("deleted") << std::optional<QString>(QStringLiteral("deleted")) << Tone::Muted;
        QTest::newRow("absent") << std::optional<QString>() << Tone::Muted;
    }
    void tones()
    {
        QFETCH(std::optional<QString>, status);
        QFETCH(Tone, tone);
        QCOMPARE(int(PreviewsModel::tone(status)), int(tone));
    }
    void confirmations()
    {
        SCPreview p = preview(12, QStringLiteral("running"), QStringLiteral("https://github.com/acme/api/pull/12"));
        p.id = QStringLiteral("x7");
        const PreviewConfirm merge{PreviewConfirm::Kind::merge, p};
        QCOMPARE(merge.title(), QStringLiteral("Merge PR #12 into the base branch?"));
        // The id is a letter for the kind, m or c, followed by the id of the preview. Two
        // questions about the same preview therefore do not pass for one.
        QCOMPARE(merge.id(), QStringLiteral("mx7"));
        QVERIFY(!merge.destructive());
        const PreviewConfirm del{PreviewConfirm::Kind::remove, p};
        QCOMPARE(del.title(), QStringLiteral("Delete preview for PR #12?"));
        QCOMPARE(del.button(), QStringLiteral("Delete"));
        QVERIFY(del.destructive());
        const PreviewConfirm create{PreviewConfirm::Kind::createPR, p};
        QCOMPARE(create.title(), QStringLiteral("Open a GitHub PR from \"feature/login\"?"));
        QCOMPARE(create.id(), QStringLiteral("cx7"));
        p.prBranch.reset();
        // A preview without a branch gives empty quotes in the title, not a missing sentence.
        QCOMPARE((PreviewConfirm{PreviewConfirm::Kind::createPR, p}.title()),
                 QStringLiteral("Open a GitHub PR from \"\"?"));
        // Numbers are plain decimal, never grouped.
        QCOMPARE((PreviewConfirm{PreviewConfirm::Kind::merge, preview(12345)}.title()),
                 QStringLiteral("Merge PR #12345 into the base branch?"));
    }
    void rowItems_data()
    {
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<std::optional<QString>>("prUrl");
        QTest::addColumn<std::optional<QString>>("domain");
        QTest::addColumn<QString>("shown"); // the items in order
        const auto s = [](const char* t) { return std::optional<QString>(QString::fromLatin1(t)); };
        const std::optional<QString> none;
        // A running preview with a pull request and a domain offers everything but opening a new
        // pull request. merge and createPr depend on whether there is a PR address at all, and
        // exclude each other.
        QTest::newRow("running PR") << s("running") << s("https://github.com/a/b/pull/1") << s("pr-1.bremlo.app")
                                    << "domains extend open viewPr merge";
        // The address is not https, so there is no link to view it. It is still an address, so the
        // preview belongs to a pull request and can be merged.
        QTest::newRow("http PR address") << s("running") << s("http://github.com/a/b/pull/1") << none
                                         << "domains extend merge";
        QTest::newRow("address with a space") << s("building") << s("https://github.com/a b") << none << "extend merge";
        // Without a PR address the preview comes from a branch and offers to open a request. A
        // domain sent with its scheme is accepted as well as a bare one.
        QTest::newRow("branch preview") << s("running") << none << s("https://br.bremlo.app") << "domains extend open createPr";
        QTest::newRow("letter case") << s("Running") << none << s("br.bremlo.app") << "extend createPr";
        // A deleted preview can be neither extended nor opened, but its pull request lives on and
        // keeps both of its items.
        QTest::newRow("deleted") << s("deleted") << s("https://github.com/a/b/pull/1") << s("x.bremlo.app")
                                 << "viewPr merge";
        QTest::newRow("no status") << none << none << none << "extend createPr";
    }
    void rowItems()
    {
        QFETCH(std::optional<QString>, status);
        QFETCH(std::optional<QString>, prUrl);
        QFETCH(std::optional<QString>, domain);
        QFETCH(QString, shown);
        SCPreview p = preview(3, status, prUrl);
        p.domain = domain;
        const PreviewsModel::Items i = PreviewsModel::items(p);
        QStringList got;
        // The pairs stand in the order in which the items are shown, so that the joined text can
        // be compared with the column in one step.
        for (const auto& [on, name] : {std::pair{i.domains, "domains"}, std::pair{i.extend, "extend"},
                                       std::pair{i.open, "open"}, std::pair{i.viewPr, "viewPr"},
                                       std::pair{i.merge, "merge"}, std::pair{i.createPr, "createPr"}})
            if (on)
                got << QString::fromLatin1(name);
        QCOMPARE(got.join(QLatin1Char(' ')), shown);
    }
    void rowTitlesAndCommit()
    {
        SCPreview p = preview(7, std::nullopt, QStringLiteral("https://github.com/a/b/pull/7"));
        QCOMPARE(PreviewsModel::title(p), QStringLiteral("PR #7"));
        QCOMPARE(PreviewsModel::badgeText(p), QStringLiteral("unknown"));
        p.prUrl.reset();
        // Without a PR address the title names the branch, though the number is still in the
        // record. The presence of the address decides, as it does for the menu items.
        QCOMPARE(PreviewsModel::title(p), QStringLiteral("Branch: feature/login"));
        p.prBranch.reset();
        QCOMPARE(PreviewsModel::title(p), QStringLiteral("Branch: "));
        QCOMPARE(PreviewsModel::shortCommit(QStringLiteral("abc")), QStringLiteral("abc"));
        QCOMPARE(PreviewsModel::shortCommit(QStringLiteral("0123456789abcdef")), QStringLiteral("0123456"));
    }
    void expiry_data()
    {
        QTest::addColumn<qint64>("inMs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warn");
        // The warning covers what is below three hours. One minute less than that warns, and
        // exactly three hours do not.
        QTest::newRow("2h 59m") << qint64((2 * 3600 + 59 * 60) * 1000) << "Deleted in 2h 59m" << true;
        QTest::newRow("exactly 3h") << qint64(3 * 3600 * 1000) << "Deleted in 3h 0m" << false;
        // Seconds are cut, so less than a minute reads "0h 0m". The text changes to deleting only
        // when nothing is left, at 0 or in the past.
        QTest::newRow("59 s") << qint64(59 * 1000) << "Deleted in 0h 0m" << true;
        // Hours are not turned into days, so a whole day reads "24h 0m".
        QTest::newRow("a day") << qint64(24 * 3600 * 1000) << "Deleted in 24h 0m" << false;
        QTest::newRow("now") << qint64(0) << "Deleting…" << true;
        QTest::newRow("past") << qint64(-3600 * 1000) << "Deleting…" << true;
    }
    void expiry()
    {
        QFETCH(qint64, inMs);
        QFETCH(QString, text);
        QFETCH(bool, warn);
        const QDateTime now = fx.timers.now();
        // The time is written with its milliseconds. Without them it would be cut to the second,
        // and the rows that lie exactly on a limit could fall below it.
        const auto e = PreviewsModel::expiry(now.addMSecs(inMs).toString(Qt::ISODateWithMs), now);
        QVERIFY(e);
        QCOMPARE(e->text, text);
        QCOMPARE(e->warn, warn);
        QVERIFY(e->tooltip.startsWith(QStringLiteral("Deleted automatically on ")));
        QVERIFY(e->tooltip.endsWith(QStringLiteral(" unless extended")));
    }
    void expiryNeedsAParsableTime()
    {
        QVERIFY(!PreviewsModel::expiry(std::nullopt, fx.timers.now()));
        // A date without a time of day would leave open when the preview goes, so it gives no
        // text, like an absent or unreadable value.
        QVERIFY(!PreviewsModel::expiry(QStringLiteral("2026-01-01"), fx.timers.now()));
        QVERIFY(!PreviewsModel::expiry(QStringLiteral("tomorrow"), fx.timers.now()));
    }
    void requests()
    {
        SCPreview p = preview(12, QStringLiteral("running"), QStringLiteral("https://github.com/a/b/pull/12"));
        // Set to something other than the number, so that a path built from the id would be
        // noticed. The requests address a preview by its pull request number.
        p.id = QStringLiteral("not-the-number");
        using A = PreviewsModel::Action;
        QCOMPARE(PreviewsModel::request(Base, A::extend, p).path, Base + QStringLiteral("/previews/12/extend"));
        QVERIFY(!PreviewsModel::request(Base, A::extend, p).body);
        QCOMPARE(PreviewsModel::request(Base, A::redeploy, p).path, Base + QStringLiteral("/previews/12/redeploy"));
        const auto merge = PreviewsModel::request(Base, A::merge, p);
        QCOMPARE(merge.path, Base + QStringLiteral("/previews/12/merge"));
        // Merging sends its method in a body, while extending has no body at all. The fallback
        // text is there for a reply that brings no message of its own.
        QCOMPARE(*merge.body, (QJsonObject{{"method", "merge"}}));
        QCOMPARE(*merge.doneFallback, QStringLiteral("PR merged"));
        p.prBranch.reset();
        const auto create = PreviewsModel::request(Base, A::createPR, p);
        // The path has no number, since there is no pull request yet. The branch goes into the
        // body and is sent as an empty string when it is missing.
        QCOMPARE(create.path, Base + QStringLiteral("/previews/create-pr"));
        QCOMPARE(*create.body, (QJsonObject{{"branch", ""}}));
        QCOMPARE(create.failText, QStringLiteral("Failed to open PR"));
    }
};

// Starts a core application without a graphical part, so the tests run without a display. It
// provides the event loop that the requests to the local server need. Nothing in this class may
// create a widget, for which a full application would be required.
QTEST_GUILESS_MAIN(TestPaneModels)
#include "tst_panemodels.moc"
