#pragma once

#include "Server.h"
#include "State.h"

namespace lp {

// Small helpers shared by the route files.

// 401 {"message":"Unauthorized"}
Reply unauthorized();
// 403 {"message":"Forbidden"}
Reply forbidden();
// 404 {"message": text}
Reply notFound(const QString& text = QStringLiteral("Not found"));

// Wraps a handler so that it runs only for a known bearer token (401 otherwise).
Server::Handler signedIn(const State& state, Server::Handler h);
// Same, and the token must belong to an administrator (403 otherwise).
Server::Handler adminOnly(const State& state, Server::Handler h);
Server::StreamHandler signedInStream(const State& state, Server::StreamHandler h);

} // namespace lp
