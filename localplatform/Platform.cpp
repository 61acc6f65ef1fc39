#include "Platform.h"

#include "SampleData.h"
#include "routes/Routes.h"

namespace lp {

Platform::Platform(QObject* parent) : QObject(parent)
{
    ensureResources();
    installAllRoutes(m_server, m_state);
}

Platform::~Platform() = default;

bool Platform::start(quint16 port)
{
    if (!m_server.start(port))
        return false;
    m_state.origin = m_server.origin();
    return true;
}

Server& Platform::server()
{
    return m_server;
}

QUrl Platform::origin() const
{
    return m_server.origin();
}

QSslCertificate Platform::caCertificate() const
{
    return m_server.caCertificate();
}

State& Platform::state()
{
    return m_state;
}

void Platform::setPendingPolls(int n)
{
    m_state.auth.pendingPolls = qMax(0, n);
}

void Platform::setSignInUser(bool admin)
{
    m_state.auth.signInAdmin = admin;
}

void Platform::setSignInExpiresIn(int seconds)
{
    m_state.auth.expiresIn = seconds;
}

void Platform::setSignInInterval(int seconds)
{
    m_state.auth.interval = seconds;
}

QString Platform::issueToken(bool admin)
{
    return m_state.auth.issueToken(admin);
}

void Platform::revokeToken(const QString& token)
{
    m_state.auth.revokeToken(token);
}

bool Platform::authorized(const Request& r, bool* admin) const
{
    return m_state.auth.authorized(r, admin);
}

} // namespace lp
