#pragma once

#include "kit/ActionTable.h"

#include <QMap>

// The one table view of the Mesh lists whose length the server decides: the
// kit's action table with rows of a fixed height (or grown to a cell that
// wraps), the row under the keyboard selected. It grows with its rows up to
// `visibleRows` (then the rows scroll inside it). A click on an action cell,
// Return or Space on it, or its Press action reports the cell through
// cellAction(); a menu cell, a right click, the menu key or Shift+F10 report
// the row through menuRequested().
//
// Two looks: `Panel` (the devices, waiting devices, routes and keys: heads in
// small bold capitals, a cell's text set in under its head) and `Rows` (the
// people, policy and access lists: a hairline under every row, the heads
// hidden when they are all empty).
class MeshListView : public ActionTable {
    Q_OBJECT
public:
    enum class Look { Panel, Rows };

    MeshListView(QAbstractItemModel* model, const QString& name, int rowHeight, int visibleRows = 14,
                 QWidget* parent = nullptr, Look look = Look::Panel);

    // Column widths: a width of 0 or less stretches.
    void setWidths(const QList<int>& widths);
    void setVisibleRows(int rows) { setMaxVisibleRows(rows); }
    // The cells of `column` that show text run `action` (a button or a menu).
    void setActionColumn(int column, Action action = Action::Press);

    Action actionOf(const QModelIndex& index) const override;

signals:
    void cellAction(const QModelIndex& index);

private:
    QMap<int, Action> m_actions;
};
