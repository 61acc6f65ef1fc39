// "logs-viewer": a service's build log in the Logs tab; "logs-runtime": its
// runtime lines filtered to errors; "logs-history": the stored history with
// a search; "logs-live": the live tail following new lines; "logs-database":
// a database's recent log.
#include "Screens.h"
#include "TabShot.h"

#include "user/tabs/LogsTab.h"
#include "user/tabs/serviceops/SOLogHistory.h"
#include "user/tabs/serviceops/SOServiceLogs.h"


namespace {

// Opens the logs tab on a service or a database, steers it to one view and waits until that view
// has enough lines to show. Show drives all three stages: node() picks the item, pick() switches
// the view when the tab is in, and ready() applies a test for that view. A new value has to be
// handled in each of them, or ready() falls to its default and stays false.
class LogsShot : public TabShot {
public:
    enum class Show { Build, Runtime, History, Live, Database };

    // pick() is static and gets show by value, so the callback does not depend on m_show, which is
    // set only after the base is built.
    LogsShot(const QString& token, Show show)
        : TabShot(
              token, node(show), [](const TabContext& c, Session* s, QWidget* p) { return new LogsTab(c, s, p); },
              [show](QWidget* tab) { pick(tab, show); }),
          m_show(show)
    {
    }

    static CanvasNode node(Show show)
    {
        if (show == Show::Database) {
            DatabaseItem d;
            d.id = QStringLiteral("db-main");
            d.name = d.slug = QStringLiteral("main-db");
            return CanvasNode(d);
        }
        ServiceItem s = api();
        s.repoUrl = QStringLiteral("https://github.com/acme/api");
        return CanvasNode(s);
    }

    // The tab is in: the view the shot shows.
    static void pick(QWidget* tab, Show show)
    {
        auto* logs = tab->findChild<SOServiceLogs*>();
        if (!logs)
            return;
        // Build and Database match neither branch and keep the view the tab opens with.
        if (show == Show::Runtime) {
            logs->setMode(SOLogMode::Runtime);
            logs->setLevel(SOLevel::Error);
        } else if (show == Show::History || show == Show::Live) {
            logs->setMode(SOLogMode::History);
            // Both shots use history mode and differ in what they ask of it: a search or the live
            // tail.
            if (show == Show::History)
                logs->history()->submit(QStringLiteral("orders"));
            else
                logs->history()->goLive();
        }
    }

    bool ready() const
    {
        LogsTab* t = tab<LogsTab>();
        if (!t)
            return false;
        auto* logs = t->findChild<SOServiceLogs*>();
        // The database view is found by its object name, and its presence is enough; its lines are
        // not checked.
        if (m_show == Show::Database)
            return t->findChild<QWidget*>(QStringLiteral("SODatabaseLogs")) != nullptr;
        if (!logs)
            return false;
        switch (m_show) {
        // More than 10 means at least 11 rows. Build also waits for a selection, which Runtime
        // does not need.
        case Show::Build: return !logs->isLoading() && logs->rows().size() > 10 && logs->sel().has_value();
        case Show::Runtime: return !logs->isLoading() && logs->rows().size() > 10;
        case Show::History: return logs->history() && !logs->history()->isLoading() && logs->history()->lines().size() > 0;
        // Needs at least 206 lines; 205 is still too few. The loading flag is not consulted here,
        // unlike in the stored history above.
        case Show::Live: return logs->history() && logs->history()->lines().size() > 205;
        default: return false;
        }
    }

private:
    Show m_show;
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
