#pragma once

#include "core/records/monitoring/PGMonitor.h"

#include <QStringList>
#include <QWidget>

class MonitoringRowButton;
class MonitoringView;

// The panel under an open project row: the project's resources under the
// table's type filter (the first 8 until the user unfolds the list), live
// and deleted, each followed by its pull-request previews.
class MonitoringResources : public QWidget {
    Q_OBJECT
public:
    MonitoringResources(MonitoringView* pane, const PGMonitor::Project& project, QWidget* parent = nullptr);

    // The ids of the resource rows shown, in order.
    QStringList resourceIds() const { return m_ids; }
    int previewRowCount() const { return m_previewRows; }
    // "Show all 9 resources" / "Show fewer"; none when there is no button.
    MonitoringRowButton* showAllButton() const { return m_showAll; }
    // The empty message ("No databases in this project."), or "".
    QString emptyText() const { return m_emptyText; }
    // The status cell's text and tooltip of a shown resource row.
    QString statusText(const QString& id) const;
    QString statusTip(const QString& id) const;

    QWidget* resourceRow(const PGMonitor::Resource& r);
    QWidget* previewRow(const PGMonitor::Preview& p);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    MonitoringView* m_pane;
    QStringList m_ids;
    int m_previewRows = 0;
    MonitoringRowButton* m_showAll = nullptr;
    QString m_emptyText;
};
