#pragma once

#include "core/records/servicecore/SCUsageDashboard.h"
#include "kit/frames/Card.h"

#include <QAbstractTableModel>

class ActionTable;
class Label;

// The billing card's line items as a table model: the server's list, so the
// card shows them in the kit's table (the rows in view painted). A dashboard
// of as many items as before changes their cells in place, so the table
// keeps its row and scroll over a poll.
class UsageItems : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Item, Usage, Unit, Amount, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void setItems(const QList<SCUsageDashboard::Item>& items);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<SCUsageDashboard::Item> m_items;
};

// "Billing & Cost Breakdown": the period's totals and the server's line items.
class UsageBillingCard : public Card {
    Q_OBJECT
public:
    explicit UsageBillingCard(QWidget* parent = nullptr);

    void show(const SCUsageDashboard& d);
    QString minutes() const;
    QString accrued() const;
    QString projected() const;
    int itemRows() const;
    // The text of a cell (row 0 is the header).
    QString cellText(int row, int column) const;
    ActionTable* table() const { return m_table; }

private:
    Label* m_minutes;
    Label* m_accrued;
    Label* m_projected;
    UsageItems* m_items;
    ActionTable* m_table;
};
