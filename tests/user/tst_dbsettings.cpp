// A database's Settings tab: the resources card's steps and figures, the
// general settings (rename, private-only access), the migration and its
// watch, the move to another workspace and the danger zone, against the
// local platform; and the values the tab derives from its state.
#include "WideLists.h"
#include "Platform.h"
#include "Server.h"
#include "State.h"
#include "TabFixture.h"
#include "kit/controls/FieldText.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/database/DBFmt.h"
#include "core/API.h"
#include "core/Call.h"
#include "core/database/DBResources.h"
#include "core/database/DBSettingsForm.h"
#include "core/records/CurrentSubscription.h"
#include "core/records/database/DBSettingsReplies.h"
#include "kit/Confirmer.h"
#include "kit/ShownText.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/database/DBInput.h"
#include "user/tabs/database/DBSwitch.h"
#include "user/tabs/dbsettings/DBMigrateSheet.h"
#include "user/tabs/dbsettings/DBPlaceIcon.h"
#include "user/tabs/dbsettings/DBResourceStepper.h"
#include "user/tabs/dbsettings/DBResourcesCard.h"
#include "user/tabs/dbsettings/DBTintButton.h"
#include "user/tabs/dbsettings/DbSettingsDanger.h"
#include "user/tabs/dbsettings/DbSettingsGeneral.h"
#include "user/tabs/dbsettings/DbSettingsLocation.h"
#include "user/tabs/dbsettings/DbSettingsTab.h"
#include "user/tabs/dbsettings/DbSettingsWorkspace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollArea>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The canvas's view of the database that most cases open. It carries the status and country but no
// node name, so a location such as "fra-02" on the tab can only have come from the loaded record.
// Cases that need another name, country or type change their own copy.
DatabaseItem mainDb()
{
    DatabaseItem d;
    d.id = QStringLiteral("db-main");
    d.name = QStringLiteral("main-db");
    d.slug = QStringLiteral("main-db");
    d.status = QStringLiteral("running");
    d.dbType = QStringLiteral("postgresql");
    d.dbVersion = QStringLiteral("16");
    d.countryCode = QStringLiteral("de");
    return d;
}

// A loaded detail record for the cases that call DBSettingsForm without a tab. Its name, "orders",
// differs on purpose-visible terms from mainDb's "main-db", so a result shows whether the record
// or the canvas node was read. Leaving nodeId out puts the database at the default place; dbType
// and dbVersion stay unset, so those come from the node.
DBDetail::D record(std::optional<QString> nodeId = std::nullopt, std::optional<QString> nodeName = std::nullopt,
                   std::optional<QString> country = std::nullopt, std::optional<QString> status = std::nullopt)
{
    DBDetail::D d;
    d.id = QStringLiteral("db-1");
    d.name = QStringLiteral("orders");
    d.slug = QStringLiteral("orders");
    d.nodeId = std::move(nodeId);
    d.nodeName = std::move(nodeName);
    d.countryCode = std::move(country);
    d.status = std::move(status);
    return d;
}

// One entry for the migration sheet. An entry without an id stands for the default place, and the
// country code "own" marks the user's own server, which rowDetail words differently.
DBLocation location(std::optional<QString> id, const QString& name, std::optional<QString> country = std::nullopt,
                    std::optional<QString> suffix = std::nullopt)
{
    DBLocation l;
    l.id = std::move(id);
    l.name = name;
    l.countryCode = std::move(country);
    l.domainSuffix = std::move(suffix);
    return l;
}

// A body that is empty or not a JSON object gives an empty object, so a comparison with the
// expected fields fails in the test instead of crashing it.
QJsonObject bodyOf(const lp::Request& r) { return QJsonDocument::fromJson(r.body).object(); }

using OptD = std::optional<double>;
using OptS = std::optional<QString>;

} // namespace

// The cases share one fixture, and with it one session, one local platform and one journal of
// requests. The first ones call DBResources, DBSettingsForm and the decoders directly with rows of
// values. The later ones open a tab, drive it through its model or its widgets, wait for the named
// action to finish, and then compare what was sent, what the tab shows, what the platform holds
// and how often the canvas was told of a change or a close.
class TestDbSettings : public QObject {
    Q_OBJECT

    TabFixture fx;
    // The platform's data as it started, put back before every case.
    QHash<QString, lp::CanvasState::Project> m_projects;
    // Extras must be put back like the projects: aLargeRecordIsReadOnceDecoded adds a huge
    // environment value to db-main, which would otherwise make the record large for the cases that
    // follow.
    QHash<QString, lp::DatabaseState::Extra> m_extras;
    // Holds both the plan and the wallet. One case empties the wallet and another replaces the
    // plan with HOBBY, so without the restore later cases would find restarts refused or the
    // resources card locked.
    QJsonObject m_subscription;

    // The path as the server's journal records it, with "/api" in front; the client's own paths
    // and its error texts leave that prefix out. Counts match the whole path, so a GET on base +
    // "/migration" does not add to the count for base.
    const QString base = QStringLiteral("/api/projects/acme/databases/main-db");

    // Opens a tab and returns once both of its loads are over, with an empty journal. The tab's
    // record and the resources card load separately and may end in either order, so both are
    // waited for. The caller owns the tab, and several cases destroy it early to see what outlives
    // it.
    std::unique_ptr<DbSettingsTab> open(const DatabaseItem& item = mainDb())
    {
        auto tab = std::make_unique<DbSettingsTab>(fx.context(CanvasNode(item)), fx.session.get());
        tab->resize(640, 1400);
        // Both spies have to exist before show(), because showing the tab is what starts the
        // loads; a signal sent before its spy is connected would be missed and the wait would run
        // out.
        QSignalSpy loaded(tab->model(), &DBSettingsModel::loaded);
        QSignalSpy card(tab->resourcesCard(), &DBResourcesCard::loaded);
        tab->show();
        // QVERIFY leaves the enclosing function with a bare return, which does not compile in a
        // function that returns a pointer, hence the lambda. A failed wait marks the case as
        // failed but leaves only the lambda, so open() still hands back a tab.
        [&] {
            QVERIFY(loaded.wait(kWaitMs));
            // QSignalSpy::wait waits for a further signal, not for one already recorded. The card
            // may have finished while the line above was waiting, so its count is looked at first.
            QVERIFY(card.count() > 0 || card.wait(kWaitMs));
        }();
        // Drops the requests of the load itself. After this, a count in a case speaks only of what
        // the case caused: fx.count("GET", base) starts at 0 although the tab has just read its
        // record.
        fx.server().clearJournal();
        return tab;
    }

    // Reads the platform's own data instead of the tab, to show that an action really took effect
    // there. It is empty when no database has that slug in that workspace, which is how cases
    // check that a rename, a deletion or a move left nothing behind.
    std::optional<QJsonObject> held(const QString& ws, const QString& slug)
    {
        return fx.state().databases.find(ws, slug);
    }

private slots:
    // Takes the snapshots once, before a case has changed anything. If the fixture is not ready,
    // the failed check here makes Qt Test skip the cases altogether.
    void initTestCase()
    {
        QVERIFY(fx.ready());
        m_projects = fx.state().canvas.projects;
        m_extras = fx.state().databases.extras;
        m_subscription = fx.state().billing.current;
    }

    void cleanupTestCase() { fx.end(); }

    // Qt Test calls this before each case and before each row of a case with data, so no row sees
    // what another left. Some cases start a migration and never finish it, which is why the
    // running migrations and the last failures are cleared along with the snapshots being put
    // back.
    void init()
    {
        fx.reset();
        fx.state().canvas.projects = m_projects;
        fx.state().databases.extras = m_extras;
        fx.state().billing.current = m_subscription;
        fx.state().databaseSettings.running.clear();
        fx.state().databaseSettings.lastFailure.clear();
        fx.state().databaseSettings.migrationMs = -1;
    }

    // ---- the resources card's figures ----------------------------------------

    void limitsSelectNearestSteps_data()
    {
        // How to read the rows: mem and cpu are the limits the server reports, memIdx and cpuIdx
        // the steps that end up selected, and curMem and curCpu the limits kept as current. The
        // current value is kept as reported even when it is not a step, and dirty says whether the
        // selected steps differ from it.
        QTest::addColumn<bool>("hasSettings");
        QTest::addColumn<OptD>("mem");
        QTest::addColumn<OptD>("cpu");
        QTest::addColumn<int>("memIdx");
        QTest::addColumn<qint64>("curMem");
        QTest::addColumn<int>("cpuIdx");
        QTest::addColumn<double>("curCpu");
        QTest::addColumn<bool>("dirty");
        // Starting from the card's first values (index 1 and 1, 1 vCPU and 1024 MB).
        QTest::newRow("no settings") << false << OptD(4096) << OptD(8) << 1 << qint64(1024) << 1 << 1.0 << false;
        QTest::newRow("exact steps") << true << OptD(4096) << OptD(8) << 3 << qint64(4096) << 5 << 8.0 << false;
        // 3 vCPU is not a step, so index 2, which is 2 vCPU, is selected while curCpu stays 3.
        // Selection and current value then differ, so the state counts as changed although nobody
        // has picked anything.
        QTest::newRow("3 vCPU picks 2") << true << OptD(1024) << OptD(3) << 1 << qint64(1024) << 2 << 3.0 << true;
        // A tie: 768 is 256 away from both 512 and 1024, and the lower step wins. The current
        // value remains 768, so the selected 512 makes the state dirty.
        QTest::newRow("768 MB picks 512") << true << OptD(768) << OptD(1) << 0 << qint64(768) << 1 << 1.0 << true;
        QTest::newRow("1536 MB picks 1024") << true << OptD(1536) << OptD(1) << 1 << qint64(1536) << 1 << 1.0 << true;
        // Beyond the last step the selection stops at the end: index 6 is 24 GB and index 9 is 24
        // vCPU. The current values keep the full 100000 MB and 100 vCPU.
        QTest::newRow("above and below the tables") << true << OptD(100000) << OptD(100) << 6 << qint64(100000) << 9
                                                    << 100.0 << true;
        QTest::newRow("0.25 vCPU picks 0.5") << true << OptD(512) << OptD(0.25) << 0 << qint64(512) << 0 << 0.25 << true;
        // The fraction is cut off, not rounded: 1023.9 becomes 1023. The nearest step to that is
        // 1024 at index 1, and since 1024 is not 1023 the state is dirty by a single megabyte.
        QTest::newRow("1023.9 MB truncates") << true << OptD(1023.9) << OptD(1) << 1 << qint64(1023) << 1 << 1.0 << true;
        QTest::newRow("absent limits are the defaults") << true << OptD() << OptD() << 1 << qint64(1024) << 1 << 1.0
                                                        << false;
        // A limit that is not positive is ignored, each one by itself, so the card's first values
        // stay selected and current.
        QTest::newRow("zero and below change nothing") << true << OptD(0) << OptD(-2) << 1 << qint64(1024) << 1 << 1.0
                                                       << false;
        // No whole number of MB: the value never reaches an integer cast.
        QTest::newRow("memory beyond 64 bits") << true << OptD(1e300) << OptD(1) << 1 << qint64(1024) << 1 << 1.0
                                               << false;
        QTest::newRow("infinite memory") << true << OptD(std::numeric_limits<double>::infinity()) << OptD(1) << 1
                                         << qint64(1024) << 1 << 1.0 << false;
        // NaN compares false with everything, so a plain "zero or below" test would not catch it.
        // The row makes sure that both limits are turned away before they can reach the steps or
        // the integer cast.
        QTest::newRow("not a number") << true << OptD(std::nan("")) << OptD(std::nan("")) << 1 << qint64(1024) << 1
                                      << 1.0 << false;
    }

    // Each row starts from a fresh DBResources, so a row that expects "nothing changed" is
    // compared with the first values and not with what the previous row left. QTEST compares
    // against the column of the given name.
    void limitsSelectNearestSteps()
    {
        QFETCH(bool, hasSettings);
        QFETCH(OptD, mem);
        QFETCH(OptD, cpu);
        DBResources s;
        s.applyLimits(hasSettings, mem, cpu);
        QTEST(s.memIdx, "memIdx");
        QTEST(s.curMem, "curMem");
        QTEST(s.cpuIdx, "cpuIdx");
        QTEST(s.curCpu, "curCpu");
        QTEST(s.dirty(), "dirty");
    }

    // Step indexes go in; the monthly estimate and the question asked before saving come out.
    // Memory is worded in MB below 1024 and in GB from there, so index 0 reads "512 MB" and index
    // 1 reads "1 GB".
    void figuresAndWords_data()
    {
        QTest::addColumn<int>("cpuIdx");
        QTest::addColumn<int>("memIdx");
        QTest::addColumn<QString>("estimate");
        QTest::addColumn<QString>("title");
        QTest::newRow("smallest") << 0 << 0 << "$29.98" << "Apply 0.5 vCPU and 512 MB?";
        QTest::newRow("default") << 1 << 1 << "$59.96" << "Apply 1 vCPU and 1 GB?";
        QTest::newRow("two and four") << 2 << 3 << "$159.84" << "Apply 2 vCPU and 4 GB?";
        QTest::newRow("16 GB") << 4 << 5 << "$559.35" << "Apply 6 vCPU and 16 GB?";
        // Scaling the default's shown $59.96 by 24 would give $1439.04, four cents less than
        // expected here. The estimate therefore has to be worked out from unrounded rates and
        // rounded once at the end. The row also pins that thousands get no separator.
        QTest::newRow("largest, no separator") << 9 << 6 << "$1439.08" << "Apply 24 vCPU and 24 GB?";
    }

    void figuresAndWords()
    {
        QFETCH(int, cpuIdx);
        QFETCH(int, memIdx);
        DBResources s;
        s.setCpuIdx(cpuIdx);
        s.setMemIdx(memIdx);
        QTEST(s.monthlyText(), "estimate");
        QTEST(s.confirmTitle(), "title");
        const QJsonObject body = s.body();
        QCOMPARE(body.value("cpuLimit").toDouble(), s.cpu());
        // isDouble holds for any JSON number, whole ones included. It rules out a limit sent as
        // text, and toInteger below then needs the number to be whole to give back the selected
        // megabytes.
        QVERIFY(body.value("memoryLimitMB").isDouble());
        QCOMPARE(body.value("memoryLimitMB").toInteger(), s.mem());
    }

    // The setters pull an index into the table's range instead of refusing it: -4 becomes 0, 99
    // becomes 9 and 7 becomes 6. The rest of DBResources can therefore index its tables without
    // checking again.
    void stepsStopAtTheEnds()
    {
        DBResources s;
        s.setCpuIdx(-4);
        QCOMPARE(s.cpuIdx, 0);
        s.setCpuIdx(99);
        QCOMPARE(s.cpuIdx, 9);
        s.setMemIdx(7);
        QCOMPARE(s.memIdx, 6);
        // The label divides by 1024 once the value reaches it: 16384 / 1024 gives "16 GB" and
        // 24576 / 1024 gives "24 GB", while 512 stays in MB.
        QCOMPARE(DBResources::memLabel(512), QStringLiteral("512 MB"));
        QCOMPARE(DBResources::memLabel(1024), QStringLiteral("1 GB"));
        QCOMPARE(DBResources::memLabel(2048), QStringLiteral("2 GB"));
        QCOMPARE(DBResources::memLabel(16384), QStringLiteral("16 GB"));
        QCOMPARE(DBResources::memLabel(24576), QStringLiteral("24 GB"));
    }

    // Only the exact text "PRO" unlocks the card; the comparison minds letter case. A reply
    // without a plan, one without a subscription and a failed request all end as "not PRO", so the
    // card locks when it cannot find out.
    void planUnlocksOnlyPro_data()
    {
        QTest::addColumn<QByteArray>("reply"); // empty: the request failed
        QTest::addColumn<bool>("pro");
        QTest::newRow("PRO") << QByteArray(R"({"subscription":{"plan":"PRO"}})") << true;
        QTest::newRow("letter case") << QByteArray(R"({"subscription":{"plan":"Pro"}})") << false;
        QTest::newRow("other plan") << QByteArray(R"({"subscription":{"plan":"HOBBY"}})") << false;
        QTest::newRow("no plan") << QByteArray(R"({"subscription":{}})") << false;
        QTest::newRow("no subscription") << QByteArray(R"({"hasSubscription":false})") << false;
        QTest::newRow("failed") << QByteArray() << false;
    }

    // isPro has three states: unset until the plan was asked for, then true or false. A failed
    // request is passed as an empty optional and must still set a value, because an unset one
    // means the answer is yet to come, and the card shows that state differently.
    void planUnlocksOnlyPro()
    {
        QFETCH(QByteArray, reply);
        DBResources s;
        QVERIFY(!s.isPro);
        s.applyPlan(reply.isEmpty() ? std::nullopt : dec::parse<CurrentSubscription>(reply));
        QVERIFY(s.isPro.has_value());
        QTEST(*s.isPro, "pro");
    }

    void savedReplyBecomesCurrent_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("curMem");
        QTest::addColumn<double>("curCpu");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("dirty");
        // Sent: 2 vCPU and 4096 MB; current before: 1 vCPU and 1024 MB.
        QTest::newRow("echo, recreated") << QByteArray(R"({"applied":true,"memoryLimitMB":4096,"cpuLimit":2})")
                                         << qint64(4096) << 2.0 << "Applied — database recreated with new limits." << false;
        // Limits the reply leaves out are taken from what was sent, so "applied" alone is enough
        // to make 4096 MB and 2 vCPU current and the state unchanged.
        QTest::newRow("only applied") << QByteArray(R"({"applied":true})") << qint64(4096) << 2.0
                                      << "Applied — database recreated with new limits." << false;
        // A reply without "applied" counts as not applied: the limits sent still become current,
        // but the notice asks the user to start the database.
        QTest::newRow("empty") << QByteArray("{}") << qint64(4096) << 2.0 << "Saved. Start the database to apply."
                               << false;
        // The server's figure wins over the one sent. It stored 3000 MB while 4096 stays selected,
        // so the state is dirty again; the CPU limit, which the reply leaves out, becomes the 2
        // that was sent.
        QTest::newRow("stored otherwise") << QByteArray(R"({"applied":false,"memoryLimitMB":3000})") << qint64(3000)
                                          << 2.0 << "Saved. Start the database to apply." << true;
        // An unusable figure is not the same as an absent one: the memory keeps its previous 1024
        // instead of taking the 4096 that was sent. The CPU limit is absent and becomes 2. With
        // 4096 still selected, the state is dirty.
        QTest::newRow("beyond a whole MB") << QByteArray(R"({"memoryLimitMB":1e300})") << qint64(1024) << 2.0
                                           << "Saved. Start the database to apply." << true;
    }

    // Puts the state where it stands just after a save was sent: PRO, 2 vCPU and 4 GB selected,
    // busy set by hand. applySaved has to clear busy and update the current limits without
    // touching the selection.
    void savedReplyBecomesCurrent()
    {
        QFETCH(QByteArray, reply);
        DBResources s;
        s.isPro = true;
        s.setCpuIdx(2);
        s.setMemIdx(3);
        s.busy = true;
        const auto r = dec::parse<DBResourcesReply>(reply);
        QVERIFY(r);
        s.applySaved(*r);
        QTEST(s.curMem, "curMem");
        QTEST(s.curCpu, "curCpu");
        QTEST(s.notice.value_or(QString()), "notice");
        QTEST(s.dirty(), "dirty");
        QVERIFY(!s.busy);
        QCOMPARE(s.cpuIdx, 2); // the selection stays
    }

    // ---- the tab's derived values ----------------------------------------------

    void locationLine_data()
    {
        // nodeId, nodeName and country belong to the record, nodeCountry to the canvas node.
        // Without a record or without a node id the name is that of the default place. The country
        // comes from the record first, then from the canvas node, and last from the default
        // place's "de".
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<OptS>("nodeId");
        QTest::addColumn<OptS>("nodeName");
        QTest::addColumn<OptS>("country");
        QTest::addColumn<OptS>("nodeCountry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<OptS>("shownCountry");
        QTest::newRow("not loaded") << false << OptS() << OptS() << OptS() << OptS("se") << "EU-Central · Frankfurt"
                                    << OptS("se");
        QTest::newRow("not loaded, no country") << false << OptS() << OptS() << OptS() << OptS()
                                                << "EU-Central · Frankfurt" << OptS("de");
        QTest::newRow("default place") << true << OptS() << OptS() << OptS() << OptS() << "EU-Central · Frankfurt"
                                       << OptS("de");
        // Both sources name a country here: the record says "fi" and the canvas node "de". The
        // record wins.
        QTest::newRow("named node") << true << OptS("n-1") << OptS("fra-02") << OptS("fi") << OptS("de") << "fra-02"
                                    << OptS("fi");
        // The fallback to "de" belongs to the default place alone. This database sits on a node
        // with an id, so with no country from either source none is shown, where the "default
        // place" row gives "de".
        QTest::newRow("node without name") << true << OptS("n-1") << OptS() << OptS() << OptS() << "Unknown" << OptS();
        QTest::newRow("node country") << true << OptS("n-1") << OptS() << OptS() << OptS("us") << "Unknown"
                                      << OptS("us");
    }

    void locationLine()
    {
        QFETCH(bool, loaded);
        QFETCH(OptS, nodeId);
        QFETCH(OptS, nodeName);
        QFETCH(OptS, country);
        QFETCH(OptS, nodeCountry);
        DatabaseItem item = mainDb();
        // mainDb already says "de", which is also the fallback. It has to be overwritten, with an
        // empty value too, or the rows that expect the fallback would pass on the canvas node's
        // country.
        item.countryCode = nodeCountry;
        const std::optional<DBDetail::D> db = loaded ? std::optional(record(nodeId, nodeName, country)) : std::nullopt;
        QTEST(DBSettingsForm::locationName(db), "name");
        QTEST(DBSettingsForm::locationCountry(db, CanvasNode(item)), "shownCountry");
    }

    // The canvas node says "running" in each row, yet the button is off until a record is loaded.
    // A migration under watch outweighs the record's status: "running" with polling set still
    // reads "Migrating..." and stays off, since the cached record may be older than the migration.
    void migrateButtonFollowsStatus_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<OptS>("status");
        QTest::addColumn<bool>("polling");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("not loaded") << false << OptS() << false << "Migrate" << false;
        QTest::newRow("running") << true << OptS("running") << false << "Migrate" << true;
        QTest::newRow("creating") << true << OptS("creating") << false << "Migrate" << false;
        QTest::newRow("deploying") << true << OptS("deploying") << false << "Migrate" << false;
        QTest::newRow("migrating") << true << OptS("migrating") << false << "Migrating..." << false;
        QTest::newRow("watched") << true << OptS("running") << true << "Migrating..." << false;
        QTest::newRow("stopped") << true << OptS("stopped") << false << "Migrate" << true;
    }

    void migrateButtonFollowsStatus()
    {
        QFETCH(bool, loaded);
        QFETCH(OptS, status);
        QFETCH(bool, polling);
        DBSettingsForm f;
        if (polling)
            f.polling = QStringLiteral("n-2");
        const std::optional<DBDetail::D> db =
            loaded ? std::optional(record(QStringLiteral("n-1"), std::nullopt, std::nullopt, status)) : std::nullopt;
        QTEST(f.migrateLabel(db, CanvasNode(mainDb())), "label");
        QTEST(f.canMigrate(db, CanvasNode(mainDb())), "enabled");
    }

    // A place is left out when its key equals the key of where the database is now. The list holds
    // two entries without an id so that both directions show: they are offered while the database
    // is on n-1 and both disappear when it is at the default place.
    void sheetOffersEveryOtherPlace()
    {
        DBSettingsForm f;
        f.locations = {location(QStringLiteral("n-1"), "Frankfurt", "de", "bremlo.app"),
                       location(std::nullopt, "Automatic placement"),
                       location(QStringLiteral("n-2"), "Amsterdam", "nl", "bremlo.app"),
                       location(QStringLiteral("box"), "basement", "own", "acme.example"),
                       location(std::nullopt, "Another default")};
        auto names = [](const QList<DBLocation>& list) {
            QStringList out;
            for (const DBLocation& l : list)
                out << l.name;
            return out;
        };
        QCOMPARE(names(f.offered(record(QStringLiteral("n-1")))),
                 QStringList({"Automatic placement", "Amsterdam", "basement", "Another default"}));
        // Without a node the database is at the default place: every location
        // without an id shares its key and is left out.
        QCOMPARE(names(f.offered(record())), QStringList({"Frankfurt", "Amsterdam", "basement"}));
        // The "own" country outweighs the domain suffix: this entry has the suffix "acme.example"
        // and still reads "Your server". The others show their suffix, or nothing when they have
        // none.
        QCOMPARE(DBSettingsForm::rowDetail(f.locations.at(3)), QStringLiteral("Your server"));
        QCOMPARE(DBSettingsForm::rowDetail(f.locations.at(2)), QStringLiteral("bremlo.app"));
        QCOMPARE(DBSettingsForm::rowDetail(f.locations.at(1)), QString());
        // "local" is the key that stands for the default place, and it goes out as null. isNull is
        // false for a field that is not there at all, so this also proves that the key is in the
        // body.
        QVERIFY(DBSettingsForm::migrateBody(QStringLiteral("local")).value("targetNodeId").isNull());
        QCOMPARE(DBSettingsForm::migrateBody(QStringLiteral("n-2")).value("targetNodeId").toString(), QStringLiteral("n-2"));
    }

    // migrationStarted gives a text only if there are warnings to tell; without them the result is
    // empty and no alert is due. notMoved gives a text only when a failure is recorded and the
    // database is not on the target.
    void migrationTexts()
    {
        QVERIFY(!DBSettingsForm::migrationStarted(*dec::parse<DBMigrateReply>("{}")));
        QVERIFY(!DBSettingsForm::migrationStarted(*dec::parse<DBMigrateReply>(R"({"warnings":[]})")));
        QCOMPARE(*DBSettingsForm::migrationStarted(*dec::parse<DBMigrateReply>(R"({"targetNode":"Amsterdam","warnings":["a","b"]})")),
                 QStringLiteral("Migration to Amsterdam started.\n\n• a\n• b"));
        QCOMPARE(*DBSettingsForm::migrationStarted(*dec::parse<DBMigrateReply>(R"({"warnings":["a"]})")),
                 QStringLiteral("Migration to the new location started.\n\n• a"));

        const QString fixed = QStringLiteral("The database was not moved and is still running where it was.\n\n");
        const QString tail = QStringLiteral("\n\nA pre-migration backup was kept under Backups if the copy got that far.");
        QCOMPARE(DBSettingsForm::notMoved(*dec::parse<DBMigration>(R"({"nodeId":"n-1","lastFailure":{"message":"m"}})"), "n-2"),
                 OptS(fixed + "m" + tail));
        // An empty failure object still counts as a failure; only its message is blank, so the two
        // fixed parts follow each other directly.
        QCOMPARE(DBSettingsForm::notMoved(*dec::parse<DBMigration>(R"({"nodeId":"n-1","lastFailure":{}})"), "n-2"),
                 OptS(fixed + tail));
        // The database is on the target, so it has moved, and a recorded failure is not reported.
        // The next check is the reverse: not on the target but no failure recorded, which gives no
        // text either.
        QCOMPARE(DBSettingsForm::notMoved(*dec::parse<DBMigration>(R"({"nodeId":"n-2","lastFailure":{"message":"m"}})"), "n-2"),
                 OptS());
        QCOMPARE(DBSettingsForm::notMoved(*dec::parse<DBMigration>(R"({"nodeId":"n-1"})"), "n-2"), OptS());
        // The default place: no node id on either side.
        QCOMPARE(DBSettingsForm::notMoved(*dec::parse<DBMigration>(R"({"lastFailure":{"message":"m"}})"), "local"), OptS());
    }

    // A missing and an empty list of notes both fall back to the plain sentence, so the alert
    // after a move is never blank.
    void moveTexts()
    {
        QCOMPARE(DBSettingsForm::movedMessage(*dec::parse<DBTransferReply>("{}")),
                 QStringLiteral("The database is in the other workspace now."));
        QCOMPARE(DBSettingsForm::movedMessage(*dec::parse<DBTransferReply>(R"({"notes":[]})")),
                 QStringLiteral("The database is in the other workspace now."));
        QCOMPARE(DBSettingsForm::movedMessage(*dec::parse<DBTransferReply>(R"({"notes":["one","two"]})")),
                 QStringLiteral("· one\n· two"));
        // The current workspace appears twice, to show that moveTargets drops every entry with its
        // slug and not just the first. The other two keep their order.
        WorkspaceList list;
        for (const char* slug : {"acme", "north", "acme", "blog"})
            list.projects.append(Workspace{slug, slug, slug, {}, {}, {}, {}, {}, {}});
        const QList<Workspace> targets = DBSettingsForm::moveTargets(list, QStringLiteral("acme"));
        QCOMPARE(targets.size(), 2);
        QCOMPARE(targets.at(0).slug, QStringLiteral("north"));
        QCOMPARE(targets.at(1).slug, QStringLiteral("blog"));
    }

    // The typed text is compared with the record's "orders", not with the canvas node's name.
    // Whether anything was typed is judged without the surrounding spaces and tabs, but whether it
    // changed is judged on the raw text: " orders " is not blank and differs from "orders", so
    // Save is on.
    void generalValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("unchanged") << "orders" << false << false;
        QTest::newRow("changed") << "orders-2" << false << true;
        QTest::newRow("blanks only") << " \t " << false << false;
        QTest::newRow("surrounding blanks") << " orders " << false << true;
        QTest::newRow("busy") << "orders-2" << true << false;
        QTest::newRow("a line break is no blank") << "\n" << false << true;
    }

    void generalValues()
    {
        QFETCH(QString, typed);
        QFETCH(bool, busy);
        DBSettingsForm f;
        f.name = typed;
        f.nameBusy = busy;
        QTEST(f.canRename(record(), CanvasNode(mainDb())), "canSave");
    }

    // Type and version fall back separately: a record with the type "mysql" and no version gives
    // "mysql 16", the 16 coming from the canvas node. If neither source has them, the type reads
    // "PostgreSQL" and the version is empty, which leaves the space at the end.
    void typeLineFallsBack()
    {
        DatabaseItem bare = mainDb();
        bare.dbType.reset();
        bare.dbVersion.reset();
        QCOMPARE(DBSettingsForm::typeLine(std::nullopt, CanvasNode(bare)), QStringLiteral("PostgreSQL "));
        QCOMPARE(DBSettingsForm::typeLine(std::nullopt, CanvasNode(mainDb())), QStringLiteral("postgresql 16"));
        DBDetail::D d = record();
        d.dbType = QStringLiteral("mysql");
        QCOMPARE(DBSettingsForm::typeLine(d, CanvasNode(mainDb())), QStringLiteral("mysql 16"));
        // Only spaces and tabs are cut, and the cutting stops at the first other character. The
        // line break after "name" therefore stays, while the tab and space behind it go.
        QCOMPARE(Text::trimSpaceTab(QStringLiteral(" \tname\n\t ")), QStringLiteral("name\n"));
    }

    // The code is six characters out of 36, about 2.2 billion possibilities, so two equal ones
    // among 50 draws are very unlikely. The bound of 45 leaves room for chance but catches a
    // generator that keeps returning the same few codes.
    void deleteCodes()
    {
        static const QRegularExpression shape(QStringLiteral("^[a-z0-9]{6}$"));
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const QString code = DBSettingsForm::drawDeleteCode();
            QVERIFY2(shape.match(code).hasMatch(), qPrintable(code));
            seen.insert(code);
        }
        QVERIFY(seen.size() > 45);
        // The same seed gives the same code; every character of the alphabet comes up.
        QRandomGenerator a(7), b(7);
        QCOMPARE(DBSettingsForm::drawDeleteCode(&a), DBSettingsForm::drawDeleteCode(&b));
        // 400 codes give 2400 characters, about 67 for each of the 36 when drawn evenly. The fixed
        // seed makes the outcome the same on each run, so a missing character means that the
        // drawing changed, not bad luck.
        QRandomGenerator c(11);
        QSet<QChar> chars;
        for (int i = 0; i < 400; ++i)
            for (QChar ch : DBSettingsForm::drawDeleteCode(&c))
                chars.insert(ch);
        QCOMPARE(chars.size(), 36);

        // A new form has an empty code and an empty input, which are equal. deleteMatches must
        // refuse that pair, or deletion would be allowed before a code was ever drawn.
        DBSettingsForm f;
        QVERIFY(!f.deleteMatches()); // an empty code never matches
        f.deleteCode = QStringLiteral("ab12cd");
        // The match is exact: no folding of letter case, no trimming and no match on a beginning.
        // Each of these is close to the code and has to fail.
        for (const char* typed : {"AB12CD", " ab12cd", "ab12cd ", "ab12c"}) {
            f.deleteInput = QString::fromLatin1(typed);
            QVERIFY2(!f.deleteMatches(), typed);
        }
        f.deleteInput = QStringLiteral("ab12cd");
        QVERIFY(f.deleteMatches());
    }

    // Only a 402 gets special words, and only if the server sent none; an empty message counts as
    // none. Words from the server, under "message" or "error", go to the user unchanged, and other
    // statuses without words use the general text with the status number.
    void restartWording_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("402 without words") << 402 << QByteArray() << "Insufficient balance to restart main-db. Top up your wallet first.";
        QTest::newRow("402 with an empty message") << 402 << QByteArray(R"({"message":""})")
                                                   << "Insufficient balance to restart main-db. Top up your wallet first.";
        QTest::newRow("402 with words") << 402 << QByteArray(R"({"message":"Wallet empty"})") << "Wallet empty";
        QTest::newRow("500 without words") << 500 << QByteArray() << "Request failed (500).";
        QTest::newRow("403 error text") << 403 << QByteArray(R"({"error":"Not yours"})") << "Not yours";
    }

    void restartWording()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const std::optional<APIError> e = API::check(HttpReply{status, body, {}}, ErrorRule::Database);
        QVERIFY(e);
        QTEST(DBSettingsForm::restartFailure(*e, QStringLiteral("main-db")), "text");
    }

    // A field that must be there, or one of the wrong type, fails the whole reply instead of being
    // skipped. The rename reply needs "database" but not its fields, and the private reply needs
    // "privateOnly". A limit sent as the text "1024" is refused, not converted.
    void repliesDecodeStrictly()
    {
        QVERIFY(!dec::parse<DBRenameReply>("{}"));
        QVERIFY(dec::parse<DBRenameReply>(R"({"database":{}})"));
        QVERIFY(!dec::parse<DBRenameReply>(R"({"database":{"slug":7}})"));
        QVERIFY(!dec::parse<DBPrivateReply>(R"({"message":"x"})"));
        QVERIFY(dec::parse<DBPrivateReply>(R"({"privateOnly":false})"));
        QVERIFY(!dec::parse<DBMigrateReply>(R"({"warnings":"a"})"));
        QVERIFY(!dec::parse<DBTransferReply>(R"({"notes":[1]})"));
        QVERIFY(!dec::parse<DBResourcesReply>(R"({"memoryLimitMB":"1024"})"));
    }

    // ---- the tab against the platform --------------------------------------------

    void buildingSendsNothing()
    {
        {
            // The tab is built but never shown, and the loads start with show(). Its form must be
            // in the empty first state, and the buttons that depend on a record must be off.
            DbSettingsTab tab(fx.context(CanvasNode(mainDb())), fx.session.get());
            const DBSettingsForm& f = tab.form();
            QVERIFY(f.name.isEmpty() && !f.privateOnly && !f.migrateOpen && !f.deleteOpen && f.deleteCode.isEmpty());
            QVERIFY(!tab.detail()->data && tab.detail()->error.isEmpty() && !tab.detail()->loading);
            QVERIFY(!tab.general()->privateSwitch()->isEnabled());
            QVERIFY(!tab.location()->migrateButton()->isEnabled());
        }
        // A later request reaches the server; nothing came before it.
        DbSettingsTab other(fx.context(CanvasNode(mainDb())), fx.session.get());
        QCOMPARE(fx.server().journal().size(), 0);
    }

    // The canvas item has no node, so "fra-02" proves that the record arrived: without it the line
    // would read "EU-Central · Frankfurt". Save is off on the card because the selected steps
    // equal the current limits.
    void loadFillsTheSections()
    {
        auto tab = open();
        QCOMPARE(tab->general()->nameField()->text(), QStringLiteral("main-db"));
        QVERIFY(!tab->general()->saveNameButton()->isEnabled()); // unchanged name
        QCOMPARE(tab->general()->typeText(), QStringLiteral("postgresql 16"));
        QVERIFY(tab->general()->privateSwitch()->isEnabled());
        QVERIFY(!tab->general()->privateSwitch()->isOn());
        QCOMPARE(tab->location()->locationText(), QStringLiteral("fra-02"));
        QVERIFY(tab->location()->migrateButton()->isEnabled());
        // The card read the PRO plan and the limits (1 vCPU, 1024 MB).
        const DBResources& r = tab->resourcesCard()->state();
        QCOMPARE(r.isPro, std::optional<bool>(true));
        QCOMPARE(r.cpuIdx, 1);
        QCOMPARE(r.memIdx, 1);
        QVERIFY(!tab->resourcesCard()->saveButton()->isEnabled());
    }

    // "Main DB" gives the slug "main-db" again, so the tab's path stays valid. That is why the tab
    // stays open, shows "Saved." in its line and raises no alert; the case with a new slug takes
    // the other way.
    void renameKeepingTheSlug()
    {
        auto tab = open();
        tab->model()->setName(QStringLiteral("  Main DB\t"));
        QVERIFY(tab->general()->saveNameButton()->isEnabled());
        tab->model()->rename();
        // Looked at before the event loop runs again: rename() itself puts the form into its busy
        // state, not the reply. Save is off at once and a second click cannot send the name twice.
        QCOMPARE(tab->general()->saveNameButton()->text(), QStringLiteral("Saving…"));
        QVERIFY(!tab->general()->saveNameButton()->isEnabled());
        QVERIFY(waitAction(tab->model(), QStringLiteral("rename")));
        const auto sent = fx.sent("PATCH", base);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(bodyOf(sent.first()), QJsonObject({{"name", "Main DB"}}));
        QCOMPARE(tab->general()->generalLine()->done(), OptS("Saved."));
        QCOMPARE(fx.changed, 1);
        QCOMPARE(fx.confirmer.openTold(), 0);
        QCOMPARE(tab->general()->nameField()->text(), QStringLiteral("  Main DB\t")); // what was typed stays
        QCOMPARE(held("acme", "main-db")->value("name").toString(), QStringLiteral("Main DB"));
    }

    // The database's name is held whole by its field: unchanged, Save stays
    // off. End and one character rename to the whole name with it when the
    // field holds it (up to 32,767 characters); a longer name is replaced by
    // what was typed. Never a slice's "…".
    void longNameEditedAtItsEnd_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("3,000") << 3000;
        // A QLineEdit holds 32,767 characters by default. "main " plus 40,000 makes 40,005, which
        // does not fit, while 3,005 does. The first row therefore expects the name with "x" added,
        // the second just "x".
        QTest::newRow("40,000") << 40000;
    }
    void longNameEditedAtItsEnd()
    {
        QFETCH(int, length);
        const QString name = QStringLiteral("main ") + QString(length, QLatin1Char('m'));
        // The platform's record and the canvas item both need the long name. The tab compares the
        // field with the loaded record, so if only one of them had it, Save would be on before
        // anything was typed.
        QVERIFY(fx.state().databases.rename(QStringLiteral("acme"), QStringLiteral("main-db"), name));
        DatabaseItem item = mainDb();
        item.name = name;
        auto tab = open(item);
        QLineEdit* field = tab->general()->nameField();
        // FieldText::value gives the whole name even when it is longer than the line edit can
        // hold, so it is used here instead of the field's text().
        QCOMPARE(FieldText::value(field), name);
        QVERIFY(!tab->general()->saveNameButton()->isEnabled());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_X);
        QVERIFY(tab->general()->saveNameButton()->isEnabled());
        tab->general()->saveNameButton()->click();
        QVERIFY(waitAction(tab->model(), QStringLiteral("rename")));
        const auto sent = fx.sent("PATCH", base);
        QCOMPARE(sent.size(), 1);
        const QString expected = name.size() <= 32767 ? name + QLatin1Char('x') : QStringLiteral("x");
        const QString body = bodyOf(sent.first()).value("name").toString();
        // The lengths are compared first, so a cut or doubled name fails with two numbers and not
        // with a dump of thousands of characters.
        QCOMPARE(body.size(), expected.size());
        QCOMPARE(body, expected);
    }

    // A new slug makes the path this tab was opened with stale, so the tab cannot go on. The
    // canvas is told of the change at once, but the tab asks to be closed only after the alert is
    // dismissed, so that the user can read the new name first.
    void renameWithANewSlugAlertsThenCloses()
    {
        auto tab = open();
        tab->model()->setName(QStringLiteral("Primary DB"));
        tab->model()->rename();
        QVERIFY(waitAction(tab->model(), QStringLiteral("rename")));
        QCOMPARE(fx.changed, 1);
        QCOMPARE(fx.closed, 0);
        QVERIFY(!tab->general()->generalLine()->done());
        QCOMPARE(fx.confirmer.told().last().title, QStringLiteral("Renamed"));
        QCOMPARE(fx.confirmer.told().last().message,
                 QStringLiteral("The database is now Primary DB (primary-db). Open it again from the canvas."));
        QVERIFY(fx.confirmer.dismiss());
        QCOMPARE(fx.closed, 1);
        QVERIFY(held("acme", "primary-db"));
        QVERIFY(!held("acme", "main-db"));
    }

    // A refused rename leaves Save on, so the user can correct the name and try again, and the
    // canvas is not told of a change.
    void renameRefusedShowsTheServersWords()
    {
        auto tab = open();
        tab->model()->setName(QStringLiteral("Cache"));
        tab->model()->rename();
        QVERIFY(waitAction(tab->model(), QStringLiteral("rename")));
        QCOMPARE(tab->general()->generalLine()->error(),
                 OptS("Another service or database in this workspace is already called cache."));
        QCOMPARE(fx.changed, 0);
        QVERIFY(tab->general()->saveNameButton()->isEnabled());

        // A reply without "database" does not decode.
        fx.server().script("PATCH", QStringLiteral("/api/projects/{ws}/databases/{db}"), lp::Reply::json(QJsonObject{}));
        tab->model()->rename();
        QVERIFY(waitAction(tab->model(), QStringLiteral("rename")));
        // The error names the client's path, without the "/api" that the journal records.
        QCOMPARE(tab->general()->generalLine()->error(),
                 OptS("Unexpected response from /projects/acme/databases/main-db."));
    }

    void blankNameSendsNothing()
    {
        auto tab = open();
        tab->model()->setName(QStringLiteral(" \t"));
        QVERIFY(!tab->general()->saveNameButton()->isEnabled());
        // rename() checks for a blank name itself; the disabled button is not the only guard, as
        // Return in the field reaches rename() too. The count of 1 at the end covers both halves:
        // nothing went out here, one request after Return.
        tab->model()->rename();
        QVERIFY(!tab->form().nameBusy);
        // Return sends an unchanged name all the same.
        tab->model()->setName(QStringLiteral("main-db"));
        QTest::keyClick(tab->general()->nameField(), Qt::Key_Return);
        QVERIFY(waitAction(tab->model(), QStringLiteral("rename")));
        QCOMPARE(fx.count("PATCH", base), 1);
    }

    // The rename is owned by the session, not by the tab, so destroying the tab does not cancel
    // it. When the reply comes with a new slug, the canvas is told and the close is asked for
    // without the alert, as there is no tab left to show it for.
    void renameEndingAfterTheTabClosed()
    {
        auto tab = open();
        tab->model()->setName(QStringLiteral("Renamed Later"));
        // The hold is shared with the scripted reply: the server keeps the reply back until
        // release(). This makes sure that the tab is gone before the answer arrives, whatever the
        // timing.
        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("PATCH", QStringLiteral("/api/projects/{ws}/databases/{db}"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"database", QJsonObject{{"name", "Renamed Later"},
                                                                                                 {"slug", "renamed-later"}}}}),
                                           hold));
        tab->model()->rename();
        tab.reset();
        hold->release();
        // The session's request still tells the canvas, and the drawer that
        // showed the old slug closes.
        QVERIFY(waitUntil([&] { return fx.changed == 1; }));
        QCOMPARE(fx.closed, 1);
        QCOMPARE(fx.confirmer.openTold(), 0);
    }

    // The click only raises the question; the switch moves when the server has confirmed. What is
    // asked follows the value now in force: off asks to turn on and is marked destructive, on asks
    // to turn off and is not.
    void privateSwitchAsksFirst()
    {
        auto tab = open();
        tab->general()->privateSwitch()->click();
        QCOMPARE(fx.confirmer.openCount(), 1);
        Confirmation asked = fx.confirmer.asked().last();
        QCOMPARE(asked.title, QStringLiteral("Turn on private-only access?"));
        QCOMPARE(asked.confirm, QStringLiteral("Turn on"));
        QVERIFY(asked.destructive);
        QVERIFY(asked.message.endsWith(QStringLiteral("reach the database via main-db.internal.")));
        QVERIFY(!tab->general()->privateSwitch()->isOn()); // the switch waits for the answer
        QVERIFY(fx.confirmer.answer(false));
        QCOMPARE(fx.count("POST", base + "/private"), 0);

        tab->model()->confirmPrivate();
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(tab->form().privateBusy);
        QVERIFY(!tab->general()->privateSwitch()->isEnabled());
        QVERIFY(waitAction(tab->model(), QStringLiteral("private")));
        QCOMPARE(bodyOf(fx.sent("POST", base + "/private").first()), QJsonObject({{"privateOnly", true}}));
        QVERIFY(tab->general()->privateSwitch()->isOn());
        QCOMPARE(tab->general()->generalLine()->done(), OptS("Public listener dropped. Reach it at main-db.internal."));

        tab->model()->confirmPrivate();
        asked = fx.confirmer.asked().last();
        QCOMPARE(asked.title, QStringLiteral("Turn off private-only access?"));
        QCOMPARE(asked.confirm, QStringLiteral("Turn off"));
        QVERIFY(!asked.destructive);
        QCOMPARE(asked.message, QStringLiteral("The database becomes reachable on its public host and port again."));
    }

    void privateSwitchShowsTheServersValue()
    {
        auto tab = open();
        // Asked for on, the server keeps it off and says nothing.
        fx.server().script("POST", QStringLiteral("/api/projects/{ws}/databases/{db}/private"),
                           lp::Reply::json(QJsonObject{{"privateOnly", false}, {"message", ""}}));
        // setPrivate sends without asking, so the case needs no answer from the confirmer. The
        // switch then takes the value in the reply, not the one requested, and an empty message
        // leaves the line blank instead of reporting success.
        tab->model()->setPrivate(true);
        QVERIFY(waitAction(tab->model(), QStringLiteral("private")));
        QVERIFY(!tab->general()->privateSwitch()->isOn());
        QVERIFY(!tab->general()->generalLine()->done() && !tab->general()->generalLine()->error());

        fx.server().script("POST", QStringLiteral("/api/projects/{ws}/databases/{db}/private"),
                           lp::Reply::json(QJsonObject{{"message", ""}}, 500));
        // A failed request keeps the old value and gives the switch back to the user. The empty
        // message falls back to the general text with the status.
        tab->model()->setPrivate(true);
        QVERIFY(waitAction(tab->model(), QStringLiteral("private")));
        QCOMPARE(tab->general()->generalLine()->error(), OptS("Request failed (500)."));
        QVERIFY(!tab->general()->privateSwitch()->isOn());
        QVERIFY(tab->general()->privateSwitch()->isEnabled());
    }

    void failedLoadLeavesTheSwitchUsable()
    {
        fx.server().script("GET", QStringLiteral("/api/projects/{ws}/databases/{db}"),
                           lp::Reply::message(500, QStringLiteral("boom")), 5);
        auto tab = std::make_unique<DbSettingsTab>(fx.context(CanvasNode(mainDb())), fx.session.get());
        QSignalSpy loaded(tab->model(), &DBSettingsModel::loaded);
        tab->show();
        // loaded is sent when the load fails as well, so whoever waits for it has to look at the
        // model for a record. Without one the name comes from the canvas node and the location
        // from the default place.
        QVERIFY(loaded.wait(kWaitMs));
        QCOMPARE(tab->general()->nameField()->text(), QStringLiteral("main-db")); // the node's name
        QVERIFY(tab->general()->privateSwitch()->isEnabled());
        QVERIFY(!tab->general()->privateSwitch()->isOn());
        QVERIFY(!tab->location()->migrateButton()->isEnabled()); // no record to move
        QCOMPARE(tab->location()->locationText(), QStringLiteral("EU-Central · Frankfurt"));
        QCOMPARE(tab->location()->locationIcon()->shown(), *DBFmt::flag(QStringLiteral("de")));
    }

    // ---- danger zone ---------------------------------------------------------------

    void restartAsksThenReports()
    {
        auto tab = open();
        tab->model()->askRestart();
        const Confirmation asked = fx.confirmer.asked().last();
        QCOMPARE(asked.title, QStringLiteral("Restart main-db?"));
        QCOMPARE(asked.message, QStringLiteral("Restarts the database. Open connections are dropped."));
        QCOMPARE(asked.confirm, QStringLiteral("Restart"));
        QVERIFY(!asked.destructive);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(!tab->danger()->restartButton()->isEnabled());
        QVERIFY(waitAction(tab->model(), QStringLiteral("restart")));
        QCOMPARE(tab->danger()->dangerLine()->done(), OptS("Restart started."));
        QCOMPARE(fx.changed, 1);
        QVERIFY(tab->danger()->restartButton()->isEnabled());

        // An empty wallet: the platform refuses without words of its own.
        fx.state().billing.current.insert(QStringLiteral("wallet"), QJsonObject{{"balance", 0}});
        // restart() goes straight to the request and skips the question of askRestart(). The
        // refusal must not tell the canvas of a change, so fx.changed stays at the 1 from the
        // first restart.
        tab->model()->restart();
        QVERIFY(!tab->danger()->dangerLine()->done()); // a new restart clears the line
        QVERIFY(waitAction(tab->model(), QStringLiteral("restart")));
        QCOMPARE(tab->danger()->dangerLine()->error(),
                 OptS("Insufficient balance to restart main-db. Top up your wallet first."));
        QCOMPARE(fx.changed, 1);
    }

    // Goes through the panel's whole life: opened with a fresh code, wrong input, cancelled,
    // opened again with another code, refused by the server, then carried out. deleteDatabase()
    // checks the match itself, so calling it directly with a wrong code sends nothing.
    void deleteNeedsTheCodeTypedBack()
    {
        auto tab = open();
        QVERIFY(tab->danger()->deletePanel()->isHidden());
        tab->danger()->deleteButton()->click();
        QVERIFY(!tab->danger()->deletePanel()->isHidden());
        QVERIFY(tab->danger()->deleteButton()->isHidden());
        const QString code = tab->form().deleteCode;
        QVERIFY(QRegularExpression(QStringLiteral("^[a-z0-9]{6}$")).match(code).hasMatch());
        QVERIFY(tab->danger()->deleteInstruction().contains(code));
        QVERIFY(tab->danger()->deleteField()->text().isEmpty());

        // The near misses are typed as keys, to go through the field and its link to the form, not
        // through setDeleteInput. They differ from the code in letter case, a leading blank, a
        // trailing blank and a dropped last character.
        for (const QString& wrong : {code.toUpper(), QLatin1Char(' ') + code, code + QLatin1Char(' '), code.left(5)}) {
            if (wrong == code)
                continue; // a code of digits only reads the same in upper case
            tab->danger()->deleteField()->clear();
            QTest::keyClicks(tab->danger()->deleteField(), wrong);
            QCOMPARE(tab->form().deleteInput, wrong);
            QVERIFY2(!tab->danger()->confirmDeleteButton()->isEnabled(), qPrintable(wrong));
        }
        tab->model()->deleteDatabase(); // refused: nothing sent
        QCOMPARE(fx.count("DELETE", base), 0);

        // Cancel forgets the code; the next opening draws a new one.
        tab->model()->cancelDelete();
        QVERIFY(tab->form().deleteCode.isEmpty() && tab->form().deleteInput.isEmpty());
        tab->danger()->openDelete();
        QVERIFY(tab->form().deleteCode != code);
        QVERIFY(tab->danger()->deleteField()->text().isEmpty());

        // A refused deletion keeps the panel, the code and what was typed.
        const QString second = tab->form().deleteCode;
        fx.server().script("DELETE", QStringLiteral("/api/projects/{ws}/databases/{db}"),
                           lp::Reply::message(409, QStringLiteral("Backups are running")));
        tab->model()->setDeleteInput(second);
        QVERIFY(tab->danger()->confirmDeleteButton()->isEnabled());
        tab->danger()->confirmDeleteButton()->click();
        QCOMPARE(tab->danger()->confirmDeleteButton()->text(), QStringLiteral("Deleting…"));
        QVERIFY(!tab->danger()->confirmDeleteButton()->isEnabled());
        QVERIFY(waitAction(tab->model(), QStringLiteral("delete")));
        QCOMPARE(tab->danger()->dangerLine()->error(), OptS("Backups are running"));
        QVERIFY(tab->form().deleteOpen);
        QCOMPARE(tab->form().deleteCode, second);
        QCOMPARE(tab->danger()->deleteField()->text(), second);
        QCOMPARE(fx.changed + fx.closed, 0);

        // The scripted refusal served one request, so this click reaches the real platform. Code
        // and input were kept, so nothing needs typing again, and the journal holds two DELETEs:
        // the refused one and this one.
        tab->danger()->confirmDeleteButton()->click();
        QVERIFY(waitAction(tab->model(), QStringLiteral("delete")));
        QCOMPARE(fx.count("DELETE", base), 2);
        QVERIFY(!tab->form().deleteOpen && tab->form().deleteCode.isEmpty());
        QCOMPARE(fx.changed, 1);
        QCOMPARE(fx.closed, 1);
        QVERIFY(!held("acme", "main-db"));
        // The code never leaves the client.
        QVERIFY(!fx.sent("DELETE", base).last().body.contains(second.toUtf8()));
    }

    void deleteEndingAfterTheTabClosed()
    {
        auto tab = open();
        // The code has to be drawn and typed back even when the model is called directly, because
        // deleteDatabase() refuses without a match. Like a rename, the deletion belongs to the
        // session: the canvas still hears of it after the tab is gone.
        tab->danger()->openDelete();
        tab->model()->setDeleteInput(tab->form().deleteCode);
        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("DELETE", QStringLiteral("/api/projects/{ws}/databases/{db}"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"ok", true}}), hold));
        tab->model()->deleteDatabase();
        tab.reset();
        hold->release();
        QVERIFY(waitUntil([&] { return fx.closed == 1; }));
        QCOMPARE(fx.changed, 1);
    }

    // ---- the migration -------------------------------------------------------------

    void migrationIsWatchedUntilItEnds()
    {
        // The platform is slowed to a migration that the case ends itself with finish(), and the
        // waits run on the fixture's timers, moved on by hand. Timer steps are therefore exact,
        // while replies still come over the network and need waitUntil.
        auto tab = open();
        tab->model()->openMigrate();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        QCOMPARE(fx.count("GET", QStringLiteral("/api/nodes/available")), 1);
        DBMigrateSheet* sheet = tab->migrateSheet();
        QVERIFY(sheet);
        QVERIFY(!sheet->startButton()->isEnabled());
        QVERIFY(!sheet->isWarningShown());
        DBLocationRows* list = sheet->list();
        QVERIFY(list->rowOf(QStringLiteral("node-iad-2")) >= 0);
        QCOMPARE(list->rowOf(QStringLiteral("node-sgp-1")), -1); // offline: not offered

        // The failing node: the database stays where it was.
        list->pick(list->rowOf(QStringLiteral("node-iad-2")));
        QCOMPARE(tab->form().migrateTarget, OptS("node-iad-2"));
        QVERIFY(tab->migrateSheet()->isWarningShown());
        QVERIFY(tab->migrateSheet()->startButton()->isEnabled());
        tab->migrateSheet()->startButton()->click();
        QCOMPARE(tab->migrateSheet()->startButton()->text(), QStringLiteral("Migrating..."));
        QVERIFY(waitAction(tab->model(), QStringLiteral("migrate")));
        QCOMPARE(bodyOf(fx.sent("POST", base + "/migrate").first()), QJsonObject({{"targetNodeId", "node-iad-2"}}));
        QVERIFY(!tab->migrateSheet());
        QCOMPARE(tab->form().polling, OptS("node-iad-2"));
        QCOMPARE(tab->location()->migrateButton()->text(), QStringLiteral("Migrating..."));
        QVERIFY(!tab->location()->migrateButton()->isEnabled());
        QCOMPARE(fx.changed, 1);
        QCOMPARE(fx.confirmer.openTold(), 0); // no warnings

        // Each pass waits 3 s, then reads the database.
        QCOMPARE(fx.count("GET", base), 0);
        // One millisecond short of the interval nothing may be sent; the next one starts the read.
        // Together the two steps pin the length of the wait, not just that there is one.
        fx.timers.advance(DbSettingsTab::watchMs - 1);
        QCOMPARE(fx.count("GET", base), 0);
        fx.timers.advance(1);
        QVERIFY(waitUntil([&] { return fx.count("GET", base) == 1; }));
        QVERIFY(waitUntil([&] { return fx.timers.pendingCount() > 0; })); // still migrating: the next wait
        QCOMPARE(fx.count("GET", base + "/migration"), 0);

        QVERIFY(lp::DatabaseSettingsState::finish(fx.state(), QStringLiteral("db-main")));
        // The spy is made before the timers move, because the watch can only end after that. The
        // migration endpoint is asked once, when the record no longer says "migrating", to find
        // out whether the move failed.
        QSignalSpy watch(tab->model(), &DBSettingsModel::actionFinished);
        fx.timers.advance(DbSettingsTab::watchMs);
        QVERIFY(waitKey(watch, QStringLiteral("watch")));
        QCOMPARE(fx.count("GET", base + "/migration"), 1);
        QCOMPARE(fx.count("GET", base), 3); // two watch passes and the reload
        QCOMPARE(fx.confirmer.told().last().title, QStringLiteral("Database not moved"));
        QVERIFY(fx.confirmer.told().last().message.contains(fx.state().databaseSettings.failureText));
        // The canvas is told twice: once when the migration was accepted and once when the watch
        // ended, even though the database did not move, because its status changed both times.
        QCOMPARE(fx.changed, 2);
        QVERIFY(!tab->form().polling);
        QCOMPARE(tab->location()->migrateButton()->text(), QStringLiteral("Migrate"));
        QVERIFY(tab->location()->migrateButton()->isEnabled());
        QCOMPARE(tab->location()->locationText(), QStringLiteral("fra-02"));
    }

    void migrationMovesTheDatabase()
    {
        auto tab = open();
        // The number of alerts so far is kept so that the end can be compared with told + 1: the
        // one added is "Migration started", raised because the reply had warnings. A successful
        // move raises no alert of its own.
        const qsizetype told = fx.confirmer.told().size();
        tab->model()->openMigrate();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        tab->model()->pickTarget(QStringLiteral("node-box-7")); // an own server: the platform warns
        tab->model()->startMigration();
        QVERIFY(waitAction(tab->model(), QStringLiteral("migrate")));
        QCOMPARE(fx.confirmer.told().last().title, QStringLiteral("Migration started"));
        QVERIFY(fx.confirmer.told().last().message.startsWith(
            QStringLiteral("Migration to hetzner-box-7 started.\n\n• ")));
        QCOMPARE(held("acme", "main-db")->value("status").toString(), QStringLiteral("migrating"));

        QVERIFY(lp::DatabaseSettingsState::finish(fx.state(), QStringLiteral("db-main")));
        QSignalSpy watch(tab->model(), &DBSettingsModel::actionFinished);
        fx.timers.advance(DbSettingsTab::watchMs);
        QVERIFY(waitKey(watch, QStringLiteral("watch")));
        QCOMPARE(fx.confirmer.told().size(), told + 1); // moved: no "not moved"
        QCOMPARE(tab->location()->locationText(), QStringLiteral("hetzner-box-7"));
        // An own server has no country to show a flag for, so the icon is a globe.
        QCOMPARE(tab->location()->locationIcon()->shown(), QStringLiteral("globe"));
        QCOMPARE(held("acme", "main-db")->value("status").toString(), QStringLiteral("running"));
    }

    void migrationToTheDefaultPlaceSendsNull()
    {
        auto tab = open();
        tab->model()->openMigrate();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        tab->model()->pickTarget(QStringLiteral("local"));
        tab->model()->startMigration();
        QVERIFY(waitAction(tab->model(), QStringLiteral("migrate")));
        // The watch keeps the key "local" while the request carries null. notMoved later compares
        // the platform's missing node id with that key, so the two must stand for the same place.
        QVERIFY(bodyOf(fx.sent("POST", base + "/migrate").first()).value("targetNodeId").isNull());
        QCOMPARE(tab->form().polling, OptS("local"));
    }

    void migrationWatchEndsQuietlyOnAFailedRead()
    {
        auto tab = open();
        tab->model()->openMigrate();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        tab->model()->pickTarget(QStringLiteral("node-ams-1"));
        tab->model()->startMigration();
        QVERIFY(waitAction(tab->model(), QStringLiteral("migrate")));
        fx.server().script("GET", QStringLiteral("/api/projects/{ws}/databases/{db}"),
                           lp::Reply::message(502, QStringLiteral("Bad gateway")));
        QSignalSpy watch(tab->model(), &DBSettingsModel::actionFinished);
        // A failed read ends the watch instead of trying again: polling is cleared, the migration
        // endpoint is not asked, no message appears and no timer is left behind. The migration
        // itself may still be going on at the platform.
        fx.timers.advance(DbSettingsTab::watchMs);
        QVERIFY(waitKey(watch, QStringLiteral("watch")));
        QVERIFY(!tab->form().polling);
        QCOMPARE(fx.count("GET", base + "/migration"), 0);
        QCOMPARE(fx.confirmer.openTold(), 0);
        QVERIFY(tab->location()->locationLine()->isHidden() || !tab->location()->locationLine()->error());
        // The cached record still says the database runs: the button is usable.
        QVERIFY(tab->location()->migrateButton()->isEnabled());
        QCOMPARE(fx.timers.pendingCount(), 0);
    }

    void migrationWatchStopsWithTheTab()
    {
        auto tab = open();
        tab->model()->openMigrate();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        tab->model()->pickTarget(QStringLiteral("node-ams-1"));
        tab->model()->startMigration();
        QVERIFY(waitAction(tab->model(), QStringLiteral("migrate")));
        tab.reset();
        // Three intervals pass after the tab is destroyed, enough for several passes if a timer
        // had outlived it. Unlike a rename or a deletion, the watch belongs to the tab and ends
        // with it.
        fx.timers.advance(DbSettingsTab::watchMs * 3);
        // A later request reaches the server; the watch sent nothing before it.
        QVERIFY(fx.session->api().send(ApiPath::fromText(QStringLiteral("/projects")), fx.session.get()));
        QVERIFY(waitUntil([&] { return fx.count("GET", QStringLiteral("/api/projects")) == 1; }));
        QCOMPARE(fx.count("GET", base), 0);
    }

    void migrationRefusedClosesTheSheet()
    {
        auto tab = open();
        fx.server().script("GET", QStringLiteral("/api/nodes/available"), lp::Reply::json(QJsonObject{{"nodes", 1}}));
        tab->model()->openMigrate();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        QCOMPARE(tab->location()->locationLine()->error(), OptS("Unexpected response from /nodes/available."));
        QVERIFY(!tab->migrateSheet());

        // The bad reply was for one request, so this attempt gets the platform's own list. Opening
        // again also clears the error left by the first try.
        tab->model()->openMigrate();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        QVERIFY(!tab->location()->locationLine()->error());
        tab->model()->pickTarget(QStringLiteral("node-ams-1"));
        fx.server().script("POST", QStringLiteral("/api/projects/{ws}/databases/{db}/migrate"),
                           lp::Reply::json(QJsonObject{{"message", ""}}, 409));
        tab->model()->startMigration();
        QVERIFY(waitAction(tab->model(), QStringLiteral("migrate")));
        // The sheet closes on a refusal as well, which leaves the error visible in the location
        // section. No watch starts and the canvas is not told, since nothing has changed.
        QVERIFY(!tab->migrateSheet());
        QCOMPARE(tab->location()->locationLine()->error(), OptS("Request failed (409)."));
        QVERIFY(!tab->form().polling);
        QCOMPARE(fx.changed, 0);
    }

    // The locations lookup belongs to the tab: while it runs the tab holds
    // its request (what waits for a window's requests waits for it), and a
    // tab closed before the reply opens nothing.
    void locationsLookupBelongsToTheTab()
    {
        auto tab = open();
        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("GET", QStringLiteral("/api/nodes/available"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"locations", QJsonArray{}}}), hold));
        tab->model()->openMigrate();
        QVERIFY(waitUntil([&] { return fx.count("GET", QStringLiteral("/api/nodes/available")) == 1; }));
        // The pending call is a child of the tab and the session has none. Destroying the tab
        // therefore destroys the lookup, where a rename or deletion lives on in the session.
        QVERIFY(!tab->findChildren<Call*>().isEmpty());
        QVERIFY(fx.session->findChildren<Call*>().isEmpty());
        hold->release();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        QVERIFY(tab->migrateSheet());
        QTest::keyClick(tab->migrateSheet(), Qt::Key_Escape);
        QVERIFY(!tab->migrateSheet());
    }

    void noOtherPlaceLeavesStartDisabled()
    {
        auto tab = open();
        fx.server().script("GET", QStringLiteral("/api/nodes/available"),
                           lp::Reply::json(QJsonObject{{"locations", QJsonArray{QJsonObject{
                                                                          {"id", "node-fra-02"}, {"name", "fra-02"}}}}}));
        tab->model()->openMigrate();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        // The only location offered is node-fra-02, where the database already is, and offered()
        // leaves it out. The sheet still opens, says that there is nowhere to go and hides the
        // list.
        QVERIFY(tab->migrateSheet()->isEmptyShown());
        QCOMPARE(tab->migrateSheet()->list()->rows(), 0);
        QVERIFY(!tab->migrateSheet()->list()->isVisibleTo(tab->migrateSheet()));
        QVERIFY(!tab->migrateSheet()->startButton()->isEnabled());
        QTest::keyClick(tab->migrateSheet(), Qt::Key_Escape);
        QVERIFY(!tab->form().migrateOpen);
        QVERIFY(!tab->migrateSheet());
    }

    // Thousands of locations on offer: the sheet lists every one in one
    // painted list (no widget per location), tells assistive technology only
    // the locations in view, and a pick marks the row without laying the
    // list out again; the keys reach the last location, which picks its own
    // key, and the sheet opens again after it was closed.
    void thousandsOfLocationsBuildNoWidgetPerLocation()
    {
        constexpr int kRows = 3000;
        const WideLists wide(fx.platform(), kRows);
        auto tab = open();
        tab->model()->openMigrate();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        DBMigrateSheet* sheet = tab->migrateSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        DBLocationRows* list = sheet->list();
        const int offered = int(tab->form().offered(tab->model()->db()).size());
        // Guards the case itself: with fewer than 1500 places on offer, the limits on widgets and
        // accessible children below would prove little.
        QVERIFY(offered >= kRows / 2);
        QCOMPARE(list->rows(), offered);
        // Widgets released with deleteLater stay in the tree until their event is handled.
        // Handling these events first keeps leftovers out of the count, which is the base for the
        // comparison after the pick.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qsizetype widgets = sheet->findChildren<QWidget*>().size();
        QVERIFY2(widgets < 100, qPrintable(QString::number(widgets)));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        QVERIFY(a);
        QVERIFY2(a->childCount() > 0 && a->childCount() < 50, qPrintable(QString::number(a->childCount())));

        // The first location, picked: the warning shows, nothing is made per row.
        list->pick(0);
        QCOMPARE(tab->form().migrateTarget, std::optional<QString>(list->key(0)));
        QCOMPARE(list->chosen(), std::optional<QString>(list->key(0)));
        QVERIFY(sheet->isWarningShown());
        // The same list object after the pick shows that the sheet was updated in place and not
        // built again, so the scroll position and focus have something to stay with. The 20 extra
        // widgets allowed below leave room for the warning.
        QCOMPARE(sheet->list(), list);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(sheet->findChildren<QWidget*>().size() < widgets + 20);

        // The last, through the keys.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        // The keys move the current row and only Return picks it, so the target must still be
        // compared with the last row's key after Return.
        QCOMPARE(list->currentRow(), offered - 1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(tab->form().migrateTarget, std::optional<QString>(list->key(offered - 1)));
        QVERIFY(a->childCount() > 0 && a->childCount() < 50);

        // Closed and opened again.
        sheet->cancelButton()->click();
        QVERIFY(waitUntil([&] { return !tab->migrateSheet(); }));
        tab->location()->migrateButton()->click();
        QVERIFY(waitUntil([&] { return tab->migrateSheet() && tab->migrateSheet()->isVisible(); }));
        QVERIFY(waitUntil([&] { return tab->migrateSheet()->list()->rows() == offered; }));
    }

    // Location names and suffixes of any length: each row keeps to the
    // sheet's width with its lines cut to it, the rows hold slices and speak
    // one, and a row still picks its own key.
    void longLocationNamesKeepTheSheetsWidth()
    {
        auto tab = open();
        // 1 << 20 is 1,048,576, so the name has over a million characters, and the suffix is 6,152
        // long. Both are far wider than the sheet, so a row that took its width from its text
        // would push the list out of view.
        const QString name = QStringLiteral("far-away ") + QString(1 << 20, QLatin1Char('n'));
        const QString suffix = QString(6 * 1024, QLatin1Char('s')) + QStringLiteral(".example");
        const QJsonArray offered{
            QJsonObject{{"id", "node-far-1"}, {"name", name}, {"domainSuffix", suffix}, {"countryCode", "nl"}},
            QJsonObject{{"id", "node-own-1"}, {"name", name.left(6 * 1024)}, {"countryCode", "own"}}};
        fx.server().script("GET", QStringLiteral("/api/nodes/available"),
                           lp::Reply::json(QJsonObject{{"locations", offered}}));
        tab->model()->openMigrate();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        DBMigrateSheet* sheet = tab->migrateSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        auto* area = sheet->findChild<QScrollArea*>();
        QVERIFY(area);
        DBLocationRows* list = sheet->list();
        QCOMPARE(list->rows(), 2);
        QTRY_VERIFY(list->width() > 0);
        // The list keeps inside the view across, and its rows to the list.
        QWidget* view = area->viewport();
        // The list's place is mapped into the view's coordinates before the edges are compared.
        // QRect::right() is the last column inside, left + width - 1, so "less than the width" is
        // the exact bound.
        const QRect at(list->mapTo(view, QPoint(0, 0)), list->size());
        QVERIFY2(at.left() >= 0 && at.right() < view->width(),
                 qPrintable(QStringLiteral("the list at %1..%2 in a view of %3").arg(at.left()).arg(at.right()).arg(view->width())));
        for (int row = 0; row < list->rows(); ++row)
            QVERIFY(list->rowRect(row).right() < list->viewport()->width());
        // The rows speak slices of the whole texts they hold.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        QVERIFY(a);
        int spoken = 0;
        for (int i = 0; i < a->childCount(); ++i) {
            // The list may have other accessible children, such as scroll bars, so only the radio
            // buttons are taken as rows. The count is checked after the loop; without that, a list
            // that spoke no rows at all would pass.
            if (a->child(i)->role() != QAccessible::RadioButton)
                continue;
            ++spoken;
            QVERIFY(a->child(i)->text(QAccessible::Name).size() <= ShownText::HeldMost);
            QVERIFY(a->child(i)->text(QAccessible::Description).size() <= ShownText::HeldMost);
        }
        QCOMPARE(spoken, 2);
        // What is spoken is a slice, but the list holds the full name and suffix. Cutting is a
        // matter of showing only, and a pick goes by the id.
        QCOMPARE(list->locations().at(0).name, name);
        QCOMPARE(DBSettingsForm::rowDetail(list->locations().at(0)), suffix);
        QCOMPARE(DBSettingsForm::rowDetail(list->locations().at(1)), QStringLiteral("Your server"));

        list->pick(0);
        QCOMPARE(tab->form().migrateTarget, OptS("node-far-1"));
    }

    // A record of API::AsideBytes or more is decoded off the main thread and
    // published after its reply has come: the tab reads it once published, on
    // its load and on the reload that ends a migration's watch.
    void aLargeRecordIsReadOnceDecoded()
    {
        // The added value alone is AsideBytes long, so the record is over the bound whatever else
        // it contains. init() takes it out again by restoring the extras.
        fx.state().databases.extras[QStringLiteral("db-main")].extraEnv.insert(
            QStringLiteral("CA_BUNDLE"), QString(API::AsideBytes, QLatin1Char('c')));
        auto tab = open();
        QVERIFY(tab->model()->db().has_value());
        QCOMPARE(tab->location()->locationText(), QStringLiteral("fra-02"));
        QVERIFY(tab->location()->migrateButton()->isEnabled());

        tab->model()->openMigrate();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        QVERIFY(tab->migrateSheet());
        tab->model()->pickTarget(QStringLiteral("node-box-7"));
        tab->model()->startMigration();
        QVERIFY(waitAction(tab->model(), QStringLiteral("migrate")));
        QVERIFY(lp::DatabaseSettingsState::finish(fx.state(), QStringLiteral("db-main")));
        QSignalSpy watch(tab->model(), &DBSettingsModel::actionFinished);
        fx.timers.advance(DbSettingsTab::watchMs);
        QVERIFY(waitKey(watch, QStringLiteral("watch")));
        // Looked at as soon as "watch" has ended: the reload must have been decoded and published
        // before the watch reports its end, or the tab would still show the old node here.
        QCOMPARE(tab->model()->db()->nodeName, OptS("hetzner-box-7"));
        QCOMPARE(tab->location()->locationText(), QStringLiteral("hetzner-box-7"));
    }

    // ---- moving to another workspace -----------------------------------------------

    void moveToAnotherWorkspace()
    {
        // The picker opens at once and fills when the workspaces arrive, so the go button is off
        // until a target is chosen. A refused move keeps the choice and the picker; an accepted
        // one tells the canvas, raises an alert and closes the tab when that is dismissed, as the
        // path no longer leads to the database.
        auto tab = open();
        QVERIFY(tab->workspace()->pickerRow()->isHidden());
        tab->workspace()->moveButton()->click();
        QVERIFY(!tab->workspace()->pickerRow()->isHidden());
        QVERIFY(tab->workspace()->moveButton()->isHidden());
        QVERIFY(!tab->workspace()->moveGoButton()->isEnabled());
        QVERIFY(waitAction(tab->model(), QStringLiteral("workspaces")));
        QStringList slugs;
        for (const Workspace& w : tab->form().transferOptions)
            slugs << w.slug;
        QVERIFY(!slugs.isEmpty());
        QVERIFY(!slugs.contains(QStringLiteral("acme")));
        // One item more than there are workspaces: item 0 is the prompt, which is no target.
        QCOMPARE(tab->workspace()->targetPicker()->count(), slugs.size() + 1);
        QCOMPARE(tab->workspace()->targetPicker()->itemText(0), QStringLiteral("Choose a workspace…"));

        // Steps that leave the options alone keep the picker (its items are not made again).
        QPointer<PGSelect> picker = tab->workspace()->targetPicker();
        // A viewer cannot add to a workspace: the refusal shows, the choice stays.
        tab->model()->setTransferTarget(QStringLiteral("audit-sandbox"));
        QVERIFY(tab->workspace()->moveGoButton()->isEnabled());
        QCOMPARE(tab->workspace()->targetPicker(), picker.data());
        QCOMPARE(picker->value().toString(), QStringLiteral("audit-sandbox"));
        tab->model()->runTransfer();
        QCOMPARE(tab->workspace()->moveGoButton()->text(), QStringLiteral("Moving…"));
        QVERIFY(waitAction(tab->model(), QStringLiteral("transfer")));
        QCOMPARE(tab->workspace()->transferLine()->error(), OptS("Viewers cannot add databases to Audit Sandbox."));
        QCOMPARE(tab->form().transferTarget, QStringLiteral("audit-sandbox"));
        QVERIFY(!tab->workspace()->pickerRow()->isHidden());

        tab->model()->setTransferTarget(QStringLiteral("northwind"));
        tab->model()->runTransfer();
        QVERIFY(waitAction(tab->model(), QStringLiteral("transfer")));
        QCOMPARE(bodyOf(fx.sent("POST", base + "/transfer").last()), QJsonObject({{"targetProject", "northwind"}}));
        QCOMPARE(fx.changed, 1);
        QCOMPARE(fx.closed, 0);
        QCOMPARE(fx.confirmer.told().last().title, QStringLiteral("Moved."));
        QCOMPARE(fx.confirmer.told().last().message, QStringLiteral("· Read-only users keep their logins."));
        QVERIFY(fx.confirmer.dismiss());
        QCOMPARE(fx.closed, 1);
        QVERIFY(held("northwind", "main-db"));
        QVERIFY(!held("acme", "main-db"));
    }

    void moveCancelAndLoadFailure()
    {
        auto tab = open();
        fx.server().script("GET", QStringLiteral("/api/projects"), lp::Reply::message(500, QStringLiteral("down")));
        tab->model()->openTransfer();
        QVERIFY(waitAction(tab->model(), QStringLiteral("workspaces")));
        QCOMPARE(tab->workspace()->transferLine()->error(), OptS("Could not load your workspaces"));
        QVERIFY(!tab->workspace()->pickerRow()->isHidden());
        // Only the prompt is left when the list could not be loaded. The picker stays open beside
        // the error until it is cancelled, and cancelling clears the error and the target.
        QCOMPARE(tab->workspace()->targetPicker()->count(), 1);
        tab->model()->cancelTransfer();
        QVERIFY(tab->workspace()->pickerRow()->isHidden());
        QVERIFY(!tab->workspace()->transferLine()->error());
        QVERIFY(tab->form().transferTarget.isEmpty());
    }

    // ---- the resources card ----------------------------------------------------------

    void resourcesSaveAfterConfirmation()
    {
        auto tab = open();
        DBResourcesCard* card = tab->resourcesCard();
        // The seventh segment is 12 vCPU; minus and plus stop at the ends.
        QCOMPARE(card->cpuStepper()->segment(6)->accessibleName(), QStringLiteral("CPU 12 vCPU"));
        // Segments are numbered like the steps, so segment 6 selects index 6. From segment 0 two
        // presses of plus lead over 1 vCPU to 2, and with 4 GB the estimate is the $159.84 that
        // figuresAndWords expects for that pair.
        card->cpuStepper()->segment(6)->click();
        QCOMPARE(card->state().cpuIdx, 6);
        card->cpuStepper()->segment(0)->click();
        QVERIFY(!card->cpuStepper()->minusButton()->isEnabled());
        card->memStepper()->segment(6)->click();
        QVERIFY(!card->memStepper()->plusButton()->isEnabled());
        QCOMPARE(card->memStepper()->valueText(), QStringLiteral("24 GB"));
        card->cpuStepper()->plusButton()->click();      // 1 vCPU
        card->cpuStepper()->plusButton()->click();      // 2 vCPU
        card->memStepper()->segment(3)->click();        // 4 GB
        QCOMPARE(card->cpuStepper()->valueText(), QStringLiteral("2 vCPU"));
        QCOMPARE(card->memStepper()->valueText(), QStringLiteral("4 GB"));
        QVERIFY(card->estimateText().contains(QStringLiteral("$159.84")));
        QVERIFY(card->saveButton()->isEnabled());

        card->saveButton()->click();
        Confirmation asked = fx.confirmer.asked().last();
        QCOMPARE(asked.title, QStringLiteral("Apply 2 vCPU and 4 GB?"));
        QCOMPARE(asked.confirm, QStringLiteral("Save"));
        QVERIFY(!asked.destructive);
        QVERIFY(fx.confirmer.answer(false));
        QCOMPARE(fx.count("POST", base + "/resources"), 0);

        card->askSave();
        // Connected before the answer, because the request starts with it. saved is also sent
        // after a refused save, which the second half waits for with the same spy, so the signal
        // means "finished" and the notes tell how.
        QSignalSpy saved(card, &DBResourcesCard::saved);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(card->saveButton()->isBusy());
        QVERIFY(saved.wait(kWaitMs));
        QCOMPARE(bodyOf(fx.sent("POST", base + "/resources").first()),
                 QJsonObject({{"memoryLimitMB", 4096}, {"cpuLimit", 2}}));
        QCOMPARE(card->notes(), QStringList{QStringLiteral("Applied — database recreated with new limits.")});
        QVERIFY(!card->saveButton()->isEnabled()); // nothing changed any more
        QCOMPARE(card->state().curMem, qint64(4096));

        // A refused save keeps the selection and the limits.
        card->pickMem(0);
        fx.server().script("POST", QStringLiteral("/api/projects/{ws}/databases/{db}/resources"),
                           lp::Reply::message(500, QStringLiteral("Scheduler busy")));
        card->askSave();
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(saved.wait(kWaitMs));
        QCOMPARE(card->notes(), QStringList{QStringLiteral("Scheduler busy")});
        QCOMPARE(card->state().memIdx, 0);
        QCOMPARE(card->state().curMem, qint64(4096));
    }

    void resourcesLockedWithoutPro()
    {
        // The plan has to be in place before open(), since the card reads it during its load.
        fx.state().billing.current = QJsonObject{{"subscription", QJsonObject{{"plan", "HOBBY"}}}};
        auto tab = open();
        DBResourcesCard* card = tab->resourcesCard();
        QCOMPARE(card->state().isPro, std::optional<bool>(false));
        QVERIFY(card->isBadgeShown());
        QVERIFY(!card->areSteppersEnabled());
        QVERIFY(card->saveButton()->isHidden());
        QCOMPARE(card->notes(), QStringList{QStringLiteral(
                                    "Resource selection is a PRO feature. Upgrade your plan to customize CPU & RAM.")});
        // A pick on a locked card is ignored by the card itself, not just by the disabled
        // steppers, and askSave() raises no question. The lock therefore holds for callers in code
        // too.
        card->pickCpu(5);
        QCOMPARE(card->state().cpuIdx, 1);
        card->askSave();
        QCOMPARE(fx.confirmer.openCount(), 0);
        // The platform refuses the same.
        const QString path = QStringLiteral("/projects/acme/databases/main-db/resources");
        // The result starts as a local error, which serves as the mark for "no reply yet". The
        // wait below ends when the callback has replaced it with a success or with an error that
        // came from the server.
        Result<HttpReply> r = APIError::local(QString());
        fx.session->api().send(ApiPath::fromText(path), QStringLiteral("POST"), QJsonObject{{"memoryLimitMB", 512}, {"cpuLimit", 0.5}},
                               fx.session.get())
            ->then(fx.session.get(), [&](const HttpResult& h) { r = API::judge(h, ErrorRule::Database); });
        QVERIFY(waitUntil([&] { return r.ok() || r.error().kind() != APIError::Kind::Local; }));
        QVERIFY(r.error().isHttp(402));
    }

    void resourcesBeforeThePlanIsKnown()
    {
        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("GET", QStringLiteral("/api/subscription/current"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"subscription", QJsonObject{{"plan", "PRO"}}}}), hold));
        // The card is used by itself, without a tab, so that the held plan delays nothing else.
        // Until the plan is known, the steppers are usable and no badge shows, but Save stays off
        // even when the selection has changed.
        DBResourcesCard card(fx.session.get(), ApiPath::fromText(QStringLiteral("/projects/acme/databases/main-db")));
        QSignalSpy loaded(&card, &DBResourcesCard::loaded);
        card.show();
        QVERIFY(!card.state().isPro);
        QVERIFY(!card.isBadgeShown());
        QVERIFY(card.areSteppersEnabled());
        QVERIFY(!card.saveButton()->isHidden());
        card.pickCpu(3);
        QVERIFY(!card.saveButton()->isEnabled()); // changed, but the plan is not known yet
        hold->release();
        QVERIFY(loaded.wait(kWaitMs));
        // The load selected the current limits again.
        QCOMPARE(card.state().cpuIdx, 1);
        QVERIFY(!card.saveButton()->isEnabled());
        card.pickCpu(3);
        QVERIFY(card.saveButton()->isEnabled());
    }
};

// Makes the QApplication that widgets need and runs the private slots as cases. The class with
// Q_OBJECT stands in a .cpp, so the generated moc code has to be included below it or its
// meta-object would not link.
QTEST_MAIN(TestDbSettings)
#include "tst_dbsettings.moc"
