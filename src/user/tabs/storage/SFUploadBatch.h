#pragma once

#include "core/API.h"
#include "core/APIError.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class SFTransfer;

// Local files uploaded one after the other, each to the request path it was
// given when the batch was made (so the batch writes into the folder it
// started in, wherever the user browses meanwhile). It belongs to a
// long-lived owner and runs to its end when the sheet that started it
// closes. A failure or a cancel stops it before the next file; the files
// sent before stay on the volume. It reports `finished` exactly once and then
// deletes itself.
class SFUploadBatch : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString localFile;
        QString path; // the upload request's path, query included
    };

    SFUploadBatch(const API& api, QList<Item> items, QObject* owner);

    // Starts the first file (on the next turn of the event loop when the
    // list is empty, so callers can connect first).
    void start();
    // Stops the file on its way and sends no more; finishes with the
    // cancelled error.
    void cancel();

    int count() const { return int(m_items.size()); }
    int index() const { return m_index; } // of the file on its way

signals:
    void fileStarted(int index, const QString& localFile);
    void progress(qint64 done, qint64 total);
    void finished(const std::optional<APIError>& error);

private:
    void next();
    void finish(const std::optional<APIError>& error);

    API m_api;
    QList<Item> m_items;
    int m_index = -1;
    QPointer<SFTransfer> m_current;
    bool m_cancelled = false;
    bool m_ended = false;
};
