/*
 * Drives the settings tab over the network: it loads the service and its side data into the shared
 * form `f`, sends each section's changes and runs the move, restart, delete and migration actions.
 * load() fetches the record first and then walks loadStep() from 3 to 6, one request after the
 * other. Actions that need a confirmation emit `ask` or `migAsk` and go on through run() or
 * answer(). Calls that change something are tied to the session, so a reply can arrive after the
 * model is gone; their handlers therefore hold a QPointer and, where callbacks follow, a copy of
 * the context.
 */
#include "core/serviceconfig/SettingsModel.h"

#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/paths/ActivityPaths.h"
#include "core/paths/CanvasPaths.h"
#include "core/paths/ServerPaths.h"
#include "core/paths/ServicePaths.h"
#include "core/paths/WorkspacePaths.h"

// Only a move carries its target in the id: moves to "shop" and "blog" give "move-shop" and
// "move-blog", so the two questions stay distinct. The other kinds have one fixed id each.
QString SettingsModel::Ask::id() const
{
    switch (kind) {
    case Kind::Move: return QStringLiteral("move-") + slug;
    case Kind::Restart: return QStringLiteral("restart");
    case Kind::Delete: return QStringLiteral("delete");
    case Kind::Resources: return QStringLiteral("resources");
    case Kind::ClearRegistry: return QStringLiteral("clear-registry");
    }
    return {};
}

QString SettingsModel::Ask::button() const
{
    switch (kind) {
    case Kind::Move: return QStringLiteral("Move");
    case Kind::Restart: return QStringLiteral("Restart");
    case Kind::Delete: return QStringLiteral("Delete");
    case Kind::Resources: return QStringLiteral("Apply");
    case Kind::ClearRegistry: return QStringLiteral("Clear");
    }
    return {};
}

bool SettingsModel::Ask::destructive() const { return kind == Kind::Delete || kind == Kind::ClearRegistry; }

// The prefix keeps the successive questions about one target apart: for an id of "n1" they are
// "u-n1" or "e-n1", then "f-n1". A location without an id uses "main" in its place.
QString SettingsModel::MigAsk::id() const
{
    const QString prefix = kind == Kind::Unreachable ? QStringLiteral("u-")
        : kind == Kind::Elsewhere                    ? QStringLiteral("e-")
                                                     : QStringLiteral("f-");
    return prefix + location.id.value_or(QStringLiteral("main"));
}

QString SettingsModel::MigAsk::button() const
{
    return kind == Kind::Final ? QStringLiteral("Move") : QStringLiteral("OK");
}

SettingsModel::SettingsModel(const TabContext& ctx, Session* session, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_session(session), m_loadScope(new RequestScope(this))
{
}

const API& SettingsModel::api() const { return m_session->api(); }

// The loaded record wins over the canvas node, which serves until the first successful load.
QString SettingsModel::slug() const { return f.svc ? f.svc->slug : m_ctx.node.slug(); }

// ---- loading -------------------------------------------------------------

void SettingsModel::load()
{
    // The whole chain of load requests takes its owner from this scope, so it is reset before the
    // first of them is sent.
    m_loadScope->reset();
    reload(m_loadScope->owner(), [this] {
        // The call belonged to the model's load scope: `this` is alive here.
        const bool first = !f.loaded;
        // Set even when the request failed: the tab then counts as loaded and `f.problem` holds
        // the reason. A later load() does not emit loadedChanged() again.
        f.loaded = true;
        notify();
        if (first)
            emit loadedChanged();
        // The numbered steps begin at 3, after the record itself has been handled.
        loadStep(3);
    });
}

// Fetches the record and refills the form through apply(). On failure the fields keep their values
// and only `problem` is set; on cancellation the form is left alone. `then` runs after any
// delivered result, success or not, and even when the model is gone, so callers can rely on it to
// finish their own work.
void SettingsModel::reload(QObject* owner, std::function<void()> then)
{
    // The owner may be the session, which is not bound to the life of this model.
    QPointer<SettingsModel> self(this);
    // The service holds its variables: the server decides how long it is.
    api().getAside<SFServiceResponse>(m_ctx.ref.path(), owner, [self, then](const Result<SFServiceResponse>& r) {
        if (self && !r.isCancelled()) {
            if (r.ok()) {
                self->f.apply(r.value().service);
                self->f.problem.reset();
            } else {
                self->f.problem = SFNet::text(r.error(), QStringLiteral("Could not load the service."));
            }
            self->notify();
        }
        if (then)
            then();
    }, ErrorRule::ServiceConfig);
}

// One request per step, each handler starting the next through `next()`. A failed or empty reply
// keeps the data already in the form and does not stop the chain. Step 6 has no successor and ends
// with loadFinished().
void SettingsModel::loadStep(int step)
{
    QObject* owner = m_loadScope->owner();
    auto next = [this, step] { loadStep(step + 1); };
    switch (step) {
    case 3:
        api().getAside<std::optional<SFServiceRows>>(CanvasPaths::services(m_ctx.workspace.slug), owner,
            [this, next](const Result<std::optional<SFServiceRows>>& r) {
                if (r.ok() && r.value()) {
                    // Cleared before the search, so a service that is absent from the rows ends up
                    // with no node instead of an old one.
                    f.nodeId.reset();
                    for (const auto& row : r.value()->services) {
                        // Matched by the canvas node's slug, not by slug(), which prefers the
                        // loaded record.
                        if (row.slug == m_ctx.node.slug()) {
                            f.nodeId = row.nodeId;
                            break;
                        }
                    }
                    notify();
                }
                next();
            }, ErrorRule::ServiceConfig);
        return;
    case 4:
        api().getAside<std::optional<SFBranches>>(ServicePaths::branches(m_ctx.ref.path()), owner,
                                              [this, next](const Result<std::optional<SFBranches>>& r) {
                                                  if (r.ok() && r.value()) {
                                                      // The old names are dropped only once a new list is
                                                      // there. The current branch need not be in it:
                                                      // branchChoices() puts that one first and skips its
                                                      // duplicate.
                                                      f.branches.clear();
                                                      for (const auto& b : r.value()->branches)
                                                          f.branches.append(b.name);
                                                      notify();
                                                  }
                                                  next();
                                              }, ErrorRule::ServiceConfig);
        return;
    case 5:
        api().getAside<std::optional<SFAuditList>>(ActivityPaths::writesAudit(m_ctx.node.slug(), 6),
            owner, [this, next](const Result<std::optional<SFAuditList>>& r) {
                if (r.ok() && r.value()) {
                    // A reply without logs empties the list, unlike a failed request, which keeps
                    // the earlier rows.
                    f.audit = r.value()->logs.value_or(QList<SFAuditRow>());
                    notify();
                }
                next();
            }, ErrorRule::ServiceConfig);
        return;
    case 6:
        api().getAside<std::optional<Metrics>>(ServicePaths::metrics(m_ctx.ref.path()), owner,
                                                [this](const Result<std::optional<Metrics>>& r) {
                                                    if (r.ok() && r.value()) {
                                                        // Without usable figures the last known monthly cost
                                                        // stays in place.
                                                        if (auto live = SettingsForm::liveFrom(*r.value())) {
                                                            f.liveMo = live;
                                                            notify();
                                                        }
                                                    }
                                                    // Emitted whatever the metrics request gave, since
                                                    // this marks the end of the chain and not its
                                                    // success.
                                                    emit loadFinished();
                                                }, ErrorRule::ServiceConfig);
        return;
    default:
        return;
    }
}

// ---- editing -------------------------------------------------------------

void SettingsModel::setField(const QString& key, const QString& value)
{
    // The two arrays are read in parallel: position i of `names` must name the field at position i
    // of `fields`. A new field needs an entry at the same place in both and a higher loop bound. A
    // key found in neither changes nothing and sends no notification.
    QString* fields[] = {&f.name, &f.desc, &f.startCmd, &f.buildCmd, &f.dockerfile, &f.hcPath, &f.regUrl, &f.regUser, &f.regTok};
    const char* names[] = {"name", "desc", "startCmd", "buildCmd", "dockerfile", "hcPath", "regUrl", "regUser", "regTok"};
    for (int i = 0; i < 9; ++i) {
        if (key == QLatin1String(names[i])) {
            *fields[i] = value;
            notify();
            return;
        }
    }
}

void SettingsModel::setBranch(const QString& branch)
{
    f.branch = branch;
    notify();
}

// Stores the number without a notification; healthBody() reads it when the section is saved. An
// unknown key is ignored.
void SettingsModel::setHealthNumber(const QString& key, qint64 value)
{
    if (key == QLatin1String("hcInt"))
        f.hcInt = value;
    else if (key == QLatin1String("hcTo"))
        f.hcTo = value;
    else if (key == QLatin1String("hcRetry"))
        f.hcRetry = value;
}

void SettingsModel::setSteps(int cpuIdx, int memIdx)
{
    // Keeps both indexes valid for the `.at()` lookups in the price, the request body and the
    // question title. With a table of six steps, 9 becomes 5 and -1 becomes 0. The tables must not
    // be empty, as the upper bound would then be -1.
    f.cpuIdx = std::clamp(cpuIdx, 0, int(SFSteps::cpu().size()) - 1);
    f.memIdx = std::clamp(memIdx, 0, int(SFSteps::mem().size()) - 1);
    notify();
}

void SettingsModel::setMoveTarget(const QString& slug)
{
    f.mvTarget = slug;
    notify();
}

// ---- saves and confirmations -------------------------------------------

void SettingsModel::runSave(const QString& key, std::function<void(Finish)> work)
{
    f.saving = key;
    f.msgs.remove(key);
    notify();
    QPointer<SettingsModel> self(this);
    work([self, key](const Result<std::optional<QString>>& r) {
        if (!self)
            return;
        if (r.ok())
            self->f.msgs.insert(key, SFMsg{true, r.value().value_or(QStringLiteral("Saved."))});
        else
            self->f.msgs.insert(key, SFMsg{false, SFNet::text(r.error(), QStringLiteral("Failed"))});
        // The message is stored and `saving` cleared before the notification, so the view sees
        // both changes together, and actionFinished() comes last.
        self->f.saving.reset();
        self->notify();
        emit self->actionFinished(key);
    });
}

QString SettingsModel::askTitle(const Ask& ask) const
{
    switch (ask.kind) {
    case Ask::Kind::Move:
        return QStringLiteral("Move ") + f.serviceName(m_ctx.node) + QStringLiteral(" to ") + ask.name + QStringLiteral("?");
    case Ask::Kind::Restart: return QStringLiteral("Restart this service?");
    case Ask::Kind::Delete:
        return QStringLiteral("Permanently delete \"") + f.serviceName(m_ctx.node)
            + QStringLiteral("\" and all its data?");
    case Ask::Kind::Resources:
        // Built from the steps selected now, the same indexes resourcesBody() reads when the
        // change is sent.
        return QStringLiteral("Apply ") + SFSteps::cpuLabel(SFSteps::cpu().at(f.cpuIdx)) + QStringLiteral(" and ")
            + SFSteps::memLabel(SFSteps::mem().at(f.memIdx)) + QStringLiteral("?");
    case Ask::Kind::ClearRegistry: return QStringLiteral("Clear the private registry credentials?");
    }
    return {};
}

QString SettingsModel::askMessage(const Ask& ask)
{
    switch (ask.kind) {
    case Ask::Kind::Move:
        return QStringLiteral("The domain, container, volumes and history come with it. Nothing restarts. Both "
                              "workspaces have to belong to the same owner.");
    case Ask::Kind::Restart: return QStringLiteral("Zero-downtime rolling restart.");
    case Ask::Kind::Delete:
        return QStringLiteral("Container, image, volumes and previews are removed. This cannot be undone.");
    case Ask::Kind::Resources:
        return QStringLiteral("The running container is recreated with the new limits (no rebuild). Billed on the "
                              "allocated amount.");
    case Ask::Kind::ClearRegistry:
        return QStringLiteral("Private base images can no longer be pulled on the next deploy.");
    }
    return {};
}

// Entry point after the user has confirmed an Ask. Only a move uses data from the question itself,
// its slug; the other kinds work from the form and the context.
void SettingsModel::run(const Ask& ask)
{
    switch (ask.kind) {
    case Ask::Kind::Move: return doMove(ask.slug);
    case Ask::Kind::Restart: return restart();
    case Ask::Kind::Delete: return deleteService();
    case Ask::Kind::Resources: return saveResources();
    case Ask::Kind::ClearRegistry: return saveRegistry(true);
    }
}

// A section saved with one PATCH of the service: on success the form reloads
// (and, when `changesCanvas`, the canvas reloads its lists) before the
// section says "Saved.".
void SettingsModel::savePatch(const QString& key, const QJsonObject& body, bool changesCanvas)
{
    QPointer<SettingsModel> self(this);
    // Copied so that the path and the canvas callback stay usable in a reply that outlives the
    // model.
    const TabContext c = m_ctx;
    runSave(key, [this, self, c, body, changesCanvas](Finish done) {
        api().call<HttpReply>(c.ref.path(), QStringLiteral("PATCH"), body, m_session,
                    [self, c, done, changesCanvas](const HttpResult& r) {
                        if (!r.ok())
                            return done(r.error());
                        // Runs after the reload whatever its outcome: the save itself has
                        // succeeded by then, and a reload failure is reported separately through
                        // `f.problem`. An empty optional makes runSave() show "Saved.".
                        auto finish = [c, done, changesCanvas] {
                            if (changesCanvas && c.onChanged)
                                c.onChanged();
                            done(std::optional<QString>());
                        };
                        // The reload is tied to the session and not to the load scope, because
                        // `done` hangs on it. Without a model there is nothing to refill, and the
                        // canvas is told directly.
                        if (self)
                            self->reload(self->m_session, finish);
                        else
                            finish();
                    }, ErrorRule::ServiceConfig);
    });
}

void SettingsModel::saveGeneral() { savePatch(QStringLiteral("general"), f.generalBody(), true); }
// Only a repository service sends the build command and the Dockerfile path, which is why the body
// needs the answer of isRepo().
void SettingsModel::saveBuild() { savePatch(QStringLiteral("build"), f.buildBody(isRepo()), true); }
void SettingsModel::saveHealth() { savePatch(QStringLiteral("health"), f.healthBody(), false); }

// Flips a switch at once and sends it; a refusal turns it back and reports
// under Build & Deploy.
void SettingsModel::sendToggle(const ApiPath& path, bool on, bool SettingsForm::*field)
{
    f.*field = on;
    notify();
    QPointer<SettingsModel> self(this);
    api().call<HttpReply>(path, QStringLiteral("POST"), QJsonObject{{"enabled", on}}, m_session,
                [self, on, field](const HttpResult& r) {
                    if (!self)
                        return;
                    if (!r.ok()) {
                        // The value before the flip is taken to be the opposite of the one sent: a
                        // refused `true` goes back to `false`.
                        self->f.*field = !on;
                        self->f.msgs.insert(QStringLiteral("build"),
                                            SFMsg{false, SFNet::text(r.error(), QStringLiteral("Failed"))});
                        self->notify();
                    }
                    emit self->actionFinished(QStringLiteral("toggle"));
                }, ErrorRule::ServiceConfig);
}

void SettingsModel::toggleAuto(bool on)
{
    sendToggle(ServicePaths::autoDeploy(m_ctx.ref.path()), on, &SettingsForm::autoDeploy);
}

void SettingsModel::togglePr(bool on)
{
    sendToggle(ServicePaths::prPreview(m_ctx.ref.path()), on, &SettingsForm::prPreview);
}

// Sends nothing yet; the change goes out when run() receives this question back.
void SettingsModel::askResources() { emit ask({Ask::Kind::Resources, {}, {}}); }

void SettingsModel::saveResources()
{
    // The body is fixed before runSave() notifies the view, so it holds the steps as they were
    // when the save began.
    const QJsonObject body = f.resourcesBody();
    QPointer<SettingsModel> self(this);
    const ApiPath path = ServicePaths::resources(m_ctx.ref.path());
    runSave(QStringLiteral("resources"), [this, self, path, body](Finish done) {
        api().call<HttpReply>(path, QStringLiteral("POST"), body, m_session, [self, path, done](const HttpResult& r) {
            if (!r.ok())
                return done(r.error());
            // Every field of the reply is optional: an empty body reads as {}.
            // The server applied the change whatever the body: the form reloads.
            const auto reply = API::decodeBody<SFResourcesReply>(path, r.value().body, true);
            // Reports only after the reload. A reply that cannot be decoded counts as an error
            // here although the form has been refreshed; a reply without a message ends as
            // "Saved.".
            auto finish = [done, reply] {
                if (!reply.ok())
                    return done(reply.error());
                done(reply.value().message);
            };
            if (self)
                self->reload(self->m_session, finish);
            else
                finish();
        }, ErrorRule::ServiceConfig);
    });
}

void SettingsModel::saveRegistryPressed()
{
    // An empty host asks for confirmation only when there is something stored to lose. With
    // nothing stored it goes straight to saveRegistry(), which treats an empty host as a request
    // to clear.
    if (f.registryHost().isEmpty() && f.hasStoredRegistry()) {
        emit ask({Ask::Kind::ClearRegistry, {}, {}});
        return;
    }
    saveRegistry(false);
}

void SettingsModel::saveRegistry(bool clear)
{
    const QString host = f.registryHost();
    const QString user = f.regUser;
    const QString token = f.regTok;
    const ApiPath path = ServicePaths::registry(m_ctx.ref.path());
    QPointer<SettingsModel> self(this);
    runSave(QStringLiteral("registry"), [this, self, clear, host, user, token, path](Finish done) {
        // Builds the reply handler shared by the clearing and the saving request; `line` is the
        // text shown on success.
        auto after = [self, done](const QString& line) {
            return [self, done, line](const HttpResult& r) {
                if (!r.ok())
                    return done(r.error());
                if (!self)
                    return done(std::optional<QString>(line));
                // apply() does not touch the token, so the reload would leave the typed one in the
                // form. After a refusal it stays, and the user can try again without retyping it.
                self->f.regTok.clear();
                self->reload(self->m_session, [done, line] { done(std::optional<QString>(line)); });
            };
        };
        // An empty host means clearing even when `clear` is false, so no credentials are ever
        // posted without a host.
        if (clear || host.isEmpty()) {
            api().call<HttpReply>(path, QStringLiteral("DELETE"), std::nullopt, m_session,
                        after(QStringLiteral("Registry credentials cleared.")), ErrorRule::ServiceConfig);
            return;
        }
        // Refused without a request, but still through `done`, which clears `saving` and shows the
        // message under the registry section.
        if (user.isEmpty() || token.isEmpty())
            return done(APIError::http(0, QStringLiteral("Enter the username and the token to save the registry.")));
        api().call<HttpReply>(path, QStringLiteral("POST"),
                    QJsonObject{{"registryUrl", host}, {"registryUsername", user}, {"registryPassword", token}},
                    m_session, after(QStringLiteral("Saved.")), ErrorRule::ServiceConfig);
    });
}

// ---- workspace move --------------------------------------------------------------

void SettingsModel::openMove()
{
    f.mvOpen = true;
    f.mvError.reset();
    notify();
    const QString current = m_ctx.workspace.slug;
    api().getAside<SFWorkspaceNames>(WorkspacePaths::list(), this,
                                 [this, current](const Result<SFWorkspaceNames>& r) {
                                     if (r.isCancelled())
                                         return;
                                     if (r.ok()) {
                                         f.mvOptions.clear();
                                         // The workspace the service is already in is no target,
                                         // so its slug is left out.
                                         for (const auto& w : r.value().projects)
                                             if (w.slug != current)
                                                 f.mvOptions.append({w.slug, w.name});
                                     } else {
                                         f.mvError = QStringLiteral("Could not load your workspaces");
                                     }
                                     notify();
                                     emit actionFinished(QStringLiteral("move-list"));
                                 }, ErrorRule::ServiceConfig);
}

// Turns the chosen slug into a question by looking it up in the loaded options, which also
// supplies the name for the title. An empty target or one that is no longer listed asks nothing.
void SettingsModel::pickMove()
{
    for (const auto& [slug, name] : f.mvOptions) {
        if (slug == f.mvTarget) {
            emit ask({Ask::Kind::Move, slug, name});
            return;
        }
    }
}

// Clears the choice and the error but keeps the loaded options, which the next openMove() replaces
// once its list has arrived.
void SettingsModel::cancelMove()
{
    f.mvOpen = false;
    f.mvTarget.clear();
    f.mvError.reset();
    notify();
}

// Runs after the confirmation. The panel closes only on success; on failure it stays open with
// `mvError`, and `mvBusy` is released so that another try is possible.
void SettingsModel::doMove(const QString& slug)
{
    f.mvBusy = true;
    f.mvError.reset();
    notify();
    QPointer<SettingsModel> self(this);
    const TabContext c = m_ctx;
    api().call<HttpReply>(ServicePaths::transfer(c.ref.path()), QStringLiteral("POST"), QJsonObject{{"targetProject", slug}},
                m_session, [self, c](const HttpResult& r) {
                    if (r.ok()) {
                        if (self) {
                            self->f.mvOpen = false;
                            self->notify();
                        }
                        // Both callbacks come from the copied context and run even without a
                        // model. They are outside code that may end it, so `self` is tested again
                        // below before the busy flag is cleared.
                        if (c.onChanged)
                            c.onChanged();
                        if (c.close)
                            c.close();
                        if (self) {
                            self->f.mvBusy = false;
                            self->notify();
                            emit self->actionFinished(QStringLiteral("move"));
                        }
                        return;
                    }
                    if (!self)
                        return;
                    self->f.mvError = SFNet::text(r.error(), QStringLiteral("Move failed"));
                    self->f.mvBusy = false;
                    self->notify();
                    emit self->actionFinished(QStringLiteral("move"));
                }, ErrorRule::ServiceConfig);
}

// ---- danger zone ------------------------------------------------------------------

void SettingsModel::askRestart() { emit ask({Ask::Kind::Restart, {}, {}}); }
// Only asks; deleteService() is reached through run().
void SettingsModel::askDelete() { emit ask({Ask::Kind::Delete, {}, {}}); }

// Does not go through runSave(), because its success text differs and the canvas has to be told
// even when the model is gone. For that reason onChanged() stands before the `self` check.
void SettingsModel::restart()
{
    f.saving = QStringLiteral("danger");
    f.msgs.remove(QStringLiteral("danger"));
    notify();
    QPointer<SettingsModel> self(this);
    const TabContext c = m_ctx;
    api().call<HttpReply>(ServicePaths::restart(c.ref.path()), QStringLiteral("POST"), std::nullopt, m_session,
                [self, c](const HttpResult& r) {
                    if (r.ok() && c.onChanged)
                        c.onChanged();
                    if (!self)
                        return;
                    self->f.msgs.insert(QStringLiteral("danger"),
                                        r.ok() ? SFMsg{true, QStringLiteral("Restarting…")}
                                               : SFMsg{false, SFNet::text(r.error(), QStringLiteral("Failed"))});
                    self->f.saving.reset();
                    self->notify();
                    emit self->actionFinished(QStringLiteral("danger"));
                }, ErrorRule::ServiceConfig);
}

void SettingsModel::deleteService()
{
    // While the request runs the key is "delete", which tells it apart from a restart, but a
    // failure is written under "danger", the message both actions share.
    f.saving = QStringLiteral("delete");
    f.msgs.remove(QStringLiteral("danger"));
    notify();
    QPointer<SettingsModel> self(this);
    const TabContext c = m_ctx;
    api().call<HttpReply>(c.ref.path(), QStringLiteral("DELETE"), std::nullopt, m_session, [self, c](const HttpResult& r) {
        // The model's own state is settled first, since close() may end the model. The canvas
        // callbacks follow and need only the copied context.
        if (self) {
            self->f.saving.reset();
            if (!r.ok())
                self->f.msgs.insert(QStringLiteral("danger"),
                                    SFMsg{false, SFNet::text(r.error(), QStringLiteral("Failed"))});
            self->notify();
            emit self->actionFinished(QStringLiteral("delete"));
        }
        // A failed delete neither refreshes the canvas nor closes the tab, so its message can
        // still be read.
        if (r.ok()) {
            if (c.onChanged)
                c.onChanged();
            if (c.close)
                c.close();
        }
    }, ErrorRule::ServiceConfig);
}

// ---- migration ------------------------------------------------------------------

void SettingsModel::openMig()
{
    // Works as a switch: a second call hides the panel again.
    f.showMig = !f.showMig;
    notify();
    // A filled list is kept and not fetched again, and actionFinished("locations") is then not
    // emitted. After a failed or empty reply the next call asks once more.
    if (!f.locations.isEmpty())
        return;
    api().getAside<std::optional<SFLocationList>>(ServerPaths::available(), this,
                                              [this](const Result<std::optional<SFLocationList>>& r) {
                                                  if (r.ok() && r.value()) {
                                                      f.locations = r.value()->locations;
                                                      notify();
                                                  }
                                                  emit actionFinished(QStringLiteral("locations"));
                                              }, ErrorRule::ServiceConfig);
}

// Starts an attempt with a check on the server, which changes nothing in the form but its notes
// and warnings. Depending on the reply, one or two questions follow before runMigration().
// `f.migrating` holds the target's name from here until the attempt is refused, cancelled or
// finished, so it stays set while a question is open.
void SettingsModel::migrate(SFLocation target) // a copy: notify() may replace what it came from
{
    f.migrating = target.name;
    f.migNotes.reset();
    notify();
    api().get<SFPreflight>(ServicePaths::migratePreflight(m_ctx.ref.path(), target.id), this, [this, target](const Result<SFPreflight>& r) {
            if (r.isCancelled())
                return;
            if (!r.ok()) {
                f.migNotes = SettingsForm::MigNotes{false, {SFNet::text(r.error(), QStringLiteral("Migration could not start"))}};
                f.migrating.reset();
                notify();
                emit actionFinished(QStringLiteral("preflight"));
                return;
            }
            const SFPreflight& pre = r.value();
            // Only an explicit true lets the attempt go on; a reply without the flag is handled as
            // a refusal.
            if (pre.ok != true) {
                f.migNotes = SettingsForm::MigNotes{
                    false, {pre.message.value_or(QStringLiteral("This service cannot be migrated"))}};
                f.migrating.reset();
                notify();
                emit actionFinished(QStringLiteral("preflight"));
                return;
            }
            // Kept in the form because the database questions do not carry them; answer() puts
            // them into the final question.
            f.pendingWarnings = pre.warnings.value_or(QStringList());
            const QList<SFDependency> unreachable = pre.unreachable.value_or(QList<SFDependency>());
            QStringList unreachableSlugs;
            QStringList unreachableNames;
            for (const auto& d : unreachable) {
                unreachableSlugs.append(d.slug);
                unreachableNames.append(d.name);
            }
            QStringList others;
            // The unreachable databases are taken out by slug, leaving those the service could
            // still use from afar. With dependencies A and B and A unreachable, `others` holds
            // only B's name.
            for (const auto& d : pre.dependsOn.value_or(QList<SFDependency>()))
                if (!unreachableSlugs.contains(d.slug))
                    others.append(d.name);
            // The final question is the default, without databases, and is replaced when a
            // database question has to come first. Unreachable ones take precedence: with A
            // unreachable and B reachable, only A is named and the Elsewhere question is skipped.
            MigAsk ask{MigAsk::Kind::Final, target, {}, {}, false, f.pendingWarnings};
            if (!unreachable.isEmpty())
                ask = MigAsk{MigAsk::Kind::Unreachable, target, unreachableNames.join(QStringLiteral(", ")), {}, false, {}};
            else if (!others.isEmpty())
                ask = MigAsk{MigAsk::Kind::Elsewhere, target, {}, others, false, {}};
            // `migrating` is left set on purpose of the open question: the attempt ends in
            // answer() or runMigration(), not here.
            notify();
            emit actionFinished(QStringLiteral("preflight"));
            emit migAsk(ask);
        }, ErrorRule::ServiceConfig);
}

QString SettingsModel::migTitle(const MigAsk& ask) const
{
    switch (ask.kind) {
    case MigAsk::Kind::Unreachable: return QStringLiteral("Databases on the main region");
    case MigAsk::Kind::Elsewhere: return QStringLiteral("Move the databases too?");
    case MigAsk::Kind::Final: return QStringLiteral("Move this service to ") + ask.location.name + QStringLiteral("?");
    }
    return {};
}

QString SettingsModel::migMessage(const MigAsk& ask)
{
    const QString target = ask.location.name;
    switch (ask.kind) {
    case MigAsk::Kind::Unreachable:
        return ask.names + QStringLiteral(" is on the private network of the main region, which ") + target
            + QStringLiteral(" cannot reach — moved alone, the service would not start.\n\nOK: move ") + ask.names
            + QStringLiteral(" to ") + target
            + QStringLiteral(" as well. The data is copied and verified first, and the service connects to it there "
                             "without changing any variable.\nCancel: keep the service where it is.");
    case MigAsk::Kind::Elsewhere: {
        // The wording follows the number of databases: one gives "move it" and "where it is", two
        // or more give "move them" and "where they are".
        const bool one = ask.nameList.size() == 1;
        const QString pronoun = one ? QStringLiteral("it") : QStringLiteral("them");
        const QString place = one ? QStringLiteral("it is") : QStringLiteral("they are");
        return QStringLiteral("This service uses ") + ask.nameList.join(QStringLiteral(", "))
            + QStringLiteral(".\n\nOK: move ") + pronoun + QStringLiteral(" to ") + target
            + QStringLiteral(" as well (faster, same server).\nCancel: leave ") + pronoun + QStringLiteral(" where ")
            + place + QStringLiteral(" and connect across servers.");
    }
    case MigAsk::Kind::Final: {
        QString m = QStringLiteral("It is deployed there first; the current container keeps serving until the new one "
                                   "is up, and stays if the move fails. The service URL changes to the new server's "
                                   "domain.");
        // This first line break and the one before each bullet together leave an empty line
        // between the paragraph and the list. Without warnings the text ends with the paragraph.
        if (!ask.warnings.isEmpty()) {
            m += QStringLiteral("\n");
            for (const QString& w : ask.warnings)
                m += QStringLiteral("\n• ") + w;
        }
        return m;
    }
    }
    return {};
}

// `next` is copied into the timer's callback, so the caller's question may be gone by the time it
// is shown.
void SettingsModel::chain(const MigAsk& next)
{
    // The alert that was answered has gone; the next one opens a moment later.
    Timers::current()->after(chainDelayMs, this, [this, next] { emit migAsk(next); });
}

// Moves the attempt on by one question. For unreachable databases OK means taking them along and
// Cancel ends the attempt. For reachable ones both answers go on, and the answer itself becomes
// `withDatabases`. The final question either starts the migration or ends the attempt.
void SettingsModel::answer(const MigAsk& ask, bool ok)
{
    const SFLocation target = ask.location;
    const QStringList warnings = f.pendingWarnings;
    // Common end of a cancelled attempt: releases `migrating` and reports, with no note left
    // behind, as nothing was started.
    auto endAttempt = [this] {
        f.migrating.reset();
        notify();
        emit actionFinished(QStringLiteral("migration"));
    };
    switch (ask.kind) {
    case MigAsk::Kind::Unreachable:
        // The databases are always taken along on this path, hence the fixed true: the service
        // could not reach them from the target.
        if (ok)
            chain({MigAsk::Kind::Final, target, {}, {}, true, warnings});
        else
            endAttempt();
        return;
    case MigAsk::Kind::Elsewhere:
        // OK and Cancel both lead to the final question; they differ only in this flag.
        chain({MigAsk::Kind::Final, target, {}, {}, ok, warnings});
        return;
    case MigAsk::Kind::Final:
        if (ok)
            runMigration(target, ask.withDatabases);
        else
            endAttempt();
        return;
    }
}

void SettingsModel::runMigration(const SFLocation& target, bool withDatabases)
{
    const ApiPath path = ServicePaths::migrate(m_ctx.ref.path());
    // A location without an id is sent as an explicit JSON null, so the key is present for every
    // target.
    QJsonObject body{{"targetNodeId", target.id ? QJsonValue(*target.id) : QJsonValue(QJsonValue::Null)},
                     {"withDatabases", withDatabases}};
    QPointer<SettingsModel> self(this);
    const TabContext c = m_ctx;
    api().call<HttpReply>(path, QStringLiteral("POST"), body, m_session, [self, c, path, target](const HttpResult& r) {
        // Every field of the reply is optional: an empty body reads as {}.
        Result<SFMigrationReply> reply = r.ok() ? API::decodeBody<SFMigrationReply>(path, r.value().body, true)
                                                : Result<SFMigrationReply>(r.error());
        // Covers both a refused request and an accepted one whose body cannot be decoded; only the
        // second reloads the record below.
        if (!reply.ok()) {
            if (!self)
                return;
            self->f.migNotes = SettingsForm::MigNotes{
                false, {SFNet::text(reply.error(), QStringLiteral("Migration could not start"))}};
            self->f.migrating.reset();
            self->notify();
            // A 2xx reply means the server started it: the record is fetched again.
            if (r.ok())
                self->reload(self->m_session);
            emit self->actionFinished(QStringLiteral("migration"));
            return;
        }
        const SFMigrationReply& m = reply.value();
        // The notes read in order: the target, then the databases that go first, then the server's
        // warnings. For target "Alpha" and database "db" they start with "Moving to Alpha." and
        // "Moving db first.". The name chosen by the user stands in when the reply gives none.
        QStringList lines{QStringLiteral("Moving to ") + m.targetNode.value_or(target.name) + QStringLiteral(".")};
        if (m.movingDatabases && !m.movingDatabases->isEmpty())
            lines.append(QStringLiteral("Moving ") + m.movingDatabases->join(QStringLiteral(", "))
                         + QStringLiteral(" first."));
        lines += m.warnings.value_or(QStringList());
        // Tells the canvas even without a model and releases `migrating` last, so the attempt
        // counts as running until the record has been fetched again.
        auto finish = [self, c] {
            if (c.onChanged)
                c.onChanged();
            if (!self)
                return;
            self->f.migrating.reset();
            self->notify();
            emit self->actionFinished(QStringLiteral("migration"));
        };
        if (!self)
            return finish();
        self->f.migNotes = SettingsForm::MigNotes{true, lines};
        // The target list closes while the notes stay, as they are held separately in `migNotes`.
        self->f.showMig = false;
        self->notify();
        self->reload(self->m_session, finish);
    }, ErrorRule::ServiceConfig);
}
