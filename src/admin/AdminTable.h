#pragma once

#include "core/admin/AdminRows.h"
#include "kit/ActionTable.h"
#include "kit/TableCells.h"

#include <QList>
#include <QPersistentModelIndex>

#include <optional>

class Label;

// Every list of the console: the kit's action table over Admin::Rows, one
// row per record, drawn by AdminCellDelegate (text lines, tags, icons,
// buttons), with no widget per row. A row that opens something reacts to a
// click, to Return and to the Press action of its cells; a button or menu
// cell reacts on its own. Column widths come from the first rows, so a list
// of any length is laid out at once. A line marked selectable is selected
// with the mouse through one label laid over the line under the pointer (one
// label however many rows); it stays while it holds a selection.
class AdminTable : public ActionTable {
    Q_OBJECT
public:
    explicit AdminTable(QWidget* parent = nullptr);

    Admin::Rows* rows() const { return m_rows; }
    void setRows(QList<Admin::Row> rows);
    // Replaces row `r` alone (its key stays the row's identity).
    void setRow(int r, Admin::Row row);

    Action actionOf(const QModelIndex& index) const override;

    // The label over the selectable line under the pointer (hidden: none).
    Label* selectableLine() const { return m_selectable; }
    // The box of line `line` of the cell at `index`, in the viewport.
    QRect lineRect(const QModelIndex& index, int line) const;

signals:
    // A clickable row was chosen: `open` is its customer (may be none).
    void rowActivated(int row, const std::optional<QString>& open);
    // A button cell of the row was pressed.
    void buttonActivated(int row);
    // A menu cell was pressed; `at` is where the menu opens, in global coordinates.
    void menuRequested(int row, const QPoint& at);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void showSelectable(const QModelIndex& index, int line);
    void hideSelectable();
    void layoutColumns();
    // One height for every row: the tallest cell's, at the columns' widths.
    // Only text that wraps depends on the widths; each line of it is shaped
    // once per row (m_measured) and laid out again only at a new width when
    // wider than its column. A long list is measured a slice of rows per turn
    // of the event loop, so the window never waits for all of it: while the
    // slices run the height only grows, and the last one sets it. Measuring
    // stops early once a row is as tall as any row of the list can be.
    void fitRowHeight();
    void measureSlice(quint64 pass);
    int contentHeight(int row) const;
    // Notes what `row` asks of the height: whether a line wraps, and the
    // tallest its cells can be (the measuring stops there).
    void take(const Admin::Row& row);

    // Per row, what was measured of each line of its cells, in order (empty:
    // not measured since the row last changed), kept in step with the model.
    mutable QList<QList<TableCells::LineMeasure>> m_measured;
    Admin::Rows* m_rows;
    bool m_wraps = false; // some line wraps: the height follows the widths
    bool m_layingColumns = false;
    int m_ceiling = 0; // the tallest content any row can have
    quint64 m_pass = 0; // the measuring under way
    int m_next = 0;     // its next row
    int m_content = 0;  // the tallest content it has found
    Label* m_selectable = nullptr;
    QPersistentModelIndex m_selectableAt; // the cell and line it is over
    int m_selectableLine = -1;
};
