#pragma once

#include "core/records/billing/BillingRecords.h"
#include "kit/PaintedItems.h"

#include <QWidget>

#include <functional>
#include <optional>

class PGBusy;

// The invoices of the account as rows of one height, painted (an account
// gathers invoices for as long as it pays): the number, the date and what was
// invoiced, the amount, and a download button per row. Mouse, keyboard (up,
// down, Return or Space) and assistive technology reach the same download.
class InvoiceList : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    static constexpr int RowHeight = 47;

    explicit InvoiceList(std::function<void(const PGInvoices::I&)> download, QWidget* parent = nullptr);
    void setInvoices(const QList<PGInvoices::I>& invoices);
    // The invoice whose PDF is downloading shows a spinner in place of its button.
    void setBusy(const std::optional<QString>& id);
    // The download button of a row, in this widget's coordinates.
    QRect buttonRect(int row) const;
    int currentRow() const { return m_current; }
    QSize sizeHint() const override;

    int paintedCount() const override;
    Item paintedItem(int index) const override;
    void paintedAction(int index, const QString& action) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void activate(int row);
    void placeBusy();
    int rowAt(const QPoint& p) const;

    std::function<void(const PGInvoices::I&)> m_download;
    QList<PGInvoices::I> m_invoices;
    std::optional<QString> m_busyId;
    PGBusy* m_busy;
    int m_current = 0;
};
