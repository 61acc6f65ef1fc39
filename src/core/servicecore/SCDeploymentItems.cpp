#include "core/servicecore/SCDeploymentItems.h"

#include "core/API.h"
#include "core/servicecore/SCDeploymentsModel.h"

#include <utility>

SCDeploymentItems::SCDeploymentItems(QObject* parent) : KeptRowsModel<QAbstractListModel>(parent) {}

void SCDeploymentItems::setList(const QList<SCDeployment>& list)
{
    const int count = int(list.size());
    const QList<int> from = KeptRows::match(
        int(m_rows.size()), count, [&](int i) { return m_rows.at(i).id; }, [&](int i) { return list.at(i).id; });
    if (KeptRows::keepsNone(from)) {
        // Nothing kept (the first load, another filter): one reset, not a
        // removal and an insertion of thousands of rows.
        beginResetModel();
        API::dropAside(std::exchange(m_rows, list));
        reindex();
        endResetModel();
        return;
    }
    reshapeRows(m_rows, from, [&](int i) { return list.at(i); });
    // The kept rows take the reload's values; those that differ change.
    QList<bool> differs(count, false);
    for (int i = 0; i < count; ++i)
        differs[i] = from.at(i) >= 0 && !(m_rows.at(i) == list.at(i));
    // The rows now hold what `list` holds: share its storage rather than keep
    // a second copy of every deployment; the list they held is freed on a
    // worker thread (thousands of records).
    API::dropAside(std::exchange(m_rows, list));
    reindex();
    KeptRows::changedRuns(count, [&](int i) { return differs.at(i); },
                          [this](int first, int last) { emit dataChanged(index(first), index(last)); });
}

void SCDeploymentItems::setBusy(const QSet<QString>& ids)
{
    if (ids == m_busy)
        return;
    // The ids that started or stopped being busy.
    QSet<QString> changed = ids;
    changed.unite(m_busy);
    changed.subtract(QSet<QString>(ids).intersect(m_busy));
    m_busy = ids;
    KeptRows::changedRuns(int(m_rows.size()), [&](int i) { return changed.contains(m_rows.at(i).id); },
                          [this](int first, int last) { emit dataChanged(index(first), index(last), {BusyRole}); });
}

void SCDeploymentItems::reindex()
{
    m_index.clear();
    m_index.reserve(m_rows.size());
    // From the last row up: an id sent twice keeps its first row.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i)
        m_index.insert(m_rows.at(i).id, i);
}

int SCDeploymentItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SCDeploymentItems::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SCDeployment& d = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return SCDeploymentsModel::shownLine(d.commitMessage.value_or(QStringLiteral("Deployment")));
    case IdRole:
        return d.id;
    case BusyRole:
        return m_busy.contains(d.id);
    default:
        return {};
    }
}
