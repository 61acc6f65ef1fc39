#pragma once

#include "core/API.h"
#include "core/Result.h"

#include <QString>
#include <QUrl>

// The one builder of raw requests: those read as they arrive rather than as
// one JSON reply (a backup file saved by Download, the operations tabs'
// streams). Built by the client's own rules (API::request: the one connection
// session, no cache, no cookies, no credentials, TLS 1.2 or newer, redirects
// never followed, the path sent exactly as built, the token held now) and
// differing in this:
//   - only "User-Agent" and, when signed in, "Authorization" are set: no
//     "Accept" (the caller adds what it reads, e.g. "text/event-stream"), no
//     body, the method GET;
//   - a 60 s idle time-out;
//   - the address must be https, or be on the host "localhost" or
//     "127.0.0.1".
// Started with API::startTransfer, they go around Call, so a 401 on them
// posts no session-ended notification: the caller judges the status itself.
namespace RawRequest {

constexpr int IdleMs = 60 * 1000;

// Whether an address may carry these requests: https, or a loopback host
// ("localhost" or "127.0.0.1" exactly).
bool allowed(const QUrl& url);

// The request for API base + path with the token `api` holds now; the
// bad-address error when the path is unsafe or the address is refused or does
// not form (nothing is sent then).
Result<BuiltRequest> build(const API& api, const ApiPath& path);

} // namespace RawRequest
