// "settings-tab": a service's whole Settings tab, as one tall picture;
// "settings-tab-top" and "settings-tab-bottom": the same tab at drawer size,
// at its top and scrolled to its end; "settings-migration": the location card
// with its targets and the first alert of a migration.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "kit/frames/TabScroll.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/serviceconfig/SettingsTab.h"

#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

class SettingsShot : public QWidget {
public:
    enum class Mode { Tall, Top, Bottom, Migration };

    SettingsShot(const QString& token, Mode mode) : m_mode(mode)
    {
        m_store.setToken(token);
        m_session = new Session(&m_store);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box] {
            if (m_tab || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            Workspace ws;
            ws.id = QStringLiteral("ws-acme");
            ws.name = QStringLiteral("Acme");
            ws.slug = QStringLiteral("acme");
            ServiceItem s;
            s.id = QStringLiteral("svc-api");
            s.name = QStringLiteral("api");
            s.slug = QStringLiteral("api");
            s.repoUrl = QStringLiteral("https://github.com/acme/api");
            s.nodeName = QStringLiteral("fra-1");
            m_tab = new SettingsTab(TabContext::make(ws, CanvasNode(s), {}, {}), m_session, this);
            box->addWidget(m_tab);
            QObject::connect(m_tab, &SettingsTab::loadFinished, this, [this] {
                m_loaded = true;
                if (m_mode == Mode::Migration)
                    m_tab->openMig();
            });
            QObject::connect(m_tab, &SettingsTab::actionFinished, this, [this](const QString& key) {
                if (m_mode == Mode::Migration && key == QLatin1String("locations")) {
                    const auto offer = m_tab->form().migrationOffer();
                    if (!offer.second.isEmpty())
                        m_tab->migrate(offer.second.first());
                }
            });
        });
    }
    ~SettingsShot() override
    {
        delete m_tab;
        delete m_session;
    }

    bool ready()
    {
        if (!m_tab || !m_loaded)
            return false;
        if (m_mode == Mode::Bottom || m_mode == Mode::Migration) {
            QScrollBar* bar = m_tab->scroll()->verticalScrollBar();
            bar->setValue(m_mode == Mode::Bottom ? bar->maximum() : bar->maximum() * 62 / 100);
        }
        if (m_mode == Mode::Migration)
            return alert() != nullptr;
        return true;
    }

    QWidget* alert() const { return m_tab ? m_tab->findChild<QMessageBox*>() : nullptr; }

private:
    Mode m_mode;
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<SettingsTab> m_tab;
    bool m_loaded = false;
};

QWidget* make(ShotEnv& env, SettingsShot::Mode mode)
{
    auto* shot = new SettingsShot(env.token, mode);
    env.settleMs = 8000;
    env.ready = [shot] { return shot->ready(); };
    return shot;
}

ShotRegistrar tall("settings-tab", {720, 3000}, [](ShotEnv& env) { return make(env, SettingsShot::Mode::Tall); });
ShotRegistrar top("settings-tab-top", {720, 900}, [](ShotEnv& env) { return make(env, SettingsShot::Mode::Top); });
ShotRegistrar bottom("settings-tab-bottom", {720, 900},
                     [](ShotEnv& env) { return make(env, SettingsShot::Mode::Bottom); });
ShotRegistrar migration("settings-migration", {720, 900}, [](ShotEnv& env) {
    QWidget* w = make(env, SettingsShot::Mode::Migration);
    return w;
});
ShotRegistrar migrationAlert("settings-migration-alert", {720, 900}, [](ShotEnv& env) {
    auto* shot = static_cast<SettingsShot*>(make(env, SettingsShot::Mode::Migration));
    env.target = [shot]() -> QWidget* {
        QWidget* a = shot->alert();
        return a ? a : shot;
    };
    return shot;
});

} // namespace
