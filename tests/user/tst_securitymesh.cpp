// The Security tab (bindings, the save body, what a save reply leaves on
// screen) and the Mesh tab (policy text, the name rule, relative times, check
// rows, loading, polling and the writes), against the local platform.
#include "Platform.h"
#include "kit/controls/Label.h"
#include "Server.h"
#include "State.h"
#include "TabFixture.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Fmt.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "kit/Confirmer.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/PGBanner.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/serviceconfig/MeshTab.h"
#include "kit/controls/FieldText.h"
#include "user/tabs/serviceconfig/SecurityTab.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

// Drives the two tabs as real widgets against a local server that both holds state and can be told
// to give a set reply. A test opens a tab and waits for its first load, edits it through its
// setters or key clicks, starts a load or a write, and waits on the tab's finished signal before
// it compares the screen with the server's state or request journal. The tests share one fixture,
// whose timers move only when a test advances them in the places shown here, so the saved mark and
// polling are checked without real waiting. Spies are made before the action they watch, and
// server records planted by a test are put back by that test.
class TestSecurityMesh : public QObject {
    Q_OBJECT

    TabFixture fx;

    // Returns a reference, so tests can plant records for the next load as well as read what a
    // save left behind.
    lp::NeighbourState& lpState() { return fx.state().neighbours; }

    // Returns a tab whose first load has ended, well or badly. The spy is attached before show(),
    // so a load that starts with showing cannot finish unseen.
    template <class Tab>
    std::unique_ptr<Tab> open(const QString& slug)
    {
        auto tab = std::make_unique<Tab>(fx.context(CanvasNode(TabFixture::service(slug))), fx.session.get());
        tab->resize(640, 900);
        QSignalSpy spy(tab.get(), &Tab::loadFinished);
        tab->show();
        // QVERIFY expands to a bare return, which does not compile in a function that returns a
        // pointer, so it sits in a void lambda. A timeout therefore records a failure but leaves
        // only the lambda: the tab is still returned and the test goes on.
        [&] { QVERIFY(spy.wait(kWaitMs)); }();
        return tab;
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions instead of running each one against
        // a fixture that did not start.
        QVERIFY(fx.ready());
    }

    void cleanupTestCase()
    {
        fx.end();
    }

    void init()
    {
        // Runs before each test function and each data row. The load test further down expects
        // exactly one request per path without clearing the journal itself, so it depends on this
        // reset.
        fx.reset();
    }

    // ---- Security: the tab against the platform ----------------------------

    void saveAppliesAndShowsTheMarkForAWhile()
    {
        auto tab = open<SecurityTab>(QStringLiteral("api"));
        QVERIFY(tab->form().p);
        QCOMPARE(tab->form().countriesText, QStringLiteral("RU, KP"));
        QVERIFY(!tab->geoBanner()->isVisible());
        // Lower case on purpose: the record compared below must hold RU and BY, so the text is
        // split at the comma and upper-cased on its way to the server.
        tab->setCountriesText(QStringLiteral("ru, by"));
        tab->setFlag(SecurityForm::Flag::BadBots, false);
        QSignalSpy saved(tab.get(), &SecurityTab::saveFinished);
        tab->save();
        // Checked before the event loop runs again, so save() has to set this flag itself and not
        // when the reply arrives.
        QVERIFY(tab->isSaving());
        QVERIFY(saved.wait(kWaitMs));
        QVERIFY(!tab->problem());
        QVERIFY(tab->isSaved());
        QVERIFY(tab->savedMark()->isVisible());
        const QJsonObject held = lpState().protection.value("acme/api");
        QCOMPARE(held.value("countries").toArray(), (QJsonArray{"RU", "BY"}));
        // The default of true makes a missing key fail the comparison; only a stored false passes.
        QCOMPARE(held.value("blockBadBots").toBool(true), false);
        fx.timers.advance(SecurityTab::savedMs);
        QVERIFY(!tab->isSaved());
        QVERIFY(!tab->savedMark()->isVisible());
    }

    // The countries from the record are held whole by their field: End and
    // one character save every country with the last one changed when the
    // field holds the text; a longer text is replaced by what was typed.
    void longCountriesEditedAtTheirEnd_data()
    {
        QTest::addColumn<int>("length");
        // The two rows lie on either side of 32767, the default maximum length of a QLineEdit: the
        // first text fits in the field, the second does not.
        QTest::newRow("3,000") << 3000;
        QTest::newRow("40,000") << 40000;
    }
    void longCountriesEditedAtTheirEnd()
    {
        QFETCH(int, length);
        const QJsonObject before = lpState().protection.value("acme/api");
        // Puts the original record back in its destructor, so this happens even when a failing
        // QVERIFY returns early. It is declared before the tab and so is destroyed after it.
        struct Restore {
            lp::NeighbourState& state;
            QJsonObject record;
            ~Restore() { state.protection.insert(QStringLiteral("acme/api"), record); }
        } restore{lpState(), before};
        QStringList codes;
        // Two-letter codes joined by ", " take 4n - 2 characters, and they are added in pairs. For
        // 3000, 750 codes give 2998, so one more pair makes 752 codes and 3006 characters; for
        // 40000 the loop stops at 10002 codes and 40006 characters. The last code is always KP.
        while (codes.join(QStringLiteral(", ")).size() < length)
            codes << QStringLiteral("RU") << QStringLiteral("KP");
        QJsonObject record = before;
        record.insert(QStringLiteral("countries"), QJsonArray::fromStringList(codes));
        // Has to be in place before the tab opens, since the first load is what brings the record
        // into the field.
        lpState().protection.insert(QStringLiteral("acme/api"), record);

        auto tab = open<SecurityTab>(QStringLiteral("api"));
        QLineEdit* field = tab->countriesInput();
        QVERIFY(field);
        const QString whole = codes.join(QStringLiteral(", "));
        // In the long row this must return all 40006 characters, more than the line edit takes by
        // default, so the text is read through FieldText and not from the widget.
        QCOMPARE(FieldText::value(field), whole);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_X);
        // The expected list for a text too long for the field: typing replaces all of it, which
        // leaves the single entry X. When the text fits, the key lands after the last code, so 752
        // entries are sent and the last one is KPX.
        QStringList expected = QStringList{QStringLiteral("X")};
        if (whole.size() <= 32767) {
            expected = codes;
            expected.last() += QLatin1Char('X');
        }
        fx.server().clearJournal();
        QSignalSpy saved(tab.get(), &SecurityTab::saveFinished);
        tab->save();
        QVERIFY(saved.wait(kWaitMs));
        QStringList sent;
        // Gathers the countries of every write to the protection path, so a save that sent its
        // body twice would double the list and fail the size check.
        for (const lp::Request& r : fx.server().journal())
            if (r.method != "GET" && r.target.endsWith("/protection"))
                for (const QJsonValue& v : r.json().value(QStringLiteral("countries")).toArray())
                    sent << v.toString();
        QCOMPARE(sent.size(), expected.size());
        QCOMPARE(sent, expected);
    }

    void emptySaveReplyCountsAsSuccessAndKeepsSentLists()
    {
        auto tab = open<SecurityTab>(QStringLiteral("api"));
        // Status 200 with no body brings no record to refill the form from, so the addresses
        // checked at the end can only be the ones typed here. The last argument limits the script
        // to one request.
        fx.server().script("PUT", QStringLiteral("/api/projects/acme/services/api/protection"), lp::Reply::empty(200), 1);
        tab->setIpText(QStringLiteral("10.1.1.1\n10.2.0.0/16"));
        QSignalSpy saved(tab.get(), &SecurityTab::saveFinished);
        tab->save();
        QVERIFY(saved.wait(kWaitMs));
        QVERIFY(!tab->problem());
        QVERIFY(tab->isSaved());
        QCOMPARE(tab->form().ipText, QStringLiteral("10.1.1.1\n10.2.0.0/16"));
    }

    void failedSaveKeepsEditsAndShowsServerText()
    {
        auto tab = open<SecurityTab>(QStringLiteral("api"));
        fx.server().script("PUT", QStringLiteral("/api/projects/acme/services/api/protection"),
                        lp::Reply::message(402, QStringLiteral("Edge protection needs the Pro plan.")), 1);
        tab->setCountriesText(QStringLiteral("de"));
        QSignalSpy saved(tab.get(), &SecurityTab::saveFinished);
        tab->save();
        QVERIFY(saved.wait(kWaitMs));
        QCOMPARE(tab->problem(), std::optional<QString>(QStringLiteral("Edge protection needs the Pro plan.")));
        QVERIFY(!tab->isSaved());
        // Still lower case: a failed save leaves the text as it was typed.
        QCOMPARE(tab->form().countriesText, QStringLiteral("de"));
    }

    void loadWithoutRecordShowsTheText()
    {
        // No usable record comes back for this service, yet open() waits for loadFinished, so the
        // tab has to emit that signal after a failed load too.
        auto tab = open<SecurityTab>(QStringLiteral("worker"));
        QVERIFY(!tab->form().p);
        QVERIFY(tab->stateText()->isVisible());
        QCOMPARE(tab->stateText()->text(), QStringLiteral("Failed to load protection settings."));
    }

    // ---- Mesh: rules and texts ---------------------------------------------

    void nameRule_data()
    {
        // The rows pin the rule from both sides: 1 to 63 characters, lower-case letters, digits
        // and dashes, with no dash at either end. Upper case is refused here; lowering it is the
        // job of setHostname.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << QStringLiteral("api-1") << true;
        QTest::newRow("one letter") << QStringLiteral("a") << true;
        QTest::newRow("one digit") << QStringLiteral("7") << true;
        QTest::newRow("63") << QString(63, QLatin1Char('a')) << true;
        QTest::newRow("64") << QString(64, QLatin1Char('a')) << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("leading dash") << QStringLiteral("-api") << false;
        QTest::newRow("trailing dash") << QStringLiteral("api-") << false;
        QTest::newRow("upper") << QStringLiteral("Api") << false;
        QTest::newRow("dot") << QStringLiteral("a.b") << false;
    }

    void nameRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QCOMPARE(MeshTab::nameOk(name), ok);
    }

    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("offsetSeconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("44s ago") << qint64(-44) << QStringLiteral("just now");
        QTest::newRow("soon") << qint64(30) << QStringLiteral("in a moment");
        // Minutes are rounded, not cut: 90 s is 1.5 minutes and reads 2m. In the next row 3580 s
        // is 59.67 minutes and reads 60m, so rounding up does not move the text on to 1h.
        QTest::newRow("90s ago") << qint64(-90) << QStringLiteral("2m ago");
        QTest::newRow("59m40s ago") << qint64(-3580) << QStringLiteral("60m ago");
        QTest::newRow("in 3h") << qint64(3 * 3600) << QStringLiteral("in 3h");
        QTest::newRow("59d ago") << qint64(-59 * 86400) << QStringLiteral("59d ago");
    }

    void relativeTimes()
    {
        QFETCH(qint64, offsetSeconds);
        QFETCH(QString, text);
        // A fixed UTC time keeps the results independent of the clock and time zone of the
        // machine.
        const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
        const QString at = now.addSecs(offsetSeconds).toString(Qt::ISODate);
        QCOMPARE(MeshTab::sfRel(at, now), text);
    }

    void relativeTimeEdges()
    {
        const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(MeshTab::sfRel(std::nullopt, now), QStringLiteral("—"));
        // A valid date this old is treated like a missing or unreadable one and gives a dash, not
        // a stamp.
        QCOMPARE(MeshTab::sfRel(QStringLiteral("1999-05-01T00:00:00Z"), now), QStringLiteral("—"));
        QCOMPARE(MeshTab::sfRel(QStringLiteral("nonsense"), now), QStringLiteral("—"));
        // 61 days back is shown as a full stamp, while the 59-day row above is still relative, so
        // the switch lies between the two.
        const QString far = now.addDays(-61).toString(Qt::ISODate);
        QCOMPARE(MeshTab::sfRel(far, now), Fmt::stamp(far));
    }

    void statesAndTagOptions()
    {
        QCOMPARE(MeshTab::state(QStringLiteral("waiting_cert")), std::make_pair(QStringLiteral("Getting HTTPS"), Theme::info()));
        // A state without a label of its own is shown as received, in the muted colour; only a
        // missing one becomes "unknown".
        QCOMPARE(MeshTab::state(QStringLiteral("odd")), std::make_pair(QStringLiteral("odd"), Theme::muted()));
        QCOMPARE(MeshTab::state(std::nullopt), std::make_pair(QStringLiteral("unknown"), Theme::muted()));
        // The current tag moves to the front and is not repeated, and the others keep their order.
        // With an empty list the current tag is still offered, so the selection never lacks an
        // entry.
        QCOMPARE(MeshTab::tagOptions(QStringLiteral("tag:web"), {"tag:db", "tag:server", "tag:web"}),
                 (QStringList{"tag:web", "tag:db", "tag:server"}));
        QCOMPARE(MeshTab::tagOptions(QStringLiteral("tag:server"), {}), QStringList{"tag:server"});
    }

    void checkRowsReadTheReport()
    {
        const auto report = dec::parse<SFMeshReport>(
            "{\"ok\":true,\"tailnet\":{\"ok\":false},\"tls\":{\"ok\":true,\"name\":\"a.ts.net\",\"daysLeft\":12.9},\n                \"backend\":{\"ok\":true,\"target\":\"http://127.0.0.1:3000\"}}");
        QVERIFY(report);
        const auto v = MeshTab::checkRows(*report, std::nullopt);
        QVERIFY(!v.line);
        QCOMPARE(v.rows.size(), 3); // no "names" part: no Name row
        QCOMPARE(v.rows.at(0).text, QString()); // drawn as an em dash
        // Days are cut, not rounded: 12.9 reads as 12, so the row does not promise more time than
        // is left.
        QCOMPARE(v.rows.at(1).text, QStringLiteral("a.ts.net, 12 days left"));
        QCOMPARE(v.rows.at(2).text, QStringLiteral("http://127.0.0.1:3000 answers"));
        // A part of the wrong type, here an array in place of an object, rejects the whole report
        // instead of just losing its row.
        QVERIFY(!dec::parse<SFMeshReport>("{\"names\":[]}"));
        const auto names = dec::parse<SFMeshReport>("{\"names\":{\"ok\":true,\"name\":\"api\"}}");
        QCOMPARE(MeshTab::checkRows(*names, std::nullopt).rows.last().text, QStringLiteral("Devices find api at —"));
        // Without a report there are no rows to build, so the single line carries the given
        // message, or a default text when there is none.
        QCOMPARE(*MeshTab::checkRows(std::nullopt, QStringLiteral("Deploy skipped it")).line, QStringLiteral("Deploy skipped it"));
        QCOMPARE(*MeshTab::checkRows(std::nullopt, std::nullopt).line, QStringLiteral("No check yet."));
    }

    // ---- Mesh: the tab against the platform -----------------------------------

    void loadsInParallelAndPollsEvery15Seconds()
    {
        auto tab = open<MeshTab>(QStringLiteral("storefront"));
        const MeshTab::State& s = tab->current();
        QVERIFY(s.row && s.row->mesh);
        QVERIFY(s.canAct);
        QCOMPARE(s.tags, (QStringList{"tag:internal", "tag:server"}));
        QCOMPARE(s.hostname, QStringLiteral("storefront"));
        QCOMPARE(fx.count("GET", "/api/projects/acme/mesh/services"), 1);
        QCOMPARE(fx.count("GET", "/api/projects/acme/mesh"), 1);
        QCOMPARE(fx.count("GET", "/api/projects/acme/mesh/policy"), 1);
        QSignalSpy spy(tab.get(), &MeshTab::loadFinished);
        // Stopping one millisecond short and then adding it shows that the poll fires at pollMs
        // and not before.
        fx.timers.advance(MeshTab::pollMs - 1);
        QCOMPARE(fx.count("GET", "/api/projects/acme/mesh/services"), 1);
        fx.timers.advance(1);
        QVERIFY(spy.wait(kWaitMs));
        QCOMPARE(fx.count("GET", "/api/projects/acme/mesh/services"), 2);
        // A later failure changes nothing on screen.
        fx.server().script("GET", QStringLiteral("/api/projects/acme/mesh/services"), lp::Reply::message(500, "down"), 1);
        fx.timers.advance(MeshTab::pollMs);
        // QSignalSpy::wait counts only signals emitted while it waits, so the earlier poll cannot
        // satisfy it. The failed poll must emit loadFinished as well.
        QVERIFY(spy.wait(kWaitMs));
        QVERIFY(tab->current().row);
        QVERIFY(tab->findChild<QWidget*>(QStringLiteral("turn-off")));
    }

    void firstFailureShowsProblemAndRoleDecidesForm()
    {
        // Scripted before the tab opens, because the failure has to hit the first load; with no
        // earlier data to keep, the tab shows the server's text.
        fx.server().script("GET", QStringLiteral("/api/projects/acme/mesh/services"),
                        lp::Reply::message(503, QStringLiteral("Mesh is restarting.")), 1);
        auto tab = open<MeshTab>(QStringLiteral("api"));
        QCOMPARE(tab->current().problem, std::optional<QString>(QStringLiteral("Mesh is restarting.")));
        lpState().meshRoles["acme"] = QStringLiteral("developer");
        QSignalSpy spy(tab.get(), &MeshTab::loadFinished);
        tab->load();
        QVERIFY(spy.wait(kWaitMs));
        // Put back before the checks below, since a failing check returns at once and would leave
        // the developer role for later tests.
        lpState().meshRoles["acme"] = QStringLiteral("owner");
        QVERIFY(!tab->current().problem);
        QVERIFY(!tab->current().canAct);
        // Without the right to act the button is absent, not merely disabled, so callers of
        // turnOnButton() must allow for null.
        QVERIFY(!tab->turnOnButton());
    }

    void nameIsLowerCasedAndGatesTurnOn()
    {
        auto tab = open<MeshTab>(QStringLiteral("api"));
        QVERIFY(tab->turnOnButton());
        // The name is lowered before the rule is applied, so API-1 becomes api-1 and passes,
        // although nameOk refuses capitals.
        tab->setHostname(QStringLiteral("API-1"));
        QCOMPARE(tab->current().hostname, QStringLiteral("api-1"));
        QVERIFY(tab->turnOnButton()->isEnabled());
        tab->setHostname(QStringLiteral("api-"));
        QVERIFY(!tab->turnOnButton()->isEnabled());
        QCOMPARE(tab->nameHint()->text(), QStringLiteral("Lowercase letters, digits and dashes."));
        tab->setHostname(QStringLiteral("api"));
        QCOMPARE(tab->nameHint()->text(), QStringLiteral("api.…"));
    }

    void turnOnThenCheckThenOff()
    {
        auto tab = open<MeshTab>(QStringLiteral("api"));
        // One spy serves all three actions; each wait needs a new signal, so an earlier action
        // cannot stand in for a later one.
        QSignalSpy done(tab.get(), &MeshTab::actionFinished);
        tab->setTag(QStringLiteral("tag:internal"));
        tab->ask(MeshTab::Ask::TurnOn);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Turn on Mesh for api?"));
        QCOMPARE(fx.confirmer.asked().last().message,
                 QStringLiteral("The app restarts once, without downtime. It joins the network as api with tag:internal."));
        QVERIFY(fx.confirmer.answer(true));
        // Read before the event loop turns, so busy must be set as soon as the confirmation is
        // answered.
        QVERIFY(tab->current().busy);
        QVERIFY(done.wait(kWaitMs));
        QVERIFY(!tab->current().busy);
        QCOMPARE(tab->current().note->text,
                 QStringLiteral("Mesh is on. The app restarts without downtime; the device joins in a minute or two."));
        // The row already shows mesh when actionFinished arrives, so the tab has to update it
        // before it emits the signal.
        QVERIFY(tab->current().row->mesh);
        QCOMPARE(lpState().meshAgents.value("acme/api").tag, QStringLiteral("tag:internal"));

        tab->checkNow();
        QVERIFY(done.wait(kWaitMs));
        // The check itself ran, but the device joined only just now and its report is not good, so
        // the note is a failure that quotes the reason.
        QCOMPARE(tab->current().note,
                 std::optional<SFMsg>(SFMsg{false, QStringLiteral("Something does not answer: The device is still starting.")}));

        fx.server().script("PUT", QStringLiteral("/api/projects/acme/mesh/services/api"), lp::Reply::empty(200), 1);
        tab->ask(MeshTab::Ask::TurnOff);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(done.wait(kWaitMs));
        // An empty reply counts as {}.
        QCOMPARE(tab->current().note, std::optional<SFMsg>(SFMsg{true, QStringLiteral("Mesh is off for this service.")}));
        // Removes the agent stored by turning on, so that api is without mesh again for other
        // tests.
        lpState().meshAgents.remove("acme/api");
    }

    void checkWithoutReportFails()
    {
        auto tab = open<MeshTab>(QStringLiteral("storefront"));
        QSignalSpy done(tab.get(), &MeshTab::actionFinished);
        // An empty object is a success for turning off but not here: a check without a report has
        // nothing to show, so it becomes an error that names the path without its /api prefix.
        fx.server().script("POST", QStringLiteral("/api/projects/acme/mesh/services/storefront/check"),
                        lp::Reply::json(QJsonObject{}), 1);
        // Drops the request made by the tab's first load, so the zero count at the end speaks only
        // for the check.
        fx.server().clearJournal();
        tab->checkNow();
        QVERIFY(done.wait(kWaitMs));
        QCOMPARE(tab->current().note->text,
                 QStringLiteral("The check did not run: Unexpected response from /projects/acme/mesh/services/storefront/check."));
        QCOMPARE(fx.count("GET", "/api/projects/acme/mesh/services"), 0); // no reload
    }
};

// Creates the application object the widgets need and runs the private slots in the order they are
// declared. The moc output is included below because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestSecurityMesh)
#include "tst_securitymesh.moc"
