/*
 * Builds the card that offers trial credit in exchange for a card check. It reads the model once:
 * the trial's state picks the wording and adds the reason for a rejection, while the busy flag
 * overrides the button text and disables it. The button starts the trial through the model, which
 * must outlive this widget.
 */
#include "user/billing/BillingTrialCard.h"

#include "core/PG.h"
#include "core/billing/BillingModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "user/billing/BillingParts.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

BillingTrialCard::BillingTrialCard(BillingModel* model, QWidget* parent)
    : RoundedFrame(10, Theme::surface(), Theme::border(), parent)
{
    using P = BillingParts;
    const BillingModel::State& state = model->state();
    // Dereferenced without a check, so the card may be built only while the model has a trial.
    const PGTrial& t = *state.trial;
    QWidget* card = this;
    card->setObjectName(QStringLiteral("trialCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    lines->addWidget(P::text(QStringLiteral("Get $") + PG::num(t.amountUsd) + QStringLiteral(" of trial credit"),
                          PGFont::system(13, QFont::DemiBold), Theme::text(), "trialTitle"));
    Label* info = P::text(QStringLiteral("Verify a debit or credit card with Stripe. Nothing is charged; your bank may ask "
                                       "you to confirm. One trial per card."),
                        PGFont::system(11), Theme::muted());
    info->setWordWrap(true);
    lines->addWidget(info);
    // A rejection without a reason adds no line here; the button text alone then tells that the
    // earlier try failed.
    if (t.state == QStringLiteral("rejected") && t.reason) {
        Label* reason = P::text(*t.reason, PGFont::system(11), Theme::warn(), "trialReason");
        reason->setWordWrap(true);
        lines->addWidget(reason);
    }
    row->addLayout(lines, 1);
    // Busy is tested first, so a second attempt after a rejection also reads "Opening…" while it
    // is under way.
    const QString title = state.trialBusy ? QStringLiteral("Opening…")
                          : t.state == QStringLiteral("rejected") ? QStringLiteral("Try another card")
                                                                   : QStringLiteral("Verify card");
    auto* b = new PGButton(title, PGButton::Kind::Solid, [model] { model->startTrial(); });
    b->setObjectName(QStringLiteral("trialButton"));
    b->setEnabled(!state.trialBusy);
    row->addWidget(b, 0, Qt::AlignVCenter);
}
