#pragma once

#include "core/records/billing/BillingRecords.h"
#include "kit/PaintedRows.h"

#include <functional>
#include <optional>

// The invoices of the account as rows of one height, painted (the kit's
// PaintedRows; an account gathers invoices for as long as it pays): the
// number, the date and what was invoiced, the amount, and a download button
// per row. Mouse, keyboard (up, down, Return or Space) and assistive
// technology reach the same download.
class InvoiceList : public PaintedRows {
    Q_OBJECT
public:
    static constexpr int RowHeight = 47;

    explicit InvoiceList(std::function<void(const PGInvoices::I&)> download, QWidget* parent = nullptr);
    void setInvoices(const QList<PGInvoices::I>& invoices);
    // The invoice whose PDF is downloading shows the kit's spinner in place of its button.
    void setBusy(const std::optional<QString>& id);
    std::optional<QString> busy() const { return m_busyId; }
    // The download button of a row, in this widget's coordinates.
    QRect buttonRect(int row) const;

protected:
    int rowCount() const override { return int(m_invoices.size()); }
    int rowHeight(int) const override { return RowHeight; }
    QList<Part> partsOf(int row, int width) const override;
    int partCount(int) const override { return 1; }
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

private:
    std::function<void(const PGInvoices::I&)> m_download;
    QList<PGInvoices::I> m_invoices;
    std::optional<QString> m_busyId;
};
