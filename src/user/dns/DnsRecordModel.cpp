/*
 * Keeps a copy of DnsModel's current page of records and answers the table's questions about it,
 * cell by cell. The recordsChanged signal runs reload(), which either resets the rows or reports
 * just the ones that differ. The busy and copied marks are not stored here: data() reads them from
 * DnsModel's state at the moment it is asked, so a change in them reaches a view only after
 * refreshMarks() announces it.
 */
#include "user/dns/DnsRecordModel.h"

#include "core/dns/DnsModel.h"
#include "core/dns/DnsRules.h"
#include "kit/ActionTable.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"

#include <algorithm>
#include <utility>

DnsRecordModel::DnsRecordModel(DnsModel* model, QObject* parent) : QAbstractTableModel(parent), m_model(model)
{
    connect(model, &DnsModel::recordsChanged, this, &DnsRecordModel::reload);
    // The signal covers later changes only; records that are already loaded are picked up here.
    reload();
}

void DnsRecordModel::reload()
{
    QList<PGDNSRecord> rows = m_model->pageRecords();
    // Ids are compared place by place, so the same records in another order (a, b against b, a)
    // count as different and cause a reset. The sizes must be compared first, because std::equal
    // reads m_rows for as long as the new list lasts.
    const bool sameRecords = rows.size() == m_rows.size()
                             && std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                           [](const PGDNSRecord& a, const PGDNSRecord& b) { return a.id == b.id; });
    if (!sameRecords) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    // The same records in the same places (a zone read again): only the rows
    // that changed are redrawn; the view keeps its current row, selection and
    // scroll position.
    const QList<PGDNSRecord> before = std::exchange(m_rows, std::move(rows));
    // The new rows are already in place when the signals go out, so a view that reads back through
    // data() gets the new values. With three rows of which the second differs, one signal goes
    // out, for row 1, columns 0 to 6.
    for (int i = 0; i < m_rows.size(); ++i)
        if (!(m_rows.at(i) == before.at(i)))
            emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
}

void DnsRecordModel::refreshMarks()
{
    // An empty page has no last row to name (it would be row -1). Otherwise the whole page is
    // reported, since the model does not remember which row carried a mark before.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

// A valid parent is a cell, and cells of a flat table have no children.
int DnsRecordModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int DnsRecordModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant DnsRecordModel::data(const QModelIndex& index, int role) const
{
    // An index kept from a longer page may point past the end of the current rows.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PGDNSRecord& r = m_rows.at(index.row());
    const DnsModel::State& s = m_model->state();
    const bool proxiable = DnsRules::proxyable(r.type);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Type: return r.type;
        case Name: return r.name;
        // The part a cell shows, decoded per row drawn (the table is paged);
        // copying takes the whole record's content (DnsModel::copyContent).
        case Content: return r.content.shown(Qt::ElideMiddle);
        // The type is tested first, so a record that cannot be proxied shows a dash whatever its
        // proxied flag says.
        case Proxy: return proxiable ? (r.isProxied() ? QStringLiteral("Proxied") : QStringLiteral("DNS only")) : QStringLiteral("\u2014");
        case Ttl: return DnsRules::ttlLabel(r.ttlOrAuto());
        case Edit: return QStringLiteral("Edit");
        case Delete: return QStringLiteral("Delete");
        }
        return {};
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case Content: {
            QString t = r.content.shown(Qt::ElideRight);
            // The test is for a priority being present, not for its value, so an MX record with
            // priority 0 is still read out as ", priority 0".
            if (r.type == QLatin1String("MX") && r.priority)
                t += QStringLiteral(", priority ") + QString::number(*r.priority);
            return t + QStringLiteral(" (press Return to copy)");
        }
        case Proxy:
            return proxiable ? data(index, Qt::DisplayRole).toString() + QStringLiteral(" (press Return to toggle the Cloudflare proxy)")
                             : QStringLiteral("Cannot be proxied");
        case Edit: return QStringLiteral("Edit ") + r.type + QStringLiteral(" record ") + r.name;
        case Delete: return QStringLiteral("Delete ") + r.type + QStringLiteral(" record ") + r.name;
        default: return data(index, Qt::DisplayRole);
        }
    case Qt::AccessibleDescriptionRole:
        // The copy mark, announced while it shows.
        return index.column() == Content && s.copied == r.id ? QVariant(QStringLiteral("Copied")) : QVariant();
    case Qt::ToolTipRole:
        switch (index.column()) {
        case Name: return plainTip(r.name);
        case Content: return plainTip(QStringLiteral("Copy"));
        case Proxy:
            if (!proxiable)
                return QVariant();
            return plainTip(QStringLiteral("Toggle Cloudflare proxy"));
        case Edit: return plainTip(QStringLiteral("Edit"));
        case Delete: return plainTip(QStringLiteral("Delete"));
        }
        return {};
    case ActionTable::CopyRole:
        // Ctrl+C copies the whole text, as the content's own copy does
        // (DnsModel::copyContent), never the slice a cell shows.
        switch (index.column()) {
        case Name: return r.name;
        case Content: return r.content.toString();
        }
        return {};
    case ProxiableRole: return proxiable;
    case ProxiedRole: return r.isProxied();
    case BusyRole:
        // Toggle and delete are tracked by separate ids, so a running toggle marks the Proxy cell
        // alone and a running delete the Delete cell alone.
        if (index.column() == Proxy)
            return s.togglingId == r.id;
        if (index.column() == Delete)
            return s.deletingId == r.id;
        return false;
    // The same state field can hold DnsModel::ExportKey, which DnsRecordPane looks for on its menu
    // button.
    case CopiedRole: return s.copied == r.id;
    case PriorityRole:
        return r.type == QLatin1String("MX") && r.priority ? QString::number(*r.priority) : QString();
    default: return {};
    }
}

QVariant DnsRecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Headings in small capitals, as the page kit draws them.
    static const char* const titles[] = {"TYPE", "NAME", "CONTENT", "PROXY", "TTL", "", ""};
    // The titles are indexed by Column, so their order must follow the enum, and the bounds check
    // keeps the lookup inside the array. The two action columns have blank headings and get their
    // spoken names from the accessible role below.
    if (role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromLatin1(titles[section]);
    if (role == Qt::AccessibleTextRole && section == Edit)
        return QStringLiteral("Edit");
    if (role == Qt::AccessibleTextRole && section == Delete)
        return QStringLiteral("Delete");
    return {};
}

Qt::ItemFlags DnsRecordModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

