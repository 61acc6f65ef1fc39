/*
 * Converts parsed JSON values into typed cells and JSON objects into ordered rows. A row is a flat
 * list searched from the front, with unique field names kept by insert() or, for fromObject, by
 * the reader. The rvalue overloads move texts out of the parsed reply instead of copying them.
 */
#include "core/database/DBCell.h"

DBCell DBCell::from(const DBJson::Value& v)
{
    switch (v.kind) {
    case DBJson::Value::Kind::Null:
        return null();
    case DBJson::Value::Kind::Bool:
        return boolean(v.flag);
    case DBJson::Value::Kind::Number:
        return num(DBJson::numberText(v.text));
    case DBJson::Value::Kind::String:
        return str(v.text);
    case DBJson::Value::Kind::Array:
    case DBJson::Value::Kind::Object:
        return json(DBJson::compact(v));
    }
    return null();
}

DBCell DBCell::from(DBJson::Value&& v)
{
    // Only a string's text can be taken over unchanged; numbers, arrays and objects need a
    // converted text.
    if (v.kind == DBJson::Value::Kind::String)
        return {Kind::Text, std::move(v.text)};
    return from(std::as_const(v));
}

DBRow::DBRow(std::initializer_list<Member> members)
{
    m_members.reserve(qsizetype(members.size()));
    // Going through insert() resolves repeated names: a=1, b=2, a=3 gives a=3, b=2.
    for (const Member& m : members)
        insert(m.first, m.second);
}

DBRow DBRow::fromObject(DBJson::Value&& object)
{
    DBRow row;
    if (!object.isObject())
        return row;
    // The reader keeps one member per name, so no name repeats here.
    row.m_members.reserve(object.members.size());
    // Appends directly, avoiding the search that insert() makes for each member.
    for (auto& [name, value] : object.members)
        row.m_members.append({std::move(name), DBCell::from(std::move(value))});
    return row;
}

const DBRow::Member* DBRow::find(const QString& field) const
{
    for (const Member& m : m_members)
        if (m.first == field)
            return &m;
    return nullptr;
}

DBCell DBRow::value(const QString& field, const DBCell& fallback) const
{
    const Member* m = find(field);
    return m ? m->second : fallback;
}

void DBRow::insert(const QString& field, const DBCell& cell)
{
    for (Member& m : m_members) {
        if (m.first == field) {
            m.second = cell;
            return;
        }
    }
    m_members.append({field, cell});
}

bool DBRow::operator==(const DBRow& o) const
{
    // With equal sizes and unique names, finding every member of one row in the other proves
    // equality both ways.
    if (m_members.size() != o.m_members.size())
        return false;
    for (const Member& m : m_members) {
        const Member* other = o.find(m.first);
        if (!other || !(other->second == m.second))
            return false;
    }
    return true;
}
