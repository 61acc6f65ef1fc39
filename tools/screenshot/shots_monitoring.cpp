// "monitoring": the usage-monitoring pane with the sample figures;
// "monitoring-open": the same scrolled to its projects table with a
// project open (deleted resources and pull-request previews);
// "monitoring-error": the pane whose load failed, with its Retry box.
#include "Screens.h"

#include "Platform.h"
#include "Server.h"
#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "kit/frames/Screen.h"
#include "user/monitoring/MonitoringCharts.h"
#include "user/monitoring/MonitoringView.h"
#include "user/monitoring/PGLineChart.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

enum class Kind { Figures, Open, Error };

class MonitoringShot : public QWidget {
public:
    MonitoringShot(ShotEnv& env, Kind kind) : m_kind(kind)
    {
        if (kind == Kind::Error)
            env.platform->server().script("GET", QStringLiteral("/api/projects/billing/monitoring"),
                                          lp::Reply::message(500, QStringLiteral("Internal error")), -1);
        m_store.setToken(env.token);
        m_session = new Session(&m_store, this);
        m_nav = new Nav(this);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box] {
            if (m_view || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            m_view = new MonitoringView(m_session, m_nav, this);
            box->addWidget(m_view);
        });
    }
    ~MonitoringShot() override { delete m_view; }

    bool ready()
    {
        if (!m_view || m_view->loading())
            return false;
        if (m_kind == Kind::Open && !m_opened) {
            m_opened = true;
            m_view->toggleExpanded(QStringLiteral("ws-acme"));
            return false;
        }
        if (m_kind == Kind::Figures && m_view->charts()) {
            // The pointer over the last measured day of the cost chart.
            PGLineChart* cost = m_view->charts()->costChart();
            const QDate last = QDate::currentDate();
            if (!cost->hover())
                cost->setHover(double(last.toJulianDay()));
        }
        if (m_kind == Kind::Open) {
            QScrollBar* bar = m_view->screen()->scrollArea()->verticalScrollBar();
            if (bar->maximum() == 0)
                return false;
            bar->setValue(bar->maximum());
        }
        return true;
    }

private:
    Kind m_kind;
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    Nav* m_nav = nullptr;
    QPointer<MonitoringView> m_view;
    bool m_opened = false;
};

QWidget* make(ShotEnv& env, Kind kind)
{
    auto* shot = new MonitoringShot(env, kind);
    env.ready = [shot] { return shot->ready(); };
    env.settleMs = 300;
    return shot;
}

ShotRegistrar figures("monitoring", {1280, 1000}, [](ShotEnv& env) { return make(env, Kind::Figures); });
ShotRegistrar open("monitoring-open", {1280, 900}, [](ShotEnv& env) { return make(env, Kind::Open); });
ShotRegistrar error("monitoring-error", {1100, 500}, [](ShotEnv& env) { return make(env, Kind::Error); });

} // namespace
