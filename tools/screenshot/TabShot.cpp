/*
 * Signs a session in with the given token and, at the first signed-in state, builds the tab, lays
 * it out and hands it to the caller's callback; later state changes leave it alone.
 */
#include "TabShot.h"

#include "core/Session.h"
#include "kit/Theme.h"

#include <QVBoxLayout>

TabShot::TabShot(const QString& token, const CanvasNode& node, Make make, std::function<void(QWidget*)> built)
{
    Theme::setBackground(this, Theme::canvas());
    m_store.setToken(token);
    m_session = new Session(&m_store);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    QObject::connect(m_session, &Session::stateChanged, this, [this, box, node, make, built] {
        if (m_tab || m_session->state().kind != Session::State::Kind::SignedIn)
            return;
        m_tab = make(TabContext::make(acme(), node, [] {}, [] {}), m_session, this);
        box->addWidget(m_tab);
        if (built)
            built(m_tab);
    });
}

TabShot::~TabShot()
{
    // The tab goes first because it was given the session's pointer; left to QWidget's child
    // cleanup, it would outlive the session. The session has no parent, so it is deleted by hand.
    delete m_tab;
    delete m_session;
}

Workspace TabShot::acme()
{
    Workspace ws;
    ws.id = QStringLiteral("w1");
    ws.name = QStringLiteral("Acme");
    ws.slug = QStringLiteral("acme");
    return ws;
}

ServiceItem TabShot::api()
{
    ServiceItem s;
    s.id = QStringLiteral("svc-api");
    s.name = QStringLiteral("api");
    s.slug = QStringLiteral("api");
    return s;
}
