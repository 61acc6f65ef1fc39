#include "user/workspaces/WorkspaceRowsModel.h"

#include "core/SBRole.h"

void WorkspaceRowsModel::setEntries(QList<Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

const WorkspaceRowsModel::Entry* WorkspaceRowsModel::entry(int row) const
{
    if (row < 0 || row >= m_entries.size())
        return nullptr;
    return &m_entries.at(row);
}

int WorkspaceRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant WorkspaceRowsModel::data(const QModelIndex& index, int role) const
{
    const Entry* e = entry(index.row());
    if (!e || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (e->kind == Entry::Kind::Row)
            return e->workspace.name;
        if (e->kind == Entry::Kind::Label)
            return e->text.toUpper();
        return e->text;
    case Qt::AccessibleDescriptionRole:
        if (e->kind == Entry::Kind::Row)
            return SBRole::describe(e->workspace);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags WorkspaceRowsModel::flags(const QModelIndex& index) const
{
    const Entry* e = entry(index.row());
    if (!e)
        return Qt::NoItemFlags;
    return e->kind == Entry::Kind::Row ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
