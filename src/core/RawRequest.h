#pragma once

#include "core/API.h"
#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// The one builder of raw requests: those read as they arrive rather than as
// one JSON reply (a file saved by Download, a file sent by Upload, the
// operations tabs' streams). Built by the client's own rules (API::request:
// the one connection session, no cache, no cookies, no credentials, TLS 1.2
// or newer, redirects never followed, the path sent exactly as built, the
// token held now) and differing in this:
//   - only "User-Agent", when signed in "Authorization", and what the
//     options name are set: "Accept" only when given (the caller names what
//     it reads: "*/*", "text/event-stream"), "Content-Type" only for a body
//     sent from a file;
//   - no body of its own: the method is the options' (GET by default), and
//     a body comes from a file read as it goes out (Upload);
//   - the options' idle time-out (60 s by default);
//   - the address must be https, or be on the host "localhost" or
//     "127.0.0.1";
//   - what a 401 does is the caller's explicit choice (On401): Download and
//     Upload post the session-ended notification for EndsSession, as every
//     Call does, and only report the refusal for Reported.
// Started with API::startTransfer, they go around Call.
namespace RawRequest {

constexpr int IdleMs = 60 * 1000;

struct Options {
    QByteArray method = "GET";
    QByteArray accept;      // empty: no "Accept" header
    int idleMs = IdleMs;    // the longest wait for more data
    QByteArray contentType; // of a body sent from a file
};

// Whether an address may carry these requests: https, or a loopback host
// ("localhost" or "127.0.0.1" exactly).
bool allowed(const QUrl& url);

// The request for API base + path with the token `api` holds now; the
// bad-address error when the path is unsafe or the address is refused or does
// not form (nothing is sent then).
Result<BuiltRequest> build(const API& api, const ApiPath& path, On401 on401, const Options& options = {});

} // namespace RawRequest
