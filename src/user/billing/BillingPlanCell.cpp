/*
 * Draws the plan cell from a single reading of the model's state, with no later updates of its
 * own. Whether a subscription exists decides between the "Free" wording and the period details,
 * and whether it has been cancelled then switches the status pill, the renewal line and the button
 * together. Cancelling goes through the caller's callback, while reactivating calls the model
 * directly, so the model must outlive the cell.
 */
#include "user/billing/BillingPlanCell.h"

#include "core/Timers.h"
#include "core/billing/BillingFmt.h"
#include "core/billing/BillingModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/Pill.h"
#include "user/billing/BillingParts.h"
#include "user/billing/PGUsageBar.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

BillingPlanCell::BillingPlanCell(BillingModel* model, std::function<void()> askCancel, QWidget* parent)
    : QWidget(parent)
{
    using P = BillingParts;
    const BillingModel::State& state = model->state();
    setObjectName(QStringLiteral("planCell"));
    QVBoxLayout* col = P::cellColumn(this);
    const auto& sub = state.sub;

    auto* header = new QHBoxLayout;
    header->addWidget(P::caption(QStringLiteral("Plan")));
    header->addStretch(1);
    if (sub) {
        // A cancelled subscription is still present until its period ends, so it gets a warning
        // pill with the end date instead of vanishing from the cell.
        Pill* chip = sub->cancelledAt
                         ? new Pill(QStringLiteral("Cancels ") + BillingFmt::dayOf(sub->currentPeriodEnd), Theme::warn())
                         : new Pill(QStringLiteral("● Active"), Theme::ok());
        chip->setObjectName(QStringLiteral("planStatus"));
        header->addWidget(chip);
    }
    col->addLayout(header);
    col->addSpacing(8);

    auto* name = new QHBoxLayout;
    name->setSpacing(8);
    // "Free" also covers a subscription that came without a plan name, not just the lack of a
    // subscription.
    name->addWidget(P::text(sub && sub->planName ? *sub->planName : QStringLiteral("Free"),
                            PGFont::system(26, QFont::DemiBold), Theme::text(), "planName"),
                    0, Qt::AlignBaseline);
    if (sub)
        name->addWidget(P::text(sub->priceFormatted.value_or(QString()), PGFont::mono(13), Theme::muted(), "planPrice"),
                        0, Qt::AlignBaseline);
    name->addStretch(1);
    col->addLayout(name);
    col->addSpacing(10);

    if (!sub) {
        Label* none = P::text(QStringLiteral("No subscription. Pick a plan below to get monthly credits."),
                               PGFont::system(11), Theme::muted(), "noSubscription");
        none->setWordWrap(true);
        col->addWidget(none);
    } else {
        auto* renew = new QHBoxLayout;
        renew->addWidget(P::text((sub->cancelledAt ? QStringLiteral("Access until ") : QStringLiteral("Renews "))
                                     + BillingFmt::dayOf(sub->currentPeriodEnd),
                                 P::tabular(11), Theme::muted(), "renewal"));
        renew->addStretch(1);
        renew->addWidget(P::text(BillingFmt::daysLeft(sub->daysRemaining), P::tabular(11), Theme::muted(), "daysLeft"));
        col->addLayout(renew);
        col->addSpacing(5);
        // The share of the period is worked out once from the current time; the bar moves on only
        // when the cell is built again.
        auto* bar = new PeriodBar(
            BillingFmt::periodPct(sub->currentPeriodStart, sub->currentPeriodEnd, Timers::current()->now()));
        bar->setObjectName(QStringLiteral("periodBar"));
        col->addWidget(bar);
    }
    col->addSpacing(14);
    col->addStretch(1);

    // `sub` is dereferenced below without a check of its own, so `paid()` may be true only when a
    // subscription is present.
    if (state.paid()) {
        // `askCancel` is moved from only in the second branch; reactivating asks nothing first.
        PGButton* b = sub->cancelledAt
                          ? new PGButton(QStringLiteral("Reactivate"), PGButton::Kind::Solid, [model] { model->reactivate(); })
                          : new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Quiet, std::move(askCancel));
        b->setObjectName(sub->cancelledAt ? QStringLiteral("reactivate") : QStringLiteral("cancelPlan"));
        // The same flag covers both directions, so neither button can be pressed again while a
        // request is marked as running.
        b->setEnabled(!state.cancelling);
        b->setBusy(state.cancelling);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addWidget(b);
        buttons->addStretch(1);
        col->addLayout(buttons);
    }
}
