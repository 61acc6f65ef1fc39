// The Settings tab of a service against the local platform: the load order,
// applying the record, every section's save body, integer fields, the
// migration chain, and the request kit's texts and safety rules.
#include "WideLists.h"
#include "Platform.h"
#include "Server.h"
#include "TabFixture.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/serviceconfig/SFNet.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/Theme.h"
#include "kit/ShownText.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/StatusLine.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/serviceconfig/SFCollaboratorRows.h"
#include "user/tabs/serviceconfig/SFCollaborators.h"
#include "kit/controls/PGIcon.h"
#include "user/tabs/serviceconfig/SFIntInput.h"
#include "user/tabs/serviceconfig/SFPrivateNetCard.h"
#include "user/tabs/serviceconfig/SFScanCard.h"
#include "user/tabs/serviceconfig/SFSwitch.h"
#include "user/tabs/serviceconfig/SettingsTab.h"
#include "kit/ScrollRows.h"
#include <QAbstractButton>
#include <QSignalSpy>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

ServiceItem item(const QString& slug, std::optional<QString> repo = std::nullopt,
                 std::optional<QString> nodeName = std::nullopt)
{
    ServiceItem s = TabFixture::service(slug);
    s.repoUrl = std::move(repo);
    s.nodeName = std::move(nodeName);
    return s;
}

} // namespace

class TestSettingsTab : public QObject {
    Q_OBJECT

    TabFixture fx;

    std::unique_ptr<SettingsTab> open(const ServiceItem& svc, bool waitAll = true)
    {
        auto tab = std::make_unique<SettingsTab>(fx.context(CanvasNode(svc)), fx.session.get());
        tab->resize(720, 900);
        QSignalSpy done(tab->model(), &SettingsModel::loadFinished);
        QSignalSpy loaded(tab->model(), &SettingsModel::loadedChanged);
        tab->show();
        if (waitAll)
            [&] { QVERIFY(done.wait(kWaitMs)); }();
        else
            [&] { QVERIFY(loaded.wait(kWaitMs)); }();
        return tab;
    }

    // Requests of the tab's own load, in the order they reached the server.
    QStringList loadRequests(const QString& svc)
    {
        QStringList out;
        const QString base = QStringLiteral("/api/projects/acme/services/") + svc;
        for (const lp::Request& r : fx.server().journal()) {
            const QString t = QString::fromUtf8(r.target);
            if (r.method == "GET"
                && (t == base || t == QLatin1String("/api/projects/acme/services") || t.startsWith(base + QStringLiteral("/branches"))
                    || t.startsWith(QStringLiteral("/api/audit")) || t.startsWith(base + QStringLiteral("/metrics"))))
                out.append(t);
        }
        return out;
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
    }

    // ---- reading it ------------------------------------------------------
    // Thousands of places to move to: the location card paints them (no
    // button per target), reads aloud only the rows in view, and reaches the
    // last target by End, whose press moves the service there.
    void thousandsOfMigrationTargetsArePaintedRows()
    {
        constexpr int kRows = 3000;
        const WideLists wide(fx.platform(), kRows);
        auto tab = open(item(QStringLiteral("api")));
        tab->model()->openMig();
        QVERIFY(waitUntil([&] { return !tab->form().locations.isEmpty(); }));
        QCoreApplication::processEvents();
        auto* targets = tab->findChild<ScrollRows*>(QStringLiteral("migrationOptions"));
        QVERIFY(targets);
        QVERIFY2(targets->rows() >= kRows, qPrintable(QString::number(targets->rows())));
        QVERIFY(targets->findChildren<QAbstractButton*>().isEmpty());
        QVERIFY2(targets->paintedCount() < 100, qPrintable(QString::number(targets->paintedCount())));
        targets->setFocus();
        QTest::keyClick(targets, Qt::Key_End);
        const int last = targets->rows() - 1;
        QCOMPARE(targets->currentRow(), last);
        QCOMPARE(targets->rowsInView().second, last);
        const QString name = targets->parts(last).at(0).name;
        targets->press(last, 0);
        QCOMPARE(tab->form().migrating, std::optional<QString>(name));
        // The move shows in the same list: the target pressed stays the
        // current row, in view, with the list off while the move runs.
        QCOMPARE(tab->migrationList(), static_cast<QWidget*>(targets));
        QCOMPARE(targets->currentRow(), last);
        QCOMPARE(targets->rowsInView().second, last);
        QCOMPARE(targets->parts(last).at(0).description, QStringLiteral("Moving"));
        QVERIFY(!targets->parts(last).at(0).enabled);
    }

    // Thousands of collaborators and invitations: the card paints them (no
    // label or trash button per login), reads aloud only the rows in view,
    // reaches the last invitation by End and asks before withdrawing it; the
    // current row stays over a reload.
    void thousandsOfCollaboratorsArePaintedRows()
    {
        constexpr int kRows = 3000;
        const WideLists wide(fx.platform(), kRows);
        auto tab = open(item(QStringLiteral("api"), QStringLiteral("https://github.com/acme/api")));
        SFCollaborators* c = tab->collaborators();
        QVERIFY(c);
        QVERIFY(waitUntil([&] { return !c->isLoading(); }));
        QCOMPARE(c->collaborators().size(), kRows);
        QCOMPARE(c->invitations().size(), kRows);
        QCoreApplication::processEvents();
        QVERIFY2(c->findChildren<PGIcon*>().size() < 5, qPrintable(QString::number(c->findChildren<PGIcon*>().size())));
        QVERIFY2(c->findChildren<QLabel*>().size() < 20, qPrintable(QString::number(c->findChildren<QLabel*>().size())));
        auto* rows = c->findChild<SFCollaboratorRows*>(QStringLiteral("collaboratorRows"));
        QVERIFY(rows);
        QVERIFY(rows->isVisible());
        QCOMPARE(rows->rows(), 2 * kRows);
        QVERIFY2(rows->paintedCount() < 100, qPrintable(QString::number(rows->paintedCount())));
        QCOMPARE(rows->parts(0).at(0).name, QStringLiteral("ada-park"));
        QCOMPARE(rows->parts(0).at(1).name, QStringLiteral("Remove"));

        rows->setFocus();
        QTest::keyClick(rows, Qt::Key_End);
        const int last = rows->rows() - 1;
        QCOMPARE(rows->currentRow(), last);
        QCOMPARE(rows->rowsInView().second, last);
        QVERIFY(rows->isInvitation(last));
        QCOMPARE(rows->parts(last).at(0).description, QStringLiteral("pending"));
        QCOMPARE(rows->parts(last).at(1).name, QStringLiteral("Cancel invite"));
        const QString login = rows->login(last);
        QCOMPARE(login, c->invitations().last());
        rows->press(last, 1);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Remove ") + login + QStringLiteral(" from the repository?"));
        QVERIFY(fx.confirmer.answer(false));

        // A reload keeps the row the keyboard is on, and the list.
        QTest::keyClick(rows, Qt::Key_Home);
        QTest::keyClick(rows, Qt::Key_PageDown);
        const int kept = rows->currentRow();
        QVERIFY(kept > 0);
        const QString keptLogin = rows->login(kept);
        c->load();
        QVERIFY(waitUntil([&] { return !c->isLoading(); }));
        QCOMPARE(c->findChild<SFCollaboratorRows*>(QStringLiteral("collaboratorRows")), rows);
        QCOMPARE(rows->currentRow(), kept);
        QCOMPARE(rows->login(kept), keptLogin);
        QVERIFY(rows->rowsInView().first <= kept && kept <= rows->rowsInView().second);
    }


    // Every field is named by its caption, not by its example value.
    void fieldsAreNamedByTheirCaptions_data()
    {
        QTest::addColumn<QString>("caption");
        for (const char* c : {"Start Command", "Build Command", "HTTP Path", "Description (optional)", "Username",
                              "Token / PAT", "Service Name"})
            QTest::newRow(c) << QString::fromUtf8(c);
    }
    void fieldsAreNamedByTheirCaptions()
    {
        QFETCH(QString, caption);
        auto tab = open(item(QStringLiteral("api"), QStringLiteral("https://github.com/acme/api")));
        PGFieldLabel* field = nullptr;
        for (PGFieldLabel* f : tab->findChildren<PGFieldLabel*>())
            if (f->captionLabel()->text() == caption.toUpper())
                field = f;
        QVERIFY(field);
        auto* input = qobject_cast<QLineEdit*>(field->content());
        if (!input)
            input = field->content()->findChild<QLineEdit*>();
        QVERIFY(input);
        QCOMPARE(QAccessible::queryAccessibleInterface(input)->text(QAccessible::Name), caption);
        QCOMPARE(field->captionLabel()->buddy(), input);
    }

    // A value from the service record is held whole by its field and sent
    // back whole by a Save that did not touch it. End and one character send
    // the whole value with it when the field holds it (up to 32,767
    // characters). A longer name, description or path is replaced by what
    // was typed; a longer command stays read-only here (it is set as code)
    // and goes back whole. Never a slice's "…".
    void longValuesEditedAtTheirEnd_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");     // the record's and the request's key
        QTest::addColumn<QString>("section"); // whose Save sends it
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("sent");    // after End and "x"
        for (const int length : {3000, 40000}) {
            const bool fits = length < 32767;
            const QByteArray n = ", " + QByteArray::number(length);
            auto text = [&](const QString& head) {
                QString out = head;
                while (out.size() < length)
                    out += QStringLiteral("word ");
                out.truncate(length);
                return out + QStringLiteral("end");
            };
            const QString name = text(QStringLiteral("svc "));
            const QString desc = text(QStringLiteral("about "));
            const QString cmd = text(QStringLiteral("node "));
            const QString path = text(QStringLiteral("/health/"));
            QTest::newRow("Service Name" + n) << "Service Name" << "name" << "general" << name
                                              << (fits ? name + u'x' : QStringLiteral("x"));
            QTest::newRow("Description" + n) << "Description (optional)" << "description" << "general" << desc
                                             << (fits ? desc + u'x' : QStringLiteral("x"));
            QTest::newRow("Start Command" + n) << "Start Command" << "startCommand" << "build" << cmd
                                               << (fits ? cmd + u'x' : cmd);
            QTest::newRow("HTTP Path" + n) << "HTTP Path" << "healthCheckPath" << "health" << path
                                           << (fits ? path + u'x' : QStringLiteral("x"));
        }
    }
    void longValuesEditedAtTheirEnd()
    {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QFETCH(QString, section);
        QFETCH(QString, whole);
        QFETCH(QString, sent);
        // The service's record carries the long value for this case only.
        const QString svcKey = lp::ServiceConfigState::key(QStringLiteral("acme"), QStringLiteral("api"));
        struct Restore {
            lp::State& state;
            QString svcKey;
            QJsonObject config;
            std::optional<QString> name;
            ~Restore()
            {
                state.serviceConfig.configs[svcKey] = config;
                if (name)
                    state.canvas.updateService(QStringLiteral("acme"), QStringLiteral("api"),
                                               [&](lp::CanvasService& s) { s.name = *name; });
            }
        } restore{fx.state(), svcKey, fx.state().serviceConfig.configs.value(svcKey), std::nullopt};
        if (key == QLatin1String("name"))
            fx.state().canvas.updateService(QStringLiteral("acme"), QStringLiteral("api"), [&](lp::CanvasService& s) {
                restore.name = s.name;
                s.name = whole;
            });
        else
            fx.state().serviceConfig.configs[svcKey].insert(key, whole);

        auto tab = open(item(QStringLiteral("api"), QStringLiteral("https://github.com/acme/api")));
        QLineEdit* input = nullptr;
        for (PGFieldLabel* f : tab->findChildren<PGFieldLabel*>())
            if (f->captionLabel()->text() == caption.toUpper())
                input = qobject_cast<QLineEdit*>(f->content());
        QVERIFY(input);
        QCOMPARE(FieldText::value(input), whole);
        const QString base = QStringLiteral("/api/projects/acme/services/api");
        auto lastSent = [&]() -> QJsonValue {
            const QList<lp::Request> patches = fx.sent("PATCH", base);
            return patches.isEmpty() ? QJsonValue(QStringLiteral("(nothing sent)")) : patches.last().json().value(key);
        };

        // Untouched: the whole value goes back.
        tab->saveButton(section)->click();
        QVERIFY(waitAction(tab->model(), section));
        QCOMPARE(lastSent().toString(), whole);

        input->setFocus();
        QTest::keyClick(input, Qt::Key_End);
        QTest::keyClick(input, Qt::Key_X);
        fx.server().clearJournal();
        tab->saveButton(section)->click();
        QVERIFY(waitAction(tab->model(), section));
        const QString body = lastSent().toString();
        QCOMPARE(body.size(), sent.size());
        QCOMPARE(body, sent);
    }

    // ---- loading ----------------------------------------------------------

    void loadRunsFiveStepsInOrderAndApplies()
    {
        auto tab = open(item(QStringLiteral("api"), QStringLiteral("https://github.com/acme/api"), QStringLiteral("fra-1")));
        QCOMPARE(loadRequests(QStringLiteral("api")),
                 (QStringList{"/api/projects/acme/services/api", "/api/projects/acme/services",
                              "/api/projects/acme/services/api/branches", "/api/audit?search=api&writesOnly=1&limit=6",
                              "/api/projects/acme/services/api/metrics"}));
        // Strictly one after another: each went out on the reply of the one before.
        const SettingsForm& f = tab->form();
        QVERIFY(f.loaded);
        QVERIFY(!f.problem);
        QCOMPARE(f.name, QStringLiteral("api"));
        QCOMPARE(f.desc, QStringLiteral("Public REST API"));
        QCOMPARE(f.hcPath, QStringLiteral("/healthz"));
        QCOMPARE(f.hcInt, 15);
        QCOMPARE(f.hcTo, 5);
        QCOMPARE(f.hcRetry, 3);
        QCOMPARE(f.cpuIdx, 1); // 1 vCPU
        QCOMPARE(f.memIdx, 2); // 2 GB
        QCOMPARE(f.nodeId, std::optional<QString>(QStringLiteral("node-fra-1")));
        QCOMPARE(f.branches.first(), QStringLiteral("main"));
        QVERIFY(f.liveMo.has_value());
        QCOMPARE(f.regUrl, QStringLiteral("ghcr.io"));
        QVERIFY(f.regTok.isEmpty());
        QVERIFY(tab->collaborators());
    }

    // Recent Changes: a change without an action reads as its method and the
    // last part of its path; a path of a mebibyte gives that part whole to
    // the line (copied whole), which shows a bounded slice of it.
    void recentChangesOfLongPaths()
    {
        const QString mib(1 << 20, QLatin1Char('p'));
        QJsonArray logs{QJsonObject{{"id", "a1"}, {"method", "POST"}, {"path", "/api/v1/" + mib + "/deploy"},
                                    {"createdAt", "2026-01-01T12:00:00Z"}},
                        QJsonObject{{"id", "a2"}, {"method", "PATCH"}, {"path", mib}, {"createdAt", "2026-01-01T12:00:00Z"}},
                        QJsonObject{{"id", "a3"}, {"action", "Renamed the service"}, {"createdAt", "2026-01-01T12:00:00Z"}}};
        fx.server().script("GET", QStringLiteral("/api/audit"), lp::Reply::json(QJsonObject{{"logs", logs}}), -1);
        auto tab = open(item(QStringLiteral("api"), QStringLiteral("https://github.com/acme/api")), true);
        QWidget* rows = tab->findChild<QWidget*>(QStringLiteral("recentRows"));
        QVERIFY(rows);
        const QList<ElideLabel*> lines = rows->findChildren<ElideLabel*>(QStringLiteral("recentWhat"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0)->fullText(), QStringLiteral("POST deploy"));
        QCOMPARE(lines.at(1)->fullText(), QStringLiteral("PATCH ") + mib);
        QCOMPARE(lines.at(2)->fullText(), QStringLiteral("Renamed the service"));
        for (ElideLabel* line : lines)
            QVERIFY2(line->text().size() <= ShownText::HeldMost, qPrintable(QString::number(line->text().size())));
    }

    void failedServiceRequestShowsBannerAndDefaults()
    {
        fx.server().script("GET", QStringLiteral("/api/projects/acme/services/api"),
                        lp::Reply::message(500, QStringLiteral("The database is restarting.")));
        fx.server().script("GET", QStringLiteral("/api/projects/acme/services"), lp::Reply::message(500, QStringLiteral("x")));
        auto tab = open(item(QStringLiteral("api")));
        const SettingsForm& f = tab->form();
        QVERIFY(f.loaded);
        QCOMPARE(f.problem, std::optional<QString>(QStringLiteral("The database is restarting.")));
        QVERIFY(tab->problemBanner()->isVisible());
        QCOMPARE(f.branch, QStringLiteral("main"));
        QCOMPARE(f.hcInt, 10);
        QCOMPARE(f.cpuIdx, 0);
        QVERIFY(!f.nodeId); // the list failed: kept
        QVERIFY(!tab->collaborators());
        // The later steps still ran.
        QCOMPARE(loadRequests(QStringLiteral("api")).size(), 5);
        // The delete title names the canvas item.
        QCOMPARE(tab->model()->askTitle({SettingsModel::Ask::Kind::Delete, {}, {}}),
                 QStringLiteral("Permanently delete \"api\" and all its data?"));
    }

    // ---- saves --------------------------------------------------------------

    void saveBodiesPerSection()
    {
        auto tab = open(item(QStringLiteral("api"), QStringLiteral("https://github.com/acme/api")));
        const QString base = QStringLiteral("/api/projects/acme/services/api");

        tab->model()->setField(QStringLiteral("desc"), QString());
        tab->model()->saveGeneral();
        QVERIFY(!tab->saveButton(QStringLiteral("health"))->isEnabled()); // every Save waits
        QVERIFY(tab->saveButton(QStringLiteral("general"))->isBusy());
        QVERIFY(waitAction(tab->model(), QStringLiteral("general")));
        QCOMPARE(fx.sent("PATCH", base).last().json(), (QJsonObject{{"name", "api"}, {"description", ""}}));
        QCOMPARE(tab->form().msgs.value(QStringLiteral("general")), (SFMsg{true, QStringLiteral("Saved.")}));
        QCOMPARE(fx.changed, 1);

        // Build: a cleared build command goes as "", a cleared Dockerfile path not at all.
        tab->model()->setField(QStringLiteral("buildCmd"), QString());
        tab->model()->setField(QStringLiteral("dockerfile"), QString());
        tab->model()->setField(QStringLiteral("startCmd"), QStringLiteral("node dist/main.js"));
        tab->model()->saveBuild();
        QVERIFY(waitAction(tab->model(), QStringLiteral("build")));
        QCOMPARE(fx.sent("PATCH", base).last().json(),
                 (QJsonObject{{"startCommand", "node dist/main.js"}, {"branch", "main"}, {"buildCommand", ""}}));
        QCOMPARE(fx.changed, 2);

        // Health: an empty path goes as null; the numbers as they stand.
        tab->model()->setField(QStringLiteral("hcPath"), QString());
        tab->setHealthNumber(QStringLiteral("hcInt"), 90); // typed: clamped to 60
        tab->model()->saveHealth();
        QVERIFY(waitAction(tab->model(), QStringLiteral("health")));
        QCOMPARE(fx.sent("PATCH", base).last().json(),
                 (QJsonObject{{"healthCheckPath", QJsonValue::Null},
                              {"healthCheckInterval", 60},
                              {"healthCheckTimeout", 5},
                              {"healthCheckRetries", 3}}));
        QCOMPARE(fx.changed, 2); // health does not reload the canvas

        // Resources: asked first, then sent.
        tab->model()->setSteps(1, 2);
        tab->model()->askResources();
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Apply 1 vCPU and 2 GB?"));
        QVERIFY(fx.sent("POST", base + QStringLiteral("/resources")).isEmpty());
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab->model(), QStringLiteral("resources")));
        QCOMPARE(fx.sent("POST", base + QStringLiteral("/resources")).last().json(),
                 (QJsonObject{{"memoryLimit", 2048}, {"cpuLimit", 1}}));
        QVERIFY(tab->form().msgs.value(QStringLiteral("resources")).text.startsWith(QStringLiteral("Limits applied")));

        // Registry: a missing token sends nothing.
        tab->model()->setField(QStringLiteral("regUrl"), QStringLiteral("  registry.example.com\t"));
        tab->model()->setField(QStringLiteral("regUser"), QStringLiteral(" bot "));
        tab->model()->saveRegistryPressed(); // refused before anything is sent
        QCOMPARE(tab->form().msgs.value(QStringLiteral("registry")),
                 (SFMsg{false, QStringLiteral("Enter the username and the token to save the registry.")}));
        QVERIFY(!tab->form().saving);
        QVERIFY(fx.sent("POST", base + QStringLiteral("/registry")).isEmpty());
        tab->model()->setField(QStringLiteral("regTok"), QStringLiteral("tok-123"));
        tab->model()->saveRegistryPressed();
        QVERIFY(waitAction(tab->model(), QStringLiteral("registry")));
        QCOMPARE(fx.sent("POST", base + QStringLiteral("/registry")).last().json(),
                 (QJsonObject{{"registryUrl", "registry.example.com"},
                              {"registryUsername", " bot "},
                              {"registryPassword", "tok-123"}}));
        QVERIFY(tab->form().regTok.isEmpty());

        // Emptied host with a stored registry: asked, then DELETE.
        tab->model()->setField(QStringLiteral("regUrl"), QString());
        tab->model()->saveRegistryPressed();
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Clear the private registry credentials?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab->model(), QStringLiteral("registry")));
        QCOMPARE(fx.sent("DELETE", base + QStringLiteral("/registry")).size(), 1);
        QCOMPARE(tab->form().msgs.value(QStringLiteral("registry")).text,
                 QStringLiteral("Registry credentials cleared."));
    }

    void nonRepoBuildSendsOnlyStartAndBranch()
    {
        auto tab = open(item(QStringLiteral("devbox")));
        QVERIFY(!tab->model()->isRepo());
        tab->model()->setField(QStringLiteral("buildCmd"), QStringLiteral("make"));
        tab->model()->saveBuild();
        QVERIFY(waitAction(tab->model(), QStringLiteral("build")));
        const QJsonObject b = fx.sent("PATCH", QStringLiteral("/api/projects/acme/services/devbox")).last().json();
        QCOMPARE(b.keys(), (QStringList{"branch", "startCommand"}));
    }

    void refusedSaveKeepsFieldsAndShowsServerText()
    {
        auto tab = open(item(QStringLiteral("worker"), QStringLiteral("https://github.com/acme/worker")));
        tab->model()->setField(QStringLiteral("name"), QStringLiteral("   "));
        tab->model()->saveGeneral();
        QVERIFY(waitAction(tab->model(), QStringLiteral("general")));
        QCOMPARE(tab->form().msgs.value(QStringLiteral("general")), (SFMsg{false, QStringLiteral("Name is required.")}));
        QCOMPARE(tab->form().name, QStringLiteral("   "));
        QCOMPARE(tab->messageLine(QStringLiteral("general"))->error(), std::optional<QString>(QStringLiteral("Name is required.")));
        QCOMPARE(fx.changed, 0);
    }

    void refusedSwitchSpringsBack()
    {
        auto tab = open(item(QStringLiteral("worker"), QStringLiteral("https://github.com/acme/worker")));
        fx.server().script("POST", QStringLiteral("/api/projects/acme/services/worker/auto-deploy"),
                        lp::Reply::message(402, QStringLiteral("Automatic deploys are part of the Pro plan.")));
        tab->model()->toggleAuto(true);
        QVERIFY(tab->form().autoDeploy); // shows the new position at once
        QVERIFY(waitAction(tab->model(), QStringLiteral("toggle")));
        QVERIFY(!tab->form().autoDeploy);
        QCOMPARE(tab->form().msgs.value(QStringLiteral("build")).text,
                 QStringLiteral("Automatic deploys are part of the Pro plan."));
    }

    // ---- integer fields -------------------------------------------------------

    void clampOnCommit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("stored"); // -1: nothing stored
        QTest::newRow("below") << "0" << qint64(1);
        QTest::newRow("above") << "250" << qint64(100);
        QTest::newRow("inside") << "42" << qint64(42);
        QTest::newRow("letters") << "abc" << qint64(-1);
        QTest::newRow("overflow") << "99999999999999999999" << qint64(-1);
        QTest::newRow("negative") << "-5" << qint64(1);
    }

    void clampOnCommit()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, stored);
        SFIntInput input(500, 1, 100);
        QCOMPARE(input.text(), QStringLiteral("500")); // a caller's value is shown unchanged
        QSignalSpy committed(&input, &SFIntInput::committed);
        input.setText(typed);
        emit input.editingFinished();
        if (stored < 0) {
            QCOMPARE(committed.count(), 0);
            QCOMPARE(input.value(), 500);
        } else {
            QCOMPARE(committed.count(), 1);
            QCOMPARE(committed.first().first().toLongLong(), stored);
            QCOMPARE(input.text(), QString::number(stored));
        }
        SFIntInput big(10000, 1, 100000);
        QCOMPARE(big.text(), QStringLiteral("10000")); // no digit grouping
    }

    // ---- move, restart, delete ---------------------------------------------------

    void moveOffersOtherWorkspacesAndTransfers()
    {
        auto tab = open(item(QStringLiteral("http-api"), QStringLiteral("https://github.com/acme/http-api")));
        tab->model()->openMove();
        QVERIFY(waitAction(tab->model(), QStringLiteral("move-list")));
        QVERIFY(!tab->form().mvOptions.isEmpty());
        for (const auto& o : tab->form().mvOptions)
            QVERIFY(o.first != QLatin1String("acme"));
        tab->model()->setMoveTarget(QStringLiteral("side-project"));
        tab->model()->pickMove();
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Move http-api to Side Project?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab->model(), QStringLiteral("move")));
        QCOMPARE(fx.sent("POST", QStringLiteral("/api/projects/acme/services/http-api/transfer")).last().json(),
                 (QJsonObject{{"targetProject", "side-project"}}));
        QCOMPARE(fx.changed, 1);
        QCOMPARE(fx.closed, 1);
    }

    void refusedMoveKeepsPanelOpen()
    {
        auto tab = open(item(QStringLiteral("worker"), QStringLiteral("https://github.com/acme/worker")));
        tab->model()->openMove();
        QVERIFY(waitAction(tab->model(), QStringLiteral("move-list")));
        tab->model()->setMoveTarget(QStringLiteral("northwind"));
        tab->model()->pickMove();
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab->model(), QStringLiteral("move")));
        QCOMPARE(tab->form().mvError, std::optional<QString>(QStringLiteral("Both workspaces have to belong to the same owner.")));
        QVERIFY(tab->form().mvOpen);
        QCOMPARE(tab->form().mvTarget, QStringLiteral("northwind"));
        QCOMPARE(fx.closed, 0);
    }

    void restartThenDeleteWithRefusal()
    {
        auto tab = open(item(QStringLiteral("worker"), QStringLiteral("https://github.com/acme/worker")));
        tab->model()->askRestart();
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab->model(), QStringLiteral("danger")));
        QCOMPARE(tab->form().msgs.value(QStringLiteral("danger")), (SFMsg{true, QStringLiteral("Restarting…")}));
        fx.server().script("DELETE", QStringLiteral("/api/projects/acme/services/worker"), lp::Reply::message(409, QStringLiteral("Stop the cron jobs first.")));
        tab->model()->askDelete();
        QVERIFY(fx.confirmer.asked().last().destructive);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab->model(), QStringLiteral("delete")));
        QCOMPARE(tab->form().msgs.value(QStringLiteral("danger")), (SFMsg{false, QStringLiteral("Stop the cron jobs first.")}));
        QCOMPARE(fx.closed, 0);
    }

    // A name that would make a dot segment is refused in place; nothing is sent.
    void dotSegmentIsRefusedWithoutSending()
    {
        const TabContext ctx = fx.context(CanvasNode(item(QStringLiteral(".."))));
        QVERIFY(ctx.ref.path().text().endsWith(QStringLiteral("/..")));
        auto tab = std::make_unique<SettingsTab>(ctx, fx.session.get());
        QSignalSpy loaded(tab->model(), &SettingsModel::loadedChanged);
        tab->show();
        QVERIFY(loaded.wait(kWaitMs));
        QCOMPARE(tab->form().problem, std::optional<QString>(QStringLiteral("Invalid name")));
        tab->model()->askDelete();
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab->model(), QStringLiteral("delete")));
        QCOMPARE(tab->form().msgs.value(QStringLiteral("danger")), (SFMsg{false, QStringLiteral("Invalid name")}));
        for (const lp::Request& r : fx.server().journal())
            QVERIFY2(r.method != "DELETE", r.target.constData());
        QCOMPARE(fx.closed, 0);
    }

    // ---- migration ------------------------------------------------------------------

    void migrationChainToOwnServer()
    {
        auto tab = open(item(QStringLiteral("api"), QStringLiteral("https://github.com/acme/api"), QStringLiteral("fra-1")));
        tab->model()->openMig();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        const auto [regions, own] = tab->form().migrationOffer();
        for (const SFLocation& l : regions)
            QVERIFY(l.id != std::optional<QString>(QStringLiteral("node-fra-1"))); // the current one is left out
        QVERIFY(std::any_of(regions.begin(), regions.end(), [](const SFLocation& l) { return !l.id; }));
        QCOMPARE(own.first().name, QStringLiteral("hetzner-box-7"));

        fx.timers.clearRequested();
        tab->model()->migrate(own.first());
        QCOMPARE(tab->form().migrating, std::optional<QString>(QStringLiteral("hetzner-box-7")));
        QVERIFY(waitAction(tab->model(), QStringLiteral("preflight")));
        QCOMPARE(QString::fromUtf8(fx.sent("GET", QStringLiteral("/api/projects/acme/services/api/migrate/preflight")).last().target),
                 QStringLiteral("/api/projects/acme/services/api/migrate/preflight?targetNodeId=node-box-7"));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Databases on the main region"));
        QVERIFY(fx.confirmer.asked().last().message.startsWith(
            QStringLiteral("main-db is on the private network of the main region, which hetzner-box-7 cannot reach")));
        const int before = int(fx.confirmer.asked().size());
        QVERIFY(fx.confirmer.answer(true)); // OK: the databases move too
        QCOMPARE(fx.timers.requested(), QList<int>{250});
        fx.timers.advance(249);
        QCOMPARE(int(fx.confirmer.asked().size()), before);
        fx.timers.advance(1);
        QCOMPARE(int(fx.confirmer.asked().size()), before + 1);
        const Confirmation final = fx.confirmer.asked().last();
        QCOMPARE(final.title, QStringLiteral("Move this service to hetzner-box-7?"));
        QCOMPARE(final.confirm, QStringLiteral("Move"));
        QVERIFY(final.message.endsWith(
            QStringLiteral("\n\n• Custom domains need their DNS records pointed at the new server.")));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab->model(), QStringLiteral("migration")));
        QCOMPARE(fx.sent("POST", QStringLiteral("/api/projects/acme/services/api/migrate")).last().json(),
                 (QJsonObject{{"targetNodeId", "node-box-7"}, {"withDatabases", true}}));
        QVERIFY(tab->form().migNotes && tab->form().migNotes->ok);
        QCOMPARE(tab->form().migNotes->lines,
                 (QStringList{"Moving to hetzner-box-7.", "Moving main-db, cache first.",
                              "The service URL changes once the move completes."}));
        QVERIFY(!tab->form().migrating);
        QVERIFY(!tab->form().showMig);
        QCOMPARE(fx.changed, 1);
    }

    void migrationElsewhereCancelContinuesWithoutDatabases()
    {
        auto tab = open(item(QStringLiteral("worker"), QStringLiteral("https://github.com/acme/worker")));
        // An earlier failed migration shows its banner.
        QVERIFY(tab->form().svc->lastError->startsWith(QStringLiteral("Migration")));
        tab->model()->openMig();
        QVERIFY(waitAction(tab->model(), QStringLiteral("locations")));
        const auto [regions, own] = tab->form().migrationOffer();
        QVERIFY(std::none_of(regions.begin(), regions.end(), [](const SFLocation& l) { return !l.id; }));
        tab->model()->migrate(regions.first());
        QVERIFY(waitAction(tab->model(), QStringLiteral("preflight")));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Move the databases too?"));
        QCOMPARE(fx.confirmer.asked().last().message,
                 QStringLiteral("This service uses events.\n\nOK: move it to EU-Central · Frankfurt as well (faster, same server).\n"
                                "Cancel: leave it where it is and connect across servers."));
        QVERIFY(fx.confirmer.answer(false)); // Cancel is not an exit here
        QVERIFY(tab->form().migrating);
        fx.timers.advance(250);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Move this service to EU-Central · Frankfurt?"));
        QVERIFY(fx.confirmer.answer(false)); // Cancel in the last alert ends it
        QVERIFY(!tab->form().migrating);
        QVERIFY(fx.sent("POST", QStringLiteral("/api/projects/acme/services/worker/migrate")).isEmpty());
    }

    void migrationRefusals()
    {
        auto tab = open(item(QStringLiteral("storefront"), QStringLiteral("https://github.com/acme/storefront")));
        fx.server().script("GET", QStringLiteral("/api/projects/acme/services/storefront/migrate/preflight"),
                        lp::Reply::json(QJsonObject{{"ok", false}}));
        SFLocation main{std::nullopt, QStringLiteral("EU-Central · Frankfurt"), std::nullopt};
        tab->model()->migrate(main);
        QVERIFY(waitAction(tab->model(), QStringLiteral("preflight")));
        QCOMPARE(QString::fromUtf8(fx.sent("GET", QStringLiteral("/api/projects/acme/services/storefront/migrate/preflight")).last().target),
                 QStringLiteral("/api/projects/acme/services/storefront/migrate/preflight")); // no query for the main region
        QCOMPARE(tab->form().migNotes->lines, QStringList{QStringLiteral("This service cannot be migrated")});
        QVERIFY(!tab->form().migNotes->ok);
        QVERIFY(!tab->form().migrating);
    }

    // ---- empty 2xx bodies, load errors, opened addresses ----------------------------

    void emptySuccessBodyCountsAsEmptyObject()
    {
        auto tab = open(item(QStringLiteral("api"), QStringLiteral("https://github.com/acme/api")));
        fx.server().script("POST", QStringLiteral("/api/projects/acme/services/api/resources"), lp::Reply::empty(200));
        fx.server().clearJournal();
        tab->model()->askResources();
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab->model(), QStringLiteral("resources")));
        QCOMPARE(tab->form().msgs.value(QStringLiteral("resources")), (SFMsg{true, QStringLiteral("Saved.")}));
        // The reload after the change ran.
        QCOMPARE(fx.sent("GET", QStringLiteral("/api/projects/acme/services/api")).size(), 1);

        // Not JSON at all still fails.
        fx.server().script("POST", QStringLiteral("/api/projects/acme/services/api/resources"),
                        lp::Reply::raw(200, "<html>", "text/html"));
        tab->model()->askResources();
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab->model(), QStringLiteral("resources")));
        QCOMPARE(tab->form().msgs.value(QStringLiteral("resources")).text,
                 QStringLiteral("Unexpected response from /projects/acme/services/api/resources."));

        // The private networking switch: an empty reply takes the requested value.
        SFPrivateNetCard* card = tab->privateNetCard();
        QCOMPARE(card->enabled(), std::optional<bool>(true));
        fx.server().script("POST", QStringLiteral("/api/projects/acme/network"), lp::Reply::empty(200));
        QSignalSpy changed(card, &SFPrivateNetCard::changed);
        card->request(false);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Turn off private networking for Acme?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(changed.wait(kWaitMs));
        QCOMPARE(card->enabled(), std::optional<bool>(false));
        QVERIFY(!card->message());
    }

    void privateNetworkLoadErrorIsShown()
    {
        fx.server().script("GET", QStringLiteral("/api/projects"), lp::Reply::message(503, QStringLiteral("Workspaces are unavailable.")), -1);
        auto tab = open(item(QStringLiteral("devbox")));
        SFPrivateNetCard* card = tab->privateNetCard();
        QVERIFY(waitUntil([&] { return card->enabled().has_value(); }));
        QCOMPARE(card->enabled(), std::optional<bool>(false));
        QVERIFY(card->isVisible());
        QCOMPARE(card->message(), std::optional<QString>(QStringLiteral("Workspaces are unavailable.")));
        QVERIFY(card->messageLabel()->isVisible());
        QCOMPARE(card->messageLabel()->text(), QStringLiteral("Workspaces are unavailable."));
    }

    void viewDocsOpensWebPage()
    {
        auto tab = open(item(QStringLiteral("devbox")), false);
        tab->viewDocs();
        QCOMPARE(fx.opened.size(), 1);
        QCOMPARE(fx.opened.first().path(), QStringLiteral("/bremlocli.md"));
        QCOMPARE(fx.opened.first().scheme(), QStringLiteral("https"));
    }

    void openHTTPS_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://github.com/acme/api" << true;
        QTest::newRow("scheme in capitals") << "HTTPS://github.com/acme/api" << true;
        QTest::newRow("http") << "http://github.com/acme/api" << false;
        QTest::newRow("user and token") << "https://bot:ghp_secret@github.com/acme/api" << false;
        QTest::newRow("user only") << "https://trusted@evil.example/" << false;
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not an address") << "not a url" << false;
    }

    void openHTTPS()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        QCOMPARE(SFNet::openHTTPS(address), opened);
        QCOMPARE(fx.opened.size(), opened ? 1 : 0);
        QVERIFY(!SFNet::openHTTPS(std::nullopt));
    }

    // ---- cards -----------------------------------------------------------------------

    void scanCardCopiesSortedJSON()
    {
        QCOMPARE(SFScanCard::prettyJSON(QJsonObject{{"note", "a/b"}, {"grade", "B"}}),
                 std::optional<QString>(QStringLiteral("{\n  \"grade\" : \"B\",\n  \"note\" : \"a\\/b\"\n}")));
        QVERIFY(!SFScanCard::prettyJSON(QJsonValue(3)));
        QCOMPARE(SFScanCard::gradeTone(QStringLiteral("a")), Theme::bad());
        QCOMPARE(SFScanCard::gradeTone(QStringLiteral("D")), QColor(251, 146, 60));
        QCOMPARE(SFScanCard::sevTone(QStringLiteral("high")), Theme::muted());

        auto tab = open(item(QStringLiteral("api"), QStringLiteral("https://github.com/acme/api")));
        SFScanCard* card = tab->scanCard();
        QVERIFY(waitUntil([&] { return !card->isLoading(); }));
        QCOMPARE(card->scan()->grade, std::optional<QString>(QStringLiteral("B")));
        card->copyJSON();
        QVERIFY(waitUntil([&] { return fx.copied.size() == 1; }));
        QVERIFY(fx.copied.first().contains(QStringLiteral("\"critical\" : 0")));
        QVERIFY(card->isCopied());
        fx.timers.advance(1500);
        QVERIFY(!card->isCopied());

        fx.server().script("POST", QStringLiteral("/api/projects/acme/services/api/security/scan"), lp::Reply::empty(500));
        QSignalSpy changed(card, &SFScanCard::changed);
        card->rescan();
        QVERIFY(changed.wait(kWaitMs));
        QCOMPARE(card->error(), std::optional<QString>(QStringLiteral("Request failed (500).")));
        QVERIFY(card->scan().has_value()); // the previous scan stays

        // A scan whose counts have the wrong type: no typed scan, the raw value kept.
        card->take("{\"scan\":{\"critical\":\"2\"}}");
        QVERIFY(!card->scan());
        QVERIFY(card->raw().has_value());
    }

    void collaboratorsInviteAndRemove()
    {
        auto tab = open(item(QStringLiteral("api"), QStringLiteral("https://github.com/acme/api")));
        SFCollaborators* c = tab->collaborators();
        QVERIFY(c);
        QVERIFY(waitUntil([&] { return !c->isLoading(); }));
        QCOMPARE(c->collaborators(), (QStringList{"ada-park", "luis-o"}));
        QCOMPARE(c->invitations(), QStringList{"mara-chen"});
        const QList<lp::Request> journal = fx.server().journal();
        QVERIFY(std::any_of(journal.begin(), journal.end(), [](const lp::Request& r) {
            return r.target == "/api/github/collaborators?repoUrl=https%3A%2F%2Fgithub.com%2Facme%2Fapi";
        }));

        c->setUsername(QStringLiteral("   "));
        QVERIFY(!c->inviteButton()->isEnabled());
        c->setUsername(QStringLiteral("  grace-h \t"));
        c->setPermission(QStringLiteral("maintain"));
        QSignalSpy changed(c, &SFCollaborators::changed);
        c->invite();
        QVERIFY(waitUntil([&] { return !c->isBusy(); }));
        QCOMPARE(fx.sent("POST", QStringLiteral("/api/github/collaborators")).last().json(),
                 (QJsonObject{{"repoUrl", "https://github.com/acme/api"}, {"username", "grace-h"}, {"permission", "maintain"}}));
        QVERIFY(c->invitations().contains(QStringLiteral("grace-h")));

        c->askRemove(QStringLiteral("nobody"));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Remove nobody from the repository?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitUntil([&] { return !c->isBusy(); }));
        QCOMPARE(c->error(), std::optional<QString>(QStringLiteral("nobody is not a collaborator of this repository.")));
        QVERIFY(c->invitations().contains(QStringLiteral("grace-h")));
    }
};

QTEST_MAIN(TestSettingsTab)
#include "tst_settingstab.moc"
