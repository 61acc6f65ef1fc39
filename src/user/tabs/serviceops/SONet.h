#pragma once

#include "core/API.h"
#include "core/RawRequest.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class SseConnection;

// The request kit of the operations tabs. Everything goes through the one
// client session of the app (API::session()): no cache, no cookies, no
// credentials, TLS 1.2 or newer, redirects never followed. A raw request is
// built by RawRequest::build.
namespace SONet {
constexpr int StreamIdleMs = RawRequest::IdleMs;

// The WebSocket address of an API path: the API base with "wss" for "https"
// ("ws" for "http"), the already-escaped path appended, and the query when not
// empty. None for another scheme or an address that does not form.
std::optional<QUrl> socketURL(const QString& path, const QString& query);

// Opens an address in the browser only when it is https with a host and no
// user name or password. True when it was handed to the browser.
bool openHTTPS(const QString& address);

// A one-shot server-sent event stream of API base + path, read one "data:"
// line at a time with a 60 s idle limit, never reopened. `api` gives the
// client (and its token) at the moment the stream opens. Call start().
SseConnection* tail(const ApiPath& path, std::function<API()> api, QObject* parent);
} // namespace SONet
