#pragma once

#include "core/records/servers/RemoteRecords.h"
#include "kit/PaintedRows.h"

#include <QHash>
#include <QPointer>

class ServersModel;
class TaskOutput;

// The deploy tasks of one target as painted rows: name, verdict badge, the
// number of commands and the first one, Run and delete (after a
// confirmation). An open task lists its steps, each with a button that
// copies its command, and, once it has run, its output in a scrolling panel.
class TaskList : public PaintedRows {
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 48;

    TaskList(ServersModel* model, const QString& serverId, QWidget* parent = nullptr);
    void refresh();
    TaskOutput* output(const QString& taskId) const { return m_outputs.value(taskId); }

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
    int stepHeight() const;
    int outputHeight(const QString& taskId) const;
    int detailHeight(int row) const;
    void confirmDelete(const QString& taskId, const QString& name);

    ServersModel* m_model;
    QString m_serverId;
    QList<PGDeployTask> m_tasks;
    QHash<QString, TaskOutput*> m_outputs;
};
