/*
 * Holds the pane's state and chooses what its frame shows. A load sets a flag, renders and sends
 * the request; the reply is decoded aside and reaches finish, which stores it, clears the flags
 * and renders again. The setters for ranges, filter, sort and open rows bypass render: they change
 * a field here and tell the charts or the projects card to update. That state belongs to the pane,
 * so it survives when render replaces those widgets.
 */
#include "user/monitoring/MonitoringView.h"

#include "core/API.h"
#include "core/Fmt.h"
#include "core/Nav.h"
#include "core/PGMon.h"
#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/paths/MonitoringPaths.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/feedback/Spinner.h"
#include "kit/frames/Screen.h"
#include "user/monitoring/MonitoringCharts.h"
#include "user/monitoring/MonitoringErrorBox.h"
#include "user/monitoring/MonitoringProjects.h"
#include "user/monitoring/MonitoringTiles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

MonitoringView::MonitoringView(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav), m_scope(new RequestScope(this)),
      m_screen(new Screen(QStringLiteral("Monitoring"), this))
{
    setObjectName(QStringLiteral("monitoringView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    connect(m_screen, &Screen::refreshRequested, this, [this] { load(true); });
    // m_loading starts out true, so this first render shows the progress row; the render inside
    // load then finds the same content and keeps it.
    render(false);
    load(false);
}

// Defined here because turning a QPointer into a plain pointer needs the complete class, and the
// header only declares these types.
MonitoringTiles* MonitoringView::tiles() const { return m_tiles; }
MonitoringCharts* MonitoringView::charts() const { return m_charts; }
MonitoringProjects* MonitoringView::projects() const { return m_projects; }
MonitoringErrorBox* MonitoringView::errorBox() const { return m_errorBox; }
Nav* MonitoringView::nav() const { return m_nav; }

QString MonitoringView::subtitle(const std::optional<PGMonitor>& data)
{
    QString text = QStringLiteral("Usage and cost across all projects");
    if (!data || !data->period)
        return text;
    text += QStringLiteral(" \u00B7 ") + PGMon::dayLabel(data->period->start) + QStringLiteral(" \u2013 ")
            + PGMon::dayLabel(data->period->end);
    if (data->cached == true)
        text += QStringLiteral(" \u00B7 cached");
    return text;
}

void MonitoringView::load(bool refresh)
{
    if (refresh)
        m_refreshing = true;
    else
        m_loading = true;
    render(false);
    // Without a session the load ends at once as a failure: stored data stays, and render falls
    // back to it or to the error box.
    if (!m_session) {
        finish(m_scope->owner(), std::nullopt, false);
        return;
    }
    // The newest load wins: an older one still running is dropped (the
    // pane's own load is aborted; a user's refresh still runs to its end).
    m_scope->reset();
    QObject* round = m_scope->owner();
    // Identifies this load in the callbacks. A QPointer turns null when its object is deleted, so
    // an old load cannot be mistaken for a newer one whose owner happens to reuse the address.
    const QPointer<QObject> number(round);
    const ApiPath path = MonitoringPaths::monitoring(refresh);
    // A refresh the user asked for finishes even when the pane goes away, so
    // the session owns it; the pane's own load dies with the pane.
    QObject* owner = refresh ? static_cast<QObject*>(m_session.data()) : round;
    Call* call = m_session->api().send(path, owner);
    call->then(this, [this, number, path](const HttpResult& r) {
        // Thousands of projects make a reply of megabytes: parsed off the main thread.
        API::decodeAside<std::optional<PGMonitor>>(path, r, ErrorRule::Pages, this,
                                                   [this, number](const Result<std::optional<PGMonitor>>& reply) {
                                                       // Failures are silent: the pane keeps what it showed.
                                                       finish(number, reply.ok() ? reply.value() : std::nullopt,
                                                              reply.ok());
                                                   });
    });
}

void MonitoringView::finish(const QPointer<QObject>& round, const std::optional<PGMonitor>& reply, bool decoded)
{
    if (!m_scope->isCurrent(round))
        return; // a newer load has started: its reply decides
    // A reply that decodes but holds no value leaves the old data in place, just like a failed
    // one.
    const bool changed = decoded && reply.has_value();
    if (changed)
        m_data = reply;
    // Both flags are cleared whichever kind of load ended. If a refresh overtakes the first load,
    // both are set, and the overtaken load returns above without touching them.
    m_loading = false;
    m_refreshing = false;
    render(changed);
}

void MonitoringView::render(bool dataChanged)
{
    m_screen->setSubtitle(subtitle(m_data));
    m_screen->setLoading(m_refreshing);
    m_screen->setLoadedAt(m_data ? Fmt::date(m_data->lastUpdatedAt) : std::nullopt);

    // Figures already held win over a running load, so a refresh never swaps them for the progress
    // row. A refresh started from the error box keeps that box, since only m_loading selects
    // progress.
    const Content want = (m_data && m_data->totals) ? Content::Figures : m_loading ? Content::Progress : Content::Error;
    // Changes to the flags alone keep the existing widgets. m_contentBuilt forces the first build,
    // because m_content already starts as Progress and would otherwise match.
    if (want != m_content || !m_contentBuilt || (want == Content::Figures && dataChanged)) {
        m_content = want;
        m_contentBuilt = true;
        // A QPointer clears itself only once its widget is destroyed, so these are reset by hand
        // to stop the accessors and setters from reaching the content being replaced.
        m_tiles = nullptr;
        m_charts = nullptr;
        m_projects = nullptr;
        m_errorBox = nullptr;
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(14);
        switch (want) {
        case Content::Figures:
            // Dereferencing the data and its totals relies on want being Figures only when both
            // are present.
            m_tiles = new MonitoringTiles(*m_data, *m_data->totals, content);
            col->addWidget(m_tiles);
            m_charts = new MonitoringCharts(this, *m_data, *m_data->totals, content);
            col->addWidget(m_charts);
            m_projects = new MonitoringProjects(this, *m_data, content);
            col->addWidget(m_projects);
            break;
        case Content::Progress: {
            auto* row = new LoadingRow({QMargins(40, 40, 40, 40), 24, {}, false, {}}, std::nullopt, content);
            row->spinner()->setObjectName(QStringLiteral("monitoringProgress"));
            col->addWidget(row);
            break;
        }
        case Content::Error:
            m_errorBox = new MonitoringErrorBox(content);
            // The render started by this load still wants Error, so the box is not replaced while
            // its own signal is being handled.
            connect(m_errorBox, &MonitoringErrorBox::retryRequested, this, [this] { load(true); });
            col->addWidget(m_errorBox);
            break;
        }
        m_screen->setContent(content);
    }
    emit stateChanged();
}

// The range is stored even when no charts are shown.
void MonitoringView::setResRange(int days)
{
    m_resRange = days;
    if (m_charts)
        m_charts->updateRanges();
}

void MonitoringView::setCostRange(int days)
{
    m_costRange = days;
    if (m_charts)
        m_charts->updateRanges();
}

// One optional id holds the open project, so opening another closes the previous one.
void MonitoringView::toggleExpanded(const QString& projectId)
{
    if (m_expanded == projectId)
        m_expanded.reset();
    else
        m_expanded = projectId;
    if (m_projects)
        m_projects->updateRows();
}

void MonitoringView::toggleShowAll(const QString& projectId)
{
    // remove returns false when the id was not in the set, and only then is it added, which makes
    // this a toggle for each project.
    if (!m_showAll.remove(projectId))
        m_showAll.insert(projectId);
    if (m_projects)
        m_projects->updateRows();
}

void MonitoringView::setQuery(const QString& query)
{
    // An unchanged query skips the row update.
    if (query == m_query)
        return;
    m_query = query;
    if (m_projects)
        m_projects->updateRows();
}

void MonitoringView::setTypeFilter(const QString& filter)
{
    m_typeFilter = filter;
    if (m_projects)
        m_projects->updateRows();
}

void MonitoringView::toggleSort()
{
    m_sortDesc = !m_sortDesc;
    if (m_projects)
        m_projects->updateRows();
}
