#pragma once

#include "core/Loader.h"
#include "core/admin/AdminRows.h"
#include "kit/charts/LinePlot.h"
#include "core/records/admin/Health.h"

#include <QPointer>
#include <QWidget>

class Screen;
class Session;

// The health pane: host gauges, seven days of disk use, Docker, the platform
// database, the PM2 processes with the tail of their error log, the agent
// nodes and the largest Docker volumes.
class HealthView : public QWidget {
    Q_OBJECT
public:
    explicit HealthView(Session* session, QWidget* parent = nullptr);

    Loader<Health>* health() const { return m_health; }
    Loader<HealthHistory>* history() const { return m_history; }
    Screen* screen() const { return m_screen; }
    LinePlot* diskChart() const { return m_chart; }

    void load();

    // One gauge tile: the label, the percentage and its meter, the sub-line.
    static QWidget* gauge(const QString& label, std::optional<double> percent, const QString& sub,
                          QWidget* parent = nullptr);
    // The disk chart's plot for the samples of the history.
    static LinePlot* diskPlot(const QList<HealthHistory::Point>& points, QWidget* parent = nullptr);

    // The record shown and the rows of its lists, built from it together.
    struct Shown {
        Health record;
        QList<Admin::Row> docker, tables, processes, nodes, volumes;
    };
    static Shown shownOf(const Health& h);

private:
    void showState();
    // Builds the rows of the latest record (aside when its lists are long),
    // then shows them.
    void prepare();
    void rebuild();

    QPointer<Session> m_session;
    Loader<Health>* m_health;
    Loader<HealthHistory>* m_history;
    Screen* m_screen;
    QPointer<LinePlot> m_chart;
    // The error log's disclosure, kept across the rebuilds of a refresh.
    bool m_errorLogOpen = false;
    std::optional<Shown> m_shown;
    quint64 m_builds = 0;
};
