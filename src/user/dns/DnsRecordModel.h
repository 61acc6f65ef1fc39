#pragma once

#include "core/records/dns/DnsRecords.h"

#include <QAbstractTableModel>

#include <optional>

class DnsModel;

// The rows of the record table's current page as a table model: type, name,
// content, proxy, TTL, and one cell each for the Edit and Delete actions.
// Every cell carries its text for assistive technology; the delegate paints
// them. The name and content cells give their whole text to copy
// (ActionTable::CopyRole). The rows keep the server's order.
class DnsRecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Type, Name, Content, Proxy, Ttl, Edit, Delete, ColumnCount };
    static constexpr int ProxiableRole = Qt::UserRole + 1; // bool
    static constexpr int ProxiedRole = Qt::UserRole + 2;   // bool
    static constexpr int BusyRole = Qt::UserRole + 3;      // bool: its toggle or delete runs
    static constexpr int CopiedRole = Qt::UserRole + 4;    // bool: its content was just copied
    static constexpr int PriorityRole = Qt::UserRole + 5;  // text: the MX priority chip ("" for none)

    explicit DnsRecordModel(DnsModel* model, QObject* parent = nullptr);

    const PGDNSRecord& recordAt(int row) const { return m_rows.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Redraws the marks (copied, busy) without changing the rows.
    void refreshMarks();

private:
    void reload();

    DnsModel* m_model;
    QList<PGDNSRecord> m_rows;
};
