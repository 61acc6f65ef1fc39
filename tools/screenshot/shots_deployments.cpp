// "deployments-tab": a service's Deployments tab against the local platform;
// "deployments-log-sheet": the build-log sheet of its live release.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/servicecore/DeploymentsTab.h"
#include "user/tabs/servicecore/SCLogSheet.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

class DeploymentsShot : public QWidget {
public:
    DeploymentsShot(const QString& token, bool sheet) : m_sheet(sheet)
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
            s.status = QStringLiteral("running");
            m_tab = new DeploymentsTab(TabContext::make(ws, CanvasNode(s), [] {}, [] {}), m_session, this);
            box->addWidget(m_tab);
        });
    }
    ~DeploymentsShot() override
    {
        delete m_tab;
        delete m_session;
    }

    bool ready()
    {
        if (!m_tab || m_tab->isLoading())
            return false;
        if (!m_sheet)
            return true;
        if (!m_opened) {
            m_opened = true;
            for (const SCDeployment& d : m_tab->list())
                if (d.isActive == true) {
                    m_tab->openLogs(d);
                    break;
                }
        }
        return m_tab->logSheet() && !m_tab->logSheet()->isLoading();
    }
    QWidget* sheet() const { return m_tab ? m_tab->logSheet() : nullptr; }

private:
    bool m_sheet;
    bool m_opened = false;
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<DeploymentsTab> m_tab;
};

ShotRegistrar tabShot("deployments-tab", {720, 1400}, [](ShotEnv& env) {
    auto* shot = new DeploymentsShot(env.token, false);
    env.settleMs = 8000;
    env.ready = [shot] { return shot->ready(); };
    return shot;
});
ShotRegistrar sheetShot("deployments-log-sheet", {720, 900}, [](ShotEnv& env) {
    auto* shot = new DeploymentsShot(env.token, true);
    env.settleMs = 8000;
    env.ready = [shot] { return shot->ready(); };
    env.target = [shot]() -> QWidget* { return shot->sheet() ? shot->sheet() : shot; };
    return shot;
});

} // namespace
