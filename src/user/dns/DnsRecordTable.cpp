/*
 * Sets up the columns of the record table, decides which cells can be pressed, and animates the
 * spinners of busy cells. It keeps no busy list of its own: the model's change signals run
 * updateSpinning(), which asks the model through busyCells() and starts or stops a single timer.
 * Presses are passed on as cellAction() for the owner to carry out.
 */
#include "user/dns/DnsRecordTable.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/feedback/Spinner.h"
#include "user/dns/DnsRecordDelegate.h"
#include "user/dns/DnsRecordModel.h"

#include <QHeaderView>
#include <QTimer>

DnsRecordTable::DnsRecordTable(DnsRecordModel* model, QWidget* parent)
    : ActionTable(parent), m_delegate(new DnsRecordDelegate(this))
{
    setItemDelegate(m_delegate);
    // The model must be set before the per-column header calls below, since the header has no
    // sections without it.
    setModel(model);
    ShownText::setAccessibleName(this, QStringLiteral("DNS records"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setBottomGap(2);
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(false);
    h->setFont(PGFont::system(10, QFont::DemiBold));
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setMinimumSectionSize(24);
    // This sets all columns at once, so it has to precede the two Stretch calls or it would undo
    // them. The fixed columns take 70 + 106 + 54 + 30 + 36 = 296 pixels; of a 900 pixel width,
    // Name and Content share the other 604.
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
    // The marks change through dataChanged (a toggle or delete starting or
    // ending) and the rows through a reset.
    connect(model, &QAbstractItemModel::dataChanged, this, &DnsRecordTable::updateSpinning);
    connect(model, &QAbstractItemModel::modelReset, this, &DnsRecordTable::updateSpinning);
    // A toggle or delete may already be running when the table is made.
    updateSpinning();
}

QModelIndexList DnsRecordTable::busyCells() const
{
    QModelIndexList out;
    const QAbstractItemModel* m = model();
    // Only these two columns ever report busy. A record being toggled and deleted at once yields
    // two cells.
    for (int r = 0; m && r < m->rowCount(); ++r)
        for (int column : {int(DnsRecordModel::Proxy), int(DnsRecordModel::Delete)})
            if (m->index(r, column).data(DnsRecordModel::BusyRole).toBool())
                out << m->index(r, column);
    return out;
}

bool DnsRecordTable::isSpinning() const { return m_spin && m_spin->isActive(); }

void DnsRecordTable::updateSpinning()
{
    const bool busy = !busyCells().isEmpty();
    // Model changes are frequent; starting a running timer again would restart its interval and
    // hold back the next step.
    if (busy == isSpinning())
        return;
    // Made on first need. Without a timer isSpinning() is false, so the stop below is reached only
    // when one exists.
    if (!m_spin) {
        m_spin = new QTimer(this);
        m_spin->setInterval(Spinner::StepMs);
        connect(m_spin, &QTimer::timeout, this, [this] {
            // The delegate holds one step for the whole table, so the spinners turn together;
            // after Ticks - 1 it returns to 0.
            m_delegate->setSpinStep((m_delegate->spinStep() + 1) % Spinner::Ticks);
            for (const QModelIndex& cell : busyCells())
                viewport()->update(visualRect(cell));
        });
    }
    if (busy)
        m_spin->start();
    else
        m_spin->stop();
}

ActionTable::Action DnsRecordTable::actionOf(const QModelIndex& index) const
{
    switch (index.column()) {
    case DnsRecordModel::Content:
    case DnsRecordModel::Edit:
    case DnsRecordModel::Delete:
        return Action::Press;
    case DnsRecordModel::Proxy:
        // A record that cannot be proxied offers no press on its Proxy cell.
        return index.data(DnsRecordModel::ProxiableRole).toBool() ? Action::Press : Action::None;
    default:
        return Action::None;
    }
}
