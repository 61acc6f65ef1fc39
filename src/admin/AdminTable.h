#pragma once

#include "core/admin/AdminRows.h"
#include "kit/ActionTable.h"

#include <optional>

// Every list of the console: the kit's action table over Admin::Rows, one
// row per record, drawn by AdminCellDelegate (text lines, tags, icons,
// buttons), with no widget per row. A row that opens something reacts to a
// click, to Return and to the Press action of its cells; a button or menu
// cell reacts on its own. Column widths come from the first rows, so a list
// of any length is laid out at once.
class AdminTable : public ActionTable {
    Q_OBJECT
public:
    explicit AdminTable(QWidget* parent = nullptr);

    Admin::Rows* rows() const { return m_rows; }
    void setRows(QList<Admin::Row> rows);

    Action actionOf(const QModelIndex& index) const override;

signals:
    // A clickable row was chosen: `open` is its customer (may be none).
    void rowActivated(int row, const std::optional<QString>& open);
    // A button cell of the row was pressed.
    void buttonActivated(int row);
    // A menu cell was pressed; `at` is where the menu opens, in global coordinates.
    void menuRequested(int row, const QPoint& at);

private:
    void layoutColumns();
    // One height for every row: the tallest cell's, at the columns' widths.
    int measureRows() const;

    Admin::Rows* m_rows;
    bool m_wraps = false; // some line wraps: the height follows the widths
};
