/*
 * Loads the servers sample into typed lists and maps, converts those types from and to JSON, and
 * imitates running deploy tasks and connecting paired machines. Tasks are stored per target and
 * runs per task, so `runTask` first finds the target that holds the task, then walks its steps and
 * files the result under the task id. No command is executed: the output is composed from the step
 * texts. The JSON methods read the current state on each call, so a new run or a connected machine
 * shows up in the next reply.
 */
#include "state/ServersState.h"

#include "SampleData.h"

namespace lp {

void ServersState::load()
{
    const QJsonObject data = loadObject(QStringLiteral(":/lp/data/servers.json"));
    // The lists are filled by appending, so they are emptied first; otherwise a second load would
    // double their entries.
    servers.clear();
    for (const QJsonValue& v : data.value(QStringLiteral("servers")).toArray())
        servers.append(RunnerTarget::fromJson(v.toObject()));
    presets.clear();
    for (const QJsonValue& v : data.value(QStringLiteral("presets")).toArray())
        presets.append(StepPreset::fromJson(v.toObject()));
    nodes.clear();
    for (const QJsonValue& v : data.value(QStringLiteral("nodes")).toArray())
        nodes.append(OwnNode::fromJson(v.toObject()));
    const QJsonObject t = data.value(QStringLiteral("tasks")).toObject();
    // Each member name is a target id and its array holds that target's tasks; `insert` replaces
    // the list already held under the same id.
    for (auto it = t.begin(); it != t.end(); ++it) {
        QList<DeployTask> list;
        for (const QJsonValue& v : it.value().toArray())
            list.append(DeployTask::fromJson(v.toObject()));
        tasks.insert(it.key(), list);
    }
    const QJsonObject r = data.value(QStringLiteral("runs")).toObject();
    for (auto it = r.begin(); it != r.end(); ++it) {
        QList<TaskRun> list;
        for (const QJsonValue& v : it.value().toArray())
            list.append(TaskRun::fromJson(v.toObject()));
        runs.insert(it.key(), list);
    }
}

// Keeps the stored order, newest first. A task without runs gives an empty array, and `value` adds
// no entry for it.
QJsonArray ServersState::runsJson(const QString& taskId) const
{
    QJsonArray out;
    for (const TaskRun& run : runs.value(taskId))
        out.append(run.toJson());
    return out;
}

QJsonArray ServersState::presetsJson() const
{
    QJsonArray out;
    for (const StepPreset& preset : presets)
        out.append(preset.toJson());
    return out;
}

QJsonArray ServersState::tasksJson(const QString& serverId) const { return jsonList(tasks.value(serverId)); }

QJsonArray ServersState::nodesJson() const { return jsonList(nodes); }

RunnerTarget RunnerTarget::fromJson(const QJsonObject& o)
{
    // Id and name become empty strings when missing. The other fields are `std::optional`, which
    // can tell an absent value from an empty, zero or false one.
    RunnerTarget t;
    t.id = o.value(QStringLiteral("id")).toString();
    t.name = o.value(QStringLiteral("name")).toString();
    t.host = optionalText(o, "host");
    t.port = optionalWhole(o, "port");
    t.username = optionalText(o, "username");
    t.authType = optionalText(o, "authType");
    t.hasPassphrase = optionalFlag(o, "hasPassphrase");
    return t;
}

QJsonObject RunnerTarget::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}};
    insertText(o, "host", host);
    insertOptional(o, "port", port);
    insertText(o, "username", username);
    insertText(o, "authType", authType);
    insertOptional(o, "hasPassphrase", hasPassphrase);
    return o;
}

DeployTask DeployTask::fromJson(const QJsonObject& o)
{
    DeployTask task;
    task.id = o.value(QStringLiteral("id")).toString();
    task.name = o.value(QStringLiteral("name")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("steps")).toArray()) {
        const QJsonObject s = v.toObject();
        // This is aggregate initialization, so the values must follow the member order of `Step`:
        // name, cwd, command. Name and cwd have the same type, so swapping them would still
        // compile.
        task.steps.append({optionalText(s, "name"), optionalText(s, "cwd"), s.value(QStringLiteral("command")).toString()});
    }
    return task;
}

QJsonObject DeployTask::toJson() const
{
    QJsonArray list;
    // The array order is the order in which the steps run, so it has to survive the round trip.
    for (const Step& step : steps) {
        QJsonObject s{{"command", step.command}};
        insertText(s, "name", step.name);
        insertText(s, "cwd", step.cwd);
        list.append(s);
    }
    return {{"id", id}, {"name", name}, {"steps", list}};
}

OwnNode OwnNode::fromJson(const QJsonObject& o)
{
    OwnNode n;
    n.id = o.value(QStringLiteral("id")).toString();
    n.name = o.value(QStringLiteral("name")).toString();
    n.status = o.value(QStringLiteral("status")).toString();
    // A node without this key counts as not connected.
    n.connected = o.value(QStringLiteral("connected")).toBool();
    n.online = optionalFlag(o, "online");
    n.hostname = optionalText(o, "hostname");
    n.publicIp = optionalText(o, "publicIp");
    n.domainSuffix = optionalText(o, "domainSuffix");
    n.totalCpuCores = optionalNumber(o, "totalCpuCores");
    n.totalMemoryMB = optionalWhole(o, "totalMemoryMB");
    n.totalDiskGB = optionalWhole(o, "totalDiskGB");
    n.agentVersion = optionalText(o, "agentVersion");
    n.autoUpdate = optionalFlag(o, "autoUpdate");
    n.serviceCount = optionalWhole(o, "serviceCount");
    n.databaseCount = optionalWhole(o, "databaseCount");
    return n;
}

QJsonObject OwnNode::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}, {"status", status}, {"connected", connected}};
    insertOptional(o, "online", online);
    insertText(o, "hostname", hostname);
    insertText(o, "publicIp", publicIp);
    insertText(o, "domainSuffix", domainSuffix);
    insertOptional(o, "totalCpuCores", totalCpuCores);
    insertOptional(o, "totalMemoryMB", totalMemoryMB);
    insertOptional(o, "totalDiskGB", totalDiskGB);
    insertText(o, "agentVersion", agentVersion);
    insertOptional(o, "autoUpdate", autoUpdate);
    insertOptional(o, "serviceCount", serviceCount);
    insertOptional(o, "databaseCount", databaseCount);
    return o;
}

TaskRun TaskRun::fromJson(const QJsonObject& o)
{
    TaskRun run;
    run.status = o.value(QStringLiteral("status")).toString();
    // The check keeps a run without an exit code apart from one that ended with 0.
    if (o.contains(QStringLiteral("exitCode")))
        run.exitCode = o.value(QStringLiteral("exitCode")).toInteger();
    run.output = o.value(QStringLiteral("output")).toString();
    run.startedAt = o.value(QStringLiteral("startedAt")).toString();
    return run;
}

QJsonObject TaskRun::toJson() const
{
    QJsonObject o{{"status", status}, {"output", output}, {"startedAt", startedAt}};
    // Tests whether a code is present, not its value, so a successful run still writes its 0.
    if (exitCode)
        o.insert(QStringLiteral("exitCode"), *exitCode);
    return o;
}

StepPreset StepPreset::fromJson(const QJsonObject& o)
{
    StepPreset preset;
    preset.id = o.value(QStringLiteral("id")).toString();
    preset.name = o.value(QStringLiteral("name")).toString();
    // The JSON name is "template" while the member is `command`; `toJson` has to use the same pair
    // of names.
    preset.command = o.value(QStringLiteral("template")).toString();
    preset.cwdField = optionalText(o, "cwdField");
    if (o.contains(QStringLiteral("fields"))) {
        // Creates the list before reading the entries, so an empty "fields" array stays an empty
        // list and is written back as one, while a missing key stays absent.
        preset.fields.emplace();
        for (const QJsonValue& v : o.value(QStringLiteral("fields")).toArray()) {
            const QJsonObject f = v.toObject();
            preset.fields->append({f.value(QStringLiteral("key")).toString(), optionalText(f, "label"),
                                   optionalText(f, "placeholder")});
        }
    }
    return preset;
}

QJsonObject StepPreset::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}, {"template", command}};
    insertText(o, "cwdField", cwdField);
    if (fields) {
        QJsonArray list;
        for (const Field& f : *fields) {
            QJsonObject field{{"key", f.key}};
            insertText(field, "label", f.label);
            insertText(field, "placeholder", f.placeholder);
            list.append(field);
        }
        o.insert(QStringLiteral("fields"), list);
    }
    return o;
}

// Pads the number to at least six digits: 7 gives "000007" after the prefix. Larger numbers are
// not cut. All prefixes share the counter, so the number alone already differs between calls.
QString ServersState::newId(const QString& prefix) { return prefix + QString::number(nextId++).rightJustified(6, u'0'); }

qsizetype ServersState::serverIndex(const QString& id) const { return indexOfId(servers, id); }

// Searches the task list of each target in turn. Task ids need to be unique across targets,
// because the hash has no defined order and the first match wins.
QString ServersState::taskServer(const QString& taskId) const
{
    for (auto it = tasks.begin(); it != tasks.end(); ++it)
        if (indexOfId(it.value(), taskId) >= 0)
            return it.key();
    return {};
}

// The count is taken from `tasks` at the time of the call, so it needs no updating when tasks
// change.
QJsonObject ServersState::serverJson(const RunnerTarget& target) const
{
    QJsonObject out = target.toJson();
    out.insert(QStringLiteral("taskCount"), tasks.value(target.id).size());
    return out;
}

// Composes a run and records it. For the commands "make", "exit 1" and "deploy", the output shows
// "make" with "ok", then "exit 1" with the failure line; "deploy" is never reached, and the run is
// "failed" with code 1.
TaskRun ServersState::runTask(const QString& taskId, const QDateTime& startedAt)
{
    const QList<DeployTask> list = tasks.value(taskServer(taskId));
    const qsizetype at = indexOfId(list, taskId);
    QString output;
    int exitCode = 0;
    // An unknown task has index below zero and gets an empty step list here, which avoids an
    // out-of-range `at`. Such a run ends as "success" with empty output, as does a task with no
    // steps.
    for (const DeployTask::Step& step : at < 0 ? QList<DeployTask::Step>() : list.at(at).steps) {
        const QString& command = step.command;
        const QString cwd = step.cwd.value_or(QString());
        // A step with cwd "/srv" and command "make" is shown as "$ cd /srv && make"; without a cwd
        // the "cd" part is left out.
        output += QStringLiteral("$ ") + (cwd.isEmpty() ? QString() : QStringLiteral("cd ") + cwd + QStringLiteral(" && "))
                  + command + QLatin1Char('\n');
        if (command.contains(QStringLiteral("exit 1"))) {
            output += QStringLiteral("command failed with exit code 1\n");
            exitCode = 1;
            break;
        }
        output += QStringLiteral("ok\n");
    }
    TaskRun run;
    run.status = exitCode == 0 ? QStringLiteral("success") : QStringLiteral("failed");
    run.exitCode = exitCode;
    run.output = output;
    run.startedAt = startedAt.toUTC().toString(Qt::ISODateWithMs);
    // `operator[]` creates the list for a task's first run, and prepending keeps the newest run at
    // the front.
    runs[taskId].prepend(run);
    return run;
}

// An entry in `pollsLeft` is what marks a machine as still pairing; the number in it is not looked
// at. Machines without one are skipped.
void ServersState::connectPaired()
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        OwnNode& n = nodes[i];
        if (!pollsLeft.contains(n.id))
            continue;
        // Dropping the entry completes the pairing, so a later call leaves this machine alone.
        pollsLeft.remove(n.id);
        n.connected = true;
        n.online = true;
        n.agentVersion = QStringLiteral("1.6.2");
        // The position in the list supplies the last number, so the machines connected in one call
        // get different addresses: index 2 gives 42.
        n.publicIp = QStringLiteral("203.0.113.") + QString::number(40 + i);
        n.domainSuffix = n.id + QStringLiteral(".nodes.bremlo.example");
        n.totalCpuCores = 4;
        n.totalMemoryMB = 8192;
        n.totalDiskGB = 160;
    }
}

} // namespace lp
