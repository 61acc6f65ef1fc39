#pragma once

#include <QHash>
#include <QMap>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

// The persistent volumes of each service, keyed "<workspace>/<service>". A
// stored volume carries "usedGB" for its usage figures; the rest is the
// record the client reads.
struct StorageState {
    QHash<QString, QJsonArray> volumes;
    QHash<QString, QJsonArray> snapshots; // volume id -> newest first
    QHash<QString, int> pendingReads;     // snapshot id -> list reads until it completes
    // Files of each volume (volume id -> relative path -> node). Folders have
    // no content; a file is stored bytes or, for the large sample file,
    // a generated size whose bytes are made when it is downloaded.
    struct FileNode {
        bool dir = false;
        QByteArray content;
        qint64 generated = -1;
        qint64 mtime = 0;
        qint64 size() const { return generated >= 0 ? generated : content.size(); }
    };
    QHash<QString, QMap<QString, FileNode>> files;
    quint64 usagePass = 0;
    int nextId = 1;

    // Loads data/storage.json.
    void load();
    static QString key(const QString& ws, const QString& svc) { return ws + QLatin1Char('/') + svc; }
};

} // namespace lp
