#pragma once

#include "core/API.h"
#include "core/TextLines.h"

#include <QDateTime>
#include <QObject>
#include <QString>

// One run of a deploy task, from the button press to a verdict. The run
// request answers when the pipeline has finished; when it fails, the run is
// looked for in the task's recorded runs (a Poller: 4 attempts, each 1.5 s
// after the last, through the Timers seam) before anything is reported. The run request is
// never sent twice. Owned by a long-lived object (the Session): it finishes
// even when the pane has gone, then deletes itself.
class TaskRun : public QObject {
    Q_OBJECT
public:
    TaskRun(const API& api, const QString& taskId, QObject* parent);
    void start();
    QDateTime startedAt() const { return m_start; }

signals:
    void finished(const TextLines& output, bool ok);

private:
    void confirm();
    void finish(const TextLines& output, bool ok);

    API m_api;
    QString m_taskId;
    QDateTime m_start;
    QString m_errorText;
    bool m_done = false;
};
