// "logs-viewer": a service's build log in the Logs tab; "logs-runtime": its
// runtime lines filtered to errors; "logs-history": the stored history with
// a search; "logs-live": the live tail following new lines; "logs-database":
// a database's recent log.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "user/tabs/LogsTab.h"
#include "user/tabs/serviceops/SOLogHistory.h"
#include "user/tabs/serviceops/SOServiceLogs.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

class LogsShot : public QWidget {
public:
    enum class Show { Build, Runtime, History, Live, Database };

    LogsShot(const QString& token, Show show) : m_show(show)
    {
        m_store.setToken(token);
        m_session = new Session(&m_store);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::canvas());
        setPalette(pal);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box] {
            if (m_tab || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            Workspace ws;
            ws.id = QStringLiteral("w1");
            ws.name = QStringLiteral("Acme");
            ws.slug = QStringLiteral("acme");
            CanvasNode node;
            if (m_show == Show::Database) {
                DatabaseItem d;
                d.id = QStringLiteral("db-main");
                d.name = d.slug = QStringLiteral("main-db");
                node = CanvasNode(d);
            } else {
                ServiceItem s;
                s.id = QStringLiteral("svc-api");
                s.name = s.slug = QStringLiteral("api");
                s.repoUrl = QStringLiteral("https://github.com/acme/api");
                node = CanvasNode(s);
            }
            m_tab = new LogsTab(TabContext::make(ws, node, {}, {}), m_session, this);
            box->addWidget(m_tab);
            auto* logs = m_tab->findChild<SOServiceLogs*>();
            if (!logs)
                return;
            if (m_show == Show::Runtime) {
                logs->setMode(SOLogMode::Runtime);
                logs->setLevel(SOLevel::Error);
            } else if (m_show == Show::History || m_show == Show::Live) {
                logs->setMode(SOLogMode::History);
                if (m_show == Show::History)
                    logs->history()->submit(QStringLiteral("orders"));
                else
                    logs->history()->goLive();
            }
        });
    }
    ~LogsShot() override
    {
        delete m_tab;
        delete m_session;
    }

    bool ready() const
    {
        if (!m_tab)
            return false;
        auto* logs = m_tab->findChild<SOServiceLogs*>();
        if (m_show == Show::Database)
            return m_tab->findChild<QWidget*>(QStringLiteral("SODatabaseLogs")) != nullptr;
        if (!logs)
            return false;
        switch (m_show) {
        case Show::Build: return !logs->isLoading() && logs->rows().size() > 10 && logs->sel().has_value();
        case Show::Runtime: return !logs->isLoading() && logs->rows().size() > 10;
        case Show::History: return logs->history() && !logs->history()->isLoading() && logs->history()->lines().size() > 0;
        case Show::Live: return logs->history() && logs->history()->lines().size() > 205;
        default: return false;
        }
    }

private:
    Show m_show;
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<LogsTab> m_tab;
};

QWidget* make(ShotEnv& env, LogsShot::Show show)
{
    auto* shot = new LogsShot(env.token, show);
    env.settleMs = 8000;
    env.ready = [shot] { return shot->ready(); };
    return shot;
}

ShotRegistrar viewer("logs-viewer", {900, 1300}, [](ShotEnv& env) { return make(env, LogsShot::Show::Build); });
ShotRegistrar runtime("logs-runtime", {900, 900}, [](ShotEnv& env) { return make(env, LogsShot::Show::Runtime); });
ShotRegistrar history("logs-history", {980, 720}, [](ShotEnv& env) { return make(env, LogsShot::Show::History); });
ShotRegistrar live("logs-live", {980, 720}, [](ShotEnv& env) { return make(env, LogsShot::Show::Live); });
ShotRegistrar database("logs-database", {900, 640}, [](ShotEnv& env) { return make(env, LogsShot::Show::Database); });

} // namespace
