/*
 * Fills one screen with two tables, incidents and monitored resources, each fed by its own loader.
 * load() starts both requests; new data from a loader goes to its prepare method, which builds
 * display rows and ends in rebuild(), and rebuild() replaces the screen's whole content. The
 * loading, error and time shown on the screen follow the incidents loader alone. Each loader has
 * its own row list and build counter, while m_pending, set for incidents only, holds back
 * rebuild() for both tables.
 */
#include "admin/StatusView.h"

#include "admin/AdminKit.h"
#include "core/Config.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "core/admin/AdminLists.h"
#include "core/paths/AdminPaths.h"
#include "kit/Icons.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/frames/Card.h"
#include "kit/frames/Screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

StatusView::StatusView(Session* session, QWidget* parent)
    : QWidget(parent), m_session(session), m_incidents(new Loader<StatusIncidents>(this)),
      m_resources(new Loader<StatusResources>(this)), m_screen(new Screen(QStringLiteral("Status"), this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    m_screen->setSubtitle(QStringLiteral("What ") + statusHost() + QStringLiteral(" shows. Incidents are posted on the web."));
    connect(m_screen, &Screen::refreshRequested, this, &StatusView::load);
    connect(m_incidents, &LoaderBase::changed, this, &StatusView::showState);
    connect(m_incidents, &LoaderBase::dataChanged, this, &StatusView::prepareIncidents);
    connect(m_resources, &LoaderBase::dataChanged, this, &StatusView::prepareResources);
    // The pane is drawn once with no rows, and load() comes last, when the connections above are
    // ready for its signals.
    showState();
    rebuild();
    load();
}

QString StatusView::statusHost() { return QUrl(Config::statusPage()).host(); }

void StatusView::postIncident() { openWeb(QStringLiteral("admin"), {{QStringLiteral("tab"), QStringLiteral("status")}}); }

void StatusView::load()
{
    // m_session is a QPointer and turns null when the session is destroyed; a refresh after that
    // does nothing.
    if (!m_session)
        return;
    m_incidents->load(m_session->api(), AdminPaths::incidents());
    m_resources->load(m_session->api(), AdminPaths::resources());
}

void StatusView::showState()
{
    m_screen->setLoading(m_incidents->loading);
    m_screen->setError(m_incidents->hasError() ? std::optional<QString>(m_incidents->error) : std::nullopt);
    m_screen->setLoadedAt(m_incidents->loadedAt);
}

void StatusView::prepareIncidents()
{
    // The record and its list can each be absent. Either case gives an empty list, so older rows
    // are replaced by none.
    const QList<StatusIncidents::Incident> incidents =
        m_incidents->data && m_incidents->data->incidents ? *m_incidents->data->incidents : QList<StatusIncidents::Incident>{};
    // Set before build(), because the callback clears it: were it set afterwards, a callback that
    // had already run would leave it true and block rebuild().
    m_pending = AdminLists::anyLong(incidents);
    AdminLists::build(this, &m_incidentBuilds, m_pending, [incidents] { return AdminLists::incidents(incidents); },
                      [this](QList<Admin::Row> rows) {
                          m_pending = false;
                          // The member already holds the new rows when rebuild() reads it; the old
                          // ones go to dropAside().
                          API::dropAside(std::exchange(m_incidentRows, std::move(rows)));
                          rebuild();
                      });
}

void StatusView::prepareResources()
{
    const QList<StatusResources::Resource> resources =
        m_resources->data && m_resources->data->resources ? *m_resources->data->resources : QList<StatusResources::Resource>{};
    // The long flag is passed on without being kept, so a long resource list does not hold back
    // rebuild().
    AdminLists::build(this, &m_resourceBuilds, AdminLists::anyLong(resources),
                      [resources] { return AdminLists::resources(resources); }, [this](QList<Admin::Row> rows) {
                          API::dropAside(std::exchange(m_resourceRows, std::move(rows)));
                          // While incident rows are pending this call returns at once. The
                          // resource rows are stored by then, and the rebuild() that follows the
                          // incident rows shows both.
                          rebuild();
                      });
}

void StatusView::rebuild()
{
    if (m_pending)
        return;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* post = new GhostButton(QStringLiteral("Post an incident"), box);
    post->setObjectName(QStringLiteral("postIncident"));
    post->setIcon(Icons::get(QStringLiteral("arrow.up.right"), Theme::text()));
    connect(post, &QAbstractButton::clicked, this, &StatusView::postIncident);
    top->addWidget(post);
    col->addLayout(top);

    AdminTable* table = nullptr;
    // The table comes back through a plain pointer, since a QPointer cannot be passed as
    // AdminTable**.
    col->addWidget(AdminKit::listCard(QStringLiteral("Incidents"), m_incidentRows,
                                      QStringLiteral("No incidents"), &table, VisibleIncidents, box));
    // Each rebuild makes a new table, so a pointer taken earlier from incidentTable() must be
    // fetched again.
    m_table = table;
    col->addWidget(AdminKit::listCard(QStringLiteral("Monitored resources"), m_resourceRows,
                                      QStringLiteral("None"), nullptr, VisibleIncidents, box));
    m_screen->setContent(box);
}
