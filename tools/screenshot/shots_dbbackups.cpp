// "db-backups": the Backups tab of the sample PostgreSQL database as one tall
// picture: the schedule, point-in-time recovery and copies cards, then the
// backups with the running one following its live progress;
// "db-backups-top": the same at drawer size; "db-backups-clone": the copies
// card with the clone form open and anonymisation on; "db-backups-mongodb":
// the tab of the MongoDB sample (no recovery card, no backups yet).
#include "Screens.h"
#include "TabShot.h"

#include "core/Session.h"
#include "core/database/DBBackupsModel.h"
#include "user/tabs/dbbackups/DBCloneForm.h"
#include "user/tabs/dbbackups/DBCopiesCard.h"
#include "user/tabs/dbbackups/DBPitrCard.h"
#include "user/tabs/dbbackups/DBScheduleCard.h"
#include "user/tabs/dbbackups/DbBackupsTab.h"

namespace {

CanvasNode db(const QString& slug, const QString& type)
{
    DatabaseItem d;
    d.id = QStringLiteral("db-") + slug;
    d.name = slug;
    d.slug = slug;
    d.status = QStringLiteral("running");
    d.dbType = type;
    return CanvasNode(d);
}

enum class Mode { Tall, Top, Clone, MongoDb };

QWidget* make(ShotEnv& env, Mode mode)
{
    const CanvasNode node = mode == Mode::MongoDb ? db(QStringLiteral("events"), QStringLiteral("mongodb"))
                                                : db(QStringLiteral("main-db"), QStringLiteral("postgresql"));
    auto* shot = new TabShot(env.token, node, [](const TabContext& c, Session* s, QWidget* p) {
        return new DbBackupsTab(c, s, p);
    });
    env.settleMs = mode == Mode::Clone ? 2500 : 4000;
    auto followed = std::make_shared<bool>(false);
    auto opened = std::make_shared<bool>(false);
    env.ready = [shot, mode, followed, opened] {
        DbBackupsTab* t = shot->tab<DbBackupsTab>();
        if (!t || !t->model()->loaded() || !t->scheduleCard()->state().s || !t->model()->copies())
            return false;
        if (t->pitrCard() && !t->pitrCard()->state().p)
            return false;
        if (mode == Mode::Clone) {
            if (!*opened) {
                *opened = true;
                t->copiesCard()->openClone();
                t->copiesCard()->form()->setAnon(true);
            }
            return t->copiesCard()->form() && t->copiesCard()->form()->state().cols.has_value();
        }
        if (mode == Mode::MongoDb)
            return true;
        if (!*followed) {
            *followed = true;
            t->model()->follow(t->session()->api(), QStringLiteral("bk_main_live"));
        }
        return t->model()->isReporting(QStringLiteral("bk_main_live"));
    };
    return shot;
}

ShotRegistrar tall("db-backups", {720, 1900}, [](ShotEnv& env) { return make(env, Mode::Tall); });
ShotRegistrar top("db-backups-top", {720, 900}, [](ShotEnv& env) { return make(env, Mode::Top); });
ShotRegistrar clone("db-backups-clone", {720, 1500}, [](ShotEnv& env) { return make(env, Mode::Clone); });
ShotRegistrar mongodb("db-backups-mongodb", {720, 900}, [](ShotEnv& env) { return make(env, Mode::MongoDb); });

} // namespace
