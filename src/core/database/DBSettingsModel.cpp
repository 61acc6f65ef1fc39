/*
 * Turns the controls of a database's settings into API requests and their replies back into form
 * state. An action typically sets its busy flag, clears the messages of the last attempt and emits
 * changed() before sending; the reply stores the outcome, frees the flag, then emits changed() and
 * actionFinished(). Callbacks of session-owned requests hold a QPointer to the model, plus copies
 * of whatever context they need, taken before the request leaves. An accepted migration also
 * starts a watch, which rereads the record until its status is no longer "migrating", then fetches
 * the outcome and reloads the detail record.
 */
#include "core/database/DBSettingsModel.h"

#include "core/API.h"
#include "core/Poller.h"
#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/paths/DatabasePaths.h"
#include "core/paths/ServerPaths.h"
#include "core/paths/WorkspacePaths.h"

#include <QPointer>

// The loader, the poller and the request scope are children of the model and go with it. The
// session is only pointed to and is used by every request, so it has to outlive the model. Nothing
// is fetched here; load() does that.
DBSettingsModel::DBSettingsModel(const TabContext& ctx, Session* session, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_session(session), m_detail(new Loader<DBDetail>(this)),
      m_watch(new Poller(watchMs, this)), m_watchScope(new RequestScope(this))
{
}

DBSettingsModel::~DBSettingsModel() = default;

const API& DBSettingsModel::api() const { return m_session->api(); }

void DBSettingsModel::setContext(const TabContext& ctx)
{
    // Actions already under way keep the slug, onChanged and close they copied at their start. The
    // watch copies none of these and reads m_ctx afresh on its next pass.
    m_ctx = ctx;
    notify();
}

std::optional<DBDetail::D> DBSettingsModel::db() const
{
    // The record is returned by value, so a caller's copy does not follow a later reload.
    if (m_detail->data)
        return m_detail->data->database;
    return std::nullopt;
}

void DBSettingsModel::load()
{
    // The load belongs to the loader, a child of the model. The record is
    // read once the loader has published it: a large reply is decoded off the
    // main thread after it has come.
    m_detail->load(api(), m_ctx.ref.path(), [this] {
        // With no record, db() is empty and the form falls back on the node. The form is filled
        // before changed() goes out, so a redraw sees the new values, and loaded() comes last.
        f.applyLoad(db(), m_ctx.node);
        notify();
        emit loaded();
    });
}

// The copy may be empty, so callers test it before the call. The function from closeAction() can
// be called untested, because it makes its own test.
std::function<void()> DBSettingsModel::changedAction() const { return m_ctx.onChanged; }

std::function<void()> DBSettingsModel::closeAction() const
{
    // The model's owner is the tab and the drawer holds the tab; a drawer
    // that has gone since (another node's may be open now) is not closed.
    const QPointer<QObject> holder(parent() ? parent()->parent() : nullptr);
    // A null holder later could mean two things, so its presence at the start is recorded. No
    // grandparent at the start: held is false and close runs. Grandparent still alive: close runs.
    // Grandparent destroyed since: held is true, the pointer is null, and nothing is closed.
    const bool held = holder != nullptr;
    return [holder, held, close = m_ctx.close] {
        if (close && (!held || holder))
            close();
    };
}

// ---- the migration's watch ---------------------------------------------------

void DBSettingsModel::startWatch()
{
    // The old poll is stopped and its round ended first, so that a late reply from an earlier
    // watch cannot act on the new one. Without a target in f.polling, the call does no more than
    // that.
    m_watch->stop();
    m_watchScope->reset();
    if (!f.polling)
        return;
    // The watch begins with a wait: its first pass only ends at once.
    m_watchWaits = true;
    m_watch->start([this](const Poller::Done& done) { watchPass(done); });
}

void DBSettingsModel::watchPass(const std::function<void()>& done)
{
    // Calling done() ends this pass and lets the poller time the next one. The first read
    // therefore comes one interval, 3000 ms, after the start instead of immediately.
    if (m_watchWaits) {
        m_watchWaits = false;
        done();
        return;
    }
    // Guards the dereference below; the places that clear f.polling stop the poller first.
    if (!f.polling)
        return;
    const QString target = *f.polling;
    QObject* round = m_watchScope->owner();
    // The record holds the database's variables, as many as it has: read aside.
    api().getAside<DBDetail>(m_ctx.ref.path(), round,
                            [this, done, target](const Result<DBDetail>& r) {
                                // One failed read is enough to end the watch: there is no retry
                                // and no message, only the cleared polling state.
                                if (!r.ok()) {
                                    // The watch ends silently.
                                    m_watch->stop();
                                    f.polling.reset();
                                    notify();
                                    emit actionFinished(QStringLiteral("watch"));
                                    return;
                                }
                                // Only this word keeps the watch going. done() is called after the
                                // reply, not after sending, so a slow read delays the next one and
                                // two never overlap.
                                if (r.value().database.status == QStringLiteral("migrating")) {
                                    done();
                                    return;
                                }
                                // The poller stops without done(), so no further pass is due while
                                // endWatch() makes its own two requests.
                                m_watch->stop();
                                endWatch(target);
                            }, ErrorRule::Database);
}

void DBSettingsModel::endWatch(const QString& target)
{
    QObject* round = m_watchScope->owner();
    api().call<DBMigration>(DatabasePaths::migration(m_ctx.ref.path()), QStringLiteral("GET"), std::nullopt, round,
        [this, round, target](const Result<DBMigration>& r) {
            // A failed lookup of the outcome is passed over: the notice is left out, but the
            // reload below still runs and the watch still ends properly.
            if (r.ok()) {
                if (const auto text = DBSettingsForm::notMoved(r.value(), target)) {
                    Notice alert;
                    alert.title = QStringLiteral("Database not moved");
                    alert.message = *text;
                    emit tell(alert);
                }
            }
            // The reload's outcome counts once published (see load()), and
            // only while this watch's round lasts.
            m_detail->load(api(), m_ctx.ref.path(), [this, within = QPointer<QObject>(round)] {
                if (!within)
                    return;
                // The canvas is told after the reload, and f.polling is cleared only now, so the
                // form counts as watching until the new record is in. applyLoad() is not called
                // here, so a name being typed and the switch stay as they are.
                if (m_ctx.onChanged)
                    m_ctx.onChanged();
                f.polling.reset();
                notify();
                emit actionFinished(QStringLiteral("watch"));
            });
        }, ErrorRule::Database);
}

namespace {

// The error's own words, or the screen's when it has none.
QString failure(const APIError& e, const QString& fallback)
{
    const QString t = e.text();
    // An error text of "" with the fallback "Move failed" gives "Move failed"; an error text of
    // "No space" is shown as it is.
    return t.isEmpty() ? fallback : t;
}

} // namespace

// ---- general -------------------------------------------------------------------

void DBSettingsModel::setName(const QString& text)
{
    f.name = text;
    notify();
}

void DBSettingsModel::rename()
{
    // Only the request uses the trimmed text; the field keeps what was typed. "  shop " is sent as
    // "shop", and a name of nothing but spaces and tabs sends nothing.
    const QString trimmed = Text::trimSpaceTab(f.name);
    if (trimmed.isEmpty() || f.nameBusy)
        return;
    f.nameBusy = true;
    f.generalError.reset();
    f.generalDone.reset();
    notify();
    QPointer<DBSettingsModel> self(this);
    // The slug is copied because setContext() may replace the node before the reply comes, and the
    // reply must be compared with the slug the rename started from.
    const QString nodeSlug = m_ctx.node.slug();
    const auto changed = changedAction();
    const auto close = closeAction();
    api().call<DBRenameReply>(m_ctx.ref.path(), QStringLiteral("PATCH"), QJsonObject{{"name", trimmed}}, m_session,
        [self, trimmed, nodeSlug, changed, close](const Result<DBRenameReply>& r) {
            if (r.ok()) {
                // Runs before the test of self, because the canvas must hear of the rename even
                // without a model, and because the call itself might take the model away.
                if (changed)
                    changed();
                const auto& d = r.value().database;
                // From the node slug "shop", a reply with "shop-2" counts as changed. A reply with
                // "shop", or without a slug, does not and ends in "Saved.".
                const bool slugChanged = d.slug && *d.slug != nodeSlug;
                if (!self) {
                    // Nobody can acknowledge the new name: the drawer, which
                    // shows the old one, closes as the acknowledgement would.
                    if (slugChanged)
                        close();
                    return;
                }
                if (slugChanged) {
                    Notice alert;
                    alert.title = QStringLiteral("Renamed");
                    alert.message = DBSettingsForm::renamedMessage(d.name.value_or(trimmed), *d.slug);
                    // The drawer closes only once the user has acknowledged the notice, since it
                    // still refers to the old slug until then.
                    alert.then = close;
                    emit self->tell(alert);
                } else {
                    self->f.generalDone = QStringLiteral("Saved.");
                }
            } else {
                if (!self)
                    return;
                self->f.generalError = r.error().text();
            }
            self->f.nameBusy = false;
            self->notify();
            emit self->actionFinished(QStringLiteral("rename"));
        }, ErrorRule::Database);
}

void DBSettingsModel::confirmPrivate()
{
    // Until the first load has ended the switch has no known position, so there is no direction to
    // ask about.
    if (f.privateBusy || !f.privateOnly)
        return;
    const bool current = f.privateOnly == true;
    Question q;
    q.title = DBSettingsForm::privateTitle(current);
    q.message = DBSettingsForm::privateMessage(current, m_ctx.node.slug());
    q.button = DBSettingsForm::privateButton(current);
    // The question is marked destructive only when turning private-only on: with current false,
    // destructive is true and run calls setPrivate(true).
    q.destructive = !current;
    q.run = [this, current] { setPrivate(!current); };
    emit ask(q);
}

void DBSettingsModel::setPrivate(bool wanted)
{
    f.privateBusy = true;
    f.generalError.reset();
    f.generalDone.reset();
    notify();
    QPointer<DBSettingsModel> self(this);
    api().call<DBPrivateReply>(DatabasePaths::privateNetwork(m_ctx.ref.path()), QStringLiteral("POST"),
                                  QJsonObject{{"privateOnly", wanted}}, m_session,
                                  [self](const Result<DBPrivateReply>& r) {
                                      if (!self)
                                          return;
                                      if (r.ok()) {
                                          // The switch takes the value the server reports, not the
                                          // one asked for. It is not moved in advance, so after a
                                          // failure it still shows the former setting.
                                          self->f.privateOnly = r.value().privateOnly;
                                          if (r.value().message && !r.value().message->isEmpty())
                                              self->f.generalDone = r.value().message;
                                      } else {
                                          self->f.generalError =
                                              failure(r.error(), QStringLiteral("Failed to update private access"));
                                      }
                                      self->f.privateBusy = false;
                                      self->notify();
                                      emit self->actionFinished(QStringLiteral("private"));
                                  }, ErrorRule::Database);
}

// ---- location ------------------------------------------------------------------

void DBSettingsModel::openMigrate()
{
    if (!f.canMigrate(db(), m_ctx.node))
        return;
    f.locationError.reset();
    notify();
    // The lookup belongs to the model: it only opens the sheet, which goes
    // with the tab.
    QPointer<DBSettingsModel> self(this);
    api().getAside<DBLocations>(ServerPaths::available(),
                               this, [self](const Result<DBLocations>& r) {
                                   if (!self)
                                       return;
                                   if (r.ok()) {
                                       self->f.locations = r.value().locations;
                                       // An earlier pick may not be in the new list, so each
                                       // opening starts with none. The sheet opens only here, once
                                       // the locations are in; a failed lookup leaves it closed
                                       // and shows the error instead.
                                       self->f.migrateTarget.reset();
                                       self->f.migrateOpen = true;
                                   } else {
                                       self->f.locationError = r.error().text();
                                   }
                                   self->notify();
                                   emit self->actionFinished(QStringLiteral("locations"));
                               }, ErrorRule::Database);
}

void DBSettingsModel::pickTarget(const QString& key)
{
    f.migrateTarget = key;
    notify();
}

void DBSettingsModel::closeMigrate()
{
    // Closing does not stop a migration already requested. The picked target stays too, until the
    // next successful openMigrate() clears it.
    f.migrateOpen = false;
    notify();
}

void DBSettingsModel::startMigration()
{
    if (!f.migrateTarget || f.migrating)
        return;
    // Copied because pickTarget() may change the form during the request, while the watch must
    // follow the location that was really asked for.
    const QString target = *f.migrateTarget;
    f.migrating = true;
    notify();
    QPointer<DBSettingsModel> self(this);
    const auto changed = changedAction();
    api().call<DBMigrateReply>(DatabasePaths::migrate(m_ctx.ref.path()), QStringLiteral("POST"), DBSettingsForm::migrateBody(target),
        m_session, [self, target, changed](const Result<DBMigrateReply>& r) {
            if (!r.ok()) {
                if (!self)
                    return;
                self->f.locationError = failure(r.error(), QStringLiteral("Migration failed"));
                self->f.migrateOpen = false;
                self->f.migrating = false;
                self->notify();
                emit self->actionFinished(QStringLiteral("migrate"));
                return;
            }
            // The migration runs on the server, so the canvas is still told, but no watch starts:
            // its poller went with the model.
            if (!self) {
                if (changed)
                    changed();
                return;
            }
            self->f.migrateOpen = false;
            if (const auto text = DBSettingsForm::migrationStarted(r.value())) {
                Notice alert;
                alert.title = QStringLiteral("Migration started");
                alert.message = *text;
                emit self->tell(alert);
            }
            if (changed)
                changed();
            // Tested again because the notice or the canvas reload just before may have destroyed
            // the model.
            if (!self)
                return;
            // Has to be set before startWatch(), which returns early without it. Setting it before
            // migrating is cleared and changed() goes out means no redraw falls between the two
            // states.
            self->f.polling = target;
            self->f.migrating = false;
            self->notify();
            self->startWatch();
            emit self->actionFinished(QStringLiteral("migrate"));
        }, ErrorRule::Database);
}

// ---- workspace -----------------------------------------------------------------

void DBSettingsModel::openTransfer()
{
    // Unlike the migration sheet, this one opens at once and its options follow with the reply.
    f.transferOpen = true;
    f.transferError.reset();
    notify();
    QPointer<DBSettingsModel> self(this);
    // Taken now, so the list leaves out the workspace that was on screen when the sheet opened.
    const QString current = m_ctx.workspace.slug;
    api().getAside<WorkspaceList>(WorkspacePaths::list(), m_session,
                                 [self, current](const Result<WorkspaceList>& r) {
                                     if (!self)
                                         return;
                                     if (r.ok())
                                         self->f.transferOptions = DBSettingsForm::moveTargets(r.value(), current);
                                     else
                                         self->f.transferError = QStringLiteral("Could not load your workspaces");
                                     self->notify();
                                     emit self->actionFinished(QStringLiteral("workspaces"));
                                 }, ErrorRule::Database);
}

void DBSettingsModel::setTransferTarget(const QString& slug)
{
    f.transferTarget = slug;
    notify();
}

void DBSettingsModel::cancelTransfer()
{
    // Only the form is reset; a move already sent carries its own copy of the target and goes on.
    f.transferOpen = false;
    f.transferTarget.clear();
    f.transferError.reset();
    notify();
}

void DBSettingsModel::runTransfer()
{
    // An empty slug stands for no choice. The busy flag keeps a second click from sending the move
    // twice.
    if (f.transferTarget.isEmpty() || f.transferBusy)
        return;
    f.transferBusy = true;
    f.transferError.reset();
    notify();
    QPointer<DBSettingsModel> self(this);
    const auto changed = changedAction();
    const auto close = closeAction();
    api().call<DBTransferReply>(DatabasePaths::transfer(m_ctx.ref.path()), QStringLiteral("POST"),
        QJsonObject{{"targetProject", f.transferTarget}}, m_session,
        [self, changed, close](const Result<DBTransferReply>& r) {
            if (r.ok()) {
                if (changed)
                    changed();
                if (!self) {
                    // The database has left the workspace on screen and nobody
                    // can acknowledge it: the drawer closes as "OK" would.
                    close();
                    return;
                }
                Notice alert;
                alert.title = QStringLiteral("Moved.");
                alert.message = DBSettingsForm::movedMessage(r.value());
                alert.then = close;
                emit self->tell(alert);
            } else {
                if (!self)
                    return;
                self->f.transferError = failure(r.error(), QStringLiteral("Move failed"));
            }
            self->f.transferBusy = false;
            self->notify();
            emit self->actionFinished(QStringLiteral("transfer"));
        }, ErrorRule::Database);
}

// ---- danger zone ---------------------------------------------------------------

void DBSettingsModel::askRestart()
{
    if (f.restartBusy)
        return;
    Question q;
    q.title = QStringLiteral("Restart ") + m_ctx.node.name() + QStringLiteral("?");
    q.message = QStringLiteral("Restarts the database. Open connections are dropped.");
    q.button = QStringLiteral("Restart");
    q.destructive = false;
    q.run = [this] { restart(); };
    emit ask(q);
}

void DBSettingsModel::restart()
{
    f.restartBusy = true;
    f.dangerError.reset();
    f.dangerDone.reset();
    notify();
    QPointer<DBSettingsModel> self(this);
    const auto changed = changedAction();
    // Kept for the failure text, so it names the node the restart was asked for even if the
    // context changes meanwhile.
    const QString name = m_ctx.node.name();
    api().call<HttpReply>(DatabasePaths::restart(m_ctx.ref.path()), QStringLiteral("POST"), std::nullopt, m_session,
                [self, changed, name](const Result<HttpReply>& r) {
                    if (r.ok()) {
                        if (self)
                            self->f.dangerDone = QStringLiteral("Restart started.");
                        // The canvas is told with or without a model. As that call may end the
                        // model, self is tested once more below before the flag is freed.
                        if (changed)
                            changed();
                    } else if (self) {
                        self->f.dangerError = DBSettingsForm::restartFailure(r.error(), name);
                    }
                    if (!self)
                        return;
                    self->f.restartBusy = false;
                    self->notify();
                    emit self->actionFinished(QStringLiteral("restart"));
                }, ErrorRule::Database);
}

void DBSettingsModel::openDelete()
{
    // A second call while the sheet is open must not draw a new code, or the one the user is
    // copying would change under their hands.
    if (f.deleteOpen)
        return;
    f.deleteCode = DBSettingsForm::drawDeleteCode();
    f.deleteInput.clear();
    f.deleteOpen = true;
    notify();
}

void DBSettingsModel::setDeleteInput(const QString& text)
{
    f.deleteInput = text;
    notify();
}

void DBSettingsModel::cancelDelete()
{
    f.deleteOpen = false;
    // With an empty code deleteMatches() is false whatever the input, so a closed sheet cannot
    // lead to a deletion.
    f.deleteCode.clear();
    f.deleteInput.clear();
    notify();
}

void DBSettingsModel::deleteDatabase()
{
    // The code is checked here too, not left to the button's state. With the code "k3x9ab", the
    // input "K3X9AB" or "k3x9ab " returns without a request.
    if (!f.deleteMatches() || f.deleteBusy)
        return;
    f.deleteBusy = true;
    f.dangerError.reset();
    notify();
    QPointer<DBSettingsModel> self(this);
    const auto changed = changedAction();
    const auto close = closeAction();
    api().call<HttpReply>(m_ctx.ref.path(), QStringLiteral("DELETE"), std::nullopt, m_session,
                [self, changed, close](const Result<HttpReply>& r) {
                    if (r.ok()) {
                        // The form is settled and the signal sent before changed() and close(),
                        // which can take the tab and the model with them; self is not used after
                        // them.
                        if (self) {
                            self->f.deleteOpen = false;
                            self->f.deleteCode.clear();
                            self->f.deleteInput.clear();
                            self->f.deleteBusy = false;
                            self->notify();
                            emit self->actionFinished(QStringLiteral("delete"));
                        }
                        if (changed)
                            changed();
                        close();
                        return;
                    }
                    if (!self)
                        return;
                    // After a failure the sheet stays open with its code and input, so the same
                    // typed code still matches and the deletion can be tried again.
                    self->f.dangerError = r.error().text();
                    self->f.deleteBusy = false;
                    self->notify();
                    emit self->actionFinished(QStringLiteral("delete"));
                }, ErrorRule::Database);
}
