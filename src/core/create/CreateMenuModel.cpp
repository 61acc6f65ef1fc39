/*
 * Drives the create menu: it moves between pages, loads the lists they show and posts the chosen
 * creation. selectRepo(), chooseEngine() and chooseTemplate() store their pick and then call go(),
 * which starts or drops the loads tied to a page. The flows all end in run(), which uses `busy` to
 * allow one creation at a time. Replies write into the public state and announce it with
 * changed(). The creation request belongs to the Session, while the list loads are tied to the
 * model or to one of its request scopes.
 */
#include "core/create/CreateMenuModel.h"

#include "core/API.h"
#include "core/Config.h"
#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/paths/CanvasPaths.h"
#include "core/paths/CreatePaths.h"
#include "core/paths/GitHubPaths.h"
#include "core/paths/ServerPaths.h"
#include "core/records/create/CMBranchList.h"
#include "core/records/create/CMCreatedDatabase.h"
#include "core/records/create/CMCreatedService.h"

#include <QJsonValue>
#include <QPointer>

// What a running creation still needs after the menu is gone: the point to
// report and the canvas's handler.
struct CreateMenuModel::Shared {
    // run() reads this when the reply arrives, not when the request is sent, so a setAt() in
    // between moves the new node.
    QPointF at;
    OnCreated onCreated;
};

namespace {

// A location without an id is sent as an explicit JSON null, so the "nodeId" key is present in the
// body either way.
QJsonValue nodeIdValue(const std::optional<QString>& id) { return id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null); }

} // namespace

// Two scopes are needed because every search step resets the search scope, and the status request
// must not be dropped with it.
CreateMenuModel::CreateMenuModel(Session* session, const Workspace& workspace, QPointF at, OnCreated onCreated,
                                 std::function<void()> onClose, QObject* parent)
    : QObject(parent), m_session(session), m_workspace(workspace), m_shared(std::make_shared<Shared>()),
      m_onClose(std::move(onClose)), m_statusScope(new RequestScope(this)), m_searchScope(new RequestScope(this))
{
    m_shared->at = at;
    m_shared->onCreated = std::move(onCreated);
}

CreateMenuModel::~CreateMenuModel() = default;

Session* CreateMenuModel::session() const { return m_session; }

QPointF CreateMenuModel::at() const { return m_shared->at; }

void CreateMenuModel::setAt(QPointF at) { m_shared->at = at; }

// m_session turns null once the Session is destroyed; the answer is then false.
bool CreateMenuModel::showsWindows() const { return m_session && m_session->isAdmin(); }

// ---------------------------------------------------------------- pages

void CreateMenuModel::go(CMView page)
{
    if (busy)
        return;
    error.reset();
    const CMView before = view;
    // Only a real departure drops the GitHub loads; going from that page to itself neither cancels
    // nor restarts them.
    if (before == CMView::github && page != CMView::github)
        leaveGitHub();
    view = page;
    emit changed();
    if (before != page)
        emit pageChanged();
    // This comes after `view` is set and announced, because loadLocations() emits changed()
    // itself. It also runs when the page stays the same, and it discards the location picked
    // before.
    if (page == CMView::databaseServer || page == CMView::deploymentType || page == CMView::marketplaceServer)
        loadLocations();
    if (page == CMView::github && before != CMView::github)
        enterGitHub();
}

CMView CreateMenuModel::backTarget(CMView page)
{
    // Repeated Back from databaseServer passes databaseVersion and database, then reaches main.
    // Main leads to itself, so Back there clears the error line without emitting pageChanged().
    switch (page) {
    case CMView::deploymentType:
        return CMView::github;
    case CMView::databaseVersion:
        return CMView::database;
    case CMView::databaseServer:
        return CMView::databaseVersion;
    case CMView::marketplaceServer:
        return CMView::marketplace;
    default:
        return CMView::main;
    }
}

void CreateMenuModel::back() { go(backTarget(view)); }

QString CreateMenuModel::title(CMView page) const
{
    switch (page) {
    case CMView::main:
        return {};
    case CMView::github:
        return QStringLiteral("Select Repository");
    case CMView::deploymentType:
        return QStringLiteral("Select Region");
    case CMView::database:
        return QStringLiteral("Select Database");
    case CMView::databaseVersion:
        // dbType is null until an engine is chosen, which gives an empty title.
        return dbType ? dbType->name : QString();
    case CMView::databaseServer:
        return QStringLiteral("Select Server");
    case CMView::marketplace:
        return QStringLiteral("Apps");
    case CMView::marketplaceServer:
        return (pendingTemplate ? pendingTemplate->name : QString()) + QStringLiteral(" \u00B7 where?");
    case CMView::blank:
        return QStringLiteral("Choose an operating system");
    case CMView::windows:
        return QStringLiteral("Choose a Windows version");
    }
    return {};
}

void CreateMenuModel::close()
{
    // Nothing in the model is reset or cancelled here; without a handler the call has no effect.
    if (m_onClose)
        m_onClose();
}

// ---------------------------------------------------------------- the creation run

void CreateMenuModel::run(const QString& kind, const Creation& creation)
{
    // The flows rely on this check: createBlank() and createWindows() have none of their own.
    if (busy || !m_session)
        return;
    // Set before changed() is emitted, so a handler that calls run() again is refused.
    busy = kind;
    error.reset();
    emit changed();

    // The session owns the request: closing the menu does not stop it.
    Session* owner = m_session;
    Call* call = owner->api().send(creation.path, QStringLiteral("POST"), creation.body, owner);
    // The menu is held weakly and the shared block strongly, so the reply can arrive after the
    // menu is gone. The path is copied because `creation` is a reference that need not outlive
    // this call.
    call->then(owner, [menu = QPointer<CreateMenuModel>(this), shared = m_shared, path = creation.path,
                       database = creation.database](const HttpResult& r) {
        // At most one of the two gets a value. A cancelled request leaves both empty: busy ends,
        // no error is shown and no node is reported.
        std::optional<QString> id;
        std::optional<QString> failure;
        if (database) {
            const Result<CMCreatedDatabase> out = API::decode<CMCreatedDatabase>(path, r);
            if (out.ok())
                id = out.value().database.id;
            else if (!out.isCancelled())
                failure = out.error().text();
        } else {
            const Result<CMCreatedService> out = API::decode<CMCreatedService>(path, r);
            if (out.ok())
                id = out.value().service.id;
            else if (!out.isCancelled())
                failure = out.error().text();
        }
        // The menu is released before the canvas hears of the node, so onCreated meets a model
        // that is no longer busy.
        if (menu) {
            menu->busy.reset();
            if (failure)
                menu->error = failure;
            emit menu->changed();
        }
        if (id && shared->onCreated)
            shared->onCreated(*id, shared->at);
    });
}

// ---------------------------------------------------------------- GitHub

void CreateMenuModel::enterGitHub()
{
    loadGitHubStatus();
    searchStep();
}

void CreateMenuModel::leaveGitHub()
{
    m_statusScope->reset();
    cancelSearch();
}

void CreateMenuModel::setRepoSearch(const QString& text)
{
    // Setting the same text again must not restart the delay or drop a load that is under way.
    if (text == repoSearch)
        return;
    repoSearch = text;
    // On other pages the text is only stored; enterGitHub() runs the search step for it later.
    if (view == CMView::github)
        searchStep();
    else
        emit changed();
}

void CreateMenuModel::cancelSearch()
{
    m_searchScope->reset();
    // The flag tells a load under way from a mere waiting delay, which has not set reposLoading
    // yet.
    if (m_reposInFlight) {
        // The abandoned load belongs to an older text: only its loading state ends.
        m_reposInFlight = false;
        reposLoading = false;
    }
}

void CreateMenuModel::searchStep()
{
    cancelSearch();
    // The list already answers this text, for instance after typing a letter and deleting it
    // within the delay. changed() is still needed, as cancelSearch() may have ended the loading
    // state.
    if (reposQuery && *reposQuery == repoSearch) {
        emit changed();
        return;
    }
    const QString query = repoSearch;
    // Until a first load has finished there is no list to show, so the request goes out without
    // the delay.
    if (!reposQuery) {
        loadRepos(query);
        return;
    }
    // One request 300 ms after the last keystroke.
    m_searchScope->debounce(SearchDelayMs, [this, query] {
        // The delay must still match the current text, or the reply would be for an outdated
        // query.
        if (repoSearch != query)
            return;
        loadRepos(query);
    });
    emit changed();
}

void CreateMenuModel::loadRepos(const QString& query)
{
    if (!m_session)
        return;
    reposLoading = true;
    m_reposInFlight = true;
    // Only the request uses the trimmed text. The untrimmed `query` is kept for comparing with
    // repoSearch, so a trailing space does not make the reply look outdated.
    const QString text = Text::trimHorizontal(query);
    const ApiPath path = GitHubPaths::repos(text);
    // Remembers which round of the search scope this load belongs to, so that a late reply from an
    // earlier round cannot clear m_reposInFlight for a newer load.
    const QPointer<QObject> round = m_searchScope->owner();
    emit changed();
    m_session->api().getAside<CMRepoList>(path, round, [this, query, round](const Result<CMRepoList>& r) {
        if (m_searchScope->isCurrent(round))
            m_reposInFlight = false;
        if (r.isCancelled() || repoSearch != query) {
            reposLoading = false;
            emit changed();
            return;
        }
        if (r.ok()) {
            repos = r.value().repos;
            ++reposRevision;
        } else {
            repos.clear();
            ++reposRevision;
            // Status and list load side by side, in either order. If the status already says "not
            // connected", the failure is expected and stays silent; if the status comes later,
            // loadGitHubStatus() removes the error.
            if (!offersConnect())
                error = r.error().text();
        }
        // Recorded after a failure too, so searchStep() treats this text as answered and does not
        // request it again.
        reposQuery = query;
        reposLoading = false;
        emit changed();
    });
}

void CreateMenuModel::loadGitHubStatus()
{
    if (!m_session)
        return;
    QObject* owner = m_statusScope->owner();
    m_session->api().get<std::optional<CMGitHubStatus>>(
        GitHubPaths::status(), owner, [this](const Result<std::optional<CMGitHubStatus>>& r) {
            // A failed or empty reply keeps the previous status. While none is known,
            // offersConnect() is false.
            if (!r.ok() || !r.value())
                return;
            github = *r.value();
            if (!github->connected && error)
                error.reset(); // the list failed for want of a connection: the empty state says so
            emit changed();
        });
}

void CreateMenuModel::selectRepo(const CMRepo& repo)
{
    // Checked here as well as in go(), which would refuse only after the selection had been
    // overwritten.
    if (busy)
        return;
    selectedRepo = repo;
    branch = repo.defaultBranch;
    branches.clear();
    ++branchesRevision;
    // Leaving the GitHub page resets both request scopes, so loadBranches() ties its request to
    // the model itself and can finish on the next page.
    go(CMView::deploymentType);
    loadBranches(repo);
}

void CreateMenuModel::loadBranches(const CMRepo& repo)
{
    const QString owner = repo.ownerName();
    if (owner.isEmpty() || !m_session)
        return;
    const ApiPath path = GitHubPaths::branches(owner, repo.name);
    const qint64 repoId = repo.id;
    m_session->api().getAside<std::optional<CMBranchList>>(
        path, this, [this, repoId](const Result<std::optional<CMBranchList>>& r) {
            if (!r.ok() || !r.value())
                return; // the menu then offers the current branch alone
            // Another repository may have been selected since the request went out; its branch
            // list must not be filled from this reply.
            if (!selectedRepo || selectedRepo->id != repoId)
                return;
            branches.clear();
            const auto& all = r.value()->branches;
            branches.reserve(all.size());
            for (const CMBranchList::B& b : all)
                branches << b.name;
            ++branchesRevision;
            emit changed();
        });
}

void CreateMenuModel::setBranch(const QString& name)
{
    if (busy)
        return;
    branch = name;
    emit changed();
}

QString CreateMenuModel::currentBranch() const
{
    // The "main" at the end is for display only: createService() leaves "branch" out of the body
    // when neither a pick nor a default is known.
    if (branch)
        return *branch;
    if (selectedRepo && selectedRepo->defaultBranch)
        return *selectedRepo->defaultBranch;
    return QStringLiteral("main");
}

QString CreateMenuModel::repoSubtitle(const CMRepo& repo)
{
    if (repo.description && !repo.description->isEmpty())
        return *repo.description;
    if (repo.language && !repo.language->isEmpty())
        return *repo.language;
    return QStringLiteral("No description");
}

void CreateMenuModel::createService(const CMLocation& loc)
{
    if (!selectedRepo || busy)
        return;
    // The location comes from the argument, not from an earlier pick; it is stored so that
    // isChosen() agrees with what is sent.
    location = loc.id;
    QJsonObject body{
        {QStringLiteral("name"), selectedRepo->name},
        {QStringLiteral("repoUrl"), selectedRepo->cloneUrl},
        {QStringLiteral("port"), 3000},
        {QStringLiteral("nodeId"), nodeIdValue(loc.id)},
    };
    if (branch)
        body.insert(QStringLiteral("branch"), *branch);
    else if (selectedRepo->defaultBranch)
        body.insert(QStringLiteral("branch"), *selectedRepo->defaultBranch);
    run(QStringLiteral("service"), {CanvasPaths::services(m_workspace.slug), body, false});
}

// ---------------------------------------------------------------- locations

CMLocation CreateMenuModel::fallbackLocation()
{
    // No id is assigned, so creating here sends a null "nodeId".
    CMLocation l;
    l.name = QStringLiteral("EU-Central \u00B7 Frankfurt");
    l.domainSuffix = Config::serviceDomain();
    l.region = QStringLiteral("eu-central");
    l.countryCode = QStringLiteral("de");
    l.supportsDocker = true;
    l.kind = QStringLiteral("platform");
    return l;
}

std::optional<CMLocation> CreateMenuModel::preselect(const QList<CMLocation>& list)
{
    // A region match wins over list order: with regions "us-east" and "eu-central", the second
    // entry is picked. Entries without a region are passed over.
    for (const CMLocation& l : list)
        if (l.region && *l.region == QLatin1String("eu-central"))
            return l;
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

void CreateMenuModel::loadLocations()
{
    if (!m_session)
        return;
    locationsLoading = true;
    // Clearing the pick, together with locationsLoading, keeps canCreateDatabase() false until a
    // reply has supplied a location. An empty list preselects nothing.
    location.reset();
    emit changed();
    // Not bound to the page: overlapping loads each apply their own result.
    const ApiPath path = ServerPaths::available();
    m_session->api().getAside<CMLocationList>(path, this, [this](const Result<CMLocationList>& r) {
        if (r.ok()) {
            locations = r.value().locations;
            ++locationsRevision;
            if (const std::optional<CMLocation> pick = preselect(locations))
                location = pick->id;
        } else if (!r.isCancelled()) {
            locations = {fallbackLocation()};
            ++locationsRevision;
            // This sets the outer optional and leaves the inner one empty, meaning "chosen,
            // without id". A reset() would mean "not chosen" and keep the Create button disabled
            // beside the fallback entry.
            location = std::optional<QString>();
            error = r.error().text();
        }
        locationsLoading = false;
        emit changed();
    });
}

void CreateMenuModel::chooseLocation(const CMLocation& loc)
{
    if (busy)
        return;
    location = loc.id;
    emit changed();
}

// ---------------------------------------------------------------- database

void CreateMenuModel::chooseEngine(const CMDbOption& engine)
{
    if (busy)
        return;
    // Points into the static engine table rather than at the argument, which may not live as long.
    // An unknown id gives null, and canCreateDatabase() then stays false.
    dbType = CMDbOption::find(engine.id);
    dbVersion = engine.versions.isEmpty() ? QString() : engine.versions.first().value;
    go(CMView::databaseVersion);
}

void CreateMenuModel::chooseVersion(const QString& value)
{
    if (busy)
        return;
    dbVersion = value;
    emit changed();
}

bool CreateMenuModel::canCreateDatabase() const
{
    // has_value() tests the outer optional only, so a location without an id is enough.
    return dbType && !busy && location.has_value() && !locationsLoading && !dbVersion.isEmpty();
}

void CreateMenuModel::createDatabase()
{
    // The same rule that disables the Create button, so a key press on it
    // cannot start what a click could not.
    if (!canCreateDatabase())
        return;
    const qint64 ms = Timers::current()->now().toMSecsSinceEpoch();
    const QJsonObject body{
        {QStringLiteral("name"), databaseName(dbType->id, ms)},
        {QStringLiteral("dbType"), dbType->id},
        {QStringLiteral("dbVersion"), dbVersion},
        {QStringLiteral("nodeId"), nodeIdValue(*location)},
    };
    run(QStringLiteral("database"), {CanvasPaths::databases(m_workspace.slug), body, true});
}

QString CreateMenuModel::base36(qint64 value)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The loop below writes no digit for zero, so it needs its own result.
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    // Work on the magnitude as unsigned so the lowest value does not overflow.
    quint64 n = negative ? quint64(0) - quint64(value) : quint64(value);
    QString out;
    while (n > 0) {
        // Digits come out lowest first and are therefore prepended: 71 gives remainder 35, "z",
        // then 1, so the result is "1z"; -71 gives "-1z".
        out.prepend(QLatin1Char(digits[n % 36]));
        n /= 36;
    }
    if (negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString CreateMenuModel::databaseName(const QString& engineId, qint64 msSinceEpoch)
{
    // For example, engine "redis" at 1000000 ms gives "redis-lfls". Two names for the same engine
    // differ when their milliseconds differ.
    return engineId + QLatin1Char('-') + base36(msSinceEpoch);
}

// ---------------------------------------------------------------- marketplace

void CreateMenuModel::loadTemplates()
{
    // A filled list is kept for the model's lifetime. After a failure the list is still empty, so
    // the next call asks again.
    if (!templates.isEmpty() || templatesLoading || !m_session)
        return;
    templatesLoading = true;
    emit changed();
    const ApiPath path = CreatePaths::templates(m_workspace.slug);
    m_session->api().getAside<CMTemplateList>(path, this, [this](const Result<CMTemplateList>& r) {
        if (r.ok()) {
            templates = r.value().templates;
            ++templatesRevision;
        }
        else if (!r.isCancelled())
            error = r.error().text();
        templatesLoading = false;
        emit changed();
    });
}

void CreateMenuModel::chooseTemplate(const CMTemplate& t)
{
    if (busy)
        return;
    // Stored before go(), because the title of the next page contains the template's name.
    pendingTemplate = t;
    go(CMView::marketplaceServer);
}

void CreateMenuModel::install(const CMLocation& loc)
{
    if (!pendingTemplate || busy)
        return;
    const QJsonObject body{
        {QStringLiteral("templateId"), pendingTemplate->id},
        {QStringLiteral("nodeId"), nodeIdValue(loc.id)},
    };
    // The kind includes the location's key, so `busy` tells which location the app is being
    // installed on.
    run(QStringLiteral("app:") + loc.key(), {CreatePaths::marketplace(m_workspace.slug), body, false});
}

// ---------------------------------------------------------------- Linux box and Windows

void CreateMenuModel::createBlank(const CMBlankOS& os)
{
    // No location is involved: the body holds only the image id, and the id in the kind tells
    // which system is being created.
    run(QStringLiteral("blank:") + os.id,
        {CreatePaths::blank(m_workspace.slug), QJsonObject{{QStringLiteral("baseImage"), os.id}}, false});
}

void CreateMenuModel::createWindows(const CMWinOS& os)
{
    run(QStringLiteral("win:") + os.id,
        {CreatePaths::windows(m_workspace.slug), QJsonObject{{QStringLiteral("version"), os.id}}, false});
}
