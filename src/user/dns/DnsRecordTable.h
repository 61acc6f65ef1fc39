#pragma once

#include "kit/ActionTable.h"

class DnsRecordDelegate;
class DnsRecordModel;

// The record table: the kit's action table over the page's rows, in the
// server's order. A click on a cell, Return or Space on the current cell, or
// the Press action of assistive technology runs that cell's action (copy the
// content, toggle the proxy, edit, delete) through cellAction().
class DnsRecordTable : public ActionTable {
    Q_OBJECT
public:
    DnsRecordTable(DnsRecordModel* model, QWidget* parent = nullptr);
    DnsRecordDelegate* recordDelegate() const { return m_delegate; }

    Action actionOf(const QModelIndex& index) const override;

signals:
    void cellAction(const QModelIndex& index);

private:
    DnsRecordDelegate* m_delegate;
};
