// The PR Previews tab: the expiry badge's redraw, the raw form of a
// preview's environment (pure), then the tab, its
// sheets and its card against the local platform: the enabled check, the
// list and its failures, sync, the branch picker, the request of every
// action, one busy key per preview, ids that must not reach a path, the
// environment sheet (its bodies, and a failed load that must not let a raw
// save replace the set), the domains popover and the database card. The
// model's own rules (status tones, confirmations, row items, expiry texts,
// action requests) are in tst_panemodels.
#include "WideLists.h"
#include "Platform.h"
#include "kit/ScrollRows.h"
#include <QAbstractButton>
#include "PreviewSamples.h"
#include "Server.h"
#include "TabFixture.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Session.h"
#include "kit/controls/FieldText.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/StatusLine.h"
#include "core/previews/PreviewsModel.h"
#include "core/previews/PreviewRows.h"
#include "user/tabs/previews/PreviewsTab.h"
#include "user/tabs/previews/SCBranchPicker.h"
#include "user/tabs/previews/SCPreviewDbCard.h"
#include "user/tabs/previews/SCPreviewDbModeCell.h"
#include "user/tabs/previews/SCPreviewDomainsPopover.h"
#include "user/tabs/previews/SCPreviewEnvSheet.h"
#include "user/tabs/previews/SCPreviewEnvText.h"
#include "user/tabs/previews/SCPreviewRow.h"
#include "user/tabs/previews/SCPreviewRows.h"
#include "user/tabs/servicecore/SC.h"
#include "user/tabs/servicecore/SCAddPortSheet.h"
#include "kit/controls/PGMiniButton.h"
#include "kit/controls/PGCheckRow.h"
#include "user/tabs/servicecore/SCNotice.h"
#include "user/tabs/servicecore/SCSpinner.h"
#include "kit/controls/GhostButton.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

namespace {

CanvasNode serviceNode(const QString& slug)
{
    ServiceItem s = TabFixture::service(slug);
    s.port = 8080;
    return CanvasNode(s);
}

SCPreviewEnv var(const QString& id, const QString& key, std::optional<QString> value, std::optional<bool> secret = {})
{
    return {id, key, std::move(value), secret};
}

// One entry of a raw save.
QJsonObject e(const QString& key, const QString& value, bool secret)
{
    return QJsonObject{{"key", key}, {"value", value}, {"isSecret", secret}};
}

const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");
const QByteArray Wire = "/api/projects/acme/services/api";

} // namespace

class TestPreviews : public QObject {
    Q_OBJECT

    TabFixture fx;

    lp::PreviewState& previews() { return fx.state().previews; }
    // A later request proves that none of the refused ones arrived.
    void settle() { sendAndWait(fx.session->api(), QStringLiteral("/projects/acme/services")); }

    std::unique_ptr<PreviewsTab> tab(const QString& slug = QStringLiteral("api"))
    {
        return fx.show<PreviewsTab>(serviceNode(slug), {640, 1400});
    }
    std::unique_ptr<PreviewsTab> loadedTab()
    {
        auto t = tab();
        if (!waitUntil([&] { return t->model().enabled.has_value(); }))
            return nullptr;
        return t;
    }
    static bool idle(const PreviewsTab& t)
    {
        return t.model().busy.isEmpty() && !t.model().syncing && !t.model().branchDeploying;
    }
    static const SCPreview* find(const PreviewsTab& t, qint64 n)
    {
        for (const SCPreview& p : t.model().previews)
            if (p.prNumber == n)
                return &p;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.ready());
    }
    void cleanupTestCase()
    {
        fx.end();
    }
    void init()
    {
        fx.reset();
        previews().services.clear();
        previews().fixedNow = fx.timers.now();
    }

    // --- pure ---

    // The badge reads the clock when built and again every minute.
    void expiryBadgeRedrawsEveryMinute()
    {
        const QString at = fx.timers.now().addSecs(3 * 3600 + 30).toString(Qt::ISODate);
        fx.timers.clearRequested();
        SCPreview p = preview(7);
        p.expiresAt = at;
        PreviewRows model;
        model.setLines(PreviewRows::lines({p}));
        SCPreviewRows list(&model);
        const auto shown = [&] { return list.row(7)->expiry().value_or(PreviewsModel::Expiry{}); };
        QVERIFY(list.row(7)->expiry());
        QCOMPARE(shown().text, QStringLiteral("Deleted in 3h 0m"));
        QVERIFY(!shown().warn);
        QCOMPARE(fx.timers.requested(), QList<int>{SCPreviewRows::RedrawMs});
        fx.timers.advance(59 * 1000);
        QCOMPARE(shown().text, QStringLiteral("Deleted in 3h 0m"));
        fx.timers.advance(1000);
        QCOMPARE(shown().text, QStringLiteral("Deleted in 2h 59m"));
        QVERIFY(shown().warn);
        QCOMPARE(list.parts(0).value(list.row(7)->partOf(QStringLiteral("expiry"))).tip, shown().tooltip);
        fx.timers.advance(3 * 3600 * 1000);
        QCOMPARE(shown().text, QStringLiteral("Deleting…"));
    }

    // --- the raw form of the environment ---

    void rawTextLeavesSecretsOut()
    {
        const QList<SCPreviewEnv> vars{var("1", "A", QStringLiteral("1")), var("2", "S", QStringLiteral("hidden"), true),
                                       var("3", "B", std::nullopt)};
        QCOMPARE(SCPreviewEnvText::build(vars), QStringLiteral("A=1\nS=\nB="));
        QCOMPARE(SCPreviewEnvText::build({}), QString());
    }

    void rawEntries_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QJsonArray>("entries");
        QTest::newRow("unchanged text keeps the secret")
            << "A=1\nS=" << QJsonArray{e("A", "1", false), e("S", "", true)};
        QTest::newRow("spaces around the value stay") << "  X = y " << QJsonArray{e("X", " y ", false)};
        QTest::newRow("later = stay in the value") << "A=b=c" << QJsonArray{e("A", "b=c", false)};
        QTest::newRow("blank lines and a missing key dropped")
            << "\n \t\n=x\nC=3\n" << QJsonArray{e("C", "3", false)};
        QTest::newRow("no = takes the loaded value")
            << "P" << QJsonArray{e("P", "plain", false)};
        QTest::newRow("no = and unknown") << "NEW" << QJsonArray{e("NEW", "", false)};
        QTest::newRow("a cleared value is not cleared") << "P=" << QJsonArray{e("P", "plain", false)};
        QTest::newRow("a typed value makes a secret plain") << "S=open" << QJsonArray{e("S", "open", false)};
        QTest::newRow("no comments") << "# note=1" << QJsonArray{e("# note", "1", false)};
        QTest::newRow("duplicates kept")
            << "D=1\nD=2" << QJsonArray{e("D", "1", false), e("D", "2", false)};
        QTest::newRow("keys compare exactly") << "p=" << QJsonArray{e("p", "", false)};
        QTest::newRow("empty text") << "" << QJsonArray();
    }
    void rawEntries()
    {
        QFETCH(QString, raw);
        QFETCH(QJsonArray, entries);
        const QList<SCPreviewEnv> vars{var("1", "A", QStringLiteral("0")), var("2", "S", std::nullopt, true),
                                       var("3", "P", QStringLiteral("plain"))};
        QCOMPARE(SCPreviewEnvText::entries(raw, vars), entries);
        QCOMPARE(SCPreviewEnvText::saveBody(raw, vars), (QJsonObject{{"envVariables", entries}}));
    }

    // --- the tab against the local platform ---

    void offOrUnreadableShowsTheDisabledState()
    {
        // storefront has previews switched off.
        auto t = tab(QStringLiteral("storefront"));
        QVERIFY(waitUntil([&] { return t->model().enabled.has_value(); }));
        QCOMPARE(t->model().enabled, std::optional<bool>(false));
        QVERIFY(t->disabledState()->isVisible());
        QVERIFY(!t->emptyState()->isVisible());
        QVERIFY(!t->syncButton()->isVisible());
        QCOMPARE(t->subtitle()->text(), QStringLiteral("Enable PR Previews in Settings to see previews here"));
        QVERIFY(!t->statusLine()->isVisible());
        QVERIFY(t->settingsButton());
        settle();
        QCOMPARE(fx.countTo("GET", "/api/projects/acme/services/storefront/previews"), 0);

        // A service record that cannot be read: the same, without an error.
        fx.server().script("GET", S, lp::Reply::message(500, QStringLiteral("boom")));
        auto u = tab();
        QCOMPARE(u->subtitle()->text(), QStringLiteral("Enable PR Previews in Settings to see previews here"));
        QVERIFY(u->spinner()->isVisible());
        QVERIFY(waitUntil([&] { return u->model().enabled.has_value(); }));
        QCOMPARE(u->model().enabled, std::optional<bool>(false));
        QVERIFY(!u->model().err);
        QCOMPARE(fx.countTo("GET", Wire + "/previews"), 0);
    }

    void listsRowsAndKeepsTheListOnAFailedReload()
    {
        auto t = loadedTab();
        QVERIFY(t);
        QCOMPARE(t->model().enabled, std::optional<bool>(true));
        QCOMPARE(t->subtitle()->text(), QStringLiteral("Automatic preview deployments for each PR"));
        QCOMPARE(t->model().previews.size(), 6);
        QCOMPARE(t->rowCount(), 6);
        QVERIFY(t->notice()->isVisible());
        const SCPreviewRow* running = t->row(12);
        QVERIFY(running);
        QCOMPARE(running->titleText(), QStringLiteral("PR #12"));
        for (const char* b : {"env", "domains", "extend", "open", "viewPr", "merge", "redeploy", "delete"})
            QVERIFY2(running->hasButton(QLatin1String(b)), b);
        QVERIFY(!running->hasButton(QStringLiteral("createPr")));
        QVERIFY(running->expiry());
        QCOMPARE(running->expiry()->text, QStringLiteral("Deleted in 19h 12m"));
        const SCPreviewRow* branch = t->row(9001);
        QVERIFY(branch && branch->hasButton(QStringLiteral("createPr")) && !branch->hasButton(QStringLiteral("merge")));
        const SCPreviewRow* deleted = t->row(4);
        QVERIFY(deleted && !deleted->hasButton(QStringLiteral("extend")) && deleted->expiry());

        // Open goes through the https rule.
        t->pressRowButton(12, QStringLiteral("open"));
        QCOMPARE(fx.opened, QList<QUrl>{QUrl(QStringLiteral("https://pr-12-api.bremlo.app"))});

        // A reply with a wrong type fails the reload and keeps the list.
        fx.server().script("GET", S + QStringLiteral("/previews"),
                           lp::Reply::json(QJsonObject{{"previews", QJsonArray{QJsonObject{{"id", "x"}, {"prNumber", "12"}}}}}));
        bool done = false;
        t->reload([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(t->model().err, std::optional<QString>(QStringLiteral("Unexpected response from ") + Base +
                                                        QStringLiteral("/previews.")));
        QCOMPARE(t->model().previews.size(), 6);
        // A later good reload leaves the error line in place.
        done = false;
        t->reload([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QVERIFY(t->model().err);

        // An empty reply: "No active PR previews", no notice.
        fx.server().script("GET", S + QStringLiteral("/previews"), lp::Reply::json(QJsonObject{{"previews", QJsonValue()}}));
        done = false;
        t->reload([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QVERIFY(t->emptyState()->isVisible());
        QVERIFY(!t->notice()->isVisible());
        QCOMPARE(t->rowCount(), 0);
    }

    void syncImportsThenReports()
    {
        auto t = loadedTab();
        QVERIFY(t);
        t->sync();
        QVERIFY(t->model().syncing);
        QCOMPARE(t->syncButton()->text(), QStringLiteral("Syncing…"));
        QVERIFY(!t->syncButton()->isEnabled());
        QVERIFY(waitUntil([&] { return !t->model().syncing; }));
        QCOMPARE(t->model().done, std::optional<QString>(QStringLiteral("Imported 2 pull requests")));
        QCOMPARE(t->model().previews.size(), 8);
        QCOMPARE(fx.countTo("POST", Wire + "/previews/sync"), 1);
        QCOMPARE(fx.sentTo("POST", Wire + "/previews/sync").at(0).body, QByteArray("{}"));

        // No message: the list is reloaded, no success line.
        fx.server().script("POST", S + QStringLiteral("/previews/sync"), lp::Reply::json(QJsonObject{}));
        const int reads = fx.countTo("GET", Wire + "/previews");
        t->sync();
        QVERIFY(waitUntil([&] { return !t->model().syncing; }));
        QVERIFY(!t->model().done && !t->model().err);
        QCOMPARE(fx.countTo("GET", Wire + "/previews"), reads + 1);

        // A refusal with an empty message reads as the client words it.
        fx.server().script("POST", S + QStringLiteral("/previews/sync"), lp::Reply::json(QJsonObject{{"message", ""}}, 500));
        t->sync();
        QVERIFY(waitUntil([&] { return !t->model().syncing; }));
        QCOMPARE(t->model().err, std::optional<QString>(QStringLiteral("Request failed (500).")));
        QCOMPARE(fx.countTo("GET", Wire + "/previews"), reads + 1);
    }

    void branchPickerAndDeploy()
    {
        auto t = loadedTab();
        QVERIFY(t);
        t->togglePicker();
        QVERIFY(t->picker()->isVisible());
        QVERIFY(waitUntil([&] { return !t->model().branchList.isEmpty(); }));
        QCOMPARE(t->picker()->menuEntries(), t->model().branchList);
        QVERIFY(t->picker()->menuButton()->isVisible());
        t->togglePicker();
        t->togglePicker();
        settle();
        QCOMPARE(fx.countTo("GET", Wire + "/branches"), 1);

        // Blank names cannot deploy; Return never does.
        t->setBranchInput(QStringLiteral(" \t "));
        QVERIFY(!t->picker()->deployButton()->isEnabled());
        QTest::keyClick(t->picker()->field(), Qt::Key_Return);
        t->setBranchInput(QStringLiteral("\tdevelop  "));
        QVERIFY(t->picker()->deployButton()->isEnabled());
        QTest::keyClick(t->picker()->field(), Qt::Key_Return);
        settle();
        QCOMPARE(fx.countTo("POST", Wire + "/previews/branch"), 0);

        t->picker()->deployButton()->click();
        QVERIFY(t->model().branchDeploying);
        QCOMPARE(t->picker()->deployButton()->text(), QStringLiteral("Deploying…"));
        QVERIFY(waitUntil([&] { return !t->model().branchDeploying; }));
        QCOMPARE(fx.sentTo("POST", Wire + "/previews/branch").at(0).json(), (QJsonObject{{"branch", "develop"}}));
        QCOMPARE(t->model().done, std::optional<QString>(QStringLiteral("Deploying a preview of develop")));
        QVERIFY(!t->model().pickerOpen);
        QVERIFY(t->model().branchInput.isEmpty());
        QCOMPARE(t->model().previews.size(), 7);

        // A refusal keeps the name and the panel.
        fx.server().script("POST", S + QStringLiteral("/previews/branch"),
                           lp::Reply::message(404, QStringLiteral("Branch main was not found")));
        t->togglePicker();
        t->setBranchInput(QStringLiteral("main"));
        t->deployBranch();
        QVERIFY(waitUntil([&] { return !t->model().branchDeploying; }));
        QCOMPARE(t->model().err, std::optional<QString>(QStringLiteral("Branch main was not found")));
        QCOMPARE(t->model().branchInput, QStringLiteral("main"));
        QVERIFY(t->model().pickerOpen);
    }

    // A branch picked from the server's list is held whole by the field: End
    // and one character deploy the whole name with it when the field holds
    // it; a name longer than the field holds is replaced by what was typed.
    void longBranchEditedAtItsEnd_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("3,000") << 3000;
        QTest::newRow("40,000") << 40000;
    }
    void longBranchEditedAtItsEnd()
    {
        QFETCH(int, length);
        const QString branch = QStringLiteral("feature/") + QString(length, QLatin1Char('b'));
        auto t = loadedTab();
        QVERIFY(t);
        t->togglePicker();
        settle();
        t->setBranchInput(branch); // what picking it from the menu does
        QLineEdit* field = t->picker()->field();
        QCOMPARE(FieldText::value(field), branch);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_X);
        const QString expected = branch.size() <= 32767 ? branch + QLatin1Char('x') : QStringLiteral("x");
        QCOMPARE(t->model().branchInput, expected);
        fx.server().clearJournal();
        t->picker()->deployButton()->click();
        QVERIFY(waitUntil([&] { return !t->model().branchDeploying; }));
        const QList<lp::Request> sent = fx.sentTo("POST", Wire + "/previews/branch");
        QCOMPARE(sent.size(), 1);
        const QString body = sent.first().json().value("branch").toString();
        QCOMPARE(body.size(), expected.size());
        QCOMPARE(body, expected);
    }

    void branchListFailureIsSilentAndRetried()
    {
        auto t = loadedTab();
        QVERIFY(t);
        fx.server().script("GET", S + QStringLiteral("/branches"),
                           lp::Reply::json(QJsonObject{{"branches", QJsonArray{QJsonObject{{"title", "main"}}}}}));
        t->togglePicker();
        QVERIFY(waitUntil([&] { return fx.countTo("GET", Wire + "/branches") == 1; }));
        settle();
        QVERIFY(t->model().branchList.isEmpty());
        QVERIFY(!t->picker()->menuButton()->isVisible());
        QVERIFY(!t->model().err);
        t->togglePicker();
        t->togglePicker();
        QVERIFY(waitUntil([&] { return !t->model().branchList.isEmpty(); }));
        QCOMPARE(fx.countTo("GET", Wire + "/branches"), 2);
    }

    void everyActionSendsItsRequest()
    {
        auto t = loadedTab();
        QVERIFY(t);
        // Extend and redeploy start at once, by PR number.
        t->pressRowButton(12, QStringLiteral("extend"));
        QVERIFY(t->model().busy.contains(12));
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(fx.sentTo("POST", Wire + "/previews/12/extend").size(), 1);
        QCOMPARE(fx.sentTo("POST", Wire + "/previews/12/extend").at(0).body, QByteArray("{}"));
        QCOMPARE(t->model().done, std::optional<QString>(QStringLiteral("Preview kept one more day")));
        QCOMPARE(find(*t, 12)->expiresAt, std::optional<QString>(fx.timers.now().addSecs(qint64(43.2 * 3600)).toString(Qt::ISODateWithMs)));

        t->pressRowButton(9, QStringLiteral("redeploy"));
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(find(*t, 9)->status, std::optional<QString>(QStringLiteral("building")));

        // Merge asks first; Cancel sends nothing.
        t->pressRowButton(12, QStringLiteral("merge"));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Merge PR #12 into the base branch?"));
        QCOMPARE(fx.confirmer.asked().last().confirm, QStringLiteral("Merge"));
        QVERIFY(t->model().confirm);
        QVERIFY(fx.confirmer.answer(false));
        QVERIFY(!t->model().confirm);
        settle();
        QCOMPARE(fx.countTo("POST", Wire + "/previews/12/merge"), 0);
        // An empty reply gives the tab's words, and the list is read again.
        fx.server().script("POST", S + QStringLiteral("/previews/{pr}/merge"), lp::Reply::json(QJsonObject{}));
        const int reads = fx.countTo("GET", Wire + "/previews");
        t->pressRowButton(12, QStringLiteral("merge"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(fx.sentTo("POST", Wire + "/previews/12/merge").at(0).json(), (QJsonObject{{"method", "merge"}}));
        QCOMPARE(t->model().done, std::optional<QString>(QStringLiteral("PR merged")));
        QCOMPARE(fx.countTo("GET", Wire + "/previews"), reads + 1);

        // Create PR names the branch alone.
        t->pressRowButton(9001, QStringLiteral("createPr"));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Open a GitHub PR from \"experiment/search-v2\"?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(fx.sentTo("POST", Wire + "/previews/create-pr").at(0).json(), (QJsonObject{{"branch", "experiment/search-v2"}}));
        QVERIFY(t->model().done->startsWith(QStringLiteral("Opened PR #")));

        // Redeploy refused with 402: an ordinary error line.
        fx.server().script("POST", S + QStringLiteral("/previews/{pr}/redeploy"),
                           lp::Reply::message(402, QStringLiteral("Top up first")));
        t->run(PreviewsModel::Action::redeploy, *find(*t, 15));
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(t->model().err, std::optional<QString>(QStringLiteral("Top up first")));
        QVERIFY(!t->model().done);
    }

    void deleteRemovesLocallyOrKeepsTheRow()
    {
        auto t = loadedTab();
        QVERIFY(t);
        t->pressRowButton(15, QStringLiteral("delete"));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete preview for PR #15?"));
        QVERIFY(fx.confirmer.asked().last().destructive);
        const int reads = fx.countTo("GET", Wire + "/previews");
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(fx.countTo("DELETE", Wire + "/previews/15"), 1);
        QVERIFY(!find(*t, 15));
        QVERIFY(!t->row(15));
        QVERIFY(!t->model().done && !t->model().err);
        settle();
        QCOMPARE(fx.countTo("GET", Wire + "/previews"), reads);

        fx.server().script("DELETE", S + QStringLiteral("/previews/{pr}"),
                           lp::Reply::json(QJsonObject{{"error", "Preview is locked"}}, 404));
        t->deletePreview(*find(*t, 12));
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(t->model().err, std::optional<QString>(QStringLiteral("Preview is locked")));
        QVERIFY(t->statusLine()->isShowingError());
        QVERIFY(t->row(12));
    }

    void eachPreviewHasItsOwnBusyKey()
    {
        auto t = loadedTab();
        QVERIFY(t);
        // Held until the quick one has ended.
        auto hold = std::make_shared<lp::Hold>();
        // The newest script answers first: the held one goes to PR 12.
        fx.server().script("POST", S + QStringLiteral("/previews/{pr}/extend"), lp::Reply::json(QJsonObject{{"message", "quick"}}));
        fx.server().script("POST", S + QStringLiteral("/previews/{pr}/extend"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"message", "slow"}}), hold));
        t->run(PreviewsModel::Action::extend, *find(*t, 12));
        QVERIFY(waitUntil([&] { return fx.countTo("POST", Wire + "/previews/12/extend") == 1; }));
        t->run(PreviewsModel::Action::extend, *find(*t, 15));
        QVERIFY(t->row(12)->hasButton(QStringLiteral("extend")) && !t->row(12)->isEnabled(QStringLiteral("extend")));
        QVERIFY(t->row(12)->hasButton(QStringLiteral("delete")) && !t->row(12)->isEnabled(QStringLiteral("delete")));
        QVERIFY(t->row(12)->isEnabled(QStringLiteral("env")));
        QVERIFY(t->row(9)->isEnabled(QStringLiteral("extend")));
        // The quick one ends first and frees only its own row.
        QVERIFY(waitUntil([&] { return !t->model().busy.contains(15); }));
        QVERIFY(t->model().busy.contains(12));
        QVERIFY(t->row(12)->hasButton(QStringLiteral("merge")) && !t->row(12)->isEnabled(QStringLiteral("merge")));
        QVERIFY(t->row(15)->isEnabled(QStringLiteral("extend")));
        // A second start on the busy preview sends nothing.
        t->run(PreviewsModel::Action::extend, *find(*t, 12));
        t->deletePreview(*find(*t, 12));
        hold->release();
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(fx.countTo("POST", Wire + "/previews/12/extend"), 1);
        QCOMPARE(fx.countTo("DELETE", Wire + "/previews/12"), 0);
    }

    // The painted rows: a press (pointer, keyboard or assistive technology)
    // reaches the preview the row shows when it is pressed, also after the
    // list changed under it; each row is an item carrying its texts, its
    // buttons the items after it.
    void paintedRowsReachTheirOwnPreview()
    {
        auto t = loadedTab();
        QVERIFY(t);
        SCPreviewRows* list = t->list();
        QVERIFY(list->indexOf(12) >= 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->itemRect(12, QStringLiteral("open")).center());
        QCOMPARE(fx.opened, QList<QUrl>{QUrl(QStringLiteral("https://pr-12-api.bremlo.app"))});

        // The list changes: PR 77 now sits where the first row was.
        const auto entry = [](qint64 n, const QString& title) {
            return QJsonObject{{"id", QStringLiteral("pv-%1").arg(n)},
                               {"prNumber", n},
                               {"prTitle", title},
                               {"prBranch", QStringLiteral("feature/%1").arg(n)},
                               {"prUrl", QStringLiteral("https://github.com/acme/api/pull/%1").arg(n)},
                               {"status", "running"},
                               {"commitHash", "0123456789abcdef"},
                               {"domain", QStringLiteral("pr-%1-api.bremlo.app").arg(n)}};
        };
        fx.server().script("GET", S + QStringLiteral("/previews"),
                           lp::Reply::json(QJsonObject{{"previews", QJsonArray{entry(77, "Faster login"), entry(12, "Dark mode")}}}));
        bool done = false;
        t->reload([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(list->indexOf(77), 0);
        QCOMPARE(list->indexOf(12), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->itemRect(77, QStringLiteral("open")).center());
        QCOMPARE(fx.opened.last(), QUrl(QStringLiteral("https://pr-77-api.bremlo.app")));

        // The keyboard: Down to PR 12, Right along its buttons to Open, Return.
        list->setFocus();
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 1);
        for (int i = 0; i < 8 && list->parts(1).at(list->currentPart()).name != QLatin1String("Open"); ++i)
            QTest::keyClick(list, Qt::Key_Right);
        QCOMPARE(list->parts(1).at(list->currentPart()).name, QStringLiteral("Open"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(fx.opened.last(), QUrl(QStringLiteral("https://pr-12-api.bremlo.app")));

        // The domains popover opens under the painted button.
        t->pressRowButton(12, QStringLiteral("domains"));
        SCPreviewDomainsPopover* pop = t->domainsPopover();
        QVERIFY(pop);
        const QRect button = list->itemRect(12, QStringLiteral("domains"));
        // Just below the button (the window system may add its frame).
        const QPoint under = list->viewport()->mapToGlobal(QPoint(button.left(), button.bottom() + 1));
        QVERIFY2(pop->geometry().top() >= under.y() && pop->geometry().top() <= under.y() + 12,
                 qPrintable(QStringLiteral("%1 vs %2").arg(pop->geometry().top()).arg(under.y())));
        QVERIFY(waitUntil([&] { return !pop->isLoading(); }));
        pop->hide();

        // Assistive technology: PR 12's item with its texts, then its buttons.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        QVERIFY(a);
        int at = -1;
        for (int i = 0; i < a->childCount() && at < 0; ++i)
            if (a->child(i)->role() == QAccessible::ListItem && a->child(i)->text(QAccessible::Name) == QLatin1String("PR #12"))
                at = i;
        QVERIFY(at >= 0);
        QCOMPARE(a->child(at)->text(QAccessible::Description),
                 QStringLiteral("running, Dark mode, feature/12, 0123456"));
        QAccessibleInterface* redeploy = nullptr;
        for (int i = at + 1; i < a->childCount() && a->child(i)->role() != QAccessible::ListItem; ++i)
            if (a->child(i)->text(QAccessible::Name) == QLatin1String("Redeploy"))
                redeploy = a->child(i);
        QVERIFY(redeploy);
        QCOMPARE(redeploy->role(), QAccessible::Button);
        fx.server().clearJournal();
        redeploy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(waitUntil([&] { return idle(*t); }));
        QCOMPARE(fx.countTo("POST", Wire + "/previews/12/redeploy"), 1);
        QCOMPARE(fx.countTo("POST", Wire + "/previews/77/redeploy"), 0);

    }

    // Texts of a mebibyte in the list: the row holds, measures and names only
    // bounded slices of them, while a press still acts on the whole preview.
    void aRowHoldsSlicesOfHugeTexts()
    {
        const QString huge = QString(1 << 20, QLatin1Char('x')) + QStringLiteral("\nend");
        const auto entry = [&](qint64 n, bool pr) {
            QJsonObject o{{"id", QStringLiteral("pv-%1").arg(n)}, {"prNumber", n},     {"prTitle", huge},
                          {"prBranch", huge},                     {"status", huge},    {"commitHash", huge},
                          {"domain", QStringLiteral("pr-%1-api.bremlo.app").arg(n)}};
            if (pr)
                o.insert("prUrl", QStringLiteral("https://github.com/acme/api/pull/%1").arg(n));
            return o;
        };
        auto t = loadedTab();
        QVERIFY(t);
        fx.server().script("GET", S + QStringLiteral("/previews"),
                           lp::Reply::json(QJsonObject{{"previews", QJsonArray{entry(77, true), entry(78, false)}}}));
        bool done = false;
        t->reload([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->row(78)->preview().prBranch, std::optional<QString>(huge));
        const qsizetype most = 2 * ShownText::HeldMost + 16;
        SCPreviewRows* list = t->list();
        for (int row = 0; row < t->rowCount(); ++row) {
            const SCPreviewRow& r = *t->row(t->lines().at(row).preview.prNumber);
            QVERIFY2(r.titleText().size() <= most, qPrintable(QString::number(r.titleText().size())));
            QVERIFY2(r.badgeText().size() <= most, qPrintable(QString::number(r.badgeText().size())));
            const int at = list->indexOf(r.prNumber());
            for (const PaintedRows::Part& part : list->parts(at)) {
                QVERIFY2(part.name.size() <= most && part.tip.size() <= most, qPrintable(part.name.left(40)));
                // The description joins four slices.
                QVERIFY2(part.description.size() <= 4 * most, qPrintable(QString::number(part.description.size())));
            }
        }
        QVERIFY(t->row(78)->titleText().startsWith(QStringLiteral("Branch: xxx")));
        // A press reaches the preview with its whole texts.
        t->pressRowButton(78, QStringLiteral("createPr"));
        QVERIFY(t->model().confirm);
        QCOMPARE(t->model().confirm->preview.prBranch, std::optional<QString>(huge));
    }

    void domainsPopoverListsDeletesAndHandsBackAdd()
    {
        auto t = loadedTab();
        QVERIFY(t);
        t->pressRowButton(12, QStringLiteral("domains"));
        QCOMPARE(t->model().domainsFor, std::optional<qint64>(12));
        SCPreviewDomainsPopover* pop = t->domainsPopover();
        QVERIFY(pop);
        QVERIFY(waitUntil([&] { return !pop->isLoading(); }));
        QCOMPARE(pop->countText(), QStringLiteral("DOMAINS (2/5)"));
        const QList<SCPreviewDomain> ds = pop->domains();
        QCOMPARE(ds.size(), 2);
        QVERIFY(ds.at(0).isMain == true);
        QVERIFY(!pop->itemButton(ds.at(0).id, QStringLiteral("delete")));
        QVERIFY(pop->itemButton(ds.at(1).id, QStringLiteral("delete")));
        QVERIFY(pop->addButton()->isEnabled());

        // The inline confirmation moves; Cancel sends nothing.
        pop->askDelete(ds.at(1).id);
        QVERIFY(pop->itemButton(ds.at(1).id, QStringLiteral("confirm")));
        pop->itemButton(ds.at(1).id, QStringLiteral("cancel"))->click();
        QVERIFY(!pop->confirmDelete());
        pop->askDelete(ds.at(1).id);
        pop->itemButton(ds.at(1).id, QStringLiteral("confirm"))->click();
        QVERIFY(waitUntil([&] { return pop->domains().size() == 1; }));
        QCOMPARE(fx.countTo("DELETE", Wire + "/previews/12/domains/" + ds.at(1).id.toUtf8()), 1);

        // An id from the server that would climb out of the path is refused.
        SCPreviewDomain bad = ds.at(1);
        bad.id = QStringLiteral("..");
        pop->remove(bad);
        QVERIFY(waitUntil([&] { return !pop->isDeleting(QStringLiteral("..")); }));
        QVERIFY(pop->error());
        settle();
        for (const lp::Request& r : fx.server().journal())
            QVERIFY2(!(r.method == "DELETE" && !r.target.contains("/domains/pvd-")), r.target.constData());

        // Add closes the popover and opens the sheet for the same preview.
        pop->addButton()->click();
        QVERIFY(!t->model().domainsFor);
        QCOMPARE(t->model().addDomainFor, std::optional<qint64>(12));
        SCAddPortSheet* sheet = t->addPortSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Add Domain for PR #12"));
        QVERIFY(sheet->footerText().isEmpty());
        // Return in the port field sends nothing: the sheet has no shortcut.
        sheet->portField()->setText(QStringLiteral("3001"));
        sheet->labelField()->setText(QStringLiteral("  Admin  "));
        QTest::keyClick(sheet->portField(), Qt::Key_Return);
        settle();
        QCOMPARE(fx.countTo("POST", Wire + "/previews/12/domains"), 0);
        sheet->addButton()->click();
        QVERIFY(waitUntil([&] { return !t->addPortSheet(); }));
        QCOMPARE(fx.sentTo("POST", Wire + "/previews/12/domains").at(0).json(), (QJsonObject{{"port", 3001}, {"name", "Admin"}}));
        QCOMPARE(t->model().done, std::optional<QString>(QStringLiteral("Domain added.")));
        QVERIFY(!t->model().addDomainFor);
    }

    void popoverFullAndFailedLoad()
    {
        // Five domains: Add is off; a failed load reads as none.
        QJsonArray five;
        for (int i = 0; i < 5; ++i)
            five.append(QJsonObject{{"id", QStringLiteral("d%1").arg(i)}, {"domain", QStringLiteral("d%1.bremlo.app").arg(i)}});
        fx.server().script("GET", S + QStringLiteral("/previews/{pr}/domains"), lp::Reply::json(QJsonObject{{"domains", five}}));
        SCPreviewDomainsPopover full(fx.session->api(), ApiPath::fromText(Base + QStringLiteral("/previews/12")), fx.session.get(), {});
        QVERIFY(waitUntil([&] { return !full.isLoading(); }));
        QCOMPARE(full.countText(), QStringLiteral("DOMAINS (5/5)"));
        QVERIFY(!full.addButton()->isEnabled());

        fx.server().script("GET", S + QStringLiteral("/previews/{pr}/domains"), lp::Reply::message(500, QStringLiteral("x")));
        SCPreviewDomainsPopover failed(fx.session->api(), ApiPath::fromText(Base + QStringLiteral("/previews/12")), fx.session.get(), {});
        QVERIFY(waitUntil([&] { return !failed.isLoading(); }));
        QCOMPARE(failed.countText(), QStringLiteral("DOMAINS (0/5)"));
        QVERIFY(!failed.error());
        QVERIFY(failed.addButton()->isEnabled());
    }

    // --- the environment sheet ---

    // Thousands of variables: the sheet paints them (no widget per
    // variable), reads aloud only the rows in view, and reaches the last
    // one by End, whose delete asks about that variable.
    void envSheetOfThousandsOfVariables()
    {
        constexpr int kRows = 3000;
        const WideLists wide(fx.platform(), kRows);
        SCPreviewEnvSheet sheet(fx.session->api(), ApiPath::fromText(Base + QStringLiteral("/previews/12")), 12,
                                fx.session.get(), {});
        sheet.show();
        QVERIFY(waitUntil([&] { return !sheet.isLoading(); }));
        QCOMPARE(sheet.vars().size(), kRows);
        QCoreApplication::processEvents();
        const qsizetype buttons = sheet.findChildren<QAbstractButton*>().size();
        QVERIFY2(buttons < 20, qPrintable(QString::number(buttons)));
        ScrollRows* rows = sheet.rows();
        QCOMPARE(rows->rows(), kRows);
        QVERIFY2(rows->paintedCount() < 100, qPrintable(QString::number(rows->paintedCount())));
        rows->setFocus();
        QTest::keyClick(rows, Qt::Key_End);
        QCOMPARE(rows->currentRow(), kRows - 1);
        QCOMPARE(rows->rowsInView().second, kRows - 1);
        const SCPreviewEnv last = sheet.vars().last();
        QVERIFY(sheet.pressRowButton(last.id, QStringLiteral("delete")));
        QCOMPARE(sheet.confirmDelete().value_or(SCPreviewEnv{}).id, last.id);
    }

    void envSheetListsAddsAndDeletes()
    {
        auto t = loadedTab();
        QVERIFY(t);
        t->pressRowButton(12, QStringLiteral("env"));
        QCOMPARE(t->model().envFor, std::optional<qint64>(12));
        SCPreviewEnvSheet* sheet = t->envSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Environment Variables - PR #12"));
        QVERIFY(waitUntil([&] { return !sheet->isLoading(); }));
        const QList<SCPreviewEnv> vars = sheet->vars();
        QCOMPARE(vars.size(), 4);
        const SCPreviewEnv secret = vars.at(0);
        QVERIFY(secret.secret() && !secret.value);
        QCOMPARE(sheet->shownValue(secret.id), QStringLiteral("••••••••"));
        QVERIFY(sheet->pressRowButton(secret.id, QStringLiteral("eye")));
        QCOMPARE(sheet->shownValue(secret.id), QString());
        QVERIFY(sheet->pressRowButton(secret.id, QStringLiteral("eye")));
        QCOMPARE(sheet->shownValue(secret.id), QStringLiteral("••••••••"));

        // Keys are typed in capitals; a value is needed, also for a secret.
        QTest::keyClicks(sheet->keyField(), QStringLiteral("straße"));
        QCOMPARE(sheet->keyField()->text(), QStringLiteral("STRASSE"));
        QCOMPARE(sheet->keyField()->cursorPosition(), 7);
        sheet->keyField()->clear();
        QTest::keyClicks(sheet->keyField(), QStringLiteral("db_url"));
        QCOMPARE(sheet->keyField()->text(), QStringLiteral("DB_URL"));
        sheet->secretCheck()->click();
        QVERIFY(!sheet->addButton()->isEnabled());
        QCOMPARE(sheet->valueField()->echoMode(), QLineEdit::Password);
        sheet->valueField()->setText(QStringLiteral(" postgres://x "));
        QVERIFY(sheet->addButton()->isEnabled());
        sheet->addButton()->click();
        QVERIFY(sheet->isSaving());
        QVERIFY(!sheet->addButton()->isEnabled());
        QVERIFY(waitUntil([&] { return !sheet->isSaving(); }));
        QCOMPARE(fx.sentTo("POST", Wire + "/previews/12/env").at(0).json(),
                 (QJsonObject{{"key", "DB_URL"}, {"value", " postgres://x "}, {"isSecret", true}}));
        QCOMPARE(sheet->vars().size(), 5);
        QVERIFY(sheet->keyField()->text().isEmpty() && sheet->valueField()->text().isEmpty());
        QVERIFY(!sheet->secretCheck()->isChecked());

        // A refused add keeps the fields.
        sheet->keyField()->setText(QStringLiteral("NODE_ENV"));
        sheet->valueField()->setText(QStringLiteral("x"));
        sheet->add();
        QVERIFY(waitUntil([&] { return !sheet->isSaving(); }));
        QCOMPARE(sheet->error(), std::optional<QString>(QStringLiteral("NODE_ENV already exists.")));
        QCOMPARE(sheet->keyField()->text(), QStringLiteral("NODE_ENV"));

        // Delete asks, then removes the row without a reload.
        const SCPreviewEnv plain = sheet->vars().at(1);
        QVERIFY(sheet->pressRowButton(plain.id, QStringLiteral("delete")));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete ") + plain.key + QStringLiteral("?"));
        const int reads = fx.countTo("GET", Wire + "/previews/12/env");
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return sheet->vars().size() == 4; }));
        QCOMPARE(fx.countTo("DELETE", Wire + "/previews/12/env/" + plain.id.toUtf8()), 1);
        QCOMPARE(fx.countTo("GET", Wire + "/previews/12/env"), reads);

        // An id that would climb out of the path never reaches the server.
        SCPreviewEnv bad = plain;
        bad.id = QStringLiteral(".");
        sheet->remove(bad);
        QVERIFY(waitUntil([&] { return sheet->error().has_value() && sheet->error() != QStringLiteral("NODE_ENV already exists."); }));
        settle();
        QCOMPARE(fx.countTo("DELETE", Wire + "/previews/12/env"), 0);
        QCOMPARE(fx.countTo("DELETE", Wire + "/previews/12/env/."), 0);

        // Close hands the sheet back.
        sheet->closeButton()->click();
        QVERIFY(waitUntil([&] { return !t->envSheet(); }));
        QVERIFY(!t->model().envFor);
    }

    void envRawSaveKeepsSecrets()
    {
        SCPreviewEnvSheet sheet(fx.session->api(), ApiPath::fromText(Base + QStringLiteral("/previews/12")), 12, fx.session.get(), {});
        QVERIFY(waitUntil([&] { return !sheet.isLoading(); }));
        QVERIFY(sheet.canEditRaw());
        sheet.showRaw();
        QVERIFY(sheet.isRaw());
        QCOMPARE(sheet.rawText(), QStringLiteral("DATABASE_URL=\nNODE_ENV=preview\nFEATURE_INVOICE_EXPORT=on\nSTRIPE_SECRET_KEY="));
        sheet.setRawText(sheet.rawText() + QStringLiteral("\nLOG_LEVEL=debug"));
        sheet.saveButton()->click();
        QVERIFY(waitUntil([&] { return !sheet.isSaving(); }));
        QVERIFY(!sheet.error());
        QVERIFY(!sheet.isRaw());
        const QJsonObject body = fx.sentTo("PUT", Wire + "/previews/12/env").at(0).json();
        QCOMPARE(body.value("envVariables").toArray().size(), 5);
        QCOMPARE(body.value("envVariables").toArray().at(0).toObject(),
                 (QJsonObject{{"key", "DATABASE_URL"}, {"value", ""}, {"isSecret", true}}));
        QCOMPARE(sheet.vars().size(), 5);
        // The platform kept the secret's value.
        const QJsonArray stored =
            previews().services.value(QStringLiteral("acme/api")).previews.at(0).toObject().value("env").toArray();
        QCOMPARE(stored.at(0).toObject().value("value").toString(),
                 QStringLiteral("postgres://preview:s3cret@main-db.internal:5432/pr_12"));

        // A refused save keeps the text and the raw mode.
        fx.server().script("PUT", S + QStringLiteral("/previews/{pr}/env"), lp::Reply::message(400, QStringLiteral("Entry 1: bad")));
        sheet.showRaw();
        sheet.setRawText(QStringLiteral("A=1"));
        sheet.saveRaw();
        QVERIFY(waitUntil([&] { return !sheet.isSaving(); }));
        QCOMPARE(sheet.error(), std::optional<QString>(QStringLiteral("Entry 1: bad")));
        QVERIFY(sheet.isRaw());
        QCOMPARE(sheet.rawText(), QStringLiteral("A=1"));
    }

    // A raw text with a line of a mebibyte is kept and saved whole, and the
    // editor does not lay that line out (it holds it unshown).
    void envRawKeepsAHugeLineWhole()
    {
        SCPreviewEnvSheet sheet(fx.session->api(), ApiPath::fromText(Base + QStringLiteral("/previews/12")), 12, fx.session.get(), {});
        QVERIFY(waitUntil([&] { return !sheet.isLoading(); }));
        sheet.showRaw();
        const QString huge = QString(1 << 20, QLatin1Char('v'));
        sheet.setRawText(sheet.rawText() + QStringLiteral("\nBIG=") + huge);
        QVERIFY(sheet.rawText().endsWith(QStringLiteral("\nBIG=") + huge));
        auto* editor = sheet.findChild<QPlainTextEdit*>(QStringLiteral("rawEditor"));
        QVERIFY(editor);
        QVERIFY2(editor->document()->characterCount() < 1000, qPrintable(QString::number(editor->document()->characterCount())));
        sheet.saveButton()->click();
        QVERIFY(waitUntil([&] { return !sheet.isSaving(); }));
        const QJsonArray sent = fx.sentTo("PUT", Wire + "/previews/12/env").last().json().value("envVariables").toArray();
        QCOMPARE(sent.last().toObject().value("key").toString(), QStringLiteral("BIG"));
        QCOMPARE(sent.last().toObject().value("value").toString(), huge);
    }

    // After a failed load the list in hand is not the server's: a raw save
    // would replace every variable with what was typed.
    void aFailedLoadCannotReplaceTheSet()
    {
        fx.server().script("GET", S + QStringLiteral("/previews/{pr}/env"), lp::Reply::message(503, QStringLiteral("Try later")));
        SCPreviewEnvSheet sheet(fx.session->api(), ApiPath::fromText(Base + QStringLiteral("/previews/12")), 12, fx.session.get(), {});
        QVERIFY(waitUntil([&] { return !sheet.isLoading(); }));
        QCOMPARE(sheet.error(), std::optional<QString>(QStringLiteral("Try later")));
        QVERIFY(sheet.vars().isEmpty());
        QVERIFY(!sheet.rawButton()->isEnabled());
        QVERIFY(!sheet.canSaveRaw());
        sheet.showRaw();
        QVERIFY(!sheet.isRaw());
        sheet.setRawText(QStringLiteral("ONLY=this"));
        sheet.saveRaw();
        QVERIFY(!sheet.saveButton()->isEnabled());
        settle();
        QCOMPARE(fx.countTo("PUT", Wire + "/previews/12/env"), 0);

        // A successful load (after an add) makes the raw editor available again.
        sheet.keyField()->setText(QStringLiteral("NEW_KEY"));
        sheet.valueField()->setText(QStringLiteral("1"));
        sheet.add();
        QVERIFY(waitUntil([&] { return !sheet.isSaving(); }));
        QVERIFY(sheet.canSaveRaw());
        QVERIFY(sheet.rawButton()->isEnabled());
        QCOMPARE(sheet.vars().size(), 5);
    }

    // --- the database card ---

    void databaseCardChoosesAndReverts()
    {
        SCPreviewDbCard card(Base, fx.session.get());
        QVERIFY(!card.isLoaded());
        QVERIFY(waitUntil([&] { return card.isLoaded(); }));
        QVERIFY(card.isCardShown());
        QCOMPARE(card.mode(), QStringLiteral("readonly"));
        QCOMPARE(card.sourceId(), QString());
        QCOMPARE(card.sourceMenu()->currentText(), QStringLiteral("Detect from the service's variables"));
        QCOMPARE(card.sourceMenu()->itemText(1), QStringLiteral("main-db (postgresql)"));
        QVERIFY(card.modeCell(QStringLiteral("readonly"))->isEnabled());
        QVERIFY(card.sourceMenu()->isVisibleTo(&card));
        QVERIFY(!card.cloneNote()->isVisibleTo(&card));

        card.chooseSource(QStringLiteral("db-main"));
        QVERIFY(waitUntil([&] { return !card.isSaving(); }));
        QCOMPARE(fx.sentTo("PUT", Wire + "/preview-db").at(0).json(), (QJsonObject{{"sourceId", "db-main"}}));
        QCOMPARE(card.sourceId(), QStringLiteral("db-main"));
        card.chooseSource(QString());
        QVERIFY(waitUntil([&] { return !card.isSaving(); }));
        QCOMPARE(fx.sentTo("PUT", Wire + "/preview-db").at(1).json(), (QJsonObject{{"sourceId", QJsonValue()}}));

        card.modeCell(QStringLiteral("shared"))->click();
        QCOMPARE(card.mode(), QStringLiteral("shared")); // applied at once
        QVERIFY(waitUntil([&] { return !card.isSaving(); }));
        QCOMPARE(fx.sentTo("PUT", Wire + "/preview-db").at(2).json(), (QJsonObject{{"mode", "shared"}}));

        // A refused change returns to the previous choice with the server's words.
        fx.server().script("PUT", S + QStringLiteral("/preview-db"), lp::Reply::message(409, QStringLiteral("Busy copying")));
        card.chooseMode(QStringLiteral("readonly"));
        QVERIFY(waitUntil([&] { return !card.isSaving(); }));
        QCOMPARE(card.mode(), QStringLiteral("shared"));
        QCOMPARE(card.error(), std::optional<QString>(QStringLiteral("Busy copying")));
        fx.server().script("PUT", S + QStringLiteral("/preview-db"), lp::Reply::json(QJsonObject{{"message", ""}}, 500));
        card.chooseSource(QStringLiteral("db-main"));
        QCOMPARE(card.sourceId(), QStringLiteral("db-main")); // shown at once
        QVERIFY(waitUntil([&] { return !card.isSaving(); }));
        QCOMPARE(card.sourceId(), QString());
        QCOMPARE(card.error(), std::optional<QString>(QStringLiteral("Request failed (500).")));
    }

    void databaseCardTakesNoRoomWithoutChoices()
    {
        fx.server().script("GET", S + QStringLiteral("/preview-db"),
                           lp::Reply::json(QJsonObject{{"supported", true}, {"databases", QJsonArray()}}));
        SCPreviewDbCard none(Base, fx.session.get());
        QVERIFY(waitUntil([&] { return none.isLoaded(); }));
        QVERIFY(!none.isCardShown());
        QVERIFY(none.isHidden());

        fx.server().script("GET", S + QStringLiteral("/preview-db"), lp::Reply::json(QJsonObject{{"message", ""}}, 500));
        SCPreviewDbCard failed(Base, fx.session.get());
        QVERIFY(waitUntil([&] { return failed.isLoaded(); }));
        QCOMPARE(failed.error(), std::optional<QString>(QStringLiteral("Request failed (500).")));
        QVERIFY(!failed.isCardShown());
        QVERIFY(!failed.isHidden());

        // Without a Pro plan "clone" is locked and says so.
        fx.server().script("GET", S + QStringLiteral("/preview-db"),
                           lp::Reply::json(QJsonObject{{"supported", true}, {"mode", "clone"},
                                                       {"databases", QJsonArray{QJsonObject{{"id", "d1"}, {"name", "pg"}}}}}));
        SCPreviewDbCard locked(Base, fx.session.get());
        QVERIFY(waitUntil([&] { return locked.isLoaded(); }));
        QVERIFY(locked.isLocked(QStringLiteral("clone")));
        QVERIFY(!locked.modeCell(QStringLiteral("clone"))->isEnabled());
        QVERIFY(locked.cloneNote()->isVisibleTo(&locked));
        QCOMPARE(static_cast<SCPreviewDbModeCell*>(locked.modeCell(QStringLiteral("clone")))->body(),
                 QStringLiteral("Each PR gets an anonymised copy, deleted when the PR closes. Pro plan."));
        locked.chooseMode(QStringLiteral("clone"));
        QVERIFY(!locked.isSaving());

        fx.server().script("GET", S + QStringLiteral("/preview-db"),
                           lp::Reply::json(QJsonObject{{"supported", true}, {"pro", true},
                                                       {"databases", QJsonArray{QJsonObject{{"id", "d9"}}}}}));
        SCPreviewDbCard pro(Base, fx.session.get());
        QVERIFY(waitUntil([&] { return pro.isLoaded(); }));
        QCOMPARE(pro.mode(), QStringLiteral("shared"));
        QVERIFY(!pro.isLocked(QStringLiteral("clone")));
        QCOMPARE(pro.sourceMenu()->itemText(1), QStringLiteral("d9 ()"));
    }
};

QTEST_MAIN(TestPreviews)
#include "tst_previews.moc"
