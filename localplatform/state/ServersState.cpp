#include "state/ServersState.h"

#include "SampleData.h"

namespace lp {

void ServersState::load()
{
    const QJsonObject data = loadObject(QStringLiteral(":/lp/data/servers.json"));
    servers = data.value(QStringLiteral("servers")).toArray();
    presets = data.value(QStringLiteral("presets")).toArray();
    nodes = data.value(QStringLiteral("nodes")).toArray();
    const QJsonObject t = data.value(QStringLiteral("tasks")).toObject();
    for (auto it = t.begin(); it != t.end(); ++it)
        tasks.insert(it.key(), it.value().toArray());
    const QJsonObject r = data.value(QStringLiteral("runs")).toObject();
    for (auto it = r.begin(); it != r.end(); ++it)
        runs.insert(it.key(), it.value().toArray());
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

QJsonObject ServersState::runTask(const QString& taskId, const QDateTime& startedAt)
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
    const QJsonObject run{{"status", exitCode == 0 ? "success" : "failed"},
                          {"exitCode", exitCode},
                          {"output", output},
                          {"startedAt", startedAt.toUTC().toString(Qt::ISODateWithMs)}};
    QJsonArray list = runs.value(taskId);
    list.prepend(run);
    runs.insert(taskId, list);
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
