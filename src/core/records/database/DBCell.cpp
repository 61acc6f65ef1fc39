/*
 * Sorts a parsed JSON value into one of the cell kinds, giving arrays and objects the same one.
 */
#include "core/records/database/DBCell.h"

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
    // Reached only when `kind` holds none of the values listed above.
    return null();
}
