#pragma once

#include <QString>

// The API paths of a service's volumes and their files and snapshots. The
// volume-level paths take a volume() path. Ids go through API::seg; file
// paths and names are query values (API::queryValue).
namespace StoragePaths {
QString volumes(const QString& service);                       // "<service>/volumes"
QString remount(const QString& service);                       // "<service>/volumes/remount"
QString volume(const QString& service, const QString& id);     // "<service>/volumes/<id>"
QString usage(const QString& volume);                          // "<volume>/usage"
QString access(const QString& volume);                         // "<volume>/access"
QString snapshots(const QString& volume);                      // "<volume>/snapshots"
QString snapshot(const QString& volume, const QString& id);    // "<volume>/snapshots/<id>"
QString snapshotRestore(const QString& volume, const QString& id);  // ".../snapshots/<id>/restore"
QString snapshotDownload(const QString& volume, const QString& id); // ".../snapshots/<id>/download"
// "<volume>/files", with "?path=<folder>" unless the folder is the root ("").
QString files(const QString& volume, const QString& folder);
// "<volume>/files/upload?name=<name>", with "path=<folder>&" first unless the root.
QString upload(const QString& volume, const QString& folder, const QString& fileName);
// "<volume>/files/content?path=<path>", with "&download=1" for a download.
QString content(const QString& volume, const QString& entryPath, bool download);
QString file(const QString& volume, const QString& entryPath); // "<volume>/files?path=<path>"
QString mkdir(const QString& volume);                          // "<volume>/files/mkdir"
QString rename(const QString& volume);                         // "<volume>/files/rename"
} // namespace StoragePaths
