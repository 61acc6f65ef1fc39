// The "Servers" pane against the local platform: the page, a target open on
// its tasks with the new-task form, a task running, the register sheet, the
// preset sheet and an own server's pairing panel.
#include "Screens.h"

#include "Platform.h"
#include "State.h"
#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "core/servers/OwnNodesModel.h"
#include "core/servers/ServersModel.h"
#include "kit/Clipboard.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSegmented.h"
#include "kit/frames/PGSheet.h"
#include "user/servers/AddServerSheet.h"
#include "user/servers/OwnNodesSection.h"
#include "user/servers/PresetSheet.h"
#include "user/servers/ServerList.h"
#include "user/servers/ServersPage.h"
#include "user/servers/TaskBlock.h"
#include "user/servers/TaskForm.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Holds the session and shows the pane once signed in; `then` runs once
// both lists are in, and the shot is taken when `done` holds.
class ServersShot : public QWidget {
public:
    ServersShot(const QString& token, std::function<void(ServersPage*)> then, std::function<bool(ServersPage*)> done)
        : m_store(new MemoryTokenStore(this)), m_then(std::move(then)), m_done(std::move(done))
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        m_store->setToken(token);
        m_session = new Session(m_store, this);
        connect(m_session, &Session::stateChanged, this, [this, col] {
            if (m_page || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            m_page = new ServersPage(m_session, nullptr, this);
            col->addWidget(m_page);
        });
    }
    bool ready()
    {
        if (!m_page || m_page->model()->isLoading() || m_page->ownServers()->model()->isLoading()
            || m_page->model()->presets().isEmpty())
            return false;
        if (!m_acted) {
            m_acted = true;
            if (m_then)
                m_then(m_page);
            return false;
        }
        if (m_done && !m_done(m_page))
            return false;
        if (!m_settled) {
            m_settled = true;
            return false;
        }
        return true;
    }
    ServersPage* page() const { return m_page; }

private:
    MemoryTokenStore* m_store;
    Session* m_session = nullptr;
    QPointer<ServersPage> m_page;
    std::function<void(ServersPage*)> m_then;
    std::function<bool(ServersPage*)> m_done;
    bool m_acted = false;
    bool m_settled = false;
};

ShotFactory serversShot(std::function<void(lp::State&)> prepare, std::function<void(ServersPage*)> then = {},
                        std::function<bool(ServersPage*)> done = {}, bool grabSheet = false)
{
    return [=](ShotEnv& env) {
        if (prepare)
            prepare(env.platform->state());
        auto* w = new ServersShot(env.token, then, done);
        env.ready = [w] { return w->ready(); };
        env.settleMs = 400;
        if (grabSheet)
            env.target = [w]() -> QWidget* {
                QWidget* page = w->page();
                PGSheet* sheet = page ? page->window()->findChild<PGSheet*>() : nullptr;
                return sheet ? static_cast<QWidget*>(sheet) : w;
            };
        return w;
    };
}

// Opens the target "Production web" (by the start of its name: the screen
// sweep serves every name long).
void openFirst(ServersPage* page)
{
    ServerList* list = page->serverList();
    for (int row = 0; row < list->rows(); ++row) {
        const QList<PaintedRows::Part> parts = list->parts(row);
        for (int part = 0; part < parts.size(); ++part)
            if (parts.at(part).name.startsWith(QStringLiteral("Production web"))) {
                list->press(row, part);
                return;
            }
    }
}

bool firstLoaded(ServersPage* page)
{
    return page->model()->row(QStringLiteral("srv_7c1e0a9b42d3")).tasksLoaded;
}

ShotRegistrar servers("servers", {1100, 980}, serversShot({}));

ShotRegistrar serversTasks("servers-tasks", {1100, 1240}, serversShot(
    {},
    [](ServersPage* page) {
        openFirst(page);
        page->model()->setTaskForm(QStringLiteral("srv_7c1e0a9b42d3"), true);
        page->model()->runTask(QStringLiteral("tsk_0e6b77d2f931"));
        page->model()->test(QStringLiteral("srv_7c1e0a9b42d3"));
    },
    [](ServersPage* page) {
        return firstLoaded(page) && !page->model()->task(QStringLiteral("tsk_0e6b77d2f931")).running
               && page->model()->row(QStringLiteral("srv_7c1e0a9b42d3")).testResult.has_value();
    }));

// The run request is lost on the way: the row shows "Running" while the
// recorded runs are read.
ShotRegistrar serversRunning("servers-running", {1100, 1000}, serversShot(
    [](lp::State& s) {
        s.servers.runRequestFails = true;
        s.servers.runPollsUntilDone = 100;
    },
    [](ServersPage* page) {
        openFirst(page);
        page->model()->toggleTask(QStringLiteral("tsk_5a21c9e08b14"));
        page->model()->runTask(QStringLiteral("tsk_5a21c9e08b14"));
    },
    [](ServersPage* page) { return firstLoaded(page); }));

ShotRegistrar serversRegister("servers-register", {1100, 980}, serversShot(
    {},
    [](ServersPage* page) {
        page->openAddSheet();
        AddServerSheet* sheet = page->addSheet();
        sheet->nameField()->setText(QStringLiteral("Production web"));
        Q_EMIT sheet->nameField()->textEdited(sheet->nameField()->text());
        sheet->hostField()->setText(QStringLiteral("web-1.acme.example"));
        Q_EMIT sheet->hostField()->textEdited(sheet->hostField()->text());
        sheet->authPicker()->segments().at(1)->click();
        Clipboard::installReader([] {
            return std::optional<QString>(QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n"
                                                         "-----END OPENSSH PRIVATE KEY-----\n"));
        });
        sheet->pasteButton()->click();
        Clipboard::installReader({});
    },
    {}, true));

ShotRegistrar serversPreset("servers-preset", {1100, 980}, serversShot(
    {},
    [](ServersPage* page) {
        openFirst(page);
        page->model()->setTaskForm(QStringLiteral("srv_7c1e0a9b42d3"), true);
        if (TaskForm* form = page->serverList()->block() ? page->serverList()->block()->form() : nullptr)
            form->addPreset(page->model()->presets().first());
    },
    [](ServersPage* page) { return page->window()->findChild<PresetSheet*>() != nullptr; }, true));

ShotRegistrar serversPairing("servers-pairing", {1100, 980}, serversShot(
    [](lp::State& s) { s.servers.connectAfterPolls = -1; },
    [](ServersPage* page) {
        OwnNodesModel* own = page->ownServers()->model();
        own->setAdding(true);
        own->setName(QStringLiteral("Office NUC"));
        own->startPairing();
    },
    [](ServersPage* page) { return page->ownServers()->model()->pairing().has_value(); }));

} // namespace
