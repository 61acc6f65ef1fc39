#pragma once

#include "core/API.h"

#include <QObject>
#include <QPointer>
#include <QString>

class DBBackupsModel;
class DBProgressStream;

// Following one backup: its progress stream, then the list reloaded, then
// (after a final event) the event held on screen for a while. It belongs to
// the model; cancelling it while it reads changes nothing, cancelling it
// while it ends finishes the end at once.
class DBFollow : public QObject {
    Q_OBJECT
public:
    enum class Stage { Reading, Reloading, Holding };

    DBFollow(DBBackupsModel* model, const API& api, const QString& id);

    const QString& id() const { return m_id; }
    bool isReading() const { return m_stage == Stage::Reading; }

    void start();
    void cancel();

private:
    void ended(bool final);
    void reloaded();

    DBBackupsModel* m_model;
    API m_api;
    QString m_id;
    QPointer<DBProgressStream> m_stream;
    Stage m_stage = Stage::Reading;
    bool m_final = false;
};
