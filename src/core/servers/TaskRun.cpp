/*
 * Sends one run request and reports its outcome through finished(). A reply that decodes goes
 * straight to finish(); otherwise the error text is kept and confirm() polls the recorded runs
 * until one matches m_start or the attempts run out. Connect to finished() before calling start(),
 * since the object deletes itself after emitting.
 */
#include "core/servers/TaskRun.h"

#include "core/Call.h"
#include "core/Poller.h"
#include "core/Timers.h"
#include "core/paths/ServerPaths.h"
#include "core/records/servers/RemoteRecords.h"
#include "core/servers/ServersRules.h"

TaskRun::TaskRun(const API& api, const QString& taskId, QObject* parent)
    : QObject(parent), m_api(api), m_taskId(taskId)
{
}

void TaskRun::start()
{
    // Taken before the request goes out, because runTaken compares the recorded start with it.
    m_start = Timers::current()->now();
    const ApiPath path = ServerPaths::run(m_taskId);
    m_api.send(path, QStringLiteral("POST"), std::nullopt, this)->then(this, [this, path](const HttpResult& r) {
        // The output is as long as the pipeline made it: a large one is read off the main thread.
        API::decodeAside<PGRunResult>(path, r, ErrorRule::Pages, this, [this](const Result<PGRunResult>& reply) {
            // ok() says only that the reply was decoded. A run that failed also ends here, with
            // runSucceeded giving false.
            if (reply.ok())
                return finish(reply.value().output.value_or(TextLines()), ServersRules::runSucceeded(reply.value()));
            m_errorText = reply.error().textOr(QStringLiteral("Something went wrong"));
            confirm();
        });
    });
}

void TaskRun::confirm()
{
    // At most RunAttempts reads of the recorded runs, each RunWaitMs after the
    // last one ended (the first, too, after a wait).
    auto* poller = new Poller(ServersRules::RunWaitMs, this);
    poller->start(
        [this](const Poller::Done& done) {
            const ApiPath path = ServerPaths::runs(m_taskId);
            m_api.send(path, this)->then(this, [this, path, done](const HttpResult& r) {
                API::decodeAside<std::optional<PGRunList>>(
                    path, r, ErrorRule::Pages, this, [this, done](const Result<std::optional<PGRunList>>& reply) {
                        if (reply.ok() && reply.value() && reply.value()->runs && !reply.value()->runs->isEmpty()) {
                            const PGRunList::R& newest = reply.value()->runs->first();
                            if (ServersRules::runTaken(newest, m_start))
                                return finish(newest.output.value_or(TextLines()), ServersRules::runSucceeded(newest));
                        }
                        // Reached when the read failed, the list was empty or the newest run was
                        // not ours. The accepted path returns without calling done().
                        done();
                    });
            });
        },
        ServersRules::RunAttempts, [this] { finish(ServersRules::unconfirmedText(m_errorText), false); }, true);
}

void TaskRun::finish(const TextLines& output, bool ok)
{
    // Keeps the signal to a single emission. deleteLater leaves the object alive until control is
    // back in the event loop, so the callback that called finish() can still return through it.
    if (m_done)
        return;
    m_done = true;
    emit finished(output, ok);
    deleteLater();
}
