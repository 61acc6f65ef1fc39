#pragma once

#include <QTableView>

// The table of the Mesh lists (devices, waiting devices, routes, keys): the
// panel look, no grid, rows of a fixed height, the row under the keyboard
// selected. At most `visibleRows` rows show; longer lists scroll inside the
// table. A click on a cell, or Return or Space on the current cell, reports
// the cell through cellAction(); the menu key or a right click reports the
// row through menuRequested().
class MeshDeviceTable : public QTableView {
    Q_OBJECT
public:
    MeshDeviceTable(QAbstractItemModel* model, const QString& name, int rowHeight, int visibleRows = 14,
              QWidget* parent = nullptr);

    // Column widths: a negative width stretches.
    void setWidths(const QList<int>& widths);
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
