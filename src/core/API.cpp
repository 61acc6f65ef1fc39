#include "core/API.h"

#include "core/Config.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <cmath>

namespace {

// Cookies are neither stored nor sent.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

bool keepsInSegment(char16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.';
}

QString percentEncode(QStringView text, bool keepTilde)
{
    const QByteArray utf8 = text.toUtf8();
    static const char hex[] = "0123456789ABCDEF";
    // Written in place: a name of megabytes in a path is encoded at the speed
    // of a copy, not an append per character.
    QString out(utf8.size() * 3, Qt::Uninitialized);
    QChar* to = out.data();
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 && (keepsInSegment(c) || (keepTilde && c == '~'))) {
            *to++ = QLatin1Char(char(c));
        } else {
            *to++ = QLatin1Char('%');
            *to++ = QLatin1Char(hex[c >> 4]);
            *to++ = QLatin1Char(hex[c & 0xF]);
        }
    }
    out.truncate(to - out.constData());
    return out;
}

// A request's JSON body as it goes on the wire; none when JSON cannot carry
// it faithfully.
std::optional<QByteArray> jsonBody(const QJsonObject& body)
{
    if (!API::isFaithfulJson(body))
        return std::nullopt;
    QByteArray out = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Qt writes U+FEFF as it is, and a reader may take it for a byte order
    // mark where it starts a string's bytes (Qt's parser drops it there):
    // its escape reads as the character everywhere. Its three bytes are
    // that character wherever they stand in the UTF-8 Qt writes.
    out.replace("\xEF\xBB\xBF", "\\ufeff");
    return out;
}

} // namespace

QUrl API::web() { return Config::webOrigin(); }
QString API::base() { return Config::apiBase(); }

QNetworkAccessManager* API::session()
{
    // One manager for the application's life, a child of the application
    // object: a manager left alive past it could still be handling a
    // request while the process exits.
    static QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        auto* m = new QNetworkAccessManager(QCoreApplication::instance());
        m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m->setCookieJar(new NoCookies(m));
        m->setStrictTransportSecurityEnabled(false);
        m->setTransferTimeout(API::TimeoutMs);
        // authenticationRequired / proxyAuthenticationRequired are left
        // unanswered: no credential is ever offered.
        nam = m;
        // The manager goes first thing when the application object is
        // destroyed, while that is still whole. Its connections live on Qt's
        // network thread and close when that thread ends; closing a TLS
        // connection after the application object has gone makes Qt look its
        // TLS backend up again, which connects to the missing application
        // ("QObject::connect(QObject, Unknown): invalid nullptr parameter").
        //
        // Deleting the manager deletes its replies before it waits for the
        // thread to end, and that order matters: the thread reports some
        // steps of a request (a TLS handshake done) to the reply and waits
        // until the main thread has taken the report, and the main thread
        // takes none once its event loop has returned. A call that ended with
        // the window has aborted its reply and left it to deleteLater(),
        // which no loop runs any more; only the reply's deletion frees a
        // thread that waits on it. (Clearing the connection cache alone, as
        // this once did, waits on the thread with those replies still
        // there: 5 s, Qt's limit, and the connections then close after the
        // application object.)
        qAddPostRoutine([] { delete nam.data(); });
    }
    return nam;
}

QString API::seg(QStringView text)
{
    // A lone surrogate cannot be encoded as UTF-8: such text gives "".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return {};
            ++i;
        } else if (c.isLowSurrogate()) {
            return {};
        }
    }
    return percentEncode(text, false);
}

QString API::queryValue(QStringView text) { return percentEncode(text, true); }

bool API::isSafePath(QStringView path)
{
    // A "#" would start a fragment, which never reaches the server.
    if (path.contains(QLatin1Char('#')))
        return false;
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    const QStringView p = q < 0 ? path : path.first(q);
    if (!p.startsWith(QLatin1Char('/')))
        return false;
    const auto parts = p.sliced(1).split(QLatin1Char('/'));
    for (const QStringView part : parts) {
        if (part.isEmpty())
            return false;
        const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(part.toUtf8()));
        if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            return false;
    }
    return true;
}

QByteArray API::wireTarget(const QUrl& url)
{
    // How Qt's HTTP layer writes the request line's target for a request
    // that does not go through a proxy (QHttpNetworkRequest::uri); the wire
    // tests hold this against what the server received.
    QUrl::FormattingOptions format(QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded
                                   | QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QUrl copy = url;
    if (copy.path().isEmpty())
        copy.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    return copy.toEncoded(format);
}

QByteArray API::normalTarget(QByteArrayView target)
{
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(target.size());
    for (qsizetype i = 0; i < target.size(); ++i) {
        const char c = target.at(i);
        if (c != '%') {
            out.append(c);
            continue;
        }
        if (i + 2 >= target.size())
            return {};
        const int hi = hexValue(target.at(i + 1));
        const int lo = hexValue(target.at(i + 2));
        if (hi < 0 || lo < 0)
            return {};
        const char decoded = char(hi * 16 + lo);
        const auto u = static_cast<unsigned char>(decoded);
        if (u < 0x80 && (keepsInSegment(u) || u == '~')) {
            out.append(decoded);
        } else {
            out.append('%');
            out.append(hex[hi]);
            out.append(hex[lo]);
        }
        i += 2;
    }
    return out;
}

QString API::pathWithoutQuery(const QString& path)
{
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    return q < 0 ? path : path.left(q);
}

bool API::isFaithfulJson(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Double:
        return std::isfinite(v.toDouble());
    case QJsonValue::Array:
        for (const QJsonValue& e : v.toArray())
            if (!isFaithfulJson(e))
                return false;
        return true;
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!isFaithfulJson(it.value()))
                return false;
        return true;
    }
    default:
        return true;
    }
}

Result<BuiltRequest> API::request(const ApiPath& apiPath, const QString& method,
                                  const std::optional<QJsonObject>& body) const
{
    const QString& path = apiPath.text();
    if (!isSafePath(path))
        return APIError::badUrl(path);
    const QUrl url(base() + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return APIError::badUrl(path);
    // Send exactly what was built, or nothing: Qt rewrites some paths on the
    // way (it empties a two-character segment that begins with "." when
    // another segment follows, so ".a" would reach the parent's child).
    const QByteArray built = QUrl(base(), QUrl::StrictMode).path(QUrl::FullyEncoded).toUtf8() + path.toUtf8();
    const QByteArray expected = normalTarget(built);
    if (expected.isEmpty() || wireTarget(url) != expected)
        return APIError::badUrl(path);

    BuiltRequest b;
    b.request = QNetworkRequest(url);
    b.request.setTransferTimeout(TimeoutMs);
    b.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    b.request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    b.request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    b.request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    b.request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    b.request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const auto extra = Config::extraCaCertificates();
    if (!extra.isEmpty())
        ssl.addCaCertificates(extra);
    b.request.setSslConfiguration(ssl);

    b.method = method.toUtf8();
    b.path = path;
    b.token = token;
    b.request.setRawHeader("User-Agent", UserAgent);
    b.request.setRawHeader("Accept", "application/json");
    if (token)
        b.request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

    if (body) {
        std::optional<QByteArray> written = jsonBody(*body);
        if (!written)
            return APIError::badBody();
        b.request.setRawHeader("Content-Type", "application/json");
        b.body = std::move(*written);
        b.hasBody = true;
    } else if (method != QLatin1String("GET")) {
        b.request.setRawHeader("Content-Type", "application/json");
        b.body = "{}";
        b.hasBody = true;
    }
    return b;
}

QNetworkReply* API::start(const BuiltRequest& b)
{
    QNetworkAccessManager* nam = session();
    if (b.method == "GET" && !b.hasBody)
        return nam->get(b.request);
    if (b.method == "POST")
        return nam->post(b.request, b.body);
    if (b.method == "PUT")
        return nam->put(b.request, b.body);
    if (b.hasBody)
        return nam->sendCustomRequest(b.request, b.method, b.body);
    return nam->sendCustomRequest(b.request, b.method);
}

QNetworkReply* API::startTransfer(const BuiltRequest& b, QIODevice* body)
{
    QNetworkAccessManager* nam = session();
    if (!body)
        return b.method == "GET" ? nam->get(b.request) : nam->sendCustomRequest(b.request, b.method);
    if (b.method == "POST")
        return nam->post(b.request, body);
    if (b.method == "PUT")
        return nam->put(b.request, body);
    return nam->sendCustomRequest(b.request, b.method, body);
}

Call* API::sendAside(const ApiPath& path, const QString& method, std::function<QJsonObject()> makeBody,
                     QObject* owner) const
{
    auto* call = new Call(owner);
    Result<BuiltRequest> built = request(path, method, QJsonObject());
    if (!built.ok()) {
        call->failLater(built.error());
        return call;
    }
    const ReplyLimits limits = ReplyLimits::current();
    aside(
        call, [makeBody = std::move(makeBody)] { return jsonBody(makeBody()); },
        [call, b = std::move(built).value(), limits](std::optional<QByteArray> body) mutable {
            if (call->isFinished())
                return;
            if (!body) {
                call->failLater(APIError::badBody());
                return;
            }
            b.body = std::move(*body);
            call->start(start(b), b.path, b.token, limits);
        });
    return call;
}

Call* API::send(const ApiPath& path, const QString& method, const std::optional<QJsonObject>& body,
                QObject* owner, std::optional<ReplyLimits> limits) const
{
    auto* call = new Call(owner);
    Result<BuiltRequest> built = request(path, method, body);
    if (!built.ok()) {
        call->failLater(built.error());
        return call;
    }
    call->start(start(built.value()), path, token, limits.value_or(ReplyLimits::current()));
    return call;
}

std::optional<APIError> API::check(const HttpReply& reply, ErrorRule rule)
{
    const int status = reply.status;
    if (status >= 200 && status <= 299)
        return std::nullopt;
    // What the rule decides before the body is read.
    if (rule == ErrorRule::Service && status == 403)
        return APIError::forbidden();
    if ((rule == ErrorRule::Service || rule == ErrorRule::ServiceConfig || rule == ErrorRule::Database)
        && status == 401)
        return APIError::unauthorized();
    // A body that is empty, not JSON, or JSON of another shape reads as {}.
    // The service configuration rule reads only the head of the body; a body
    // cut there is no object.
    QJsonObject o;
    QJsonParseError perr{};
    const QJsonDocument doc = QJsonDocument::fromJson(
        rule == ErrorRule::ServiceConfig ? reply.body.left(ErrorBodyHeadBytes) : reply.body, &perr);
    if (perr.error == QJsonParseError::NoError && doc.isObject())
        o = doc.object();
    const auto textOf = [&o](const char* key) -> std::optional<QString> {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    const std::optional<QString> message = textOf("message");
    const std::optional<QString> error = textOf("error");
    const std::optional<QString> code = textOf("code");

    // The tab rules take a text "message" even when it is empty.
    const QString text = message ? *message : error.value_or(QString());
    switch (rule) {
    case ErrorRule::Database:
        if (status == 403 && text.isEmpty())
            return APIError::forbidden(code, reply.body);
        return APIError::refused(status, text, code, reply.body);
    case ErrorRule::Service:
        return APIError::http(status, text);
    case ErrorRule::ServiceConfig:
        if (status == 403 && text.isEmpty())
            return APIError::forbidden();
        return APIError::http(status, text);
    case ErrorRule::Client:
    case ErrorRule::Pages:
    case ErrorRule::AdminFlag:
    case ErrorRule::BackupDownload:
        break;
    }

    if (rule == ErrorRule::Pages) {
        if (message)
            return APIError::refused(status, message, code, reply.body);
        if (error)
            return APIError::refused(status, error, code, reply.body);
        if (status == 401)
            return APIError::unauthorized(code, reply.body);
        return APIError::refused(status, std::nullopt, code, reply.body);
    }

    if (rule == ErrorRule::BackupDownload) {
        if (message && !message->isEmpty())
            return APIError::refused(status, message, code, reply.body);
        if (status == 401)
            return APIError::unauthorized(code, reply.body);
        return APIError::refused(status, QStringLiteral("Download failed (%1).").arg(status), code, reply.body);
    }

    if (rule == ErrorRule::AdminFlag) {
        if (message)
            return APIError::refused(status, message, code, reply.body);
        return APIError::refused(status, QStringLiteral("Could not update the flag (%1).").arg(status), code,
                                 reply.body);
    }

    if (status == 401)
        return APIError::unauthorized(code, reply.body);
    if (message && !message->isEmpty())
        return APIError::refused(status, message, code, reply.body);
    if (status == 403)
        return APIError::forbidden(code, reply.body);
    if (error && !error->isEmpty())
        return APIError::refused(status, error, code, reply.body);
    return APIError::refused(status, std::nullopt, code, reply.body);
}

APIError API::worded(const APIError& error, ErrorRule rule)
{
    if (error.kind() != APIError::Kind::Http)
        return error;
    return check(HttpReply{error.status(), error.body(), {}}, rule).value_or(error);
}

Result<HttpReply> API::judge(const HttpResult& result, ErrorRule rule)
{
    if (!result.ok())
        return result.error();
    if (auto err = check(result.value(), rule))
        return *err;
    return result.value();
}

Result<QByteArray> API::body(const HttpResult& result, ErrorRule rule)
{
    if (!result.ok())
        return result.error();
    if (auto err = check(result.value(), rule))
        return *err;
    return result.value().body;
}
