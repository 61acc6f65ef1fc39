/*
 * Turns watchlist flags from JSON into records and text for display. Flag::read demands the id,
 * reads the other fields from the raw object so that a wrong type leaves them absent, and passes
 * each details value through Loose::from. That function calls itself for arrays and objects and
 * leaves numbers to jsonNumberText. detailsLine joins the stored texts into one line, and
 * customerOf picks an id from the nested user or the flag itself.
 */
#include "core/records/admin/Watchlist.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

QString jsonNumberText(const QJsonValue& v)
{
    // Two different defaults tell a whole number that fits 64 bits apart
    // from any other (toInteger gives the default back then).
    const qint64 a = v.toInteger(0);
    // For 42 both calls give 42; for 1.5 they give 0 and 1, which sends it on to the double
    // handling below.
    const qint64 b = v.toInteger(1);
    if (a == b)
        return QString::number(a);
    const double d = v.toDouble();
    // Without this test an infinity would get the suffix below and read inf.0.
    if (!std::isfinite(d))
        return QStringLiteral("\u2026");
    QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// A missing key is not a string either and gives nullopt, while an empty string counts as present.
std::optional<QString> lenientText(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

} // namespace

Loose Loose::from(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return {QStringLiteral("null")};
    case QJsonValue::Bool:
        return {v.toBool() ? QStringLiteral("true") : QStringLiteral("false")};
    case QJsonValue::Double:
        return {jsonNumberText(v)};
    case QJsonValue::String:
        return {v.toString()};
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue& e : v.toArray())
            parts << from(e).text;
        return {QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']')};
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        QStringList keys = o.keys();
        // Plain comparison puts capitals before small letters: B, then a.
        std::sort(keys.begin(), keys.end());
        QStringList parts;
        for (const QString& k : keys)
            parts << k + QStringLiteral(": ") + from(o.value(k)).text;
        return {QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}')};
    }
    default:
        return {QStringLiteral("\u2026")};
    }
}

Watchlist::Flag Watchlist::Flag::read(const dec::Obj& o)
{
    const QJsonObject& j = o.json();
    Flag f;
    f.id = o.req<QString>("id");
    f.kind = lenientText(j, QLatin1StringView("kind"));
    f.severity = lenientText(j, QLatin1StringView("severity"));
    f.status = lenientText(j, QLatin1StringView("status"));
    f.subject = lenientText(j, QLatin1StringView("subject"));
    f.userId = lenientText(j, QLatin1StringView("userId"));
    // The type is tested first, so the text "5" leaves count absent; so does a number that
    // dec::from doesn't turn into a qint64.
    if (const QJsonValue c = j.value(QLatin1StringView("count")); c.isDouble()) {
        if (auto n = dec::from<qint64>(c))
            f.count = *n;
    }
    f.firstSeenAt = lenientText(j, QLatin1StringView("firstSeenAt"));
    f.lastSeenAt = lenientText(j, QLatin1StringView("lastSeenAt"));
    f.note = lenientText(j, QLatin1StringView("note"));
    if (const QJsonValue u = j.value(QLatin1StringView("user")); u.isObject()) {
        // One member of the wrong type makes the whole user absent.
        const QJsonObject uo = u.toObject();
        FlagUser user;
        bool good = true;
        // A string is stored, a missing or null member stays absent, and anything else clears
        // good. With id "u1" and plan 3, id is stored but good turns false, so f.user stays empty
        // and customerOf falls back to userId.
        const auto member = [&](const char* key, std::optional<QString>& out) {
            const QJsonValue m = uo.value(QLatin1String(key));
            if (m.isString())
                out = m.toString();
            else if (!m.isUndefined() && !m.isNull())
                good = false;
        };
        member("id", user.id);
        member("email", user.email);
        member("name", user.name);
        member("plan", user.plan);
        if (good)
            f.user = user;
    }
    if (const QJsonValue d = j.value(QLatin1StringView("details")); d.isObject()) {
        // Kept in a variable because begin and end must belong to the same object.
        const QJsonObject dobj = d.toObject();
        QMap<QString, QString> details;
        for (auto it = dobj.begin(); it != dobj.end(); ++it)
            details.insert(it.key(), Loose::from(it.value()).text);
        f.details = details;
    }
    return f;
}

std::optional<QString> Watchlist::customerOf(const Flag& f)
{
    // An empty id text is still present and wins over userId; a user without an id doesn't.
    if (f.user && f.user->id)
        return f.user->id;
    return f.userId;
}

QString Watchlist::detailsLine(const QMap<QString, QString>& details)
{
    // QMap keeps its keys in ascending order of plain comparison.
    QStringList parts;
    for (auto it = details.begin(); it != details.end(); ++it)
        parts << it.key() + QStringLiteral(": ") + it.value();
    return parts.join(QStringLiteral("  \u00B7  "));
}
