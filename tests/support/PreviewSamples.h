#pragma once

// The service whose PR previews the tests read and the previews they build,
// for the previews model's tests and the tab's.
#include "core/paths/ApiPath.h"
#include "core/records/previews/SCPreview.h"

#include <QString>

#include <optional>

// The service's path as the client builds it.
inline const ApiPath Base = ApiPath::fromText(QStringLiteral("/projects/acme/services/api"));

inline SCPreview preview(qint64 n, std::optional<QString> status = QStringLiteral("running"),
                         std::optional<QString> prUrl = std::nullopt)
{
    SCPreview p;
    p.id = QStringLiteral("pv-") + QString::number(n);
    p.prNumber = n;
    p.status = std::move(status);
    p.prUrl = std::move(prUrl);
    p.prBranch = QStringLiteral("feature/login");
    return p;
}
