#pragma once

#include "core/records/monitoring/PGMonitor.h"
#include "kit/frames/CellGroup.h"

#include <QList>

class MonitoringRowButton;
class MonitoringView;
class PGLineChart;
class PGSegmented;
class Label;

// The pane's second row: the cumulative resource-usage chart and the
// cumulative cost chart with the projection, each over the last 7, 15 or 30
// days (chips), and the top consumers by share of vCPU-minutes with the
// button that leads to the Projects pane.
class MonitoringCharts : public CellGroup {
    Q_OBJECT
public:
    MonitoringCharts(MonitoringView* pane, const PGMonitor& reply, const PGMonitor::Totals& totals,
                     QWidget* parent = nullptr);

    // Draws the charts again for the pane's day ranges.
    void updateRanges();

    PGLineChart* resourceChart() const { return m_resChart; }
    PGLineChart* costChart() const { return m_costChart; }
    PGSegmented* resourceChips() const { return m_resChips; }
    PGSegmented* costChips() const { return m_costChips; }
    QString costSummary() const; // "$123.45 → $310.00"
    // Each consumer's row: rank, name and share text.
    QStringList consumerTexts() const { return m_consumerTexts; }
    MonitoringRowButton* viewProjects() const { return m_viewProjects; }

private:
    QWidget* resourceCell();
    QWidget* costCell(const PGMonitor::Totals& totals);
    QWidget* consumersCell(const QList<PGMonitor::Consumer>& consumers);

    MonitoringView* m_pane;
    QList<PGMonitor::Point> m_series;
    QList<PGMonitor::Proj> m_projected;
    PGLineChart* m_resChart = nullptr;
    PGLineChart* m_costChart = nullptr;
    PGSegmented* m_resChips = nullptr;
    PGSegmented* m_costChips = nullptr;
    Label* m_soFar = nullptr;
    Label* m_projectedLabel = nullptr;
    QStringList m_consumerTexts;
    MonitoringRowButton* m_viewProjects = nullptr;
};
