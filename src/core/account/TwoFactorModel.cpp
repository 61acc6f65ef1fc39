/*
 * Drives the two-factor flow as a small state machine: clicks and replies change the step, status,
 * code and message fields, and changed() then tells the view to read them again. Status loads are
 * bound to the model's own RequestScope. Actions are issued with the session as owner, so each
 * reply handler must test a QPointer before it touches the model. One busy flag is raised before
 * an action request and lowered in its reply, which keeps set-up, confirmation and sign-out from
 * overlapping. Turning off and renewing codes go on into load(), and stay busy until that load has
 * ended.
 */
#include "core/account/TwoFactorModel.h"

#include "core/Fmt.h"
#include "core/PG.h"
#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/paths/AccountPaths.h"
#include "core/records/account/PG2FASetup.h"
#include "core/records/account/PGRecoveryCodes.h"

#include <QJsonObject>

// Both texts are static members, so reply handlers can pass them to signOut() after the model is
// gone.
const QString TwoFactorModel::SignedOutEverywhereText = QStringLiteral("Signed out everywhere. Sign in again.");
const QString TwoFactorModel::TurnedOnSignInText = QStringLiteral("Two-factor authentication is on. Sign in again.");

namespace {
const QString kPostMethod = QStringLiteral("POST");
const QString kSomethingWrong = QStringLiteral("Something went wrong");
} // namespace

TwoFactorModel::TwoFactorModel(Session* session, bool impersonating, QObject* parent)
    : QObject(parent), m_session(session), m_impersonating(impersonating), m_loads(new RequestScope(this))
{
}

void TwoFactorModel::setImpersonating(bool on)
{
    // An unchanged value sends no signal, so repeated calls cause no needless refresh.
    if (on == m_impersonating)
        return;
    m_impersonating = on;
    emit changed();
}

// --- status ---

void TwoFactorModel::load(std::function<void()> after)
{
    // Queued before the session test and the reset, so the callback runs whichever way this load
    // ends. Callbacks of a replaced load stay in the list too and run with the newer one.
    if (after)
        m_afterLoad.push_back(std::move(after));
    // Ending at once still runs the queue. A caller that waits for its callback, as confirm() does
    // to lower the busy flag, would otherwise hang.
    if (!m_session) {
        loaded();
        return;
    }
    m_loads->reset();
    m_statusLoading = true;
    if (m_loadError) {
        // A retry: the card waits again instead of showing the old failure.
        m_loadError.reset();
        emit changed();
    }
    // Taken after reset(), so the request belongs to the new round and not to the one just
    // dropped.
    QObject* round = m_loads->owner();
    m_session->api().call<std::optional<PG2FAStatus>>(AccountPaths::twoFactor(), QStringLiteral("GET"), std::nullopt, round,
        [this](const Result<std::optional<PG2FAStatus>>& r) {
            if (r.ok()) {
                m_status = r.value().value_or(PG2FAStatus{false, std::nullopt, 0});
                m_loadError.reset();
            } else {
                // Not knowing is not "off": no setup is offered on a guess.
                m_status.reset();
                m_loadError = r.error().textOr(QStringLiteral("Could not load two-factor status"));
            }
            loaded();
        }, ErrorRule::Pages);
}

void TwoFactorModel::loaded()
{
    m_statusLoading = false;
    // The queue is moved out and emptied before anything runs. A callback may call load() again,
    // and its new entry must wait for that load instead of growing the vector being walked.
    auto after = std::move(m_afterLoad);
    m_afterLoad.clear();
    for (auto& fn : after)
        fn();
    emit changed();
}

TwoFactorModel::Content TwoFactorModel::content() const
{
    // A missing status outranks both impersonation and the step. During a reload the old status is
    // still set, so the card keeps its content instead of falling back to Loading.
    if (!m_status)
        return m_loadError && !m_statusLoading ? Content::LoadFailed : Content::Loading;
    // The step is hidden here, not reset: when impersonation ends, the card returns to the step it
    // was on.
    if (m_impersonating)
        return Content::Impersonating;
    switch (m_step) {
    case Step::Setup: return Content::Setup;
    case Step::Codes: return Content::Codes;
    case Step::Confirm: return Content::Confirm;
    case Step::Idle: break;
    }
    return m_status->enabled ? Content::On : Content::Off;
}

QString TwoFactorModel::subtitle() const
{
    // An unknown status gets the same text as "off", since there is no date to show for it.
    if (!m_status || !m_status->enabled)
        return QStringLiteral("Ask for a code from an authenticator app (1Password, Google Authenticator, Authy\u2026) "
                              "every time you sign in.");
    const std::optional<QDateTime> at = Fmt::date(m_status->enabledAt);
    const QString day = at ? PG::day(*at) : QStringLiteral("\u2014");
    return QStringLiteral("On since ") + day +
           QStringLiteral(". Signing in asks for a code from your authenticator app, with GitHub and with a password.");
}

void TwoFactorModel::toggleRevealSecret()
{
    m_revealSecret = !m_revealSecret;
    emit changed();
}

void TwoFactorModel::setCode(const QString& typed)
{
    // The comparison is made on the text the rule keeps, not on what was typed, so input that
    // leaves the kept text the same sends no signal.
    const QString kept = m_step == Step::Setup ? AccountText::setupCode(typed) : AccountText::confirmCode(typed);
    if (kept == m_code)
        return;
    m_code = kept;
    emit changed();
}

// --- setup and turning on ---

void TwoFactorModel::begin()
{
    if (!canBegin() || !m_session)
        return;
    m_busy = true;
    m_msg.reset();
    emit changed();
    QPointer<TwoFactorModel> self(this);
    // The session owns this request, so the reply can arrive after the pane has closed; the
    // handler then does nothing.
    m_session->api().call<PG2FASetup>(AccountPaths::twoFactorSetup(), kPostMethod, std::nullopt, m_session.data(),
                          [self](const Result<PG2FASetup>& r) {
                              if (!self)
                                  return;
                              if (r.ok()) {
                                  const PG2FASetup& s = r.value();
                                  // The account label is taken from the URI once and stored,
                                  // because enable() needs it again for the hint after a refused
                                  // code.
                                  self->m_setup = {s.secret, s.uri, AccountText::accountLabel(s.uri)};
                                  self->m_revealSecret = false;
                                  self->m_step = Step::Setup;
                                  self->m_code.clear();
                              } else {
                                  self->m_msg = Line{false, r.error().textOr(kSomethingWrong)};
                              }
                              self->m_busy = false;
                              emit self->changed();
                          }, ErrorRule::Pages);
}

bool TwoFactorModel::canEnable() const
{
    // Exactly six, unlike canConfirm(), which also takes longer input.
    return !m_busy && m_step == Step::Setup && AccountText::graphemes(m_code) == 6;
}

void TwoFactorModel::enable()
{
    if (!canEnable() || !m_session)
        return;
    m_busy = true;
    m_msg.reset();
    emit changed();
    const QString account = m_setup.account;
    QPointer<TwoFactorModel> self(this);
    QPointer<Session> session(m_session);
    // The handler holds its own copies of the window callback and the session pointer, because the
    // model that stores them may be destroyed before the codes arrive.
    CodesWindow window = m_window;
    m_session->api().call<PGRecoveryCodes>(AccountPaths::twoFactorEnable(), kPostMethod,
        QJsonObject{{"code", Text::trimHorizontal(m_code)}}, m_session.data(),
        [self, session, window, account](const Result<PGRecoveryCodes>& r) {
            if (r.ok()) {
                const QList<QString>& codes = r.value().recoveryCodes;
                if (self) {
                    self->m_code.clear();
                    self->m_step = Step::Idle;
                    // The status is filled in locally instead of loaded again, so the card shows
                    // "on" at once. The date is the Timers clock in UTC, and the number of codes
                    // received becomes codesLeft().
                    const QDateTime now = Timers::current()->now().toUTC();
                    self->m_status = PG2FAStatus{true, now.toString(Qt::ISODate), codes.size()};
                    self->m_loadError.reset();
                    self->m_msg = Line{true, QStringLiteral("Two-factor authentication is on. Save your recovery "
                                                            "codes in the window that opened.")};
                }
                // The codes are shown even when the pane has gone: they are
                // the only copy.
                if (window)
                    window(codes, [session] {
                        // Signing out waits for the user to confirm the codes are saved. The
                        // session may have ended while the window was open, so it is tested again
                        // here.
                        if (session)
                            session->signOut(TurnedOnSignInText);
                    });
            } else if (self) {
                // A refusal keeps the Setup step and the typed code, so the user can correct it
                // and send again.
                self->m_msg = Line{false, r.error().textOr(QStringLiteral("That code is not right.")) +
                                              AccountText::entryHint(account)};
            }
            // Tested afresh because window() ran in between and may have led to the end of the
            // model.
            if (self) {
                self->m_busy = false;
                emit self->changed();
            }
        }, ErrorRule::Pages);
}

void TwoFactorModel::cancelSetup()
{
    m_step = Step::Idle;
    m_msg.reset();
    m_revealSecret = false;
    emit changed();
}

// --- confirmation ---

void TwoFactorModel::startConfirm(bool disable)
{
    // The reply to a running request sets the step itself, so a step chosen now could be
    // overwritten.
    if (m_busy)
        return;
    m_step = Step::Confirm;
    m_disable = disable;
    m_code.clear();
    m_msg.reset();
    emit changed();
}

bool TwoFactorModel::canConfirm() const
{
    // Trimming comes before counting: six characters with spaces around them pass, five with a
    // space do not.
    return canConfirmByReturn() && AccountText::graphemes(Text::trimHorizontal(m_code)) >= 6;
}

void TwoFactorModel::confirm()
{
    // The six-character minimum is not tested here; it only decides canConfirm().
    if (!canConfirmByReturn() || !m_session)
        return;
    m_busy = true;
    m_msg.reset();
    emit changed();
    const bool disable = m_disable;
    const QJsonObject body{{"code", Text::trimHorizontal(m_code)}};
    QPointer<TwoFactorModel> self(this);
    // Handed to load() as its callback, so the busy flag covers both the action and the status
    // reload after it, even when the reload fails.
    auto finish = [self] {
        if (!self)
            return;
        self->m_busy = false;
        emit self->changed();
    };
    // The step and the typed code stay, so the user can try again from the same field.
    auto fail = [self](const APIError& e) {
        if (!self)
            return;
        self->m_msg = Line{false, e.textOr(kSomethingWrong)};
        self->m_busy = false;
        emit self->changed();
    };
    if (disable) {
        m_session->api().call<QByteArray>(AccountPaths::twoFactorDisable(), kPostMethod, body, m_session.data(),
                 [self, finish, fail](const Result<QByteArray>& r) {
                     if (!self)
                         return;
                     if (!r.ok())
                         return fail(r.error());
                     self->m_step = Step::Idle;
                     self->m_msg = Line{true, QStringLiteral("Two-factor authentication is off.")};
                     self->m_code.clear();
                     // Shows the result straight away; the old status stays in place until the
                     // load below replaces it.
                     emit self->changed();
                     self->load(finish);
                 }, ErrorRule::Pages);
    } else {
        m_session->api().call<PGRecoveryCodes>(AccountPaths::recoveryCodes(), kPostMethod, body, m_session.data(),
                                   [self, finish, fail](const Result<PGRecoveryCodes>& r) {
                                       if (!self)
                                           return;
                                       if (!r.ok())
                                           return fail(r.error());
                                       self->m_step = Step::Codes;
                                       // Kept in the model for display in the card, while enable()
                                       // passes its codes to the window. They stay until
                                       // codesSaved() clears them.
                                       self->m_codes = r.value().recoveryCodes;
                                       self->m_code.clear();
                                       emit self->changed();
                                       self->load(finish);
                                   }, ErrorRule::Pages);
    }
}

void TwoFactorModel::cancelConfirm()
{
    m_step = Step::Idle;
    m_code.clear();
    m_msg.reset();
    emit changed();
}

void TwoFactorModel::codesSaved()
{
    m_step = Step::Idle;
    m_codes.clear();
    m_msg = Line{true, QStringLiteral("New recovery codes saved. The old ones no longer work.")};
    emit changed();
}

// --- sign out everywhere ---

void TwoFactorModel::askSignOut()
{
    // This question has its own flag, apart from m_step, so it can be open while the two-factor
    // card is in the middle of a step.
    m_confirmSignOut = true;
    m_sessionsMsg.reset();
    emit changed();
}

void TwoFactorModel::cancelSignOut()
{
    m_confirmSignOut = false;
    emit changed();
}

void TwoFactorModel::signOutEverywhere()
{
    // Impersonation is tested again here because it may have been switched on after the question
    // was opened.
    if (m_busy || !m_confirmSignOut || m_impersonating || !m_session)
        return;
    m_busy = true;
    m_sessionsMsg.reset();
    emit changed();
    QPointer<TwoFactorModel> self(this);
    QPointer<Session> session(m_session);
    m_session->api().call<QByteArray>(AccountPaths::revokeSessions(), kPostMethod, std::nullopt, m_session.data(),
             [self, session](const Result<QByteArray>& r) {
                 if (r.ok()) {
                     if (self) {
                         // The model is brought up to date before signOut(), which may bring down
                         // the pane; nothing touches the model after that call.
                         self->m_confirmSignOut = false;
                         self->m_busy = false;
                         emit self->changed();
                     }
                     if (session)
                         session->signOut(SignedOutEverywhereText);
                     return;
                 }
                 if (!self)
                     return;
                 // The question stays open for another try, and the line goes to m_sessionsMsg so
                 // that it does not replace the two-factor card's message.
                 self->m_sessionsMsg =
                     Line{false, r.error().textOr(QStringLiteral("Could not sign out other sessions"))};
                 self->m_busy = false;
                 emit self->changed();
             }, ErrorRule::Pages);
}
