#pragma once

#include "core/Result.h"
#include "core/TextLines.h"
#include "core/records/servers/RemoteRecords.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Session;

// The SSH runner side of the Servers pane: the targets and presets, which
// target is open, each target's tasks, test and delete, each task's run and
// delete. Owned by the page (its loads die with it); tests, runs, saves and
// deletes belong to the Session and come back through a QPointer. Every
// change is announced by changed().
class ServersModel : public QObject {
    Q_OBJECT
public:
    struct Row {
        QList<PGDeployTask> tasks;
        bool tasksLoaded = false;
        bool tasksLoading = false;
        std::optional<QString> tasksError;
        bool testing = false;
        std::optional<PGTestResult> testResult;
        bool deleting = false; // a delete runs: a second confirmation sends nothing
        bool showTaskForm = false;
    };
    struct Task {
        bool open = false;
        bool running = false;
        std::optional<TextLines> output; // empty while a run is under way; UTF-8, as it can run to megabytes
        std::optional<bool> ok;
        bool deleting = false;
    };

    ServersModel(Session* session, QObject* parent);

    // The page came on screen: the first load, then the presets once.
    void appear();
    // Loads the targets; `refresh` for every load but the first.
    void load(bool refresh);
    void toggle(const QString& serverId); // at most one open target

    const QList<PGRemoteServer>& servers() const { return m_servers; }
    const QList<PGPreset>& presets() const { return m_presets; }
    bool isLoading() const { return m_loading; }
    bool isRefreshing() const { return m_refreshing; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> expanded() const { return m_expanded; }
    std::optional<QDateTime> loadedAt() const { return m_loadedAt; }
    QString summary() const; // the panel's sub line

    Row row(const QString& serverId) const { return m_rows.value(serverId); }
    qint64 shownTaskCount(const PGRemoteServer& server) const;
    void loadTasks(const QString& serverId, std::function<void()> then = {});
    void test(const QString& serverId);
    void removeServer(const QString& serverId);
    void setTaskForm(const QString& serverId, bool open);
    // Saves a task; `onError` gets the text to show in the form. On success
    // the form closes and the tasks, then the targets, are reloaded.
    void saveTask(const QString& serverId, const QJsonObject& body, QObject* form,
                  std::function<void(std::optional<QString> error)> done);

    Task task(const QString& taskId) const { return m_tasks.value(taskId); }
    void toggleTask(const QString& taskId);
    void runTask(const QString& taskId);
    void removeTask(const QString& serverId, const QString& taskId);

signals:
    void changed();
    // Only one target's row changed (its connection test): nothing else needs
    // to be drawn again.
    void serverChanged(const QString& serverId);

private:
    void applyServers(const Result<PGRemoteServerList>& reply, bool first, quint64 seq);
    void loadPresets();
    void applyTasks(const QString& serverId, const Result<PGDeployTaskList>& reply, quint64 seq);

    QPointer<Session> m_session;
    QList<PGRemoteServer> m_servers;
    QList<PGPreset> m_presets;
    bool m_loading = true;
    bool m_refreshing = false;
    std::optional<QString> m_error;
    std::optional<QString> m_expanded;
    std::optional<QDateTime> m_loadedAt;
    QHash<QString, Row> m_rows;
    QHash<QString, Task> m_tasks;
    quint64 m_loadsSent = 0; // loads of the targets sent
    quint64 m_loadShown = 0; // the latest load whose reply was applied
    // Loads of each target's tasks: the latest sent and the latest applied.
    struct TaskLoads {
        quint64 sent = 0;
        quint64 shown = 0;
    };
    QHash<QString, TaskLoads> m_taskLoads;
    quint64 m_taskLoadsSent = 0;
};
