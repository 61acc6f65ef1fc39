// The Backups tab of a database and its cards: the status colour, the
// texts its views compute, the schedule's one-save-at-a-time rule, the
// point-in-time restore body, the copies poll and the clone body, a row's
// line and buttons, and the tab itself, against the local platform. The
// model's own tests (records, texts, the progress stream, downloads) are in
// tst_panemodels.
#include "DBBackupSamples.h"
#include "Platform.h"
#include "Server.h"
#include "State.h"
#include "TabFixture.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Fmt.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/database/DBBackupText.h"
#include "core/database/DBBackupsModel.h"
#include "core/database/DBFmt.h"
#include "core/records/database/DBBackup.h"
#include "core/records/database/DBCopies.h"
#include "core/records/database/DBPitr.h"
#include "core/records/database/DBProgress.h"
#include "core/records/database/DBSchedule.h"
#include "kit/ShownText.h"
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
#include "kit/controls/FieldText.h"
#include "user/tabs/dbbackups/DBCopiesCard.h"
#include "user/tabs/dbbackups/DBPitrCard.h"
#include "user/tabs/dbbackups/DBScheduleCard.h"
#include "user/tabs/dbbackups/DbBackupsTab.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QTableView>
#include <QToolButton>
#include <QDateTimeEdit>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Builds the node that the tab tests show. The id is derived from the slug, so "main-db" gives
// "db-main-db", and the slug serves as the name too. The tests pass another slug and type where
// the engine matters.
DatabaseItem database(const QString& slug = QStringLiteral("main-db"), const QString& type = QStringLiteral("postgresql"))
{
    DatabaseItem d;
    d.id = QStringLiteral("db-") + slug;
    d.name = slug;
    d.slug = slug;
    d.dbType = type;
    return d;
}

// A copy job with nothing but an id and a status, which is enough for the poll test: it tells
// "running" from "done" and reads no other field.
DBCopyJob job(const QString& id, const QString& status)
{
    DBCopyJob j;
    j.id = id;
    j.status = status;
    return j;
}

} // namespace

// The tests share one fixture: its session, the scripted server with its journal of requests,
// timers advanced by hand, and a confirmer that records each question and is answered from the
// test. Three prefixes must not be mixed up: base addresses models and cards, D names the path a
// scripted reply is for, and wire is the path as the journal holds it.
class TestDBBackups : public QObject {
    Q_OBJECT

    TabFixture fx;

    const API& api() { return fx.session->api(); }

    // A fresh model for each call, tied to the fixture's session. Cards get it as a raw pointer,
    // so a test must declare the model before the card: locals are destroyed in reverse order, and
    // the card then goes first.
    std::unique_ptr<DBBackupsModel> model()
    {
        auto m = std::make_unique<DBBackupsModel>(base, fx.session.get());
        return m;
    }

private slots:
    // Runs once before the tests. If the fixture is not ready, the failed check here makes Qt Test
    // skip the test functions instead of letting each one time out.
    void initTestCase()
    {
        QVERIFY(fx.ready());
    }

    void cleanupTestCase() { fx.end(); }

    // Qt Test calls this before each test function, and before each row of a data-driven one, so a
    // scripted reply or a journal entry is not meant to carry over from one to the next.
    void init() { fx.reset(); }

    // ---- the status colour -----------------------------------------------------

    void toneIsExact_data()
    {
        // The column type must be exactly the type named in QFETCH, the optional included, or the
        // fetch aborts the test.
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<QColor>("tone");
        QTest::newRow("completed") << std::optional<QString>("completed") << Theme::ok();
        QTest::newRow("running") << std::optional<QString>("running") << Theme::info();
        QTest::newRow("failed") << std::optional<QString>("failed") << Theme::bad();
        QTest::newRow("pending") << std::optional<QString>("pending") << Theme::faint();
        // The match is case-sensitive: "Completed" is treated like an unknown status and gets the
        // faint colour, not the green of "completed".
        QTest::newRow("capital") << std::optional<QString>("Completed") << Theme::faint();
        QTest::newRow("absent") << std::optional<QString>() << Theme::faint();
    }

    void toneIsExact()
    {
        QFETCH(std::optional<QString>, status);
        QFETCH(QColor, tone);
        QCOMPARE(DbBackupsTab::tone(status), tone);
    }

    // ---- texts -----------------------------------------------------------------

    void barFill_data()
    {
        // The track is 100 wide, so the expected widths read as percentages. A fraction of 1.5 is
        // capped at 100, while 0.001 would give 0.1 and is raised to the minimum of 2, so a bar
        // that has barely begun can still be seen.
        QTest::addColumn<std::optional<double>>("fraction");
        QTest::addColumn<double>("width");
        QTest::newRow("over") << std::optional<double>(1.5) << 100.0;
        QTest::newRow("negative") << std::optional<double>(-0.2) << 2.0;
        QTest::newRow("zero") << std::optional<double>(0.0) << 2.0;
        QTest::newRow("tiny") << std::optional<double>(0.001) << 2.0;
        QTest::newRow("half") << std::optional<double>(0.5) << 50.0;
        // Comparisons with NaN are false, so a careless clamp would let it through as a width. It
        // has to end at the minimum, like zero.
        QTest::newRow("nan") << std::optional<double>(std::nan("")) << 2.0;
        // No fraction at all is a different case from zero: the bar takes a fixed 33 of 100
        // instead of the minimum.
        QTest::newRow("unknown") << std::optional<double>() << 33.0;
    }

    void barFill()
    {
        QFETCH(std::optional<double>, fraction);
        QFETCH(double, width);
        // QCOMPARE on doubles allows only a tiny relative difference, so a third of the track
        // computed as 33.33 would not pass for 33.
        QCOMPARE(DBBar::fillWidth(fraction, 100.0), width);
    }

    // The count goes into a fixed wording with no singular form, so 1 also reads "fields".
    void anonymisedCount() { QCOMPARE(DBCopiesCard::anonymised(1), QStringLiteral("1 fields anonymised")); }

    void scheduleSubtitle()
    {
        // The first value is the interval in hours, where 24 reads as "Every day", and the third
        // is how many backups are kept. The same record is then changed step by step, so each
        // check also depends on the values set before it.
        DBSchedule s{24, 6, 14, std::nullopt, std::nullopt, std::nullopt};
        QCOMPARE(DBScheduleCard::sub(s), QStringLiteral("Every day \u00B7 keeps the last 14"));
        s.intervalHours = 6;
        QCOMPARE(DBScheduleCard::sub(s), QStringLiteral("Every 6 hours \u00B7 keeps the last 14"));
        // A time that is present but cannot be parsed still adds the "last" part, with a dash in
        // place of the date. An absent time, as in the two checks above, adds nothing.
        s.lastScheduledBackupAt = QStringLiteral("not a time");
        QCOMPARE(DBScheduleCard::sub(s), QStringLiteral("Every 6 hours \u00B7 keeps the last 14 \u00B7 last \u2014"));
        // An interval of -1 means off and replaces the whole line, although the retention and the
        // last time are still set.
        s.intervalHours = -1;
        QCOMPARE(DBScheduleCard::sub(s), QStringLiteral("Off \u2014 only manual backups are taken"));
        // Lack of support is tested ahead of the interval: the record still holds -1, yet the text
        // is no longer the one for off.
        s.supported = false;
        QCOMPARE(DBScheduleCard::sub(s), QStringLiteral("Not available for this database"));
        // The list offers six fixed values. A current value outside them, here 5, is appended at
        // the end and not sorted in, so the selection can show it; 7 is already there and is not
        // added twice.
        QCOMPARE(DBScheduleCard::keepValues(5), (QList<qint64>{3, 7, 14, 30, 60, 90, 5}));
        QCOMPARE(DBScheduleCard::keepValues(7), (QList<qint64>{3, 7, 14, 30, 60, 90}));
        // The part in brackets is the hour in the time zone of the machine that runs the test, so
        // only the text around it is compared.
        QVERIFY(DBScheduleCard::hourLabel(6).startsWith(QStringLiteral("06:00 UTC (")));
        QVERIFY(DBScheduleCard::hourLabel(6).endsWith(QStringLiteral(" your time)")));
    }

    void pitrSubtitle()
    {
        // A default record counts as off, and the text names 7 days although nothing was set.
        DBPitr p;
        QCOMPARE(DBPitrCard::sub(p),
                 QStringLiteral("Off \u2014 turn on to restore the database to any moment in the last 7 days"));
        p.enabled = true;
        // Enabled with a window that has a start but no end: nothing can be restored yet, so the
        // text says that recovery is starting instead of giving a range.
        p.window = DBPitr::Window{QStringLiteral("2026-01-01T00:00:00Z"), std::nullopt};
        QCOMPARE(DBPitrCard::sub(p), QStringLiteral("Starting \u2014 the first base backup is running"));
        p.window->to = QStringLiteral("2026-01-02T00:00:00.000Z");
        QVERIFY(DBPitrCard::sub(p).startsWith(QStringLiteral("Restorable from ")));
    }

    // ---- schedule --------------------------------------------------------------

    // One save at a time; a failure puts back the value before it.
    void scheduleSavesOneAtATime()
    {
        // The card requests the schedule itself when it is constructed; the test only waits for
        // the answer to reach its state.
        DBScheduleCard card(fx.session.get(), base);
        QVERIFY(waitUntil([&] { return card.state().s.has_value(); }));
        // A copy, not a reference: the state changes with each save below, and the rollback is
        // checked against these first values.
        const DBSchedule start = *card.state().s;
        QCOMPARE(start.intervalHours, qint64(24));

        // The hold keeps the scripted 500 back until release(), which gives the test time to look
        // at the card while a save is under way.
        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("PUT", D + QStringLiteral("/backup-schedule"),
                           lp::Reply::held(lp::Reply::raw(500, R"({"message":"Saving failed"})"), hold));
        card.save(QStringLiteral("retention"), 30);
        QVERIFY(card.state().saving);
        QCOMPARE(card.state().s->retention, qint64(30)); // shown before the answer
        // While a save runs the section's controls are disabled, so a user cannot start a second
        // one. The direct call below checks that save() itself refuses it too.
        auto* interval = card.section()->findChild<DBSegmented*>(QStringLiteral("interval"));
        QVERIFY(interval);
        QVERIFY(!interval->isEnabled());
        // The second save is dropped, not queued: the hour does not change now, and the journal
        // still holds a single PUT after the first one has ended.
        card.save(QStringLiteral("hourUtc"), 9); // ignored while the first runs
        QCOMPARE(card.state().s->hourUtc, start.hourUtc);
        hold->release();
        QVERIFY(waitUntil([&] { return !card.state().saving; }));
        // The failure undoes the value shown early: retention goes from 30 back to what it was,
        // and the message from the reply's body becomes the card's error.
        QCOMPARE(card.state().s->retention, start.retention);
        QCOMPARE(card.state().err, std::optional<QString>(QStringLiteral("Saving failed")));
        QCOMPARE(fx.count("PUT", wire + "/backup-schedule"), 1);

        // The scripted failure is used up by now, so this save is answered by the platform. Its
        // success also clears the error left by the previous one.
        card.save(QStringLiteral("hourUtc"), 9);
        QVERIFY(waitUntil([&] { return !card.state().saving; }));
        QCOMPARE(card.state().s->hourUtc, qint64(9));
        QVERIFY(card.state().err == std::nullopt);
        // Saving one field must not lose the others: the time of the last scheduled backup is
        // still in the state afterwards.
        QCOMPARE(card.state().s->lastScheduledBackupAt, start.lastScheduledBackupAt);
        // The request carries only the field that changed, not the whole schedule.
        QCOMPARE(fx.sent("PUT", wire + "/backup-schedule").last().json(), (QJsonObject{{"hourUtc", 9}}));
        // Puts the hour back, so the platform is left with the schedule the test began with.
        card.save(QStringLiteral("hourUtc"), start.hourUtc);
        QVERIFY(waitUntil([&] { return !card.state().saving; }));
    }

    void scheduleLoadFailureShowsInSubtitle()
    {
        // The status is 200 and the body is valid JSON, but with an interval of 0 and just two
        // keys it is not accepted as a schedule. The card then has an error and no schedule, and
        // the message names the path that was requested.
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
        // Ten minutes before the window's end, written with an offset of two hours. If the window
        // ended at 12:00 UTC, the card would be given 13:50+02:00 and would have to send
        // 11:50:00.000Z; sending the local digits would ask for a moment two hours later.
        const QDateTime east = window.addSecs(-600).toOffsetFromUtc(2 * 3600);
        card.setMoment(east);
        // Empties the journal so that first() below finds this restore, and so that the later
        // count of GET requests leaves out the card's first load.
        fx.server().clearJournal();
        card.restore();
        QVERIFY(card.state().restoring);
        QVERIFY(waitUntil([&] { return !card.state().restoring; }));
        QCOMPARE(card.state().done, std::optional<QString>(QStringLiteral("Restore started.")));
        const QJsonObject body = fx.sent("POST", wire + "/pitr/restore").first().json();
        // The moment goes out in UTC with milliseconds and a closing Z, whatever offset the chosen
        // time had.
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
        // The picker and the window's end are used below, so the test needs a database whose
        // recovery is already on.
        QVERIFY(card.state().p->enabled && card.state().p->window);
        card.resize(700, 300);
        // A widget takes keyboard focus only when it is shown in an active window, so the card is
        // shown and activated before the picker is focused.
        card.show();
        card.activateWindow();
        QApplication::setActiveWindow(&card);
        // A QPointer turns null when its widget is deleted. If the reload rebuilt the card's
        // controls, the comparison below would fail cleanly instead of reading a dead pointer.
        QPointer<QDateTimeEdit> picker = card.picker();
        QVERIFY(picker);
        picker->setFocus();
        QVERIFY(waitUntil([&] { return picker->hasFocus(); }));
        picker->setSelectedSection(QDateTimeEdit::YearSection);
        // Leaves the year half typed. Setting the date again, even to the same value, would
        // rewrite the field's text, so this text shows whether the reload touched it.
        QTest::keyClick(picker, Qt::Key_Backspace);
        const QString typed = picker->text();

        // This reference points into the card's state, which the reload replaces. It is read only
        // while the scripted reply is being built, before load() is called.
        const DBPitr& p = *card.state().p;
        // The new window ends one minute later than the loaded one and keeps its start, so the
        // reply does differ and the card has something to update.
        const QDateTime to = Fmt::date(p.window->to)->addSecs(60);
        const QString toText = to.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
        fx.server().script("GET", D + QStringLiteral("/pitr"),
                           lp::Reply::json(QJsonObject{{"enabled", true},
                                                       {"lastWalAt", toText},
                                                       {"retentionDays", qint64(p.retentionDays.value_or(7))},
                                                       {"window", QJsonObject{{"from", *p.window->from}, {"to", toText}}}}));
        fx.server().clearJournal();
        card.load();
        // The end is compared as text, so the wait finishes only once the card holds the scripted
        // reply and not the earlier one.
        QVERIFY(waitUntil([&] { return card.state().p->window->to == toText; }));
        QCOMPARE(card.picker(), picker.data());
        QVERIFY(picker->hasFocus());
        QCOMPARE(picker->text(), typed);
        // The subtitle does follow the new window. Only the field being edited is left as it was.
        QVERIFY(card.findChild<QLabel*>(DBSection::subtitleName)->text().endsWith(DBFmt::when(toText)));
    }

    void pitrToggleAsksFirst()
    {
        // Uses another database, one whose recovery is off, as the check below requires. The test
        // turns it on and then off again, which leaves it as it was found.
        auto m = std::make_unique<DBBackupsModel>(ApiPath::fromText(QStringLiteral("/projects/team-blog/databases/posts")), fx.session.get());
        DBPitrCard card(fx.session.get(), m.get());
        QVERIFY(waitUntil([&] { return card.state().p.has_value(); }));
        QVERIFY(!card.state().p->enabled);
        // The same call serves both directions: it picks the question by the current state. The
        // confirmer records the question, and answer(true) stands for the user accepting it.
        card.confirmToggle();
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Turn on point-in-time recovery?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return card.state().p->enabled && !card.state().busy; }));
        // The request repeats the consent: next to the new state it carries the word RESTART in
        // "confirm".
        QCOMPARE(fx.sent("POST", QStringLiteral("/api/projects/team-blog/databases/posts/pitr")).first().json(),
                 (QJsonObject{{"enabled", true}, {"confirm", "RESTART"}}));
        card.confirmToggle();
        // Now that recovery is on, the same call asks about turning it off, and that question is
        // marked destructive.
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
        // Takes the loaded record and swaps only its jobs, so the rest stays as the platform sent
        // it. Setting it on the model is what makes the card arm its poll.
        DBCopies running = *m->copies();
        running.jobs = {job(QStringLiteral("j"), QStringLiteral("running"))};
        m->setCopies(running);
        // The timers do not run by themselves. Advancing them by one interval fires the poll at
        // once, without a real wait.
        fx.timers.advance(DBCopiesCard::PollMs);
        QVERIFY(waitUntil([&] { return fx.count("GET", wire + "/copies") == 1; }));
        // Goes on only when a timer is waiting, so that the idle copies set below arrive while
        // there is something to call off.
        QVERIFY(waitUntil([&] { return fx.timers.pendingCount() > 0; }));

        DBCopies idle = *m->copies();
        idle.jobs = {job(QStringLiteral("j"), QStringLiteral("done"))};
        m->setCopies(idle);
        fx.server().clearJournal();
        // Two intervals are advanced, so a poll that is merely put off by one interval would be
        // caught as well.
        fx.timers.advance(DBCopiesCard::PollMs);
        fx.timers.advance(DBCopiesCard::PollMs);
        // A later request shows whether anything was sent before it.
        QVERIFY(sendAndWait(api(), base + QStringLiteral("/backup-schedule")).ok());
        QCOMPARE(fx.count("GET", wire + "/copies"), 0);
    }

    // Thousands of copy jobs in the reply: the card lists every one without
    // a widget per job, and assistive technology reads only those in view.
    void thousandsOfCopiesBuildNoWidgetPerJob()
    {
        const int n = 3000;
        QJsonArray jobs;
        // Only the first job is running and the others are done, so the list holds both kinds at a
        // size where a widget for each job would be plain to see.
        for (int i = 0; i < n; ++i)
            jobs.append(QJsonObject{{"id", QStringLiteral("j%1").arg(i)},
                                    {"kind", "clone"},
                                    {"status", i == 0 ? "running" : "done"},
                                    {"anonymizedFields", 3},
                                    {"source", QJsonObject{{"name", QStringLiteral("source-%1").arg(i)}}},
                                    {"target", QJsonObject{{"name", QStringLiteral("target-%1").arg(i)}, {"slug", "main-db"}}}});
        fx.server().script("GET", D + QStringLiteral("/copies"), lp::Reply::json(QJsonObject{{"jobs", jobs}, {"pro", true}}));
        auto m = model();
        DBCopiesCard card(fx.session.get(), m.get(), "main-db", "main-db", "postgresql");
        card.resize(700, 600);
        // The card needs a size and has to be shown: without a laid-out viewport there are no rows
        // in view to report.
        card.show();
        QVERIFY(waitUntil([&] { return m->copies().has_value(); }));
        QCOMPARE(m->copies()->jobs.size(), n);
        QCOMPARE(card.jobRowCount(), n);
        // The limit covers every widget in the card, controls included. It is far below 3000, so
        // it does not break over a few more controls but fails as soon as jobs get widgets of
        // their own.
        QVERIFY2(card.findChildren<QWidget*>().size() < 100, qPrintable(QString::number(card.findChildren<QWidget*>().size())));
        const QList<QStringList> texts = card.jobTexts();
        QCOMPARE(texts.size(), n);
        // mid(1, 3) leaves out the row's first text and compares the next three: source, target
        // and the count of anonymised fields.
        QCOMPARE(texts.at(1).mid(1, 3), (QStringList{"source-1", "target-1", DBCopiesCard::anonymised(3)}));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(card.jobList());
        QVERIFY(a);
        QVERIFY2(a->childCount() > 0 && a->childCount() < 100, qPrintable(QString::number(a->childCount())));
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
        // The first switch to anonymising requests the columns. Turning it off and on again reuses
        // them, which is why the journal shows one GET after three calls.
        form->setAnon(true);
        QVERIFY(waitUntil([&] { return form->state().cols.has_value(); }));
        form->setAnon(false);
        form->setAnon(true);
        QCOMPARE(fx.count("GET", wire + "/columns"), 1);
        // Nobody has set a rule yet: the form proposes strategies from the loaded columns, here
        // "email" for an email column.
        QCOMPARE(form->state().rules.strategy("billing.invoices", "email"), QStringLiteral("email"));
        // An empty strategy removes the rule for a column, and the next line adds one where none
        // was proposed. Both show in the request: users.phone is missing and orders.notes is
        // there.
        form->setRule("users", "phone", QString());
        form->setRule("orders", "notes", "redact");
        // The filter matches regardless of case and covers the table name with its dot. It narrows
        // only what the picker lists: rules of hidden columns, such as those of users, are still
        // sent.
        form->setFilter(QStringLiteral("ORDERS."));
        QCOMPARE(form->columnsModel()->rowCount(), 4);
        form->setName(QStringLiteral("  staging  "));
        fx.server().clearJournal();
        form->start();
        // Waits on the card and not on the form, because the form may be gone once the clone has
        // been started.
        QVERIFY(waitUntil([&] { return !card.cloning(); }));
        const QJsonObject body = fx.sent("POST", wire + "/clone").first().json();
        QCOMPARE(body.value("name").toString(), QStringLiteral("staging"));
        QStringList sent;
        for (const QJsonValue& v : body.value("anonymize").toArray())
            sent << v["table"].toString() + "|" + v["column"].toString() + "|" + v["strategy"].toString();
        // The name was trimmed to "staging", and the rules come sorted by table and then by
        // column. "null" for users.birthday is the name of a strategy sent as text; a JSON null
        // would read as an empty string here.
        QCOMPARE(sent, (QStringList{"billing.invoices|email|email", "orders|notes|redact", "users|birthday|null",
                                    "users|email|email", "users|full_name|name", "users|password_hash|hash"}));
        // The new copy is expected at the head of the reloaded list, so the first job is the one
        // to look at.
        QVERIFY(waitUntil([&] { return m->copies() && m->copies()->jobs.first().target->name == QStringLiteral("staging"); }));
    }

    // The clone's name starts as the database's name with "-copy", held
    // whole: End and one character clone under the whole name with it when
    // the field holds it; a longer name is replaced by what was typed.
    void cloneNameOfALongDatabase_data()
    {
        // The two lengths lie on either side of 32767, the default maximum length of a QLineEdit.
        // With "main " and "-copy" the names have 3,010 and 40,010 characters.
        QTest::addColumn<int>("length");
        QTest::newRow("3,000") << 3000;
        QTest::newRow("40,000") << 40000;
    }
    void cloneNameOfALongDatabase()
    {
        QFETCH(int, length);
        const QString whole = QStringLiteral("main ") + QString(length, QLatin1Char('m')) + QStringLiteral("-copy");
        auto m = model();
        // chopped(5) takes off "-copy" again, so the card gets the plain database name and has to
        // add the ending itself.
        DBCopiesCard card(fx.session.get(), m.get(), "main-db", whole.chopped(5), "postgresql");
        QVERIFY(waitUntil([&] { return m->copies().has_value(); }));
        card.openClone();
        DBCloneForm* form = card.form();
        QVERIFY(form);
        QLineEdit* field = nullptr;
        // The form has several line edits, so the name field is picked by its accessible name, the
        // one a screen reader would speak.
        for (QLineEdit* e : form->findChildren<QLineEdit*>())
            if (e->accessibleName() == QLatin1String("Name of the new database"))
                field = e;
        QVERIFY(field);
        // The value is read through FieldText and not with text(), since a line edit cuts off what
        // exceeds its maximum length.
        QCOMPARE(FieldText::value(field), whole);
        QCOMPARE(form->state().name, whole);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_X);
        // The name of 3,010 characters fits, so typing gives 3,011 with the x at the end. The one
        // of 40,010 does not fit into the field, and the typed x replaces it entirely.
        const QString expected = whole.size() <= 32767 ? whole + QLatin1Char('x') : QStringLiteral("x");
        QCOMPARE(form->state().name, expected);
        fx.server().clearJournal();
        // The server may refuse a name that long; what was sent is the point.
        const QPointer<DBCloneForm> sending(form);
        form->start();
        // Waits for the request and then for its answer. The form may be deleted when the clone
        // succeeds, so a null pointer counts as finished too.
        QVERIFY(waitUntil([&] { return fx.count("POST", wire + "/clone") == 1 && (!sending || !sending->state().busy); }));
        const QList<lp::Request> sent = fx.sent("POST", wire + "/clone");
        QCOMPARE(sent.size(), 1);
        const QString body = sent.first().json().value("name").toString();
        // The lengths are compared first, so that a cut name is reported as two numbers before the
        // long texts themselves are compared.
        QCOMPARE(body.size(), expected.size());
        QCOMPARE(body, expected);
    }

    // Column names and types of any length: the picker's view holds and
    // speaks slices of them, its strategy editor still sets the column's
    // rule, and the request names the whole column.
    void clonePickerHoldsSlicesOfLongNames()
    {
        // The column name has 5 + 1,048,576 characters and the type 18 + 6,144, so anything that
        // copies them whole into a cell is far over the limit checked below.
        const QString column = QStringLiteral("note_") + QString(1 << 20, QLatin1Char('x'));
        const QString type = QStringLiteral("character varying ") + QString(6 * 1024, QLatin1Char('t'));
        fx.server().script("GET", D + QStringLiteral("/columns"),
                           lp::Reply::json(QJsonObject{{"columns", QJsonArray{QJsonObject{{"table", "users"},
                                                                                        {"column", column},
                                                                                        {"type", type},
                                                                                        {"textLike", true}}}}}));
        auto m = model();
        DBCopiesCard card(fx.session.get(), m.get(), "main-db", "main-db", "postgresql");
        card.resize(720, 800);
        card.show();
        QVERIFY(waitUntil([&] { return m->copies().has_value(); }));
        card.openClone();
        DBCloneForm* form = card.form();
        QVERIFY(form);
        form->setAnon(true);
        QVERIFY(waitUntil([&] { return form->state().cols.has_value(); }));
        QTableView* view = form->columnsView();
        QAbstractItemModel* shown = view->model();
        QCOMPARE(shown->rowCount(), 1);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
        QVERIFY(table && table->tableInterface());
        // Each cell is checked twice, once for the text the model gives the view and once for the
        // name given to assistive technology, since the two are read by different routes.
        for (int c = 0; c < shown->columnCount(); ++c) {
            QVERIFY(shown->index(0, c).data(Qt::DisplayRole).toString().size() <= ShownText::HeldMost);
            QAccessibleInterface* cell = table->tableInterface()->cellAt(0, c);
            QVERIFY(cell);
            const QString name = cell->text(QAccessible::Name);
            QVERIFY2(name.size() <= ShownText::HeldMost, qPrintable(QString::number(name.size())));
        }
        QVERIFY(shown->index(0, DBCloneColumns::Name).data(Qt::AccessibleTextRole).toString().startsWith(
            QStringLiteral("users.note_x")));
        // The full name stays available under a role of its own. Rules are stored by column name,
        // so a rule set under the shortened text would not belong to the column.
        QCOMPARE(shown->index(0, DBCloneColumns::Name).data(DBCloneColumns::ColumnRole).toString(), column);

        // The strategy's menu, as a click opens it.
        view->edit(shown->index(0, DBCloneColumns::Strategy));
        auto* box = view->findChild<QComboBox*>();
        QVERIFY(box);
        // The entry is looked up by its stored value, not by the label shown, so the test does not
        // depend on wording or order.
        const int redact = box->findData(QStringLiteral("redact"));
        QVERIFY(redact >= 0);
        box->setCurrentIndex(redact);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user. It is emitted here by hand so that the editor acts as it would after a click.
        emit box->activated(redact);
        QCOMPARE(form->state().rules.strategy(QStringLiteral("users"), column), QStringLiteral("redact"));

        fx.server().clearJournal();
        form->start();
        QVERIFY(waitUntil([&] { return fx.count("POST", wire + "/clone") == 1; }));
        const QJsonArray sent = fx.sent("POST", wire + "/clone").first().json().value("anonymize").toArray();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first()["column"].toString(), column);
        QCOMPARE(sent.first()["strategy"].toString(), QStringLiteral("redact"));
    }

    void cloneWithoutAnonymisationForOtherEngines()
    {
        // This form is built directly, without a card, for a MongoDB database. Such an engine gets
        // no anonymisation, and setAnon(true) is then ignored instead of leaving a switch on that
        // the user cannot see.
        auto m = std::make_unique<DBBackupsModel>(ApiPath::fromText(QStringLiteral("/projects/acme/databases/events")), fx.session.get());
        DBCloneForm form(fx.session.get(), m.get(), "events", "mongodb", {}, {});
        QVERIFY(!form.offersAnonymisation());
        form.setAnon(true);
        QVERIFY(!form.state().anon);
        // A name of blanks alone counts as no name, because names are trimmed before use.
        form.setName(QStringLiteral(" \t "));
        QVERIFY(!form.canClone());
    }

    // ---- a row -------------------------------------------------------------------

    // The line under the name: live progress while a non-final event is in,
    // the details again once it is final (with the off-site warning), the
    // download while one runs.
    void rowLineFollowsState()
    {
        // The row is fed by hand through setBackup(), with no list, model or request behind it, so
        // each check depends only on the backup, progress and download passed in.
        DBBackupRow row;
        DBBackup b = backup(QStringLiteral("bk"), QStringLiteral("f.sql"));
        b.status = QStringLiteral("running");
        DBProgress p = progress("uploading");
        // Percentages are cut, not rounded: 61.9 shows as 61%. Sizes count 1,048,576 bytes to the
        // MB, so 5,242,880 of 10,485,760 bytes read "5.0 / 10.0 MB".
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
        // The byte counts are still set, but they are shown only for the upload phase, so the line
        // shrinks to two texts.
        p.phase = QStringLiteral("dumping"); // no upload line any more
        row.setBackup(b, p, std::nullopt);
        QCOMPARE(row.lineTexts(), (QStringList{DBBackupText::phaseLabel(QStringLiteral("dumping")), "88%"}));

        b.status = QStringLiteral("completed");
        DBProgress last = progress("failed");
        // A completed backup whose stream ended in "failed" is still usable: only its off-site
        // copy is missing. The row therefore goes back to its details, adds the warning and keeps
        // offering Restore and Download.
        last.error = QStringLiteral("bucket unreachable");
        row.setBackup(b, last, std::nullopt);
        QCOMPARE(row.lineKind(), QStringLiteral("details"));
        QVERIFY(row.lineTexts().contains(QStringLiteral("\u2022 off-site copy failed")));
        QVERIFY(row.hasButton(DBBackupRow::Button::Restore));
        QVERIFY(row.hasButton(DBBackupRow::Button::Download));
        last.error = QString();
        row.setBackup(b, last, std::nullopt);
        QVERIFY(!row.lineTexts().contains(QStringLiteral("\u2022 off-site copy failed")));

        // A running download takes over the line, and its Download button gives way to Cancel, so
        // a second download of the same backup cannot be started from the row. The fraction 0.427
        // is cut to 42%.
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
        // Checked right after showing, before the event loop has delivered the first answer, so
        // the tab must still show its spinner.
        QCOMPARE(tab->listKind(), QStringLiteral("spinner"));
        QVERIFY(waitUntil([&] { return tab->listKind() == QLatin1String("list"); }));
        QVERIFY(tab->pitrCard());
        const DBBackupRow* scheduled = tab->row("bk_main_0614");
        QVERIFY(scheduled);
        QVERIFY(scheduled->hasAutoPill());
        QVERIFY(scheduled->hasButton(DBBackupRow::Button::Restore));
        QVERIFY(scheduled->hasButton(DBBackupRow::Button::Download));
        const DBBackupRow* failed = tab->row("bk_main_0612f");
        // A failed backup has nothing to restore, so the row offers only its removal, and its line
        // gives the error.
        QVERIFY(!failed->hasButton(DBBackupRow::Button::Restore));
        QVERIFY(failed->hasButton(DBBackupRow::Button::Delete));
        QVERIFY(failed->lineTexts().contains(QStringLiteral("pg_dump: error: connection to server was lost")));
        const DBBackupRow* running = tab->row("bk_main_live");
        QVERIFY(!running->hasButton(DBBackupRow::Button::Restore));
        // This backup is running, but no progress event has come for it, so the line shows the
        // details and not a progress bar.
        QCOMPARE(running->lineKind(), QStringLiteral("details"));

        QVERIFY(tab->row("bk_main_premig"));
        tab->pressButton("bk_main_premig", DBBackupRow::Button::Delete);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete this backup?"));
        QCOMPARE(fx.confirmer.asked().last().message,
                 QStringLiteral("main-db/before-schema-migration-2026-12-10.sql.gz is deleted. This cannot be undone."));
        // Refusing the question must leave the backup in place, so the row is looked up again
        // afterwards.
        QVERIFY(fx.confirmer.answer(false));
        QVERIFY(tab->row("bk_main_premig"));

        tab->pressButton("bk_main_0614", DBBackupRow::Button::Restore);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Restore this backup into a NEW database?"));
        // A restore creates a new database and leaves the present one alone, so unlike a removal
        // its question is not marked destructive.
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
        // Two steps to the right move from the backup to its delete button. The name of the part
        // reached is checked before Return presses it, so a changed order of buttons fails there
        // and not in a wrong question.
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
        // The accessible children form one flat list: a backup's item comes first, its buttons
        // follow, and then comes the next backup. The search finds the item whose name equals the
        // row's own accessible name.
        for (int i = 0; i < a->childCount() && at < 0; ++i)
            if (a->child(i)->text(QAccessible::Name) == name)
                at = i;
        QVERIFY(at >= 0);
        QCOMPARE(a->child(at)->role(), QAccessible::ListItem);
        QAccessibleInterface* restore = nullptr;
        // Stops at the next list item. Without that limit the search could return the Restore
        // button of another backup.
        for (int i = at + 1; i < a->childCount() && a->child(i)->role() != QAccessible::ListItem; ++i)
            if (a->child(i)->text(QAccessible::Name) == QLatin1String("Restore"))
                restore = a->child(i);
        QVERIFY(restore);
        QCOMPARE(restore->role(), QAccessible::Button);
        // Presses the button through the accessibility interface, as a screen reader would, and
        // must lead to the same question as a click.
        restore->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Restore this backup into a NEW database?"));
        QVERIFY(fx.confirmer.answer(false));
    }

    // Thousands of backups: the model and the list hold every one, while
    // only the backups in view are told to assistive technology (a list that
    // exposes every backup's parts costs seconds at each read), and the keys
    // still reach the last one.
    void thousandsOfBackupsExposeOnlyTheRowsInView()
    {
        const int n = 3000;
        QJsonArray rows;
        for (int i = 0; i < n; ++i)
            rows.append(QJsonObject{{"id", QStringLiteral("bk_%1").arg(i)},
                                    {"filename", QStringLiteral("main-db/backup-%1.sql.gz").arg(i)},
                                    {"status", "completed"},
                                    {"size", 1024.0 * (i + 1)}});
        fx.server().script("GET", D + QStringLiteral("/backups"), lp::Reply::json(QJsonObject{{"backups", rows}}));
        auto tab = fx.show<DbBackupsTab>(CanvasNode(database()), {760, 900});
        QVERIFY(waitUntil([&] { return tab->listKind() == QLatin1String("list"); }));
        // The number is checked in the model here and in the list below, so a limit added to
        // either one would show.
        QCOMPARE(tab->model()->backups().size(), n);
        DBBackupRows* list = tab->list();
        QVERIFY(list);
        QCOMPARE(list->rows(), n);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        QVERIFY(a);
        // The bound is higher than that for the copies because each visible backup counts several
        // times, once for its item and once for each of its buttons.
        QVERIFY2(a->childCount() > 0 && a->childCount() < 200, qPrintable(QString::number(a->childCount())));
        bool first = false;
        for (int i = 0; i < a->childCount(); ++i)
            first = first || a->child(i)->text(QAccessible::Name) == QLatin1String("main-db/backup-0.sql.gz");
        QVERIFY(first);

        list->setFocus();
        list->setCurrentRow(0);
        // End makes row 2,999 current and has to scroll it into view. The same interface is then
        // asked again, so its children must be worked out from the present scroll position and not
        // kept from the first query.
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentRow(), n - 1);
        QVERIFY(a->childCount() > 0 && a->childCount() < 200);
        bool last = false;
        for (int i = 0; i < a->childCount(); ++i)
            last = last || a->child(i)->text(QAccessible::Name) == QLatin1String("main-db/backup-2999.sql.gz");
        QVERIFY(last);
    }

    // A pending backup without a stream makes the list reload every 4 s.
    void tabRefreshesWhileRunning()
    {
        auto tab = fx.show<DbBackupsTab>(CanvasNode(database()), {760, 900});
        QVERIFY(waitUntil([&] { return tab->listKind() == QLatin1String("list"); }));
        // The platform's samples include a backup that has not ended. Without one the tab would
        // have no reason to reload, and the count below would stay at zero.
        QVERIFY(tab->model()->anyRunning());
        fx.server().clearJournal();
        fx.timers.advance(DbBackupsTab::RefreshMs);
        QVERIFY(waitUntil([&] { return fx.count("GET", wire + "/backups") == 1; }));
    }

    void mysqlHasNoRecoveryCard()
    {
        // The type comes in mixed case and engine() gives it in lower case, so the choice of cards
        // does not depend on spelling. Point-in-time recovery is left out for this engine, while
        // the PostgreSQL tab above has the card.
        auto tab = fx.show<DbBackupsTab>(CanvasNode(database("orders-db", "MySQL")), {760, 600});
        QCOMPARE(tab->engine(), QStringLiteral("mysql"));
        QVERIFY(!tab->pitrCard());
    }
};

// Supplies main() with the application object that widgets need, then runs the private slots as
// tests. The moc include after it is required because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestDBBackups)
#include "tst_dbbackups.moc"
