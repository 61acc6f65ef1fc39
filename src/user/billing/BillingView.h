#pragma once

#include "core/billing/BillingModel.h"

#include <QPointer>
#include <QWidget>

class Nav;
class PGAddonsSection;
class Screen;
class Session;

// The "Plans & Billing" pane: the sections that draw its model
// (BillingModel): wallet and top-ups, the plan and its subscription, the
// saved card and auto top-up, the trial credit, the plans on offer, add-ons,
// the last charges, invoices and usage limits. It redraws on every change of
// the model, asks before cancelling the plan or removing the card, and gives
// the model its file chooser for invoices.
class BillingView : public QWidget {
    Q_OBJECT
public:
    using State = BillingModel::State;

    static const QString LoadFailedText; // "Billing could not be loaded. Refresh to try again."

    explicit BillingView(Session* session, Nav* nav, QWidget* parent = nullptr);
    ~BillingView() override;

    BillingModel* model() const { return m_model; }
    const State& state() const { return m_model->state(); }
    Screen* screen() const { return m_screen; }
    PGAddonsSection* addons() const { return m_addons; }

    // The confirmations before cancelling the plan and removing the card.
    void askCancel();
    void askRemoveCard();

private:
    // Redraws the content from the state.
    void rebuild();
    QWidget* buildContent();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    Screen* m_screen;
    BillingModel* m_model;
    PGAddonsSection* m_addons = nullptr;
    // The plans panel, kept across redraws while what it shows is the same
    // (a long price list's cards are the page's costliest part).
    struct PlansShown {
        QList<PGPlans::Plan> plans; // held: the same list, not an equal one
        QString interval;
        std::optional<CurrentSubscription::Sub> sub;
        std::optional<QString> subscribing;
        bool sameAs(const State& state) const;
    };
    QPointer<QWidget> m_plans;
    PlansShown m_plansShown;
};
