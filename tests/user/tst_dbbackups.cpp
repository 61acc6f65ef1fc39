// The Backups tab of a database: its records (strict decoding, the status
// colour), the texts of its rows, the progress stream (parsing, the final
// event's hold, cancellation, a stream that dies), downloads (bytes on disk,
// cancel, refusals, the suggested name), the schedule's one-save-at-a-time
// rule, the point-in-time restore body, the copies poll and the clone body,
// against the local platform.
#include "Platform.h"
#include "Server.h"
#include "State.h"
#include "TabFixture.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Download.h"
#include "core/Fmt.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/database/DBBackupText.h"
#include "core/database/DBBackupsModel.h"
#include "core/database/DBCloneRules.h"
#include "core/database/DBFmt.h"
#include "core/records/database/DBAnonColumn.h"
#include "core/records/database/DBBackup.h"
#include "core/records/database/DBCopies.h"
#include "core/records/database/DBPitr.h"
#include "core/records/database/DBProgress.h"
#include "core/records/database/DBSchedule.h"
#include "kit/FileChooser.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/database/DBSection.h"
#include "user/tabs/database/DBSegmented.h"
#include "user/tabs/dbbackups/DBBackupRow.h"
#include "user/tabs/dbbackups/DBBackupRows.h"
#include "user/tabs/dbbackups/DBBar.h"
#include "user/tabs/dbbackups/DBCloneColumns.h"
#include "user/tabs/dbbackups/DBCloneForm.h"
#include "user/tabs/dbbackups/DBCopiesCard.h"
#include "user/tabs/dbbackups/DBPitrCard.h"
#include "user/tabs/dbbackups/DBScheduleCard.h"
#include "user/tabs/dbbackups/DbBackupsTab.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QToolButton>
#include <QDateTimeEdit>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

const ApiPath base = ApiPath::fromText(QStringLiteral("/projects/acme/databases/main-db"));
const QString wire = QStringLiteral("/api") + base;
const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");

DatabaseItem database(const QString& slug = QStringLiteral("main-db"), const QString& type = QStringLiteral("postgresql"))
{
    DatabaseItem d;
    d.id = QStringLiteral("db-") + slug;
    d.name = slug;
    d.slug = slug;
    d.dbType = type;
    return d;
}

DBBackup backup(const QString& id, std::optional<QString> filename = std::nullopt)
{
    DBBackup b;
    b.id = id;
    b.filename = std::move(filename);
    return b;
}

DBCopyJob job(const QString& id, const QString& status)
{
    DBCopyJob j;
    j.id = id;
    j.status = status;
    return j;
}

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

DBProgress progress(const QString& phase)
{
    DBProgress p;
    p.phase = phase;
    return p;
}

QByteArray line(const QJsonObject& o) { return "data: " + QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n\n"; }

lp::Stream sse(QList<QByteArray> pieces, int status = 200)
{
    lp::Stream s;
    s.status = status;
    for (const QByteArray& p : pieces)
        s.chunks.append({0, p});
    return s;
}

} // namespace

class TestDBBackups : public QObject {
    Q_OBJECT

    TabFixture fx;
    ScriptedFileChooser chooser;
    QTemporaryDir dir;

    const API& api() { return fx.session->api(); }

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
        [&] { QVERIFY(waitUntil([&] { return m->loaded(); })); }();
        return m;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.ready());
        QVERIFY(dir.isValid());
        FileChooser::install(&chooser);
        fx.state().backups.downloadEveryMs = 0;
    }

    void cleanupTestCase()
    {
        FileChooser::install(nullptr);
        fx.end();
    }

    void init() { fx.reset(); }

    // ---- records ---------------------------------------------------------------

    void recordsDecodeStrictly_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("list") << "list" << QByteArray(R"({"backups":[{"id":"a"},{"id":"b","size":12.5,"status":"completed"}]})") << true;
        QTest::newRow("list entry without id") << "list" << QByteArray(R"({"backups":[{"id":"a"},{"status":"failed"}]})") << false;
        QTest::newRow("size as text") << "list" << QByteArray(R"({"backups":[{"id":"a","size":"12"}]})") << false;
        QTest::newRow("list absent") << "list" << QByteArray(R"({})") << false;
        QTest::newRow("nulls are absent") << "list" << QByteArray(R"({"backups":[{"id":"a","filename":null,"trigger":null}]})") << true;
        QTest::newRow("created") << "created" << QByteArray(R"({"backupId":"bk_1"})") << true;
        QTest::newRow("created without id") << "created" << QByteArray(R"({"id":"bk_1"})") << false;
        QTest::newRow("progress") << "progress" << QByteArray(R"({"phase":"dumping","percent":42.7})") << true;
        QTest::newRow("progress without phase") << "progress" << QByteArray(R"({"percent":42.7})") << false;
        QTest::newRow("schedule") << "schedule" << QByteArray(R"({"intervalHours":24,"hourUtc":6,"retention":14})") << true;
        QTest::newRow("schedule without retention") << "schedule" << QByteArray(R"({"intervalHours":24,"hourUtc":6})") << false;
        QTest::newRow("schedule fractional hours") << "schedule" << QByteArray(R"({"intervalHours":1.5,"hourUtc":6,"retention":3})") << false;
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

    void toneIsExact_data()
    {
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<QColor>("tone");
        QTest::newRow("completed") << std::optional<QString>("completed") << Theme::ok();
        QTest::newRow("running") << std::optional<QString>("running") << Theme::info();
        QTest::newRow("failed") << std::optional<QString>("failed") << Theme::bad();
        QTest::newRow("pending") << std::optional<QString>("pending") << Theme::faint();
        QTest::newRow("capital") << std::optional<QString>("Completed") << Theme::faint();
        QTest::newRow("absent") << std::optional<QString>() << Theme::faint();
    }

    void toneIsExact()
    {
        QFETCH(std::optional<QString>, status);
        QFETCH(QColor, tone);
        QCOMPARE(DbBackupsTab::tone(status), tone);
    }

    void automaticForBothTriggerWords()
    {
        DBBackup b = backup("a");
        QVERIFY(!b.isAutomatic());
        b.trigger = QStringLiteral("schedule");
        QVERIFY(b.isAutomatic());
        b.trigger = QStringLiteral("scheduled");
        QVERIFY(b.isAutomatic());
        b.trigger = QStringLiteral("manual");
        QVERIFY(!b.isAutomatic());
    }

    // ---- texts -----------------------------------------------------------------

    void displayName_data()
    {
        QTest::addColumn<DBBackup>("b");
        QTest::addColumn<QString>("name");
        QTest::newRow("40 characters") << backup("x", QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789WXYZ"))
                                       << QStringLiteral("abcdefghijkl...WXYZ");
        QTest::newRow("30 characters whole") << backup("x", QString(30, QLatin1Char('a'))) << QString(30, QLatin1Char('a'));
        QTest::newRow("no file name") << backup("bk_1") << QStringLiteral("bk_1");
        QTest::newRow("line breaks") << backup("x", QStringLiteral("db\nbackup\r\n2026\u2028.gz"))
                                     << QStringLiteral("db backup 2026 .gz");
        // Emoji flags are one character each: 31 of them are cut by characters, not code units.
        QString flags;
        for (int i = 0; i < 31; ++i)
            flags += QStringLiteral("\U0001F1E9\U0001F1EA");
        QString cut;
        for (int i = 0; i < 12; ++i)
            cut += QStringLiteral("\U0001F1E9\U0001F1EA");
        cut += QStringLiteral("...");
        for (int i = 0; i < 4; ++i)
            cut += QStringLiteral("\U0001F1E9\U0001F1EA");
        QTest::newRow("graphemes") << backup("x", flags) << cut;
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
        p.totalBytes = 0;
        p.uploadedBytes = 1048576;
        QCOMPARE(DBBackupText::uploadDetail(p), std::optional<QString>(QStringLiteral("0.0 MB read \u00B7 1.0 MB uploaded")));
        p.totalBytes = 10485760;
        p.processedBytes = 5242880;
        p.uploadedBytes.reset();
        QCOMPARE(DBBackupText::uploadDetail(p), std::optional<QString>(QStringLiteral("5.0 / 10.0 MB processed")));
        QCOMPARE(DBBackupText::uploadDetail(progress("dumping")), std::optional<QString>());

        DBProgress d = progress("dumping");
        d.percent = 42.7;
        QCOMPARE(DBBackupText::progressAmount(d), QStringLiteral("42%"));
        QVERIFY(qFuzzyCompare(*DBBackupText::progressFraction(d), 0.427));
        d.percent.reset();
        d.dumpedBytes = 3670016;
        QCOMPARE(DBBackupText::progressAmount(d), QStringLiteral("3.5 MB"));
        QCOMPARE(DBBackupText::progressFraction(d), std::optional<double>());

        QCOMPARE(DBBackupText::phaseLabel("dumping"), QStringLiteral("Dumping database"));
        QCOMPARE(DBBackupText::phaseLabel("uploading"), QStringLiteral("Encrypting & uploading"));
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
        QTest::newRow("negative") << -3.9 << QStringLiteral("-3%");
        QTest::newRow("above 100") << 150.2 << QStringLiteral("150%");
    }

    void wholePercentIsChecked()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(DBBackupText::wholePercent(value), text);
        QCOMPARE(DBBackupText::downloadAmount(value / 100.0, 0), text);
    }

    void barFill_data()
    {
        QTest::addColumn<std::optional<double>>("fraction");
        QTest::addColumn<double>("width");
        QTest::newRow("over") << std::optional<double>(1.5) << 100.0;
        QTest::newRow("negative") << std::optional<double>(-0.2) << 2.0;
        QTest::newRow("zero") << std::optional<double>(0.0) << 2.0;
        QTest::newRow("tiny") << std::optional<double>(0.001) << 2.0;
        QTest::newRow("half") << std::optional<double>(0.5) << 50.0;
        QTest::newRow("nan") << std::optional<double>(std::nan("")) << 2.0;
        QTest::newRow("unknown") << std::optional<double>() << 33.0;
    }

    void barFill()
    {
        QFETCH(std::optional<double>, fraction);
        QFETCH(double, width);
        QCOMPARE(DBBar::fillWidth(fraction, 100.0), width);
    }

    // The suggested name is one safe component; unsafe names fall back.
    void suggestedName_data()
    {
        QTest::addColumn<DBBackup>("b");
        QTest::addColumn<QString>("name");
        QTest::newRow("folders") << backup("x", QStringLiteral("main-db/2026/a.sql.gz")) << QStringLiteral("a.sql.gz");
        QTest::newRow("backslashes") << backup("x", QStringLiteral("C:\\dumps\\a.sql")) << QStringLiteral("a.sql");
        QTest::newRow("trailing slash") << backup("x", QStringLiteral("dumps/a.sql/")) << QStringLiteral("a.sql");
        QTest::newRow("absent") << backup("bk_7") << QStringLiteral("backup-bk_7.sql");
        QTest::newRow("empty") << backup("bk_7", QString()) << QStringLiteral("backup-bk_7.sql");
        QTest::newRow("dot dot") << backup("bk_7", QStringLiteral("a/..")) << QStringLiteral("backup-bk_7.sql");
        QTest::newRow("dot") << backup("bk_7", QStringLiteral(".")) << QStringLiteral("backup-bk_7.sql");
        QTest::newRow("control") << backup("bk_7", QStringLiteral("a\u0007b.sql")) << QStringLiteral("backup-bk_7.sql");
        QTest::newRow("direction override") << backup("bk_7", QStringLiteral("a\u202Elqs.exe")) << QStringLiteral("backup-bk_7.sql");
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
        QCOMPARE(DBBackupText::copyPhase(std::nullopt), QStringLiteral("Working"));
        QCOMPARE(DBBackupText::copyKind(QStringLiteral("pitr")), QStringLiteral("Point in time"));
        QCOMPARE(DBBackupText::copyKind(std::nullopt), QStringLiteral("Restore"));
        QCOMPARE(DBCopiesCard::anonymised(1), QStringLiteral("1 fields anonymised"));
    }

    void scheduleSubtitle()
    {
        DBSchedule s{24, 6, 14, std::nullopt, std::nullopt, std::nullopt};
        QCOMPARE(DBScheduleCard::sub(s), QStringLiteral("Every day \u00B7 keeps the last 14"));
        s.intervalHours = 6;
        QCOMPARE(DBScheduleCard::sub(s), QStringLiteral("Every 6 hours \u00B7 keeps the last 14"));
        s.lastScheduledBackupAt = QStringLiteral("not a time");
        QCOMPARE(DBScheduleCard::sub(s), QStringLiteral("Every 6 hours \u00B7 keeps the last 14 \u00B7 last \u2014"));
        s.intervalHours = -1;
        QCOMPARE(DBScheduleCard::sub(s), QStringLiteral("Off \u2014 only manual backups are taken"));
        s.supported = false;
        QCOMPARE(DBScheduleCard::sub(s), QStringLiteral("Not available for this database"));
        QCOMPARE(DBScheduleCard::keepValues(5), (QList<qint64>{3, 7, 14, 30, 60, 90, 5}));
        QCOMPARE(DBScheduleCard::keepValues(7), (QList<qint64>{3, 7, 14, 30, 60, 90}));
        QVERIFY(DBScheduleCard::hourLabel(6).startsWith(QStringLiteral("06:00 UTC (")));
        QVERIFY(DBScheduleCard::hourLabel(6).endsWith(QStringLiteral(" your time)")));
    }

    void pitrSubtitle()
    {
        DBPitr p;
        QCOMPARE(DBPitrCard::sub(p),
                 QStringLiteral("Off \u2014 turn on to restore the database to any moment in the last 7 days"));
        p.enabled = true;
        p.window = DBPitr::Window{QStringLiteral("2026-01-01T00:00:00Z"), std::nullopt};
        QCOMPARE(DBPitrCard::sub(p), QStringLiteral("Starting \u2014 the first base backup is running"));
        p.window->to = QStringLiteral("2026-01-02T00:00:00.000Z");
        QVERIFY(DBPitrCard::sub(p).startsWith(QStringLiteral("Restorable from ")));
    }

    // ---- clone rules -----------------------------------------------------------

    // Columns whose joined names match stay apart, and each goes out under
    // its own table and column.
    void cloneRulesKeepColumnsApart()
    {
        const QList<DBAnonColumn> cols{
            column("a", "b.c", true, QStringLiteral("email")),
            column("a.b", "c", true, QStringLiteral("hash")),
            column("a.b", "c", true, QStringLiteral("name")), // a second suggestion
            column("users", "email", true),
        };
        DBCloneRules rules = DBCloneRules::suggested(cols);
        QCOMPARE(rules.strategy("a", "b.c"), QStringLiteral("email"));
        QCOMPARE(rules.strategy("a.b", "c"), QStringLiteral("hash"));
        rules.set("users", "email", "redact");
        rules.set("a", "b.c", QString());
        const QJsonObject body = rules.body(QStringLiteral(" \tcopy\t "), true);
        QCOMPARE(body.value("name").toString(), QStringLiteral("copy"));
        const QJsonArray expected{QJsonObject{{"table", "a.b"}, {"column", "c"}, {"strategy", "hash"}},
                                  QJsonObject{{"table", "users"}, {"column", "email"}, {"strategy", "redact"}}};
        QCOMPARE(body.value("anonymize").toArray(), expected);
        QVERIFY(!rules.body(QStringLiteral("copy"), false).contains("anonymize"));
    }

    void cloneFilterAndOffers()
    {
        const QList<DBAnonColumn> cols{column("Users", "Email", true), column("orders", "total", std::nullopt),
                                       column("users", "search", std::nullopt, std::nullopt, true)};
        QCOMPARE(DBCloneRules::shown(cols, QStringLiteral("s.em")).size(), 1);
        QCOMPARE(DBCloneRules::shown(cols, QStringLiteral(" total")).size(), 0); // not trimmed
        QCOMPARE(DBCloneRules::shown(cols, QString()).size(), 3);
        QCOMPARE(DBCloneRules::offered(cols.at(0)).size(), 7);
        QCOMPARE(DBCloneRules::offered(cols.at(1)).size(), 2);
        QCOMPARE(DBCloneRules::offered(cols.at(2)).size(), 1);
        QCOMPARE(Text::trimSpaceTab(QStringLiteral(" a\n ")), QStringLiteral("a\n"));
    }

    // ---- the model against the local platform ----------------------------------

    void listLoadsAndFailureKeepsIt()
    {
        auto m = loaded();
        QVERIFY(m->error() == std::nullopt);
        QVERIFY(m->backups().size() >= 4);
        QVERIFY(m->anyRunning());
        const qsizetype n = m->backups().size();
        fx.server().script("GET", D + QStringLiteral("/backups"),
                           lp::Reply::raw(200, R"({"backups":[{"id":"a"},{"size":"1"}]})"));
        bool again = false;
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
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/progress"),
                                 sse({": hello\n", "event: progress\n", line({{"phase", "dumping"}, {"percent", 10}}),
                                      "Data: {\"phase\":\"failed\"}\n", "data:{\"percent\":50}\n",
                                      "data:{\"phase\":\"uploading\",\"percent\":70}\n",
                                      line({{"phase", "completed"}, {"backupId", "other"}}),
                                      line({{"phase", "dumping"}})}));
        fx.server().clearJournal();
        QSignalSpy spy(m.get(), &DBBackupsModel::progressChanged);
        m->follow(api(), QStringLiteral("bk_main_live"));
        QVERIFY(waitUntil([&] { return fx.count("GET", wire + "/backups") == 1 && !m->isReporting("bk_main_live")
                                       && m->progress().value("bk_main_live").phase == QLatin1String("completed"); }));
        QVERIFY(waitUntil([&] { return fx.timers.pendingCount() > 0; }));
        QVERIFY(spy.count() >= 1); // events read in one turn coalesce; the final one is always reported
        QCOMPARE(m->followed(), QStringList{QStringLiteral("bk_main_live")});
        fx.timers.advance(3999);
        QVERIFY(m->progress().contains("bk_main_live"));
        fx.timers.advance(1);
        QVERIFY(!m->progress().contains("bk_main_live"));
        QVERIFY(m->followed().isEmpty());
        const QList<lp::Request> sent = fx.sent("GET", wire + "/backups/bk_main_live/progress");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header("Accept"), QByteArray("text/event-stream"));
    }

    // A flood of events read together reports only the newest state of each
    // turn; the row keeps its one progress view and updates it in place.
    void progressFloodCoalesces()
    {
        auto m = loaded();
        QByteArray flood;
        for (int i = 1; i <= 20000; ++i)
            flood += line({{"phase", "dumping"}, {"percent", i / 400.0}});
        lp::Stream s = sse({flood});
        s.closeAtEnd = false; // open, no final event
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/progress"), s);
        QList<double> seen;
        connect(m.get(), &DBBackupsModel::progressChanged, this, [&](const QString& id) {
            seen << m->progress().value(id).percent.value_or(-1);
        });
        m->follow(api(), QStringLiteral("bk_main_live"));
        QVERIFY(waitUntil([&] { return !seen.isEmpty() && seen.last() == 50.0; }));
        QVERIFY2(seen.size() < 2000, qPrintable(QString::number(seen.size())));
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        m->stop();
    }

    // A stream that ends without a final event no longer counts as reporting:
    // its entry goes and the tab's refresh reloads the list again.
    void deadStreamStopsReporting()
    {
        auto m = loaded();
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
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/progress"),
                                 sse({line({{"phase", "dumping"}})}, status));
        m->follow(api(), QStringLiteral("bk_main_live"));
        QVERIFY(waitUntil([&] { return m->followed().isEmpty(); }));
        QCOMPARE(fx.count("GET", wire + "/backups"), 1);
        QVERIFY(m->progress().isEmpty());
        QVERIFY(m->error() == std::nullopt);
        QCOMPARE(fx.session->state().kind, Session::State::Kind::SignedIn);
    }

    // stop() while reading keeps the last event; during the hold it ends the
    // hold at once; a second follow replaces the first stream.
    void stopAndRefollow()
    {
        auto m = loaded();
        lp::Stream slow = sse({line({{"phase", "dumping"}, {"percent", 5}})});
        slow.closeAtEnd = false;
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/progress"), slow, 2);
        m->follow(api(), QStringLiteral("bk_main_live"));
        QVERIFY(waitUntil([&] { return m->isReporting("bk_main_live"); }));
        m->follow(api(), QStringLiteral("bk_main_live"));
        QCOMPARE(m->followed().size(), 1);
        QVERIFY(waitUntil([&] { return fx.count("GET", wire + "/backups/bk_main_live/progress") == 2; }));
        m->stop();
        QVERIFY(m->followed().isEmpty());
        QCOMPARE(m->progress().value("bk_main_live").phase, QStringLiteral("dumping"));

        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/progress"),
                                 sse({line({{"phase", "failed"}, {"error", "off-site"}})}));
        m->follow(api(), QStringLiteral("bk_main_live"));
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
        QVERIFY(m->creating());
        QVERIFY(waitUntil([&] { return !m->creating(); }));
        QVERIFY(m->error() == std::nullopt);
        QVERIFY(waitUntil([&] { return fx.server().journal().size() >= 3; }));
        const QList<lp::Request> j = fx.server().journal();
        QCOMPARE(j.at(2).path, (wire + "/backups/" + m->followed().value(0) + "/progress").toUtf8());
        QCOMPARE(j.at(0).method, QByteArray("POST"));
        QCOMPARE(j.at(1).path, (wire + "/backups").toUtf8());
        QCOMPARE(m->followed().size(), 1);
        QCOMPARE(m->backups().first().id, m->followed().first());
        m->stop();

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
        connect(m.get(), &DBBackupsModel::copiesChanged, this, [&] { copies = true; });
        m->restore(api(), backup(QStringLiteral("bk_main_0614")));
        QVERIFY(waitUntil([&] { return copies; }));
        QCOMPARE(m->done(), std::optional<QString>(QStringLiteral("Restore started into a new database.")));

        fx.server().script("POST", D + QStringLiteral("/backups/{id}/restore"), lp::Reply::raw(500, R"({"message":""})"));
        m->restore(api(), backup(QStringLiteral("bk_main_0614")));
        QVERIFY(waitUntil([&] { return m->error().has_value(); }));
        QCOMPARE(*m->error(), QStringLiteral("Request failed (500)."));

        const QStringList before = [&] { QStringList ids; for (const DBBackup& b : m->backups()) ids << b.id; return ids; }();
        m->remove(api(), backup(QStringLiteral("bk_main_0613")));
        QVERIFY(waitUntil([&] { return m->backups().size() == before.size() - 1; }));
        QStringList after;
        for (const DBBackup& b : m->backups())
            after << b.id;
        QStringList expected = before;
        expected.removeAll(QStringLiteral("bk_main_0613"));
        QCOMPARE(after, expected);

        m->remove(api(), backup(QStringLiteral("gone")));
        QVERIFY(waitUntil([&] { return m->error() == std::optional<QString>(QStringLiteral("Backup not found")); }));
        QCOMPARE(m->backups().size(), expected.size());
    }

    // ---- downloads -------------------------------------------------------------

    void downloadWritesTheFile()
    {
        auto m = loaded();
        const QString path = dir.filePath(QStringLiteral("main.sql.gz"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        chooser.answerWith(path);
        const DBBackup b = backup(QStringLiteral("bk_main_0614"), QStringLiteral("main-db/2026-12-14T06-00-00Z.sql.gz"));
        QList<DBDownloadState> seen;
        connect(m.get(), &DBBackupsModel::downloadsChanged, this, [&](const QString& id) {
            if (m->downloads().contains(id))
                seen << m->downloads().value(id);
        });
        m->download(api(), b, FileChooser::askSave(m.get()));
        QCOMPARE(chooser.requests().last().suggestedName, QStringLiteral("2026-12-14T06-00-00Z.sql.gz"));
        QVERIFY(m->isDownloading(b.id));
        m->download(api(), b, FileChooser::askSave(m.get())); // a second press while it runs does nothing
        QCOMPARE(chooser.requests().size(), 1);
        QVERIFY(waitUntil([&] { return !m->isDownloading(b.id); }));
        QCOMPARE(m->done(), std::optional<QString>(QStringLiteral("Saved main.sql.gz.")));
        QVERIFY(!seen.isEmpty());
        QVERIFY(seen.last().fraction.has_value());
        QCOMPARE(QFileInfo(path).size(), qint64(3617587));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(17).startsWith("-- Bremlo backup"));
        QVERIFY(m->downloads().isEmpty());
        QVERIFY(fx.sent("GET", wire + "/backups/bk_main_0614/download").first().header("Accept").isEmpty());
    }

    void downloadRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("message") << 404 << QByteArray(R"({"message":"Backup not found"})") << "Backup not found";
        QTest::newRow("empty message") << 404 << QByteArray(R"({"message":""})") << "Download failed (404).";
        QTest::newRow("html") << 500 << QByteArray("<html>oops</html>") << "Download failed (500).";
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
        QFile::remove(path);
        chooser.answerWith(path);
        lp::Reply r = lp::Reply::raw(status, body, "text/html");
        if (status == 302)
            r.headers.append(qMakePair(QByteArray("Location"), QByteArray("https://elsewhere.example/file")));
        fx.server().script("GET", D + QStringLiteral("/backups/{id}/download"), r);
        m->download(api(), backup(QStringLiteral("bk_main_0614")), FileChooser::askSave(m.get()));
        QVERIFY(waitUntil([&] { return !m->isDownloading("bk_main_0614"); }));
        QCOMPARE(m->error(), std::optional<QString>(text));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(fx.session->state().kind, Session::State::Kind::SignedIn);
    }

    // Of a refusal whose body has no end only the first 64 KiB are read.
    void endlessRefusalIsCapped()
    {
        auto m = loaded();
        chooser.answerWith(dir.filePath(QStringLiteral("endless.sql")));
        fx.server().scriptStream("GET", D + QStringLiteral("/backups/{id}/download"), lp::Stream::endless("x", 500));
        m->download(api(), backup(QStringLiteral("bk_main_0614")), FileChooser::askSave(m.get()));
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
        m->download(api(), backup(QStringLiteral("bk_main_0614")), FileChooser::askSave(m.get()));
        QVERIFY(waitUntil([&] { return m->downloads().value("bk_main_0614").bytes > 0; }));
        QVERIFY(!m->downloads().value("bk_main_0614").fraction); // no length announced
        m->cancelDownload(QStringLiteral("bk_main_0614"));
        QVERIFY(waitUntil([&] { return !m->isDownloading("bk_main_0614"); }));
        QCOMPARE(m->error(), std::optional<QString>(QStringLiteral("Download cancelled.")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
    }

    void chooserCancelChangesNothing()
    {
        auto m = loaded();
        chooser.cancelNext();
        fx.server().clearJournal();
        m->download(api(), backup(QStringLiteral("bk_main_0614")), FileChooser::askSave(m.get()));
        QVERIFY(!m->isDownloading("bk_main_0614"));
        QVERIFY(m->downloads().isEmpty());
        QCOMPARE(fx.server().journal().size(), 0);
    }

    // The download outlives the tab that started it.
    void downloadOutlivesTheModel()
    {
        const QString path = dir.filePath(QStringLiteral("outlives.sql"));
        QFile::remove(path);
        chooser.answerWith(path);
        fx.state().backups.downloadEveryMs = 20;
        {
            auto m = loaded();
            m->download(api(), backup(QStringLiteral("bk_main_0614")), FileChooser::askSave(m.get()));
            QVERIFY(m->isDownloading("bk_main_0614"));
        }
        QVERIFY(waitUntil([&] { return QFileInfo(path).size() == 3617587; }));
        fx.state().backups.downloadEveryMs = 0;
    }

    // ---- schedule --------------------------------------------------------------

    // One save at a time; a failure puts back the value before it.
    void scheduleSavesOneAtATime()
    {
        DBScheduleCard card(fx.session.get(), base);
        QVERIFY(waitUntil([&] { return card.state().s.has_value(); }));
        const DBSchedule start = *card.state().s;
        QCOMPARE(start.intervalHours, qint64(24));

        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("PUT", D + QStringLiteral("/backup-schedule"),
                           lp::Reply::held(lp::Reply::raw(500, R"({"message":"Saving failed"})"), hold));
        card.save(QStringLiteral("retention"), 30);
        QVERIFY(card.state().saving);
        QCOMPARE(card.state().s->retention, qint64(30)); // shown before the answer
        auto* interval = card.section()->findChild<DBSegmented*>(QStringLiteral("interval"));
        QVERIFY(interval);
        QVERIFY(!interval->isEnabled());
        card.save(QStringLiteral("hourUtc"), 9); // ignored while the first runs
        QCOMPARE(card.state().s->hourUtc, start.hourUtc);
        hold->release();
        QVERIFY(waitUntil([&] { return !card.state().saving; }));
        QCOMPARE(card.state().s->retention, start.retention);
        QCOMPARE(card.state().err, std::optional<QString>(QStringLiteral("Saving failed")));
        QCOMPARE(fx.count("PUT", wire + "/backup-schedule"), 1);

        card.save(QStringLiteral("hourUtc"), 9);
        QVERIFY(waitUntil([&] { return !card.state().saving; }));
        QCOMPARE(card.state().s->hourUtc, qint64(9));
        QVERIFY(card.state().err == std::nullopt);
        QCOMPARE(card.state().s->lastScheduledBackupAt, start.lastScheduledBackupAt);
        QCOMPARE(fx.sent("PUT", wire + "/backup-schedule").last().json(), (QJsonObject{{"hourUtc", 9}}));
        card.save(QStringLiteral("hourUtc"), start.hourUtc);
        QVERIFY(waitUntil([&] { return !card.state().saving; }));
    }

    void scheduleLoadFailureShowsInSubtitle()
    {
        fx.server().script("GET", D + QStringLiteral("/backup-schedule"), lp::Reply::raw(200, R"({"intervalHours":0,"hourUtc":1})"));
        DBScheduleCard card(fx.session.get(), base);
        QVERIFY(waitUntil([&] { return card.state().err.has_value(); }));
        QCOMPARE(*card.state().err,
                 QStringLiteral("Unexpected response from ") + base + QStringLiteral("/backup-schedule."));
        QVERIFY(!card.state().s);
    }

    // ---- point-in-time recovery -------------------------------------------------

    void pitrRestoreSendsUtc()
    {
        auto m = model();
        DBPitrCard card(fx.session.get(), m.get());
        QVERIFY(waitUntil([&] { return card.state().p.has_value(); }));
        QVERIFY(card.state().atSet); // moved to the window's end
        QVERIFY(card.isVisible() || !card.isHidden() || card.state().p->enabled);
        const QDateTime window = *Fmt::date(card.state().p->window->to);
        const QDateTime east = window.addSecs(-600).toOffsetFromUtc(2 * 3600);
        card.setMoment(east);
        fx.server().clearJournal();
        card.restore();
        QVERIFY(card.state().restoring);
        QVERIFY(waitUntil([&] { return !card.state().restoring; }));
        QCOMPARE(card.state().done, std::optional<QString>(QStringLiteral("Restore started.")));
        const QJsonObject body = fx.sent("POST", wire + "/pitr/restore").first().json();
        QCOMPARE(body.value("to").toString(), window.addSecs(-600).toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ"));
        QVERIFY(m->copies().has_value()); // the copies were reloaded

        // A later load never moves the chosen moment.
        card.load();
        QVERIFY(waitUntil([&] { return fx.count("GET", wire + "/pitr") >= 1; }));
        QCOMPARE(card.state().at, east);
    }

    // A reply whose window moved updates the card in place: the moment being
    // typed keeps its field, its focus and its text.
    void pitrReloadKeepsTheMomentBeingTyped()
    {
        auto m = model();
        DBPitrCard card(fx.session.get(), m.get());
        QVERIFY(waitUntil([&] { return card.state().p.has_value(); }));
        QVERIFY(card.state().p->enabled && card.state().p->window);
        card.resize(700, 300);
        card.show();
        card.activateWindow();
        QApplication::setActiveWindow(&card);
        QPointer<QDateTimeEdit> picker = card.picker();
        QVERIFY(picker);
        picker->setFocus();
        QVERIFY(waitUntil([&] { return picker->hasFocus(); }));
        picker->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClick(picker, Qt::Key_Backspace);
        const QString typed = picker->text();

        const DBPitr& p = *card.state().p;
        const QDateTime to = Fmt::date(p.window->to)->addSecs(60);
        const QString toText = to.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
        fx.server().script("GET", D + QStringLiteral("/pitr"),
                           lp::Reply::json(QJsonObject{{"enabled", true},
                                                       {"lastWalAt", toText},
                                                       {"retentionDays", qint64(p.retentionDays.value_or(7))},
                                                       {"window", QJsonObject{{"from", *p.window->from}, {"to", toText}}}}));
        fx.server().clearJournal();
        card.load();
        QVERIFY(waitUntil([&] { return card.state().p->window->to == toText; }));
        QCOMPARE(card.picker(), picker.data());
        QVERIFY(picker->hasFocus());
        QCOMPARE(picker->text(), typed);
        QVERIFY(card.findChild<QLabel*>(DBSection::subtitleName)->text().endsWith(DBFmt::when(toText)));
    }

    void pitrToggleAsksFirst()
    {
        auto m = std::make_unique<DBBackupsModel>(ApiPath::fromText(QStringLiteral("/projects/team-blog/databases/posts")), fx.session.get());
        DBPitrCard card(fx.session.get(), m.get());
        QVERIFY(waitUntil([&] { return card.state().p.has_value(); }));
        QVERIFY(!card.state().p->enabled);
        card.confirmToggle();
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Turn on point-in-time recovery?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return card.state().p->enabled && !card.state().busy; }));
        QCOMPARE(fx.sent("POST", QStringLiteral("/api/projects/team-blog/databases/posts/pitr")).first().json(),
                 (QJsonObject{{"enabled", true}, {"confirm", "RESTART"}}));
        card.confirmToggle();
        QVERIFY(fx.confirmer.asked().last().destructive);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return !card.state().p->enabled && !card.state().busy; }));
    }

    // ---- copies and clone --------------------------------------------------------

    // The copies are polled only while a job runs.
    void copiesPollOnlyWhileRunning()
    {
        auto m = model();
        DBCopiesCard card(fx.session.get(), m.get(), "main-db", "main-db", "postgresql");
        QVERIFY(waitUntil([&] { return m->copies().has_value(); }));
        fx.server().clearJournal();
        DBCopies running = *m->copies();
        running.jobs = {job(QStringLiteral("j"), QStringLiteral("running"))};
        m->setCopies(running);
        fx.timers.advance(DBCopiesCard::PollMs);
        QVERIFY(waitUntil([&] { return fx.count("GET", wire + "/copies") == 1; }));
        QVERIFY(waitUntil([&] { return fx.timers.pendingCount() > 0; }));

        DBCopies idle = *m->copies();
        idle.jobs = {job(QStringLiteral("j"), QStringLiteral("done"))};
        m->setCopies(idle);
        fx.server().clearJournal();
        fx.timers.advance(DBCopiesCard::PollMs);
        fx.timers.advance(DBCopiesCard::PollMs);
        // A later request shows whether anything was sent before it.
        QVERIFY(sendAndWait(api(), base + QStringLiteral("/backup-schedule")).ok());
        QCOMPARE(fx.count("GET", wire + "/copies"), 0);
    }

    void cloneSendsPickedColumns()
    {
        auto m = model();
        DBCopiesCard card(fx.session.get(), m.get(), "main-db", "main-db", "postgresql");
        QVERIFY(waitUntil([&] { return m->copies().has_value(); }));
        card.openClone();
        DBCloneForm* form = card.form();
        QVERIFY(form);
        QCOMPARE(form->state().name, QStringLiteral("main-db-copy"));
        QVERIFY(form->canClone());
        form->setAnon(true);
        QVERIFY(waitUntil([&] { return form->state().cols.has_value(); }));
        form->setAnon(false);
        form->setAnon(true);
        QCOMPARE(fx.count("GET", wire + "/columns"), 1);
        QCOMPARE(form->state().rules.strategy("billing.invoices", "email"), QStringLiteral("email"));
        form->setRule("users", "phone", QString());
        form->setRule("orders", "notes", "redact");
        form->setFilter(QStringLiteral("ORDERS."));
        QCOMPARE(form->columnsModel()->rowCount(), 4);
        form->setName(QStringLiteral("  staging  "));
        fx.server().clearJournal();
        form->start();
        QVERIFY(waitUntil([&] { return !card.cloning(); }));
        const QJsonObject body = fx.sent("POST", wire + "/clone").first().json();
        QCOMPARE(body.value("name").toString(), QStringLiteral("staging"));
        QStringList sent;
        for (const QJsonValue& v : body.value("anonymize").toArray())
            sent << v["table"].toString() + "|" + v["column"].toString() + "|" + v["strategy"].toString();
        QCOMPARE(sent, (QStringList{"billing.invoices|email|email", "orders|notes|redact", "users|birthday|null",
                                    "users|email|email", "users|full_name|name", "users|password_hash|hash"}));
        QVERIFY(waitUntil([&] { return m->copies() && m->copies()->jobs.first().target->name == QStringLiteral("staging"); }));
    }

    void cloneWithoutAnonymisationForOtherEngines()
    {
        auto m = std::make_unique<DBBackupsModel>(ApiPath::fromText(QStringLiteral("/projects/acme/databases/events")), fx.session.get());
        DBCloneForm form(fx.session.get(), m.get(), "events", "mongodb", {}, {});
        QVERIFY(!form.offersAnonymisation());
        form.setAnon(true);
        QVERIFY(!form.state().anon);
        form.setName(QStringLiteral(" \t "));
        QVERIFY(!form.canClone());
    }

    // ---- a row -------------------------------------------------------------------

    // The line under the name: live progress while a non-final event is in,
    // the details again once it is final (with the off-site warning), the
    // download while one runs.
    void rowLineFollowsState()
    {
        DBBackupRow row;
        DBBackup b = backup(QStringLiteral("bk"), QStringLiteral("f.sql"));
        b.status = QStringLiteral("running");
        DBProgress p = progress("uploading");
        p.percent = 61.9;
        p.totalBytes = 10485760;
        p.processedBytes = 5242880;
        row.setBackup(b, p, std::nullopt);
        QCOMPARE(row.lineKind(), QStringLiteral("progress"));
        QCOMPARE(row.lineTexts(), (QStringList{"Encrypting & uploading", "61%", "5.0 / 10.0 MB processed"}));
        QVERIFY(!row.hasButton(DBBackupRow::Button::Restore));
        QVERIFY(row.hasButton(DBBackupRow::Button::Delete));
        // The next event updates the same view in place: the row keeps its
        // shape, so the list repaints it and lays nothing out again.
        const QString shape = row.shape();
        p.percent = 88.2;
        p.processedBytes = 9437184;
        row.setBackup(b, p, std::nullopt);
        QCOMPARE(row.shape(), shape);
        QCOMPARE(row.lineTexts(), (QStringList{"Encrypting & uploading", "88%", "9.0 / 10.0 MB processed"}));
        p.phase = QStringLiteral("dumping"); // no upload line any more
        row.setBackup(b, p, std::nullopt);
        QCOMPARE(row.lineTexts(), (QStringList{DBBackupText::phaseLabel(QStringLiteral("dumping")), "88%"}));

        b.status = QStringLiteral("completed");
        DBProgress last = progress("failed");
        last.error = QStringLiteral("bucket unreachable");
        row.setBackup(b, last, std::nullopt);
        QCOMPARE(row.lineKind(), QStringLiteral("details"));
        QVERIFY(row.lineTexts().contains(QStringLiteral("\u2022 off-site copy failed")));
        QVERIFY(row.hasButton(DBBackupRow::Button::Restore));
        QVERIFY(row.hasButton(DBBackupRow::Button::Download));
        last.error = QString();
        row.setBackup(b, last, std::nullopt);
        QVERIFY(!row.lineTexts().contains(QStringLiteral("\u2022 off-site copy failed")));

        row.setBackup(b, std::nullopt, DBDownloadState{0.427, 100});
        QCOMPARE(row.lineKind(), QStringLiteral("download"));
        QCOMPARE(row.lineTexts(), (QStringList{"Downloading", "42%"}));
        QVERIFY(!row.hasButton(DBBackupRow::Button::Download));
        QVERIFY(row.hasButton(DBBackupRow::Button::Cancel));
        QCOMPARE(DBBackupRow::buttonName(DBBackupRow::Button::Cancel), QStringLiteral("Cancel download"));
    }

    // ---- the tab ------------------------------------------------------------------

    void tabShowsRowsAndAsks()
    {
        auto tab = fx.show<DbBackupsTab>(CanvasNode(database()), {760, 900});
        QCOMPARE(tab->listKind(), QStringLiteral("spinner"));
        QVERIFY(waitUntil([&] { return tab->listKind() == QLatin1String("list"); }));
        QVERIFY(tab->pitrCard());
        const DBBackupRow* scheduled = tab->row("bk_main_0614");
        QVERIFY(scheduled);
        QVERIFY(scheduled->hasAutoPill());
        QVERIFY(scheduled->hasButton(DBBackupRow::Button::Restore));
        QVERIFY(scheduled->hasButton(DBBackupRow::Button::Download));
        const DBBackupRow* failed = tab->row("bk_main_0612f");
        QVERIFY(!failed->hasButton(DBBackupRow::Button::Restore));
        QVERIFY(failed->hasButton(DBBackupRow::Button::Delete));
        QVERIFY(failed->lineTexts().contains(QStringLiteral("pg_dump: error: connection to server was lost")));
        const DBBackupRow* running = tab->row("bk_main_live");
        QVERIFY(!running->hasButton(DBBackupRow::Button::Restore));
        QCOMPARE(running->lineKind(), QStringLiteral("details"));

        QVERIFY(tab->row("bk_main_premig"));
        tab->pressButton("bk_main_premig", DBBackupRow::Button::Delete);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete this backup?"));
        QCOMPARE(fx.confirmer.asked().last().message,
                 QStringLiteral("main-db/before-schema-migration-2026-12-10.sql.gz is deleted. This cannot be undone."));
        QVERIFY(fx.confirmer.answer(false));
        QVERIFY(tab->row("bk_main_premig"));

        tab->pressButton("bk_main_0614", DBBackupRow::Button::Restore);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Restore this backup into a NEW database?"));
        QVERIFY(!fx.confirmer.asked().last().destructive);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return tab->statusLine()->done().has_value(); }));
    }

    // The row buttons from the keyboard (Up and Down walk the backups, Left
    // and Right a row's buttons) and for assistive technology (each button
    // an item named by what it does, after the backup's own item).
    void rowButtonsFromKeyboardAndAssistiveTechnology()
    {
        auto tab = fx.show<DbBackupsTab>(CanvasNode(database()), {760, 900});
        QVERIFY(waitUntil([&] { return tab->listKind() == QLatin1String("list"); }));
        DBBackupRows* list = tab->list();
        QVERIFY(list);
        const int premig = list->indexOf(QStringLiteral("bk_main_premig"));
        QVERIFY(premig >= 0);
        list->setFocus();
        list->setCurrentRow(premig);
        QTest::keyClick(list, Qt::Key_Right);
        QTest::keyClick(list, Qt::Key_Right);
        QCOMPARE(list->parts(premig).at(list->currentPart()).name, QStringLiteral("Delete backup"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete this backup?"));
        QVERIFY(fx.confirmer.asked().last().message.startsWith(
            QStringLiteral("main-db/before-schema-migration-2026-12-10.sql.gz")));
        QVERIFY(fx.confirmer.answer(false));

        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        QVERIFY(a);
        const QString name = tab->row(QStringLiteral("bk_main_0614"))->accessibleName();
        QCOMPARE(name, QStringLiteral("main-db/2026-12-14T06-00-00Z.sql.gz"));
        int at = -1;
        for (int i = 0; i < a->childCount() && at < 0; ++i)
            if (a->child(i)->text(QAccessible::Name) == name)
                at = i;
        QVERIFY(at >= 0);
        QCOMPARE(a->child(at)->role(), QAccessible::ListItem);
        QAccessibleInterface* restore = nullptr;
        for (int i = at + 1; i < a->childCount() && a->child(i)->role() != QAccessible::ListItem; ++i)
            if (a->child(i)->text(QAccessible::Name) == QLatin1String("Restore"))
                restore = a->child(i);
        QVERIFY(restore);
        QCOMPARE(restore->role(), QAccessible::Button);
        restore->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Restore this backup into a NEW database?"));
        QVERIFY(fx.confirmer.answer(false));
    }

    // A pending backup without a stream makes the list reload every 4 s.
    void tabRefreshesWhileRunning()
    {
        auto tab = fx.show<DbBackupsTab>(CanvasNode(database()), {760, 900});
        QVERIFY(waitUntil([&] { return tab->listKind() == QLatin1String("list"); }));
        QVERIFY(tab->model()->anyRunning());
        fx.server().clearJournal();
        fx.timers.advance(DbBackupsTab::RefreshMs);
        QVERIFY(waitUntil([&] { return fx.count("GET", wire + "/backups") == 1; }));
    }

    void mysqlHasNoRecoveryCard()
    {
        auto tab = fx.show<DbBackupsTab>(CanvasNode(database("orders-db", "MySQL")), {760, 600});
        QCOMPARE(tab->engine(), QStringLiteral("mysql"));
        QVERIFY(!tab->pitrCard());
    }
};

QTEST_MAIN(TestDBBackups)
#include "tst_dbbackups.moc"
