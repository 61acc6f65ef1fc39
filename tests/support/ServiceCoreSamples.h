#pragma once

// The service and the records the service core's tests build, for its
// models' tests and its tabs'.
#include "ModelFixture.h"
#include "core/TabContext.h"
#include "core/records/servicecore/SCDeployment.h"
#include "core/records/servicecore/SCDomains.h"

#include <QString>

#include <optional>

// The service "api" with its port and generated domain.
inline CanvasNode apiNode()
{
    ServiceItem s = ModelFixture::service(QStringLiteral("api"));
    s.port = 8080;
    s.domain = QStringLiteral("api.acme.example");
    return CanvasNode(s);
}

// A context for the service "api" (of `type` when given) in Acme.
inline TabContext serviceCtx(const QString& type = QString())
{
    ServiceItem s;
    s.id = QStringLiteral("svc-1");
    s.name = QStringLiteral("api");
    s.slug = QStringLiteral("api");
    if (!type.isEmpty())
        s.serviceType = type;
    Workspace w;
    w.slug = QStringLiteral("acme");
    return TabContext::make(w, CanvasNode(s), {}, {});
}

inline SCDeployment dep(const QString& id, const std::optional<QString>& status, const std::optional<QString>& hash,
                        bool active = false)
{
    SCDeployment d;
    d.id = id;
    d.status = status;
    d.commitHash = hash;
    if (active)
        d.isActive = true;
    return d;
}

inline SCCustomDomain customDomain(const QString& id, std::optional<bool> ssl)
{
    SCCustomDomain d;
    d.id = id;
    d.domain = id + QStringLiteral(".example.com");
    d.sslEnabled = ssl;
    return d;
}

inline SCPortDomain portDomain(const QString& id, std::optional<qint64> port = std::nullopt)
{
    return {id, id + QStringLiteral(".bremlo.app"), port, std::nullopt};
}
