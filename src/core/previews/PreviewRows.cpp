/*
 * Feeds the preview list to a Qt view while keeping rows, and with them the selection, across
 * reloads. lines() prepares the rows without touching the model, and setLines() then matches them
 * to the current ones by preview id and signals only what differs. Each change to m_lines ends in
 * reindex(), because rowOf() answers from that index.
 */
#include "core/previews/PreviewRows.h"

#include "core/Fmt.h"

#include <utility>

QList<PreviewRows::Line> PreviewRows::lines(const QList<SCPreview>& previews)
{
    QList<Line> out;
    out.reserve(previews.size());
    for (const SCPreview& p : previews)
        out.append({p, PreviewsModel::items(p), Fmt::date(p.expiresAt)});
    return out;
}

int PreviewRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

QVariant PreviewRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size() || role != Qt::DisplayRole)
        return {};
    return PreviewsModel::title(m_lines.at(index.row()).preview);
}

// Walks upwards so that the lowest row is inserted last and wins: with one PR number in rows 1 and
// 4, the index holds 1.
void PreviewRows::reindex()
{
    m_index.clear();
    m_index.reserve(m_lines.size());
    // The first row of a PR number answers for it.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i)
        m_index.insert(m_lines.at(i).preview.prNumber, i);
}

void PreviewRows::setLines(const QList<Line>& lines)
{
    const QList<int> from = KeptRows::match(
        int(m_lines.size()), int(lines.size()), [this](int i) -> const QString& { return m_lines.at(i).preview.id; },
        [&lines](int i) -> const QString& { return lines.at(i).preview.id; });
    // With no row to keep a reset is enough, and going from empty to empty emits nothing.
    if (KeptRows::keepsNone(from)) {
        if (m_lines.isEmpty() && lines.isEmpty())
            return;
        beginResetModel();
        m_lines = lines;
        reindex();
        endResetModel();
        return;
    }
    reshapeRows(m_lines, from, [&lines](int i) { return lines.at(i); });
    // The old rows are compared with the new ones by position, which relies on reshapeRows()
    // having already brought m_lines to the new length and order.
    const QList<Line> was = std::exchange(m_lines, lines);
    reindex();
    KeptRows::changedRuns(
        int(m_lines.size()), [&](int i) { return !(was.at(i) == m_lines.at(i)); },
        [this](int first, int last) { emit dataChanged(this->index(first), this->index(last)); });
}

void PreviewRows::removePr(qint64 prNumber)
{
    // Going backwards, a removal does not shift the rows still to be visited.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i) {
        if (m_lines.at(i).preview.prNumber != prNumber)
            continue;
        beginRemoveRows({}, i, i);
        m_lines.removeAt(i);
        endRemoveRows();
    }
    reindex();
}
