#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of a service's volumes and their files and snapshots. The
// volume-level paths take a volume() path. Ids go through API::seg; file
// paths and names are query values (API::queryValue).
namespace StoragePaths {
ApiPath volumes(const ApiPath& service);                       // "<service>/volumes"
ApiPath remount(const ApiPath& service);                       // "<service>/volumes/remount"
ApiPath volume(const ApiPath& service, const QString& id);     // "<service>/volumes/<id>"
ApiPath usage(const ApiPath& volume);                          // "<volume>/usage"
ApiPath access(const ApiPath& volume);                         // "<volume>/access"
ApiPath snapshots(const ApiPath& volume);                      // "<volume>/snapshots"
ApiPath snapshot(const ApiPath& volume, const QString& id);    // "<volume>/snapshots/<id>"
ApiPath snapshotRestore(const ApiPath& volume, const QString& id);  // ".../snapshots/<id>/restore"
ApiPath snapshotDownload(const ApiPath& volume, const QString& id); // ".../snapshots/<id>/download"
// "<volume>/files", with "?path=<folder>" unless the folder is the root ("").
ApiPath files(const ApiPath& volume, const QString& folder);
// "<volume>/files/upload?name=<name>", with "path=<folder>&" first unless the root.
ApiPath upload(const ApiPath& volume, const QString& folder, const QString& fileName);
// "<volume>/files/content?path=<path>", with "&download=1" for a download.
ApiPath content(const ApiPath& volume, const QString& entryPath, bool download);
ApiPath file(const ApiPath& volume, const QString& entryPath); // "<volume>/files?path=<path>"
ApiPath mkdir(const ApiPath& volume);                          // "<volume>/files/mkdir"
ApiPath rename(const ApiPath& volume);                         // "<volume>/files/rename"
} // namespace StoragePaths
