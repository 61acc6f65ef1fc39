#pragma once

#include <QStyledItemDelegate>

// Paints the record table's cells: the type badge, the name, the content
// with its MX priority chip and copy mark, the proxy pill, the TTL and the
// Edit and Delete symbols. Rows are dimmed while the records reload.
class DnsRecordDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 34;
    using QStyledItemDelegate::QStyledItemDelegate;

    void setDimmed(bool dimmed) { m_dimmed = dimmed; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_dimmed = false;
};
