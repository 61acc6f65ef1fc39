#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lp {

// One recorded run of a task.
struct TaskRun {
    QString status;                 // "success", "failed" or "running"
    std::optional<qint64> exitCode; // none while it runs
    QString output;
    QString startedAt;

    static TaskRun fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A ready-made step: a command template and the fields that fill it.
struct StepPreset {
    struct Field {
        QString key;
        std::optional<QString> label, placeholder;
    };
    QString id;
    QString name;
    QString command;                   // the template
    std::optional<QString> cwdField;   // the field that names the working directory
    std::optional<QList<Field>> fields;

    static StepPreset fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// An SSH runner target as registered (its credential is never kept).
struct RunnerTarget {
    QString id;
    QString name;
    std::optional<QString> host;
    std::optional<qint64> port;
    std::optional<QString> username;
    std::optional<QString> authType; // "password" or "key"
    std::optional<bool> hasPassphrase;

    static RunnerTarget fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A target's deploy task: its steps run in order.
struct DeployTask {
    struct Step {
        std::optional<QString> name;
        std::optional<QString> cwd;
        QString command;
    };
    QString id;
    QString name;
    QList<Step> steps;

    static DeployTask fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// One of the user's own machines. A machine just paired has only its id,
// name and status until it reports in.
struct OwnNode {
    QString id;
    QString name;
    QString status;
    bool connected = false;
    std::optional<bool> online;
    std::optional<QString> hostname;
    std::optional<QString> publicIp;
    std::optional<QString> domainSuffix;
    std::optional<double> totalCpuCores;
    std::optional<qint64> totalMemoryMB;
    std::optional<qint64> totalDiskGB;
    std::optional<QString> agentVersion; // none: too old to update itself
    std::optional<bool> autoUpdate;
    std::optional<qint64> serviceCount;
    std::optional<qint64> databaseCount;

    static OwnNode fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// The Servers pane's side of the local platform: the SSH runner targets (a
// target's test answers from its host: "refused" and "timeout" in the host
// fail the way those do), their deploy tasks and recorded runs (a command
// holding "exit 1" fails the run), the step presets, and the user's own
// machines (a pairing adds a machine that connects after a few polls of the
// list).
struct ServersState {
    QList<RunnerTarget> servers;
    QHash<QString, QList<DeployTask>> tasks; // target id -> its tasks
    QHash<QString, QList<TaskRun>> runs; // task id -> runs, newest first
    QList<StepPreset> presets;
    QList<OwnNode> nodes;              // own machines
    QHash<QString, int> pollsLeft;     // node id -> polls of the list until it connects
    int nextId = 1;

    // How a run request ends: answered (the default), or failed with 500
    // while the run is recorded as "running" and turns finished after
    // `runPollsUntilDone` reads of the runs list.
    bool runRequestFails = false;
    int runPollsUntilDone = 2;
    QHash<QString, int> runPollsLeft; // task id -> reads left until its newest run finishes
    // Polls of "/nodes/mine" until a newly paired machine connects; -1 never
    // (tests connect it with connectPaired()).
    int connectAfterPolls = 2;

    void load();
    QString newId(const QString& prefix);
    qsizetype serverIndex(const QString& id) const;
    QString taskServer(const QString& taskId) const; // "" when unknown
    // A target as the list shows it: with its task count.
    QJsonObject serverJson(const RunnerTarget& target) const;
    QJsonArray tasksJson(const QString& serverId) const;
    QJsonArray nodesJson() const;
    // Runs a task's steps "on the target": the outcome of every command.
    TaskRun runTask(const QString& taskId, const QDateTime& startedAt);
    // The runs list of a task as the platform answers it.
    QJsonArray runsJson(const QString& taskId) const;
    QJsonArray presetsJson() const;
    // Connects every machine that was paired and has not reported in yet.
    void connectPaired();
};

} // namespace lp
