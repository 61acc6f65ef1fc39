#pragma once

#include "kit/TableCells.h"

// Paints the record table's cells with the kit's cells and symbols: the
// type badge, the name, the content with its MX priority chip and copy mark,
// the proxy pill, the TTL and the Edit and Delete symbols; a record whose
// toggle or delete runs shows the kit's spinner, at the step its table sets.
// Rows are dimmed while the records reload.
class DnsRecordDelegate : public TableCells {
    Q_OBJECT
public:
    static constexpr int RowHeight = 34;
    using TableCells::TableCells;

    void setDimmed(bool dimmed) { m_dimmed = dimmed; }
    // The step the busy cells' spinners are drawn at (kit Spinner steps).
    void setSpinStep(int step) { m_spinStep = step; }
    int spinStep() const { return m_spinStep; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_dimmed = false;
    int m_spinStep = 0;
};
