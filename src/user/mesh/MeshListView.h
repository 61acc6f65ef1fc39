#pragma once

#include <QTableView>

// The one table view of the Mesh lists whose length the server decides:
// no grid, rows of a fixed height, the row under the keyboard selected. It
// grows with its rows up to `visibleRows` (then the rows scroll inside it).
// A click on a cell, or Return or Space on the current cell, reports the
// cell through cellAction(); the menu key or a right click reports it
// through menuRequested().
//
// Two looks: `Panel` (the devices, waiting devices, routes and keys: heads in
// small bold capitals, a cell's text set in under its head) and `Rows` (the
// people, policy and access lists: a hairline under every row, the heads
// hidden when they are all empty).
class MeshListView : public QTableView {
    Q_OBJECT
public:
    enum class Look { Panel, Rows };

    MeshListView(QAbstractItemModel* model, const QString& name, int rowHeight, int visibleRows = 14,
                 QWidget* parent = nullptr, Look look = Look::Panel);

    // Column widths: a width of 0 or less stretches.
    void setWidths(const QList<int>& widths);
    void setVisibleRows(int rows);
    void fitHeight();

signals:
    void cellAction(const QModelIndex& index);
    void menuRequested(const QModelIndex& index, const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_rowHeight;
    int m_visibleRows;
};
