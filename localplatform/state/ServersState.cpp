#include "state/ServersState.h"

#include "SampleData.h"

namespace lp {

void ServersState::load()
{
    const QJsonObject data = loadObject(QStringLiteral(":/lp/data/servers.json"));
    servers = data.value(QStringLiteral("servers")).toArray();
    presets.clear();
    for (const QJsonValue& v : data.value(QStringLiteral("presets")).toArray())
        presets.append(StepPreset::fromJson(v.toObject()));
    nodes = data.value(QStringLiteral("nodes")).toArray();
    const QJsonObject t = data.value(QStringLiteral("tasks")).toObject();
    for (auto it = t.begin(); it != t.end(); ++it)
        tasks.insert(it.key(), it.value().toArray());
    const QJsonObject r = data.value(QStringLiteral("runs")).toObject();
    for (auto it = r.begin(); it != r.end(); ++it) {
        QList<TaskRun> list;
        for (const QJsonValue& v : it.value().toArray())
            list.append(TaskRun::fromJson(v.toObject()));
        runs.insert(it.key(), list);
    }
}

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

TaskRun TaskRun::fromJson(const QJsonObject& o)
{
    TaskRun run;
    run.status = o.value(QStringLiteral("status")).toString();
    if (o.contains(QStringLiteral("exitCode")))
        run.exitCode = o.value(QStringLiteral("exitCode")).toInteger();
    run.output = o.value(QStringLiteral("output")).toString();
    run.startedAt = o.value(QStringLiteral("startedAt")).toString();
    return run;
}

QJsonObject TaskRun::toJson() const
{
    QJsonObject o{{"status", status}, {"output", output}, {"startedAt", startedAt}};
    if (exitCode)
        o.insert(QStringLiteral("exitCode"), *exitCode);
    return o;
}

StepPreset StepPreset::fromJson(const QJsonObject& o)
{
    StepPreset preset;
    preset.id = o.value(QStringLiteral("id")).toString();
    preset.name = o.value(QStringLiteral("name")).toString();
    preset.command = o.value(QStringLiteral("template")).toString();
    preset.cwdField = optionalText(o, "cwdField");
    if (o.contains(QStringLiteral("fields"))) {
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

QString ServersState::newId(const QString& prefix) { return prefix + QString::number(nextId++).rightJustified(6, u'0'); }

qsizetype ServersState::serverIndex(const QString& id) const
{
    for (qsizetype i = 0; i < servers.size(); ++i)
        if (servers.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            return i;
    return -1;
}

QString ServersState::taskServer(const QString& taskId) const
{
    for (auto it = tasks.begin(); it != tasks.end(); ++it)
        for (const QJsonValue& v : it.value())
            if (v.toObject().value(QStringLiteral("id")).toString() == taskId)
                return it.key();
    return {};
}

QJsonObject ServersState::serverJson(const QJsonObject& stored) const
{
    QJsonObject out = stored;
    out.insert(QStringLiteral("taskCount"), tasks.value(stored.value(QStringLiteral("id")).toString()).size());
    return out;
}

TaskRun ServersState::runTask(const QString& taskId, const QDateTime& startedAt)
{
    QJsonArray steps;
    for (const QJsonValue& v : tasks.value(taskServer(taskId)))
        if (v.toObject().value(QStringLiteral("id")).toString() == taskId)
            steps = v.toObject().value(QStringLiteral("steps")).toArray();
    QString output;
    int exitCode = 0;
    for (const QJsonValue& v : steps) {
        const QJsonObject s = v.toObject();
        const QString command = s.value(QStringLiteral("command")).toString();
        const QString cwd = s.value(QStringLiteral("cwd")).toString();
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
    runs[taskId].prepend(run);
    return run;
}

void ServersState::connectPaired()
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        QJsonObject n = nodes.at(i).toObject();
        if (!pollsLeft.contains(n.value(QStringLiteral("id")).toString()))
            continue;
        pollsLeft.remove(n.value(QStringLiteral("id")).toString());
        n.insert(QStringLiteral("connected"), true);
        n.insert(QStringLiteral("online"), true);
        n.insert(QStringLiteral("agentVersion"), QStringLiteral("1.6.2"));
        n.insert(QStringLiteral("publicIp"), QStringLiteral("203.0.113.") + QString::number(40 + i));
        n.insert(QStringLiteral("domainSuffix"), n.value(QStringLiteral("id")).toString() + QStringLiteral(".nodes.bremlo.example"));
        n.insert(QStringLiteral("totalCpuCores"), 4);
        n.insert(QStringLiteral("totalMemoryMB"), 8192);
        n.insert(QStringLiteral("totalDiskGB"), 160);
        nodes.replace(i, n);
    }
}

} // namespace lp
