#pragma once

#include <QStyledItemDelegate>

// Paints a zone row: the globe, the name (with its account under it while
// two or more accounts are connected) and the status dot; the active row has
// a faint fill and a brand bar along its leading edge.
class DnsZoneDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 36;
    static constexpr int TwoLineHeight = 40;
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
