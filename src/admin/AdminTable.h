#pragma once

#include "core/admin/AdminRows.h"

#include <QTableView>

#include <optional>

// Every list of the console: a table over Admin::Rows, one row per record,
// drawn by AdminCellDelegate (text lines, tags, icons, buttons), with no
// widget per row. A row that opens something reacts to a click and to
// Return; a button or menu cell reacts on its own. Arrow keys move between
// rows and cells; Ctrl+C copies the current cell's text. Column widths come
// from the first rows, so a list of any length is laid out at once.
class AdminTable : public QTableView {
    Q_OBJECT
public:
    explicit AdminTable(QWidget* parent = nullptr);

    Admin::Rows* rows() const { return m_rows; }
    void setRows(QList<Admin::Row> rows);

    // At most this many rows in sight; more scroll inside the table. 0: the
    // table is as tall as all its rows (for the short lists of a card); -1:
    // the table takes the height it is given.
    void setMaxVisibleRows(int rows);
    int rowHeightPx() const { return m_rowHeight; }

    // Runs what activating the cell runs (a click or Return on it).
    void activate(const QModelIndex& index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A clickable row was chosen: `open` is its customer (may be none).
    void rowActivated(int row, const std::optional<QString>& open);
    // A button cell of the row was pressed.
    void buttonActivated(int row);
    // A menu cell was pressed; `at` is where the menu opens, in global coordinates.
    void menuRequested(int row, const QPoint& at);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layoutColumns();
    // One height for every row: the tallest cell's, at the columns' widths.
    void measureRows();
    void fitHeight();

    Admin::Rows* m_rows;
    int m_maxVisible = 0;
    int m_rowHeight = 34;
    bool m_wraps = false; // some line wraps: the height follows the widths
};
