#pragma once

#include "kit/ActionTable.h"

class DnsRecordDelegate;
class DnsRecordModel;
class QTimer;

// The record table: the kit's action table over the page's rows, in the
// server's order. A click on a cell, Return or Space on the current cell, or
// the Press action of assistive technology runs that cell's action (copy the
// content, toggle the proxy, edit, delete) through cellAction(). While a
// record's toggle or delete runs, its busy cells' spinners turn: those cells
// alone are repainted on the spinner's clock, which stops with the last one.
class DnsRecordTable : public ActionTable {
    Q_OBJECT
public:
    DnsRecordTable(DnsRecordModel* model, QWidget* parent = nullptr);
    DnsRecordDelegate* recordDelegate() const { return m_delegate; }

    Action actionOf(const QModelIndex& index) const override;
    // The busy cells' spinners are turning (some record is busy).
    bool isSpinning() const;

signals:
    void cellAction(const QModelIndex& index);

private:
    // The cells whose toggle or delete runs (the page's rows only).
    QModelIndexList busyCells() const;
    void updateSpinning();

    DnsRecordDelegate* m_delegate;
    QTimer* m_spin = nullptr;
};
