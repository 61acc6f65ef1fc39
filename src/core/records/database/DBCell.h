#pragma once

#include "core/database/DBJson.h"

#include <QHash>
#include <QString>

// The value of one cell of the explorer: a boolean, a number (its text), a
// text, a JSON array or object (its compact text, keys sorted) or null.
struct DBCell {
    enum class Kind { Bool, Num, Text, Json, Null };
    Kind kind = Kind::Null;
    QString text; // Num, Text, Json; "true"/"false" for Bool

    static DBCell boolean(bool b) { return {Kind::Bool, b ? QStringLiteral("true") : QStringLiteral("false")}; }
    static DBCell num(const QString& t) { return {Kind::Num, t}; }
    static DBCell str(const QString& t) { return {Kind::Text, t}; }
    static DBCell json(const QString& t) { return {Kind::Json, t}; }
    static DBCell null() { return {}; }

    // One JSON value of a reply: null gives Null, true/false Bool, a number
    // Num with its exact text (DBJson::numberText), a string Text, an array
    // or object Json.
    static DBCell from(const DBJson::Value& v);

    bool isNull() const { return kind == Kind::Null; }
    bool isTrue() const { return kind == Kind::Bool && text == QLatin1String("true"); }
    // What the grid shows: "null" for Null, the text otherwise.
    QString display() const { return kind == Kind::Null ? QStringLiteral("null") : text; }
    // What "Copy value" copies and what the cell editor starts with: the
    // empty text for Null.
    QString copyText() const { return kind == Kind::Null ? QString() : text; }

    bool operator==(const DBCell& o) const { return kind == o.kind && (kind == Kind::Null || text == o.text); }
};

inline size_t qHash(const DBCell& c, size_t seed = 0)
{
    return qHashMulti(seed, int(c.kind), c.kind == DBCell::Kind::Null ? QString() : c.text);
}

// One row: field name to cell. A field the row lacks reads as null.
using DBRow = QHash<QString, DBCell>;

inline DBCell cellOf(const DBRow& row, const QString& field)
{
    return row.value(field, DBCell::null());
}
