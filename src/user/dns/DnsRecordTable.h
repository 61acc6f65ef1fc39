#pragma once

#include <QTableView>

class DnsRecordDelegate;
class DnsRecordModel;

// The record table: a sortable table view over the page's rows. A click on a
// cell, or Return or Space on the current cell, runs that cell's action (copy
// the content, toggle the proxy, edit, delete) through cellAction().
class DnsRecordTable : public QTableView {
    Q_OBJECT
public:
    DnsRecordTable(DnsRecordModel* model, QWidget* parent = nullptr);
    DnsRecordDelegate* recordDelegate() const { return m_delegate; }
    // Fits the height to the rows, so the page scrolls as a whole.
    void fitHeight();

signals:
    void cellAction(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    DnsRecordDelegate* m_delegate;
};
