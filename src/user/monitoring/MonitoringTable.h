#pragma once

#include "core/records/monitoring/PGMonitor.h"
#include "kit/PaintedRows.h"

#include <optional>

class MonitoringView;

// The rows of the projects card, painted (kit/PaintedRows): per project its
// initial, name (with the transfer chip), resource counts, usage, cost and
// share bar, and a chevron; the open project holds its resources panel: the
// column heads, the resources under the table's type filter (the first 8
// until the list is unfolded), live and deleted, each followed by its
// pull-request previews, then "Show all N resources" / "Show fewer" or the
// empty line. A project's line is a button that opens or closes it.
class MonitoringTable : public PaintedRows {
    Q_OBJECT
public:
    MonitoringTable(MonitoringView* pane, QWidget* parent = nullptr);

    // Lists `projects` (in order) with their shares of `total`, and the open
    // project's panel from the pane's state.
    void setProjects(const QList<PGMonitor::Project>& projects, double total);

    const QList<PGMonitor::Project>& projects() const { return m_projects; }
    // The row of the open project (-1: none listed).
    int openRow() const { return m_open; }

    // The open panel: the ids of its resource rows in order, its preview rows,
    // its fold button's text (none without one), its empty line ("" when it
    // lists resources), and a resource's status text and tooltip.
    QStringList resourceIds() const;
    int previewRowCount() const { return m_previewRows; }
    std::optional<QString> showAllText() const { return m_showAll; }
    QString emptyText() const { return m_emptyText; }
    QString statusText(const QString& id) const;
    QString statusTip(const QString& id) const;
    // The part of the open row that folds or unfolds its resources (-1: none).
    int showAllPart() const;

protected:
    int rowCount() const override { return int(m_projects.size()); }
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    int partCount(int row) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

private:
    struct Columns; // where the cells of a line fall for a given width
    int lineHeight(const PGMonitor::Project& p) const;
    int panelHeight() const;
    void paintPanel(QPainter& p, const QRect& rect);

    MonitoringView* m_pane;
    QList<PGMonitor::Project> m_projects;
    double m_total = 0;
    int m_open = -1;
    // The open panel.
    QList<PGMonitor::Resource> m_shown;
    int m_previewRows = 0;
    std::optional<QString> m_showAll;
    QString m_emptyText;
    // Heights measured once from the fonts.
    int m_nameLine;
    int m_countLine;
    int m_chipHeight;
    int m_headRow;
    int m_resourceRow;
    int m_previewRow;
    int m_showAllRow;
    int m_emptyRow;
};
