#pragma once

#include "core/records/monitoring/PGMonitor.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class MonitoringResources;
class MonitoringRowButton;
class MonitoringView;
class PGButton;
class PGSegmented;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The projects card: one row per project with its usage, cost and share of
// the total, searchable by name, filtered by resource type, sorted by cost
// either way; one row at a time opens into its resources (the search field,
// filter, direction, the open row and the unfolded lists are the pane's).
class MonitoringProjects : public QWidget {
    Q_OBJECT
public:
    MonitoringProjects(MonitoringView* pane, const PGMonitor& reply, QWidget* parent = nullptr);

    // Lists the rows again from the pane's state.
    void updateRows();

    QLineEdit* search() const { return m_search; }
    PGSegmented* typeFilter() const { return m_filter; }
    PGButton* sortButton() const { return m_sort; }
    QString countText() const;
    // The ids of the rows shown, in order, and their buttons.
    QStringList rowIds() const { return m_rowIds; }
    QList<MonitoringRowButton*> rowButtons() const { return m_rowButtons; }
    // The open row's panel (none when no listed row is open).
    MonitoringResources* openPanel() const { return m_openPanel; }
    // "No projects match." is shown.
    bool isEmptyShown() const { return m_empty; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QWidget* projectRow(const PGMonitor::Project& p, double share, bool open);

    MonitoringView* m_pane;
    QList<PGMonitor::Project> m_all;
    double m_total = 0;
    QLabel* m_count;
    QLineEdit* m_search;
    PGSegmented* m_filter;
    PGButton* m_sort;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_body;
    QStringList m_rowIds;
    QList<MonitoringRowButton*> m_rowButtons;
    MonitoringResources* m_openPanel = nullptr;
    bool m_empty = false;
};
