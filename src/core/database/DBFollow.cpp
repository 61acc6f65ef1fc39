#include "core/database/DBFollow.h"

#include "core/Timers.h"
#include "core/database/DBBackupsModel.h"
#include "core/database/DBProgressStream.h"
#include "core/paths/BackupPaths.h"

DBFollow::DBFollow(DBBackupsModel* model, const API& api, const QString& id)
    : QObject(model), m_model(model), m_api(api), m_id(id)
{
}

void DBFollow::start()
{
    auto* stream = new DBProgressStream(m_api, BackupPaths::progress(m_model->base(), m_id), this);
    m_stream = stream;
    connect(stream, &DBProgressStream::progress, this, [this](const DBProgress& p) { m_model->setProgress(m_id, p); });
    connect(stream, &DBProgressStream::ended, this, [this](bool final) { ended(final); });
    stream->start();
}

void DBFollow::cancel()
{
    if (m_stage == Stage::Reading) {
        if (m_stream)
            m_stream->cancel();
    } else {
        // The end was under way: its final event, or the last event of a
        // stream that stopped reporting, goes at once.
        m_model->dropProgress(m_id);
    }
    deleteLater();
}

void DBFollow::ended(bool final)
{
    m_stage = Stage::Reloading;
    m_final = final;
    QPointer<DBFollow> self(this);
    m_model->loadBackups(m_api, [self] {
        if (self)
            self->reloaded();
    });
}

void DBFollow::reloaded()
{
    if (!m_final) {
        // The stream ended without its final event: what it last said is
        // stale, so the row and the list's polling go on without it.
        m_model->dropProgress(m_id);
        m_model->endFollow(this);
        return;
    }
    m_stage = Stage::Holding;
    Timers::current()->after(DBBackupsModel::HoldMs, this, [this] {
        m_model->dropProgress(m_id);
        m_model->endFollow(this);
    });
}
