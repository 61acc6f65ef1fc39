/*
 * Parses a reply body with Qt's JSON classes instead of dec::Obj, so a malformed member costs its
 * names and not the whole result.
 */
#include "core/records/mesh/MeshPeople.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QStringList texts(const QJsonValue& v)
{
    QStringList out;
    if (!v.isArray())
        return out;
    for (const QJsonValue& e : v.toArray())
        if (e.isString())
            out << e.toString();
    return out;
}

} // namespace

PGBlockResult PGBlockResult::fromBody(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return {};
    const QJsonValue inc = doc.object().value(QStringLiteral("incomplete"));
    if (!inc.isObject())
        return {};
    const QJsonObject o = inc.toObject();
    // Inc is set even when both lists come out empty, so {"incomplete":{}} still differs from a
    // complete action.
    return {Inc{texts(o.value(QStringLiteral("devices"))), texts(o.value(QStringLiteral("keys")))}};
}
