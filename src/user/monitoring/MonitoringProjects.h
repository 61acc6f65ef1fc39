#pragma once

#include "core/records/monitoring/PGMonitor.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class MonitoringTable;
class MonitoringView;
class PGButton;
class PGSegmented;
class Label;
class QLineEdit;
class QVBoxLayout;

// The projects card: one row per project with its usage, cost and share of
// the total, searchable by name, filtered by resource type, sorted by cost
// either way; one row at a time opens into its resources (the search field,
// filter, direction, the open row and the unfolded lists are the pane's).
// The rows are painted by one MonitoringTable, however many projects there are.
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
    // The ids of the rows shown, in order, and the rows.
    QStringList rowIds() const;
    MonitoringTable* table() const { return m_table; }
    // The rows, when a listed row is open and shows its resources panel.
    MonitoringTable* openPanel() const;
    // "No projects match." is shown.
    bool isEmptyShown() const { return m_empty; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    MonitoringView* m_pane;
    QList<PGMonitor::Project> m_all;
    double m_total = 0;
    Label* m_count;
    QLineEdit* m_search;
    PGSegmented* m_filter;
    PGButton* m_sort;
    MonitoringTable* m_table;
    QWidget* m_none;
    bool m_empty = false;
};
