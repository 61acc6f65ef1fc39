/*
 * Lays out a fixed grid of cells once and afterwards only changes their text. The constructor
 * creates the labels and stores them in m_values and m_subs, where index i belongs to cell i of
 * SCUsageModel::storage(). show() asks the model for the cells again and writes them by that same
 * index, so the model has to keep their order.
 */
#include "user/tabs/servicecore/UsageStorageCard.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/tabs/servicecore/SCCell.h"
#include "user/tabs/servicecore/SCCompactLabel.h"
#include "user/tabs/servicecore/SCGroup.h"
#include "core/servicecore/SCUsageModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include "kit/controls/Label.h"

UsageStorageCard::UsageStorageCard(QWidget* parent)
    : Card(std::nullopt, 14, parent), m_group(new SCGroup(this)), m_egress(new Label(this))
{
    auto* title = new Label(QStringLiteral("Storage & I/O"), this);
    title->setFont(PGFont::system(13, QFont::DemiBold));
    Theme::setTextColor(title, Theme::text());
    body()->addWidget(title);
    auto* grid = new QWidget;
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(1);
    // An empty dashboard is enough here: only the symbols, the captions and the number of cells
    // are used, and the values wait for show().
    const QList<SCUsageModel::StorageCell> cells = SCUsageModel::storage({});
    for (int i = 0; i < cells.size(); ++i) {
        auto* c = new SCCell(10);
        c->column()->setSpacing(5);
        c->addWidget(new SCCompactLabel(cells.at(i).symbol, cells.at(i).label, Theme::faint(), 10));
        auto* row = new QHBoxLayout;
        auto* v = new Label(c);
        v->setTextFormat(Qt::PlainText);
        v->setFont(PGFont::system(12.5, QFont::DemiBold));
        Theme::setTextColor(v, Theme::text());
        row->addWidget(v, 0, Qt::AlignBaseline);
        row->addStretch(1);
        auto* s = new Label(c);
        s->setTextFormat(Qt::PlainText);
        s->setFont(PGFont::system(10));
        Theme::setTextColor(s, Theme::faint());
        row->addWidget(s, 0, Qt::AlignBaseline);
        c->column()->addLayout(row);
        m_values.append(v);
        m_subs.append(s);
        // Three cells to a row: cell 4 goes to row 4 / 3 = 1, column 4 % 3 = 1.
        g->addWidget(c, i / 3, i % 3);
    }
    auto* filler = new SCCell(12);
    filler->setMinimumHeight(12);
    // Five cells leave row 1, column 2 open, and the filler takes that place. A sixth cell would
    // land on the same spot, so the filler has to change if the model gains one.
    g->addWidget(filler, 1, 2);
    for (int c = 0; c < 3; ++c)
        g->setColumnStretch(c, 1);
    m_group->setContent(grid);
    body()->addWidget(m_group);
    m_egress->setTextFormat(Qt::PlainText);
    m_egress->setFont(PGFont::system(10));
    Theme::setTextColor(m_egress, Theme::faint());
    body()->addWidget(m_egress);
}

void UsageStorageCard::show(const SCUsageDashboard& d)
{
    const QList<SCUsageModel::StorageCell> cells = SCUsageModel::storage(d);
    // Both sizes are checked because the labels were counted from the empty dashboard, and a
    // longer list must not index past them.
    for (int i = 0; i < cells.size() && i < m_values.size(); ++i) {
        m_values.at(i)->setText(cells.at(i).value);
        m_subs.at(i)->setText(cells.at(i).sub.value_or(QString()));
        // A cell without a sub text hides its label, and a later show() that has one brings it
        // back.
        m_subs.at(i)->setVisible(cells.at(i).sub.has_value());
    }
    m_egress->setText(SCUsageModel::egressText(d));
}

QStringList UsageStorageCard::values() const
{
    QStringList out;
    for (Label* l : m_values)
        out.append(l->text());
    return out;
}

QString UsageStorageCard::egress() const { return m_egress->text(); }
