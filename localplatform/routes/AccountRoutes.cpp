/*
 * Installs the endpoints through which a signed-in user changes their own account. The handlers
 * keep references into State: the name and the consent go into auth.user, the password and the
 * two-factor data into AccountState, and the tokens are in AuthState. Two-factor authentication
 * moves from Off to Pending by setup, from Pending to On by a correct code, and back to Off by
 * another correct code; a request that does not fit the current step gets 409. State must outlive
 * the installed handlers.
 */
#include "RouteKit.h"
#include "Routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUrl>

// The signed-in user's own account: profile name, password, advertising
// consent, two-factor authentication and signing out everywhere. "/auth/me"
// itself is the auth routes'; it reads the password flag from here.
namespace lp {

namespace {

// Turns random hex digits into 32 base32 characters, which carry 160 bits. Two hex digits make one
// value from 0 to 255, and since 256 is a multiple of 32 the remainder favours no character. For
// example "ff" is 255, 255 % 32 is 31, and that picks '7', the last character of the alphabet.
QString base32Secret()
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    const QString hex = AuthState::randomHex(32);
    QString out;
    for (int i = 0; i < 32; ++i)
        out += QLatin1Char(alphabet[hex.mid(i * 2, 2).toInt(nullptr, 16) % 32]);
    return out;
}

Reply wrongCode() { return Reply::message(400, QString::fromLatin1(AccountState::kWrongCodeText)); }

// The profile's name and the advertising consent.
void installAccountProfileRoutes(RouteTable& t, AuthState& auth)
{
    t.patch(QStringLiteral("/api/auth/profile"), [&auth](const Request& r, const Params&) {
        Body body(r);
        const QString name = body.text(QStringLiteral("name"), QStringLiteral("Name is required."), 100,
                                       QStringLiteral("Name is too long."));
        if (!body.ok())
            return body.refusal();
        // Changes the user object held in memory, which installAuthRoutes() fills from the sample
        // data; installing those routes again would replace this name.
        auth.user.insert(QStringLiteral("name"), name);
        return Reply::json(QJsonObject{{"ok", true}});
    });

    t.put(QStringLiteral("/api/auth/consent"), [&auth](const Request& r, const Params&) {
        Body body(r);
        const QString answer = body.oneOf(QStringLiteral("adsConsent"), {QStringLiteral("granted"), QStringLiteral("denied")},
                                          QStringLiteral("adsConsent must be granted or denied."));
        if (!body.ok())
            return body.refusal();
        auth.user.insert(QStringLiteral("adsConsent"), answer);
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

// The password: set, or changed with the current one.
void installAccountPasswordRoutes(RouteTable& t, AccountState& account)
{
    t.post(QStringLiteral("/api/auth/change-password"), [&account](const Request& r, const Params&) {
        const QJsonObject json = r.json();
        const QJsonValue next = json.value(QStringLiteral("newPassword"));
        // The new password is checked before the current one, so a short new password is refused
        // with its own message whatever the current one is. The length counts UTF-16 units, so a
        // character outside the basic plane counts as two.
        if (!next.isString() || next.toString().size() < 8)
            return Reply::message(400, QStringLiteral("Password must be at least 8 characters"));
        // An account without a password skips this block, so its first password is set without
        // asking for a current one.
        if (account.password) {
            const QJsonValue current = json.value(QStringLiteral("currentPassword"));
            if (!current.isString() || current.toString().isEmpty())
                return Reply::message(400, QStringLiteral("Enter your current password."));
            if (current.toString() != *account.password)
                return Reply::message(400, QStringLiteral("Your current password is not right."));
        }
        account.password = next.toString();
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

// Two-factor authentication: its status, the setup, turning it on, new
// recovery codes, turning it off.
void installAccountTwoFactorRoutes(RouteTable& t, State& state)
{
    AccountState& account = state.account;
    AuthState& auth = state.auth;
    t.get(QStringLiteral("/api/auth/2fa"), [&account](const Request&, const Params&) {
        return Reply::json(account.status());
    });

    t.post(QStringLiteral("/api/auth/2fa/setup"), [&account, &auth](const Request&, const Params&) {
        if (account.twoFactor == AccountState::TwoFactor::On)
            return Reply::message(409, QStringLiteral("Two-factor authentication is already on."));
        // Calling setup again while it is pending is allowed: the state stays Pending and a fresh
        // secret replaces the earlier one.
        account.twoFactor = AccountState::TwoFactor::Pending;
        account.pendingSecret = base32Secret();
        // The label is percent-encoded as a whole, so its ':' and the '@' of the address become
        // %3A and %40 in the otpauth address. A user without an email gives a label that ends at
        // the colon.
        const QString label = QStringLiteral("Bremlo:") + auth.user.value(QStringLiteral("email")).toString();
        const QString uri = QStringLiteral("otpauth://totp/") +
                            QString::fromLatin1(QUrl::toPercentEncoding(label)) +
                            QStringLiteral("?secret=") + account.pendingSecret +
                            QStringLiteral("&issuer=Bremlo");
        return Reply::json(QJsonObject{{"secret", account.pendingSecret}, {"uri", uri}});
    });

    t.post(QStringLiteral("/api/auth/2fa/enable"), [&account](const Request& r, const Params&) {
        if (account.twoFactor != AccountState::TwoFactor::Pending)
            return Reply::message(409, QStringLiteral("Start the setup first."));
        // A wrong code returns before anything below changes, so the setup stays pending and the
        // user can try again with the same secret.
        if (!account.acceptCode(r.json().value(QStringLiteral("code")).toString()))
            return wrongCode();
        account.twoFactor = AccountState::TwoFactor::On;
        // Turning two-factor authentication off does not reset this flag, unlike enabledAt.
        account.everEnabled = true;
        account.pendingSecret.clear();
        account.enabledAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        return Reply::json(QJsonObject{{"recoveryCodes", QJsonArray::fromStringList(account.issueCodes())}});
    });

    t.post(QStringLiteral("/api/auth/2fa/recovery-codes"), [&account](const Request& r, const Params&) {
        if (account.twoFactor != AccountState::TwoFactor::On)
            return Reply::message(409, QStringLiteral("Two-factor authentication is off."));
        if (!account.acceptCode(r.json().value(QStringLiteral("code")).toString()))
            return wrongCode();
        return Reply::json(QJsonObject{{"recoveryCodes", QJsonArray::fromStringList(account.issueCodes())}});
    });

    t.post(QStringLiteral("/api/auth/2fa/disable"), [&account](const Request& r, const Params&) {
        if (account.twoFactor != AccountState::TwoFactor::On)
            return Reply::message(409, QStringLiteral("Two-factor authentication is off."));
        if (!account.acceptCode(r.json().value(QStringLiteral("code")).toString()))
            return wrongCode();
        // Back to Off rather than Pending, so turning it on again needs a new setup with a new
        // secret.
        account.twoFactor = AccountState::TwoFactor::Off;
        account.recoveryCodes.clear();
        account.enabledAt.clear();
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

// Signing out everywhere.
void installAccountSessionRoutes(RouteTable& t, AuthState& auth)
{
    // Every token of the account stops working, the caller's too.
    t.post(QStringLiteral("/api/auth/sessions/revoke"), [&auth](const Request&, const Params&) {
        // Browser sign-ins still under way are kept in auth.signIns and are not touched, so one of
        // them can still be polled for a new token afterwards.
        auth.tokens.clear();
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

} // namespace

void installAccountRoutes(Server& server, State& state)
{
    RouteTable t(server, state);
    installAccountProfileRoutes(t, state.auth);
    installAccountPasswordRoutes(t, state.account);
    installAccountTwoFactorRoutes(t, state);
    installAccountSessionRoutes(t, state.auth);
}

} // namespace lp
