#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of a service's previews, under the service's base path (the
// drawer's escaped `base`). A preview is addressed by its PR number; ids the
// server sent go through API::seg like every value from data.
namespace PreviewPaths {
ApiPath list(const ApiPath& service);         // "<service>/previews"
ApiPath sync(const ApiPath& service);         // "<service>/previews/sync"
ApiPath branches(const ApiPath& service);     // "<service>/branches"
ApiPath branchDeploy(const ApiPath& service); // "<service>/previews/branch"
ApiPath createPr(const ApiPath& service);     // "<service>/previews/create-pr"
ApiPath database(const ApiPath& service);     // "<service>/preview-db"
// One preview: "<service>/previews/<n>"; the per-preview paths below take it.
ApiPath preview(const ApiPath& service, qint64 prNumber);
ApiPath merge(const ApiPath& preview);                           // "<preview>/merge"
ApiPath extend(const ApiPath& preview);                          // "<preview>/extend"
ApiPath redeploy(const ApiPath& preview);                        // "<preview>/redeploy"
ApiPath domains(const ApiPath& preview);                         // "<preview>/domains"
ApiPath domain(const ApiPath& preview, const QString& domainId); // "<preview>/domains/<id>"
ApiPath env(const ApiPath& preview);                             // "<preview>/env"
ApiPath envVar(const ApiPath& preview, const QString& varId);    // "<preview>/env/<id>"
} // namespace PreviewPaths
