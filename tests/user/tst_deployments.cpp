// The Deployments tab against the local platform: the keyed refresh loop
// with hand-driven timers, deploy and re-deploy with their confirmations,
// busy keys and the 402 alert, and the build-log sheet. The model's pure
// rules (query, branch menu, tiles, pipeline, badges, compare address) are
// in tst_panemodels.
#include "DrawnText.h"
#include "Platform.h"
#include "Server.h"
#include "State.h"
#include "ServiceCoreSamples.h"
#include "TabFixture.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "kit/Confirmer.h"
#include "kit/ShownText.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/PGSelect.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/LogBox.h"
#include "kit/feedback/StatusLine.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/servicecore/DeploymentsTab.h"
#include "kit/feedback/PGTag.h"
#include "user/tabs/servicecore/SCDeploymentRow.h"
#include "user/tabs/servicecore/SCDeploymentRows.h"
#include "core/servicecore/SCDeploymentItems.h"
#include "core/servicecore/SCDeploymentsModel.h"
#include "user/tabs/servicecore/SCLogSheet.h"
#include "kit/controls/PGMiniButton.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QtTest>

#include <memory>

using M = SCDeploymentsModel;

namespace {

CanvasNode service(const QString& slug = QStringLiteral("api"))
{
    ServiceItem s = TabFixture::service(slug);
    s.status = QStringLiteral("running");
    return CanvasNode(s);
}

const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");
const QString ListPattern = S + QStringLiteral("/deployments");

// `n` deployments as a server that ignores the limit sends them, each with
// an id and a message of its own ("dep-0" first). Every fourth is building;
// the last one failed, so its action is "Re-run".
QJsonArray manyDeployments(int n, int from = 0)
{
    static const char* const statuses[] = {"success", "failed", "building", "success"};
    QJsonArray out;
    for (int i = from; i < from + n; ++i) {
        QJsonObject d{{"id", QStringLiteral("dep-%1").arg(i)},
                      {"status", i == from + n - 1 ? "failed" : statuses[i % 4]},
                      {"commitHash", QStringLiteral("%1").arg(0xa000000 + i, 7, 16)},
                      {"commitMessage", QStringLiteral("Change %1").arg(i)},
                      {"branch", "main"},
                      {"author", "dana"},
                      {"environment", "production"},
                      {"durationSec", 42 + i % 60},
                      {"createdAt", "2026-12-01T10:00:00.000Z"}};
        if (i == 3)
            d.insert("isActive", true);
        out.append(d);
    }
    return out;
}

} // namespace

class TestDeployments : public QObject {
    Q_OBJECT

    TabFixture fx;

    QList<QByteArray> listTargets()
    {
        QList<QByteArray> out;
        for (const lp::Request& r : fx.server().journal())
            if (r.method == "GET" && r.target.contains("/deployments?"))
                out.append(r.target);
        return out;
    }

    std::unique_ptr<DeploymentsTab> tab(const CanvasNode& node = service())
    {
        return fx.show<DeploymentsTab>(node, {720, 900});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.ready());
        fx.state().servicecore.moveFigures = false;
    }
    void cleanupTestCase()
    {
        fx.end();
    }
    void init()
    {
        fx.reset();
    }

    // --- against the local platform ---------------------------------------

    void keyedLoopWaitsThenPolls()
    {
        auto t = tab();
        QVERIFY(t->isLoading());
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        QVERIFY(!t->isLoading());
        QCOMPARE(listTargets(), QList<QByteArray>{"/api/projects/acme/services/api/deployments?limit=100"});
        QCOMPARE(fx.server().count("GET", S + QStringLiteral("/deployments-summary")), 1);
        QVERIFY(t->summary());
        QVERIFY(t->summary()->activeReleaseId); // the live release counts
        QVERIFY(!t->list().isEmpty());
        QCOMPARE(t->items()->rowCount(), t->list().size());
        QVERIFY(t->activeBlock());
        QCOMPARE(fx.timers.requested().count(DeploymentsTab::PollMs), 1);

        // Typing: each keystroke restarts the 0.3 s wait; one request at the end.
        t->searchField()->setText(QStringLiteral("a"));
        fx.timers.advance(200);
        t->searchField()->setText(QStringLiteral("Bump"));
        fx.timers.advance(DeploymentsTab::SettleMs - 1);
        QCOMPARE(listTargets().size(), 1);
        fx.timers.advance(1);
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 2; }));
        QCOMPARE(listTargets().size(), 2);
        QCOMPARE(listTargets().last(), QByteArray("/api/projects/acme/services/api/deployments?limit=100&search=Bump"));
        QCOMPARE(t->list().size(), 1);

        // The old loop's 15 s wait is gone; the new loop polls 15 s after its pass.
        fx.timers.advance(DeploymentsTab::PollMs - 1);
        QCOMPARE(listTargets().size(), 2);
        fx.timers.advance(1);
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 3; }));
        QCOMPARE(listTargets().last(), QByteArray("/api/projects/acme/services/api/deployments?limit=100&search=Bump"));

        // Gone with the tab.
        t.reset();
        QCOMPARE(fx.timers.pendingCount(), 0);
    }

    void staleRepliesAreDropped()
    {
        auto t = tab();
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        // The next list reply is slow and would show a marker row.
        lp::Reply slow = lp::Reply::json(QJsonObject{
            {"deployments", QJsonArray{QJsonObject{{"id", "stale"}, {"status", "success"}}}}});
        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("GET", ListPattern, lp::Reply::held(slow, hold));
        t->setStatusTab(QStringLiteral("Failed"));
        fx.timers.advance(DeploymentsTab::SettleMs);
        QVERIFY(waitUntil([&] { return listTargets().size() == 2; }));
        // A newer filter replaces that loop before its reply is in.
        t->setEnvironment(QStringLiteral("staging"));
        fx.timers.advance(DeploymentsTab::SettleMs);
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 2; }));
        QCOMPARE(listTargets().last(),
                 QByteArray("/api/projects/acme/services/api/deployments?limit=100&status=failed&environment=staging"));
        // Let the stale reply go, then a later request finish: it never applies.
        hold->release();
        fx.server().script("GET", S + QStringLiteral("/uptime"), lp::Reply::json(QJsonObject{}));
        sendAndWait(fx.session->api(), QStringLiteral("/projects/acme/services/api/uptime"));
        QCoreApplication::processEvents();
        QCOMPARE(t->loadsApplied(), 2);
        for (const SCDeployment& d : t->list())
            QVERIFY(d.id != QLatin1String("stale"));
    }

    void failedLoadsKeepTheListAndClearTheSummary()
    {
        auto t = tab();
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        const int n = int(t->list().size());
        fx.server().script("GET", ListPattern, lp::Reply::message(500, QStringLiteral("down")));
        fx.server().script("GET", S + QStringLiteral("/deployments-summary"), lp::Reply::json(QJsonObject{{"total", "x"}}));
        t->refresh();
        fx.timers.advance(DeploymentsTab::SettleMs);
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 2; }));
        QCOMPARE(int(t->list().size()), n);
        QVERIFY(!t->summary());
        QVERIFY(!t->statusLine()->error()); // loads show no message
    }

    void deployConfirmsThenReloads()
    {
        auto t = tab();
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        t->deployButton()->click();
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Deploy api?"));
        QCOMPARE(fx.confirmer.asked().last().confirm, QStringLiteral("Deploy Now"));
        QCOMPARE(fx.server().count("POST", S + QStringLiteral("/deploy")), 0);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(t->isDeploying());
        QVERIFY(!t->deployButton()->isEnabled());
        QVERIFY(waitUntil([&] { return !t->isDeploying(); }));
        QCOMPARE(fx.server().count("POST", S + QStringLiteral("/deploy")), 1);
        QCOMPARE(*t->doneText(), QStringLiteral("Deploy started."));
        QCOMPARE(fx.changed, 1);
        QCOMPARE(t->loadsApplied(), 2); // the reload finished before the button came back
        QCOMPARE(t->list().first().status, std::optional<QString>(QStringLiteral("queued")));
    }

    void redeployWithoutFundsRaisesTheAlert()
    {
        auto t = tab(service(QStringLiteral("http-api")));
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        const SCDeployment d = t->list().at(2);
        t->askRedeploy(d);
        QCOMPARE(fx.confirmer.asked().last().title,
                 QStringLiteral("Re-deploy commit ") + d.commitHash->left(7) + QStringLiteral("?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(t->isActing(d.id));
        QVERIFY(waitUntil([&] { return !t->isActing(d.id); }));
        QCOMPARE(t->noFunds(), std::optional<QString>(QStringLiteral("deploy")));
        QVERIFY(!t->error());
        QCOMPARE(fx.confirmer.openCount(), 1);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Insufficient Balance"));
        QVERIFY(fx.confirmer.asked().last().message.startsWith(
            QStringLiteral("You don't have enough balance to deploy http-api.")));
        QCOMPARE(fx.changed, 0);
        QVERIFY(fx.confirmer.answer(false)); // "Close"
        QVERIFY(fx.opened.isEmpty());
        QVERIFY(waitUntil([&] { return !t->noFunds(); }));
    }

    void eachRedeployKeepsItsOwnBusyKey()
    {
        auto t = tab();
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        const SCDeployment a = t->list().at(1), b = t->list().at(2);
        auto holdA = std::make_shared<lp::Hold>();
        auto holdB = std::make_shared<lp::Hold>();
        // Each deployment's own answer: the two requests may reach the
        // platform in either order.
        fx.server().script("POST", S + QStringLiteral("/deployments/") + b.id + QStringLiteral("/redeploy"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{}), holdB));
        fx.server().script("POST", S + QStringLiteral("/deployments/") + a.id + QStringLiteral("/redeploy"),
                           lp::Reply::held(lp::Reply::json(QJsonObject{{"message", "A"}}), holdA));
        t->askRedeploy(a);
        QVERIFY(fx.confirmer.answer(true));
        t->askRedeploy(b);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(t->isActing(a.id) && t->isActing(b.id));
        QVERIFY(waitUntil([&] { return holdA->waiting() == 1 && holdB->waiting() == 1; }));
        holdA->release();
        QVERIFY(waitUntil([&] { return !t->isActing(a.id); }));
        QVERIFY(t->isActing(b.id)); // the first to finish leaves the other busy
        const int rowB = t->items()->rowOf(b.id);
        QVERIFY(rowB >= 0);
        QVERIFY(!t->rowList()->row(rowB).actionEnabled());
        t->askRedeploy(b); // refused while its own request runs
        QCOMPARE(fx.confirmer.openCount(), 0);
        holdB->release();
        QVERIFY(waitUntil([&] { return !t->isActing(b.id); }));
        QCOMPARE(*t->doneText(), QStringLiteral("Re-deploying")); // "{}" reply, the later one
        QCOMPARE(fx.changed, 2);
    }

    void redeployOfADotIdSendsNothing()
    {
        auto t = tab();
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        const int posts = fx.server().count("POST", S + QStringLiteral("/deployments/{dep}/redeploy"));
        t->askRedeploy(dep(QStringLiteral(".."), QStringLiteral("failed"), QStringLiteral("abc")));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return !t->isActing(QStringLiteral("..")); }));
        QVERIFY(t->error());
        QCOMPARE(fx.server().count("POST", S + QStringLiteral("/deployments/{dep}/redeploy")), posts);
        for (const lp::Request& r : fx.server().journal())
            QVERIFY(r.method != "POST" || r.target.endsWith("/redeploy") == false);
    }

    void logSheetShowsLogErrorOrFailure()
    {
        auto t = tab();
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        SCDeployment failed;
        for (const SCDeployment& d : t->list())
            if (d.status == QStringLiteral("failed"))
                failed = d;
        QVERIFY(!failed.id.isEmpty());
        t->openLogs(failed);
        QVERIFY(t->logSheet());
        QVERIFY(t->logSheet()->isLoading());
        QCOMPARE(t->logSheet()->title(), *failed.commitMessage);
        QVERIFY(waitUntil([&] { return t->logSheet() && !t->logSheet()->isLoading(); }));
        QVERIFY(t->logSheet()->text().contains(QStringLiteral("npm ERR!")));

        // Closed before the reply: the reply opens it again, with the error.
        fx.server().script("GET", S + QStringLiteral("/deployments/{dep}"),
                        lp::Reply::raw(403, "{\"error\":\"nope\"}"));
        t->openLogs(failed);
        t->logSheet()->reject();
        QVERIFY(waitUntil([&] { return t->logSheet() && !t->logSheet()->isLoading(); }));
        QCOMPARE(t->logSheet()->title(), QStringLiteral("Logs"));
        QCOMPARE(t->logSheet()->text(), QStringLiteral("This account is not allowed to do that."));
        QTest::keyClick(t->logSheet(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !t->logSheet(); }));
    }

    // A build log shows whole in the sheet's box: every one of 6,000 lines,
    // a line of 4,000 characters and "\r\n" line ends; select all gives the
    // log back exactly.
    void logSheetShowsTheWholeLog()
    {
        auto t = tab();
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        QStringList lines;
        for (int i = 0; i < 6000; ++i)
            lines << QStringLiteral("#%1 step %1").arg(i);
        lines[3000] = QStringLiteral("long ") + QString(4000, QLatin1Char('x')) + QStringLiteral(" end");
        const QString log = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        fx.server().script("GET", S + QStringLiteral("/deployments/{dep}"),
                           lp::Reply::json(QJsonObject{{"deployment", QJsonObject{{"buildLog", log}}}}));
        t->openLogs(t->list().first());
        QVERIFY(waitUntil([&] { return t->logSheet() && !t->logSheet()->isLoading(); }));
        LogBox* box = t->logSheet()->logBox();
        QVERIFY(box->text() == log);
        QCOMPARE(box->lineCount(), qsizetype(6000));
        box->selectAll();
        QVERIFY(box->selectedText() == log);
        box->view()->selectRows(3000, 3000);
        QCOMPARE(box->selectedText(), lines.at(3000));
        QTest::keyClick(t->logSheet(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !t->logSheet(); }));
    }

    // The painted history: a press by the pointer, the keyboard or assistive
    // technology reaches the deployment its row shows, also after the list
    // changed under it; each row is an item carrying its texts.
    void paintedRowsReachTheirOwnDeployment()
    {
        auto t = tab();
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        SCDeploymentRows* rows = t->rowList();
        QVERIFY(t->list().size() >= 2);
        const auto message = [](const SCDeployment& d) {
            return d.commitMessage.value_or(QStringLiteral("Deployment")).section(QLatin1Char('\n'), 0, 0);
        };
        // A late reply opens the sheet again: it is closed once loaded.
        const auto closeSheet = [&] {
            QVERIFY(waitUntil([&] { return t->logSheet() && !t->logSheet()->isLoading(); }));
            QTest::keyClick(t->logSheet(), Qt::Key_Escape);
            QVERIFY(waitUntil([&] { return !t->logSheet(); }));
        };
        const QRect logs1 = rows->buttonRect(1, SCDeploymentRows::Button::Logs);
        QVERIFY(!logs1.isEmpty());
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, logs1.center());
        QVERIFY(t->logSheet());
        QCOMPARE(t->logSheet()->title(), M::logTitleLoading(t->list().at(1)));
        QCOMPARE(rows->currentRow(), 1); // the click made the row current
        closeSheet();

        // The list changes: row 0 now shows what the search found first.
        t->searchField()->setText(QStringLiteral("Bump"));
        fx.timers.advance(DeploymentsTab::SettleMs);
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 2; }));
        QVERIFY(!t->list().isEmpty());
        QCOMPARE(t->items()->rowCount(), t->list().size());
        const SCDeployment first = t->list().at(0);
        rows->setFocus();
        rows->setCurrentRow(0);
        QCOMPARE(rows->currentButton(), SCDeploymentRows::Button::Logs);
        QTest::keyClick(rows, Qt::Key_Return);
        QVERIFY(t->logSheet());
        QCOMPARE(t->logSheet()->title(), M::logTitleLoading(first));
        closeSheet();

        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(rows);
        QVERIFY(a);
        int item = -1;
        for (int i = 0; i < a->childCount() && item < 0; ++i)
            if (a->child(i)->role() == QAccessible::ListItem)
                item = i;
        QVERIFY(item >= 0);
        QCOMPARE(a->child(item)->text(QAccessible::Name), message(first));
        QVERIFY(a->child(item)->text(QAccessible::Description).startsWith(M::shortHash(first.commitHash)));
        QAccessibleInterface* logs = nullptr;
        for (int i = item + 1; i < a->childCount() && a->child(i)->role() != QAccessible::ListItem; ++i)
            if (a->child(i)->text(QAccessible::Name) == QLatin1String("Logs"))
                logs = a->child(i);
        QVERIFY(logs);
        QCOMPARE(logs->role(), QAccessible::Button);
        logs->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(t->logSheet());
        QCOMPARE(t->logSheet()->title(), M::logTitleLoading(first));
        closeSheet();
    }

    void compareOpensOrExplains()
    {
        auto t = tab();
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1 && t->repoUrl(); }));
        const SCDeployment live = *M::active(t->list());
        t->compare(live);
        QCOMPARE(*t->error(), QStringLiteral("Nothing to compare."));
        QVERIFY(fx.opened.isEmpty());
        SCDeployment other;
        for (const SCDeployment& d : t->list())
            if (d.commitHash && d.commitHash != live.commitHash)
                other = d;
        t->compare(other);
        QCOMPARE(t->error(), std::optional<QString>(QStringLiteral("Nothing to compare."))); // left as it was
        QCOMPARE(fx.opened.size(), 1);
        QVERIFY(fx.opened.first().toString().contains(QStringLiteral("/compare/") + *live.commitHash + QStringLiteral("...")));
        QVERIFY(fx.opened.first().userInfo().isEmpty());
    }

    // A server that ignores the limit: 5,000 deployments. The model holds
    // them all; the view builds and exposes only the rows in view; End
    // reaches the last and its buttons send that deployment's requests; a
    // poll keeps the current row and the rows in view.
    void thousandsOfDeployments()
    {
        constexpr int N = 5000;
        const QJsonArray many = manyDeployments(N);
        fx.server().script("GET", ListPattern, lp::Reply::json(QJsonObject{{"deployments", many}}), -1);
        auto t = tab();
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        SCDeploymentRows* rows = t->rowList();
        QCOMPARE(t->items()->rowCount(), N);
        QCOMPARE(t->list().size(), N);
        t->grab(); // a paint

        // What is built is bounded by the view, not by the list.
        const int shown = SCDeploymentRows::MostRowsShown;
        QVERIFY2(rows->builtRows() <= shown + 1, qPrintable(QString::number(rows->builtRows())));
        QVERIFY(rows->height() <= (shown + 1) * SCDeploymentRow::height());
        QVERIFY2(t->findChildren<QWidget*>().size() < 200, qPrintable(QString::number(t->findChildren<QWidget*>().size())));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(rows);
        QVERIFY(a);
        QVERIFY2(a->childCount() <= 5 * (shown + 1) + 10, qPrintable(QString::number(a->childCount())));

        // End: the last row is current and in view, and read as an item.
        rows->setFocus();
        QTest::keyClick(rows, Qt::Key_End);
        QCOMPARE(rows->currentRow(), N - 1);
        QVERIFY(!rows->buttonRect(N - 1, SCDeploymentRows::Button::Logs).isEmpty());
        bool lastRead = false;
        for (int i = 0; i < a->childCount(); ++i)
            lastRead = lastRead || a->child(i)->text(QAccessible::Name) == QStringLiteral("Change %1").arg(N - 1);
        QVERIFY(lastRead);
        QVERIFY(a->childCount() <= 5 * (shown + 1) + 10);
        // Page Up, Page Down and Home move through the list.
        QTest::keyClick(rows, Qt::Key_PageUp);
        QVERIFY(rows->currentRow() < N - 1 && rows->currentRow() >= N - 1 - shown);
        QTest::keyClick(rows, Qt::Key_PageDown);
        QCOMPARE(rows->currentRow(), N - 1);
        QTest::keyClick(rows, Qt::Key_Home);
        QCOMPARE(rows->currentRow(), 0);
        QVERIFY(!rows->buttonRect(0, SCDeploymentRows::Button::Logs).isEmpty());

        // A poll: two new deployments on top, one gone above the view and
        // one changed in it. The current row stays on its deployment, the
        // rows in view stay in view, nothing is built anew but what shows.
        rows->setCurrentRow(2500, SCDeploymentRows::Button::Action);
        const int top = int(rows->firstVisibleRow());
        const QString topId = t->items()->deployment(top).id;
        QJsonArray next = manyDeployments(2, N);
        for (int i = 0; i < N; ++i)
            if (i != 10)
                next.append(many.at(i));
        QJsonObject changed = next.at(2 + 2499).toObject(); // dep-2500
        QCOMPARE(changed.value("id").toString(), QStringLiteral("dep-2500"));
        changed.insert("status", "failed");
        next[2 + 2499] = changed;
        fx.server().script("GET", ListPattern, lp::Reply::json(QJsonObject{{"deployments", next}}), -1);
        QSignalSpy resets(t->items(), &QAbstractItemModel::modelReset);
        fx.timers.advance(DeploymentsTab::PollMs);
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 2; }));
        QCOMPARE(t->items()->rowCount(), N + 1);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(t->items()->deployment(rows->currentRow()).id, QStringLiteral("dep-2500"));
        QCOMPARE(rows->currentButton(), SCDeploymentRows::Button::Action);
        QCOMPARE(t->items()->deployment(int(rows->firstVisibleRow())).id, topId);
        QCOMPARE(rows->row(rows->currentRow()).actionText(), QStringLiteral("Re-run"));

        // End, then the last row's buttons: its logs, then its re-run.
        QTest::keyClick(rows, Qt::Key_End);
        const SCDeployment last = t->items()->deployment(N);
        QCOMPARE(last.id, QStringLiteral("dep-%1").arg(N - 1));
        QTest::keyClick(rows, Qt::Key_Left);
        QTest::keyClick(rows, Qt::Key_Return);
        QVERIFY(t->logSheet());
        QCOMPARE(t->logSheet()->title(), QStringLiteral("Change %1").arg(N - 1));
        QVERIFY(waitUntil([&] {
            return fx.server().count("GET", S + QStringLiteral("/deployments/") + last.id) == 1;
        }));
        QVERIFY(waitUntil([&] { return t->logSheet() && !t->logSheet()->isLoading(); }));
        QTest::keyClick(t->logSheet(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !t->logSheet(); }));
        QTest::keyClick(rows, Qt::Key_Right);
        QTest::keyClick(rows, Qt::Key_Return);
        QCOMPARE(fx.confirmer.asked().last().title,
                 QStringLiteral("Re-deploy commit ") + *last.commitHash + QStringLiteral("?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return !t->isActing(last.id); }));
        QCOMPARE(fx.server().count("POST", S + QStringLiteral("/deployments/") + last.id + QStringLiteral("/redeploy")), 1);
        QCOMPARE(fx.server().count("POST", S + QStringLiteral("/deployments/{dep}/redeploy")), 1);
    }

    // --- texts of megabytes -----------------------------------------------

    // Commit messages of 1 MiB (and the live release's branch and author):
    // every row keeps and draws a bounded slice of its message at any width,
    // and the tab, its history and its branch menu stay within the window.
    void longTexts_data()
    {
        QTest::addColumn<QString>("filler");
        QTest::newRow("words") << QStringLiteral(" lengthened by the server");
        QTest::newRow("one word") << QStringLiteral("x");
    }
    void longTexts()
    {
        QFETCH(QString, filler);
        const auto longText = [&](const QString& start) {
            QString t = start;
            while (t.size() < (1 << 20))
                t += filler;
            t.truncate(1 << 20);
            return t;
        };
        auto t = tab();
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 1; }));
        QJsonArray& list = fx.state().servicecore.deployments[lp::ServiceCoreState::key(QStringLiteral("acme"), QStringLiteral("api"))];
        QVERIFY(list.size() >= 2);
        for (int i = 0; i < list.size(); ++i) {
            QJsonObject d = list.at(i).toObject();
            d.insert("commitMessage", longText(QStringLiteral("Message %1").arg(i)));
            if (i == 0 || d.value("isActive").toBool()) {
                d.insert("branch", longText(QStringLiteral("branch-%1").arg(i)));
                d.insert("author", longText(QStringLiteral("author %1").arg(i)));
            }
            list[i] = d;
        }
        t->refresh();
        fx.timers.advance(DeploymentsTab::SettleMs);
        QVERIFY(waitUntil([&] { return t->loadsApplied() == 2; }));
        QCOMPARE(t->list().size(), list.size());
        QCOMPARE(t->list().at(0).commitMessage->size(), 1 << 20); // the tab keeps the whole texts
        QVERIFY(t->activeBlock());
        // The live release's message elides on one line and keeps the whole
        // line for its tooltip and its copy.
        const SCDeployment live = *M::active(t->list());
        ElideLabel* message = t->activeBlock()->findChild<ElideLabel*>();
        QVERIFY(message);
        QCOMPARE(message->fullText(), *live.commitMessage);
        QVERIFY(message->isElided());
        QVERIFY(message->text().size() <= Text::ShownEnd + 1);

        // Each row holds its message's slice and draws no more, however wide.
        SCDeploymentRows* rows = t->rowList();
        QCOMPARE(t->items()->rowCount(), list.size());
        for (int i = 0; i < t->items()->rowCount(); ++i) {
            const SCDeploymentRow row = rows->row(i);
            for (const int width : {rows->width(), 20000}) {
                DrawnText drawn(QSize(width, SCDeploymentRow::height()));
                QPainter p(&drawn);
                row.paint(p, QRect(0, 0, width, SCDeploymentRow::height()), 1);
                p.end();
                QVERIFY2(drawn.longest() <= Text::ShownEnd + 1, qPrintable(QString::number(drawn.longest())));
                for (const PaintedRows::Part& part : row.parts(width))
                    QVERIFY(part.name.size() + part.description.size() + part.tip.size() <= 8 * (Text::ShownEnd + 1));
            }
            QVERIFY(row.messageText().size() <= Text::ShownEnd + 1);
            QVERIFY(row.messageText().startsWith(QStringLiteral("Message ")));
        }
        // Within the window: the history, the live release and the branch
        // menu are no wider than the tab.
        QVERIFY2(t->rowList()->width() <= t->width(), qPrintable(QString::number(t->rowList()->width())));
        QVERIFY(t->activeBlock()->width() <= t->width());
        QVERIFY(t->branchMenu()->sizeHint().width() <= 260);

        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(rows);
        QVERIFY(a && a->childCount() > 0);
        for (int i = 0; i < a->childCount(); ++i)
            QVERIFY(a->child(i)->text(QAccessible::Name).size() <= ShownText::HeldMost);
    }
};

QTEST_MAIN(TestDeployments)
#include "tst_deployments.moc"
