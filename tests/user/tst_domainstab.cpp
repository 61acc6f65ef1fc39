// The Domains tab: the strict port check of the add-port sheet (pure), then
// the tab against the local platform: what it reads and how often, a failed
// read that keeps the lists, the request of every action, Return that obeys
// the disabled button, one busy key per row, and ids that must not reach a
// path. The model's tile arithmetic, add result texts and port options are
// in tst_panemodels.
#include "Platform.h"
#include "Server.h"
#include "ServiceCoreSamples.h"
#include "TabFixture.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "kit/controls/FieldText.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/StatusLine.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/servicecore/DomainRows.h"
#include "user/tabs/servicecore/DomainsTab.h"
#include "user/tabs/servicecore/SCAddPortSheet.h"
#include "kit/controls/PGCheckRow.h"
#include "core/servicecore/SCDomainsModel.h"
#include "user/tabs/servicecore/SCLine.h"
#include "user/tabs/servicecore/SCTiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// The host name is always the id plus ".acme.com", so "cd-a" becomes "cd-a.acme.com". The
// confirmation titles and the Cloudflare zone "acme.com" used below depend on that.
QJsonObject customJson(const QString& id, const QString& status, bool ssl = false)
{
    return QJsonObject{{"id", id}, {"domain", id + QStringLiteral(".acme.com")}, {"status", status}, {"sslEnabled", ssl}};
}

// S is the route pattern that scripted replies are registered under, and Base is the concrete path
// of the same service as it appears in sent requests. Scripts take S, counts take Base.
const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");
const QByteArray Base = "/api/projects/acme/services/api";

} // namespace

// One fixture, and so one local platform, serves all the tests of the class. Each test depends on
// init() to put it back to a known state.
class TestDomainsTab : public QObject {
    Q_OBJECT

    TabFixture fx;

    // Gives the platform's own state, not a copy, so a test can change it before the tab loads or
    // between two actions.
    lp::DomainsState& domains() { return fx.state().domains; }
    // The target must match whole, query string included: the uptime read is counted as
    // "/uptime?hours=168". The method matters too, since "/domains" is both read with GET and
    // added to with POST.
    int countTarget(const QByteArray& target, const QByteArray& method = "GET")
    {
        return int(fx.sentTo(method, target).size());
    }

    std::unique_ptr<DomainsTab> tab()
    {
        return fx.show<DomainsTab>(apiNode(), {620, 1600});
    }
    // The first pass is in.
    std::unique_ptr<DomainsTab> loadedTab()
    {
        // Returns null when the first pass does not arrive in time. QVERIFY cannot be used in a
        // function that returns a value, so every caller has to check the pointer itself before
        // using it.
        auto t = tab();
        if (!waitUntil([&] { return t->model().loaded; }))
            return nullptr;
        return t;
    }
    // A pass made by hand (after an action) has been applied.
    static bool idle(const DomainsTab& t)
    {
        // Covers row actions, adding a custom domain and saving a rename. It does not cover the
        // add-port sheet, which has its own isAdding(), nor a poll in progress.
        return t.model().busy.isEmpty() && !t.model().adding && !t.model().savingEdit;
    }

    // Replaces what the platform holds for workspace acme, service api, the pair that Base names.
    // It must run before the tab is shown. Without it the platform serves its sample of 3
    // generated and 5 custom domains.
    void seed(const QJsonArray& custom, const QJsonArray& ports)
    {
        lp::DomainsState::Lists l;
        l.custom = custom;
        l.ports = ports;
        domains().services.insert(QStringLiteral("acme/api"), l);
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the test functions, so none of them runs against a
        // platform that did not start.
        QVERIFY(fx.ready());
    }
    void cleanupTestCase()
    {
        fx.end();
    }
    void init()
    {
        // Runs before every test function and again before every data row. The reset comes first,
        // and the domain state and clock below are set on top of it.
        fx.reset();
        domains().services.clear();
        domains().cloudflareConnected = true;
        // Gives the platform the same time as the fixture's timers, so both sides work from one
        // clock.
        domains().fixedNow = fx.timers.now();
    }

    // --- pure ---

    void portCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Only compared for rows marked valid. The zeros in the refused rows are fillers and say
        // nothing about a result.
        QTest::addColumn<qint64>("value");
        QTest::newRow("3001") << "3001" << true << qint64(3001);
        QTest::newRow("+080") << "+080" << true << qint64(80);
        // The check is about form, not range: -1, 0 and 70000 all pass as numbers. Refusing a port
        // outside 1 to 65535 is left to the platform, as theSheetShowsARefusalAndKeepsTheFields
        // shows.
        QTest::newRow("-1") << "-1" << true << qint64(-1);
        QTest::newRow("0") << "0" << true << qint64(0);
        QTest::newRow("70000") << "70000" << true << qint64(70000);
        // The limits of a signed 64-bit number must pass, and one step beyond either of them must
        // be refused rather than wrap round or be clamped.
        QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
        QTest::newRow("overflow") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("underflow") << "-9223372036854775809" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("lone plus") << "+" << false << qint64(0);
        QTest::newRow("lone minus") << "-" << false << qint64(0);
        QTest::newRow("letter inside") << "30a1" << false << qint64(0);
        QTest::newRow("space before") << " 3001" << false << qint64(0);
        QTest::newRow("space after") << "3001 " << false << qint64(0);
        QTest::newRow("two signs") << "+-1" << false << qint64(0);
        // Unicode counts these as digits too, so a check built on QChar::isDigit() would let them
        // in. Only ASCII 0 to 9 may pass.
        QTest::newRow("arabic-indic digits") << QStringLiteral("٣٠٠١") << false << qint64(0);
        QTest::newRow("fullwidth digits") << QStringLiteral("３０") << false << qint64(0);
    }
    void portCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto v = SCAddPortSheet::portValue(text);
        // Comes before the value is read: QCOMPARE leaves the function on a mismatch, so the
        // optional is dereferenced only when it holds something.
        QCOMPARE(v.has_value(), valid);
        if (valid)
            QTEST(*v, "value");
    }

    // --- against the local platform ---

    void readsOnceThenTheListsEvery30s()
    {
        auto t = loadedTab();
        QVERIFY(t);
        QCOMPARE(countTarget(Base), 1);
        QCOMPARE(countTarget("/api/cloudflare/status"), 1);
        for (const QByteArray& suffix : {QByteArray("/domains"), QByteArray("/port-domains"), QByteArray("/uptime?hours=168")})
            QCOMPARE(countTarget(Base + suffix), 1);
        // The fake timers log each interval asked for. One request for PollMs means that a single
        // next pass has been scheduled.
        QCOMPARE(fx.timers.requested().count(DomainsTab::PollMs), 1);
        // The sample: 3 generated + 5 custom, 2 of them with a certificate.
        QCOMPARE(t->model().pub.size(), 3);
        QCOMPARE(t->model().custom.size(), 5);
        // Generated domains count as covered: 3 plus the 2 custom ones with a certificate make 5
        // of 8, which is 62.5% and is shown rounded up as 63%.
        QCOMPARE(t->tiles()->tiles().at(3).value, QStringLiteral("63%"));
        // The port chosen in advance for a new custom domain. everyActionSendsItsRequest sends
        // this same 8080 while the port menu is untouched.
        QCOMPARE(t->model().newPort, std::optional<qint64>(8080));
        QVERIFY(t->model().cfConnected);
        QCOMPARE(t->healthLine(1)->value(), QStringLiteral("9 days"));
        QCOMPARE(t->routingLine(0)->value(), QStringLiteral("api.acme.example"));
        QCOMPARE(t->dnsTargetLabel()->text(), QStringLiteral("api.acme.example"));

        fx.timers.advance(DomainsTab::PollMs);
        // The second request for PollMs is the sign that the second pass is over. Waiting for the
        // GET alone could end before its reply has been applied.
        QVERIFY(waitUntil([&] { return fx.timers.requested().count(DomainsTab::PollMs) == 2; }));
        QCOMPARE(countTarget(Base + "/domains"), 2);
        // The service itself and the Cloudflare status belong to the first load only, so their
        // counts stay at 1 while the lists go to 2.
        QCOMPARE(countTarget(Base), 1);
        QCOMPARE(countTarget("/api/cloudflare/status"), 1);
        // Destroying the tab must also cancel its poll. A timer left pending would fire for a tab
        // that no longer exists.
        t.reset();
        QCOMPARE(fx.timers.pendingCount(), 0);
    }

    void aFailedReadKeepsThePreviousLists()
    {
        auto t = loadedTab();
        QVERIFY(t);
        QCOMPARE(t->model().pub.size(), 3);
        // Two kinds of failure in one pass: an error status here, and below a 200 whose "domains"
        // is a number instead of a list. Both have to leave the old rows in place.
        fx.server().script("GET", S + QStringLiteral("/port-domains"), lp::Reply::message(500, QStringLiteral("boom")));
        fx.server().script("GET", S + QStringLiteral("/domains"), lp::Reply::raw(200, "{\"domains\": 7}"));
        fx.timers.advance(DomainsTab::PollMs);
        QVERIFY(waitUntil([&] { return fx.timers.requested().count(DomainsTab::PollMs) == 2; }));
        QCOMPARE(t->model().pub.size(), 3);
        QCOMPARE(t->model().custom.size(), 5);
        // Still 3 generated plus 5 custom from the first pass. Had either failed read been taken
        // as an empty list, the total would have dropped.
        QCOMPARE(t->tiles()->tiles().at(0).value, QStringLiteral("8"));
        QCOMPARE(t->tiles()->tiles().at(3).sub, QStringLiteral("Some need SSL"));
    }

    // With no list ever read the tile claims nothing; the first good read
    // gives it a value.
    void coverageIsAbsentUntilTheListsAreRead()
    {
        // A scripted reply answers one request and is then used up. These three spoil the first
        // pass only, and the poll further down gets the platform's normal answers.
        fx.server().script("GET", S + QStringLiteral("/port-domains"), lp::Reply::message(500, QStringLiteral("boom")));
        fx.server().script("GET", S + QStringLiteral("/domains"), lp::Reply::message(500, QStringLiteral("boom")));
        fx.server().script("GET", S + QStringLiteral("/uptime"), lp::Reply::message(500, QStringLiteral("boom")));
        auto t = loadedTab();
        // The tab counts as loaded although every list failed: the flag means that the first pass
        // has ended, not that it succeeded.
        QVERIFY(t);
        QVERIFY(t->model().custom.isEmpty() && t->model().pub.isEmpty());
        // A dash and not "0%", because a percentage would claim that domains exist and lack
        // certificates.
        QCOMPARE(t->tiles()->tiles().at(3).value, QStringLiteral("—"));
        QCOMPARE(t->tiles()->tiles().at(3).sub, QString());
        fx.timers.advance(DomainsTab::PollMs);
        QVERIFY(waitUntil([&] { return t->model().pub.size() == 3; }));
        QCOMPARE(t->tiles()->tiles().at(3).sub, QStringLiteral("Some need SSL"));
    }

    void everyActionSendsItsRequest()
    {
        // One row for each action: cd-a is pending and will be refused, cd-b is verified and so
        // ready for a certificate, and cd-c is pending until the Cloudflare record is made.
        seed(QJsonArray{customJson("cd-a", "pending"), customJson("cd-b", "verified"), customJson("cd-c", "pending")},
             QJsonArray{QJsonObject{{"id", "pd-1"}, {"domain", "web.bremlo.app"}, {"port", 3000}}});
        auto t = loadedTab();
        QVERIFY(t);
        // A copy of the rows as first loaded. The model's list changes as the actions finish,
        // while these keep their seeded order, so c.at(0) is cd-a throughout.
        const QList<SCCustomDomain> c = t->model().custom;

        t->runRowAction(c.at(0), DomainsTab::RowAction::verify);
        // Works only because the action marks its row busy before it returns. Otherwise idle()
        // would be true at once and the count below could still be 0.
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(countTarget(Base + "/domains/cd-a/verify", "POST"), 1);
        QCOMPARE(fx.sentTo("POST", Base + "/domains/cd-a/verify").at(0).body, QByteArray("{}"));
        // The platform wants a second check: the refusal is shown.
        QVERIFY(t->model().err && t->model().err->startsWith(QStringLiteral("No CNAME record found")));

        t->runRowAction(c.at(1), DomainsTab::RowAction::ssl);
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(countTarget(Base + "/domains/cd-b/ssl", "POST"), 1);
        // The refusal left by the verify above must not outlive the next action that succeeds.
        QVERIFY(!t->model().err);
        // Read from the model, since the copy in c still holds the value from before the action.
        QCOMPARE(t->model().custom.at(1).sslEnabled, std::optional<bool>(true));

        // cd-c.acme.com lies in this zone, so the platform can create its record. The zone also
        // serves the later add of app.acme.com, whose result text names it in brackets.
        domains().cloudflareZones = {QStringLiteral("acme.com")};
        t->runRowAction(c.at(2), DomainsTab::RowAction::cloudflare);
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(countTarget(Base + "/domains/cd-c/cloudflare-dns", "POST"), 1);
        // One press leads to two requests: the record is created and the domain is then verified,
        // which is why the status below is already "verified".
        QCOMPARE(countTarget(Base + "/domains/cd-c/verify", "POST"), 1);
        QCOMPARE(t->model().custom.at(2).status, std::optional<QString>(QStringLiteral("verified")));

        // Only asks. The DELETE is sent once the confirmer has answered yes, and the row leaves
        // the list when the removal has been applied, taking 3 rows to 2.
        t->askRemove(c.at(0));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Remove cd-a.acme.com?"));
        QVERIFY(fx.confirmer.asked().last().destructive);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return idle(*t) && t->model().custom.size() == 2; }));
        QCOMPARE(countTarget(Base + "/domains/cd-a", "DELETE"), 1);
        QCOMPARE(fx.sentTo("DELETE", Base + "/domains/cd-a").at(0).body, QByteArray("{}"));

        // Add, with the chosen port and the Cloudflare choice.
        t->domainField()->setText(QStringLiteral("  New.acme.com/x\t"));
        t->addDomain();
        QVERIFY(waitUntil([&] { return idle(*t) && countTarget(Base + "/domains", "POST") == 1; }));
        // The tab trims the outer spaces and the tab character but sends capitals and the path as
        // typed. Judging the host name is the platform's part, and its message ends up in err.
        QCOMPARE(fx.sentTo("POST", Base + "/domains").at(0).json(),
                 (QJsonObject{{"domain", "New.acme.com/x"}, {"cloudflareAutoDns", true}, {"port", 8080}}));
        QCOMPARE(t->model().err, std::optional<QString>(QStringLiteral(
                                     "Enter a host name such as app.example.com (lowercase, no scheme or path)")));
        QCOMPARE(t->domainField()->text(), QStringLiteral("  New.acme.com/x\t")); // kept for correction
        t->portMenu()->setCurrentIndex(0); // 3000
        t->domainField()->setText(QStringLiteral("app.acme.com"));
        t->addDomain();
        // Two rows were left after the removal, so a third means that the new domain has been read
        // back into the list.
        QVERIFY(waitUntil([&] { return idle(*t) && t->model().custom.size() == 3; }));
        QCOMPARE(fx.sentTo("POST", Base + "/domains").at(1).json(),
                 (QJsonObject{{"domain", "app.acme.com"}, {"cloudflareAutoDns", true}, {"port", 3000}}));
        QCOMPARE(t->statusLine()->done(),
                 std::optional<QString>(QStringLiteral("Domain added · Cloudflare CNAME record created — app.acme.com (acme.com)")));
        QVERIFY(t->domainField()->text().isEmpty());

        // Rename: lowercased, trimmed, onChanged, the reply's domain.
        t->openEditor(t->model().pub.at(0));
        QVERIFY(t->editField());
        QCOMPARE(t->editField()->text(), QStringLiteral("web"));
        t->editField()->selectAll();
        // Typed over the selection, so it replaces "web". The field lowers the case while typing
        // but keeps the spaces, and those are trimmed only when the prefix is sent: " Shop " shows
        // as " shop " and goes out as "shop".
        QTest::keyClicks(t->editField(), QStringLiteral(" Shop "));
        QCOMPARE(t->editField()->text(), QStringLiteral(" shop "));
        QTest::keyClick(t->editField(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return idle(*t) && countTarget(Base + "/port-domains/pd-1/rename", "PUT") == 1; }));
        QCOMPARE(fx.sentTo("PUT", Base + "/port-domains/pd-1/rename").at(0).json(), (QJsonObject{{"prefix", "shop"}}));
        QCOMPARE(t->statusLine()->done(), std::optional<QString>(QStringLiteral("Domain updated — shop.bremlo.app")));
        // The first call of onChanged in this test: none of the custom domain actions above has
        // caused one, only the rename does.
        QCOMPARE(fx.changed, 1);
        QVERIFY(!t->model().editId);

        // Add a port domain through the sheet.
        t->openAddPort();
        SCAddPortSheet* sheet = t->addPortSheet();
        QVERIFY(sheet);
        // One port domain was seeded, out of the five that are allowed.
        QCOMPARE(sheet->footerText(), QStringLiteral("1/5 domains used"));
        QVERIFY(!sheet->addButton()->isEnabled());
        // The sign is accepted by the port check and disappears with it: the request carries the
        // number 9000. The label is trimmed to "Admin".
        sheet->portField()->setText(QStringLiteral("+9000"));
        sheet->labelField()->setText(QStringLiteral("  Admin  "));
        QVERIFY(sheet->addButton()->isEnabled());
        sheet->addButton()->click();
        // Asks the tab for its sheet rather than using the pointer from above, because the sheet
        // goes away once the add succeeds. That pointer must not be used after this.
        QVERIFY(waitUntil([&] { return !t->addPortSheet() && t->model().pub.size() == 2; }));
        QCOMPARE(fx.sentTo("POST", Base + "/port-domains").at(0).json(), (QJsonObject{{"port", 9000}, {"name", "Admin"}}));
        QCOMPARE(fx.changed, 1); // adding a port domain does not reload the canvas
    }

    void theSheetShowsARefusalAndKeepsTheFields()
    {
        seed({}, {});
        auto t = loadedTab();
        QVERIFY(t);
        t->openAddPort();
        SCAddPortSheet* sheet = t->addPortSheet();
        sheet->portField()->setText(QStringLiteral("70000"));
        sheet->labelField()->setText(QStringLiteral("   "));
        sheet->add();
        // The sheet keeps its own busy flag, so idle() would not wait for this request.
        QVERIFY(waitUntil([&] { return !sheet->isAdding(); }));
        // A label of nothing but spaces is left out of the body altogether, not sent as an empty
        // name. 70000 goes out because the sheet checks only the form of the number.
        QCOMPARE(fx.sentTo("POST", Base + "/port-domains").at(0).json(), (QJsonObject{{"port", 70000}}));
        QCOMPARE(sheet->error(), std::optional<QString>(QStringLiteral("Port must be between 1 and 65535")));
        QCOMPARE(sheet->portField()->text(), QStringLiteral("70000"));
        QVERIFY(sheet->addButton()->isEnabled());
        sheet->cancelButton()->click();
        QVERIFY(waitUntil([&] { return !t->addPortSheet(); }));
        // The model's flag has to follow when the sheet is cancelled, or the two would disagree on
        // whether it is open.
        QVERIFY(!t->model().showAddPort);
    }

    void returnDoesNotAddOrRenameTwice()
    {
        seed({}, QJsonArray{QJsonObject{{"id", "pd-1"}, {"domain", "web.bremlo.app"}, {"port", 3000}}});
        auto t = loadedTab();
        QVERIFY(t);
        // Keeps the reply back until release(), so the second Return is certain to fall while the
        // first request is still open, however fast the machine is.
        auto addHold = std::make_shared<lp::Hold>();
        fx.server().script("POST", S + QStringLiteral("/domains"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"message", "ok"}}, 201), addHold));
        t->domainField()->setText(QStringLiteral("app.acme.com"));
        QTest::keyClick(t->domainField(), Qt::Key_Return);
        QVERIFY(t->model().adding);
        QVERIFY(!t->addButton()->isEnabled());
        // A key press in the field does not go through the button, so the handler itself has to
        // respect the disabled state. The count of 1 below proves that it does.
        QTest::keyClick(t->domainField(), Qt::Key_Return);
        addHold->release();
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(countTarget(Base + "/domains", "POST"), 1);
        // The scripted reply says nothing about a Cloudflare record, so the text tells the user to
        // set up DNS by hand.
        QCOMPARE(t->model().done, std::optional<QString>(QStringLiteral("Domain added — configure the DNS record")));

        // Blank: nothing is sent.
        t->domainField()->setText(QStringLiteral(" \t "));
        QVERIFY(!t->addButton()->isEnabled());
        QTest::keyClick(t->domainField(), Qt::Key_Return);
        // The flag is set during the key press, as seen with the first Return, so finding it unset
        // straight away is enough and no wait is needed.
        QVERIFY(!t->model().adding);

        auto renameHold = std::make_shared<lp::Hold>();
        fx.server().script("PUT", S + QStringLiteral("/port-domains/{id}/rename"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"domain", "shop.bremlo.app"}}), renameHold));
        t->openEditor(t->model().pub.at(0));
        t->editField()->setText(QStringLiteral("shop"));
        // setText() does not emit textEdited as typing does. Setting the prefix directly makes
        // sure that the model holds it whichever signal the tab listens to.
        t->setEditPrefix(QStringLiteral("shop"));
        QTest::keyClick(t->editField(), Qt::Key_Return);
        QVERIFY(t->model().savingEdit);
        // The editor must stay while the rename is being saved, otherwise the second Return below
        // would have no field to go to.
        QVERIFY(t->editField());
        QTest::keyClick(t->editField(), Qt::Key_Return);
        renameHold->release();
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(countTarget(Base + "/port-domains/pd-1/rename", "PUT"), 1);

        // A refused rename keeps the editor open with the typed prefix.
        fx.server().script("PUT", S + QStringLiteral("/port-domains/{id}/rename"),
                        lp::Reply::message(409, QStringLiteral("That subdomain is already taken")));
        t->openEditor(t->model().pub.at(0));
        t->setEditPrefix(QStringLiteral("taken"));
        t->saveEdit(t->model().pub.at(0));
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(t->model().err, std::optional<QString>(QStringLiteral("That subdomain is already taken")));
        // Still editing the same row, so the user can correct the prefix without opening the
        // editor again.
        QCOMPARE(t->model().editId, std::optional<QString>(QStringLiteral("pd-1")));
        QCOMPARE(t->model().editPrefix, QStringLiteral("taken"));
    }

    // A port domain's prefix from the server is held whole by the editor's
    // field: untouched, saving sends nothing. End and a key rename to the
    // whole prefix with the key when the field holds it; a longer prefix is
    // replaced by what was typed. Never a slice's "…".
    void longPrefixEditedAtItsEnd_data()
    {
        QTest::addColumn<int>("length");
        // One length on each side of 32767, the most characters a QLineEdit holds by default.
        QTest::newRow("3,000") << 3000;
        QTest::newRow("40,000") << 40000;
    }
    void longPrefixEditedAtItsEnd()
    {
        QFETCH(int, length);
        const QString prefix = QString(length, QLatin1Char('w'));
        seed({}, QJsonArray{QJsonObject{{"id", "pd-1"}, {"domain", prefix + QStringLiteral(".bremlo.app")}, {"port", 3000}}});
        auto t = loadedTab();
        QVERIFY(t);
        QCOMPARE(t->model().pub.size(), 1);
        t->openEditor(t->model().pub.at(0));
        QLineEdit* field = t->editField();
        QVERIFY(field);
        // FieldText::value gives the whole prefix even for 40,000 characters, more than the line
        // edit can hold as its own text.
        QCOMPARE(FieldText::value(field), prefix);
        QCOMPARE(t->model().editPrefix, prefix);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_X);
        // 3,000 characters fit, so the key is added and 3,001 are sent. 40,000 do not, so the
        // typed "x" replaces them and a single character is sent.
        const QString expected = prefix.size() <= 32767 ? prefix + QLatin1Char('x') : QStringLiteral("x");
        QCOMPARE(t->model().editPrefix, expected);
        QTest::keyClick(t->editField(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return idle(*t) && countTarget(Base + "/port-domains/pd-1/rename", "PUT") == 1; }));
        const QString sent = fx.sentTo("PUT", Base + "/port-domains/pd-1/rename").at(0).json().value("prefix").toString();
        // Sizes first: a shortened prefix then fails with two plain numbers instead of two very
        // long strings.
        QCOMPARE(sent.size(), expected.size());
        QCOMPARE(sent, expected);
    }

    void eachRowHasItsOwnBusyKey()
    {
        seed(QJsonArray{customJson("cd-a", "pending"), customJson("cd-b", "pending")}, {});
        auto t = loadedTab();
        QVERIFY(t);
        auto hold = std::make_shared<lp::Hold>();
        // The newest script answers first: the held one goes to the first row.
        fx.server().script("POST", S + QStringLiteral("/domains/{id}/verify"), lp::Reply::json(QJsonObject{{"verified", true}}));
        fx.server().script("POST", S + QStringLiteral("/domains/{id}/verify"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"verified", true}}), hold));
        const QList<SCCustomDomain> c = t->model().custom;
        t->runRowAction(c.at(0), DomainsTab::RowAction::verify);
        // The first request must have arrived before the second row is pressed. Otherwise cd-b
        // could take the held reply and the two rows would swap roles.
        QVERIFY(waitUntil([&] { return countTarget(Base + "/domains/cd-a/verify", "POST") == 1; }));
        t->runRowAction(c.at(1), DomainsTab::RowAction::verify);
        QVERIFY(t->model().busy.contains(QStringLiteral("cd-a")));
        // The quick one ends first and frees only its own row.
        QVERIFY(waitUntil([&] { return !t->model().busy.contains(QStringLiteral("cd-b")); }));
        // The busy state is kept by domain id, so the end of cd-b's request must not clear that of
        // cd-a.
        QVERIFY(t->model().busy.contains(QStringLiteral("cd-a")));
        // A second press on the busy row sends nothing.
        t->runRowAction(c.at(0), DomainsTab::RowAction::verify);
        hold->release();
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(countTarget(Base + "/domains/cd-a/verify", "POST"), 1);
    }

    void dataDerivedSegmentsAreRefused()
    {
        SCDomainsModel m;
        auto t = loadedTab();
        QVERIFY(t);
        // As path segments these would lead elsewhere: "/domains/.." points at the service itself,
        // and an empty id leaves only the path of the list. A DELETE must not go out for any of
        // them.
        for (const QString& id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
            SCCustomDomain d = customDomain(id, false);
            t->askRemove(d);
            // The question is still asked for such an id. The refusal comes after the yes, as an
            // error in the model and without a request.
            QVERIFY(fx.confirmer.answer(true));
            QVERIFY(waitUntil([&] { return idle(*t); }));
            QVERIFY(t->model().err.has_value());
        }
        // A later request proves the refused ones never arrived.
        sendAndWait(fx.session->api(), QStringLiteral("/projects/acme/services"));
        for (const lp::Request& r : fx.server().journal())
            QVERIFY2(r.method != "DELETE", r.target.constData());
        // The same rule for a rename: the bad id comes with an ordinary domain and prefix, so the
        // id is the only reason to refuse.
        SCPortDomain p = portDomain(QStringLiteral(".."), 3000);
        p.domain = QStringLiteral("web.bremlo.app");
        t->openEditor(p);
        t->setEditPrefix(QStringLiteral("shop"));
        t->saveEdit(p);
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QVERIFY(t->model().err.has_value());
        sendAndWait(fx.session->api(), QStringLiteral("/projects/acme/services"));
        for (const lp::Request& r : fx.server().journal())
            QVERIFY2(r.method != "PUT", r.target.constData());
    }

    // Thousands of domains of each kind: no widget per row (the buttons are
    // the tab's own few), only the rows in view are read aloud, the last
    // rows are reachable by End and their buttons press their own domain;
    // a rename of the last port domain lays the one field over its row.
    void thousandsOfDomainsArePaintedRows()
    {
        constexpr int kRows = 3000;
        QJsonArray custom, ports;
        for (int i = 0; i < kRows; ++i) {
            // Odd rows are pending and even ones verified without a certificate. The last row,
            // 2999, is therefore pending and 2998 is ready for a certificate, which the button
            // checks below rely on.
            custom.append(customJson(QStringLiteral("cd-%1").arg(i), i % 2 ? QStringLiteral("pending") : QStringLiteral("verified")));
            ports.append(QJsonObject{{"id", QStringLiteral("pd-%1").arg(i)},
                                     {"domain", QStringLiteral("web%1.bremlo.app").arg(i)},
                                     {"port", 3000}});
        }
        seed(custom, ports);
        auto t = loadedTab();
        QVERIFY(t);
        // Lets the pending layout and paint events run, so the painted counts below describe rows
        // that were really drawn.
        QCoreApplication::processEvents();
        DomainRows* pub = t->publicList();
        DomainRows* own = t->customList();
        QCOMPARE(pub->rows(), kRows);
        QCOMPARE(own->rows(), kRows);
        // Searches the whole tree of children. With a button per row the 6,000 rows would push
        // this far over the limit of 40.
        const qsizetype buttons = t->findChildren<QAbstractButton*>().size();
        QVERIFY2(buttons < 40, qPrintable(QString::number(buttons)));
        QVERIFY2(pub->paintedCount() < 200, qPrintable(QString::number(pub->paintedCount())));
        QVERIFY2(own->paintedCount() < 200, qPrintable(QString::number(own->paintedCount())));

        own->setFocus();
        QTest::keyClick(own, Qt::Key_End);
        QCOMPARE(own->currentRow(), kRows - 1);
        QCOMPARE(own->rowsInView().second, kRows - 1);
        own->pressKey(kRows - 1, QStringLiteral("remove"));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Remove cd-%1.acme.com?").arg(kRows - 1));
        // Answering no keeps all the rows, so the row numbers used below stay valid.
        QVERIFY(fx.confirmer.answer(false));
        QVERIFY(own->partOf(kRows - 1, QStringLiteral("verify")) > 0); // pending: Verify, no Issue SSL
        // partOf gives -1 when a row does not offer the named button. Row 2998 is verified, so it
        // has the ssl button in place of verify.
        QCOMPARE(own->partOf(kRows - 2, QStringLiteral("verify")), -1);
        QVERIFY(own->partOf(kRows - 2, QStringLiteral("ssl")) > 0);

        pub->setFocus();
        QTest::keyClick(pub, Qt::Key_End);
        QCOMPARE(pub->rowsInView().second, kRows - 1);
        pub->pressKey(kRows - 1, QStringLiteral("edit"));
        QCOMPARE(t->model().editId, std::optional<QString>(QStringLiteral("pd-%1").arg(kRows - 1)));
        QVERIFY(t->editField());
        QCOMPARE(t->editField()->text(), QStringLiteral("web%1").arg(kRows - 1));
        QVERIFY(t->editField()->isVisible());
        // The centre of the field must lie inside the last row's rectangle, so a field left at the
        // position of another row fails here.
        QVERIFY(pub->rowRect(kRows - 1).contains(t->editField()->geometry().center()));
        // While a row is being edited its edit button gives way to others, among them the cancel
        // pressed next.
        QCOMPARE(pub->partOf(kRows - 1, QStringLiteral("edit")), -1);
        pub->pressKey(kRows - 1, QStringLiteral("cancel"));
        QVERIFY(!t->model().editId);
        // The model drops the edit at once, but the field may go only when later events are
        // handled, hence the wait.
        QVERIFY(waitUntil([&] { return !t->editField(); }));
    }

    void cloudflareOffSendsFalseAndShowsTheTip()
    {
        // Set before the tab is shown, because the Cloudflare status is read only on the first
        // load.
        domains().cloudflareConnected = false;
        seed({}, {});
        auto t = loadedTab();
        QVERIFY(t);
        // isHidden() asks whether the widget itself was hidden, so the answer does not depend on
        // whether its parents are on screen.
        QVERIFY(t->cloudflareCheck()->isHidden());
        QVERIFY(!t->cloudflareTip()->isHidden());
        QCOMPARE(t->dnsTargetLabel()->text(), QStringLiteral("api.acme.example"));
        // The label already shows a target, but with no custom domain in the list there is no copy
        // button for it yet.
        QVERIFY(t->dnsCopyButton()->isHidden());
        t->domainField()->setText(QStringLiteral("app.acme.com"));
        t->addDomain();
        QVERIFY(waitUntil([&] { return idle(*t) && t->model().custom.size() == 1; }));
        // The choice must be sent as an explicit false. A missing key would read as undefined,
        // which is not equal to false here.
        QCOMPARE(fx.sentTo("POST", Base + "/domains").at(0).json().value("cloudflareAutoDns"), QJsonValue(false));
        // The first custom domain's target can now be copied.
        QVERIFY(!t->dnsCopyButton()->isHidden());
    }
};

// Supplies main() and the application object. The moc include after it is needed because the class
// with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestDomainsTab)
#include "tst_domainstab.moc"
