/*
 * Sorts a finished request into its 2xx reply or the one error to show. `judge` looks for a
 * failure on the way first, since only an ok result has a reply to read, and hands that reply to
 * `check`. `check` goes by the status and reads the body only for a refusal other than 401.
 */
#include "core/database/DBNet.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<APIError> DBNet::check(int status, const QByteArray& body)
{
    if (status == 401)
        return APIError::unauthorized(); // whatever the body says
    if (status >= 200 && status <= 299)
        return std::nullopt;
    // A body that is empty, not JSON, or JSON of another shape reads as {}.
    QJsonObject o;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject())
        o = doc.object();
    const QJsonValue message = o.value(QLatin1String("message"));
    const QJsonValue error = o.value(QLatin1String("error"));
    const QJsonValue code = o.value(QLatin1String("code"));
    const std::optional<QString> codeText = code.isString() ? std::optional<QString>(code.toString()) : std::nullopt;
    // A text "message" counts even when empty.
    QString text;
    if (message.isString())
        text = message.toString();
    else if (error.isString())
        text = error.toString();
    // A text "message" shuts out "error" even when empty, so a 403 with {"message":"","error":"x"}
    // ends here and x is not used.
    if (status == 403 && text.isEmpty())
        return APIError::forbidden(codeText, body);
    return APIError::refused(status, text, codeText, body);
}

Result<HttpReply> DBNet::judge(const HttpResult& result)
{
    if (!result.ok())
        return result.error();
    if (auto e = check(result.value()))
        return *e;
    return result.value();
}
