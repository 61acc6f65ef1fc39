/*
 * Shows a billing period's minutes, two totals and a table of line items. The card's constructor
 * builds the labels and connects the table to a UsageItems model; show then writes the totals into
 * the labels and hands the items to the model, which tells the table what changed. The table asks
 * the model for text, colour, font and alignment cell by cell, so the rows need no widgets of
 * their own. The remaining getters read from the labels and the model.
 */
#include "user/tabs/servicecore/UsageBillingCard.h"

#include "kit/ActionTable.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "user/tabs/servicecore/SC.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

} // namespace

UsageBillingCard::UsageBillingCard(QWidget* parent)
    : Card(std::nullopt, 14, parent), m_minutes(Label::plain({}, PGFont::system(10), Theme::faint(), this))
{
    auto* head = new QHBoxLayout;
    head->addWidget(Label::plain(QStringLiteral("Billing & Cost Breakdown"), PGFont::system(13, QFont::DemiBold), Theme::text(), this));
    head->addStretch(1);
    head->addWidget(m_minutes);
    body()->addLayout(head);

    QFont amount = PGFont::system(16, QFont::Bold);
    // The value parameter is a reference to the member pointer, so each call both builds a column
    // and sets m_accrued or m_projected, which show later writes to. The caption and the note are
    // fixed here and need no member.
    auto column = [&](const QString& caption, Label*& value, const QString& note) {
        auto* col = new QVBoxLayout;
        col->setSpacing(1);
        col->addWidget(Label::plain(caption, PGFont::system(10), Theme::faint(), this));
        value = Label::plain({}, amount, Theme::text(), this);
        col->addWidget(value);
        col->addWidget(Label::plain(note, PGFont::system(10), Theme::faint(), this));
        return col;
    };
    auto* totals = new QHBoxLayout;
    totals->setSpacing(28);
    totals->addLayout(column(QStringLiteral("Total Accrued"), m_accrued, QStringLiteral("This billing period")));
    totals->addLayout(column(QStringLiteral("Projected EOM"), m_projected, QStringLiteral("Based on current usage")));
    totals->addStretch(1);
    body()->addLayout(totals);

    // The line items are the server's list: the kit's table, the rows in
    // view painted, a dozen in sight and the rest scrolled to.
    m_items = new UsageItems(this);
    m_table = new ActionTable(this);
    m_table->setModel(m_items);
    ActionTable::Look look;
    look.text = Theme::text();
    look.cellPadding = QMargins(0, 0, 10, 0);
    look.rowLine = Theme::border();
    look.headerText = Theme::faint();
    look.headerLine = Theme::border();
    ActionTable::applyLook(m_table, look);
    m_table->setBaseRowHeight(24);
    // Stretch makes the four columns share the table's width, whatever the length of their texts.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setMaxVisibleRows(12);
    ShownText::setAccessibleName(m_table, QStringLiteral("Cost breakdown"));
    body()->addWidget(m_table);
}

void UsageBillingCard::show(const SCUsageDashboard& d)
{
    // A dashboard without billing counts as an empty record: it shows 0 minutes and passes an
    // empty list on, which clears the rows of an earlier dashboard.
    const auto b = d.billing.value_or(SCUsageDashboard::Billing{});
    m_minutes->setText(QStringLiteral("Minutes used: ") + SC::num(b.minutesUsed.value_or(0)));
    m_accrued->setText(SC::money(b.totalAccrued, 6));
    m_projected->setText(SC::money(b.projectedEOM, 2));
    m_items->setItems(b.items.value_or(QList<SCUsageDashboard::Item>{}));
}

int UsageBillingCard::itemRows() const { return m_items->rowCount(); }

QString UsageBillingCard::minutes() const { return m_minutes->text(); }
QString UsageBillingCard::accrued() const { return m_accrued->text(); }
QString UsageBillingCard::projected() const { return m_projected->text(); }

QString UsageBillingCard::cellText(int row, int column) const
{
    // Row 0 is the header, so item rows are shifted by one: row 1 reads item 0. A row or column
    // out of range gives an invalid index or an empty header value, and so an empty string.
    if (row == 0)
        return m_items->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return m_items->data(m_items->index(row - 1, column), Qt::DisplayRole).toString();
}

void UsageItems::setItems(const QList<SCUsageDashboard::Item>& items)
{
    // Equal lists send no signal, so an unchanged poll repaints nothing. Two empty lists also end
    // here, which leaves at least one row for the branch below.
    if (items == m_items)
        return;
    if (items.size() == m_items.size()) {
        m_items = items;
        // Sent after the assignment, because views read the new values back through data. With 5
        // items the range runs from cell (0, 0) to cell (4, 3).
        emit dataChanged(index(0, 0), index(int(m_items.size()) - 1, ColumnCount - 1));
        return;
    }
    // Another number of rows is announced as a reset. The list has to change between the two
    // calls, so that views drop their old indexes before they read the new rows.
    beginResetModel();
    m_items = items;
    endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children, so both counts are 0
// for it.
int UsageItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_items.size()); }
int UsageItems::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant UsageItems::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const SCUsageDashboard::Item& it = m_items.at(index.row());
    // Gives the cell's full text for both the display and the copy role. Absent fields become
    // empty strings, and the default case is the Amount column.
    const auto whole = [&]() -> QString {
        switch (index.column()) {
        case Item:
            return it.item.value_or(QString());
        case Usage:
            return it.usage.value_or(QString());
        case Unit:
            return it.unit.value_or(QString());
        default:
            return SC::money(it.amount, 6);
        }
    };
    // What is displayed or read out passes through ShownText::held, while a copy takes the full
    // text as it is.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return ShownText::held(whole());
    if (role == ActionTable::CopyRole)
        return whole();
    if (role == Qt::ForegroundRole)
        return index.column() == Item || index.column() == Amount ? Theme::text()
               : index.column() == Usage                          ? Theme::muted()
                                                                  : Theme::faint();
    // Relies on the enum's order: Unit and Amount, the last two columns, get the monospaced font.
    // A column added after Unit would get it too.
    if (role == Qt::FontRole)
        return index.column() >= Unit ? PGFont::mono(10.5) : PGFont::system(11);
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == Amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant UsageItems::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range test also guards the lookup in titles below. Row headers get no text.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole) {
        // In the order of the Column enum; a new column needs its title at the same place here.
        static const char* titles[] = {"Item", "Usage", "Unit Price", "Amount"};
        return QString::fromLatin1(titles[section]);
    }
    if (role == Qt::TextAlignmentRole)
        return int((section == Amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}
