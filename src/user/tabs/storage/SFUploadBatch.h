#pragma once

#include "core/API.h"
#include "core/APIError.h"

#include <QList>
#include <QObject>

#include <optional>

// Local files uploaded one after the other, each to the request path it was
// given when the batch was made (so the batch writes into the folder it
// started in, wherever the user browses meanwhile). It belongs to a
// long-lived owner and runs to its end when the sheet that started it
// closes; when the owner goes, the file on its way is abandoned. A failure
// stops it before the next file; the files sent before stay on the volume.
// It reports `finished` exactly once and then deletes itself.
class SFUploadBatch : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString localFile;
        ApiPath path; // the upload request's path, query included
    };

    SFUploadBatch(const API& api, QList<Item> items, QObject* owner);

    // Starts the first file (on the next turn of the event loop when the
    // list is empty, so callers can connect first).
    void start();

signals:
    void finished(const std::optional<APIError>& error);

private:
    void next();
    void finish(const std::optional<APIError>& error);

    API m_api;
    QList<Item> m_items;
    int m_index = -1;
    bool m_ended = false;
};
