// The Servers pane against the local platform: the runner list and its
// summary, the load error, registering a target through the sheet (the
// passphrase only with a key), a target's tasks with a preset-built step and
// a run, deleting with a confirmation answered twice, and the own servers'
// pairing through the Return key, with the command masked and copied whole.
#include "Platform.h"
#include "Server.h"
#include "SignedIn.h"
#include "State.h"
#include "core/Timers.h"
#include "core/servers/OwnNodesModel.h"
#include "core/servers/ServersModel.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCode.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGSegmented.h"
#include "kit/frames/PGPanel.h"
#include "kit/frames/PGSheet.h"
#include "user/servers/AddServerSheet.h"
#include "user/servers/NodeList.h"
#include "user/servers/OwnNodesSection.h"
#include "user/servers/PresetSheet.h"
#include "user/servers/ServerList.h"
#include "user/servers/ServersPage.h"
#include "user/servers/TaskBlock.h"
#include "user/servers/TaskForm.h"
#include "user/servers/TaskList.h"
#include "user/servers/TaskOutput.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

QJsonObject bodyOf(const lp::Request& r) { return QJsonDocument::fromJson(r.body).object(); }

lp::Request lastOf(lp::Server& server, const QByteArray& method, const QString& path)
{
    lp::Request found;
    for (const lp::Request& r : server.journal())
        if (r.method == method && r.path == path.toUtf8())
            found = r;
    return found;
}

template <class W>
W* buttonNamed(QWidget* root, const QString& text)
{
    for (W* b : root->findChildren<W*>())
        if (b->text() == text && b->isVisibleTo(root))
            return b;
    return nullptr;
}

} // namespace

class TestServersPage : public QObject {
    Q_OBJECT

    ManualTimers m_timers;
    ManualConfirmer m_confirmer;
    QStringList m_copied;
    std::optional<QString> m_clipboard;

    struct Shown {
        std::unique_ptr<ServersPage> page;
        bool loaded() const
        {
            return !page->model()->isLoading() && !page->ownServers()->model()->isLoading()
                   && !page->model()->presets().isEmpty();
        }
    };

    Shown show(SignedIn& s)
    {
        Shown shown{std::make_unique<ServersPage>(s.session.get(), &s.nav)};
        shown.page->resize(900, 1400);
        shown.page->show();
        return shown;
    }

private slots:
    void init()
    {
        m_timers = ManualTimers();
        Timers::install(&m_timers);
        m_confirmer = ManualConfirmer();
        Confirmer::install(&m_confirmer);
        m_copied.clear();
        Clipboard::install([this](const QString& t) { m_copied << t; });
        Clipboard::installReader([this] { return m_clipboard; });
    }
    void cleanup()
    {
        Timers::install(nullptr);
        Confirmer::install(nullptr);
        Clipboard::install({});
        Clipboard::installReader({});
    }

    void listAndSummary()
    {
        SignedIn s;
        QVERIFY(s.ready());
        Shown v = show(s);
        QCOMPARE(v.page->runners()->subLabel()->text(), QStringLiteral("Loading\u2026"));
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        QCOMPARE(v.page->runners()->subLabel()->text(),
                 QStringLiteral("3 targets · 3 tasks · 1 with SSH key · encrypted at rest · synced just now"));
        QVERIFY(v.page->serverList()->isVisible());
        QVERIFY(!v.page->emptyState()->isVisible());
        ServerList* list = v.page->serverList();
        QVERIFY(list->hitIndex(QStringLiteral("Production web")) >= 0);
        QCOMPARE(list->hits().at(list->hitIndex(QStringLiteral("Production web"))).description,
                 QStringLiteral("srv_7c1e · deploy@web-1.acme.example:22 · SSH key · 2 tasks"));
        // Own servers: one of two online, the auto-update switch of the agent
        // too old to update itself is disabled.
        OwnNodesSection* own = v.page->ownServers();
        QVERIFY(own->panel()->subLabel()->text().startsWith(QStringLiteral("1/2 online · ")));
        const auto& hits = own->list()->hits();
        int switches = 0;
        for (const HitList::Hit& h : hits)
            if (h.name == QStringLiteral("Auto-update")) {
                ++switches;
                QCOMPARE(h.enabled, switches == 1);
                // The agent's version painted beside the switch is read with it.
                QCOMPARE(h.description, switches == 1 ? QStringLiteral("agent 1.6.2") : QStringLiteral("agent < 1.4"));
            }
        QCOMPARE(switches, 2);
        QVERIFY(own->addButton()->isVisible());
        QVERIFY(!own->addonButton()->isVisible());
        // Activity opens the web page.
        buttonNamed<PGButton>(v.page.get(), QStringLiteral("Activity"))->click();
        QCOMPARE(s.opened.size(), 1);
        QCOMPARE(s.opened.first().path(), QStringLiteral("/activity"));
        for (const lp::Request& r : s.server().journal())
            QVERIFY(!r.target.contains("/projects/")); // the account's, never a workspace's
    }

    void loadErrorWithRetry()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.server().script("GET", QStringLiteral("/api/remote/servers"), lp::Reply::message(503, QStringLiteral("Runners are resting")), 1);
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        QCOMPARE(v.page->errorLabel()->text(), QStringLiteral("Runners are resting"));
        QVERIFY(v.page->errorLabel()->isVisible());
        QVERIFY(v.page->emptyState()->isVisible());
        QVERIFY(v.page->runners()->subLabel()->text().endsWith(QStringLiteral("not synced")));
        buttonNamed<PGButton>(v.page->runners(), QStringLiteral("Retry"))->click();
        QVERIFY(!v.page->errorLabel()->isVisible()); // cleared as the load starts
        QVERIFY(waitUntil([&] { return !v.page->model()->isRefreshing(); }));
        QVERIFY(v.page->serverList()->isVisible());
        QCOMPARE(s.server().count("GET", QStringLiteral("/api/remote/presets")), 1); // once per appearance
    }

    void registerTarget_data()
    {
        QTest::addColumn<bool>("keyAtTheEnd");
        QTest::addColumn<bool>("passphraseSent");
        QTest::newRow("key with passphrase") << true << true;
        QTest::newRow("passphrase typed, then password mode") << false << false;
    }
    void registerTarget()
    {
        QFETCH(bool, keyAtTheEnd);
        QFETCH(bool, passphraseSent);
        SignedIn s;
        QVERIFY(s.ready());
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        v.page->openAddSheet();
        AddServerSheet* sheet = v.page->addSheet();
        QVERIFY(sheet);
        QVERIFY(!sheet->registerButton()->isEnabled());
        QTest::keyClicks(sheet->nameField(), QStringLiteral(" Build box "));
        QTest::keyClicks(sheet->hostField(), QStringLiteral("build.acme.example"));
        sheet->portField()->clear();
        QTest::keyClicks(sheet->portField(), QStringLiteral("+2200"));
        sheet->authPicker()->segments().at(1)->click(); // Private key
        QCOMPARE(sheet->keyStatus()->text(), QStringLiteral("No key yet"));
        const QString key = QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nb3Blbn\n-----END OPENSSH PRIVATE KEY-----\n");
        m_clipboard.reset();
        sheet->pasteButton()->click(); // nothing textual: nothing changes
        QCOMPARE(sheet->form().secret, QString());
        m_clipboard = key;
        sheet->pasteButton()->click();
        QCOMPARE(sheet->keyStatus()->text(), QStringLiteral("Private key set · ") + QString::number(key.size()) + QStringLiteral(" characters"));
        QTest::keyClicks(sheet->passphraseField(), QStringLiteral("open sesame"));
        if (!keyAtTheEnd) {
            sheet->authPicker()->segments().at(0)->click(); // Password: the key text is now the password
            QVERIFY(!sheet->passphraseField()->isVisibleTo(sheet->sheet()));
            sheet->passwordField()->clear();
            QTest::keyClicks(sheet->passwordField(), QStringLiteral("hunter2"));
        }
        QVERIFY(sheet->registerButton()->isEnabled());
        sheet->registerButton()->click();
        QVERIFY(sheet->isBusy());
        QVERIFY(!sheet->registerButton()->isEnabled());
        QVERIFY(waitUntil([&] { return v.page->model()->servers().size() == 4 && !v.page->model()->isRefreshing(); }));
        const QJsonObject body = bodyOf(lastOf(s.server(), "POST", QStringLiteral("/api/remote/servers")));
        QCOMPARE(body.value("name").toString(), QStringLiteral("Build box"));
        QCOMPARE(body.value("port").toInteger(), 2200);
        QCOMPARE(body.value("username").toString(), QStringLiteral("root"));
        QCOMPARE(body.value("authType").toString(), keyAtTheEnd ? QStringLiteral("key") : QStringLiteral("password"));
        QCOMPARE(body.value("secret").toString(), keyAtTheEnd ? key : QStringLiteral("hunter2"));
        QCOMPARE(body.contains("passphrase"), passphraseSent);
        QVERIFY(!v.page->addSheet()); // closed once registered
    }

    void registerRefusedKeepsTheForm()
    {
        SignedIn s;
        QVERIFY(s.ready());
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        v.page->openAddSheet();
        AddServerSheet* sheet = v.page->addSheet();
        QTest::keyClicks(sheet->nameField(), QStringLiteral("x"));
        QTest::keyClicks(sheet->hostField(), QStringLiteral("h"));
        sheet->portField()->clear();
        QTest::keyClicks(sheet->portField(), QStringLiteral("70000"));
        QTest::keyClicks(sheet->passwordField(), QStringLiteral("pw"));
        sheet->registerButton()->click();
        QVERIFY(waitUntil([&] { return !sheet->isBusy(); }));
        QCOMPARE(sheet->error(), std::optional<QString>(QStringLiteral("Port must be between 1 and 65535.")));
        QCOMPARE(sheet->form().secret, QStringLiteral("pw"));
        QVERIFY(sheet->sheet()->isVisible());
    }

    // A target's tasks: a preset without fields, one with fields through its
    // sheet (Return adds), the save, then a run and its output.
    void tasksPresetSaveAndRun()
    {
        SignedIn s;
        QVERIFY(s.ready());
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        ServerList* list = v.page->serverList();
        list->press(list->hitIndex(QStringLiteral("Production web")));
        QVERIFY(list->block());
        QVERIFY(waitUntil([&] { return list->block()->list()->isVisible(); }));
        TaskList* tasks = list->block()->list();
        QVERIFY(tasks->hitIndex(QStringLiteral("Deploy frontend")) >= 0);

        buttonNamed<PGButton>(list->block(), QStringLiteral("New task"))->click();
        TaskForm* form = list->block()->form();
        QVERIFY(form);
        buttonNamed<PGButton>(form, QStringLiteral("+ Restart service"))->click();
        QCOMPARE(form->steps().size(), 2);
        QCOMPARE(form->steps().at(1).command, QStringLiteral("systemctl restart app"));
        buttonNamed<PGButton>(form, QStringLiteral("+ Git pull"))->click();
        PresetSheet* preset = v.page->window()->findChild<PresetSheet*>();
        QVERIFY(preset);
        QLineEdit* branch = preset->input(QStringLiteral("branch"));
        branch->selectAll();
        QTest::keyClicks(branch, QStringLiteral("release/$1"));
        QTest::keyClick(branch, Qt::Key_Return);
        QCOMPARE(form->steps().size(), 3);
        QCOMPARE(form->steps().at(2).command, QStringLiteral("git -C /srv/app pull --ff-only origin release/$1"));

        form->saveButton()->click(); // no name yet
        QCOMPARE(form->error(), std::optional<QString>(QStringLiteral("Task name and at least one command are required.")));
        QTest::keyClicks(form->nameField(), QStringLiteral("Ship it"));
        form->saveButton()->click();
        QVERIFY(waitUntil([&] { return !list->block()->form() && list->block()->list()->hitIndex(QStringLiteral("Ship it")) >= 0; }));
        const QJsonObject body = bodyOf(lastOf(s.server(), "POST", QStringLiteral("/api/remote/servers/srv_7c1e0a9b42d3/tasks")));
        QCOMPARE(body.value("steps").toArray().size(), 2); // the empty first step stays behind
        QCOMPARE(body.value("steps").toArray().at(1).toObject().value("name").toString(), QStringLiteral("Git pull"));

        tasks = list->block()->list();
        const int run = tasks->hitIndex(QStringLiteral("Run"), tasks->hitIndex(QStringLiteral("Rotate logs")));
        tasks->press(run);
        QVERIFY(waitUntil([&] { return tasks->output(QStringLiteral("tsk_0e6b77d2f931")) != nullptr
                                       && !v.page->model()->task(QStringLiteral("tsk_0e6b77d2f931")).running; }));
        QVERIFY(tasks->output(QStringLiteral("tsk_0e6b77d2f931"))->text().contains(QStringLiteral("logrotate")));
        const HitList::Hit row = tasks->hits().at(tasks->hitIndex(QStringLiteral("Rotate logs")));
        QVERIFY(row.description.endsWith(QStringLiteral("· Success")));
        QVERIFY(row.checked); // opened by the end of the run
    }

    // The delete confirmation answered twice: one request, no error toast.
    void deleteConfirmedTwice()
    {
        SignedIn s;
        QVERIFY(s.ready());
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        ServerList* list = v.page->serverList();
        const int trash = list->hitIndex(QStringLiteral("Delete server"), list->hitIndex(QStringLiteral("Staging box")));
        list->press(trash);
        list->press(trash);
        QCOMPARE(m_confirmer.openCount(), 2);
        QCOMPARE(m_confirmer.asked().first().title, QStringLiteral("Delete server \"Staging box\" and all its tasks?"));
        QVERIFY(m_confirmer.answer(true));
        QVERIFY(m_confirmer.answer(true));
        QVERIFY(waitUntil([&] { return v.page->model()->servers().size() == 2 && !v.page->model()->isRefreshing(); }));
        QCOMPARE(s.server().count("DELETE", QStringLiteral("/api/remote/servers/{id}")), 1);
        QVERIFY(!s.session->notice());
    }

    // Return twice in the name field asks for one code; the command shows
    // masked and copies whole; the new machine connecting closes the panel.
    void pairingThroughReturn()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.platform().state().servers.connectAfterPolls = -1;
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        OwnNodesSection* own = v.page->ownServers();
        own->addButton()->click();
        QVERIFY(own->nameField()->isVisible());
        QVERIFY(!own->addButton()->isVisible());
        QTest::keyClicks(own->nameField(), QStringLiteral("Office NUC"));
        QTest::keyClick(own->nameField(), Qt::Key_Return);
        QTest::keyClick(own->nameField(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return own->model()->pairing().has_value(); }));
        QCOMPARE(s.server().count("POST", QStringLiteral("/api/nodes/pair")), 1);
        const PGPairing pairing = *own->model()->pairing();
        QVERIFY(!own->pairingCode()->displayedText().contains(pairing.code));
        QVERIFY(own->pairingCode()->displayedText().contains(QString(8, QChar(0x2022))));
        QSignalSpy copied(own->pairingCode()->copyButton(), &PGCopyButton::copied);
        own->pairingCode()->copyButton()->click();
        QCOMPARE(copied.size(), 1);
        QCOMPARE(copied.first().first().toString(), pairing.command); // the real code, not the bullets
        own->showCodeButton()->click();
        QCOMPARE(own->pairingCode()->displayedText(), pairing.command);
        QCOMPARE(own->showCodeButton()->text(), QStringLiteral("Hide code"));

        s.platform().state().servers.connectPaired();
        m_timers.advance(OwnNodesModel::WatchMs);
        QVERIFY(waitUntil([&] { return !own->model()->pairing().has_value(); }));
        QVERIFY(!own->pairingCode()->isVisible());
        QVERIFY(own->addButton()->isVisible());
        QVERIFY(own->panel()->subLabel()->text().startsWith(QStringLiteral("2/3 online")));
    }

    void detachShowsCleanup()
    {
        SignedIn s;
        QVERIFY(s.ready());
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        OwnNodesSection* own = v.page->ownServers();
        NodeList* nodes = own->list();
        nodes->press(nodes->hitIndex(QStringLiteral("Detach this server")));
        const int detach = nodes->hitIndex(QStringLiteral("Detach"));
        QVERIFY(detach >= 0);
        nodes->press(detach);
        nodes->press(nodes->hitIndex(QStringLiteral("Detach")));
        QVERIFY(waitUntil([&] { return !own->model()->detaching() && own->cleanupCode()->isVisible(); }));
        QCOMPARE(s.server().count("DELETE", QStringLiteral("/api/nodes/mine/{id}")), 1);
        QVERIFY(own->cleanupCode()->text().contains(QStringLiteral("systemctl disable")));
        QCOMPARE(own->model()->nodes().size(), 1);
    }

    void noAddonLeadsToBilling()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.platform().state().billing.heldAddons.clear();
        s.platform().state().servers.nodes = QJsonArray();
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        OwnNodesSection* own = v.page->ownServers();
        QVERIFY(!own->addButton()->isVisible());
        QVERIFY(own->addonButton()->isVisible());
        QVERIFY(own->emptyState()->isVisible());
        buttonNamed<PGButton>(own->emptyState(), QStringLiteral("add it in billing"))->click();
        QCOMPARE(s.nav.userPane(), UserPane::billing);
    }
};

QTEST_MAIN(TestServersPage)
#include "tst_serverspage.moc"
