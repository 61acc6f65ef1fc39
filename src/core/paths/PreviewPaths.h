#pragma once

#include <QString>

// The API paths of a service's previews, under the service's base path (the
// drawer's escaped `base`). A preview is addressed by its PR number; ids the
// server sent go through API::seg like every value from data.
namespace PreviewPaths {
QString list(const QString& service);         // "<service>/previews"
QString sync(const QString& service);         // "<service>/previews/sync"
QString branches(const QString& service);     // "<service>/branches"
QString branchDeploy(const QString& service); // "<service>/previews/branch"
QString createPr(const QString& service);     // "<service>/previews/create-pr"
QString database(const QString& service);     // "<service>/preview-db"
// One preview: "<service>/previews/<n>"; the per-preview paths below take it.
QString preview(const QString& service, qint64 prNumber);
QString merge(const QString& preview);                           // "<preview>/merge"
QString extend(const QString& preview);                          // "<preview>/extend"
QString redeploy(const QString& preview);                        // "<preview>/redeploy"
QString domains(const QString& preview);                         // "<preview>/domains"
QString domain(const QString& preview, const QString& domainId); // "<preview>/domains/<id>"
QString env(const QString& preview);                             // "<preview>/env"
QString envVar(const QString& preview, const QString& varId);    // "<preview>/env/<id>"
} // namespace PreviewPaths
