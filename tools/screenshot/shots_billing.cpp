// The "Plans & Billing" pane against the local platform: with the sample
// subscription, with the trial-credit offer and a cancelled plan, and scrolled
// to the add-ons, charges and invoices.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "kit/frames/Screen.h"
#include "user/billing/BillingView.h"
#include "user/billing/PGAddonsSection.h"
#include "Platform.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum class Scroll { Top, Addons };

// Holds the session and shows the pane once it is signed in.
class BillingShot : public QWidget {
public:
    BillingShot(const QString& token, Scroll scroll) : m_scroll(scroll), m_store(new MemoryTokenStore(this))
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
        if (loaded && m_scroll == Scroll::Addons && !m_scrolled) {
            m_scrolled = true;
            QScrollBar* bar = m_view->screen()->scrollArea()->verticalScrollBar();
            bar->setValue(m_view->addons()->mapTo(m_view->screen()->scrollArea()->widget(), QPoint(0, 0)).y() - 20);
            return false;
        }
        return loaded;
    }

private:
    Scroll m_scroll;
    MemoryTokenStore* m_store;
    Session* m_session = nullptr;
    QPointer<BillingView> m_view;
    bool m_scrolled = false;
};

ShotFactory billingShot(Scroll scroll, std::function<void(lp::State&)> prepare = {})
{
    return [scroll, prepare](ShotEnv& env) {
        if (prepare)
            prepare(env.platform->state());
        auto* w = new BillingShot(env.token, scroll);
        env.ready = [w] { return w->ready(); };
        env.settleMs = 300;
        return w;
    };
}

ShotRegistrar billing("billing", {1180, 1000}, billingShot(Scroll::Top));
ShotRegistrar billingTrial("billing-trial", {1180, 1000}, billingShot(Scroll::Top, [](lp::State& s) {
                               s.billing.trial = QJsonObject{{"amountUsd", 7.5},
                                                             {"state", "rejected"},
                                                             {"reason", "This card was already used for a trial."}};
                               QJsonObject sub = s.billing.current.value("subscription").toObject();
                               sub["cancelledAt"] = "2026-12-10T09:00:00Z";
                               s.billing.current["subscription"] = sub;
                           }));
ShotRegistrar billingAddons("billing-addons", {1180, 900}, billingShot(Scroll::Addons));

} // namespace
