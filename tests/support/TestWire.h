#pragma once

// Test helpers for talking to the local platform over real TLS.

#include "core/API.h"
#include "core/Call.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace lp {
class Server;
class Platform;
} // namespace lp

// A bare local platform server (no routes) with the client pointed at it.
class WireServer {
public:
    WireServer();
    ~WireServer();
    bool ok() const { return m_ok; }
    lp::Server& server();

private:
    std::unique_ptr<lp::Server> m_server;
    bool m_ok = false;
};

// The local platform with its sample data and routes, client pointed at it.
class WirePlatform {
public:
    WirePlatform();
    ~WirePlatform();
    bool ok() const { return m_ok; }
    lp::Platform& platform();
    lp::Server& server();

private:
    std::unique_ptr<lp::Platform> m_platform;
    bool m_ok = false;
};

// Sends one request and waits (up to timeoutMs) for its result.
HttpResult sendAndWait(const API& api, const QString& path, const QString& method = QStringLiteral("GET"),
                       const std::optional<QJsonObject>& body = std::nullopt, int timeoutMs = 10000);

// Waits for the call's result.
HttpResult waitFor(Call* call, int timeoutMs = 10000);
