// "db-connect": the Connect tab of the sample PostgreSQL database with its
// read-only users (the first one's connection string revealed);
// "db-variables": its Variables tab in the Simple view; "db-variables-raw":
// the Raw view.
#include "Screens.h"
#include "TabShot.h"

#include "user/tabs/database/DBReadonlyUsers.h"
#include "user/tabs/database/DBUserRows.h"
#include "user/tabs/database/DBValueField.h"
#include "user/tabs/database/DbConnectTab.h"
#include "user/tabs/database/DbVariablesTab.h"

namespace {

// Written out by hand because these shots open a tab directly, with no canvas to take the node
// from. All three shots use it.
CanvasNode mainDb()
{
    DatabaseItem d;
    d.id = QStringLiteral("db-main");
    d.name = QStringLiteral("main-db");
    d.slug = QStringLiteral("main-db");
    d.status = QStringLiteral("running");
    d.dbType = QStringLiteral("postgresql");
    d.dbVersion = QStringLiteral("16");
    return CanvasNode(d);
}

ShotRegistrar connectShot("db-connect", {560, 980}, [](ShotEnv& env) {
    auto* shot = new TabShot(env.token, mainDb(), [](const TabContext& c, Session* s, QWidget* p) {
        return new DbConnectTab(c, s, p);
    });
    env.settleMs = 8000;
    // The tests run from the outside in, each guarding the next pointer. Zero rows keep the shot
    // waiting, since row 0 is revealed right after.
    env.ready = [shot] {
        DbConnectTab* t = shot->tab<DbConnectTab>();
        if (!t || !t->detail()->data || !t->usersCard() || t->usersCard()->isLoading()
            || t->usersCard()->userRows()->rows() == 0)
            return false;
        // This runs again on every check that gets this far. It passes a fixed true instead of
        // toggling, so a repeated check doesn't hide the string again.
        t->usersCard()->userRows()->setRevealed(0, true);
        return true;
    };
    return shot;
});

QWidget* variables(ShotEnv& env, bool raw)
{
    auto* shot = new TabShot(env.token, mainDb(), [](const TabContext& c, Session* s, QWidget* p) {
        return new DbVariablesTab(c, s, p);
    });
    env.settleMs = 8000;
    // The switch to Raw waits for the detail data. isRaw() keeps later checks from switching
    // again, and the same check that switches already reports ready.
    env.ready = [shot, raw] {
        DbVariablesTab* t = shot->tab<DbVariablesTab>();
        if (!t || !t->detail()->data)
            return false;
        if (raw && !t->isRaw())
            t->setRaw(true);
        return true;
    };
    return shot;
}

ShotRegistrar variablesShot("db-variables", {560, 700}, [](ShotEnv& env) { return variables(env, false); });
ShotRegistrar rawShot("db-variables-raw", {560, 700}, [](ShotEnv& env) { return variables(env, true); });

} // namespace
