/*
 * Serves a list of variables to a view and, when a new list arrives, compares identities to find
 * the rows that carry over. Those rows are kept and signalled only where their contents differ,
 * while a list that shares nothing with the old one resets the model.
 */
#include "core/serviceconfig/VariablesRows.h"

#include <utility>

int VariablesRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_vars.size()); }

QVariant VariablesRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_vars.size() || role != Qt::DisplayRole)
        return {};
    return m_vars.at(index.row()).key;
}

int VariablesRows::rowOfKey(const QString& key) const
{
    for (int i = 0; i < m_vars.size(); ++i)
        if (m_vars.at(i).key == key)
            return i;
    return -1;
}

void VariablesRows::setVars(const QList<SFEnvVar>& vars)
{
    QStringList before;
    QStringList after;
    before.reserve(m_vars.size());
    after.reserve(vars.size());
    for (const SFEnvVar& v : std::as_const(m_vars))
        before << v.identity();
    for (const SFEnvVar& v : vars)
        after << v.identity();
    const QList<int> from = KeptRows::match(
        int(before.size()), int(after.size()), [&before](int i) -> const QString& { return before.at(i); },
        [&after](int i) -> const QString& { return after.at(i); });
    if (KeptRows::keepsNone(from)) {
        // Going from empty to empty changes nothing, so no reset is signalled.
        if (m_vars.isEmpty() && vars.isEmpty())
            return;
        beginResetModel();
        m_vars = vars;
        endResetModel();
        return;
    }
    reshapeRows(m_vars, from, [&vars](int i) { return vars.at(i); });
    // After the reshape both lists have the same length and order, so they compare by index.
    // Inserted rows already hold the new values, which leaves only kept rows with other contents
    // to signal.
    const QList<SFEnvVar> was = std::exchange(m_vars, vars);
    KeptRows::changedRuns(
        int(m_vars.size()), [&](int i) { return !(was.at(i) == m_vars.at(i)); },
        [this](int first, int last) { emit dataChanged(index(first), index(last)); });
}
