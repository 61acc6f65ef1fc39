#include "user/dns/DnsRecordTable.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/dns/DnsRecordDelegate.h"
#include "user/dns/DnsRecordModel.h"

#include <QHeaderView>

DnsRecordTable::DnsRecordTable(DnsRecordModel* model, QWidget* parent)
    : ActionTable(parent), m_delegate(new DnsRecordDelegate(this))
{
    setItemDelegate(m_delegate);
    setModel(model);
    setAccessibleName(QStringLiteral("DNS records"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setBottomGap(2);
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(false);
    h->setFont(PGFont::system(10, QFont::DemiBold));
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setMinimumSectionSize(24);
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setSectionResizeMode(DnsRecordModel::Name, QHeaderView::Stretch);
    h->setSectionResizeMode(DnsRecordModel::Content, QHeaderView::Stretch);
    h->resizeSection(DnsRecordModel::Type, 70);
    h->resizeSection(DnsRecordModel::Proxy, 106);
    h->resizeSection(DnsRecordModel::Ttl, 54);
    h->resizeSection(DnsRecordModel::Edit, 30);
    h->resizeSection(DnsRecordModel::Delete, 36);
    h->setFixedHeight(28);
    Look look;
    look.headerText = Theme::faint();
    look.headerLine = Theme::border();
    look.headerPadding = QMargins(5, 0, 0, 0);
    look.firstHeaderPadLeft = 14;
    applyLook(this, look);
    Theme::setRole(viewport(), QPalette::Base, Theme::surface());
    setBaseRowHeight(DnsRecordDelegate::RowHeight);
    connect(this, &ActionTable::pressed, this, &DnsRecordTable::cellAction);
}

ActionTable::Action DnsRecordTable::actionOf(const QModelIndex& index) const
{
    switch (index.column()) {
    case DnsRecordModel::Content:
    case DnsRecordModel::Edit:
    case DnsRecordModel::Delete:
        return Action::Press;
    case DnsRecordModel::Proxy:
        return index.data(DnsRecordModel::ProxiableRole).toBool() ? Action::Press : Action::None;
    default:
        return Action::None;
    }
}
