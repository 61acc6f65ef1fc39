// "servicecore-domains": a service's Domains tab against the local platform,
// with generated domains and custom domains in every verification and
// certificate state.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/servicecore/DomainsTab.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

class DomainsShot : public QWidget {
public:
    explicit DomainsShot(const QString& token)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::canvas());
        setPalette(pal);
        m_store.setToken(token);
        m_session = new Session(&m_store);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box] {
            if (m_tab || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            Workspace ws;
            ws.id = QStringLiteral("w1");
            ws.name = QStringLiteral("Acme");
            ws.slug = QStringLiteral("acme");
            ServiceItem s;
            s.id = QStringLiteral("svc-api");
            s.name = QStringLiteral("api");
            s.slug = QStringLiteral("api");
            s.port = 8080;
            s.domain = QStringLiteral("api.acme.example");
            s.status = QStringLiteral("running");
            m_tab = new DomainsTab(TabContext::make(ws, CanvasNode(s), [] {}, [] {}), m_session, this);
            box->addWidget(m_tab);
        });
    }
    ~DomainsShot() override
    {
        delete m_tab;
        delete m_session;
    }
    bool ready() const { return m_tab && m_tab->model().loaded; }

private:
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<DomainsTab> m_tab;
};

ShotRegistrar domains("servicecore-domains", {620, 1500}, [](ShotEnv& env) {
    auto* shot = new DomainsShot(env.token);
    env.settleMs = 6000;
    env.ready = [shot] { return shot->ready(); };
    return shot;
});

} // namespace
