/*
 * Joins two separately loaded reports into one pane of tiles, a status list and a user list.
 * load() starts both requests. When the overview arrives, prepare() has its rows built and stores
 * record and rows together in m_shown, from which rebuild() makes a fresh widget tree. The health
 * report takes a shorter way: its arrival calls rebuild() directly, which reads it from its
 * loader. showState() runs beside this and sets the loading mark, the error and the load time,
 * leaving the content alone.
 */
#include "admin/OverviewView.h"

#include "admin/AdminTable.h"
#include "core/Session.h"
#include "core/admin/AdminFigures.h"
#include "core/admin/AdminLists.h"
#include "core/paths/AdminPaths.h"
#include "kit/frames/Card.h"
#include "kit/frames/Screen.h"

#include <QVBoxLayout>

OverviewView::OverviewView(Session* session, AdminKit::OpenCustomer openCustomer, QWidget* parent)
    : QWidget(parent), m_session(session), m_open(std::move(openCustomer)), m_overview(new Loader<Overview>(this)),
      m_health(new Loader<Health>(this)), m_screen(new Screen(QStringLiteral("Overview"), this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    m_screen->setSubtitle(QStringLiteral("The platform at a glance"));
    connect(m_screen, &Screen::refreshRequested, this, &OverviewView::load);
    for (LoaderBase* l : {static_cast<LoaderBase*>(m_overview), static_cast<LoaderBase*>(m_health)})
        connect(l, &LoaderBase::changed, this, &OverviewView::showState);
    connect(m_overview, &LoaderBase::dataChanged, this, &OverviewView::prepare);
    connect(m_health, &LoaderBase::dataChanged, this, &OverviewView::rebuild);
    // Loading changes the content only until the first rows exist, when it decides between the
    // spinner and nothing. After that a reload leaves the old content standing until new rows are
    // ready.
    connect(m_overview, &LoaderBase::loadingChanged, this, [this] {
        if (!m_shown)
            rebuild();
    });
    showState();
    rebuild();
    load();
}

void OverviewView::load()
{
    // The pointer turns null when the session is destroyed, so a late refresh does nothing.
    if (!m_session)
        return;
    m_overview->load(m_session->api(), AdminPaths::overview());
    m_health->load(m_session->api(), AdminPaths::health());
}

void OverviewView::showState()
{
    m_screen->setLoading(m_overview->loading || m_health->loading);
    // The screen is given one error at a time: the overview's comes first, and the health report's
    // shows only when the overview has none.
    if (m_overview->hasError())
        m_screen->setError(m_overview->error);
    else if (m_health->hasError())
        m_screen->setError(m_health->error);
    else
        m_screen->setError(std::nullopt);
    m_screen->setLoadedAt(m_overview->loadedAt);
}

OverviewView::Shown OverviewView::shownOf(const Overview& o)
{
    return Shown{o, AdminLists::byStatus(AdminFigures::servicesByStatus(o)),
                 AdminLists::recentUsers(o.recentUsers.value_or(QList<Overview::RecentUser>{}))};
}

void OverviewView::prepare()
{
    if (!m_overview->data)
        return;
    // A copy, because the lambda below may still need the record after the loader has replaced its
    // data.
    const Overview o = *m_overview->data;
    const bool aside = AdminLists::anyLong(o.recentUsers.value_or(QList<Overview::RecentUser>{}),
                                           o.services && o.services->byStatus ? *o.services->byStatus : QList<Overview::ByStatus>{});
    AdminLists::build(this, &m_builds, aside, [o] { return shownOf(o); }, [this](Shown shown) {
        std::optional<Shown> before = std::exchange(m_shown, std::move(shown));
        rebuild();
        if (before)
            API::dropAside(std::move(before)); // the last hold of a long list's records
    });
}

void OverviewView::rebuild()
{
    if (!m_shown) {
        // The table belonged to content that is being replaced, so newestUsers() must not return
        // it.
        m_users = nullptr;
        // A record whose rows are still being built shows the spinner too.
        m_screen->setContent(m_overview->loading || m_overview->data ? AdminKit::spinnerBlock() : nullptr);
        return;
    }
    const Overview& o = m_shown->record;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    // The health report may not have arrived yet. Its dataChanged runs rebuild() again, which
    // fills the tiles from it.
    col->addWidget(AdminKit::tiles(AdminFigures::overviewTiles(o, m_health->data), 4, box));

    Card* statuses = AdminKit::listCard(QStringLiteral("Services by status"), m_shown->byStatus, QStringLiteral("No services"));
    AdminTable* users = nullptr;
    Card* newest = AdminKit::listCard(QStringLiteral("Newest users"), m_shown->users, QStringLiteral("No users yet"), &users);
    AdminKit::openRows(users, m_open);
    m_users = users;
    col->addWidget(AdminKit::pair(statuses, newest, 260, box));
    m_screen->setContent(box);
}
