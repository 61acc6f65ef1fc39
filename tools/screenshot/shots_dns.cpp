// The Domains pane against the local platform: loading, no account (the
// connect card, also after a refused token), a failed first load, the zone
// browser with its records (filtered, the 20,000-record zone on a later
// page, an empty zone), and each sheet: the record editor (new MX, an edit
// with the proxy warning and a refusal), the import after a partial failure,
// and zone creation before and after.
#include "Screens.h"

#include "Platform.h"
#include "Server.h"
#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "core/dns/DnsModel.h"
#include "user/dns/DnsEditorSheet.h"
#include "user/dns/DnsImportSheet.h"
#include "user/dns/DnsZoneSheet.h"
#include "user/dns/DomainsPage.h"

#include <QJsonArray>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// One step of a shot: runs on every check until it reports done.
using Step = std::function<bool(DomainsPage*)>;

// Holds the session, shows the pane once it is signed in, then runs the
// shot's steps one after the other, each once the pane is idle.
class DnsShot : public QWidget {
public:
    // Only stores the steps and starts the session; the pane is built by the stateChanged handler,
    // and the steps are driven by the repeated calls of ready().
    DnsShot(const QString& token, QList<Step> steps, bool waitIdle)
        : m_store(new MemoryTokenStore(this)), m_steps(std::move(steps)), m_waitIdle(waitIdle)
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        m_store->setToken(token);
        m_session = new Session(m_store, this);
        connect(m_session, &Session::stateChanged, this, [this, col] {
            // Builds the pane on the first signed-in state and ignores later changes, so steps
            // already run aren't lost to a new page.
            if (m_page || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            m_page = new DomainsPage(m_session, nullptr, this);
            col->addWidget(m_page);
        });
    }
    DomainsPage* page() const { return m_page; }
    // Works as a small state machine, where each call moves on by one stage at most. With one step
    // and an idle pane, the first call runs the step, the second marks the shot settled and the
    // third returns true. With no steps it takes two idle calls.
    bool ready()
    {
        if (!m_page)
            return false;
        const DnsModel::State& s = m_page->model()->state();
        // The zone and record loads are counted, as several can run at once, so idle means that
        // both counts are back to zero. The flags cover connecting, saving, importing and creating
        // a zone, so a step that starts one of these is waited for.
        const bool idle = !s.loading && s.zonesLoading == 0 && s.recordsLoading == 0 && !s.connecting && !s.saving
                          && !s.importing && !s.zoneCreating;
        // Tested before the steps, so each step finds the result of the one before it.
        if (m_waitIdle && !idle)
            return false;
        if (m_next < m_steps.size()) {
            // A step that returns false is called again on the next idle check. The steps in this
            // file all return true and so run once.
            if (m_steps.at(m_next)(m_page))
                ++m_next;
            // Also false after the last step, because that step may have started a request; the
            // next call tests for idle again.
            return false;
        }
        if (!m_settled) { // one more pass, so the last redraw is laid out
            m_settled = true;
            return false;
        }
        return true;
    }

private:
    MemoryTokenStore* m_store;
    Session* m_session = nullptr;
    QPointer<DomainsPage> m_page;
    QList<Step> m_steps;
    // Index of the next step to run; equal to the number of steps once all are done.
    qsizetype m_next = 0;
    // False lets a shot be taken while requests are still open.
    bool m_waitIdle;
    bool m_settled = false;
};

enum class Grab { Page, Editor, Import, Zone };

// Returns a factory that builds the shot later. The registrars are set up at program start, so
// everything is captured by value: the arguments are long gone when the factory runs.
ShotFactory dnsShot(std::function<void(lp::Platform&)> prepare, QList<Step> steps = {}, Grab grab = Grab::Page,
                    bool waitIdle = true)
{
    return [=](ShotEnv& env) {
        // The platform is changed before the widget creates its session, so even the pane's first
        // request meets the prepared state. An empty function leaves the platform as it is.
        if (prepare)
            prepare(*env.platform);
        auto* w = new DnsShot(env.token, steps, waitIdle);
        env.ready = [w] { return w->ready(); };
        env.settleMs = 300;
        // Page shots leave env.target alone; the others need a callback, because the sheet doesn't
        // exist yet when the factory runs.
        if (grab != Grab::Page)
            env.target = [w, grab]() -> QWidget* {
                DomainsPage* p = w->page();
                // Neither the page nor the sheet has to exist when this is called; the whole shot
                // stands in for a missing one.
                if (!p)
                    return w;
                // The three sheets are different classes, and the conditional operator needs a
                // common type, hence the casts to QWidget*.
                QWidget* sheet = grab == Grab::Editor ? static_cast<QWidget*>(p->editorSheet())
                                 : grab == Grab::Import ? static_cast<QWidget*>(p->importSheet())
                                                        : static_cast<QWidget*>(p->zoneSheet());
                return sheet ? sheet : w;
            };
        return w;
    };
}

// Compares the full name and returns a copy, or a default-constructed zone if none matches.
PGCFZone zoneNamed(DomainsPage* p, const QString& name)
{
    for (const PGCFZone& z : p->model()->state().zones)
        if (z.name == name)
            return z;
    return {};
}

Step choose(const QString& zone)
{
    // The name is looked up when the step runs, not when the shot is registered, since the zones
    // are only known after the pane has loaded them.
    return [zone](DomainsPage* p) {
        p->model()->selectZone(zoneNamed(p, zone));
        return true;
    };
}

const QSize Size(1180, 900);

ShotRegistrar dns("dns", Size, dnsShot({}));
ShotRegistrar dnsLoading("dns-loading", Size, dnsShot([](lp::Platform& pf) {
                             // The reply is held back for 60 seconds. The last argument turns the
                             // idle wait off, as the pane would otherwise not count as ready until
                             // the reply had come and the loading state was over.
                             lp::Reply slow = lp::Reply::json(QJsonObject{{"accounts", QJsonArray()}});
                             slow.delayMs = 60000;
                             pf.server().script("GET", QStringLiteral("/api/cloudflare/status"), slow);
                         }, {}, Grab::Page, false));
ShotRegistrar dnsLoadFailed("dns-load-failed", Size, dnsShot([](lp::Platform& pf) {
                                // The scripted 503 is in place before the session starts, so the
                                // pane's first status request fails.
                                pf.server().script("GET", QStringLiteral("/api/cloudflare/status"),
                                                   lp::Reply::message(503, QStringLiteral("Cloudflare connections are unavailable right now.")));
                            }));
ShotRegistrar dnsConnect("dns-connect", {1180, 520}, dnsShot([](lp::Platform& pf) { pf.state().dns.accounts.clear(); }));
ShotRegistrar dnsConnectRefused("dns-connect-refused", {1180, 520},
                                dnsShot([](lp::Platform& pf) { pf.state().dns.accounts.clear(); },
                                        {[](DomainsPage* p) {
                                             // Label and token must be set before addAccount(),
                                             // which sends them. The connecting flag then holds
                                             // the shot back until the answer is in, so the
                                             // picture shows the refusal and not the attempt.
                                             p->model()->setLabel(QStringLiteral("Agency"));
                                             p->model()->setToken(QStringLiteral("bad-token-0123456789abcdef"));
                                             p->model()->addAccount();
                                             return true;
                                         }}));
ShotRegistrar dnsAddAnother("dns-connect-another", {1180, 1000}, dnsShot({}, {[](DomainsPage* p) {
                                                                              p->model()->setShowAdd(true);
                                                                              return true;
                                                                          }}));
ShotRegistrar dnsFilter("dns-filter", Size, dnsShot({}, {[](DomainsPage* p) {
                                                             p->model()->setFilter(QStringLiteral("mail"));
                                                             p->model()->setZoneFilter(QStringLiteral("acme"));
                                                             return true;
                                                         }}));
ShotRegistrar dnsNoMatch("dns-no-match", Size, dnsShot({}, {[](DomainsPage* p) {
                                                               p->model()->setFilter(QStringLiteral("nothing-like-this"));
                                                               return true;
                                                           }}));
// Choosing the zone starts its own load, and the shot waits for that to finish, so the empty list
// is a result and not a loading state.
ShotRegistrar dnsEmptyZone("dns-empty-zone", Size, dnsShot({}, {choose(QStringLiteral("shop-acme.example"))}));
// Two steps and not one, because the page can only be changed once the zone's records are in; the
// idle test between the steps ensures that.
ShotRegistrar dnsBulk("dns-bulk", {1180, 1000}, dnsShot({}, {choose(QStringLiteral("bulk-records.example")),
                                                             [](DomainsPage* p) {
                                                                 // The page size comes before the page number, which
                                                                 // depends on it: at 25 a page, 20,000 records make
                                                                 // 800 pages.
                                                                 p->model()->setPerPage(25);
                                                                 p->model()->setPage(3);
                                                                 return true;
                                                             }}));
ShotRegistrar dnsError("dns-error", Size, dnsShot({}, {[](DomainsPage* p) {
                                                           // The error is reported directly to the model, so no
                                                           // request has to fail for it.
                                                           p->model()->reportError(QStringLiteral("Failed to delete"));
                                                           return true;
                                                       }}));
ShotRegistrar dnsEditorNew("dns-editor", {520, 420}, dnsShot({}, {[](DomainsPage* p) {
                                                                      // openCreate() comes first, as it sets up the form.
                                                                      // The form is then copied, changed in one field and
                                                                      // handed back whole, which keeps its other starting
                                                                      // values.
                                                                      p->model()->openCreate();
                                                                      PGDNSForm f = p->model()->state().form;
                                                                      f.type = QStringLiteral("MX");
                                                                      p->model()->setForm(f);
                                                                      return true;
                                                                  }},
                                                             Grab::Editor));
ShotRegistrar dnsEditorEdit("dns-editor-refused", {520, 460},
                            dnsShot({}, {[](DomainsPage* p) {
                                             for (const PGDNSRecord& r : p->model()->state().records)
                                                 if (r.id == QLatin1String("rec-a-api"))
                                                     p->model()->openEdit(r);
                                             // Copied after openEdit(), so the form carries the
                                             // record's own values and only the content differs.
                                             // The last part of the new address is 300, above the
                                             // limit of 255 for IPv4, which is what gets the save
                                             // refused.
                                             PGDNSForm f = p->model()->state().form;
                                             f.content = QStringLiteral("203.0.113.300");
                                             p->model()->setForm(f);
                                             // The saving flag keeps the shot waiting until the
                                             // answer has arrived and the editor can show it.
                                             p->model()->saveRecord();
                                             return true;
                                         }},
                                    Grab::Editor));
ShotRegistrar dnsImport("dns-import", {560, 460}, dnsShot({}, {[](DomainsPage* p) {
                                                                   p->model()->openImport();
                                                                   return true;
                                                               }},
                                                          Grab::Import));
ShotRegistrar dnsImportPartial("dns-import-failed", {560, 500},
                               dnsShot({}, {[](DomainsPage* p) {
                                               p->model()->openImport();
                                               // Made to succeed only in part: the first and last
                                               // lines are well formed, the CNAME has no target,
                                               // and 300 is too large for a part of an IPv4
                                               // address.
                                               p->model()->setImportText(QStringLiteral(
                                                   "A app 192.0.2.10\nCNAME www\nA api 192.0.2.300\nTXT @ \"v=spf1 ~all\""));
                                               // Reads the text set above, so it has to come last.
                                               // The shot then waits until the import is over.
                                               p->model()->runImport();
                                               return true;
                                           }},
                                       Grab::Import));
ShotRegistrar dnsZone("dns-zone", {500, 320}, dnsShot({}, {[](DomainsPage* p) {
                                                               p->model()->openZoneSheet();
                                                               // The name is filled in but createZone() isn't
                                                               // called, so this is the sheet before creation.
                                                               p->model()->setZoneName(QStringLiteral("acme-labs.example"));
                                                               return true;
                                                           }},
                                                      Grab::Zone));
ShotRegistrar dnsZoneCreated("dns-zone-created", {500, 320},
                             dnsShot({}, {[](DomainsPage* p) {
                                             p->model()->openZoneSheet();
                                             p->model()->setZoneName(QStringLiteral("acme-labs.example"));
                                             // Ends the first step here on purpose: the next one
                                             // runs only when zoneCreating has dropped, so it
                                             // finds the sheet with the created zone.
                                             p->model()->createZone();
                                             return true;
                                         },
                                         [](DomainsPage* p) {
                                             // Needs a step of its own; called together with
                                             // createZone(), it would run before the zone's answer
                                             // was in.
                                             p->model()->flash(QStringLiteral("ada.ns.cloudflare.com"));
                                             return true;
                                         }},
                                     Grab::Zone));

} // namespace
