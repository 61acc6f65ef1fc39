// "dbsettings-tab": a database's whole Settings tab, as one tall picture;
// "dbsettings-migration": its migration sheet with a location chosen;
// "dbsettings-delete": the danger zone with the deletion panel open.
#include "Screens.h"
#include "TabShot.h"

#include "kit/frames/TabScroll.h"
#include "user/tabs/dbsettings/DBMigrateSheet.h"
#include "user/tabs/dbsettings/DBResourcesCard.h"
#include "user/tabs/dbsettings/DbSettingsDanger.h"
#include "user/tabs/dbsettings/DbSettingsTab.h"

#include <QScrollBar>

namespace {

class DbSettingsShot : public TabShot {
public:
    enum class Mode { Tall, Migration, Delete };

    // The base class is built before m_mode and the flags are initialised. The second callback
    // uses them through follow(), so TabShot must call it only after construction is complete.
    DbSettingsShot(const QString& token, Mode mode)
        : TabShot(
              token, node(), [](const TabContext& c, Session* s, QWidget* p) { return new DbSettingsTab(c, s, p); },
              [this](QWidget*) { follow(); }),
          m_mode(mode)
    {
    }

    // Static because the constructor calls it for the base class argument, before any object
    // exists.
    static CanvasNode node()
    {
        DatabaseItem d;
        d.id = QStringLiteral("db-main");
        d.name = QStringLiteral("main-db");
        d.slug = QStringLiteral("main-db");
        d.status = QStringLiteral("running");
        d.dbType = QStringLiteral("postgresql");
        d.dbVersion = QStringLiteral("16");
        d.countryCode = QStringLiteral("de");
        return CanvasNode(d);
    }

    bool ready()
    {
        DbSettingsTab* t = tab<DbSettingsTab>();
        // The tab's model and its resources card load separately and report through separate
        // signals; a picture taken after only one of them would be half filled.
        if (!t || !m_loaded || !m_cardLoaded)
            return false;
        switch (m_mode) {
        case Mode::Tall: return true;
        // The sheet opens before a location is chosen. The target is set later by the
        // actionFinished handler in follow().
        case Mode::Migration: return t->migrateSheet() && t->form().migrateTarget.has_value();
        case Mode::Delete: {
            QScrollBar* bar = t->scroll()->verticalScrollBar();
            // Repeated on every check, because the maximum grows when the opened panel is laid
            // out; scrolling once could stop short of the end.
            bar->setValue(bar->maximum());
            return t->form().deleteOpen;
        }
        }
        return false;
    }

    QWidget* sheet() const
    {
        DbSettingsTab* t = tab<DbSettingsTab>();
        return t ? t->migrateSheet() : nullptr;
    }

private:
    // Connects the signals that ready() depends on. It has to run before the card and the model
    // report, as a loaded signal sent earlier would be missed.
    void follow()
    {
        DbSettingsTab* t = tab<DbSettingsTab>();
        QObject::connect(t->resourcesCard(), &DBResourcesCard::loaded, this, [this] { m_cardLoaded = true; });
        QObject::connect(t->model(), &DBSettingsModel::loaded, this, [this, t] {
            // Only the first load opens anything, so a reload can't reopen the sheet or overwrite
            // the typed code.
            if (m_loaded)
                return;
            m_loaded = true;
            if (m_mode == Mode::Migration)
                t->model()->openMigrate();
            if (m_mode == Mode::Delete) {
                t->danger()->openDelete();
                // Types only the start of the code, which is read after the panel is opened: a
                // code of "ABCDEF" would give "ABC".
                t->model()->setDeleteInput(t->form().deleteCode.left(3));
            }
        });
        QObject::connect(t->model(), &DBSettingsModel::actionFinished, this, [t](const QString& key) {
            // The signal is shared by all actions of the model; only the end of the locations
            // request matters here.
            if (key != QLatin1String("locations"))
                return;
            const QList<DBLocation> offered = t->form().offered(t->model()->db());
            // Picks the third offer. With two or fewer nothing is picked here, and ready() keeps
            // waiting for a target.
            if (offered.size() > 2)
                t->model()->pickTarget(DBLocationKey::of(offered.at(2)));
        });
    }

    Mode m_mode;
    bool m_loaded = false;
    bool m_cardLoaded = false;
};

QWidget* make(ShotEnv& env, DbSettingsShot::Mode mode)
{
    auto* shot = new DbSettingsShot(env.token, mode);
    env.ready = [shot] { return shot->ready(); };
    return shot;
}

ShotRegistrar tall("dbsettings-tab", {640, 1500}, [](ShotEnv& env) { return make(env, DbSettingsShot::Mode::Tall); });
ShotRegistrar migration("dbsettings-migration", {640, 900}, [](ShotEnv& env) {
    // The cast holds because make() creates nothing but a DbSettingsShot.
    auto* shot = static_cast<DbSettingsShot*>(make(env, DbSettingsShot::Mode::Migration));
    env.settleMs = 600;
    env.target = [shot]() -> QWidget* {
        QWidget* s = shot->sheet();
        // Until the sheet exists, the whole shot is the target.
        return s ? s : shot;
    };
    return shot;
});
ShotRegistrar deletePanel("dbsettings-delete", {640, 900},
                          [](ShotEnv& env) { return make(env, DbSettingsShot::Mode::Delete); });

} // namespace
