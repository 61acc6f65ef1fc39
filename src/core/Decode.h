#pragma once

// The one decoding kit for every record the server sends.
//
// Rules: a required field must be present, not null and of the right JSON
// type; an optional field that is absent or null has no value, and one of the
// wrong type fails the record; one failing element fails the whole reply;
// unknown keys are ignored; nothing is defaulted; integers are integral
// numbers within 64 bits that the reply holds exactly.
//
// A record is any type with `static T read(const dec::Obj&)`:
//
//     struct MeUser {
//         QString id; std::optional<QString> name;
//         static MeUser read(const dec::Obj& o) { return {o.req<QString>("id"), o.opt<QString>("name")}; }
//     };
//
// Braced initialisation evaluates left to right, so fields read in order.
//
// A record whose strings can run to megabytes (a task's output) says so with
// `static constexpr bool ReadsLongText = true;`: in its replies a string value
// of LiftBytes or more is read by the kit itself, straight into UTF-8, and
// Qt's parser sees a short stand-in (its own parse of such a string costs
// about five times the string's size). Its text fields read them as
// QString or TextLines alike; such a record keeps no free-form JSON
// (QJsonValue, QJsonObject, QJsonArray), which would hold the stand-in.

#include "core/Text.h"
#include "core/TextLines.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <concepts>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>

namespace dec {

// Thrown inside the kit only; callers see parse() failing.
struct Failure {
    QString where;
};

class Obj;

template <class T>
concept Record = requires(const Obj& o) {
    { T::read(o) } -> std::convertible_to<T>;
};

template <class T>
struct Codec; // read(const QJsonValue&, const QString& where) -> T

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Inner = T;
};

class Obj {
public:
    Obj(QJsonObject o, QString where) : m_o(std::move(o)), m_where(std::move(where)) {}

    template <class T>
    T req(QLatin1StringView key) const
    {
        const QJsonValue v = m_o.value(key);
        if (v.isUndefined() || v.isNull())
            throw Failure{path(key)};
        return Codec<T>::read(v, path(key));
    }

    template <class T>
    std::optional<T> opt(QLatin1StringView key) const
    {
        const QJsonValue v = m_o.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return Codec<T>::read(v, path(key));
    }

    // String-literal keys (QLatin1StringView's constructor is explicit).
    template <class T, std::size_t N>
    T req(const char (&key)[N]) const
    {
        return req<T>(QLatin1StringView(key, qsizetype(N - 1)));
    }
    template <class T, std::size_t N>
    std::optional<T> opt(const char (&key)[N]) const
    {
        return opt<T>(QLatin1StringView(key, qsizetype(N - 1)));
    }

    bool has(QLatin1StringView key) const
    {
        const QJsonValue v = m_o.value(key);
        return !v.isUndefined() && !v.isNull();
    }
    template <std::size_t N>
    bool has(const char (&key)[N]) const
    {
        return has(QLatin1StringView(key, qsizetype(N - 1)));
    }
    QJsonValue raw(QLatin1StringView key) const { return m_o.value(key); }
    template <std::size_t N>
    QJsonValue raw(const char (&key)[N]) const
    {
        return raw(QLatin1StringView(key, qsizetype(N - 1)));
    }
    const QJsonObject& json() const { return m_o; }
    const QString& where() const { return m_where; }

private:
    QString path(QLatin1StringView key) const { return m_where + QLatin1Char('.') + key; }
    QJsonObject m_o;
    QString m_where;
};

namespace detail {
// The UTF-8 text a stand-in of the reply being decoded stands for; null when
// `s` is no stand-in.
const QByteArray* liftedText(const QString& s);

// `text`, or an equal text a record already holds when it is long: a list
// read again (a refresh, a poll, the same item in two replies) costs no
// second copy of each long text it still holds.
inline constexpr qsizetype SharedChars = 16 * 1024;
QString sharedLongText(QString text);
} // namespace detail

template <>
struct Codec<QString> {
    static QString read(const QJsonValue& v, const QString& where)
    {
        if (!v.isString())
            throw Failure{where};
        QString s = v.toString();
        if (const QByteArray* lifted = detail::liftedText(s))
            return detail::sharedLongText(Text::fromUtf8(*lifted));
        return detail::sharedLongText(std::move(s));
    }
};

// A string kept as UTF-8 with its lines (see ReadsLongText).
template <>
struct Codec<TextLines> {
    static TextLines read(const QJsonValue& v, const QString& where)
    {
        if (!v.isString())
            throw Failure{where};
        const QString s = v.toString();
        if (const QByteArray* lifted = detail::liftedText(s))
            return TextLines(*lifted);
        return TextLines(s);
    }
};

template <>
struct Codec<bool> {
    static bool read(const QJsonValue& v, const QString& where)
    {
        if (!v.isBool())
            throw Failure{where};
        return v.toBool();
    }
};

template <>
struct Codec<double> {
    static double read(const QJsonValue& v, const QString& where)
    {
        if (!v.isDouble())
            throw Failure{where};
        return v.toDouble();
    }
};

// The largest integer magnitude a double holds exactly. Qt's parser keeps a
// plain integer literal that fits 64 bits as that integer, but it also turns
// every other number whose value is whole and fits (9007199254740993.0,
// 9.007199254740993e15) into an integer after reading it as a double, so
// past 2^53 an integer in hand may stand for a different number sent.
inline constexpr qint64 MaxExactInteger = (qint64(1) << 53) - 1;

namespace detail {
// True while a reply is being decoded whose integers past MaxExactInteger are
// all exact: the body holds no number that Qt rounded into a whole 64-bit
// value (its text is read again the first time a record asks). False
// outside parse().
bool bigIntegersExact();

// The long strings taken out of a body (see ReadsLongText): `json` is the
// body with each string value of LiftBytes or more replaced by a stand-in
// (prefix + its index), `texts` are those strings as UTF-8. Only strings
// written as valid JSON text are taken; a key, or a string with anything
// questionable, is left to Qt's parser.
struct Lifted {
    QByteArray json;
    QString prefix;
    QList<QByteArray> texts;
};
inline constexpr qsizetype LiftBytes = 64 * 1024;
// Appends `text` to out->json with its long strings taken out; false when it
// holds no such string (nothing is appended or copied then).
bool liftLongStrings(QByteArrayView text, Lifted* out);

// `json` with each U+FEFF written as it is at a string's start (the bytes
// EF BB BF right after its opening quote) written as its escape \ufeff: the
// same JSON value, which Qt's parser reads as the character where it would
// drop the bytes as a byte order mark. `json` itself (shared, no copy) when
// no string starts so. Every reply's text goes through it before Qt's parser.
QByteArray keepInitialFeff(const QByteArray& json);

// Makes `body` the reply that bigIntegersExact() answers for, and `lifted`
// the strings taken out of it, until the scope ends (scopes nest).
class ReplyScope {
public:
    explicit ReplyScope(const QByteArray& body, const Lifted* lifted = nullptr);
    // A part of the reply of the scope around it (a batch of its list): the
    // strings taken out of that part; its integers are judged against the
    // whole reply.
    explicit ReplyScope(const Lifted* lifted);
    ~ReplyScope();
    ReplyScope(const ReplyScope&) = delete;
    ReplyScope& operator=(const ReplyScope&) = delete;

private:
    friend bool bigIntegersExact();
    friend const QByteArray* liftedText(const QString& s);
    const QByteArray& m_body;
    const Lifted* m_lifted;
    int m_exact = -1; // not read yet
    ReplyScope* m_outer;
    bool m_part = false;
};

template <class T>
concept ReadsLongText = T::ReadsLongText;
} // namespace detail

// A signed 64-bit integer: an integral number within 64 bits that the reply
// holds exactly. Magnitudes up to MaxExactInteger always are; a larger one
// is accepted when the reply wrote every large whole number as a plain
// integer literal (a reply with 1e300 refuses it, as with 2.5).
template <>
struct Codec<qint64> {
    static qint64 read(const QJsonValue& v, const QString& where)
    {
        if (!v.isDouble())
            throw Failure{where};
        // toInteger gives the default back when the number is not integral or
        // does not fit; two different defaults tell that apart from a real 0/1.
        const qint64 a = v.toInteger(0);
        const qint64 b = v.toInteger(1);
        if (a != b)
            throw Failure{where};
        if ((a > MaxExactInteger || a < -MaxExactInteger) && !detail::bigIntegersExact())
            throw Failure{where};
        return a;
    }
};

template <>
struct Codec<int> {
    static int read(const QJsonValue& v, const QString& where)
    {
        const qint64 n = Codec<qint64>::read(v, where);
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            throw Failure{where};
        return int(n);
    }
};

template <>
struct Codec<QJsonValue> {
    static QJsonValue read(const QJsonValue& v, const QString&) { return v; }
};

template <>
struct Codec<QJsonObject> {
    static QJsonObject read(const QJsonValue& v, const QString& where)
    {
        if (!v.isObject())
            throw Failure{where};
        return v.toObject();
    }
};

template <>
struct Codec<QJsonArray> {
    static QJsonArray read(const QJsonValue& v, const QString& where)
    {
        if (!v.isArray())
            throw Failure{where};
        return v.toArray();
    }
};

template <class T>
struct Codec<QList<T>> {
    static QList<T> read(const QJsonValue& v, const QString& where)
    {
        if (!v.isArray())
            throw Failure{where};
        const QJsonArray a = v.toArray();
        QList<T> out;
        out.reserve(a.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString w = where + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            const QJsonValue e = a.at(i);
            if constexpr (IsOptional<T>::value) {
                if (e.isNull())
                    out.append(std::nullopt);
                else
                    out.append(Codec<typename IsOptional<T>::Inner>::read(e, w));
            } else {
                if (e.isNull() || e.isUndefined())
                    throw Failure{w};
                out.append(Codec<T>::read(e, w));
            }
        }
        return out;
    }
};

// A JSON object used as a map from text keys to values of one type.
template <class T>
struct Codec<QMap<QString, T>> {
    static QMap<QString, T> read(const QJsonValue& v, const QString& where)
    {
        if (!v.isObject())
            throw Failure{where};
        const QJsonObject o = v.toObject();
        QMap<QString, T> out;
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString w = where + QLatin1Char('.') + it.key();
            if (it.value().isNull())
                throw Failure{w};
            out.insert(it.key(), Codec<T>::read(it.value(), w));
        }
        return out;
    }
};

template <Record T>
struct Codec<T> {
    static T read(const QJsonValue& v, const QString& where)
    {
        if (!v.isObject())
            throw Failure{where};
        return T::read(Obj(v.toObject(), where));
    }
};

// True when the body is the JSON literal null (with optional white space).
bool isJsonNull(const QByteArray& body);

// Parses the whole body as JSON; top-level scalars other than null are not
// records and fail. Returns false on a syntax error.
bool parseJson(const QByteArray& body, QJsonValue* out);

// Reads the list under `key` of a body that is a JSON object, one element at
// a time: `each(element)` runs for each element in order, and false from it
// ends the read. A list of tens of megabytes is never held as one JSON tree
// (Qt's tree of a text costs more than the text): the elements are found and
// parsed a batch at a time (the reader holds one batch, however long the
// list), the rest of the object once. It takes and refuses exactly what
// parse() does, Qt's nesting limit included. False when the body is no
// JSON object holding a list under `key` (any syntax error anywhere counts;
// one in the list may be found after `each` has seen the elements before
// it), or when `each` said no. Integers past MaxExactInteger are judged against
// the whole body, as in parse().
bool eachListed(const QByteArray& body, QLatin1StringView key, const std::function<bool(const QJsonValue&)>& each);

namespace detail {
// eachListed; with `liftLong`, each batch's long strings are taken out as
// parse() takes them out for a record that ReadsLongText (`each` must read
// its element through the kit's codecs while it is called).
bool eachListed(const QByteArray& body, QLatin1StringView key, bool liftLong,
                const std::function<bool(const QJsonValue&)>& each);
} // namespace detail

// Decodes a whole reply body into T. T may be std::optional<R>: the body
// `null` then gives an empty optional. Any failure gives std::nullopt. For a
// record that ReadsLongText, the body is let go once its long strings are
// taken out (given as the only copy, its memory goes then).
template <class T>
std::optional<T> parse(QByteArray body)
{
    if constexpr (IsOptional<T>::value) {
        if (isJsonNull(body))
            return T{std::nullopt};
        auto inner = parse<typename IsOptional<T>::Inner>(std::move(body));
        if (!inner)
            return std::nullopt;
        return T{std::move(*inner)};
    } else {
        detail::Lifted lifted;
        bool liftedAny = false;
        if constexpr (detail::ReadsLongText<T>) {
            liftedAny = detail::liftLongStrings(body, &lifted);
            if (liftedAny)
                body = QByteArray(); // its numbers and the rest are all in lifted.json
        }
        const QByteArray& json = liftedAny ? lifted.json : body;
        QJsonValue v;
        if (!parseJson(json, &v))
            return std::nullopt;
        const detail::ReplyScope reply(json, liftedAny ? &lifted : nullptr);
        try {
            return Codec<T>::read(v, QStringLiteral("$"));
        } catch (const Failure&) {
            return std::nullopt;
        }
    }
}

// Decodes a value already in hand (a member of a larger free-form reply).
template <class T>
std::optional<T> from(const QJsonValue& v)
{
    try {
        return Codec<T>::read(v, QStringLiteral("$"));
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// The list under `key`, read as eachListed() reads it, each element decoded
// into R and handed to `each`. A long string of a record that ReadsLongText
// comes straight as UTF-8, as in parse(): a list of one element of tens of
// megabytes never holds Qt's copy of it. False as for eachListed(), or when
// an element is no R.
template <class R>
bool eachListedAs(const QByteArray& body, QLatin1StringView key, const std::function<bool(R&&)>& each)
{
    return detail::eachListed(body, key, detail::ReadsLongText<R>, [&](const QJsonValue& e) {
        std::optional<R> r = from<R>(e);
        return r && each(std::move(*r));
    });
}

} // namespace dec
