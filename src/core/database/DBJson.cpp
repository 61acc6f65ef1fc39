/*
 * Reads JSON into a tree of Value and writes such a tree back as text. Reader is a
 * recursive-descent parser over the raw bytes: document() calls value(), which chooses a method by
 * the first byte, and a false from any of them ends the whole parse. Numbers stay the text that
 * was sent, so no digits are lost to a double; numberText() can then rewrite one without its
 * exponent. Given a Sink, the parser hands out the elements of one array under the top-level
 * object as it reads them instead of storing them.
 */
#include "core/database/DBJson.h"

#include "core/Text.h"

#include <QHash>

#include <algorithm>

namespace DBJson {

namespace {

// Bounds the recursion of value() through array() and object(), so a deeply nested body is refused
// before it can use up the stack. The top value has depth 0, so 513 levels pass and the 514th
// fails.
constexpr int MaxDepth = 512;
// Stops numberText() from padding with zeros without limit: "1e999" stays as sent instead of
// becoming a thousand digits.
constexpr int MaxPlainDigits = 64;
// Keys shared within one body: the first this many distinct ones, each this
// long at most (rows repeat a few short field names).
constexpr qsizetype MaxSharedKeys = 1024;
constexpr qsizetype MaxSharedKeyBytes = 256;

// Serves one document() call. It keeps a reference and raw pointers into the body, so the body
// must outlive it. m_p is the next unread byte and is compared with m_end before it is read.
class Reader {
public:
    Reader(const QByteArray& b, const Sink* sink)
        : m_b(b), m_p(b.constData()), m_end(b.constData() + b.size()), m_sink(sink)
    {
    }

    std::optional<Value> document()
    {
        Value v;
        skip();
        if (!value(v, 0))
            return std::nullopt;
        skip();
        // Nothing but whitespace may follow the value: "1 2" is refused as a whole.
        if (m_p != m_end)
            return std::nullopt;
        return v;
    }

private:
    void skip()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool literal(const char* word)
    {
        const qsizetype n = qsizetype(qstrlen(word));
        if (m_end - m_p < n || qstrncmp(m_p, word, size_t(n)) != 0)
            return false;
        // What follows the word is left to the caller: "truex" passes here and is refused when the
        // caller meets the "x".
        m_p += n;
        return true;
    }

    bool value(Value& out, int depth)
    {
        if (depth > MaxDepth || m_p >= m_end)
            return false;
        switch (*m_p) {
        case '{':
            return object(out, depth);
        case '[':
            return array(out, depth);
        case '"':
            out.kind = Value::Kind::String;
            return string(out.text);
        case 't':
            out.kind = Value::Kind::Bool;
            out.flag = true;
            return literal("true");
        case 'f':
            out.kind = Value::Kind::Bool;
            out.flag = false;
            return literal("false");
        case 'n':
            out.kind = Value::Kind::Null;
            return literal("null");
        // Any other byte ends up here too; number() refuses text that does not start with a digit
        // or a "-".
        default:
            out.kind = Value::Kind::Number;
            return number(out.text);
        }
    }

    bool digits()
    {
        const char* start = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        return m_p > start;
    }

    bool number(QString& out)
    {
        const char* start = m_p;
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        // A leading zero stands alone: in "012" the number ends after the "0", and the caller then
        // refuses the "1".
        if (m_p < m_end && *m_p == '0') {
            ++m_p;
        } else if (!digits()) {
            return false;
        }
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (!digits())
                return false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (!digits())
                return false;
        }
        // The scan above accepts only ASCII characters, so Latin-1 decodes them exactly.
        out = QString::fromLatin1(start, m_p - start);
        return true;
    }

    bool unit(char16_t& u)
    {
        if (m_end - m_p < 4)
            return false;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = Text::hexDigit(m_p[i]);
            if (h < 0)
                return false;
            v = v * 16 + h;
        }
        m_p += 4;
        u = char16_t(v);
        return true;
    }

    bool string(QString& out)
    {
        ++m_p; // the opening quote
        const char* run = m_p; // raw UTF-8 bytes since the last escape
        out.clear();
        while (true) {
            if (m_p >= m_end)
                return false;
            const char c = *m_p;
            if (c == '"') {
                if (out.isEmpty())
                    out = Text::fromUtf8(QByteArrayView(run, m_p - run)); // no escape: decoded once
                else
                    out += Text::fromUtf8(QByteArrayView(run, m_p - run));
                ++m_p;
                return true;
            }
            // JSON does not allow raw control characters inside a string; they have to be escaped.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                ++m_p;
                continue;
            }
            // The plain bytes before the backslash are added first, to keep the text in order.
            // Cutting here cannot split a character, because the bytes of a multi-byte UTF-8
            // sequence are never ASCII.
            out += Text::fromUtf8(QByteArrayView(run, m_p - run));
            ++m_p;
            if (m_p >= m_end)
                return false;
            const char e = *m_p++;
            switch (e) {
            case '"': out += QLatin1Char('"'); break;
            case '\\': out += QLatin1Char('\\'); break;
            case '/': out += QLatin1Char('/'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'u': {
                char16_t u = 0;
                if (!unit(u))
                    return false;
                out += QChar(u);
                break;
            }
            default:
                return false;
            }
            run = m_p;
        }
    }

    // An object's key: a key without escapes is decoded once per body and
    // its text shared by every object that has it.
    bool key(QString& out)
    {
        const char* start = m_p + 1;
        const char* q = start;
        while (q < m_end && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20)
            ++q;
        const qsizetype n = q - start;
        // m_p still stands on the opening quote, so string() can start over. It decodes the
        // escapes, reads a long key without sharing it and refuses a broken one.
        if (q >= m_end || *q != '"' || n > MaxSharedKeyBytes)
            return string(out);
        // fromRawData makes the lookup without copying the bytes. The entry inserted below gets
        // its own copy, so the table does not point into the body.
        const auto known = m_keys.constFind(QByteArray::fromRawData(start, n));
        if (known != m_keys.cend()) {
            out = *known;
        } else {
            out = Text::fromUtf8(QByteArrayView(start, n));
            if (m_keys.size() < MaxSharedKeys)
                m_keys.insert(QByteArray(start, n), out);
        }
        m_p = q + 1;
        return true;
    }

    // With `handOut` the elements go to the sink, not into `out`.
    bool array(Value& out, int depth, bool handOut = false)
    {
        out.kind = Value::Kind::Array;
        ++m_p;
        // begin() runs for an empty array too, and again if the key is repeated. Items are handed
        // out before the rest of the body is checked, so a later error makes parse() return
        // nothing after the sink has already received some.
        if (handOut)
            m_sink->begin();
        skip();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        while (true) {
            Value item;
            skip();
            if (!value(item, depth + 1))
                return false;
            if (handOut)
                m_sink->item(std::move(item));
            else
                out.items.append(std::move(item));
            skip();
            if (m_p >= m_end)
                return false;
            // A comma must be followed by another value: in "[1,]" value() meets the "]" and
            // refuses it.
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == ']') {
                ++m_p;
                return true;
            }
            return false;
        }
    }

    bool object(Value& out, int depth)
    {
        out.kind = Value::Kind::Object;
        ++m_p;
        skip();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        while (true) {
            skip();
            if (m_p >= m_end || *m_p != '"')
                return false;
            QString name;
            if (!key(name))
                return false;
            skip();
            if (m_p >= m_end || *m_p != ':')
                return false;
            ++m_p;
            skip();
            Value v;
            // Only an array directly under the top-level object goes to the sink; another kind of
            // value under that key is stored as usual. The member still appears in the result, as
            // an array without items.
            const bool handOut = depth == 0 && m_sink && m_p < m_end && *m_p == '[' && name == m_sink->key;
            if (!(handOut ? array(v, depth + 1, true) : value(v, depth + 1)))
                return false;
            // A repeated key keeps its first place and takes the last value: {"a":1,"b":2,"a":3}
            // becomes a = 3, then b = 2.
            auto same = std::find_if(out.members.begin(), out.members.end(),
                                     [&](const QPair<QString, Value>& m) { return m.first == name; });
            if (same != out.members.end())
                same->second = std::move(v);
            else
                out.members.append({std::move(name), std::move(v)});
            skip();
            if (m_p >= m_end)
                return false;
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == '}') {
                ++m_p;
                return true;
            }
            return false;
        }
    }

    const QByteArray& m_b;
    const char* m_p;
    const char* m_end;
    const Sink* m_sink;
    QHash<QByteArray, QString> m_keys; // raw key -> its shared text
};

// Appends v to out, calling itself for nested values. Members are written in key order, so two
// objects with the same members in a different order give the same text.
void write(QString& out, const Value& v, bool escapeSlash)
{
    switch (v.kind) {
    case Value::Kind::Null:
        out += QLatin1String("null");
        return;
    case Value::Kind::Bool:
        out += v.flag ? QLatin1String("true") : QLatin1String("false");
        return;
    case Value::Kind::Number:
        // Copied without quotes as it stands, so text given to number() must already be a valid
        // JSON number for the output to be JSON.
        out += v.text;
        return;
    case Value::Kind::String:
        Text::appendJsonQuoted(out, v.text, escapeSlash ? Text::Slash::Escaped : Text::Slash::Plain);
        return;
    case Value::Kind::Array:
        out += QLatin1Char('[');
        for (qsizetype i = 0; i < v.items.size(); ++i) {
            if (i)
                out += QLatin1Char(',');
            write(out, v.items.at(i), escapeSlash);
        }
        out += QLatin1Char(']');
        return;
    case Value::Kind::Object: {
        // Sorting pointers leaves v in its own order and copies no member.
        QList<const QPair<QString, Value>*> sorted;
        sorted.reserve(v.members.size());
        for (const auto& m : v.members)
            sorted.append(&m);
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
        out += QLatin1Char('{');
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            if (i)
                out += QLatin1Char(',');
            Text::appendJsonQuoted(out, sorted.at(i)->first, escapeSlash ? Text::Slash::Escaped : Text::Slash::Plain);
            out += QLatin1Char(':');
            write(out, sorted.at(i)->second, escapeSlash);
        }
        out += QLatin1Char('}');
        return;
    }
    }
}

} // namespace

// Returns a pointer into this Value, usable only as long as its members are not changed, or null
// when the key is absent.
const Value* Value::member(const QString& key) const
{
    for (const auto& m : members)
        if (m.first == key)
            return &m.second;
    return nullptr;
}

std::optional<Value> parse(const QByteArray& body)
{
    return Reader(body, nullptr).document();
}

std::optional<Value> parse(const QByteArray& body, const Sink& sink)
{
    return Reader(body, &sink).document();
}

// Writes a number without its exponent by gathering its digits and working out where the point
// falls among them. "1.50e3" gives the digits "150" with the point after 1; the exponent moves it
// to 4, and one added zero makes "1500". Text that does not fit the expected form, or would need
// too much padding, comes back unchanged.
QString numberText(const QString& sent)
{
    {
        // An integer in plain form already ("0", "-12"; not "-0") is its own text.
        const qsizetype first = sent.startsWith(QLatin1Char('-')) ? 1 : 0;
        qsizetype end = first;
        while (end < sent.size() && sent.at(end) >= QLatin1Char('0') && sent.at(end) <= QLatin1Char('9'))
            ++end;
        if (end == sent.size() && end > first && (sent.at(first) != QLatin1Char('0') || sent.size() == 1))
            return sent;
    }
    // sign, digits before and after the point, exponent
    qsizetype i = 0;
    const bool negative = sent.startsWith(QLatin1Char('-'));
    if (negative)
        ++i;
    QString digitsText;
    qsizetype point = -1;
    for (; i < sent.size(); ++i) {
        const QChar c = sent.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            digitsText += c;
        } else if (c == QLatin1Char('.') && point < 0) {
            point = digitsText.size();
        } else {
            break;
        }
    }
    if (digitsText.isEmpty())
        return sent;
    if (point < 0)
        point = digitsText.size();
    qint64 exponent = 0;
    if (i < sent.size()) {
        if (sent.at(i) != QLatin1Char('e') && sent.at(i) != QLatin1Char('E'))
            return sent;
        bool ok = false;
        const QString e = sent.mid(i + 1);
        // At most six characters keep the exponent within 999999 either way, far from overflowing
        // the sums below.
        if (e.size() > 6)
            return sent;
        exponent = e.toLongLong(&ok);
        if (!ok)
            return sent;
    }
    qint64 pointAt = qint64(point) + exponent; // digits before the point in the plain form
    // Leading zeros move the point; trailing zeros of the fraction go.
    qsizetype lead = 0;
    while (lead < digitsText.size() && digitsText.at(lead) == QLatin1Char('0'))
        ++lead;
    // Zero in any spelling becomes "0" and loses its sign, so "-0.0" gives "0".
    if (lead == digitsText.size())
        return QStringLiteral("0");
    digitsText = digitsText.mid(lead);
    // "0.05" gives the digits "005" with the point after 1; dropping two zeros leaves "5" and
    // moves the point to -1, which stands for one zero after "0.".
    pointAt -= lead;
    qsizetype trail = digitsText.size();
    // The test against pointAt spares the zeros of the whole part: "1.20" loses its zero, while
    // "100.0" is cut back to "100" and no further.
    while (trail > 0 && digitsText.at(trail - 1) == QLatin1Char('0') && trail > pointAt)
        --trail;
    digitsText.truncate(trail);
    const qint64 n = digitsText.size();
    QString plain;
    if (pointAt <= 0) {
        // The 2 counts the leading "0.". For "12e-4", pointAt is -2 and n is 2, so the length is 6
        // and the text is "0.0012".
        if (-pointAt + n + 2 > MaxPlainDigits)
            return sent;
        plain = QStringLiteral("0.") + QString(qsizetype(-pointAt), QLatin1Char('0')) + digitsText;
    } else if (pointAt >= n) {
        if (pointAt > MaxPlainDigits)
            return sent;
        plain = digitsText + QString(qsizetype(pointAt - n), QLatin1Char('0'));
    } else {
        plain = digitsText.left(qsizetype(pointAt)) + QLatin1Char('.') + digitsText.mid(qsizetype(pointAt));
    }
    return negative ? QLatin1Char('-') + plain : plain;
}

QString compact(const Value& v, bool escapeSlash)
{
    QString out;
    write(out, v, escapeSlash);
    return out;
}

Value string(const QString& s)
{
    Value v;
    v.kind = Value::Kind::String;
    v.text = s;
    return v;
}

Value number(const QString& text)
{
    Value v;
    v.kind = Value::Kind::Number;
    v.text = text;
    return v;
}

// Takes the members as given: unlike the parser it does not merge repeated keys, and write() would
// output both.
Value object(QList<QPair<QString, Value>> members)
{
    Value v;
    v.kind = Value::Kind::Object;
    v.members = std::move(members);
    return v;
}

} // namespace DBJson
