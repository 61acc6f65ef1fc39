#pragma once

#include "user/servers/HitList.h"

#include <QHash>
#include <QPointer>

class QPlainTextEdit;
class ServersModel;
class Session;
class TaskOutput;

// The deploy tasks of one target as painted rows: name, verdict badge, the
// number of commands and the first one, Run and delete (after a
// confirmation). An open task lists its steps and, once it has run, its
// output in a scrolling panel.
class TaskList : public HitList {
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 48;
    static constexpr int OutputMaxHeight = 280;

    TaskList(ServersModel* model, const QString& serverId, QWidget* parent = nullptr);
    void refresh();
    TaskOutput* output(const QString& taskId) const { return m_outputs.value(taskId); }

protected:
    int layoutRows(int width, QList<Hit>* hits) const override;
    void placeChildren() override;
    void paintEvent(QPaintEvent* event) override;

private:
    int stepHeight() const;
    int outputHeight(const QString& taskId) const;
    int detailHeight(const QString& taskId) const;
    void confirmDelete(const QString& taskId, const QString& name);

    ServersModel* m_model;
    QString m_serverId;
    QHash<QString, TaskOutput*> m_outputs;
};
