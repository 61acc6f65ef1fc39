#pragma once

#include "core/Decode.h"

#include <QJsonValue>
#include <QString>

// Any JSON scalar the server sends where the client only shows it, held as
// its text: null gives "", a string itself, an integral number that fits 64
// bits its decimal digits, any other number the shortest text that reads back
// as the same double (exponent form beyond the integer range), true/false
// "true"/"false"; an object or an array gives "".
struct DBLoose {
    QString text;

    static DBLoose from(const QJsonValue& v);
    bool operator==(const DBLoose&) const = default;
};

namespace dec {
// Every JSON value decodes: there is no wrong type for a loose value.
template <>
struct Codec<DBLoose> {
    static DBLoose read(const QJsonValue& v, const QString&) { return DBLoose::from(v); }
};
} // namespace dec
