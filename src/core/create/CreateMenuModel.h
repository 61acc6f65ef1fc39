#pragma once

#include "core/create/CMBlankOS.h"
#include "core/create/CMDbOption.h"
#include "core/create/CMWinOS.h"
#include "core/paths/ApiPath.h"
#include "core/records/Workspace.h"
#include "core/records/create/CMGitHubStatus.h"
#include "core/records/create/CMLocation.h"
#include "core/records/create/CMRepo.h"
#include "core/records/create/CMTemplate.h"

#include <QJsonObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class RequestScope;
class Session;

// The pages of the create menu, in order.
enum class CMView {
    main,
    database,
    databaseVersion,
    databaseServer,
    github,
    deploymentType,
    marketplace,
    marketplaceServer,
    blank,
    windows,
};

// The state and the actions of the create menu, apart from its widgets: the
// page shown, the single error line, the creation in progress (its busy
// kind) and the data of the five flows. Every change emits changed().
//
// A creation is sent on behalf of the Session, not of the menu: when the menu
// closes while it runs, it still ends and still reports its node through
// onCreated (with the click point the menu last had).
class CreateMenuModel : public QObject {
    Q_OBJECT
public:
    using OnCreated = std::function<void(const QString& id, QPointF at)>;

    static constexpr int SearchDelayMs = 300;

    CreateMenuModel(Session* session, const Workspace& workspace, QPointF at, OnCreated onCreated,
                    std::function<void()> onClose, QObject* parent = nullptr);
    ~CreateMenuModel() override;

    // --- inputs ---
    const Workspace& workspace() const { return m_workspace; }
    QPointF at() const;
    // A right click while the menu is open hands it the new point; everything
    // else stays, and a creation reports the new point.
    void setAt(QPointF at);
    Session* session() const;
    // The Windows item is offered to platform administrators only.
    bool showsWindows() const;

    // --- state ---
    CMView view = CMView::main;
    std::optional<QString> error;
    std::optional<QString> busy;

    QString repoSearch;
    QList<CMRepo> repos;
    bool reposLoading = false;
    std::optional<QString> reposQuery;
    std::optional<CMGitHubStatus> github;
    std::optional<CMRepo> selectedRepo;
    QStringList branches;
    std::optional<QString> branch;

    QList<CMLocation> locations;
    bool locationsLoading = false;
    // Not chosen (outer none), chosen without id (inner none), or chosen with that id.
    std::optional<std::optional<QString>> location;

    const CMDbOption* dbType = nullptr;
    QString dbVersion;

    QList<CMTemplate> templates;
    bool templatesLoading = false;
    std::optional<CMTemplate> pendingTemplate;

    // Bumped whenever the list of that name is replaced (the pages rebuild their rows).
    quint64 reposRevision = 0;
    quint64 branchesRevision = 0;
    quint64 locationsRevision = 0;
    quint64 templatesRevision = 0;

    // --- pages ---
    // The one way the page changes: refused while a creation runs; clears the
    // error line; entering a server page reloads the locations.
    void go(CMView page);
    // The header's Back of the current page.
    void back();
    static CMView backTarget(CMView page);
    // The header title of a page ("" for the main page).
    QString title(CMView page) const;
    // Escape: asks the canvas to close the menu (also while a creation runs).
    void close();

    // --- the creation run ---
    struct Creation {
        ApiPath path;
        QJsonObject body;
        bool database = false; // the reply names a database, not a service
    };
    // Starts the creation unless one runs: busy becomes `kind` until it ends.
    void run(const QString& kind, const Creation& creation);

    // --- GitHub repository flow ---
    // The search field's text changed (restarts the search step while the page shows).
    void setRepoSearch(const QString& text);
    void loadGitHubStatus();
    void selectRepo(const CMRepo& repo);
    void loadBranches(const CMRepo& repo);
    void setBranch(const QString& name);
    // The branch the menu shows: the picked one, else the default, else "main".
    QString currentBranch() const;
    // The second line of a repository row.
    static QString repoSubtitle(const CMRepo& repo);
    void createService(const CMLocation& location);
    // Whether the empty list offers "Connect GitHub".
    bool offersConnect() const { return github && !github->connected; }

    // --- locations ---
    void loadLocations();
    // The one entry listed after a failed load.
    static CMLocation fallbackLocation();
    // The location a fresh list preselects: the first in region "eu-central",
    // else the first; none for an empty list.
    static std::optional<CMLocation> preselect(const QList<CMLocation>& list);
    bool isChosen(const CMLocation& loc) const { return location && *location == loc.id; }
    void chooseLocation(const CMLocation& loc);

    // --- database flow ---
    void chooseEngine(const CMDbOption& engine);
    void chooseVersion(const QString& value);
    bool canCreateDatabase() const;
    void createDatabase();
    // "<engine id>-<milliseconds since 1970 in base 36>".
    static QString databaseName(const QString& engineId, qint64 msSinceEpoch);
    static QString base36(qint64 value);

    // --- marketplace flow ---
    void loadTemplates();
    void chooseTemplate(const CMTemplate& t);
    void install(const CMLocation& location);

    // --- Linux box and Windows ---
    void createBlank(const CMBlankOS& os);
    void createWindows(const CMWinOS& os);

signals:
    void changed();
    // The page changed (the view moves focus and scroll positions).
    void pageChanged();

private:
    struct Shared;

    void searchStep();
    void cancelSearch();
    void loadRepos(const QString& query);
    void leaveGitHub();
    void enterGitHub();

    QPointer<Session> m_session;
    Workspace m_workspace;
    std::shared_ptr<Shared> m_shared;
    std::function<void()> m_onClose;
    RequestScope* m_statusScope;
    RequestScope* m_searchScope;
    bool m_reposInFlight = false;
};
