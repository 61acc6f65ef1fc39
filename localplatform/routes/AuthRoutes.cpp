#include "RouteKit.h"
#include "Routes.h"
#include "SampleData.h"

// Sign-in and the token check: the browser sign-in offer, its poll, the
// approval page and "/auth/me".
namespace lp {

namespace {

constexpr char kVerifyPage[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head><meta charset=\"utf-8\"><title>Bremlo</title></head>\n"
    "<body><p>Signed in. You can return to Bremlo.</p></body>\n"
    "</html>\n";

// The browser sign-in: the offer, its poll and the approval page. No token
// needed (a token that comes along is ignored).
void installBrowserSignInRoutes(RouteTable& t, State& state)
{
    AuthState& auth = state.auth;

    // The offer.
    t.post(QStringLiteral("/api/auth/cli/sessions"), [&state, &auth](const Request&, const Params&) {
        AuthState::SignIn offer;
        offer.code = AuthState::randomCode();
        offer.pendingLeft = qMax(0, auth.pendingPolls);
        offer.deadline = QDeadlineTimer(qMax<qint64>(0, qint64(auth.expiresIn) * 1000));
        QString secret;
        do {
            secret = AuthState::randomHex(32);
        } while (auth.signIns.contains(secret));
        auth.signIns.insert(secret, offer);
        const QString verifyUrl =
            state.origin.toString() + QStringLiteral("/cli/verify?code=") + offer.code + QStringLiteral("&app=web");
        return Reply::json(QJsonObject{
            {"code", offer.code},
            {"pollSecret", secret},
            {"verifyUrl", verifyUrl},
            {"expiresIn", auth.expiresIn},
            {"interval", auth.interval},
        });
    });

    // The poll: 202 while pending, then one token; the offer is used up then.
    t.post(QStringLiteral("/api/auth/cli/sessions/poll"), [&auth](const Request& r, const Params&) {
        const QJsonValue secretValue = r.json().value(QStringLiteral("pollSecret"));
        if (!secretValue.isString())
            return Reply::message(400, QStringLiteral("pollSecret is required."));
        const QString secret = secretValue.toString();
        const auto it = auth.signIns.find(secret);
        if (it == auth.signIns.end())
            return Reply::message(404, QStringLiteral("Unknown sign-in."));
        if (it->deadline.hasExpired()) {
            auth.signIns.erase(it);
            return Reply::message(410, QStringLiteral("The sign-in expired."));
        }
        if (it->pendingLeft > 0) {
            --it->pendingLeft;
            return Reply::json(QJsonObject{}, 202);
        }
        auth.signIns.erase(it);
        return Reply::json(QJsonObject{{"token", auth.issueToken(auth.signInAdmin)}});
    });

    // The approval page the browser would show. Visiting it with an offer's
    // code approves that offer at once.
    t.get(QStringLiteral("/cli/verify"), [&auth](const Request& r, const Params&) {
        const QString code = r.queryItem(QStringLiteral("code"));
        for (auto it = auth.signIns.begin(); it != auth.signIns.end(); ++it) {
            if (!code.isEmpty() && it->code == code)
                it->pendingLeft = 0;
        }
        return Reply::raw(200, kVerifyPage, "text/html; charset=utf-8");
    });
}

// The signed-in user's record. It checks the token itself, since the record
// depends on whether the caller is an administrator. The account routes keep
// the password; the record tells only whether there is one.
void installSignedInUserRoutes(RouteTable& t, State& state)
{
    AuthState& auth = state.auth;
    t.get(QStringLiteral("/api/auth/me"), [&auth, &state](const Request& r, const Params&) {
        bool admin = false;
        if (!auth.authorized(r, &admin))
            return unauthorized();
        QJsonObject user = auth.userRecord(admin);
        user.insert(QStringLiteral("hasPassword"), state.account.password.has_value());
        return Reply::json(QJsonObject{{"user", user}});
    });
}

} // namespace

void installAuthRoutes(Server& server, State& state)
{
    state.auth.user = loadObject(QStringLiteral(":/lp/data/auth.json")).value(QStringLiteral("user")).toObject();
    RouteTable t(server, state, RouteTable::Access::Open);
    installBrowserSignInRoutes(t, state);
    installSignedInUserRoutes(t, state);
}

} // namespace lp
