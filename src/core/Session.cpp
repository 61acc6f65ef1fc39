/*
 * Keeps the signed-in state, the user and the administrator flags in step with the server. The
 * constructor reads the stored token, and a browser sign-in hands one over through
 * acceptSignInToken(); both paths meet in verifyWith(), which asks the server for the user and
 * sets the state from the answer. setToken() raises m_epoch, and callbacks compare it with the
 * value they captured, so an answer for an earlier token is dropped.
 */
#include "core/Session.h"

#include "core/AppEvents.h"
#include "core/SignInFlow.h"
#include "core/TokenStore.h"
#include "core/paths/AccountPaths.h"

#include <QSysInfo>

const QString Session::SessionEndedText = QStringLiteral("Your session has ended. Sign in again.");
const QString Session::AdminRefusedText = QStringLiteral("Admin access was refused by the server.");
const QString Session::NotAdminText = QStringLiteral("This account is not an admin.");
// Ends in a space because the error's text is appended to it.
const QString Session::CouldNotReachText = QStringLiteral("Could not reach Bremlo: ");
const QString Session::KeyringFailedText =
    QStringLiteral("Could not save the sign-in in the keyring; you will need to sign in again next time.");

namespace {
bool userIsAdmin(const Me::User& user) { return user.isAdmin.value_or(false); }
} // namespace

// --- State ---

Session::State Session::State::signedOut(std::optional<QString> message)
{
    State s;
    s.kind = Kind::SignedOut;
    s.message = std::move(message);
    return s;
}

Session::State Session::State::waiting(QString code, QUrl url)
{
    State s;
    s.kind = Kind::Waiting;
    s.code = std::move(code);
    s.url = std::move(url);
    return s;
}

Session::State Session::State::checking() { return State{}; }

Session::State Session::State::signedIn()
{
    State s;
    s.kind = Kind::SignedIn;
    return s;
}

bool Session::State::operator==(const State& o) const
{
    if (kind != o.kind)
        return false;
    switch (kind) {
    case Kind::SignedOut: return message == o.message;
    case Kind::Waiting: return code == o.code && url == o.url;
    case Kind::Checking:
    case Kind::SignedIn: return true;
    }
    return true;
}

// --- Session ---

Session::Session(TokenStore* store, QObject* parent) : QObject(parent), m_store(store)
{
    // Queued: a reply handler never signs out underneath itself.
    connect(AppEvents::instance(), &AppEvents::sessionEnded, this, &Session::onSessionEnded, Qt::QueuedConnection);
    connect(AppEvents::instance(), &AppEvents::adminForbidden, this, [this] { dropAdmin(AdminRefusedText); },
            Qt::QueuedConnection);

    m_store->read(this, [this](std::optional<QString> token) {
        if (m_state.kind != State::Kind::Checking)
            return; // something else moved the session on meanwhile
        if (!token) {
            setState(State::signedOut());
            return;
        }
        setToken(*token);
        // Not fresh: the token came from the store, so it is not written back, and a failure to
        // reach the server must not delete it.
        verify(false);
    });
}

Session::~Session() { abandonFlow(); }

QString Session::displayName() const
{
    if (!m_user)
        return {};
    if (m_user->name)
        return *m_user->name;
    if (m_user->githubUsername)
        return *m_user->githubUsername;
    return m_user->email;
}

QString Session::hostName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("Mac") : name;
}

void Session::setState(State state)
{
    // An equal state emits nothing; otherwise the member changes before the signal, so slots read
    // the new value. The setters below follow the same pattern.
    if (m_state == state)
        return;
    m_state = std::move(state);
    emit stateChanged();
}

void Session::setUser(std::optional<Me::User> user)
{
    if (m_user == user)
        return;
    m_user = std::move(user);
    emit userChanged();
}

void Session::setIsAdmin(bool on)
{
    if (m_isAdmin == on)
        return;
    m_isAdmin = on;
    emit isAdminChanged(on);
}

void Session::setAdminModeValue(bool on)
{
    if (m_adminMode == on)
        return;
    m_adminMode = on;
    emit adminModeChanged(on);
}

void Session::setNotice(std::optional<QString> text)
{
    if (m_notice == text)
        return;
    m_notice = std::move(text);
    emit noticeChanged();
}

void Session::setToken(std::optional<QString> token)
{
    m_api.token = std::move(token);
    // Raised even when the same token is set again, so requests sent before this call no longer
    // count as current.
    ++m_epoch;
}

void Session::verify(bool fresh) { verifyWith(fresh, this, {}); }

void Session::verifyWith(bool fresh, QObject* owner, std::function<void()> after, std::function<bool()> wanted)
{
    const quint64 epoch = m_epoch;
    m_api.getAside<Me>(AccountPaths::me(), owner, [this, fresh, epoch, after, wanted](const Result<Me>& r) {
        // A cancelled check changes nothing (the canceller set the state), and
        // an answer about an earlier token does not touch the current session.
        if (r.isCancelled() || epoch != m_epoch || (wanted && !wanted()))
            return;
        if (r.ok()) {
            if (fresh)
                storeToken();
            // The user and the flags are set before the state, so a stateChanged slot finds them
            // filled in.
            setUser(r.value().user);
            setIsAdmin(userIsAdmin(r.value().user));
            // A check can end administrator mode but does not turn it on.
            if (!m_isAdmin)
                setAdminModeValue(false);
            setState(State::signedIn());
        } else if (r.error().kind() == APIError::Kind::Unauthorized) {
            signOut(SessionEndedText);
        } else if (fresh) {
            signOut(r.error().text());
        } else {
            // The start-up check could not reach the server: keep the token.
            setState(State::signedOut(CouldNotReachText + r.error().text()));
        }
        // Not reached for a cancelled, outdated or unwanted answer, which returned at the top.
        if (after)
            after();
    });
}

void Session::storeToken()
{
    // The write may finish after a sign-out or a new sign-in; the notice would then be about a
    // token no longer held.
    const quint64 epoch = m_epoch;
    m_store->write(m_api.token.value_or(QString()), this, [this, epoch](bool saved) {
        // The session goes on either way; the user learns that the next start
        // will ask again. The token is never written anywhere else.
        if (!saved && epoch == m_epoch && m_state.kind == State::Kind::SignedIn)
            setNotice(KeyringFailedText);
    });
}

void Session::signOut(std::optional<QString> message)
{
    // The flow goes first, so that it cannot hand over a token after the clearing; the state goes
    // last, so stateChanged slots find the token, user and flags already cleared.
    abandonFlow();
    m_store->remove();
    setToken(std::nullopt);
    setUser(std::nullopt);
    setIsAdmin(false);
    setAdminModeValue(false);
    setState(State::signedOut(std::move(message)));
}

void Session::onSessionEnded(const QString& token)
{
    // Only a 401 for the token this session holds ends it: a late answer to a
    // request sent with an earlier token is not about this sign-in.
    if (!m_api.token || *m_api.token != token)
        return;
    signOut(SessionEndedText);
}

void Session::setAdminMode(bool on, QObject* context, std::function<void()> done)
{
    // A QPointer is null both for no context and for a destroyed one; this flag tells them apart.
    // Without a context done runs regardless, with a destroyed one it is skipped.
    const bool hadContext = context != nullptr;
    QPointer<QObject> ctx(context);
    auto finish = [hadContext, ctx, done] {
        if (done && (!hadContext || ctx))
            done();
    };
    // Turning the mode off needs no server answer, so done runs before this method returns.
    if (!on) {
        setAdminModeValue(false);
        finish();
        return;
    }
    const quint64 epoch = m_epoch;
    m_api.getAside<Me>(AccountPaths::me(), this, [this, epoch, finish](const Result<Me>& r) {
        if (epoch == m_epoch && !r.isCancelled()) {
            if (r.ok()) {
                setUser(r.value().user);
                setIsAdmin(userIsAdmin(r.value().user));
                setAdminModeValue(m_isAdmin);
                if (!m_isAdmin)
                    setNotice(NotAdminText);
            } else {
                setAdminModeValue(false);
                setNotice(r.error().text());
            }
        }
        // Runs for a cancelled or outdated answer too, so a caller waiting on done is not left
        // hanging.
        finish();
    });
}

void Session::dropAdmin(const QString& reason)
{
    // Once both flags are off, further refusals bring no second notice or request.
    if (!m_isAdmin && !m_adminMode)
        return;
    setAdminModeValue(false);
    setIsAdmin(false);
    setNotice(reason);
    const quint64 epoch = m_epoch;
    // Asks whether the account is still an administrator. The flag can come back this way, but
    // administrator mode stays off; a failed or empty answer leaves both off.
    m_api.getAside<std::optional<Me>>(AccountPaths::me(), this, [this, epoch](const Result<std::optional<Me>>& r) {
        if (epoch != m_epoch || !r.ok() || !r.value())
            return;
        setUser(r.value()->user);
        setIsAdmin(userIsAdmin(r.value()->user));
    });
}

void Session::startSignIn()
{
    abandonFlow();
    auto* flow = new SignInFlow(this);
    // Set before start(), since acceptSignInToken() ignores a flow that is not m_flow.
    m_flow = flow;
    flow->start();
}

void Session::cancelSignIn()
{
    abandonFlow();
    setState(State::signedOut());
}

void Session::acceptSignInToken(SignInFlow* flow, const QString& token)
{
    if (flow != m_flow || flow->isAbandoned())
        return;
    setToken(token);
    emit activateRequested();
    // The flow is deleted a turn after it is abandoned: an answer that is
    // already queued by then must not sign in a cancelled sign-in.
    QPointer<SignInFlow> guard(flow);
    // On success releaseFlow() ends the flow. On failure signOut() has already abandoned it, so
    // m_flow is null and releaseFlow() does nothing.
    verifyWith(true, flow, [this, flow] { releaseFlow(flow); },
               [guard] { return guard && !guard->isAbandoned(); });
}

void Session::releaseFlow(SignInFlow* flow)
{
    if (m_flow != flow)
        return;
    abandonFlow();
}

void Session::abandonFlow()
{
    if (!m_flow)
        return;
    SignInFlow* flow = m_flow;
    // Cleared before abandon(), so a nested call finds no flow and returns.
    m_flow = nullptr;
    flow->abandon();
    // Later: the flow may be running the handler that got here.
    flow->deleteLater();
}

bool Session::isSigningIn() const { return !m_flow.isNull(); }
