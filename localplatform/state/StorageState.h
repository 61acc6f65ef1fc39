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
    // no content. A file is its stored bytes; or a generated size, whose
    // bytes (generatedBytes) are made as it is downloaded; or, for a large
    // upload of other bytes, only its size and checksum.
    struct FileNode {
        bool dir = false;
        QByteArray content;
        qint64 generated = -1;
        qint64 mtime = 0;
        qint64 keptSize = -1; // an upload whose bytes were not kept
        QByteArray sha256;    // of an upload (hex)
        qint64 size() const { return generated >= 0 ? generated : keptSize >= 0 ? keptSize : content.size(); }
        bool hasContent() const { return keptSize < 0; }

        static FileNode folder(qint64 mtime) { return make(true, {}, -1, mtime); }
        static FileNode file(const QByteArray& content, qint64 mtime) { return make(false, content, -1, mtime); }
        static FileNode generatedFile(qint64 size, qint64 mtime) { return make(false, {}, size, mtime); }

    private:
        static FileNode make(bool dir, const QByteArray& content, qint64 generated, qint64 mtime)
        {
            FileNode n;
            n.dir = dir;
            n.content = content;
            n.generated = generated;
            n.mtime = mtime;
            return n;
        }
    };
    // Uploads up to this size are kept byte for byte.
    static constexpr qint64 kKeepBytes = 8LL * 1024 * 1024;
    QHash<QString, QMap<QString, FileNode>> files;
    quint64 usagePass = 0;
    int nextId = 1;

    // Loads data/storage.json.
    void load();
    static QString key(const QString& ws, const QString& svc) { return ws + QLatin1Char('/') + svc; }
};

} // namespace lp
