#include "core/servers/TaskRun.h"

#include "core/Call.h"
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
    m_start = Timers::current()->now();
    const QString path = ServerPaths::run(m_taskId);
    m_api.send(path, QStringLiteral("POST"), std::nullopt, this)->then(this, [this, path](const HttpResult& r) {
        const Result<PGRunResult> reply = API::decode<PGRunResult>(path, r, ErrorRule::Pages);
        if (reply.ok())
            return finish(reply.value().output.value_or(QString()), ServersRules::runSucceeded(reply.value()));
        m_errorText = reply.error().textOr(QStringLiteral("Something went wrong"));
        confirm(1);
    });
}

void TaskRun::confirm(int attempt)
{
    if (attempt > ServersRules::RunAttempts)
        return finish(ServersRules::unconfirmedText(m_errorText), false);
    Timers::current()->after(ServersRules::RunWaitMs, this, [this, attempt] {
        const QString path = ServerPaths::runs(m_taskId);
        m_api.send(path, this)->then(this, [this, path, attempt](const HttpResult& r) {
            const Result<std::optional<PGRunList>> reply = API::decode<std::optional<PGRunList>>(path, r, ErrorRule::Pages);
            if (reply.ok() && reply.value() && reply.value()->runs && !reply.value()->runs->isEmpty()) {
                const PGRunList::R& newest = reply.value()->runs->first();
                if (ServersRules::runTaken(newest, m_start))
                    return finish(newest.output.value_or(QString()), ServersRules::runSucceeded(newest));
            }
            confirm(attempt + 1);
        });
    });
}

void TaskRun::finish(const QString& output, bool ok)
{
    if (m_done)
        return;
    m_done = true;
    emit finished(output, ok);
    deleteLater();
}
