/*
 * Reads JSON resource files and single members of JSON objects, turning a missing or mistyped
 * member into an empty optional instead of a default value. loadObject and loadArray go through
 * loadJson, which registers the resources before it opens the file.
 */
#include "SampleData.h"

#include <QFile>
#include <QJsonDocument>
#include <QtGlobal>

#include <cmath>

// The resource file lives in a static library: it must be pulled in by name.
static void initLocalPlatformResources()
{
    // The macro declares a function at global scope, so it can't be used inside namespace lp;
    // ensureResources calls this wrapper instead.
    Q_INIT_RESOURCE(localplatform);
}

namespace lp {

std::optional<QString> optionalText(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<qint64> optionalWhole(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The bound is 2^53 - 1. These tests must come before the cast, since converting an
    // out-of-range double to qint64 is undefined: 3.0 gives 3, while 3.5 and 1e300 give none.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740991.0)
        return std::nullopt;
    return qint64(d);
}

std::optional<double> optionalNumber(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

std::optional<bool> optionalFlag(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

std::optional<QStringList> optionalTexts(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isArray())
        return std::nullopt;
    // An empty array yields an empty list, which stays distinct from none; ["a", 1, "b"] yields
    // "a" and "b".
    QStringList out;
    for (const QJsonValue& s : v.toArray())
        if (s.isString())
            out.append(s.toString());
    return out;
}

void insertText(QJsonObject& o, const char* key, const std::optional<QString>& text)
{
    if (text)
        o.insert(QLatin1String(key), *text);
}

void ensureResources()
{
    // The static's initialiser runs once, even with several threads calling, so repeated calls
    // cost almost nothing.
    static const bool done = [] {
        initLocalPlatformResources();
        return true;
    }();
    Q_UNUSED(done);
}

QJsonValue loadJson(const QString& resourcePath)
{
    ensureResources();
    QFile f(resourcePath);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("localplatform: no sample file %s", qPrintable(resourcePath));
        return QJsonValue(QJsonValue::Null);
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError) {
        qWarning("localplatform: %s is not JSON: %s", qPrintable(resourcePath), qPrintable(err.errorString()));
        return QJsonValue(QJsonValue::Null);
    }
    if (doc.isArray())
        return doc.array();
    return doc.object();
}

QJsonObject loadObject(const QString& resourcePath)
{
    // A null value or a top-level array becomes an empty object here, so callers can't tell a
    // missing file from an empty one.
    return loadJson(resourcePath).toObject();
}

QJsonArray loadArray(const QString& resourcePath)
{
    return loadJson(resourcePath).toArray();
}

} // namespace lp
