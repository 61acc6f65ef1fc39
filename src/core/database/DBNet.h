#pragma once

#include "core/API.h"
#include "core/APIError.h"
#include "core/Call.h"
#include "core/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <utility>

// The request functions of the database tabs. Every request goes through
// the session's one API client (API::send); what DBNet adds is the way the
// database tabs word a refused reply:
//   - 401: "Your session has ended. Sign in again." whatever the body says;
//   - a text "message" is the server's text even when it is empty (the user
//     then reads "Request failed (<status>)."), else a text "error";
//   - a 403 with no text (or an empty one) is "This account is not allowed
//     to do that."; a 403 with only an "error" text shows that text.
// The server's text is always present on the error (empty when the body had
// none), so a screen's own fallback (APIError::textOr) replaces an empty one.
namespace DBNet {

// None for 200..299; else the error the user reads.
std::optional<APIError> check(int status, const QByteArray& body);
inline std::optional<APIError> check(const HttpReply& reply) { return check(reply.status, reply.body); }

// A finished request judged by check(): the 2xx reply, or the error (failures
// on the way pass through unchanged).
Result<HttpReply> judge(const HttpResult& result);

// judge() then strict decoding into T; a 2xx body that does not decode fails
// with "Unexpected response from <path without its query>.".
template <class T>
Result<T> decode(const QString& path, const HttpResult& result)
{
    Result<HttpReply> r = judge(result);
    if (!r.ok())
        return r.error();
    return API::decodeBody<T>(path, r.value().body);
}

// Sends one request and decodes its reply into T; `handler(Result<T>)` runs
// with `owner` as its context (owner gone: the request is aborted and nothing
// runs). GET passes no body; other methods without a body send "{}".
template <class T, class F>
Call* decode(const API& api, const QString& path, const QString& method, const std::optional<QJsonObject>& body,
             QObject* owner, F&& handler)
{
    return api.send(path, method, body, owner)->then(owner, [path, h = std::forward<F>(handler)](const HttpResult& r) {
        h(decode<T>(path, r));
    });
}

// Sends one request whose reply body is not read; `handler(Result<HttpReply>)`
// receives the 2xx reply or the error.
template <class F>
Call* send(const API& api, const QString& path, const QString& method, const std::optional<QJsonObject>& body,
           QObject* owner, F&& handler)
{
    return api.send(path, method, body, owner)->then(owner, [h = std::forward<F>(handler)](const HttpResult& r) {
        h(judge(r));
    });
}

} // namespace DBNet
