/*
 * Builds the wallet cell once from the model's state, then keeps its top-up controls in step with
 * that state. Chips and typing do not touch each other: both write the amount into the model, and
 * topupChanged brings control back to updateTopupControls, which reads the amount again and
 * adjusts field, chips and button. The balance, the monthly spending and the button's icon or busy
 * mark are read in the constructor alone, so a change to them appears only in a newly built cell.
 */
#include "user/billing/BillingWalletCell.h"
#include "kit/ShownText.h"

#include "core/billing/BillingFmt.h"
#include "core/billing/BillingModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/PGBusy.h"
#include "kit/frames/RoundedFrame.h"
#include "user/billing/BillingParts.h"
#include "user/billing/PGUsageBar.h"
#include "user/billing/TopupChip.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array<int, 4> kQuickAmounts{10, 25, 50, 100};

} // namespace

BillingWalletCell::BillingWalletCell(BillingModel* model, QWidget* parent) : QWidget(parent), m(model)
{
    using P = BillingParts;
    const BillingModel::State& state = m->state();
    setObjectName(QStringLiteral("walletCell"));
    QVBoxLayout* col = P::cellColumn(this);
    col->addLayout(P::cellHeader(QStringLiteral("Wallet balance"), QStringLiteral("wallet.pass")));
    col->addSpacing(8);
    // A missing wallet and a wallet without a balance both count as 0, which falls under the limit
    // of 1 below and is drawn in the warning colour.
    const double balance = state.wallet ? state.wallet->balance.value_or(0) : 0;
    col->addWidget(P::text(BillingFmt::usd2(balance), PGFont::mono(26, QFont::DemiBold),
                           balance < 1 ? Theme::warn() : Theme::text(), "balance"));
    if (state.limits && state.limits->spend) {
        const UsageLimits::Spend& s = *state.limits->spend;
        col->addSpacing(10);
        auto* line = new QHBoxLayout;
        QString left = QStringLiteral("This month ") + BillingFmt::usd2(s.usedUsd);
        // Without a budget above zero there is nothing to measure against, so the line stops at
        // the amount used and the percentage and the bar are left out too.
        if (s.budgetUsd > 0)
            left += QStringLiteral(" of ") + BillingFmt::usd2(s.budgetUsd);
        line->addWidget(P::text(left, P::tabular(11), Theme::muted(), "monthLine"));
        line->addStretch(1);
        if (s.budgetUsd > 0)
            line->addWidget(
                P::text(BillingFmt::rounded(s.pct) + QLatin1Char('%'), P::tabular(11), Theme::muted(), "monthPct"));
        col->addLayout(line);
        if (s.budgetUsd > 0) {
            col->addSpacing(5);
            col->addWidget(new PGUsageBar(s.pct));
        }
    }
    col->addSpacing(14);
    // The stretch takes the spare height, which keeps the chips and the entry row at the bottom of
    // the cell whether or not the monthly block is there.
    col->addStretch(1);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(4);
    for (int amount : kQuickAmounts) {
        auto* chip = new TopupChip(amount);
        chip->setObjectName(QStringLiteral("chip%1").arg(amount));
        // The chip does not mark itself as chosen; updateTopupControls selects it once the model's
        // amount equals its number.
        connect(chip, &QAbstractButton::clicked, this, [this, amount] { m->setTopupAmount(QString::number(amount)); });
        m_chips.append(chip);
        chips->addWidget(chip, 1);
    }
    col->addLayout(chips);
    col->addSpacing(8);

    auto* entry = new QHBoxLayout;
    entry->setSpacing(8);
    auto* fieldBox = P::framed(Theme::canvas(), 6);
    fieldBox->setObjectName(QStringLiteral("amountBox"));
    fieldBox->setFixedHeight(32);
    auto* fl = new QHBoxLayout(fieldBox);
    fl->setContentsMargins(9, 0, 9, 0);
    fl->setSpacing(3);
    fl->addWidget(P::text(QStringLiteral("$"), PGFont::mono(12), Theme::faint()));
    auto* field = new QLineEdit(state.topupAmount);
    field->setObjectName(QStringLiteral("amount"));
    ShownText::setPlaceholder(field, QStringLiteral("Amount"));
    ShownText::setAccessibleName(field, QStringLiteral("Amount"));
    field->setFont(PGFont::mono(12));
    field->setFrame(false);
    Theme::setRole(field, QPalette::Base, Theme::canvas());
    Theme::setRole(field, QPalette::Text, Theme::text());
    Theme::setRole(field, QPalette::PlaceholderText, Theme::faint());
    // textEdited fires for the user's typing but not for setText, so the corrections made here and
    // in updateTopupControls do not run this handler again.
    connect(field, &QLineEdit::textEdited, this, [this, field](const QString& typed) {
        const QString kept = BillingFmt::filterAmount(typed);
        if (kept != typed) {
            // The cursor is read before setText, which moves it to the end. If an x typed into 125
            // gives 12x5 with the cursor at 3 and the filter drops the x, the cursor goes to 3 - 1
            // = 2, right after the 12.
            const int cursor = field->cursorPosition() - int(typed.size() - kept.size());
            field->setText(kept);
            field->setCursorPosition(std::max(0, cursor));
        }
        // The field already holds the kept text at this point, so updateTopupControls finds both
        // equal and leaves the cursor alone.
        m->setTopupAmount(kept);
    });
    // Return starts the top-up whatever the button's state.
    connect(field, &QLineEdit::returnPressed, this, [this] { m->addFunds(); });
    fl->addWidget(field, 1);
    entry->addWidget(fieldBox, 1);
    m_amountField = field;

    auto* add = new PrimaryButton(QStringLiteral("Add funds"));
    add->setObjectName(QStringLiteral("addFunds"));
    if (state.addingFunds) {
        auto* busy = new PGBusy(add);
        busy->setColor(Theme::black());
        busy->move(10, (32 - PGBusy::side) / 2);
    } else {
        add->setIcon(Icons::get(QStringLiteral("chart.line.uptrend.xyaxis"), Theme::black()));
    }
    connect(add, &QAbstractButton::clicked, this, [this] { m->addFunds(); });
    entry->addWidget(add);
    m_addFunds = add;
    col->addLayout(entry);
    connect(m, &BillingModel::topupChanged, this, &BillingWalletCell::updateTopupControls);
    // The first run gives the chips and the button their starting state; it needs m_chips,
    // m_amountField and m_addFunds to be filled by now.
    updateTopupControls();
}

void BillingWalletCell::updateTopupControls()
{
    const BillingModel::State& state = m->state();
    // Setting equal text would still throw the cursor to the end and clear the undo history, hence
    // the comparison first.
    if (m_amountField && m_amountField->text() != state.topupAmount)
        m_amountField->setText(state.topupAmount);
    for (const QPointer<QAbstractButton>& c : std::as_const(m_chips)) {
        // The amounts are compared as text: 25 selects the chip of 25 dollars, while 25.0 would
        // select none.
        if (auto* chip = qobject_cast<TopupChip*>(c.data()))
            chip->setSelected(state.topupAmount == QString::number(chip->dollars()));
    }
    if (m_addFunds)
        m_addFunds->setEnabled(!state.addingFunds && !state.topupAmount.isEmpty());
}
