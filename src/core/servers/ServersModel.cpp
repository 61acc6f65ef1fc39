/*
 * Loads the SSH targets, their deploy tasks and the presets, and runs the tests, task runs, saves
 * and deletes started from the page. Loads use the model as context and end with it; the other
 * requests use the Session, so they finish after the page closes and reach the model only if it
 * still exists. Replies to overlapping loads are ordered by sequence numbers. State per target and
 * per task sits in two hashes keyed by id, apart from the lists, so a reload doesn't lose it.
 * Saving or deleting a task reloads the tasks first and then the targets.
 */
#include "core/servers/ServersModel.h"

#include "core/API.h"
#include "core/Call.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/paths/ServerPaths.h"
#include "core/servers/ServersRules.h"
#include "core/servers/TaskRun.h"

ServersModel::ServersModel(Session* session, QObject* parent) : QObject(parent), m_session(session) {}

void ServersModel::appear()
{
    load(false);
}

void ServersModel::load(bool refresh)
{
    const bool first = !refresh;
    if (refresh)
        m_refreshing = true;
    else
        m_loading = true;
    m_error.reset();
    // Emitted before the session check, so the loading state shows and the old error goes at once.
    emit changed();
    if (!m_session)
        return;
    const ApiPath path = ServerPaths::servers();
    // The first load gets 1 while m_loadShown is still 0, so its reply passes the order check
    // unless a later load was applied before it.
    const quint64 seq = ++m_loadsSent;
    m_session->api().send(path, this)->then(this, [this, path, first, seq](const HttpResult& r) {
        // A long list is read off the main thread.
        API::decodeAside<PGRemoteServerList>(path, r, ErrorRule::Pages, this,
                                             [this, first, seq](const Result<PGRemoteServerList>& reply) {
                                                 applyServers(reply, first, seq);
                                             });
    });
}

// If loads 1 and 2 are under way and 2 answers first, m_loadShown becomes 2 and the reply to 1 is
// dropped.
void ServersModel::applyServers(const Result<PGRemoteServerList>& reply, bool first, quint64 seq)
{
    // Loads overlap (a refresh, the reload after a save or a delete): a reply
    // older than one already applied is dropped, so only the latest load shows.
    if (seq >= m_loadShown) {
        // Recorded for failures too: an older success that arrives late must not replace the
        // outcome of a newer load.
        m_loadShown = seq;
        if (reply.ok()) {
            m_servers = reply.value().servers.value_or(QList<PGRemoteServer>{});
            // Set on success only, so after a failed refresh the summary still goes by the time of
            // the list being shown.
            m_loadedAt = Timers::current()->now();
            // Rows of targets that went away start afresh if they come back.
            QHash<QString, Row> kept;
            // Rows still listed keep their loaded tasks and their running flags, so a reload
            // doesn't re-enable a test or delete that is under way.
            for (const PGRemoteServer& s : m_servers)
                if (m_rows.contains(s.id))
                    kept.insert(s.id, m_rows.value(s.id));
            m_rows = kept;
        } else {
            // The targets and rows of the last good load stay next to the error.
            m_error = reply.error().textOr(QStringLiteral("Remote servers could not be loaded."));
        }
        m_loading = false;
        // With three loads sent, the reply to load 2 leaves the flag on and the reply to load 3
        // clears it.
        m_refreshing = m_refreshing && seq < m_loadsSent; // a later load still runs
        emit changed();
    }
    // Outside the order check on purpose: a first load overtaken by a refresh must still bring the
    // presets.
    if (first)
        loadPresets();
}

void ServersModel::loadPresets()
{
    if (!m_session)
        return;
    // The presets, once per appearance, after the first load whatever it gave.
    const ApiPath presetsPath = ServerPaths::presets();
    m_session->api().getAside<std::optional<PGPresetList>>(
        presetsPath, this,
        [this](const Result<std::optional<PGPresetList>>& list) {
            if (!list.ok() || !list.value())
                return; // silent: the rows keep the presets they had
            m_presets = list.value()->presets.value_or(QList<PGPreset>{});
            emit changed();
        },
        ErrorRule::Pages);
}

QString ServersModel::summary() const
{
    if (m_loading)
        return QStringLiteral("Loading\u2026");
    return ServersRules::runnerSummary(m_servers, m_loadedAt, Timers::current()->now());
}

void ServersModel::toggle(const QString& serverId)
{
    if (m_expanded == serverId)
        m_expanded.reset();
    else
        m_expanded = serverId;
    // Announced before the tasks are asked for, so the row opens at once; loadTasks() then
    // announces its own loading state.
    emit changed();
    // A target's tasks load the first time it opens; later only on request.
    if (m_expanded && !m_rows.value(*m_expanded).tasksLoaded && !m_rows.value(*m_expanded).tasksLoading)
        loadTasks(*m_expanded);
}

qint64 ServersModel::shownTaskCount(const PGRemoteServer& server) const
{
    const Row r = m_rows.value(server.id);
    // The loaded list wins over the count sent with the target: a count of 5 shows until the tasks
    // arrive, and if 3 arrive, 3 shows.
    return r.tasksLoaded ? r.tasks.size() : server.taskCount.value_or(0);
}

void ServersModel::loadTasks(const QString& serverId, std::function<void()> then)
{
    m_rows[serverId].tasksLoading = true;
    m_rows[serverId].tasksError.reset();
    emit changed();
    if (!m_session)
        return;
    const ApiPath path = ServerPaths::tasks(serverId);
    // One counter serves all targets, and each target remembers its own latest number. If target A
    // sends, then B, then A again, A's numbers are 1 and 3, which still rise, as the order check
    // needs.
    const quint64 seq = ++m_taskLoadsSent;
    m_taskLoads[serverId].sent = seq;
    m_session->api().send(path, this)->then(this, [this, path, serverId, then, seq](const HttpResult& r) {
        // A task's commands can hold whole scripts: a long list is read off the main thread.
        API::decodeAside<PGDeployTaskList>(path, r, ErrorRule::Pages, this,
                                           [this, serverId, then, seq](const Result<PGDeployTaskList>& reply) {
                                               // `then` runs whether the reply was applied, dropped
                                               // as old or failed, so a reload of the targets
                                               // chained to it still happens.
                                               applyTasks(serverId, reply, seq);
                                               if (then)
                                                   then();
                                           });
    });
}

void ServersModel::applyTasks(const QString& serverId, const Result<PGDeployTaskList>& reply, quint64 seq)
{
    // Loads of one target's tasks overlap (a refresh, the reload after a
    // save): a reply older than one already applied is dropped.
    TaskLoads& loads = m_taskLoads[serverId];
    if (seq < loads.shown)
        return;
    loads.shown = seq;
    Row& row = m_rows[serverId];
    // On failure the earlier tasks stay in the row beside the error.
    if (reply.ok())
        row.tasks = reply.value().tasks.value_or(QList<PGDeployTask>{});
    else
        row.tasksError = reply.error().textOr(QStringLiteral("Deploy tasks could not be loaded."));
    // Also set after a failure, so closing and reopening the target doesn't send the request again
    // by itself.
    row.tasksLoaded = true;
    row.tasksLoading = seq < loads.sent; // a later load still runs
    emit changed();
}

void ServersModel::test(const QString& serverId)
{
    // value() returns a default row for an unknown id without adding one to the hash, unlike the
    // [] used below.
    if (!m_session || m_rows.value(serverId).testing)
        return;
    m_rows[serverId].testing = true;
    m_rows[serverId].testResult.reset();
    emit serverChanged(serverId);
    const ApiPath path = ServerPaths::test(serverId);
    QPointer<ServersModel> self(this);
    m_session->api().send(path, QStringLiteral("POST"), std::nullopt, m_session)
        ->then(m_session, [self, path, serverId](const HttpResult& r) {
            if (!self)
                return;
            const Result<PGTestResult> reply = API::decode<PGTestResult>(path, r, ErrorRule::Pages);
            // Looked up again on arrival, because a reload may have rebuilt m_rows since the test
            // was sent.
            Row& row = self->m_rows[serverId];
            // A failed request becomes a negative test result, so the row shows both kinds of
            // failure in the same place.
            row.testResult = reply.ok() ? reply.value()
                                        : PGTestResult{false, reply.error().textOr(QStringLiteral("Connection failed"))};
            row.testing = false;
            emit self->serverChanged(serverId);
        });
}

void ServersModel::removeServer(const QString& serverId)
{
    // One delete at a time: a second confirmation while it runs sends nothing.
    if (!m_session || m_rows.value(serverId).deleting)
        return;
    m_rows[serverId].deleting = true;
    emit changed();
    QPointer<ServersModel> self(this);
    QPointer<Session> session(m_session);
    m_session->api().send(ServerPaths::server(serverId), QStringLiteral("DELETE"), std::nullopt, m_session)
        ->then(m_session, [self, session, serverId](const HttpResult& r) {
            const Result<QByteArray> reply = API::body(r, ErrorRule::Pages);
            // The failure goes to the Session's notice and before the check on `self`, so the user
            // sees it even when the page is gone.
            if (!reply.ok() && session)
                session->setNotice(reply.error().textOr(QStringLiteral("Server could not be deleted.")));
            if (!self)
                return;
            // A reload may already have dropped this target; [] alone would bring back an empty
            // row for it.
            if (self->m_rows.contains(serverId))
                self->m_rows[serverId].deleting = false;
            // Reloads after a failure as well, so the list shows what the platform really holds.
            self->load(true);
        });
}

void ServersModel::setTaskForm(const QString& serverId, bool open)
{
    m_rows[serverId].showTaskForm = open;
    emit changed();
}

// `done` gets no value on success and the error text on failure. It is skipped once `form` has
// been destroyed, as its captures may belong to the form.
void ServersModel::saveTask(const QString& serverId, const QJsonObject& body, QObject* form,
                            std::function<void(std::optional<QString>)> done)
{
    if (!m_session)
        return;
    QPointer<ServersModel> self(this);
    QPointer<QObject> formAlive(form);
    m_session->api().send(ServerPaths::tasks(serverId), QStringLiteral("POST"), body, m_session)
        ->then(m_session, [self, formAlive, serverId, done](const HttpResult& r) {
            const Result<QByteArray> reply = API::body(r, ErrorRule::Pages);
            if (!reply.ok()) {
                if (formAlive && done)
                    done(reply.error().textOr(QStringLiteral("Task could not be saved.")));
                return;
            }
            // The model and the form are checked separately because either may go first. The form
            // is tested only after setTaskForm(), whose changed() may lead to its destruction.
            if (self) {
                self->setTaskForm(serverId, false);
                self->loadTasks(serverId, [self] {
                    if (self)
                        self->load(true);
                });
            }
            if (formAlive && done)
                done(std::nullopt);
        });
}

void ServersModel::toggleTask(const QString& taskId)
{
    m_tasks[taskId].open = !m_tasks[taskId].open;
    emit changed();
}

void ServersModel::runTask(const QString& taskId)
{
    if (!m_session || m_tasks.value(taskId).running)
        return;
    Task& t = m_tasks[taskId];
    t.running = true;
    // An empty value replaces the previous run's output, so old lines don't show under the new
    // run.
    t.output = TextLines();
    t.ok.reset();
    // `t` must not be used after this: a slot may add to m_tasks, which can move its entries.
    emit changed();
    // Given the Session, not the model, so the run can outlive the page. The connection below has
    // the model as context and is dropped with it.
    auto* run = new TaskRun(m_session->api(), taskId, m_session);
    connect(run, &TaskRun::finished, this, [this, taskId](const TextLines& output, bool ok) {
        Task& done = m_tasks[taskId];
        done.output = output;
        done.ok = ok;
        done.running = false;
        // Opens the task so its output is seen even if it was collapsed during the run.
        done.open = true;
        emit changed();
    });
    // Started after the connection is made, so finished() can't be missed.
    run->start();
}

void ServersModel::removeTask(const QString& serverId, const QString& taskId)
{
    // A running task can't be deleted, and a second delete of the same task sends nothing.
    if (!m_session || m_tasks.value(taskId).deleting || m_tasks.value(taskId).running)
        return;
    m_tasks[taskId].deleting = true;
    emit changed();
    QPointer<ServersModel> self(this);
    QPointer<Session> session(m_session);
    m_session->api().send(ServerPaths::task(taskId), QStringLiteral("DELETE"), std::nullopt, m_session)
        ->then(m_session, [self, session, serverId, taskId](const HttpResult& r) {
            const Result<QByteArray> reply = API::body(r, ErrorRule::Pages);
            if (!reply.ok() && session)
                session->setNotice(reply.error().textOr(QStringLiteral("Task could not be deleted.")));
            if (!self)
                return;
            // Cleared on either outcome: after a failure the task is still listed and can be
            // deleted again.
            self->m_tasks[taskId].deleting = false;
            self->loadTasks(serverId, [self] {
                if (self)
                    self->load(true);
            });
        });
}
