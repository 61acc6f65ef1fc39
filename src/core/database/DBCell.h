#pragma once

#include "core/database/DBJson.h"

#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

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
    // or object Json. The second form takes the value's text over instead of
    // copying it.
    static DBCell from(const DBJson::Value& v);
    static DBCell from(DBJson::Value&& v);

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

// One row: its fields and their cells, in the order the reply sent them. A
// field the row lacks reads as null; inserting a field the row holds
// replaces its cell where it stands (the last one wins). The row is a flat
// list, not a hash: a result of many rows costs little more than its cells,
// and the rows read from one reply share the text of each field name.
class DBRow {
public:
    using Member = std::pair<QString, DBCell>;

    DBRow() = default;
    DBRow(std::initializer_list<Member> members);

    // The members of a JSON object, in order, each read as DBCell::from
    // reads it; the object's texts are taken over. Nothing else is read.
    static DBRow fromObject(DBJson::Value&& object);

    // The cell of `field`, or `fallback` when the row lacks it.
    DBCell value(const QString& field, const DBCell& fallback = DBCell::null()) const;
    bool contains(const QString& field) const { return find(field) != nullptr; }
    void insert(const QString& field, const DBCell& cell);
    void reserve(qsizetype n) { m_members.reserve(n); }
    qsizetype size() const { return m_members.size(); }
    bool isEmpty() const { return m_members.isEmpty(); }
    // The fields and their cells, in order.
    const QList<Member>& members() const { return m_members; }

    // The same fields with equal cells, in any order.
    bool operator==(const DBRow& o) const;
    bool operator!=(const DBRow& o) const { return !(*this == o); }

private:
    const Member* find(const QString& field) const;

    QList<Member> m_members;
};

inline DBCell cellOf(const DBRow& row, const QString& field)
{
    return row.value(field, DBCell::null());
}
