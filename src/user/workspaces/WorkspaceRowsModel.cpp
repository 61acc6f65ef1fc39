/*
 * Holds the lines of the workspace list and turns each new list into the smallest set of model
 * signals it can. setEntries matches old and new lines by key, moves the kept ones into place and
 * reports only those whose content differs; the view and the row delegate then read them through
 * data and entry.
 */
#include "user/workspaces/WorkspaceRowsModel.h"

#include "core/SBRole.h"

namespace {

// What keeps a line over a new list: a workspace its id, a label its text.
QString rowsModelKey(const WorkspaceRowsModel::Entry& e)
{
    using K = WorkspaceRowsModel::Entry::Kind;
    // The prefixes keep a label's text from matching a workspace id. The last three kinds have
    // fixed keys, so a message with new wording keeps its line and counts as changed.
    switch (e.kind) {
    case K::Row: return QStringLiteral("w:") + e.workspace.id;
    case K::Label: return QStringLiteral("l:") + e.text;
    case K::NoMatch: return QStringLiteral("n");
    case K::Error: return QStringLiteral("e");
    case K::Spacer: return QStringLiteral("s");
    }
    return {};
}

} // namespace

void WorkspaceRowsModel::setEntries(QList<Entry> entries)
{
    const QList<int> from = KeptRows::match(
        int(m_entries.size()), int(entries.size()), [this](int i) { return rowsModelKey(m_entries.at(i)); },
        [&](int i) { return rowsModelKey(entries.at(i)); });
    // With no line in common there is nothing to preserve, and a reset is enough.
    if (KeptRows::keepsNone(from)) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
        return;
    }
    // This must come before the exchange: afterwards old and new lines stand at the same
    // positions, so the comparison below can go row by row. A negative origin marks a line that is
    // new and needs no change signal.
    reshapeRows(m_entries, from, [&](int i) { return entries.at(i); });
    const QList<Entry> before = std::exchange(m_entries, std::move(entries));
    KeptRows::changedRuns(
        int(m_entries.size()), [&](int r) { return from.at(r) >= 0 && !(before.at(r) == m_entries.at(r)); },
        [this](int first, int last) { emit dataChanged(index(first), index(last)); });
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
