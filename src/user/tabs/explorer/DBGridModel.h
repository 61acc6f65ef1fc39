#pragma once

#include "core/database/DBCell.h"
#include "core/records/database/DBColumn.h"

#include <QAbstractTableModel>
#include <QStringList>

// The rows a DBGrid shows: one column per field (after a delete gutter when
// rows can be edited), one row per row. Cells give their display text; the
// header gives the field name, the column's type and its key mark.
class DBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        NullRole = Qt::UserRole + 1, // bool: the cell holds null
        CopyRole,                    // QString: what "Copy value" copies
        TypeRole,                    // header: the column's type ("" when unknown)
        KeyRole,                     // header: the column is part of the primary key
        GutterRole,                  // bool: the delete gutter's column
    };

    // A cell shows at most this many characters (then "…"): a value of
    // megabytes is never laid out as text. Editing, copying and saving use
    // the whole value (CopyRole, cellAt).
    static constexpr qsizetype DisplayLimit = 1000;
    // The display text of a cell, cut to DisplayLimit at a character boundary.
    static QString displayText(const DBCell& cell);

    explicit DBGridModel(QObject* parent = nullptr);

    void setContent(const QStringList& fields, const QList<DBColumn>& columns, const QList<DBRow>& rows,
                    bool canEdit);

    const QStringList& fields() const { return m_fields; }
    const QList<DBRow>& rows() const { return m_rows; }
    bool canEdit() const { return m_canEdit; }
    // The view column of a field (-1 when none), and the field of a column
    // ("" for the gutter).
    int columnOf(const QString& field) const;
    QString fieldAt(int column) const;
    DBCell cellAt(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const DBColumn* column(const QString& field) const;

    QStringList m_fields;
    QList<DBColumn> m_columns;
    QList<DBRow> m_rows;
    bool m_canEdit = false;
};
