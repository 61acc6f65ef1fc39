// The administrator console, one shot per pane against the local platform:
// "admin-overview", "admin-health", "admin-revenue", "admin-operations",
// "admin-security", "admin-watchlist", "admin-customers" (a customer
// chosen), "admin-backups", "admin-status"; and "admin-customers-search"
// (a search with no customer chosen).
#include "Screens.h"

#include "Platform.h"
#include "Server.h"
#include "admin/AdminDetail.h"
#include "core/AdminPane.h"
#include "core/Loader.h"
#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "core/Session.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// Shows the console on one pane once the session is signed in. The loaders found under AdminDetail
// tell when the pane's data is in.
class AdminShot : public QWidget {
public:
    AdminShot(ShotEnv& env, AdminPane pane, std::optional<QString> customer)
    {
        m_store.setToken(env.token);
        m_session = new Session(&m_store, this);
        m_nav = new Nav(this);
        // Customer and pane are both set before AdminDetail is built, so it finds them in place
        // when it is given the Nav.
        m_nav->setCustomer(customer);
        m_nav->setAdminPane(pane);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box] {
            // Builds the console only at the first signed-in state; later changes find m_detail
            // set and return.
            if (m_detail || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            m_detail = new AdminDetail(m_session, m_nav, this);
            box->addWidget(m_detail);
        });
    }

    // Ready when each loader in the console's whole widget tree is idle and has a loadedAt. The
    // empty check matters because none_of is true for an empty list, so a console that has not
    // created its loaders yet would pass as loaded. One loader without a loadedAt keeps the shot
    // waiting, up to the cap.
    bool ready() const
    {
        if (!m_detail)
            return false;
        const QList<LoaderBase*> loaders = m_detail->findChildren<LoaderBase*>();
        return !loaders.isEmpty()
               && std::none_of(loaders.begin(), loaders.end(), [](LoaderBase* l) { return l->loading || !l->loadedAt; });
    }

private:
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    Nav* m_nav = nullptr;
    QPointer<AdminDetail> m_detail;
};

// Without a customer the Nav is given nullopt, which is how the search shot differs from
// "admin-customers" on the same pane.
ShotFactory adminShot(AdminPane pane, std::optional<QString> customer = std::nullopt)
{
    return [pane, customer](ShotEnv& env) -> QWidget* {
        auto* w = new AdminShot(env, pane, customer);
        env.ready = [w] { return w->ready(); };
        // A minimum, not a delay added after loading: showShot() counts it from the moment the
        // widget is shown.
        env.settleMs = 300;
        return w;
    };
}

const QSize Size{1100, 900};
ShotRegistrar overview("admin-overview", Size, adminShot(AdminPane::overview));
ShotRegistrar health("admin-health", {1100, 1400}, adminShot(AdminPane::health));
ShotRegistrar revenue("admin-revenue", {1100, 1100}, adminShot(AdminPane::revenue));
ShotRegistrar operations("admin-operations", {1100, 1200}, adminShot(AdminPane::operations));
ShotRegistrar security("admin-security", Size, adminShot(AdminPane::security));
ShotRegistrar watchlist("admin-watchlist", Size, adminShot(AdminPane::watchlist));
ShotRegistrar customers("admin-customers", {1200, 1100}, adminShot(AdminPane::customers, QStringLiteral("usr_ada")));
ShotRegistrar search("admin-customers-search", Size, adminShot(AdminPane::customers));
ShotRegistrar backups("admin-backups", Size, adminShot(AdminPane::backups));
ShotRegistrar status("admin-status", Size, adminShot(AdminPane::status));

} // namespace
