/*
 * Seeds the volume, snapshot and file tables from a JSON resource and adds a small built-in file
 * tree for one volume.
 */
#include "StorageState.h"

#include "SampleData.h"

namespace lp {

void StorageState::load()
{
    const QJsonObject data = loadObject(QStringLiteral(":/lp/data/storage.json"));
    const QJsonObject all = data.value(QStringLiteral("volumes")).toObject();
    // Each entry is inserted under its own key, so loading replaces the lists of keys in the data
    // and leaves other keys alone.
    for (auto it = all.begin(); it != all.end(); ++it)
        volumes.insert(it.key(), it.value().toArray());
    const QJsonObject snaps = data.value(QStringLiteral("snapshots")).toObject();
    for (auto it = snaps.begin(); it != snaps.end(); ++it)
        snapshots.insert(it.key(), it.value().toArray());

    // Sample files of the first volume, with a generated large file.
    auto& f = files[QStringLiteral("vol_7f3a9c21e4b8d05a6c19")];
    const qint64 t = 1765600000;
    f.insert(QStringLiteral("avatars"), FileNode::folder(t));
    f.insert(QStringLiteral("exports"), FileNode::folder(t - 86400));
    // Paths are flat keys, so a nested folder needs an entry of its own beside its parent's.
    f.insert(QStringLiteral("exports/2026-11"), FileNode::folder(t - 86400 * 30));
    f.insert(QStringLiteral("README.txt"), FileNode::file("Uploaded files of the api service.\n", t - 3600));
    f.insert(QStringLiteral("exports/orders-2026-12.csv"), FileNode::file("id,total\n1,19.99\n2,5.00\n", t - 7200));
    // Only the size is stored: `content` stays empty and size() returns 48 * 1024 * 1024 =
    // 50331648.
    f.insert(QStringLiteral("exports/big-dataset.bin"), FileNode::generatedFile(48 * 1024 * 1024, t - 86400 * 2));
    QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAALElEQVR4nGM4/Fn2PzIOWvEfBROSZxgGBpCqAV1+OBgw8LEw8AYMfCwMuAEA9TDlH23KchAAAAAASUVORK5CYII=");
    f.insert(QStringLiteral("avatars/ada.png"), FileNode::file(png, t - 600));
    f.insert(QStringLiteral("avatars/grace.png"), FileNode::file(png, t - 1200));
}

} // namespace lp
