// The explorer's own JSON reader: any bytes are read or refused without
// undefined behaviour; what it reads writes back as compact text that reads
// again to the same text; every number's shown text is a JSON number; a
// reading that hands out the top object's "rows" as they come reads the same.

#include "FuzzKit.h"

#include "core/database/DBJson.h"

namespace {

void checkNumbers(const DBJson::Value& v)
{
    switch (v.kind) {
    case DBJson::Value::Kind::Number: {
        const QString shown = DBJson::numberText(v.text);
        const std::optional<DBJson::Value> again = DBJson::parse(shown.toUtf8());
        FUZZ_REQUIRE(again && again->isNumber(), "a number's shown text is not a JSON number");
        break;
    }
    case DBJson::Value::Kind::Array:
        for (const DBJson::Value& item : v.items)
            checkNumbers(item);
        break;
    case DBJson::Value::Kind::Object:
        for (const auto& member : v.members) {
            FUZZ_REQUIRE(v.member(member.first) != nullptr, "a member is not found by its key");
            checkNumbers(member.second);
        }
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    const std::optional<DBJson::Value> value = DBJson::parse(body);
    QList<DBJson::Value> handed; // the last "rows" array announced
    const DBJson::Sink sink{QStringLiteral("rows"), [&] { handed.clear(); },
                            [&](DBJson::Value&& v) { handed.append(std::move(v)); }};
    std::optional<DBJson::Value> streamed = DBJson::parse(body, sink);
    FUZZ_REQUIRE(streamed.has_value() == value.has_value(), "handing out the rows changes what reads");
    if (!value)
        return 0;
    if (streamed->isObject()) {
        for (auto& member : streamed->members)
            if (member.first == QLatin1String("rows") && member.second.isArray()) {
                FUZZ_REQUIRE(member.second.items.isEmpty(), "rows handed out are kept in the tree too");
                member.second.items = handed;
            }
    }
    FUZZ_REQUIRE(DBJson::compact(*streamed) == DBJson::compact(*value), "handing out the rows reads other values");
    checkNumbers(*value);
    for (const bool escapeSlash : {false, true}) {
        const QString text = DBJson::compact(*value, escapeSlash);
        const QByteArray utf8 = text.toUtf8();
        const std::optional<DBJson::Value> again = DBJson::parse(utf8);
        FUZZ_REQUIRE(again.has_value(), "the compact text of a value does not read");
        FUZZ_REQUIRE(again->kind == value->kind, "the compact text reads as another kind");
        // A lone surrogate (a "\u" escape of D800 to DFFF alone) has no UTF-8 form.
        if (QString::fromUtf8(utf8) == text)
            FUZZ_REQUIRE(DBJson::compact(*again, escapeSlash) == text, "the compact text changes when read again");
    }
    return 0;
}
