#include "core/paths/StoragePaths.h"

#include "core/API.h"

namespace StoragePaths {

QString volumes(const QString& service) { return service + QStringLiteral("/volumes"); }
QString remount(const QString& service) { return volumes(service) + QStringLiteral("/remount"); }
QString volume(const QString& service, const QString& id) { return volumes(service) + QLatin1Char('/') + API::seg(id); }
QString usage(const QString& volume) { return volume + QStringLiteral("/usage"); }
QString access(const QString& volume) { return volume + QStringLiteral("/access"); }
QString snapshots(const QString& volume) { return volume + QStringLiteral("/snapshots"); }
QString snapshot(const QString& volume, const QString& id) { return snapshots(volume) + QLatin1Char('/') + API::seg(id); }
QString snapshotRestore(const QString& volume, const QString& id) { return snapshot(volume, id) + QStringLiteral("/restore"); }
QString snapshotDownload(const QString& volume, const QString& id)
{
    return snapshot(volume, id) + QStringLiteral("/download");
}
QString files(const QString& volume, const QString& folder)
{
    return folder.isEmpty() ? volume + QStringLiteral("/files") : file(volume, folder);
}
QString upload(const QString& volume, const QString& folder, const QString& fileName)
{
    const QString name = QStringLiteral("name=") + API::queryValue(fileName);
    return volume + QStringLiteral("/files/upload?")
        + (folder.isEmpty() ? name : QStringLiteral("path=") + API::queryValue(folder) + QLatin1Char('&') + name);
}
QString content(const QString& volume, const QString& entryPath, bool download)
{
    return volume + QStringLiteral("/files/content?path=") + API::queryValue(entryPath)
        + (download ? QStringLiteral("&download=1") : QString());
}
QString file(const QString& volume, const QString& entryPath)
{
    return volume + QStringLiteral("/files?path=") + API::queryValue(entryPath);
}
QString mkdir(const QString& volume) { return volume + QStringLiteral("/files/mkdir"); }
QString rename(const QString& volume) { return volume + QStringLiteral("/files/rename"); }

} // namespace StoragePaths
