#include "user/tabs/servicecore/UsageBillingCard.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "user/tabs/servicecore/SC.h"

#include <QFrame>
#include <QGridLayout>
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
}

void UsageBillingCard::show(const SCUsageDashboard& d)
{
    const auto b = d.billing.value_or(SCUsageDashboard::Billing{});
    m_minutes->setText(QStringLiteral("Minutes used: ") + SC::num(b.minutesUsed.value_or(0)));
    m_accrued->setText(SC::money(b.totalAccrued, 6));
    m_projected->setText(SC::money(b.projectedEOM, 2));

    // A handful of server lines: rebuilt with each dashboard.
    if (m_items) {
        m_items->hide();
        m_items->deleteLater();
    }
    m_items = new QWidget(this);
    m_grid = new QGridLayout(m_items);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(5);
    const QStringList header{QStringLiteral("Item"), QStringLiteral("Usage"), QStringLiteral("Unit Price"),
                             QStringLiteral("Amount")};
    for (int c = 0; c < header.size(); ++c) {
        Label* h = Label::plain(header.at(c), PGFont::system(10.5), Theme::faint(), m_items);
        m_grid->addWidget(h, 0, c, c == 3 ? Qt::AlignRight : Qt::AlignLeft);
    }
    const QList<SCUsageDashboard::Item> items = b.items.value_or(QList<SCUsageDashboard::Item>{});
    int row = 1;
    for (const SCUsageDashboard::Item& it : items) {
        auto* rule = new QFrame(m_items);
        rule->setFixedHeight(1);
        rule->setAutoFillBackground(true);
        Theme::setBackground(rule, Theme::border());
        m_grid->addWidget(rule, row++, 0, 1, 4);
        m_grid->addWidget(Label::plain(it.item.value_or(QString()), PGFont::system(11), Theme::text(), m_items), row, 0);
        m_grid->addWidget(Label::plain(it.usage.value_or(QString()), PGFont::system(11), Theme::muted(), m_items), row, 1);
        m_grid->addWidget(Label::plain(it.unit.value_or(QString()), PGFont::mono(10.5), Theme::faint(), m_items), row, 2);
        m_grid->addWidget(Label::plain(SC::money(it.amount, 6), PGFont::mono(10.5), Theme::text(), m_items), row, 3,
                          Qt::AlignRight);
        ++row;
    }
    m_itemRows = int(items.size());
    m_grid->setColumnStretch(0, 2);
    m_grid->setColumnStretch(1, 2);
    m_grid->setColumnStretch(2, 2);
    m_grid->setColumnStretch(3, 1);
    body()->addWidget(m_items);
}

QString UsageBillingCard::minutes() const { return m_minutes->text(); }
QString UsageBillingCard::accrued() const { return m_accrued->text(); }
QString UsageBillingCard::projected() const { return m_projected->text(); }

QString UsageBillingCard::cellText(int row, int column) const
{
    // Grid rows: 0 header, then a rule and a line per item.
    const int gridRow = row == 0 ? 0 : row * 2;
    QLayoutItem* item = m_grid ? m_grid->itemAtPosition(gridRow, column) : nullptr;
    auto* l = item ? qobject_cast<Label*>(item->widget()) : nullptr;
    return l ? l->text() : QString();
}
