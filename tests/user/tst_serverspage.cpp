// The Servers pane against the local platform: the runner list and its
// summary, the load error, registering a target through the sheet (the
// passphrase only with a key), a target's tasks with a preset-built step and
// a run, deleting with a confirmation answered twice, and the own servers'
// pairing through the Return key, with the command masked and copied whole.
#include "WideLists.h"
#include "Platform.h"
#include "kit/controls/Label.h"
#include "Server.h"
#include "SignedIn.h"
#include "State.h"
#include "core/Decode.h"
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
#include "kit/LineView.h"
#include "kit/ShownText.h"
#include "kit/feedback/PlainTip.h"
#include "user/servers/AddServerSheet.h"
#include "user/servers/NodeList.h"
#include "user/servers/OwnNodesSection.h"
#include "user/servers/PresetChips.h"
#include "user/servers/PresetSheet.h"
#include "user/servers/ServerList.h"
#include "user/servers/ServersPage.h"
#include "user/servers/StepCommand.h"
#include "user/servers/TaskBlock.h"
#include "user/servers/TaskForm.h"
#include "user/servers/TaskList.h"
#include "user/servers/TaskOutput.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

namespace {

QJsonObject bodyOf(const lp::Request& r) { return QJsonDocument::fromJson(r.body).object(); }

// The index of a painted part among the list's items on the bus.
int itemIndex(const PaintedRows* list, std::pair<int, int> at)
{
    int index = 0;
    for (int r = 0; r < at.first; ++r)
        index += int(list->parts(r).size());
    return index + at.second;
}

// `head` made 1 MiB long with words after it, as a server may send a name,
// a host, a command or an error.
QString mebibyteText(const QString& head)
{
    QString out = head;
    out.reserve(1 << 20);
    while (out.size() < (1 << 20))
        out += QStringLiteral(" lengthened by the server");
    out.truncate(1 << 20);
    return out;
}

// Far under the 1 MiB texts: a row's part, a line or a question quotes a
// server's text by a slice of a few thousand characters (a wrapped error by
// at most sixteen lines' worth).
constexpr qsizetype kServersBounded = 20000;

// Everything assistive technology reads of `iface` and its subtree (names,
// descriptions, values, text contents, states, places, actions): the longest
// text it was given.
qsizetype readAccessibleTree(QAccessibleInterface* iface, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 60)
        return 0;
    qsizetype longest = 0;
    for (QAccessible::Text k : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        longest = std::max(longest, iface->text(k).size());
    if (QAccessibleTextInterface* text = iface->textInterface())
        longest = std::max(longest, text->text(0, text->characterCount()).size());
    (void)iface->state();
    (void)iface->rect();
    (void)iface->role();
    if (QAccessibleActionInterface* actions = iface->actionInterface())
        (void)actions->actionNames();
    for (int i = 0; i < iface->childCount(); ++i)
        longest = std::max(longest, readAccessibleTree(iface->child(i), depth + 1));
    return longest;
}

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

// Presses the task form's first preset chip titled `text`.
bool pressChip(TaskForm* form, const QString& text)
{
    PresetChips* chips = form->presetChips();
    if (!chips)
        return false;
    const std::pair<int, int> at = chips->chipNamed(text);
    if (at.first < 0)
        return false;
    chips->press(at.first, at.second);
    return true;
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
        QVERIFY(list->rowNamed(QStringLiteral("Production web")) >= 0);
        QCOMPARE(list->part(list->find(QStringLiteral("Production web"))).description,
                 QStringLiteral("srv_7c1e · deploy@web-1.acme.example:22 · SSH key · 2 tasks"));
        // Own servers: one of two online, the auto-update switch of the agent
        // too old to update itself is disabled.
        OwnNodesSection* own = v.page->ownServers();
        QVERIFY(own->panel()->subLabel()->text().startsWith(QStringLiteral("1/2 online · ")));
        NodeList* nodeList = own->list();
        int switches = 0;
        for (int r = 0; r < nodeList->rows(); ++r)
            for (const PaintedRows::Part& h : nodeList->parts(r)) {
                if (h.name != QStringLiteral("Auto-update"))
                    continue;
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

    // A preset's field starts with its placeholder, whole, which counts as
    // unchanged until it is edited: the step takes it whole. End and a key
    // add to the whole placeholder when the field holds it; one longer than
    // the field holds is replaced by what was typed.
    void presetFieldOfALongPlaceholder_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("edit");
        QTest::newRow("3,000, untouched") << 3000 << false;
        QTest::newRow("3,000, edited") << 3000 << true;
        QTest::newRow("40,000, untouched") << 40000 << false;
        QTest::newRow("40,000, edited") << 40000 << true;
    }
    void presetFieldOfALongPlaceholder()
    {
        QFETCH(int, length);
        QFETCH(bool, edit);
        const QString path = QStringLiteral("/srv/") + QString(length, QLatin1Char('a'));
        const bool fits = path.size() <= 32767;
        PGPreset preset{QStringLiteral("pre_1"), QStringLiteral("Git pull"), QStringLiteral("git -C {{dir}} pull"),
                        std::nullopt, QList<PGPreset::Field>{{QStringLiteral("dir"), QStringLiteral("Path"), path}}};
        QWidget page;
        std::optional<PGStep> added;
        auto* sheet = new PresetSheet(preset, {}, [&](const PGStep& step) { added = step; }, &page);
        QLineEdit* input = sheet->input(QStringLiteral("dir"));
        QCOMPARE(input->text() == path, fits);
        QString expected = path;
        if (edit) {
            QTest::keyClick(input, Qt::Key_End);
            QTest::keyClicks(input, QStringLiteral("/b"));
            expected = fits ? path + QStringLiteral("/b") : QStringLiteral("/b");
        }
        sheet->add();
        QVERIFY(added);
        QCOMPARE(added->command.toString(), QStringLiteral("git -C ") + expected + QStringLiteral(" pull"));
    }

    // A step a preset wrote into the task form counts as unchanged until it
    // is edited: a command or working directory longer than a field holds
    // shows a slice, and the task is saved with the whole text; an edit saves
    // what the field then holds.
    void taskStepOfALongPreset_data()
    {
        QTest::addColumn<QString>("field"); // "command" or "cwd"
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("edit");
        for (const int length : {3000, 40000}) {
            const QByteArray n = QByteArray::number(length);
            QTest::newRow("command, untouched, " + n) << "command" << length << false;
            QTest::newRow("command, End and x, " + n) << "command" << length << true;
            QTest::newRow("directory, untouched, " + n) << "cwd" << length << false;
            QTest::newRow("directory, End and x, " + n) << "cwd" << length << true;
        }
    }
    void taskStepOfALongPreset()
    {
        QFETCH(QString, field);
        QFETCH(int, length);
        QFETCH(bool, edit);
        SignedIn s;
        QVERIFY(s.ready());
        const QString command = QStringLiteral("echo ") + QString(length, QLatin1Char('c'));
        const QString dir = QStringLiteral("/srv/") + QString(length, QLatin1Char('d'));
        const bool fits = length < 32767;
        s.platform().state().servers.presets = {
            lp::StepPreset{QStringLiteral("pre_long"), QStringLiteral("Long"), command, std::nullopt, std::nullopt},
            lp::StepPreset{QStringLiteral("pre_dir"), QStringLiteral("In dir"), QStringLiteral("make"), QStringLiteral("dir"),
                           QList<lp::StepPreset::Field>{{QStringLiteral("dir"), QStringLiteral("Directory"), dir}}}};
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        ServerList* list = v.page->serverList();
        list->press(list->find(QStringLiteral("Production web")));
        QVERIFY(list->block());
        buttonNamed<PGButton>(list->block(), QStringLiteral("New task"))->click();
        TaskForm* form = list->block()->form();
        QVERIFY(form);
        QTest::keyClicks(form->nameField(), QStringLiteral("Long one"));
        if (field == QLatin1String("command")) {
            QVERIFY(pressChip(form, QStringLiteral("+ Long")));
        } else {
            QVERIFY(pressChip(form, QStringLiteral("+ In dir")));
            PresetSheet* preset = v.page->window()->findChild<PresetSheet*>();
            QVERIFY(preset);
            preset->add();
        }
        QCOMPARE(form->steps().size(), 2);
        QLineEdit* shown = field == QLatin1String("command") ? form->commandField(1) : form->cwdField(1);
        QVERIFY(shown);
        QString expected = field == QLatin1String("command") ? command : dir;
        QCOMPARE(shown->text() == expected, fits);
        QVERIFY(shown->text().startsWith(expected.left(100)));
        if (edit) {
            shown->setFocus();
            QTest::keyClick(shown, Qt::Key_End);
            QTest::keyClick(shown, Qt::Key_X);
            expected = fits ? expected + QLatin1Char('x') : QStringLiteral("x");
        }
        const QPointer<TaskForm> sending(form);
        form->saveButton()->click();
        QVERIFY(waitUntil([&] { return !sending || !sending->isBusy(); }));
        const QJsonObject body = bodyOf(lastOf(s.server(), "POST", QStringLiteral("/api/remote/servers/srv_7c1e0a9b42d3/tasks")));
        const QJsonArray steps = body.value("steps").toArray();
        QCOMPARE(steps.size(), 1); // the empty first step stays behind
        QCOMPARE(steps.at(0).toObject().value(field).toString(), expected);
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
        list->press(list->find(QStringLiteral("Production web")));
        QVERIFY(list->block());
        QVERIFY(waitUntil([&] { return list->block()->list()->isVisible(); }));
        TaskList* tasks = list->block()->list();
        QVERIFY(tasks->rowNamed(QStringLiteral("Deploy frontend")) >= 0);

        buttonNamed<PGButton>(list->block(), QStringLiteral("New task"))->click();
        TaskForm* form = list->block()->form();
        QVERIFY(form);
        QVERIFY(pressChip(form, QStringLiteral("+ Restart service")));
        QCOMPARE(form->steps().size(), 2);
        QCOMPARE(form->steps().at(1).command.toString(), QStringLiteral("systemctl restart app"));
        QVERIFY(pressChip(form, QStringLiteral("+ Git pull")));
        PresetSheet* preset = v.page->window()->findChild<PresetSheet*>();
        QVERIFY(preset);
        QLineEdit* branch = preset->input(QStringLiteral("branch"));
        branch->selectAll();
        QTest::keyClicks(branch, QStringLiteral("release/$1"));
        QTest::keyClick(branch, Qt::Key_Return);
        QCOMPARE(form->steps().size(), 3);
        QCOMPARE(form->steps().at(2).command.toString(), QStringLiteral("git -C /srv/app pull --ff-only origin release/$1"));

        form->saveButton()->click(); // no name yet
        QCOMPARE(form->error(), std::optional<QString>(QStringLiteral("Task name and at least one command are required.")));
        QTest::keyClicks(form->nameField(), QStringLiteral("Ship it"));
        form->saveButton()->click();
        QVERIFY(waitUntil([&] { return !list->block()->form() && list->block()->list()->rowNamed(QStringLiteral("Ship it")) >= 0; }));
        const QJsonObject body = bodyOf(lastOf(s.server(), "POST", QStringLiteral("/api/remote/servers/srv_7c1e0a9b42d3/tasks")));
        QCOMPARE(body.value("steps").toArray().size(), 2); // the empty first step stays behind
        QCOMPARE(body.value("steps").toArray().at(1).toObject().value("name").toString(), QStringLiteral("Git pull"));

        tasks = list->block()->list();
        const auto run = tasks->find(QStringLiteral("Run"), tasks->rowNamed(QStringLiteral("Rotate logs")));
        tasks->press(run);
        QVERIFY(waitUntil([&] { return tasks->output(QStringLiteral("tsk_0e6b77d2f931")) != nullptr
                                       && !v.page->model()->task(QStringLiteral("tsk_0e6b77d2f931")).running; }));
        QVERIFY(tasks->output(QStringLiteral("tsk_0e6b77d2f931"))->text().contains(QStringLiteral("logrotate")));
        const PaintedRows::Part row = tasks->part(tasks->find(QStringLiteral("Rotate logs")));
        QVERIFY(row.description.endsWith(QStringLiteral("· Success")));
        QVERIFY(row.checked); // opened by the end of the run
    }

    // A run's output is painted as lines: the panel's height follows the
    // number of lines up to its cap, the copy button copies all of it, and
    // the steps' commands are copied by their buttons.
    void taskOutputLinesAndCopies()
    {
        SignedIn s;
        QVERIFY(s.ready());
        const QString command = QStringLiteral("printf 'line\\n'\nsecond line of the script");
        // One task whose step prints many lines: the command is echoed.
        QString many;
        for (int i = 0; i < 500; ++i)
            many += QStringLiteral("echo %1\n").arg(i);
        s.platform().state().servers.tasks.insert(
            QStringLiteral("srv_7c1e0a9b42d3"),
            {lp::DeployTask{QStringLiteral("tsk_short"), QStringLiteral("Short"), {{std::nullopt, std::nullopt, command}}},
             lp::DeployTask{QStringLiteral("tsk_long"), QStringLiteral("Long"), {{std::nullopt, std::nullopt, many}}}});
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        ServerList* list = v.page->serverList();
        list->press(list->find(QStringLiteral("Production web")));
        QVERIFY(waitUntil([&] { return list->block() && list->block()->list()->rowNamed(QStringLiteral("Short")) >= 0; }));
        TaskList* tasks = list->block()->list();

        tasks->press(tasks->find(QStringLiteral("Run"), tasks->rowNamed(QStringLiteral("Short"))));
        QVERIFY(waitUntil([&] { return tasks->output(QStringLiteral("tsk_short")) && !v.page->model()->task(QStringLiteral("tsk_short")).running; }));
        TaskOutput* out = tasks->output(QStringLiteral("tsk_short"));
        // "$ printf…", "second line of the script", "ok": three lines.
        QCOMPARE(out->lines()->rowCount(), 3);
        const int lineHeight = out->lines()->rowHeight();
        QCOMPARE(out->wantedHeight(), 2 + 26 + 1 + 3 * lineHeight + 20);
        QCOMPARE(out->height(), out->wantedHeight());
        // The output is decoded for the copy off the main thread: the clipboard gets it a moment later.
        out->copyButton()->click();
        QVERIFY(waitUntil([&] { return !m_copied.isEmpty(); }));
        QCOMPARE(m_copied.last(), v.page->model()->task(QStringLiteral("tsk_short")).output.value().toString());

        // A step's command, whole (both of its lines), from its copy button.
        const auto copy = tasks->find(QStringLiteral("Copy command"), tasks->rowNamed(QStringLiteral("Short")));
        QVERIFY(copy.first >= 0);
        tasks->press(copy);
        QCOMPARE(m_copied.last(), command);

        tasks->press(tasks->find(QStringLiteral("Run"), tasks->rowNamed(QStringLiteral("Long"))));
        QVERIFY(waitUntil([&] { return tasks->output(QStringLiteral("tsk_long")) && !v.page->model()->task(QStringLiteral("tsk_long")).running; }));
        TaskOutput* longOut = tasks->output(QStringLiteral("tsk_long"));
        QCOMPARE(longOut->lines()->rowCount(), 502);
        QCOMPARE(longOut->wantedHeight(), 2 + 26 + 1 + TaskOutput::TextMaxHeight);
        QVERIFY(longOut->text().endsWith(QStringLiteral("echo 499\n\nok\n")));
    }

    // A long script of accented and wide characters (both replies read by
    // the kit as UTF-8): each line in view reads its own text on the bus, a
    // selection copies its lines, the step line shows the script's first
    // line, and the copy buttons copy the output and the command whole.
    void longScriptOutputLineByLine()
    {
        SignedIn s;
        QVERIFY(s.ready());
        QStringList script;
        for (int i = 0; i < 2000; ++i)
            script << QStringLiteral("echo 'h\u00e9llo w\u00f6rld %1 \u65e5\u672c\u8a9e \U0001F600'").arg(i);
        const QString command = script.join(QLatin1Char('\n'));
        QVERIFY(command.toUtf8().size() >= dec::detail::LiftBytes);
        s.platform().state().servers.tasks.insert(
            QStringLiteral("srv_7c1e0a9b42d3"),
            {lp::DeployTask{QStringLiteral("tsk_script"), QStringLiteral("Script"), {{std::nullopt, std::nullopt, command}}}});
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        ServerList* list = v.page->serverList();
        list->press(list->find(QStringLiteral("Production web")));
        QVERIFY(waitUntil([&] { return list->block() && list->block()->list()->rowNamed(QStringLiteral("Script")) >= 0; }));
        TaskList* tasks = list->block()->list();
        const int row = tasks->rowNamed(QStringLiteral("Script"));

        tasks->press(tasks->find(QStringLiteral("Run"), row));
        QVERIFY(waitUntil([&] { return tasks->output(QStringLiteral("tsk_script")) && !v.page->model()->task(QStringLiteral("tsk_script")).running; }));
        LineView* lines = tasks->output(QStringLiteral("tsk_script"))->lines();
        QCOMPARE(lines->rowCount(), 2001); // the script's lines, then "ok"
        QVERIFY(lines->paintedCount() > 3);
        QCOMPARE(lines->paintedItem(0).name, QStringLiteral("$ ") + script.at(0));
        QCOMPARE(lines->paintedItem(1).name, script.at(1));
        QCOMPARE(lines->paintedItem(2).name, script.at(2));
        lines->scrollToRow(2000, false);
        QCOMPARE(lines->paintedItem(lines->paintedCount() - 1).name, QStringLiteral("ok"));
        QCOMPARE(lines->paintedItem(lines->paintedCount() - 2).name, script.at(1999));
        lines->selectRows(1, 2);
        QCOMPARE(lines->selectedText(), script.at(1) + QLatin1Char('\n') + script.at(2));
        // Ctrl+A, Ctrl+C: the rows' text is made on a worker thread, the
        // key returns at once and the clipboard gets the text afterwards.
        QTest::keyClick(lines, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(lines, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(m_copied.isEmpty());
        QVERIFY(waitUntil([&] { return !m_copied.isEmpty(); }));
        QCOMPARE(m_copied, QStringList{QStringLiteral("$ ") + command + QStringLiteral("\nok")});
        m_copied.clear();

        tasks->output(QStringLiteral("tsk_script"))->copyButton()->click();
        QVERIFY(waitUntil([&] { return !m_copied.isEmpty(); }));
        QCOMPARE(m_copied.last(), QStringLiteral("$ ") + command + QStringLiteral("\nok\n"));
        QVERIFY(tasks->find(QStringLiteral("01 ") + script.at(0), row).first >= 0);
        tasks->press(tasks->find(QStringLiteral("Copy command"), row));
        QCOMPARE(m_copied.last(), command);
    }

    // An open task shows each step's whole command: a view of its lines, as
    // tall as they are up to a cap (then it scrolls), that selects and copies
    // them whole, however long a line is; the step line's tooltip is the
    // directory's, not a cut command. A copy button shows the copied mark
    // for as long as the kit's copy buttons do.
    void stepCommandsWholeAndSelectable()
    {
        SignedIn s;
        QVERIFY(s.ready());
        const QString longLine = QStringLiteral("echo ") + QString(3000, QLatin1Char('x')) + QStringLiteral(" done");
        const QString multi = QStringLiteral("set -e\ncd /srv/app\n./deploy.sh --all");
        QString huge;
        for (int i = 0; i < 5000; ++i)
            huge += QStringLiteral("echo line %1\n").arg(i);
        s.platform().state().servers.tasks.insert(
            QStringLiteral("srv_7c1e0a9b42d3"),
            {lp::DeployTask{QStringLiteral("tsk_steps"), QStringLiteral("Steps"),
                            {{std::nullopt, QStringLiteral("/srv"), longLine},
                             {std::nullopt, QStringLiteral("/srv/app/releases/current"), multi},
                             {std::nullopt, std::nullopt, huge}}}});
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        ServerList* list = v.page->serverList();
        list->press(list->find(QStringLiteral("Production web")));
        QVERIFY(waitUntil([&] { return list->block() && list->block()->list()->rowNamed(QStringLiteral("Steps")) >= 0; }));
        TaskList* tasks = list->block()->list();
        const int row = tasks->rowNamed(QStringLiteral("Steps"));
        QVERIFY(tasks->commands(QStringLiteral("tsk_steps")).isEmpty()); // closed
        tasks->press(tasks->find(QStringLiteral("Steps")));
        QVERIFY(waitUntil([&] { return tasks->commands(QStringLiteral("tsk_steps")).size() == 3; }));
        const QList<StepCommand*> views = tasks->commands(QStringLiteral("tsk_steps"));
        const QStringList commands{longLine, multi, huge.chopped(1)};
        const QList<qsizetype> lines{1, 3, 5000};
        for (int k = 0; k < 3; ++k) {
            StepCommand* view = views.at(k);
            QVERIFY(view->isVisible());
            QCOMPARE(view->rowCount(), lines.at(k));
            // Every line is there to select, whole.
            view->selectRows(0, view->rowCount() - 1);
            QCOMPARE(view->selectedText(), commands.at(k));
            // The view lies on its step's line.
            const PaintedRows::Part line = tasks->parts(row).at(3 + 2 * k);
            QVERIFY(line.rect.contains(view->geometry()));
            QCOMPARE(line.tip, k < 2 ? plainTip(k == 0 ? QStringLiteral("/srv") : QStringLiteral("/srv/app/releases/current"))
                                     : QString());
        }
        // As tall as its lines; a long line brings its sideways scroll bar;
        // five thousand lines stop at the cap and scroll.
        QCOMPARE(views.at(1)->height(), 3 * views.at(1)->rowHeight());
        QCOMPARE(views.at(0)->height(), views.at(0)->rowHeight() + views.at(0)->horizontalScrollBar()->sizeHint().height());
        QVERIFY(views.at(2)->height() <= StepCommand::MaxHeight);
        QVERIFY(views.at(2)->height() > StepCommand::MaxHeight - views.at(2)->rowHeight());
        // Ctrl+C copies the selected lines whole.
        views.at(1)->selectRows(1, 2);
        QTest::keyClick(views.at(1), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_copied.last(), QStringLiteral("cd /srv/app\n./deploy.sh --all"));

        // The copy button copies the command whole and shows its mark for the kit's time.
        const auto copy = tasks->find(QStringLiteral("Copy command"), row);
        tasks->press(copy);
        QCOMPARE(m_copied.last(), longLine);
        QCOMPARE(tasks->part(copy).description, QStringLiteral("Copied"));
        QCOMPARE(tasks->part({row, copy.second + 2}).description, QString()); // the next step's button is unmarked
        m_timers.advance(PGCopyButton::doneMs - 1);
        QCOMPARE(tasks->part(copy).description, QStringLiteral("Copied"));
        m_timers.advance(1);
        QCOMPARE(tasks->part(copy).description, QString());
    }

    // A step's working directory is shown whole when it fits: it is measured
    // with the pixel whole-pixel advances may lack, so nothing is cut from
    // its start; a directory wider than its room loses its start to "…".
    void stepDirectoryWholeWhenItFits_data()
    {
        QTest::addColumn<QString>("cwd");
        QTest::addColumn<int>("room");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short") << QStringLiteral("/srv") << 300 << true;
        QTest::newRow("releases") << QStringLiteral("/srv/app/releases/current") << 300 << true;
        QTest::newRow("deep") << QStringLiteral("/srv/app/releases/2026-12-16T02:17:25Z/current/public/assets") << 120 << false;
    }
    void stepDirectoryWholeWhenItFits()
    {
        QFETCH(QString, cwd);
        QFETCH(int, room);
        QFETCH(bool, whole);
        const QString shown = TaskList::shownCwd(cwd, room);
        if (whole) {
            QCOMPARE(shown, cwd);
        } else {
            QVERIFY(shown.startsWith(QChar(0x2026)));
            QVERIFY(cwd.endsWith(shown.mid(1)));
        }
    }

    // What the painted rows tell besides their names: the endpoint and the
    // domain suffix as plain tooltips, a running test reported disabled,
    // the detach question on the bus, the upgrade command copyable.
    void paintedRowsTipsStatesAndCopies()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.platform().state().servers.servers[0].host = QStringLiteral("<b>web</b><img src=\"/dev/zero\">");
        auto hold = std::make_shared<lp::Hold>();
        s.server().script("POST", "/api/remote/servers/{id}/test", lp::Reply::held(lp::Reply::json(QJsonObject{{"ok", true}}), hold));
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        ServerList* list = v.page->serverList();
        const int row = list->rowNamed(QStringLiteral("Production web"));
        const QString endpoint = QStringLiteral("deploy@<b>web</b><img src=\"/dev/zero\">:22");
        const PaintedRows::Part shown = list->part(list->find(endpoint, row));
        QCOMPARE(shown.tip, plainTip(endpoint));
        QVERIFY(shown.tip.contains(QStringLiteral("&lt;img")));

        // Test: the button is disabled (for the mouse and the bus) until the reply.
        const auto test = list->find(QStringLiteral("Test"), row);
        list->press(test);
        QVERIFY(!list->part(test).enabled);
        QAccessibleInterface* item = PaintedItems::itemInterface(list, itemIndex(list, test));
        QVERIFY(item);
        QVERIFY(item->state().disabled);
        QVERIFY(list->isSpinning());
        hold->release();
        QVERIFY(waitUntil([&] { return !v.page->model()->row(QStringLiteral("srv_7c1e0a9b42d3")).testing; }));
        QVERIFY(!item->state().disabled);
        QVERIFY(list->part(list->find(QStringLiteral("Connection verified"), row)).name.size() > 0);

        NodeList* nodes = v.page->ownServers()->list();
        // The host line's tooltip is the domain suffix.
        bool suffixTip = false;
        for (int r = 0; r < nodes->rows(); ++r)
            for (const PaintedRows::Part& p : nodes->parts(r))
                suffixTip = suffixTip || (p.name.contains(QStringLiteral(" · ")) && p.tip.endsWith(QStringLiteral(".nodes.bremlo.example")));
        QVERIFY(suffixTip);
        // The agent too old to update itself: its warning holds the upgrade
        // command (selectable with the warning), and no button beside it.
        QCOMPARE(nodes->find(QStringLiteral("Copy command")).first, -1);
        QVERIFY(nodes->find(NodeList::warnings(v.page->ownServers()->model()->nodes().at(1)).value(0)).first >= 0);
        // "Detach?" is read with its buttons.
        nodes->press(nodes->find(QStringLiteral("Detach this server")));
        const auto question = nodes->find(QStringLiteral("Detach?"));
        QVERIFY(question.first >= 0);
        QAccessibleInterface* asked = PaintedItems::itemInterface(nodes, itemIndex(nodes, question));
        QVERIFY(asked);
        QCOMPARE(asked->role(), QAccessible::StaticText);
        QCOMPARE(asked->text(QAccessible::Name), QStringLiteral("Detach?"));
    }

    // A node's warnings are selectable: the pointer over one lays a
    // selectable label of that warning over it (the built-in texts with
    // their code type), which stays while it holds a selection; the
    // commands in the warnings come with them.
    void nodeWarningsSelectable()
    {
        SignedIn s;
        QVERIFY(s.ready());
        lp::OwnNode pending;
        pending.id = QStringLiteral("node_pending01");
        pending.name = QStringLiteral("Garage NUC");
        pending.status = QStringLiteral("pending");
        s.platform().state().servers.nodes.append(pending);
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        NodeList* nodes = v.page->ownServers()->list();
        QVERIFY(waitUntil([&] { return nodes->rows() == 3 && nodes->isVisible(); }));
        QLabel* label = nodes->selectableWarning();
        QVERIFY(label);
        QVERIFY(!label->isVisible());
        const auto hover = [&](const QPoint& at) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), nodes->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(nodes, &move);
        };
        struct Case {
            int row;
            QString command;
        };
        for (const Case& c : {Case{1, NodeList::UpgradeCommand}, Case{2, QStringLiteral("apt-get install -y npm")}}) {
            const QString warning = NodeList::warnings(v.page->ownServers()->model()->nodes().at(c.row)).value(0);
            QVERIFY(warning.contains(c.command));
            const auto at = nodes->find(warning, c.row);
            QVERIFY(at.first == c.row);
            const QRect box = nodes->parts(c.row).at(at.second).rect;
            hover(box.center());
            QVERIFY(label->isVisible());
            QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
            QVERIFY(box.contains(label->geometry()));
            QCOMPARE(label->textFormat(), Qt::MarkdownText);
            QVERIFY(label->text().contains(QLatin1Char('`') + c.command + QLatin1Char('`')));
        }
        // A selection keeps the label on its warning while the pointer moves on.
        label->setSelection(0, 5);
        const QString selected = label->selectedText();
        QVERIFY(!selected.isEmpty());
        const auto upgrade = nodes->find(NodeList::warnings(v.page->ownServers()->model()->nodes().at(1)).value(0), 1);
        hover(nodes->parts(1).at(upgrade.second).rect.center());
        QVERIFY(label->text().contains(QStringLiteral("apt-get install -y npm")));
        QCOMPARE(label->selectedText(), selected);
    }

    // The delete confirmation answered twice: one request, no error toast.
    void deleteConfirmedTwice()
    {
        SignedIn s;
        QVERIFY(s.ready());
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        ServerList* list = v.page->serverList();
        const auto trash = list->find(QStringLiteral("Delete server"), list->rowNamed(QStringLiteral("Staging box")));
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
        nodes->press(nodes->find(QStringLiteral("Detach this server")));
        const auto detach = nodes->find(QStringLiteral("Detach"));
        QVERIFY(detach.first >= 0);
        nodes->press(detach);
        nodes->press(nodes->find(QStringLiteral("Detach")));
        QVERIFY(waitUntil([&] { return !own->model()->detaching() && own->cleanupCode()->isVisible(); }));
        QCOMPARE(s.server().count("DELETE", QStringLiteral("/api/nodes/mine/{id}")), 1);
        QVERIFY(own->cleanupCode()->text().contains(QStringLiteral("systemctl disable")));
        QCOMPARE(own->model()->nodes().size(), 1);
    }

    // Every text the server chose is 1 MiB long: targets' names, hosts and
    // users, a task's name, command and directory, a test's answer, a run's
    // output, a preset's name, own servers' names and addresses and an
    // agent's update error. The painted rows, the lines of the commands and
    // the output and the delete questions hold bounded slices; a screen
    // reader's full read of the pane answers at once; the copies still take
    // the whole texts.
    void longTextsHeldAsSlices()
    {
        SignedIn s;
        QVERIFY(s.ready());
        lp::ServersState& sv = s.platform().state().servers;
        const QString target = QStringLiteral("srv_7c1e0a9b42d3");
        sv.servers[0].name = mebibyteText(QStringLiteral("Production web"));
        sv.servers[0].host = mebibyteText(QStringLiteral("web-1"));
        sv.servers[0].username = mebibyteText(QStringLiteral("deploy"));
        sv.servers[2].host = mebibyteText(QStringLiteral("refused")); // its test answers with the host
        QList<lp::DeployTask>& tasks = sv.tasks[target];
        const QString command = mebibyteText(QStringLiteral("git pull"));
        tasks[0].name = mebibyteText(QStringLiteral("Deploy frontend"));
        tasks[0].steps[0].command = command;
        tasks[0].steps[0].cwd = mebibyteText(QStringLiteral("/srv/app"));
        tasks[1].steps[0].command = mebibyteText(QStringLiteral("logrotate")); // the run prints it back
        sv.presets[2].name = mebibyteText(QStringLiteral("Restart service"));
        sv.nodes[0].name = mebibyteText(QStringLiteral("Hetzner AX41"));
        sv.nodes[0].publicIp = mebibyteText(QStringLiteral("203.0.113.17"));
        sv.nodes[0].domainSuffix = mebibyteText(QStringLiteral("ax41"));
        QJsonArray nodes = sv.nodesJson();
        QJsonObject failing = nodes[1].toObject();
        failing.insert(QStringLiteral("agentUpdateError"), mebibyteText(QStringLiteral("npm failed")));
        nodes[1] = failing;
        s.server().script("GET", QStringLiteral("/api/nodes/mine"), lp::Reply::json(QJsonObject{{"nodes", nodes}}), -1);

        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        ServerList* list = v.page->serverList();
        list->press(list->find(QStringLiteral("Test"), 2));
        QVERIFY(waitUntil([&] { return v.page->model()->row(QStringLiteral("srv_91d2e4a6c0ff")).testResult.has_value(); }));
        list->press(0, 0);
        QVERIFY(waitUntil([&] { return list->block() && list->block()->list()->isVisible(); }));
        TaskList* taskList = list->block()->list();
        taskList->press(0, 0); // the steps of the long task
        const QString rotate = QStringLiteral("tsk_0e6b77d2f931");
        taskList->press(taskList->find(QStringLiteral("Run"), 1));
        QVERIFY(waitUntil([&] { return taskList->output(rotate) && !v.page->model()->task(rotate).running; }));
        QCoreApplication::processEvents();

        // The painted rows' parts: names, descriptions and tips.
        NodeList* nodeList = v.page->ownServers()->list();
        QVERIFY(NodeList::warnings(v.page->ownServers()->model()->nodes().at(1)).join(QString()).contains(QStringLiteral("npm failed")));
        for (PaintedRows* rows : std::initializer_list<PaintedRows*>{list, taskList, nodeList}) {
            QVERIFY(rows->rows() > 0);
            for (int r = 0; r < rows->rows(); ++r)
                for (const PaintedRows::Part& part : rows->parts(r)) {
                    const qsizetype longest = std::max({part.name.size(), part.description.size(), part.tip.size()});
                    QVERIFY2(longest < kServersBounded,
                             qPrintable(rows->objectName() + QStringLiteral(" row %1: %2 characters").arg(r).arg(longest)));
                }
        }
        QVERIFY(list->part(list->find(QStringLiteral("Test"), 0)).enabled);
        const PaintedRows::Part name = list->part({0, 0});
        QVERIFY(name.name.startsWith(QStringLiteral("Production web lengthened")));
        QVERIFY(name.description.contains(QStringLiteral("@web-1 lengthened")));

        // The lines of the open task's command and of the run's output read
        // as they show: their starts.
        const QList<StepCommand*> views = taskList->commands(QStringLiteral("tsk_5a21c9e08b14"));
        QVERIFY(!views.isEmpty());
        LineView* output = taskList->output(rotate)->lines();
        for (LineView* lines : {static_cast<LineView*>(views.first()), output}) {
            QVERIFY(lines->paintedCount() > 0);
            for (int i = 0; i < lines->paintedCount(); ++i)
                QVERIFY2(lines->paintedItem(i).name.size() <= ShownText::HeldMost,
                         qPrintable(QString::number(lines->paintedItem(i).name.size())));
        }
        QVERIFY(views.first()->paintedItem(0).name.startsWith(QStringLiteral("git pull lengthened")));

        // A screen reader reads the whole pane three times: each text it
        // gets is a slice. The slices are what bound the cost; the clock only
        // guards against a read that goes pathological, with room for a
        // sanitized build on a busy two-core machine (it has taken 2.4 s there).
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(v.page.get());
        QElapsedTimer read;
        read.start();
        for (int i = 0; i < 3; ++i)
            QVERIFY(readAccessibleTree(pane) <= ShownText::HeldMost);
        QVERIFY2(read.elapsed() < 10000, qPrintable(QString::number(read.elapsed())));

        // The delete questions quote the names' slices, their ends included.
        taskList->press(taskList->find(QStringLiteral("Delete task"), 0));
        list->press(list->find(QStringLiteral("Delete server"), 0));
        QCOMPARE(m_confirmer.openCount(), 2);
        const Confirmation deleteTask = m_confirmer.asked().at(0);
        const Confirmation deleteServer = m_confirmer.asked().at(1);
        QVERIFY(deleteTask.title.size() <= 2 * ShownText::HeldMost);
        QVERIFY(deleteTask.title.startsWith(QStringLiteral("Delete task \"Deploy frontend lengthened")));
        QVERIFY(deleteTask.title.endsWith(QStringLiteral("\"?")));
        QVERIFY(deleteServer.title.size() <= 2 * ShownText::HeldMost);
        QVERIFY(deleteServer.title.startsWith(QStringLiteral("Delete server \"Production web lengthened")));
        QVERIFY(deleteServer.title.endsWith(QStringLiteral("\" and all its tasks?")));
        QVERIFY(m_confirmer.answer(false));
        QVERIFY(m_confirmer.answer(false));

        // The copies take the whole texts.
        taskList->press(taskList->find(QStringLiteral("Copy command"), 0));
        QCOMPARE(m_copied.last(), command);
        m_copied.clear();
        taskList->output(rotate)->copyButton()->click();
        QVERIFY(waitUntil([&] { return !m_copied.isEmpty(); }));
        QVERIFY(m_copied.last().contains(sv.tasks[target][1].steps[0].command));
    }

    // Thousands of presets and own servers. The task form paints its chips:
    // no button per preset, only the chips in view are read aloud, the first
    // and the last are reachable and pressable, End goes to the last line.
    // Each own server's row reports as many parts as it lays out, and its
    // height holds its warnings.
    void thousandsOfPresetsAndNodes()
    {
        constexpr int kRows = 5000;
        SignedIn s;
        QVERIFY(s.ready());
        const WideLists wide(s.platform(), kRows);
        Shown v = show(s);
        QVERIFY(waitUntil([&] { return v.loaded(); }));
        QCOMPARE(v.page->model()->presets().size(), kRows);
        ServerList* list = v.page->serverList();
        list->press(list->find(QStringLiteral("Production web")));
        QVERIFY(list->block());
        buttonNamed<PGButton>(list->block(), QStringLiteral("New task"))->click();
        TaskForm* form = list->block()->form();
        QVERIFY(form);
        QCoreApplication::processEvents();
        PresetChips* chips = form->presetChips();
        QVERIFY(chips);
        QCOMPARE(chips->chipCount(), kRows);
        QVERIFY2(form->findChildren<QAbstractButton*>().size() < 20,
                 qPrintable(QString::number(form->findChildren<QAbstractButton*>().size())));
        QVERIFY(chips->rows() > 1);
        QVERIFY2(chips->paintedCount() < 100, qPrintable(QString::number(chips->paintedCount())));
        const auto [firstRow, lastRow] = chips->rowsInView();
        QCOMPARE(firstRow, 0);
        QVERIFY(lastRow < chips->rows() - 1);

        // The first chip and the last one each add their preset's step (or
        // ask for its fields first).
        const QList<PGPreset>& presets = v.page->model()->presets();
        for (const int index : {0, kRows - 1}) {
            const int before = int(form->steps().size());
            QCOMPARE(chips->chipText(index), QStringLiteral("+ ") + presets.at(index).name);
            chips->pressChip(index);
            if (presets.at(index).hasFields()) {
                PresetSheet* sheet = v.page->window()->findChild<PresetSheet*>();
                QVERIFY(sheet);
                sheet->add();
                QCoreApplication::processEvents();
                delete v.page->window()->findChild<PresetSheet*>();
            }
            QCOMPARE(form->steps().size(), before + 1);
            QCOMPARE(form->steps().last().name, std::optional<QString>(presets.at(index).name));
        }

        // End goes to the last line and brings it into view.
        chips->setFocus();
        QTest::keyClick(chips, Qt::Key_End);
        QCOMPARE(chips->currentRow(), chips->rows() - 1);
        QCOMPARE(chips->rowsInView().second, chips->rows() - 1);
        QVERIFY(chips->paintedCount() < 100);

        // The own servers: every row's parts as counted, its height around
        // its warnings.
        NodeList* nodes = v.page->ownServers()->list();
        const QList<PGOwnNode>& all = v.page->ownServers()->model()->nodes();
        QCOMPARE(nodes->rows(), kRows);
        int items = 0;
        for (int r = 0; r < nodes->rows(); ++r) {
            const QList<PaintedRows::Part> parts = nodes->parts(r);
            items += int(parts.size());
            if (!NodeList::warnings(all.at(r)).isEmpty())
                QCOMPARE(nodes->rowRect(r).bottom() - parts.last().rect.bottom(), 11);
        }
        QCOMPARE(nodes->paintedCount(), items);
        // A row asked to confirm its detach gains its two buttons and label.
        const int last = nodes->rows() - 1;
        nodes->press(last, nodes->partNamed(last, QStringLiteral("Detach this server")));
        QVERIFY(nodes->partNamed(last, QStringLiteral("Detach")) >= 0);
        QCOMPARE(nodes->paintedCount(), items + 2);
    }

    void noAddonLeadsToBilling()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.platform().state().billing.heldAddons.clear();
        s.platform().state().servers.nodes.clear();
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
