#pragma once

#include "core/records/database/DBColumn.h"
#include "kit/ScrollRows.h"
#include "kit/frames/PGSheet.h"

#include <QHash>

class DBStudioModel;
class DBInsertFields;
class GhostButton;
class PrimaryButton;
class QLineEdit;
class Session;

// The columns of the insert sheet, painted in a scrolling list
// (kit/ScrollRows: only the columns in view are laid out, painted and told to
// assistive technology, so a table of thousands of columns costs what a
// screenful does). Each column shows its key mark, name and type
// (" · required") over its field, which paints the typed value or the
// placeholder. The list's one editor (a real field) lies over the current
// column's field and follows it; a press on a field makes its column the
// current one, and Up, Down, Tab and Backtab in the editor walk the columns.
class DBInsertFields : public ScrollRows {
    Q_OBJECT
public:
    DBInsertFields(DBStudioModel* model, QWidget* parent = nullptr);

    const QList<DBColumn>& columns() const { return m_columns; }
    int rowOf(const QString& column) const { return m_index.value(column, -1); }
    // The editor, moved to `row`'s field (and given its text and placeholder).
    QLineEdit* editorAt(int row);
    QLineEdit* editor() const { return m_editor; }
    // The row the editor is on (-1: none yet).
    int editorRow() const { return m_editorRow; }

protected:
    int rowCount() const override { return int(m_columns.size()); }
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect fieldRect(int row, int width) const;
    void place();
    void bind(int row);

    DBStudioModel* m_model;
    QList<DBColumn> m_columns;
    QHash<QString, int> m_index;
    QLineEdit* m_editor = nullptr;
    int m_editorRow = -1;
    bool m_binding = false;
};

// The form of one new row for the table the sheet was opened on: a field
// per column (DBInsertFields) (name, type, key mark, " · required"; the placeholder tells the
// default or NULL). Insert hands the typed values to the model, which writes
// only the filled columns and closes the sheet on success; a failure leaves
// the sheet open with its values and the error in the explorer. A window-modal
// sheet (the kit's PGSheet) opened with open(); Cancel, the window's close and
// Escape close it without inserting.
class DBInsertSheet : public PGSheet {
    Q_OBJECT
public:
    static constexpr int Width = 480;

    DBInsertSheet(DBStudioModel* model, Session* session, QWidget* parent);

    // "default: <text>" for a column with a non-empty default; else "NULL"
    // when it is nullable; else nothing.
    static QString placeholder(const DBColumn& c);

    // The editor on the field of `column` (moved there; null: no such column).
    QLineEdit* field(const QString& column) const;
    DBInsertFields* fields() const { return m_fields; }
    PrimaryButton* insertButton() const { return m_insert; }
    GhostButton* cancelButton() const { return m_cancel; }
    QString titleText() const;
    void insert();

private:
    DBStudioModel* m_model;
    Session* m_session;
    DBInsertFields* m_fields = nullptr;
    PrimaryButton* m_insert;
    GhostButton* m_cancel;
    QString m_title;
    bool m_busy = false;
};
