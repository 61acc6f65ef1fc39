#pragma once

#include "core/database/DBCell.h"
#include "core/records/database/DBColumn.h"
#include "user/tabs/explorer/DBEditCell.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>

class DBGridModel;

// The explorer's grid: fixed 170 px columns under a pinned 28 px header that
// shows each field's key mark, name and type; 24 px rows of one-line cells
// (null in italics); a 28 px delete gutter first when rows can be edited.
// Double click (or Return/F2 on the current cell, or "Edit" in the context
// menu) asks to edit; the gutter's trash (or the Delete key) asks to delete;
// "Copy value" copies a cell. The grid holds no data of its own beyond what
// it is given, and reports through the callbacks.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int CellWidth = 170;
    static constexpr int Gutter = 28;
    static constexpr int RowHeight = 24;
    static constexpr int HeaderHeight = 28;

    explicit DBGrid(QWidget* parent = nullptr);

    std::function<void(int row, const QString& field)> onEdit;
    std::function<void()> onCommit;
    std::function<void()> onCancel;
    std::function<void(int row)> onDelete;
    std::function<void(const QString& text)> onEditValue; // every change of the editor's text

    // Replaces what the grid shows; an open editor goes without saving.
    void setContent(const QStringList& fields, const QList<DBColumn>& columns, const QList<DBRow>& rows,
                    bool canEdit);
    // Shows the editor on (row, field) with `value`, or none.
    void setEditing(const std::optional<std::pair<int, QString>>& cell, const QString& value);
    void setEmptyText(const QString& text);

    // The cells' model; the view shows it through HeldItems, whose indexes
    // are the view's (model()).
    DBGridModel* gridModel() const { return m_model; }
    DBEditCell* editor() const { return m_editor; }
    QString emptyText() const { return m_empty; }
    // "Copy value" of a cell (what the context menu runs).
    void copyValue(int row, int column) const;
    // The context menu's entries for a cell ("Copy value", and "Edit" when editable).
    QStringList menuEntries() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void closeEditor();
    void showMenu(const QPoint& pos);
    void layoutSections();

    DBGridModel* m_model;
    QPointer<DBEditCell> m_editor;
    QPersistentModelIndex m_editorAt; // the cell the editor sits in
    QString m_empty;
};
