#pragma once

#include "kit/ScrollRows.h"
#include "user/tabs/dbbackups/DBBackupRow.h"

#include <QHash>

// The backups of the Backups tab, painted in a scrolling list
// (kit/ScrollRows: only the backups in view are laid out, painted and told
// to assistive technology, so a server's thousands of backups cost what a
// screenful does): one DBBackupRow per backup, a rule between rows. Each row is an item named by
// the backup with its line as description, followed by its buttons
// (Restore, Download or "Cancel download", "Delete backup").
class DBBackupRows : public ScrollRows {
    Q_OBJECT
public:
    explicit DBBackupRows(QWidget* parent = nullptr);

    // Lists `rows` in order (a backup's row keyed by its id).
    void setRows(QList<DBBackupRow> rows);
    // The row of backup `id` (none when it is not listed).
    DBBackupRow* row(const QString& id);
    const DBBackupRow* row(const QString& id) const;
    int indexOf(const QString& id) const { return m_index.value(id, -1); }
    // Shows the backup again after its state changed: the row repaints, or
    // the list is laid out again when the row's shape changed.
    void changed(const QString& id, const QString& shapeBefore);
    // Presses a row's button as the pointer does.
    void pressButton(const QString& id, DBBackupRow::Button button);
    const QList<DBBackupRow>& allRows() const { return m_rows; }

protected:
    int rowCount() const override { return int(m_rows.size()); }
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<DBBackupRow> m_rows;
    QHash<QString, int> m_index;
    int m_laidOutWidth = -1;
};
