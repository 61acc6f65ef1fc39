/*
 * Builds the payment-method cell once, in its constructor, from the model's state at that moment.
 * Nothing is kept in the class and nothing listens to the model, so newer data needs a newly built
 * cell. Construction ends at one of three depths: a blank box when payment data is unset, a hint
 * when there is no card, or the card followed by the auto top-up row. The controls hold the bare
 * model pointer and call it when used, so the model has to outlive the cell.
 */
#include "user/billing/BillingPayCell.h"
#include "kit/ShownText.h"

#include "core/PG.h"
#include "core/billing/BillingModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSelect.h"
#include "kit/controls/PGSwitch.h"
#include "kit/frames/RoundedFrame.h"
#include "user/billing/BillingCardBadge.h"
#include "user/billing/BillingParts.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace {

// Compared with the stored amount as doubles; small whole numbers convert exactly, so plain
// equality works.
constexpr std::array<int, 4> kAutoAmounts{10, 20, 50, 100};

} // namespace

BillingPayCell::BillingPayCell(BillingModel* model, std::function<void()> askRemoveCard, QWidget* parent)
    : QWidget(parent)
{
    using P = BillingParts;
    const BillingModel::State& state = model->state();
    setObjectName(QStringLiteral("payCell"));
    QVBoxLayout* col = P::cellColumn(this);
    col->addLayout(P::cellHeader(QStringLiteral("Payment method"), QStringLiteral("creditcard")));

    // Unset payment data is kept apart from a known lack of a card: this branch shows a box
    // without text and makes no claim about a card.
    if (!state.pay) {
        col->addSpacing(10);
        auto* placeholder = P::framed(Theme::raised(), 4, QColor());
        placeholder->setObjectName(QStringLiteral("payPlaceholder"));
        placeholder->setFixedSize(160, 26);
        col->addWidget(placeholder);
        col->addStretch(1);
        return;
    }
    const PGPay pay = *state.pay;
    if (!pay.hasCard) {
        col->addSpacing(8);
        Label* none = P::text(QStringLiteral("No saved card. Your first top-up saves one, and auto top-up can use it after that."),
                               PGFont::system(12), Theme::muted(), "noCard");
        none->setWordWrap(true);
        col->addWidget(none);
        col->addStretch(1);
        return;
    }

    col->addSpacing(8);
    auto* card = new QHBoxLayout;
    card->setSpacing(10);
    card->addWidget(new BillingCardBadge(pay.brand.value_or(QStringLiteral("Card"))));
    auto* digits = new QVBoxLayout;
    digits->setSpacing(2);
    digits->addWidget(P::text(QStringLiteral("•••• ") + pay.last4.value_or(QString()), PGFont::mono(13), Theme::text(), "last4"));
    auto* remove = new PGButton(QStringLiteral("Remove card"), PGButton::Kind::Quiet, std::move(askRemoveCard));
    remove->setObjectName(QStringLiteral("removeCard"));
    // Tied to the same flag as the switch below, so the card cannot be removed from here while
    // `autoBusy` is set.
    remove->setEnabled(!state.autoBusy);
    digits->addWidget(remove, 0, Qt::AlignLeft);
    card->addLayout(digits);
    card->addStretch(1);
    col->addLayout(card);
    col->addSpacing(14);

    auto* box = P::framed(Theme::grey(Theme::Grey::g15), 8);
    box->setObjectName(QStringLiteral("autoTopup"));
    auto* bl = new QHBoxLayout(box);
    bl->setContentsMargins(10, 9, 10, 9);
    bl->setSpacing(10);
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    words->addWidget(P::text(QStringLiteral("Auto top-up"), PGFont::system(12, QFont::Medium), Theme::text()));
    words->addWidget(P::text(QStringLiteral("When the balance drops below $") + PG::num(pay.thresholdUsd),
                             PGFont::system(11), Theme::muted(), "threshold"));
    bl->addLayout(words);
    bl->addStretch(1);

    QList<PGSelect::Option> options;
    // With an amount of 50 the third pass sets this and the menu keeps four entries; with 25 no
    // pass does, so a fifth entry for 25 is appended and can be preselected.
    bool listed = false;
    for (int a : kAutoAmounts) {
        options.append({QVariant(double(a)), QStringLiteral("+$") + QString::number(a)});
        listed = listed || pay.amountUsd == double(a);
    }
    // An amount the menu does not offer is still shown as the server has it.
    if (!listed)
        options.append({QVariant(pay.amountUsd), QStringLiteral("+$") + PG::num(pay.amountUsd)});
    auto* amount = new PGSelect(options, QVariant(pay.amountUsd), 80);
    amount->setObjectName(QStringLiteral("autoAmount"));
    ShownText::setAccessibleName(amount, QStringLiteral("Auto top-up amount"));
    // The amount can be changed only while auto top-up is on; when it is off, the menu still shows
    // the current value.
    amount->setEnabled(pay.autoChargeEnabled);
    connect(amount, &PGSelect::picked, this,
            [model](const QVariant& v) { model->setAuto(QJsonObject{{"amountUsd", v.toDouble()}}); });
    bl->addWidget(amount);

    auto* sw = new PGSwitch(pay.autoChargeEnabled, state.autoBusy, [model](bool on) { model->switchAuto(on); });
    sw->setObjectName(QStringLiteral("autoSwitch"));
    ShownText::setAccessibleName(sw, QStringLiteral("Auto top-up"));
    bl->addWidget(sw);
    col->addWidget(box);
    col->addStretch(1);
}
