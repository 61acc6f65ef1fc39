/*
 * Serves SSH targets with their deploy tasks and runs, and the user's own machines with their
 * pairing, all from the lists and maps in state.servers. Nothing here opens a connection: test
 * results come from the host text, and background progress is played out by counters that go down
 * each time a client reads a list. Tasks are stored per server id and runs per task id, so
 * removals have to follow that chain. The handlers capture references to the state, which must
 * therefore outlive the server's routes.
 */
#include "RouteKit.h"
#include "Routes.h"

#include <QDateTime>

// The Servers pane: SSH runner targets (registered with an encrypted
// credential that is never read back), their connection test, deploy tasks
// and runs, the step presets, and the user's own machines with pairing,
// auto-update and detach. Pairing needs the "own_servers" add-on.
namespace lp {

namespace {

// Passing false for activeOnly means an add-on that is held but not currently active also counts.
bool holdsOwnServers(const State& state)
{
    return state.billing.holdsAddon(QStringLiteral("own_servers"), /*activeOnly*/ false);
}

// A missing key, a value of another type and a blank string all come back empty, so callers need a
// single isEmpty check. For example, "  web " becomes "web" and the number 5 becomes an empty
// string.
QString trimmedText(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString().trimmed() : QString();
}

// SSH runner targets: the list, registration, the connection test, removal,
// and the tasks of each.
void installRunnerTargetRoutes(RouteTable& t, State& state)
{
    ServersState& sv = state.servers;
    t.get(QStringLiteral("/api/remote/servers"), [&sv](const Request&, const Params&) {
        QJsonArray out;
        for (const RunnerTarget& target : sv.servers)
            out.append(sv.serverJson(target));
        return Reply::json(QJsonObject{{"servers", out}});
    });

    // The checks run in order and the first failure is the answer. Nothing is stored until all of
    // them have passed.
    t.post(QStringLiteral("/api/remote/servers"), [&sv](const Request& r, const Params&) {
        const QJsonObject b = r.json();
        const QString name = trimmedText(b, "name");
        const QString host = trimmedText(b, "host");
        const QString authType = b.value(QStringLiteral("authType")).toString();
        const QJsonValue port = b.value(QStringLiteral("port"));
        if (name.isEmpty())
            return badRequest(QStringLiteral("Name is required."));
        if (host.isEmpty())
            return badRequest(QStringLiteral("Host is required."));
        // A missing or non-numeric port fails isDouble. Both ends are allowed: 1 and 65535 pass, 0
        // and 65536 do not.
        if (!port.isDouble() || port.toDouble() < 1 || port.toDouble() > 65535)
            return badRequest(QStringLiteral("Port must be between 1 and 65535."));
        if (authType != QStringLiteral("password") && authType != QStringLiteral("key"))
            return badRequest(QStringLiteral("authType must be password or key."));
        if (b.value(QStringLiteral("secret")).toString().isEmpty())
            return badRequest(QStringLiteral("A password or private key is required."));
        // Only the marker text of a PEM private key header is looked for, the key is not parsed.
        // Passwords skip this check.
        if (authType == QStringLiteral("key")
            && !b.value(QStringLiteral("secret")).toString().contains(QStringLiteral("PRIVATE KEY")))
            return badRequest(QStringLiteral("That does not look like a private key."));
        // The secret itself is not put into the target. What is kept is the authType and whether
        // the body had a passphrase key, so serverJson has no credential to give out.
        const RunnerTarget s{sv.newId(QStringLiteral("srv_")), name, host, port.toInteger(), trimmedText(b, "username"),
                             authType, b.contains(QStringLiteral("passphrase"))};
        sv.servers.append(s);
        return Reply::json(QJsonObject{{"server", sv.serverJson(s)}}, 201);
    });

    t.post(QStringLiteral("/api/remote/servers/{id}/test"), [&sv](const Request&, const Params& p) {
        const qsizetype i = sv.serverIndex(p.at(0));
        if (i < 0)
            return notFound(QStringLiteral("Server not found"));
        // The outcome is chosen by the host name: one containing "refused" or "timeout" gets the
        // matching failure, any other succeeds. A failed test is still a normal JSON answer with
        // ok set to false, while an unknown id is a not-found reply.
        const QString host = sv.servers.at(i).host.value_or(QString());
        if (host.contains(QStringLiteral("refused")))
            return Reply::json(QJsonObject{{"ok", false}, {"message", "connect ECONNREFUSED " + host + ":22"}});
        if (host.contains(QStringLiteral("timeout")))
            return Reply::json(QJsonObject{{"ok", false}, {"message", "Timed out after 10s while connecting"}});
        return Reply::json(QJsonObject{{"ok", true}, {"message", "SSH handshake ok (OpenSSH_9.6)"}});
    });

    t.del(QStringLiteral("/api/remote/servers/{id}"), [&sv](const Request&, const Params& p) {
        const qsizetype i = sv.serverIndex(p.at(0));
        if (i < 0)
            return notFound(QStringLiteral("Server not found"));
        sv.servers.removeAt(i);
        // take removes the server's task list and hands it over in one step. Runs are stored by
        // task id, so this is the last moment at which the ids needed to remove them are known. A
        // server without tasks gives an empty list and the loop does nothing.
        for (const DeployTask& task : sv.tasks.take(p.at(0)))
            sv.runs.remove(task.id);
        return Reply::json(QJsonObject{{"ok", true}});
    });

    t.get(QStringLiteral("/api/remote/servers/{id}/tasks"), [&sv](const Request&, const Params& p) {
        if (sv.serverIndex(p.at(0)) < 0)
            return notFound(QStringLiteral("Server not found"));
        return Reply::json(QJsonObject{{"tasks", sv.tasksJson(p.at(0))}});
    });

    t.post(QStringLiteral("/api/remote/servers/{id}/tasks"), [&sv](const Request& r, const Params& p) {
        if (sv.serverIndex(p.at(0)) < 0)
            return notFound(QStringLiteral("Server not found"));
        const QJsonObject b = r.json();
        const QString name = trimmedText(b, "name");
        // toArray gives an empty array for a missing or non-array value, so the check below
        // refuses that as well.
        const QJsonArray steps = b.value(QStringLiteral("steps")).toArray();
        if (name.isEmpty() || steps.isEmpty())
            return badRequest(QStringLiteral("A task needs a name and at least one step."));
        // A step that is not an object turns into an empty one and fails here too. One bad step
        // refuses the whole task.
        for (const QJsonValue& s : steps)
            if (!s.toObject().value(QStringLiteral("command")).isString())
                return badRequest(QStringLiteral("Every step needs a command."));
        const DeployTask task = DeployTask::fromJson(
            QJsonObject{{"id", sv.newId(QStringLiteral("tsk_"))}, {"name", name}, {"steps", steps}});
        // The operator creates the server's list when this is its first task.
        sv.tasks[p.at(0)].append(task);
        return Reply::json(QJsonObject{{"task", task.toJson()}}, 201);
    });
}

// The step presets.
void installPresetRoutes(RouteTable& t, State& state)
{
    ServersState& sv = state.servers;
    t.get(QStringLiteral("/api/remote/presets"), [&sv](const Request&, const Params&) {
        return Reply::json(QJsonObject{{"presets", sv.presetsJson()}});
    });
}

// Tasks: a run, the recorded runs, removal.
void installTaskRoutes(RouteTable& t, State& state)
{
    ServersState& sv = state.servers;
    t.post(QStringLiteral("/api/remote/tasks/{id}/run"), [&sv](const Request&, const Params& p) {
        if (sv.taskServer(p.at(0)).isEmpty())
            return notFound(QStringLiteral("Task not found"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The run is recorded in the state and also returned as a separate copy, so the changes
        // made below to the stored run do not touch this one.
        const TaskRun run = sv.runTask(p.at(0), now);
        if (sv.runRequestFails) {
            // The pipeline goes on; the answer is lost on the way.
            TaskRun& running = sv.runs[p.at(0)].first();
            // The stored run is put back to running without an exit code, and a counter decides
            // how many reads of the runs it stays that way. The client gets a 502 and has to find
            // the outcome by polling.
            running.status = QStringLiteral("running");
            running.exitCode.reset();
            sv.runPollsLeft.insert(p.at(0), sv.runPollsUntilDone);
            return Reply::message(502, QStringLiteral("Runner connection lost"));
        }
        // The answer is the run plus an ok flag, without its start time.
        QJsonObject out = run.toJson();
        out.insert(QStringLiteral("ok"), run.status == QLatin1String("success"));
        out.remove(QStringLiteral("startedAt"));
        return Reply::json(out);
    });

    t.get(QStringLiteral("/api/remote/tasks/{id}/runs"), [&sv](const Request&, const Params& p) {
        const QString id = p.at(0);
        if (sv.taskServer(id).isEmpty())
            return notFound(QStringLiteral("Task not found"));
        // contains comes first so that the operator does not create a counter for a task with no
        // held run. With runPollsUntilDone at 2, the first read leaves 1 and still shows running,
        // the second reaches 0 and shows the outcome.
        if (sv.runPollsLeft.contains(id) && --sv.runPollsLeft[id] <= 0) {
            // The held run has finished: its real outcome shows.
            sv.runPollsLeft.remove(id);
            TaskRun& run = sv.runs[id].first();
            // The original status was overwritten when the run was held, so it is worked out again
            // from the output text: "failed" anywhere in it means status failed with exit code 1,
            // otherwise success with 0.
            const bool failed = run.output.contains(QStringLiteral("failed"));
            run.status = failed ? QStringLiteral("failed") : QStringLiteral("success");
            run.exitCode = failed ? 1 : 0;
        }
        return Reply::json(QJsonObject{{"runs", sv.runsJson(id)}});
    });

    t.del(QStringLiteral("/api/remote/tasks/{id}"), [&sv](const Request&, const Params& p) {
        const QString serverId = sv.taskServer(p.at(0));
        if (serverId.isEmpty())
            return notFound(QStringLiteral("Task not found"));
        QList<DeployTask>& list = sv.tasks[serverId];
        // Relies on taskServer having just named the server whose list holds this task, so the
        // index is not checked again.
        list.removeAt(indexOfId(list, p.at(0)));
        sv.runs.remove(p.at(0));
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

// The user's own machines: the list (a paired machine reports in after a few
// reads), auto-update, detaching, pairing.
void installOwnMachineRoutes(RouteTable& t, State& state)
{
    ServersState& sv = state.servers;
    t.get(QStringLiteral("/api/nodes/mine"), [&sv](const Request&, const Params&) {
        // A paired machine reports in after a few reads of the list.
        if (sv.connectAfterPolls >= 0) {
            bool due = false;
            // The decrement stands before the "or", so every counter moves on each read even when
            // an earlier one is already due. With connectAfterPolls at 2 a counter goes 1, 0, -1
            // and the third read connects the machine. A negative connectAfterPolls stops the
            // counting altogether.
            for (auto it = sv.pollsLeft.begin(); it != sv.pollsLeft.end(); ++it)
                due = --it.value() < 0 || due;
            if (due)
                sv.connectPaired();
        }
        return Reply::json(QJsonObject{{"nodes", sv.nodesJson()}});
    });

    t.patch(QStringLiteral("/api/nodes/mine/{id}"), [&sv](const Request& r, const Params& p) {
        const qsizetype i = indexOfId(sv.nodes, p.at(0));
        if (i < 0)
            return notFound(QStringLiteral("Server not found"));
        const QJsonValue on = r.json().value(QStringLiteral("autoUpdate"));
        if (!on.isBool())
            return badRequest(QStringLiteral("autoUpdate must be true or false."));
        OwnNode& n = sv.nodes[i];
        // Without a known agent version the switch is refused in both directions, on and off.
        if (!n.agentVersion)
            return Reply::message(409, QStringLiteral("This agent is too old to update itself."));
        n.autoUpdate = on.toBool();
        return Reply::json(QJsonObject{{"ok", true}});
    });

    t.del(QStringLiteral("/api/nodes/mine/{id}"), [&sv](const Request&, const Params& p) {
        const qsizetype i = indexOfId(sv.nodes, p.at(0));
        if (i < 0)
            return notFound(QStringLiteral("Server not found"));
        // Read before removeAt, because the node's entry is gone afterwards. Only a machine that
        // has reported in gets a cleanup command to run, the others get an empty object.
        const bool reported = sv.nodes.at(i).connected;
        sv.nodes.removeAt(i);
        sv.pollsLeft.remove(p.at(0));
        if (!reported)
            return Reply::json(QJsonObject{});
        return Reply::json(QJsonObject{
            {"cleanup", "systemctl disable --now bremlo-agent && rm -rf /opt/bremlo-agent /etc/bremlo"}});
    });

    t.post(QStringLiteral("/api/nodes/pair"), [&state, &sv](const Request& r, const Params&) {
        if (!holdsOwnServers(state))
            return Reply::message(402, QStringLiteral("Own servers are a separate add-on."));
        QString name = trimmedText(r.json(), "name");
        if (name.isEmpty())
            return badRequest(QStringLiteral("name is required."));
        // A machine that never reported in is reused by the next code.
        QString id;
        // The loop does not stop at a match, so the last unconnected node wins. Reusing it keeps
        // repeated pairing requests from piling up pending entries.
        for (const OwnNode& n : sv.nodes)
            if (!n.connected)
                id = n.id;
        if (id.isEmpty()) {
            id = sv.newId(QStringLiteral("node_"));
            OwnNode n;
            n.id = id;
            n.name = name;
            n.status = QStringLiteral("pending");
            sv.nodes.append(n);
        }
        // insert replaces an earlier counter, so a new code for the same machine starts the wait
        // again. When machines are never to connect, the counter gets 1 << 30, which is
        // 1073741824.
        sv.pollsLeft.insert(id, sv.connectAfterPolls < 0 ? 1 << 30 : sv.connectAfterPolls);
        const QString code = QStringLiteral("PAIR-") + sv.newId(QString());
        // The expiry is 900 seconds from now, in UTC, so the ISO text ends in Z.
        const QString expires =
            QDateTime::currentDateTimeUtc().addSecs(15 * 60).toString(Qt::ISODate);
        // The name sits in single quotes in a shell command, so each quote inside it is closed,
        // escaped and reopened: bob's box becomes 'bob'\''s box'. Without that, a quote in the
        // name would end the argument early.
        return Reply::json(QJsonObject{
            {"code", code},
            {"expiresAt", expires},
            {"name", name},
            {"command", "curl -fsSL https://bremlo.example/agent/install.sh | sudo bash -s -- --code "
                            + code + " --name '" + QString(name).replace('\'', QStringLiteral("'\\''"))
                            + "'"}});
    });
}

} // namespace

// The stored state is loaded before any route is added, so the first request already finds it. The
// RouteTable is local to this call, and the handlers capture the state and not the table.
void installServersRoutes(Server& server, State& state)
{
    state.servers.load();
    RouteTable t(server, state);
    installRunnerTargetRoutes(t, state);
    installPresetRoutes(t, state);
    installTaskRoutes(t, state);
    installOwnMachineRoutes(t, state);
}

} // namespace lp
