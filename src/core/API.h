#pragma once

#include "core/Call.h"
#include "core/Decode.h"
#include "core/Result.h"
#include "core/paths/ApiPath.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

// What a 401 on a request read outside Call (a Download, an Upload) does.
// Call always does the first.
enum class On401 {
    EndsSession, // the session-ended notification for the token it carried, as for every Call
    Reported,    // the refusal alone: the caller words it and nobody is signed out
};

// A request ready to go: what API::request builds and API::send sends.
struct BuiltRequest {
    QNetworkRequest request;
    QByteArray method;
    QByteArray body;   // empty with hasBody false: nothing is sent
    bool hasBody = false;
    QString path;                 // as asked, relative to the API base
    std::optional<QString> token; // the token it carries
    On401 on401 = On401::EndsSession;
};

// The HTTP client of the application: a small value holding the token.
// Session owns the instance of record; views copy it for each call.
class API {
public:
    API() = default;
    explicit API(std::optional<QString> token) : token(std::move(token)) {}

    std::optional<QString> token;

    // --- type-level values ---
    static QUrl web();                       // the web origin
    static QString base();                   // web origin + "/api"
    static QNetworkAccessManager* session(); // the one locked-down connection session
    static constexpr const char* UserAgent = "BremloMac/1.0 (macOS)";
    static constexpr int TimeoutMs = ReplyLimits::IdleTimeoutMs; // idle time-out of a request
    // The most of a refused reply's body ErrorRule::ServiceConfig reads for its text.
    static constexpr qsizetype ErrorBodyHeadBytes = 65536;

    // Escapes one path segment: keeps ASCII letters, digits and "-_."; every
    // other character becomes %XX per UTF-8 byte.
    static QString seg(QStringView text);
    // Escapes one query value: keeps ASCII letters, digits and "-_.~".
    static QString queryValue(QStringView text);
    // A path whose segments are all non-empty and neither "." nor ".."
    // (also when percent-encoded), with no "#" anywhere. Paths that fail are
    // never sent.
    static bool isSafePath(QStringView path);

    // The request target Qt puts on the request line for url (path and
    // query, percent-encoded, after Qt's own rewriting of the path).
    static QByteArray wireTarget(const QUrl& url);
    // The same target in the normal form of URI syntax: percent-escapes with
    // upper-case hex digits, and those of unreserved characters (letters,
    // digits, "-._~") decoded. Two targets with the same normal form name the
    // same resource for every server. Empty when target holds a malformed
    // escape.
    static QByteArray normalTarget(QByteArrayView target);

    // Builds the request for path (which begins with "/" and may carry an
    // escaped query), method and optional JSON body. What goes on the wire is
    // exactly base + path (in normal form): a path that Qt would rewrite on
    // the way (dot segments, or its emptying of two-character segments that
    // begin with "."), fails with the bad-address error.
    Result<BuiltRequest> request(const ApiPath& path, const QString& method = QStringLiteral("GET"),
                                 const std::optional<QJsonObject>& body = std::nullopt) const;

    // Starts a built transfer on the shared session. `body` (when given) is
    // read piece by piece while the request goes out; it must stay open
    // until the reply has finished.
    static QNetworkReply* startTransfer(const BuiltRequest& built, QIODevice* body = nullptr);

    // Sends one request; the call belongs to `owner` (see Call). `limits`
    // replaces what a buffered reply may take (ReplyLimits::current()).
    Call* send(const ApiPath& path, const QString& method, const std::optional<QJsonObject>& body,
               QObject* owner, std::optional<ReplyLimits> limits = std::nullopt) const;
    Call* send(const ApiPath& path, QObject* owner) const { return send(path, QStringLiteral("GET"), std::nullopt, owner); }
    // send() of a body that can run to megabytes (a document someone wrote):
    // `makeBody` runs on a worker thread of the pool, where the body is
    // checked and written out, and the request goes once it is ready (while
    // the call is neither cancelled nor gone with its owner). A body that
    // cannot be sent fails the call as send() does. `makeBody` touches
    // nothing but what it holds.
    Call* sendAside(const ApiPath& path, const QString& method, std::function<QJsonObject()> makeBody,
                    QObject* owner) const;

    // Starts a built request on the shared session (streams use this directly).
    static QNetworkReply* start(const BuiltRequest& built);

    // Judges a reply: nullopt for 200..299, else the error the user reads,
    // worded by `rule` (see ErrorRule). The error keeps the status, the
    // body's text "code" and the raw body.
    static std::optional<APIError> check(const HttpReply& reply, ErrorRule rule = ErrorRule::Client);

    // A refusal reported as it came (a Transfer's APIError::refused, with
    // the status and the head of the body) worded by `rule` as check() words
    // a reply; any other error unchanged.
    static APIError worded(const APIError& error, ErrorRule rule);

    // The body of a 2xx reply whatever it holds; else the error check()
    // gives. Failures on the way (transport, cancellation, bad address) pass
    // through unchanged.
    static Result<QByteArray> body(const HttpResult& result, ErrorRule rule = ErrorRule::Client);
    // The 2xx reply whole (status, body, headers); else the error check()
    // gives. Failures on the way pass through unchanged.
    static Result<HttpReply> judge(const HttpResult& result, ErrorRule rule = ErrorRule::Client);

    // Strict decoding of a body into T; T may be std::optional<R> (the body
    // null is no record). Failure: "Unexpected response from <path without
    // its query>.". No status is judged here. With `emptyIsObject` an empty
    // body reads as {}: for replies whose fields are all optional, so a
    // change the server applied is not reported as a failure.
    template <class T>
    static Result<T> decodeBody(const QString& path, QByteArray body, bool emptyIsObject = false)
    {
        if (emptyIsObject && body.trimmed().isEmpty())
            return decodeBody<T>(path, QByteArrayLiteral("{}"));
        if (auto v = dec::parse<T>(std::move(body)))
            return std::move(*v);
        return APIError::decoding(pathWithoutQuery(path));
    }

    // check + decodeBody.
    template <class T>
    static Result<T> decode(const QString& path, const HttpReply& reply, ErrorRule rule = ErrorRule::Client)
    {
        if (auto err = check(reply, rule))
            return *err;
        return decodeBody<T>(path, reply.body);
    }

    template <class T>
    static Result<T> decode(const QString& path, const HttpResult& result, ErrorRule rule = ErrorRule::Client)
    {
        if (!result.ok())
            return result.error();
        return decode<T>(path, result.value(), rule);
    }

    // decode() of a result given up: its body goes as soon as the parse has
    // no more need of it (see dec::parse).
    template <class T>
    static Result<T> decode(const QString& path, HttpResult&& result, ErrorRule rule = ErrorRule::Client)
    {
        if (!result.ok())
            return result.error();
        if (auto err = check(result.value(), rule))
            return *err;
        return decodeBody<T>(path, std::move(result).value().body);
    }

    // Runs `work()` on a worker thread of the pool, then `handler(result)` on
    // the main thread, only while `context` lives (looked at on the main
    // thread alone). The work touches nothing but what it holds. This is
    // how a multi-megabyte reply is read without blocking the window.
    template <class W, class F>
    static void aside(QObject* context, W&& work, F&& handler)
    {
        using R = std::decay_t<std::invoke_result_t<std::decay_t<W>&>>;
        auto h = std::make_shared<std::decay_t<F>>(std::forward<F>(handler));
        QThreadPool::globalInstance()->start(
            [w = std::forward<W>(work), ctx = QPointer<QObject>(context), h]() mutable {
                auto done = std::make_shared<R>(w());
                // qApp outlives the pool's threads (its destructor waits for them).
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [ctx = std::move(ctx), h = std::move(h), done = std::move(done)] {
                        if (ctx)
                            (*h)(std::move(*done));
                    },
                    Qt::QueuedConnection);
            });
    }

    // Lets `value` go on a worker thread of the pool: freeing the tens of
    // thousands of blocks of a long list replaced by another is time the
    // window would otherwise wait for. T is copyable (an implicitly shared
    // list, a shared pointer): the copies share what is freed, and the last
    // one goes on the worker.
    template <class T>
    static void dropAside(T&& value)
    {
        QThreadPool::globalInstance()->start([held = std::move(value)]() mutable {
            [[maybe_unused]] const std::decay_t<T> gone = std::move(held);
        });
    }

    // decode() for replies that can run to megabytes (a list the server
    // decides the length of): a body of AsideBytes or more is parsed aside()
    // and `handler(Result<T>)` runs afterwards on the main thread, only while
    // `context` lives; a smaller body, a refused reply or a failed request is
    // judged and handled at once. The parse touches only its own copy of the
    // body, and lets it go as dec::parse does.
    static constexpr qsizetype AsideBytes = 512 * 1024;
    template <class T, class F>
    static void decodeAside(const QString& path, const HttpResult& result, ErrorRule rule, QObject* context,
                            F&& handler)
    {
        if (!result.ok() || result.value().body.size() < AsideBytes || check(result.value(), rule)) {
            handler(decode<T>(path, result, rule));
            return;
        }
        // The work takes the body over: once parsed, it is not kept while the records are read.
        aside(context, [path, result, rule]() mutable { return decode<T>(path, std::move(result), rule); },
              std::forward<F>(handler));
    }

    // A finished request as T, a refused reply worded by `rule`: the 2xx
    // reply whole when T is HttpReply (judge), its raw body when T is
    // QByteArray (body), else the body decoded into T (decode).
    template <class T>
    static Result<T> outcome(const QString& path, const HttpResult& result, ErrorRule rule)
    {
        if constexpr (std::is_same_v<T, HttpReply>)
            return judge(result, rule);
        else if constexpr (std::is_same_v<T, QByteArray>)
            return body(result, rule);
        else
            return decode<T>(path, result, rule);
    }

    // Sends one request (GET passes no body; another method without one
    // sends "{}") and delivers `handler(Result<T>)` with owner as context,
    // T as outcome() reads it and a refused reply worded by `rule`. Owner
    // gone: the request is aborted and nothing runs.
    template <class T, class F>
    Call* call(const ApiPath& path, const QString& method, const std::optional<QJsonObject>& body, QObject* owner,
               F&& handler, ErrorRule rule = ErrorRule::Client) const
    {
        return send(path, method, body, owner)
            ->then(owner, [path, rule, h = std::forward<F>(handler)](const HttpResult& r) {
                h(outcome<T>(path, r, rule));
            });
    }

    // GET path and decode into T; `handler(Result<T>)` runs with owner as context.
    template <class T, class F>
    Call* get(const ApiPath& path, QObject* owner, F&& handler, ErrorRule rule = ErrorRule::Client) const
    {
        return call<T>(path, QStringLiteral("GET"), std::nullopt, owner, std::forward<F>(handler), rule);
    }

    // get() of a reply the server decides the length of (a list): a long
    // body is decoded off the main thread (decodeAside), and `handler` runs
    // once it is read, only while `owner` lives.
    template <class T, class F>
    Call* getAside(const ApiPath& path, QObject* owner, F&& handler, ErrorRule rule = ErrorRule::Client) const
    {
        return send(path, owner)->then(owner, [path, owner, rule, h = std::forward<F>(handler)](const HttpResult& r) {
            decodeAside<T>(path, r, rule, owner, h);
        });
    }

    // POST path with body and decode into T.
    template <class T, class F>
    Call* post(const ApiPath& path, const std::optional<QJsonObject>& body, QObject* owner, F&& handler,
               ErrorRule rule = ErrorRule::Client) const
    {
        return call<T>(path, QStringLiteral("POST"), body, owner, std::forward<F>(handler), rule);
    }

    static QString pathWithoutQuery(const QString& path);

    // True when every number inside is finite (what JSON can carry faithfully).
    static bool isFaithfulJson(const QJsonValue& v);
};
