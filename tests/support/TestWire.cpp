/*
 * Points the client's Config at a freshly started local server for the life of the object, and
 * turns asynchronous calls into blocking ones by running the event loop until a result lands.
 */
#include "TestWire.h"

#include "core/Config.h"
#include "Platform.h"
#include "Server.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

WireServer::WireServer() : m_server(std::make_unique<lp::Server>())
{
    // The origin and certificate are read only after start() succeeds; otherwise ok() stays false.
    m_ok = m_server->start() && Config::overrideForTests(m_server->origin(), {m_server->caCertificate()});
}

WireServer::~WireServer() { Config::resetForTests(); }

lp::Server& WireServer::server() { return *m_server; }

WirePlatform::WirePlatform() : m_platform(std::make_unique<lp::Platform>())
{
    m_ok = m_platform->start()
        && Config::overrideForTests(m_platform->server().origin(), {m_platform->server().caCertificate()});
}

WirePlatform::~WirePlatform() { Config::resetForTests(); }

lp::Platform& WirePlatform::platform() { return *m_platform; }
lp::Server& WirePlatform::server() { return m_platform->server(); }

HttpResult waitFor(Call* call, int timeoutMs)
{
    std::optional<HttpResult> out;
    QObject context;
    call->then(&context, [&out](const HttpResult& r) { out = r; });
    QElapsedTimer t;
    t.start();
    // Waiting in 5 ms steps keeps events flowing so the callback can fire; past timeoutMs the
    // caller gets a transport error.
    while (!out && t.elapsed() < timeoutMs)
        QTest::qWait(5);
    if (!out)
        return APIError::transport(QStringLiteral("test: no result in time"));
    return *out;
}

HttpResult sendAndWait(const API& api, const QString& path, const QString& method,
                       const std::optional<QJsonObject>& body, int timeoutMs)
{
    // Outlives the wait, as waitFor returns before it is destroyed.
    QObject owner;
    return waitFor(api.send(ApiPath::fromText(path), method, body, &owner), timeoutMs);
}
