// The "Plans & Billing" pane against the local platform: with the sample
// subscription, with the trial-credit offer and a cancelled plan, and the
// whole pane down to the add-ons, charges, invoices and limits.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "kit/frames/Screen.h"
#include "user/billing/BillingView.h"
#include "user/billing/PGAddonsSection.h"
#include "Platform.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// Holds the session and shows the pane once it is signed in.
class BillingShot : public QWidget {
public:
    explicit BillingShot(const QString& token) : m_store(new MemoryTokenStore(this))
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        m_store->setToken(token);
        m_session = new Session(m_store, this);
        connect(m_session, &Session::stateChanged, this, [this, col] {
            if (m_view || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            m_view = new BillingView(m_session, nullptr, this);
            col->addWidget(m_view);
        });
    }
    bool ready()
    {
        if (!m_view)
            return false;
        const BillingView::State& s = m_view->state();
        const bool loaded = !s.loading && !s.txLoading && s.pay && s.limits && m_view->addons()
                            && !m_view->addons()->isLoading();
        if (!loaded)
            return false;
        // One more pass of the event loop, so the last redraw is laid out.
        if (!m_settled) {
            m_settled = true;
            return false;
        }
        return loaded;
    }

private:
    MemoryTokenStore* m_store;
    Session* m_session = nullptr;
    QPointer<BillingView> m_view;
    bool m_settled = false;
};

ShotFactory billingShot(std::function<void(lp::State&)> prepare = {})
{
    return [prepare](ShotEnv& env) {
        if (prepare)
            prepare(env.platform->state());
        auto* w = new BillingShot(env.token);
        env.ready = [w] { return w->ready(); };
        env.settleMs = 300;
        return w;
    };
}

ShotRegistrar billing("billing", {1180, 1000}, billingShot());
ShotRegistrar billingTrial("billing-trial", {1180, 1000}, billingShot([](lp::State& s) {
                               s.billing.trial = QJsonObject{{"amountUsd", 7.5},
                                                             {"state", "rejected"},
                                                             {"reason", "This card was already used for a trial."}};
                               QJsonObject sub = s.billing.current.value("subscription").toObject();
                               sub["cancelledAt"] = "2026-12-10T09:00:00Z";
                               s.billing.current["subscription"] = sub;
                           }));
// Tall enough for the add-ons, the charges, the invoices and the limits.
ShotRegistrar billingAddons("billing-addons", {1180, 1560}, billingShot([](lp::State& s) {
                                s.billing.trial = QJsonObject{{"amountUsd", 5}, {"state", "available"}};
                            }));

} // namespace
