#include "user/tabs/serviceconfig/SFNet.h"

#include "core/UrlOpener.h"

#include <QJsonDocument>
#include <QUrl>

std::optional<SFError> SFNet::check(const HttpReply& reply)
{
    const int status = reply.status;
    if (status >= 200 && status <= 299)
        return std::nullopt;
    if (status == 401)
        return APIError::unauthorized(); // the body is not read
    // Only the head of the body is read; a body cut there is no object.
    QJsonObject o;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body.left(MessageBytes), &err);
    if (err.error == QJsonParseError::NoError && doc.isObject())
        o = doc.object();
    // The server's "message" is taken whenever it is a string, even an empty one.
    QString text;
    const QJsonValue message = o.value(QLatin1String("message"));
    const QJsonValue error = o.value(QLatin1String("error"));
    if (message.isString())
        text = message.toString();
    else if (error.isString())
        text = error.toString();
    if (text.isEmpty() && status == 403)
        return APIError::forbidden();
    return APIError::http(status, text);
}

QString SFNet::message(int status, const QByteArray& body)
{
    HttpReply r;
    r.status = status;
    r.body = body;
    const auto e = check(r);
    return e ? e->text() : QString();
}

QString SFNet::text(const SFError& error, const QString& fallback)
{
    if (error.kind() == APIError::Kind::BadUrl)
        return QStringLiteral("Invalid name");
    const QString t = error.text();
    return t.isEmpty() ? fallback : t;
}

bool SFNet::openHTTPS(const std::optional<QString>& address)
{
    if (!address || address->isEmpty())
        return false;
    const QUrl url(*address, QUrl::StrictMode);
    if (!UrlOpener::isSafeHttps(url))
        return false;
    return UrlOpener::open(url);
}
