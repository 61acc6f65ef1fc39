// The decoding kit and the records: no body may crash it, and what it accepts
// keeps the kit's rules (integers exact, optional records and
// the null body); its faster paths (the batched list reader, long strings
// read by the kit, texts kept as UTF-8) take, refuse and give back exactly
// what the whole-document parse does.
//
// An input that starts with the byte LongMode stands for a long body built
// from the rest (see longBody()), so that the shortest input can reach the
// kit's reader of long strings.

#include "FuzzKit.h"

#include "core/Decode.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Utf8Text.h"
#include "core/records/ContainerStat.h"
#include "core/records/CurrentSubscription.h"
#include "core/records/DatabaseItem.h"
#include "core/records/Logs.h"
#include "core/records/Me.h"
#include "core/records/Metrics.h"
#include "core/records/ServiceItem.h"
#include "core/records/Wallet.h"
#include "core/records/Workspace.h"

#include <QJsonDocument>

namespace {

// The optional form agrees with the plain one, and a null body is "none".
template <class T>
void record(const QByteArray& body)
{
    const std::optional<T> plain = dec::parse<T>(body);
    const std::optional<std::optional<T>> opt = dec::parse<std::optional<T>>(body);
    if (dec::isJsonNull(body)) {
        FUZZ_REQUIRE(!plain, "a null body is not a record");
        FUZZ_REQUIRE(opt && !*opt, "a null body is an absent optional record");
    } else {
        FUZZ_REQUIRE(plain.has_value() == opt.has_value(), "optional and plain forms disagree");
        FUZZ_REQUIRE(!opt || opt->has_value(), "a record body gives a record");
    }
}

void integersInRange(const QByteArray& body)
{
    if (const auto l = dec::parse<QList<qint64>>(body)) {
        for (const qint64 v : *l)
            // Past 2^53 only an integer the body writes out digit for digit.
            FUZZ_REQUIRE((v <= dec::MaxExactInteger && v >= -dec::MaxExactInteger)
                             || body.contains(QByteArray::number(v)),
                         "an integer beyond 2^53 accepted that the body does not hold exactly");
        // Every integer is also a number, with the same value.
        const auto d = dec::parse<QList<double>>(body);
        FUZZ_REQUIRE(d && d->size() == l->size(), "integers that are not numbers");
        for (qsizetype i = 0; i < l->size(); ++i)
            FUZZ_REQUIRE(double(l->at(i)) == d->at(i), "integer differs from its number");
    }
    if (const auto l = dec::parse<QList<int>>(body))
        FUZZ_REQUIRE(dec::parse<QList<qint64>>(body).has_value(), "an int list that is no integer list");
}

// The list under "records" read a batch at a time: taken and refused as the
// whole document takes and refuses it (nesting limit included), with the
// same elements in the same order.
void listedAsWhole(const QByteArray& body)
{
    const QLatin1StringView key("records");
    QJsonArray batched;
    const bool read = dec::eachListed(body, key, [&](const QJsonValue& e) {
        batched.append(e);
        return true;
    });
    QJsonValue v;
    const bool whole = dec::parseJson(body, &v) && v.isObject() && v.toObject().value(key).isArray();
    FUZZ_REQUIRE(read == whole, "the batched list reader and the whole document disagree");
    // Compared as JSON text: QJsonArray's == also tells apart how equal
    // strings are stored (one Qt read from the body, one appended).
    if (read)
        FUZZ_REQUIRE(QJsonDocument(batched).toJson(QJsonDocument::Compact)
                         == QJsonDocument(v.toObject().value(key).toArray()).toJson(QJsonDocument::Compact),
                     "the batched list reader read other elements");
}

// A text read as UTF-8 goes back as the server sent it: the same UTF-16
// units (a surrogate without its pair too), through UTF-8 and through the
// kit's own JSON quoting.
struct TextRecord {
    static constexpr bool ReadsLongText = true;
    Utf8Text kept;
    QString text;
    static TextRecord read(const dec::Obj& o) { return {o.req<Utf8Text>("t"), o.req<QString>("t")}; }
};

// The same read by Qt's parser alone.
struct PlainTextRecord {
    Utf8Text kept;
    QString text;
    static PlainTextRecord read(const dec::Obj& o) { return {o.req<Utf8Text>("t"), o.req<QString>("t")}; }
};

// The body as the server wrote it, read without the kit: Qt's parser alone
// takes the bytes EF BB BF that start a string without escapes for a byte
// order mark and drops them, but reads the escape \ufeff as U+FEFF. Where a
// quote followed by those bytes is no string's opening quote, in JSON that
// holds, it is one inside a string that has an escape (the quote's), so the
// escape written after every such quote gives the same value; in any other
// body the bytes stand where no value may, written either way.
QJsonDocument asSent(QByteArray body)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body.replace("\"\xEF\xBB\xBF", "\"\\ufeff"), &err);
    return err.error == QJsonParseError::NoError ? doc : QJsonDocument();
}

// The text under "t" of each object under "records" in the body as sent;
// none when the body holds no such list of texts.
std::optional<QList<QString>> sentRecordTexts(const QByteArray& body)
{
    const QJsonValue list = asSent(body).object().value(QLatin1String("records"));
    if (!list.isArray())
        return std::nullopt;
    QList<QString> out;
    for (const QJsonValue& e : list.toArray()) {
        const QJsonValue t = e.toObject().value(QLatin1String("t"));
        if (!t.isString())
            return std::nullopt;
        out << t.toString();
    }
    return out;
}

// Records of a list read a batch at a time with their long strings taken
// out read as Qt's parser alone reads them, and hold the texts the server
// sent (a U+FEFF at their start included).
void listedLongTexts(const QByteArray& body)
{
    const QLatin1StringView key("records");
    QList<TextRecord> lifted;
    const bool liftedRead = dec::eachListedAs<TextRecord>(body, key, [&](TextRecord&& r) {
        lifted.append(std::move(r));
        return true;
    });
    QList<PlainTextRecord> plain;
    const bool plainRead = dec::eachListedAs<PlainTextRecord>(body, key, [&](PlainTextRecord&& r) {
        plain.append(std::move(r));
        return true;
    });
    FUZZ_REQUIRE(liftedRead == plainRead, "a list's long texts taken out change what is accepted");
    if (!liftedRead)
        return;
    FUZZ_REQUIRE(lifted.size() == plain.size(), "a list's long texts taken out change its records");
    for (qsizetype i = 0; i < lifted.size(); ++i)
        FUZZ_REQUIRE(lifted.at(i).kept == plain.at(i).kept && lifted.at(i).text == plain.at(i).text,
                     "a long text taken out of a list reads as another");
    const std::optional<QList<QString>> sent = sentRecordTexts(body);
    FUZZ_REQUIRE(sent && sent->size() == lifted.size(), "a list read that the body as sent does not hold");
    for (qsizetype i = 0; i < lifted.size(); ++i)
        FUZZ_REQUIRE(lifted.at(i).text == sent->at(i) && lifted.at(i).kept.toString() == sent->at(i),
                     "a text of a list reads as another than the one sent");
}

void textsExact(const QByteArray& body)
{
    // The texts the server sent, a U+FEFF at their start included: taken and
    // refused as the body read without the kit takes and refuses them.
    std::optional<QList<QString>> sent;
    if (const QJsonDocument doc = asSent(body); doc.isArray()) {
        sent.emplace();
        for (const QJsonValue& e : doc.array())
            if (e.isString())
                sent->append(e.toString());
        if (sent->size() != doc.array().size())
            sent.reset();
    }
    const auto l = dec::parse<QList<QString>>(body);
    FUZZ_REQUIRE(l.has_value() == sent.has_value(), "a list of texts taken or refused unlike the body as sent");
    FUZZ_REQUIRE(!l || *l == *sent, "a text reads as another than the one sent");
    if (const QJsonValue t = asSent(body).object().value(QLatin1String("t")); t.isString()) {
        const auto r = dec::parse<TextRecord>(body);
        const auto p = dec::parse<PlainTextRecord>(body);
        FUZZ_REQUIRE(r && r->text == t.toString() && r->kept.toString() == t.toString(),
                     "a text, its long strings taken out, reads as another than the one sent");
        FUZZ_REQUIRE(p && p->text == t.toString() && p->kept.toString() == t.toString(),
                     "a text reads as another than the one sent");
    }
    if (l) {
        for (const QString& s : *l) {
            const Utf8Text kept(s);
            FUZZ_REQUIRE(kept.toString() == s, "a text kept as UTF-8 reads back as another");
            FUZZ_REQUIRE(Utf8Text(kept.utf8()).toString() == s, "a text's UTF-8 bytes read back as another");
            if (s.isValidUtf16())
                FUZZ_REQUIRE(kept.utf8() == s.toUtf8(), "a valid text kept as other than its UTF-8");
            const QJsonDocument back = QJsonDocument::fromJson(('[' + Text::jsonQuoted(s) + ']').toUtf8());
            FUZZ_REQUIRE(back.isArray() && back.array().at(0).toString() == s, "a text quoted as JSON reads as another");
        }
    }
    const auto r = dec::parse<TextRecord>(body);
    if (r)
        FUZZ_REQUIRE(r->kept.toString() == r->text, "a text kept as UTF-8 differs from the text");
    // Any bytes read as a text without a fault.
    (void)Utf8Text(body).toString();
}

// The kit reads a string itself only from LiftBytes (64 KiB) on, far past the
// inputs libFuzzer tries (scripts/fuzz gives -max_len=8192). After LongMode,
// "head \0 unit \0 tail" stands for head, then unit repeated to LiftBytes or
// more, then tail; a rest without two NUL bytes is the unit, repeated inside
// {"records":[{"t":"…"}]}.
constexpr char LongMode = '\x01';

QByteArray longBody(QByteArrayView rest)
{
    QList<QByteArrayView> frame{R"({"records":[{"t":")", R"("}]})"};
    QByteArrayView unit = rest;
    const qsizetype first = rest.indexOf('\0');
    const qsizetype second = first < 0 ? -1 : rest.indexOf('\0', first + 1);
    if (second >= 0) {
        frame = {rest.first(first), rest.sliced(second + 1)};
        unit = rest.sliced(first + 1, second - first - 1);
    }
    const QByteArray text =
        unit.isEmpty() ? QByteArray() : unit.toByteArray().repeated(dec::detail::LiftBytes / unit.size() + 1);
    QByteArray body = frame.first().toByteArray();
    for (qsizetype i = 1; i < frame.size(); ++i) {
        body += text;
        body += frame.at(i);
    }
    return body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    if (body.startsWith(LongMode)) {
        // The properties of the paths a long string takes (the records below
        // read none as the kit does).
        const QByteArray built = longBody(QByteArrayView(body).sliced(1));
        textsExact(built);
        listedLongTexts(built);
        return 0;
    }

    record<WorkspaceList>(body);
    record<ServiceList>(body);
    record<DatabaseList>(body);
    record<StatList>(body);
    record<Me>(body);
    record<Metrics>(body);
    record<Wallet>(body);
    record<CurrentSubscription>(body);
    record<Logs>(body);
    record<Session::Started>(body);

    integersInRange(body);
    listedAsWhole(body);
    textsExact(body);
    listedLongTexts(body);
    (void)dec::parse<QMap<QString, double>>(body);
    (void)dec::parse<QMap<QString, QList<bool>>>(body);
    (void)dec::parse<QList<std::optional<QString>>>(body);
    (void)dec::parse<QList<QJsonObject>>(body);

    // A value already in hand goes through the same codecs.
    QJsonValue v;
    if (dec::parseJson(body, &v)) {
        (void)dec::from<WorkspaceList>(v);
        (void)dec::from<QList<qint64>>(v);
    }
    return 0;
}
