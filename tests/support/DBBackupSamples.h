#pragma once

// The database whose backups the tests follow (the platform's "main-db" in
// Acme) and the records they build, for the model's tests and the tab's.
#include "core/paths/ApiPath.h"
#include "core/records/database/DBBackup.h"
#include "core/records/database/DBProgress.h"

#include <QString>

#include <optional>

// The database's path as the client builds it, as it arrives on the wire,
// and as the platform's script patterns name it.
inline const ApiPath base = ApiPath::fromText(QStringLiteral("/projects/acme/databases/main-db"));
inline const QString wire = QStringLiteral("/api") + base;
inline const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");

inline DBBackup backup(const QString& id, std::optional<QString> filename = std::nullopt)
{
    DBBackup b;
    b.id = id;
    b.filename = std::move(filename);
    return b;
}

inline DBProgress progress(const QString& phase)
{
    DBProgress p;
    p.phase = phase;
    return p;
}
