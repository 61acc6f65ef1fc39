// What the database Settings tab's buttons, switch and confirmations do.
#include "user/tabs/dbsettings/DbSettingsTab.h"

#include "core/Session.h"
#include "core/API.h"
#include "core/Text.h"
#include "core/paths/DatabasePaths.h"
#include "core/paths/ServerPaths.h"
#include "core/paths/WorkspacePaths.h"
#include "user/tabs/database/DBAsk.h"
#include "user/tabs/database/DBInput.h"
#include "user/tabs/dbsettings/DBMigrateSheet.h"

#include <QPointer>

namespace {

// The error's own words, or the screen's when it has none.
QString failure(const APIError& e, const QString& fallback)
{
    // Keeps an error line from being set to an empty text when the error carries no words.
    const QString t = e.text();
    return t.isEmpty() ? fallback : t;
}

} // namespace

// ---- general -------------------------------------------------------------------

void DbSettingsTab::setName(const QString& text)
{
    // Kept exactly as typed; trimming waits for rename(), so spaces do not vanish while the user
    // is still writing.
    f.name = text;
    refresh();
}

// Sends the trimmed name and holds nameBusy until the answer, so a second click sends nothing. A
// name of only spaces and tabs is dropped without a message. The session is the request's context,
// so a successful rename is still followed up when the tab has gone.
void DbSettingsTab::rename()
{
    const QString trimmed = Text::trimSpaceTab(f.name);
    if (trimmed.isEmpty() || f.nameBusy)
        return;
    f.nameBusy = true;
    f.generalError.reset();
    f.generalDone.reset();
    refresh();
    QPointer<DbSettingsTab> self(this);
    // The old slug and both actions are copied into the callback, because the tab and its ctx may
    // no longer exist when the answer comes.
    const QString nodeSlug = ctx.node.slug();
    const auto changed = changedAction();
    const auto close = closeAction();
    api().call<DBRenameReply>(ctx.ref.path(), QStringLiteral("PATCH"), QJsonObject{{"name", trimmed}}, session(),
        [self, trimmed, nodeSlug, changed, close](const Result<DBRenameReply>& r) {
            if (r.ok()) {
                // Runs whether or not the tab still exists, and before self is tested, so a tab
                // that goes away during this call is noticed below.
                if (changed)
                    changed();
                const auto& d = r.value().database;
                // A reply without a slug counts as unchanged. If the node was "shop" and the reply
                // says "shop-2", the alert appears and closes the drawer once acknowledged; if it
                // says "shop" again, the form only reports "Saved.".
                const bool slugChanged = d.slug && *d.slug != nodeSlug;
                if (!self) {
                    // Nobody can acknowledge the new name: the drawer, which
                    // shows the old one, closes as the acknowledgement would.
                    if (slugChanged)
                        close();
                    return;
                }
                if (slugChanged) {
                    DBAlert alert;
                    alert.title = QStringLiteral("Renamed");
                    alert.message = DBSettingsForm::renamedMessage(d.name.value_or(trimmed), *d.slug);
                    alert.then = close;
                    DBAlert::present(self, alert, self);
                } else {
                    self->f.generalDone = QStringLiteral("Saved.");
                }
            } else {
                if (!self)
                    return;
                self->f.generalError = r.error().text();
            }
            // Reached after success and failure alike, so the name can be sent again either way.
            self->f.nameBusy = false;
            self->refresh();
            emit self->actionFinished(QStringLiteral("rename"));
        }, ErrorRule::Database);
}

void DbSettingsTab::confirmPrivate()
{
    // privateOnly is optional, and while it is empty there is no known state to flip, so nothing
    // is asked.
    if (f.privateBusy || !f.privateOnly)
        return;
    const bool current = f.privateOnly == true;
    DBAsk ask;
    ask.title = DBSettingsForm::privateTitle(current);
    ask.message = DBSettingsForm::privateMessage(current, ctx.node.slug());
    ask.button = DBSettingsForm::privateButton(current);
    // Switching private access on is the destructive direction: with current false, the question
    // is marked destructive and its answer calls setPrivate(true).
    ask.destructive = !current;
    // The direction is fixed when the question is asked, so the answer does what the dialog's text
    // said even if privateOnly changes meanwhile.
    ask.run = [this, current] { setPrivate(!current); };
    DBAsk::present(this, ask, this);
}

// The switch does not move ahead of the server. Until the answer arrives only privateBusy changes,
// and a failure leaves privateOnly at its earlier value.
void DbSettingsTab::setPrivate(bool wanted)
{
    f.privateBusy = true;
    f.generalError.reset();
    f.generalDone.reset();
    refresh();
    QPointer<DbSettingsTab> self(this);
    api().call<DBPrivateReply>(DatabasePaths::privateNetwork(ctx.ref.path()), QStringLiteral("POST"),
                                  QJsonObject{{"privateOnly", wanted}}, session(),
                                  [self](const Result<DBPrivateReply>& r) {
                                      if (!self)
                                          return;
                                      if (r.ok()) {
                                          // Taken from the reply and not from the value asked for,
                                          // so the form shows what the server reports.
                                          self->f.privateOnly = r.value().privateOnly;
                                          if (r.value().message && !r.value().message->isEmpty())
                                              self->f.generalDone = r.value().message;
                                      } else {
                                          self->f.generalError =
                                              failure(r.error(), QStringLiteral("Failed to update private access"));
                                      }
                                      self->f.privateBusy = false;
                                      self->refresh();
                                      emit self->actionFinished(QStringLiteral("private"));
                                  }, ErrorRule::Database);
}

// ---- location ------------------------------------------------------------------

void DbSettingsTab::openMigrate()
{
    // Checked before any request, so a database that cannot be migrated does not even load the
    // list of locations.
    if (!f.canMigrate(db(), ctx.node))
        return;
    f.locationError.reset();
    refresh();
    QPointer<DbSettingsTab> self(this);
    api().call<DBLocations>(ServerPaths::available(), QStringLiteral("GET"), std::nullopt,
                               session(), [self](const Result<DBLocations>& r) {
                                   if (!self)
                                       return;
                                   if (r.ok()) {
                                       self->f.locations = r.value().locations;
                                       // A target picked in an earlier opening is forgotten, so
                                       // startMigration() does nothing until a location is picked
                                       // again.
                                       self->f.migrateTarget.reset();
                                       self->f.migrateOpen = true;
                                   } else {
                                       // migrateOpen is left alone here: when the list cannot be
                                       // read, the sheet does not open and only the error is set.
                                       self->f.locationError = r.error().text();
                                   }
                                   self->refresh();
                                   emit self->actionFinished(QStringLiteral("locations"));
                               }, ErrorRule::Database);
}

void DbSettingsTab::pickTarget(const QString& key)
{
    f.migrateTarget = key;
    refresh();
}

void DbSettingsTab::closeMigrate()
{
    // Only the open flag changes. A migration already requested carries on, and its answer is
    // still handled.
    f.migrateOpen = false;
    refresh();
}

void DbSettingsTab::startMigration()
{
    // Needs a picked target and no migration request under way; otherwise it returns without a
    // message.
    if (!f.migrateTarget || f.migrating)
        return;
    // Copied, because the pick in the form can change before the answer, and the watch must follow
    // the location that was actually sent.
    const QString target = *f.migrateTarget;
    f.migrating = true;
    refresh();
    QPointer<DbSettingsTab> self(this);
    const auto changed = changedAction();
    api().call<DBMigrateReply>(DatabasePaths::migrate(ctx.ref.path()), QStringLiteral("POST"), DBSettingsForm::migrateBody(target),
        session(), [self, target, changed](const Result<DBMigrateReply>& r) {
            if (!r.ok()) {
                if (!self)
                    return;
                // A failure closes the sheet as well as clearing the busy flag, so another try
                // starts from openMigrate() with a fresh list.
                self->f.locationError = failure(r.error(), QStringLiteral("Migration failed"));
                self->f.migrateOpen = false;
                self->f.migrating = false;
                self->refresh();
                emit self->actionFinished(QStringLiteral("migrate"));
                return;
            }
            // With the tab gone there is no form to update or watch to start, but the change is
            // still announced.
            if (!self) {
                if (changed)
                    changed();
                return;
            }
            self->f.migrateOpen = false;
            // The alert is optional: when migrationStarted() returns no text, the migration goes
            // on without one.
            if (const auto text = DBSettingsForm::migrationStarted(r.value())) {
                DBAlert alert;
                alert.title = QStringLiteral("Migration started");
                alert.message = *text;
                DBAlert::present(self, alert, self);
            }
            if (changed)
                changed();
            // Tested a second time because changed() runs code outside this class, which may have
            // destroyed the tab.
            if (!self)
                return;
            // Polling is set and the form redrawn before startWatch(), so the watch begins with
            // its target already in place.
            self->f.polling = target;
            self->f.migrating = false;
            self->refresh();
            self->startWatch();
            emit self->actionFinished(QStringLiteral("migrate"));
        }, ErrorRule::Database);
}

// ---- workspace -----------------------------------------------------------------

void DbSettingsTab::openTransfer()
{
    // Opens before the workspaces are known; the choices are filled in when the list arrives.
    f.transferOpen = true;
    f.transferError.reset();
    refresh();
    QPointer<DbSettingsTab> self(this);
    // Copied now, since the answer is compared with the workspace the request was made from.
    const QString current = ctx.workspace.slug;
    api().call<WorkspaceList>(WorkspacePaths::list(), QStringLiteral("GET"), std::nullopt, session(),
                                 [self, current](const Result<WorkspaceList>& r) {
                                     if (!self)
                                         return;
                                     if (r.ok())
                                         self->f.transferOptions = DBSettingsForm::moveTargets(r.value(), current);
                                     else
                                         self->f.transferError = QStringLiteral("Could not load your workspaces");
                                     self->refresh();
                                     emit self->actionFinished(QStringLiteral("workspaces"));
                                 }, ErrorRule::Database);
}

void DbSettingsTab::setTransferTarget(const QString& slug)
{
    f.transferTarget = slug;
    refresh();
}

void DbSettingsTab::cancelTransfer()
{
    f.transferOpen = false;
    // The target is cleared here and not in openTransfer(), so runTransfer() has nothing to send
    // after a cancel until a new pick.
    f.transferTarget.clear();
    f.transferError.reset();
    refresh();
}

void DbSettingsTab::runTransfer()
{
    // An empty slug means nothing is picked.
    if (f.transferTarget.isEmpty() || f.transferBusy)
        return;
    f.transferBusy = true;
    f.transferError.reset();
    refresh();
    QPointer<DbSettingsTab> self(this);
    const auto changed = changedAction();
    const auto close = closeAction();
    api().call<DBTransferReply>(DatabasePaths::transfer(ctx.ref.path()), QStringLiteral("POST"),
        QJsonObject{{"targetProject", f.transferTarget}}, session(),
        [self, changed, close](const Result<DBTransferReply>& r) {
            if (r.ok()) {
                // Announced before the alert is shown, so the rest of the program need not wait
                // for the user to press OK.
                if (changed)
                    changed();
                if (!self) {
                    // The database has left the workspace on screen and nobody
                    // can acknowledge it: the drawer closes as "OK" would.
                    close();
                    return;
                }
                DBAlert alert;
                alert.title = QStringLiteral("Moved.");
                alert.message = DBSettingsForm::movedMessage(r.value());
                // The drawer stays open until the message has been acknowledged; close then runs
                // as the alert's follow-up.
                alert.then = close;
                DBAlert::present(self, alert, self);
            } else {
                if (!self)
                    return;
                // The panel and the chosen target stay as they are, so the same move can be tried
                // again.
                self->f.transferError = failure(r.error(), QStringLiteral("Move failed"));
            }
            self->f.transferBusy = false;
            self->refresh();
            emit self->actionFinished(QStringLiteral("transfer"));
        }, ErrorRule::Database);
}

// ---- danger zone ---------------------------------------------------------------

void DbSettingsTab::askRestart()
{
    if (f.restartBusy)
        return;
    DBAsk ask;
    ask.title = QStringLiteral("Restart ") + ctx.node.name() + QStringLiteral("?");
    ask.message = QStringLiteral("Restarts the database. Open connections are dropped.");
    ask.button = QStringLiteral("Restart");
    ask.destructive = false;
    ask.run = [this] { restart(); };
    DBAsk::present(this, ask, this);
}

// Runs once the question from askRestart() is confirmed. Both earlier messages are cleared, so an
// old result does not stand beside the new one.
void DbSettingsTab::restart()
{
    f.restartBusy = true;
    f.dangerError.reset();
    f.dangerDone.reset();
    refresh();
    QPointer<DbSettingsTab> self(this);
    const auto changed = changedAction();
    // Copied for the failure text, which is put together after the request has ended.
    const QString name = ctx.node.name();
    api().call<HttpReply>(DatabasePaths::restart(ctx.ref.path()), QStringLiteral("POST"), std::nullopt, session(),
                [self, changed, name](const Result<HttpReply>& r) {
                    if (r.ok()) {
                        // The message speaks of a start only: the reply answers the request and
                        // does not show that the database is running again.
                        if (self)
                            self->f.dangerDone = QStringLiteral("Restart started.");
                        if (changed)
                            changed();
                    } else if (self) {
                        self->f.dangerError = DBSettingsForm::restartFailure(r.error(), name);
                    }
                    // This second test covers both a tab that was gone before the answer and one
                    // that went away during changed().
                    if (!self)
                        return;
                    self->f.restartBusy = false;
                    self->refresh();
                    emit self->actionFinished(QStringLiteral("restart"));
                }, ErrorRule::Database);
}

void DbSettingsTab::openDelete()
{
    // An open panel keeps its code; drawing another would make what the user has already typed
    // wrong.
    if (f.deleteOpen)
        return;
    // A new code is drawn for each opening, and the old input is cleared with it.
    f.deleteCode = DBSettingsForm::drawDeleteCode();
    f.deleteInput.clear();
    f.deleteOpen = true;
    refresh();
    m_deleteField->setFocus();
}

void DbSettingsTab::setDeleteInput(const QString& text)
{
    f.deleteInput = text;
    refresh();
}

void DbSettingsTab::cancelDelete()
{
    f.deleteOpen = false;
    f.deleteCode.clear();
    f.deleteInput.clear();
    refresh();
}

void DbSettingsTab::deleteDatabase()
{
    // The match is checked here and not only by the button, so every way of calling this method
    // passes the same test.
    if (!f.deleteMatches() || f.deleteBusy)
        return;
    f.deleteBusy = true;
    f.dangerError.reset();
    refresh();
    QPointer<DbSettingsTab> self(this);
    const auto changed = changedAction();
    const auto close = closeAction();
    api().call<HttpReply>(ctx.ref.path(), QStringLiteral("DELETE"), std::nullopt, session(),
                [self, changed, close](const Result<HttpReply>& r) {
                    if (r.ok()) {
                        if (self) {
                            // The form is reset and the signal sent before changed() and close(),
                            // because either may take the tab away; self is not used after them.
                            self->f.deleteOpen = false;
                            self->f.deleteCode.clear();
                            self->f.deleteInput.clear();
                            self->f.deleteBusy = false;
                            self->refresh();
                            emit self->actionFinished(QStringLiteral("delete"));
                        }
                        if (changed)
                            changed();
                        // Closes even when the tab has gone, since the database the drawer shows
                        // no longer exists.
                        close();
                        return;
                    }
                    if (!self)
                        return;
                    // The panel, code and typed text all remain after a failure, so the deletion
                    // can be confirmed again without retyping.
                    self->f.dangerError = r.error().text();
                    self->f.deleteBusy = false;
                    self->refresh();
                    emit self->actionFinished(QStringLiteral("delete"));
                }, ErrorRule::Database);
}
