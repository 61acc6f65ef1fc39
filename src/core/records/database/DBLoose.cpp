#include "core/records/database/DBLoose.h"

#include <QLocale>

#include <cmath>

DBLoose DBLoose::from(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return {v.toString()};
    case QJsonValue::Bool:
        return {v.toBool() ? QStringLiteral("true") : QStringLiteral("false")};
    case QJsonValue::Double: {
        // Two different defaults tell an integral number that fits 64 bits
        // apart from one that does not (toInteger gives the default then).
        const qint64 a = v.toInteger(0);
        const qint64 b = v.toInteger(1);
        if (a == b)
            return {QString::number(a)};
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return {};
        return {QString::number(d, 'g', QLocale::FloatingPointShortest)};
    }
    default:
        return {}; // null, object, array
    }
}
