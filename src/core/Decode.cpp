#include "core/Decode.h"

#include <QJsonDocument>

namespace dec {

static bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isJsonNull(const QByteArray& body)
{
    qsizetype b = 0, e = body.size();
    while (b < e && isJsonSpace(body.at(b)))
        ++b;
    while (e > b && isJsonSpace(body.at(e - 1)))
        --e;
    return QByteArrayView(body).sliced(b, e - b) == "null";
}

bool parseJson(const QByteArray& body, QJsonValue* out)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError)
        return false;
    if (doc.isObject())
        *out = doc.object();
    else if (doc.isArray())
        *out = doc.array();
    else
        return false;
    return true;
}

} // namespace dec
