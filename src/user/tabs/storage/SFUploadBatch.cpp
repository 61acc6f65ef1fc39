/*
 * Sends local files one at a time. Each transfer's end either starts the next file or ends the
 * batch with that transfer's error.
 */
#include "user/tabs/storage/SFUploadBatch.h"

#include "user/tabs/storage/SFTransfer.h"

#include <QTimer>

SFUploadBatch::SFUploadBatch(const API& api, QList<Item> items, QObject* owner)
    : QObject(owner), m_api(api), m_items(std::move(items))
{
}

void SFUploadBatch::start()
{
    // The index leaves -1 with the first file, so a later call starts nothing.
    if (m_index >= 0)
        return;
    if (m_items.isEmpty()) {
        QTimer::singleShot(0, this, [this] { finish(std::nullopt); });
        return;
    }
    next();
}

void SFUploadBatch::next()
{
    ++m_index;
    if (m_index >= m_items.size())
        return finish(std::nullopt);
    const Item item = m_items.at(m_index);
    // The transfer is this batch's: it goes when the batch goes.
    SFTransfer* t = SFTransfer::upload(m_api, item.path, item.localFile, this);
    connect(t, &SFTransfer::finished, this, [this](const std::optional<APIError>& e) {
        if (e)
            return finish(e);
        next();
    });
}

void SFUploadBatch::finish(const std::optional<APIError>& error)
{
    if (m_ended)
        return;
    m_ended = true;
    emit finished(error);
    // Deferred, because this can run inside a signal of a transfer that is the batch's own child.
    deleteLater();
}
