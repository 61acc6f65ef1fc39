#pragma once

#include "core/records/monitoring/PGMonitor.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class MonitoringCharts;
class MonitoringErrorBox;
class MonitoringProjects;
class MonitoringTiles;
class Nav;
class RequestScope;
class Screen;
class Session;

// The "Monitoring" pane: the current billing period's usage and cost across
// all of the user's projects, in the page frame: six usage tiles, the usage
// and cost charts with the top consumers, and the projects table that opens
// into each project's resources. The shell builds a new pane each time it is
// chosen; the pane loads once when built and again only when the user asks
// (the refresh button, Ctrl+R, "Retry"), and never polls.
//
// Loads fail silently: the pane keeps what it showed. Without figures (no
// reply yet, or one without totals) and not loading, it shows one fixed
// message with "Retry".
class MonitoringView : public QWidget {
    Q_OBJECT
public:
    explicit MonitoringView(Session* session, Nav* nav, QWidget* parent = nullptr);

    enum class Content { Progress, Error, Figures };

    // --- state ---
    const std::optional<PGMonitor>& data() const { return m_data; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    int resRange() const { return m_resRange; }
    int costRange() const { return m_costRange; }
    const std::optional<QString>& expanded() const { return m_expanded; }
    const QSet<QString>& showAll() const { return m_showAll; }
    const QString& query() const { return m_query; }
    const QString& typeFilter() const { return m_typeFilter; }
    bool sortDesc() const { return m_sortDesc; }

    void setResRange(int days);
    void setCostRange(int days);
    // Opens the project's row, or closes it when it is the open one.
    void toggleExpanded(const QString& projectId);
    // Shows every resource of the project, or folds the list again.
    void toggleShowAll(const QString& projectId);
    void setQuery(const QString& query);
    void setTypeFilter(const QString& filter); // "all", "SVC" or "DB"
    void toggleSort();

    // "Usage and cost across all projects", with the period and " · cached"
    // when the reply has a period.
    static QString subtitle(const std::optional<PGMonitor>& data);

    // A load started by showing the pane (refresh false) or by the user
    // (refresh true: "?refresh=1"). A user's refresh runs to its end even
    // when the pane goes away; the newest load's reply is the one shown.
    void load(bool refresh);
    // What the frame's content shows now.
    Content content() const { return m_content; }

    // --- parts, for tests and the screenshot tool ---
    Screen* screen() const { return m_screen; }
    MonitoringTiles* tiles() const;
    MonitoringCharts* charts() const;
    MonitoringProjects* projects() const;
    MonitoringErrorBox* errorBox() const;
    Nav* nav() const;

signals:
    // The reply or the loading flags changed (after the pane shows it).
    void stateChanged();

private:
    void finish(const QPointer<QObject>& round, const std::optional<PGMonitor>& reply, bool decoded);
    void render(bool dataChanged);

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;

    std::optional<PGMonitor> m_data;
    bool m_loading = true;
    bool m_refreshing = false;
    int m_resRange = 7;
    int m_costRange = 15;
    std::optional<QString> m_expanded;
    QSet<QString> m_showAll;
    QString m_query;
    QString m_typeFilter = QStringLiteral("all");
    bool m_sortDesc = true;

    RequestScope* m_scope;
    Screen* m_screen;
    Content m_content = Content::Progress;
    QPointer<MonitoringTiles> m_tiles;
    QPointer<MonitoringCharts> m_charts;
    QPointer<MonitoringProjects> m_projects;
    QPointer<MonitoringErrorBox> m_errorBox;
    bool m_contentBuilt = false;
};
