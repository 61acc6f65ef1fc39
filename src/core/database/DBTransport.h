#pragma once

#include "core/API.h"

#include <QString>
#include <QUrl>

#include <optional>

class QNetworkReply;

// The raw requests of the database tabs that are not JSON calls: the
// progress stream of a running backup and the download of a backup file.
// They are built by the API client's own rules (the one connection session:
// no cache, no cookies, no credentials, TLS 1.2 or newer, redirects never
// followed, the path sent exactly as built) and differ in this:
//   - only "User-Agent" and, when signed in, "Authorization" are set: no
//     "Accept" (the caller adds what it reads, e.g. "text/event-stream"), no
//     body, the method GET;
//   - a 60 s idle time-out;
//   - the address must be https, or be on the host "localhost" or
//     "127.0.0.1";
//   - started with start(), they go around Call, so a 401 on them posts no
//     session-ended notification: the caller judges the status itself.
namespace DBTransport {

constexpr int IdleMs = 60 * 1000;

// Whether an address may carry these requests: https, or a loopback host
// ("localhost" or "127.0.0.1" exactly).
bool allowed(const QUrl& url);

// The request for API base + path with the token `api` holds now; none when
// the address is refused or does not form (nothing is sent then).
std::optional<BuiltRequest> request(const API& api, const QString& path);

// Starts a built request on the app's one connection session; the caller
// owns the reply (abort() and deleteLater() it when done).
QNetworkReply* start(const BuiltRequest& built);

} // namespace DBTransport
