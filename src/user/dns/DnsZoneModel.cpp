/*
 * Turns the zones in the DNS model's state into list rows, kept as a snapshot that data() reads
 * instead of the live state. The snapshot moves only in reload(), which has to run after a state
 * change and picks the cheapest answer: nothing, a repaint or a full reset.
 */
#include "user/dns/DnsZoneModel.h"

#include "kit/ShownText.h"

#include "core/dns/DnsModel.h"
#include "kit/feedback/PlainTip.h"

DnsZoneModel::DnsZoneModel(DnsModel* model, QObject* parent) : QAbstractListModel(parent), m_model(model)
{
    reload();
}

void DnsZoneModel::reload()
{
    const DnsModel::State& s = m_model->state();
    const std::optional<QString> active = s.activeZone ? std::optional(s.activeZone->id) : std::nullopt;
    const bool two = s.accounts.size() >= 2;
    // The page renders on every change of its state: the zones are filtered
    // (and compared) again only when the list or the filter did change.
    const bool sameSource = s.zones.constData() == m_source.constData() && s.zones.size() == m_source.size()
                            && s.zoneFilter == m_sourceFilter;
    const QList<PGCFZone> rows = sameSource ? m_rows : m_model->shownZones();
    // Holding this copy shares the list's buffer, so a later edit of the state's list has to
    // detach to another address. That is why an equal pointer and size can stand for equal zones.
    m_source = s.zones;
    m_sourceFilter = s.zoneFilter;
    // When only the active zone moved, a repaint is enough; a reset would drop the view's
    // selection and current row. An empty list has no first or last index to signal.
    if (rows == m_rows && two == m_twoAccounts) {
        if (active != m_activeId) {
            m_activeId = active;
            if (!m_rows.isEmpty())
                emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        }
        return;
    }
    beginResetModel();
    m_rows = rows;
    m_activeId = active;
    m_twoAccounts = two;
    endResetModel();
}

int DnsZoneModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant DnsZoneModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PGCFZone& z = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return z.name;
    case Qt::AccessibleTextRole: {
        QString t = z.name;
        if (m_twoAccounts && z.accountLabel)
            t += QStringLiteral(", ") + *z.accountLabel;
        t += QStringLiteral(", ") + z.status.value_or(QStringLiteral("no status"));
        if (m_activeId == z.id)
            t += QStringLiteral(", selected");
        return ShownText::spoken(t);
    }
    case Qt::ToolTipRole: return plainTip(z.status.value_or(QString()));
    // With no active zone the optional is empty and equals no id, so no row is active.
    case ActiveRole: return m_activeId == z.id;
    case AccountRole: return m_twoAccounts ? QVariant(z.accountLabel.value_or(QString())) : QVariant();
    case StatusRole: return z.status.value_or(QString());
    default: return {};
    }
}
