/*
 * Builds the paths for a service's volumes, their snapshots and their files. volume() turns a
 * service path into a volume path, which the snapshot and file functions then extend. File
 * locations travel as query values, not as path segments.
 */
#include "core/paths/StoragePaths.h"

#include "core/API.h"

namespace StoragePaths {

ApiPath volumes(const ApiPath& service) { return ApiPath::fromText(service + QStringLiteral("/volumes")); }
ApiPath remount(const ApiPath& service) { return ApiPath::fromText(volumes(service) + QStringLiteral("/remount")); }
ApiPath volume(const ApiPath& service, const QString& id) { return ApiPath::fromText(volumes(service) + QLatin1Char('/') + API::seg(id)); }
// From here on the argument is a volume path from volume(), not a service path.
ApiPath usage(const ApiPath& volume) { return ApiPath::fromText(volume + QStringLiteral("/usage")); }
ApiPath access(const ApiPath& volume) { return ApiPath::fromText(volume + QStringLiteral("/access")); }
ApiPath snapshots(const ApiPath& volume) { return ApiPath::fromText(volume + QStringLiteral("/snapshots")); }
ApiPath snapshot(const ApiPath& volume, const QString& id) { return ApiPath::fromText(snapshots(volume) + QLatin1Char('/') + API::seg(id)); }
ApiPath snapshotRestore(const ApiPath& volume, const QString& id) { return ApiPath::fromText(snapshot(volume, id) + QStringLiteral("/restore")); }
ApiPath snapshotDownload(const ApiPath& volume, const QString& id)
{
    return ApiPath::fromText(snapshot(volume, id) + QStringLiteral("/download"));
}
ApiPath files(const ApiPath& volume, const QString& folder)
{
    // An empty folder leaves the query out; otherwise the path is the same one file() gives for
    // that entry.
    return ApiPath::fromText(folder.isEmpty() ? volume + QStringLiteral("/files") : file(volume, folder));
}
ApiPath upload(const ApiPath& volume, const QString& folder, const QString& fileName)
{
    const QString name = QStringLiteral("name=") + API::queryValue(fileName);
    // The name is sent in both cases, and "&" appears only after a folder. Folder "docs" and file
    // "a.txt" give "?path=docs&name=a.txt"; an empty folder gives "?name=a.txt".
    return ApiPath::fromText(volume + QStringLiteral("/files/upload?")
        + (folder.isEmpty() ? name : QStringLiteral("path=") + API::queryValue(folder) + QLatin1Char('&') + name));
}
ApiPath content(const ApiPath& volume, const QString& entryPath, bool download)
{
    // The download flag is added only when true and is otherwise absent, not sent as 0.
    return ApiPath::fromText(volume + QStringLiteral("/files/content?path=") + API::queryValue(entryPath)
        + (download ? QStringLiteral("&download=1") : QString()));
}
ApiPath file(const ApiPath& volume, const QString& entryPath)
{
    return ApiPath::fromText(volume + QStringLiteral("/files?path=") + API::queryValue(entryPath));
}
// The path carries no folder name, and rename() likewise carries no file names.
ApiPath mkdir(const ApiPath& volume) { return ApiPath::fromText(volume + QStringLiteral("/files/mkdir")); }
ApiPath rename(const ApiPath& volume) { return ApiPath::fromText(volume + QStringLiteral("/files/rename")); }

} // namespace StoragePaths
