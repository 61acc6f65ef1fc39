#pragma once

#include "core/records/servers/RemoteRecords.h"
#include "kit/PaintedRows.h"

#include <QHash>
#include <QPointer>

class ServersModel;
class StepCommand;
class TaskOutput;

// The deploy tasks of one target as painted rows: name, verdict badge, the
// number of commands and the first one, Run and delete (after a
// confirmation). An open task lists its steps, each with its whole command
// (selectable painted lines), its working directory and a button that copies
// the command, and, once it has run, its output in a scrolling panel.
class TaskList : public PaintedRows {
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 48;

    TaskList(ServersModel* model, const QString& serverId, QWidget* parent = nullptr);
    void refresh();
    TaskOutput* output(const QString& taskId) const { return m_outputs.value(taskId); }
    // The command views of an open task's steps, in order (none while closed).
    QList<StepCommand*> commands(const QString& taskId) const { return m_commands.value(taskId); }
    // A step's working directory as its line shows it in `room` px at most:
    // whole when it fits, else cut at its start.
    static QString shownCwd(const QString& cwd, int room);

protected:
    int rowCount() const override;
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    int partCount(int row) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum PartIndex { Toggle, Run, Delete, FirstStep };
    void relayout();
    void placeOutputs();
    void syncCommands(const QString& taskId, const QList<PGStep>& steps);
    // One step line of an open task, in the row's coordinates (`top` is the
    // line's top): the line, its number, command, directory and copy button.
    struct StepLine {
        QRect line, number, command, cwd, copy;
    };
    StepLine stepLine(const QString& taskId, const QList<PGStep>& steps, int k, int top, int width) const;
    QList<StepLine> stepLines(const PGDeployTask& task, int width) const;
    void copyCommand(const QString& taskId, int step, const QString& command);
    int outputHeight(const QString& taskId) const;
    int detailHeight(int row) const;
    void confirmDelete(const QString& taskId, const QString& name);

    ServersModel* m_model;
    QString m_serverId;
    QList<PGDeployTask> m_tasks;
    QHash<QString, TaskOutput*> m_outputs;
    QHash<QString, QList<StepCommand*>> m_commands;
    // The step whose command was just copied (its button shows the copied
    // mark), and how many copies were made (a later copy restarts the mark).
    QString m_copiedTask;
    int m_copiedStep = -1;
    int m_copies = 0;
};
