#include "RouteKit.h"

namespace lp {

Reply unauthorized()
{
    return Reply::message(401, QStringLiteral("Unauthorized"));
}

Reply forbidden()
{
    return Reply::message(403, QStringLiteral("Forbidden"));
}

Reply notFound(const QString& text)
{
    return Reply::message(404, text);
}

Server::Handler signedIn(const State& state, Server::Handler h)
{
    return [&state, h = std::move(h)](const Request& r, const Params& p) {
        if (!state.auth.authorized(r))
            return unauthorized();
        return h(r, p);
    };
}

Server::Handler adminOnly(const State& state, Server::Handler h)
{
    return [&state, h = std::move(h)](const Request& r, const Params& p) {
        bool admin = false;
        if (!state.auth.authorized(r, &admin))
            return unauthorized();
        if (!admin)
            return forbidden();
        return h(r, p);
    };
}

Server::StreamHandler signedInStream(const State& state, Server::StreamHandler h)
{
    return [&state, h = std::move(h)](const Request& r, const Params& p) {
        if (!state.auth.authorized(r)) {
            Stream s;
            s.status = 401;
            s.headers.emplaceBack("Content-Type", "application/json");
            s.chunks.append({0, jsonText(QJsonObject{{"message", "Unauthorized"}})});
            return s;
        }
        return h(r, p);
    };
}

} // namespace lp
