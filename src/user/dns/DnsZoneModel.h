#pragma once

#include "core/records/dns/DnsRecords.h"

#include <QAbstractListModel>

class DnsModel;

// The zones the filter lets through, in the server's order, as a list model
// for the zone column. The delegate paints each row; the text role carries
// the zone's name, its account and its status for assistive technology.
class DnsZoneModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int ActiveRole = Qt::UserRole + 1;  // bool
    static constexpr int AccountRole = Qt::UserRole + 2; // text, or invalid when one account is connected
    static constexpr int StatusRole = Qt::UserRole + 3;  // text ("" when none)

    explicit DnsZoneModel(DnsModel* model, QObject* parent = nullptr);

    const PGCFZone& zoneAt(int row) const { return m_rows.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Takes the model's zones again (rows reset only when they changed).
    void reload();

private:
    DnsModel* m_model;
    QList<PGCFZone> m_rows;
    QList<PGCFZone> m_source; // the model's zones the rows were taken from (shared)
    QString m_sourceFilter;   // and the filter they went through
    std::optional<QString> m_activeId;
    bool m_twoAccounts = false;
};
