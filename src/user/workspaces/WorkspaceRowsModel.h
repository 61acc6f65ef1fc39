#pragma once

#include "core/KeptRows.h"
#include "core/records/Workspace.h"

#include <QAbstractListModel>
#include <QList>

// The lines of the switcher's workspace list: section labels, workspace rows,
// the no-match line, the error line and the bottom inset. A new list changes
// the lines in place (a workspace row is kept by its id, a label by its
// text), so the view keeps its current row, selection and scroll.
class WorkspaceRowsModel : public KeptRowsModel<QAbstractListModel> {
    Q_OBJECT
public:
    struct Entry {
        enum class Kind { Label, Row, NoMatch, Error, Spacer };
        Kind kind = Kind::Row;
        QString text;        // Label, NoMatch, Error
        Workspace workspace; // Row
        bool pinned = false; // Row: effective pin state
        bool active = false; // Row: the current workspace
        bool operator==(const Entry&) const = default;
    };

    using KeptRowsModel::KeptRowsModel;

    void setEntries(QList<Entry> entries);
    const QList<Entry>& entries() const { return m_entries; }
    const Entry* entry(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<Entry> m_entries;
};
