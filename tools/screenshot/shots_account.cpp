// The "Account" pane against the local platform: an account made through
// GitHub (no password, two-factor never set up), an account with a password
// and two-factor on, each step of the two-factor flow, a failed status load,
// impersonation, the sign-out confirmation, and the recovery-codes window.
#include "Screens.h"

#include "Platform.h"
#include "Server.h"
#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "core/account/AccountModel.h"
#include "core/account/TwoFactorModel.h"
#include "user/account/AccountPage.h"
#include "user/account/PGCodesWindow.h"
#include "user/account/PGTwoFactor.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

using Content = TwoFactorModel::Content;

// Steps run one after the other once the pane has loaded; each step runs
// when the previous one's condition holds.
struct Step {
    // Called once, in a pass of ready() where the page has loaded and the two-factor model is
    // idle.
    std::function<void(AccountPage*)> act;
    // Polled on later passes, under the same conditions. When empty, the step counts as done on
    // the next pass.
    std::function<bool(AccountPage*)> until;
};

// Shows the account page once the session is signed in and plays the steps on it. Nothing here
// runs on a timer: showShot() polls ready(), and those polls are what move the steps forward.
class AccountShot : public QWidget {
public:
    AccountShot(const QString& token, QList<Step> steps) : m_store(new MemoryTokenStore(this)), m_steps(std::move(steps))
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        m_store->setToken(token);
        m_session = new Session(m_store, this);
        connect(m_session, &Session::stateChanged, this, [this, col] {
            // The state can change again after sign-in; the check on m_page keeps a second page
            // from being built.
            if (m_page || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            m_page = new AccountPage(m_session, nullptr, this);
            col->addWidget(m_page);
        });
    }

    // Does at most one thing per call and returns false after it, so the event loop runs between
    // an act, its check and the next step. With one step that has no `until`, and the model idle
    // throughout: call 1 acts, call 2 moves past the step, call 3 notes the settling pass, call 4
    // returns true.
    bool ready()
    {
        if (!m_page || m_page->model()->loading() || !m_page->twoFactor())
            return false;
        TwoFactorModel* tf = m_page->twoFactor()->model();
        // Holds between steps too: while a request started by an act keeps the model busy, neither
        // that step's `until` nor the next act is reached.
        if (tf->statusLoading() || tf->content() == Content::Loading || tf->busy())
            return false;
        if (m_next < m_steps.size()) {
            const Step& s = m_steps.at(m_next);
            if (!m_acted) {
                m_acted = true;
                s.act(m_page);
                return false;
            }
            if (s.until && !s.until(m_page))
                return false;
            ++m_next;
            m_acted = false;
            return false;
        }
        // One more pass of the event loop after the last step, so that what it changed can be laid
        // out and painted before the grab.
        if (!m_settled) {
            m_settled = true;
            return false;
        }
        return true;
    }

private:
    MemoryTokenStore* m_store;
    Session* m_session = nullptr;
    QPointer<AccountPage> m_page;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    // Whether the step at m_next has had its act called; reset when m_next moves on, so that no
    // act runs twice.
    bool m_acted = false;
    bool m_settled = false;
};

// Puts the account in the state of two-factor switched on, then drops recovery codes from the end
// until `codesLeft` remain. A count at or above what issueCodes() made removes nothing; it must
// not be negative, since the loop would then go on past an empty list.
void twoFactorOn(lp::State& s, int codesLeft)
{
    s.account.twoFactor = lp::AccountState::TwoFactor::On;
    s.account.everEnabled = true;
    s.account.enabledAt = QStringLiteral("2026-11-02T08:15:00Z");
    s.account.issueCodes();
    while (s.account.recoveryCodes.size() > codesLeft)
        s.account.recoveryCodes.removeLast();
}

// Makes a factory that first lets `prepare` change the platform's state and only then creates the
// widget, so that the page's first requests already meet that state. Registration happens during
// static initialisation, before a platform exists, so both arguments are kept by value until the
// factory is called.
ShotFactory accountShot(std::function<void(lp::Platform&)> prepare, QList<Step> steps = {})
{
    return [prepare, steps](ShotEnv& env) {
        if (prepare)
            prepare(*env.platform);
        auto* w = new AccountShot(env.token, steps);
        // Holds a bare pointer, so env.ready may be called only while the widget lives.
        env.ready = [w] { return w->ready(); };
        env.settleMs = 300;
        return w;
    };
}

// Needs twoFactor() to be non-null, which ready() has checked before it calls a step's functions.
TwoFactorModel* tf(AccountPage* p) { return p->twoFactor()->model(); }

const QSize kSize{900, 1500};

ShotRegistrar account("account", kSize, accountShot({}));

ShotRegistrar accountPassword("account-password", kSize, accountShot([](lp::Platform& p) {
                                  p.state().account.password = QStringLiteral("correct horse");
                                  p.state().auth.user.insert(QStringLiteral("adsConsent"), QStringLiteral("granted"));
                                  twoFactorOn(p.state(), 3);
                              }));

// The first step waits for the setup content, so the code is typed into a form that is there. Five
// digits are entered and enable() is not called, which leaves the setup unsubmitted.
ShotRegistrar accountSetup("account-2fa-setup", kSize,
                           accountShot({}, {{[](AccountPage* p) { tf(p)->begin(); },
                                             [](AccountPage* p) { return tf(p)->content() == Content::Setup; }},
                                            {[](AccountPage* p) { tf(p)->setCode(QStringLiteral("12345")); }, {}}}));

ShotRegistrar accountSetupWrong(
    "account-2fa-setup-wrong", kSize,
    accountShot({}, {{[](AccountPage* p) { tf(p)->begin(); },
                      [](AccountPage* p) { return tf(p)->content() == Content::Setup; }},
                     {[](AccountPage* p) {
                          tf(p)->toggleRevealSecret();
                          tf(p)->setCode(QStringLiteral("654321"));
                          // Sends the code; the step then waits for msg() to hold a value. If no
                          // message came, ready() would stay false and the shot would fail at the
                          // cap.
                          tf(p)->enable();
                      },
                      [](AccountPage* p) { return tf(p)->msg().has_value(); }}}));

ShotRegistrar accountConfirmOff("account-2fa-turn-off", kSize,
                                accountShot([](lp::Platform& p) { twoFactorOn(p.state(), 8); },
                                            {{[](AccountPage* p) {
                                                  // True asks to confirm turning two-factor off; the
                                                  // new-codes shot below passes false. The code stays
                                                  // at three digits and confirm() is not called, so
                                                  // the grab shows the open question.
                                                  tf(p)->startConfirm(true);
                                                  tf(p)->setCode(QStringLiteral("123"));
                                              },
                                              {}}}));

ShotRegistrar accountNewCodes("account-2fa-new-codes", kSize,
                              accountShot([](lp::Platform& p) { twoFactorOn(p.state(), 8); },
                                          {{[](AccountPage* p) {
                                                tf(p)->startConfirm(false);
                                                tf(p)->setCode(QStringLiteral("123456"));
                                                // Submits the code. The grab waits for the Codes
                                                // content, not merely for the request to end.
                                                tf(p)->confirm();
                                            },
                                            [](AccountPage* p) { return tf(p)->content() == Content::Codes; }}}));

// The reply is scripted before the page exists, so its status request gets the 503. A failed load
// still counts as ready once statusLoading() is false and the content is no longer Loading.
ShotRegistrar accountStatusFailed("account-2fa-failed", kSize, accountShot([](lp::Platform& p) {
                                      p.server().script("GET", QStringLiteral("/api/auth/2fa"),
                                                        lp::Reply::message(503, QStringLiteral("Service unavailable")));
                                  }));

ShotRegistrar accountImpersonating("account-impersonating", kSize, accountShot([](lp::Platform& p) {
                                       p.state().auth.user.insert(QStringLiteral("impersonatedBy"), QStringLiteral("usr_admin"));
                                       twoFactorOn(p.state(), 10);
                                   }));

ShotRegistrar accountSignOut("account-signout-confirm", kSize,
                             accountShot({}, {{[](AccountPage* p) { tf(p)->askSignOut(); }, {}}}));

// The floating window right after two-factor was turned on.
ShotFactory codesWindow()
{
    return [](ShotEnv& env) {
        auto* w = new AccountShot(
            env.token, {{[](AccountPage* p) { tf(p)->begin(); },
                         [](AccountPage* p) { return tf(p)->content() == Content::Setup; }},
                        {[](AccountPage* p) {
                             tf(p)->setCode(QStringLiteral("123456"));
                             tf(p)->enable();
                         },
                         [](AccountPage*) { return PGCodesWindow::current() != nullptr; }}});
        env.ready = [w] { return w->ready(); };
        // The codes window is grabbed in place of the account page. main() calls this after
        // ready() has held, and the last step holds ready() back until current() is non-null.
        env.target = [] { return static_cast<QWidget*>(PGCodesWindow::current()); };
        env.settleMs = 300;
        return w;
    };
}
ShotRegistrar accountCodesWindow("account-codes-window", {900, 1500}, codesWindow());

} // namespace
