#pragma once

#include "core/API.h"
#include "core/APIError.h"
#include "core/Call.h"
#include "core/Decode.h"
#include "core/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The error the service configuration tabs show: the client's error, whose
// text() is the line the user reads.
using SFError = APIError;

// The outcome of one action, shown in place: a success line or an error line.
struct SFMsg {
    bool ok = false;
    QString text;
    bool operator==(const SFMsg&) const = default;
};

// The request kit of the service configuration tabs (Settings, Variables,
// Security, Mesh, Storage). Every request goes through the session's API
// client; what the kit adds is how a reply becomes a record or a message.
class SFNet {
public:
    // The most of an error body that is read for its message.
    static constexpr qsizetype MessageBytes = 65536;

    // The text for a failed reply: 401 "Your session has ended. Sign in
    // again." (body unread); else the "message" string of the body's first
    // 64 KB when it is present (even empty), else its "error" string; when
    // that is empty, the fixed texts for 403 and for any other status.
    static QString message(int status, const QByteArray& body);
    // The error for a reply outside 200..299; none for a 2xx reply.
    static std::optional<SFError> check(const HttpReply& reply);

    // Decodes a 2xx body into T (T may be std::optional<R>: a body `null`
    // gives none). Failing bodies give "Unexpected response from <path
    // without query>.". With `emptyIsObject` an empty body reads as {}: for
    // replies whose fields are all optional, so a change the server applied
    // is not reported as a failure.
    template <class T>
    static Result<T> decode(const QByteArray& body, const QString& path, bool emptyIsObject = false)
    {
        const QByteArray text = emptyIsObject && body.trimmed().isEmpty() ? QByteArrayLiteral("{}") : body;
        if (auto v = dec::parse<T>(text))
            return std::move(*v);
        return APIError::decoding(API::pathWithoutQuery(path));
    }

    // GET `path` and decode it into T; `handler(Result<T>)` runs with `owner`
    // as its context (owner gone: nothing runs).
    template <class T, class F>
    static Call* get(const API& api, const QString& path, QObject* owner, F&& handler)
    {
        return api.send(path, QStringLiteral("GET"), std::nullopt, owner)
            ->then(owner, [path, h = std::forward<F>(handler)](const HttpResult& r) {
                if (!r.ok())
                    return h(Result<T>(r.error()));
                if (auto e = check(r.value()))
                    return h(Result<T>(*e));
                h(decode<T>(r.value().body, path));
            });
    }

    // Sends a mutation; `handler(HttpResult)` receives a 2xx reply or the
    // error (a status outside 200..299 becomes its SFError).
    template <class F>
    static Call* send(const API& api, const QString& path, const QString& method,
                      const std::optional<QJsonObject>& body, QObject* owner, F&& handler)
    {
        return api.send(path, method, body, owner)->then(owner, [h = std::forward<F>(handler)](const HttpResult& r) {
            if (!r.ok())
                return h(r);
            if (auto e = check(r.value()))
                return h(HttpResult(*e));
            h(r);
        });
    }

    // A query value: keeps ASCII letters, digits and "-_.~".
    static QString enc(QStringView text) { return API::queryValue(text); }

    // The text to show for a failed action: the error's own text, or
    // `fallback` when it has none. A path that could not be built (an empty,
    // "." or ".." name) reads "Invalid name".
    static QString text(const SFError& error, const QString& fallback);

    // Opens an address in the browser when it is https with a host and no
    // user name or password; anything else is not opened. True when opened.
    static bool openHTTPS(const std::optional<QString>& address);
};
