#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// A JSON reader for the explorer's free-form replies (pages of rows and query
// results) that keeps every number exactly as the server wrote it. Qt's own
// document type turns numbers into doubles, so a BIGINT key beyond 2^53 or a
// NUMERIC with many decimals would come back altered, and a statement that
// names the row by that key would miss it (or hit another row).
namespace DBJson {

struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;           // Bool
    QString text;                // String: the text; Number: the number's text as sent
    QList<Value> items;          // Array
    QList<QPair<QString, Value>> members; // Object, in the order sent (a repeated key keeps its last value)

    bool isObject() const { return kind == Kind::Object; }
    bool isArray() const { return kind == Kind::Array; }
    bool isString() const { return kind == Kind::String; }
    bool isNumber() const { return kind == Kind::Number; }
    // The member named key, or nullptr.
    const Value* member(const QString& key) const;
};

// Parses a whole body (any value at the top, scalars included, with blanks
// around it). Nothing on a syntax error, on trailing text, or when nesting
// goes deeper than 512 levels. Object keys read from one body share their
// text: a thousand rows with the same fields hold each field name once.
std::optional<Value> parse(const QByteArray& body);

// Where a long array of the top object goes instead of the tree: the member
// named `key`, when it is an array, has each element handed to `item` as
// soon as it is read (and then dropped), after `begin` announced the array
// (again when the key repeats: the last array counts, as in the tree). In
// the tree that member is an empty array. A body refused later still had its
// elements handed out: the caller drops them when parse gives nothing.
struct Sink {
    QString key;
    std::function<void()> begin;
    std::function<void(Value&&)> item;
};
std::optional<Value> parse(const QByteArray& body, const Sink& sink);

// The text a number is shown and compared with: an integral value as plain
// digits (-0 as 0), any other value as its shortest exact decimal ("1.50" gives
// 1.5, "1e3" gives 1000, "2.5e-3" gives 0.0025). A number whose plain form
// would run past 64 digits keeps the text it was sent as. The text is always
// a valid JSON number, and so a valid SQL number literal.
QString numberText(const QString& sent);

// Compact JSON text (no blanks) with object keys sorted; numbers keep their
// sent text. `escapeSlash` writes "/" as "\/".
QString compact(const Value& v, bool escapeSlash = false);

// Builders, for text the client writes itself.
Value string(const QString& s);
Value number(const QString& text);
Value object(QList<QPair<QString, Value>> members);

} // namespace DBJson
