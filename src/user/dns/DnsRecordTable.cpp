#include "user/dns/DnsRecordTable.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/dns/DnsRecordDelegate.h"
#include "user/dns/DnsRecordModel.h"

#include <QHeaderView>
#include <QKeyEvent>

DnsRecordTable::DnsRecordTable(DnsRecordModel* model, QWidget* parent)
    : QTableView(parent), m_delegate(new DnsRecordDelegate(this))
{
    setModel(model);
    setItemDelegate(m_delegate);
    setAccessibleName(QStringLiteral("DNS records"));
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(DnsRecordDelegate::RowHeight);
    QHeaderView* h = horizontalHeader();
    h->setSortIndicatorShown(true);
    h->setSortIndicator(-1, Qt::AscendingOrder); // the server's order until a heading is chosen
    h->setSectionsClickable(true);
    setSortingEnabled(true);
    h->setHighlightSections(false);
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
    setStyleSheet(QStringLiteral("QTableView { background: transparent; border: none; }"
                                 "QHeaderView::section { background: transparent; color: %1; border: none;"
                                 " border-bottom: 1px solid %2; padding-left: 5px; }"
                                 "QHeaderView::section:first { padding-left: 14px; }")
                      .arg(Theme::faint().name(), Theme::border().name()));
    Theme::setRole(viewport(), QPalette::Base, Theme::surface());
    connect(this, &QAbstractItemView::clicked, this, &DnsRecordTable::cellAction);
    connect(model, &QAbstractItemModel::modelReset, this, &DnsRecordTable::fitHeight);
    fitHeight();
}

void DnsRecordTable::fitHeight()
{
    const int rows = model() ? model()->rowCount() : 0;
    setFixedHeight(horizontalHeader()->height() + rows * DnsRecordDelegate::RowHeight + 2);
}

void DnsRecordTable::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && currentIndex().isValid()) {
        emit cellAction(currentIndex());
        return;
    }
    QTableView::keyPressEvent(event);
}
