#include "core/Decode.h"

#include "core/Text.h"

#include <QJsonDocument>
#include <QMultiHash>
#include <QMutex>
#include <QRandomGenerator>

#include <cmath>
#include <cstring>

namespace dec {

static bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isJsonNull(const QByteArray& body)
{
    qsizetype b = 0, e = body.size();
    while (b < e && isJsonSpace(body.at(b)))
        ++b;
    while (e > b && isJsonSpace(body.at(e - 1)))
        --e;
    return QByteArrayView(body).sliced(b, e - b) == "null";
}

namespace {

// Where the next bytes EF BB BF (U+FEFF in UTF-8) start, at or after `from`; -1 when none do.
qsizetype nextFeff(const char* p, qsizetype n, qsizetype from)
{
    while (from + 3 <= n) {
        const void* at = std::memchr(p + from, 0xEF, size_t(n - 2 - from));
        if (!at)
            return -1;
        const qsizetype i = static_cast<const char*>(at) - p;
        if (uchar(p[i + 1]) == 0xBB && uchar(p[i + 2]) == 0xBF)
            return i;
        from = i + 1;
    }
    return -1;
}

// Whether the quote at `at`, inside a string, is escaped: after an odd run of backslashes.
bool escapedQuote(const char* p, qsizetype at)
{
    qsizetype run = 0;
    while (at - run > 0 && p[at - run - 1] == '\\')
        ++run;
    return run % 2 == 1;
}

} // namespace

// Qt's parser reads a string without escapes through QString::fromUtf8,
// which takes the bytes EF BB BF at its start for a byte order mark and drops
// them; a string with any escape keeps them as U+FEFF. A server's text may
// start with that character: where it is written as it is right after a
// string's opening quote, it is written as its escape, the same JSON value,
// which every reader reads as the character. Only a body that holds those
// bytes is looked at (a search for their first byte), and its quotes only up
// to the last place they follow one; the document's own byte order mark
// (before its first value) stays as it was.
QByteArray detail::keepInitialFeff(const QByteArray& json)
{
    const char* p = json.constData();
    const qsizetype n = json.size();
    QByteArray out;
    qsizetype copied = 0;  // json[0, copied) is in out
    qsizetype walked = 0;  // the quotes before it are counted
    bool inString = false; // at `walked`
    for (qsizetype at = nextFeff(p, n, 0); at >= 0; at = nextFeff(p, n, at + 3)) {
        if (at == 0 || p[at - 1] != '"')
            continue;
        const qsizetype quote = at - 1;
        for (const char* q = p + walked; (q = static_cast<const char*>(std::memchr(q, '"', size_t(quote - (q - p)))));
             ++q)
            inString = !inString || escapedQuote(p, q - p);
        walked = quote + 1;
        if (inString) {
            inString = escapedQuote(p, quote); // a closing quote, or one inside the string
            continue;
        }
        inString = true;
        if (out.isEmpty())
            out.reserve(n + 64);
        out.append(p + copied, at - copied);
        out.append("\\ufeff");
        copied = at + 3;
    }
    if (copied == 0)
        return json;
    out.append(p + copied, n - copied);
    return out;
}

namespace {

// Qt's parse of a reply's JSON text, a U+FEFF at a string's start kept.
QJsonDocument readJson(const QByteArray& json, QJsonParseError* err)
{
    return QJsonDocument::fromJson(detail::keepInitialFeff(json), err);
}

} // namespace

bool parseJson(const QByteArray& body, QJsonValue* out)
{
    QJsonParseError err{};
    const QJsonDocument doc = readJson(body, &err);
    if (err.error != QJsonParseError::NoError)
        return false;
    if (doc.isObject())
        *out = doc.object();
    else if (doc.isArray())
        *out = doc.array();
    else
        return false;
    return true;
}

namespace {

// The position past the string whose opening quote is at `i`, or -1.
qsizetype stringEnd(QByteArrayView t, qsizetype i)
{
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return -1;
}

// The position past the value that starts at `i`, or -1. Only its extent is
// found (brackets and strings followed); the parse judges its text.
qsizetype valueEnd(QByteArrayView t, qsizetype i)
{
    if (i >= t.size())
        return -1;
    if (t[i] == '"')
        return stringEnd(t, i);
    if (t[i] != '{' && t[i] != '[') {
        while (i < t.size() && !isJsonSpace(t[i]) && t[i] != ',' && t[i] != ']' && t[i] != '}')
            ++i;
        return i;
    }
    int depth = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            i = stringEnd(t, i);
            if (i < 0)
                return -1;
            continue;
        }
        if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth == 0)
            return i + 1;
        ++i;
    }
    return -1;
}

qsizetype skipSpace(QByteArrayView t, qsizetype i)
{
    while (i < t.size() && isJsonSpace(t[i]))
        ++i;
    return i;
}

// Where the list under `key` lies in a body of the plain shape: an object
// whose keys hold no escapes, with `key` once and a list under it. The
// positions of the list's brackets; none for any other body. Its elements
// are not looked at: ListedBatches finds them a batch at a time.
struct ListedSpans {
    qsizetype open = -1;
    qsizetype close = -1;
};

std::optional<ListedSpans> findListed(QByteArrayView t, QLatin1StringView key)
{
    ListedSpans out;
    qsizetype i = skipSpace(t, 0);
    if (i >= t.size() || t[i] != '{')
        return std::nullopt;
    i = skipSpace(t, i + 1);
    if (i < t.size() && t[i] == '}')
        return std::nullopt;
    for (;;) {
        if (i >= t.size() || t[i] != '"')
            return std::nullopt;
        const qsizetype keyEnd = stringEnd(t, i);
        if (keyEnd < 0)
            return std::nullopt;
        const QByteArrayView name = t.sliced(i + 1, keyEnd - i - 2);
        if (name.contains('\\'))
            return std::nullopt;
        i = skipSpace(t, keyEnd);
        if (i >= t.size() || t[i] != ':')
            return std::nullopt;
        i = skipSpace(t, i + 1);
        const bool listed = name == QByteArrayView(key.data(), key.size());
        if (listed && (out.open >= 0 || i >= t.size() || t[i] != '['))
            return std::nullopt;
        const qsizetype end = valueEnd(t, i);
        if (end < 0)
            return std::nullopt;
        if (listed) {
            if (t[end - 1] != ']')
                return std::nullopt;
            out.open = i;
            out.close = end - 1;
        }
        i = skipSpace(t, end);
        if (i < t.size() && t[i] == ',') {
            i = skipSpace(t, i + 1);
            continue;
        }
        break;
    }
    if (out.open < 0)
        return std::nullopt;
    return out;
}

// The elements of the list whose brackets are at `open` and `close`, a
// batch at a time: the text of a few consecutive elements (and the commas
// between), at most `batchBytes` unless one element alone is longer. Only
// the extents are found (as valueEnd() finds them); Qt's parse of each
// batch judges the text. Nothing is kept of the batches gone by: the reader
// holds one batch, however long the list.
class ListedBatches {
public:
    ListedBatches(QByteArrayView t, ListedSpans at, qsizetype batchBytes)
        : m_t(t), m_close(at.close), m_batchBytes(batchBytes), m_i(skipSpace(t, at.open + 1))
    {
    }

    // The next batch's extent [from, to) and its number of elements; false
    // at the list's end, or where the elements are no list (failed()).
    bool next(qsizetype* from, qsizetype* to, qsizetype* count)
    {
        if (m_failed || m_i >= m_close)
            return false;
        *from = m_i;
        *count = 0;
        for (;;) {
            const qsizetype end = m_end >= 0 ? m_end : valueEnd(m_t, m_i);
            m_end = -1;
            if (end <= m_i || end > m_close)
                return fail();
            if (*count > 0 && end - *from > m_batchBytes) {
                m_end = end; // the next batch starts with this element
                return true;
            }
            *to = end;
            ++*count;
            m_i = skipSpace(m_t, end);
            if (m_i == m_close)
                return true;
            if (m_t[m_i] != ',')
                return fail();
            m_i = skipSpace(m_t, m_i + 1);
            if (m_i >= m_close)
                return fail(); // a comma after the last element
        }
    }
    bool failed() const { return m_failed; }

private:
    bool fail()
    {
        m_failed = true;
        return false;
    }

    QByteArrayView m_t;
    qsizetype m_close;
    qsizetype m_batchBytes;
    qsizetype m_i;       // where the next element starts
    qsizetype m_end = -1; // its end, when found already
    bool m_failed = false;
};

thread_local detail::ReplyScope* currentReply = nullptr;

// Whether Qt read the number `token` as a whole 64-bit value past
// MaxExactInteger that differs from, or may differ from, the number written:
// one with a fraction or an exponent, or a plain literal too long for 64 bits.
bool roundedIntoInteger(QByteArrayView token)
{
    const bool plain = !token.contains('.') && !token.contains('e') && !token.contains('E');
    const QByteArray text = QByteArray::fromRawData(token.data(), token.size());
    if (plain) {
        if (token.size() < 19)
            return false; // at most 18 digits: always fits
        bool ok = false;
        text.toLongLong(&ok);
        if (ok)
            return false; // Qt keeps the literal as it is
    }
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::abs(d) <= double(MaxExactInteger))
        return false;
    // Outside [-2^63, 2^63) Qt keeps a double, which no integer field takes.
    if (d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return false;
    return std::floor(d) == d;
}

bool noRoundedIntegers(const QByteArray& body)
{
    const char* p = body.constData();
    const qsizetype n = body.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = p[i];
        if (c == '"') {
            for (++i; i < n && p[i] != '"'; ++i)
                if (p[i] == '\\')
                    ++i;
            ++i;
        } else if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            // Where Qt's parser reads a number: it also takes one written
            // without its integer part (.5, -.5).
            const qsizetype start = i;
            while (i < n && (p[i] == '-' || p[i] == '+' || p[i] == '.' || p[i] == 'e' || p[i] == 'E'
                             || (p[i] >= '0' && p[i] <= '9')))
                ++i;
            if (roundedIntoInteger(QByteArrayView(p + start, i - start)))
                return false;
        } else {
            ++i;
        }
    }
    return true;
}

// The four hex digits of a \u escape at `p`; -1 when they are not.
int hexUnit(const char* p)
{
    int unit = 0;
    for (int k = 0; k < 4; ++k) {
        const int h = Text::hexDigit(p[k]);
        if (h < 0)
            return -1;
        unit = unit * 16 + h;
    }
    return unit;
}

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// The text of a JSON string (its bytes between the quotes) as UTF-8; false
// for anything Qt's parser might read otherwise or refuse: a control
// character, bytes that are not UTF-8, an unknown escape, a surrogate
// escape without its pair. A U+FEFF at the start, escaped or written as it
// is, is the text's first character, as keepInitialFeff() makes it for
// Qt's parser (Text::fromUtf8 keeps it when the bytes are decoded).
bool unescape(QByteArrayView raw, QByteArray* out)
{
    out->reserve(raw.size()); // never longer than written
    const char* p = raw.data();
    const qsizetype n = raw.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype run = i;
        while (run < n && p[run] != '\\' && uchar(p[run]) >= 0x20)
            ++run;
        if (run > i) {
            const QByteArrayView plain(p + i, run - i);
            if (!plain.isValidUtf8())
                return false;
            out->append(plain);
            i = run;
            continue;
        }
        if (p[i] != '\\' || i + 1 >= n)
            return false; // a control character, or a lone backslash at the end
        const char e = p[i + 1];
        i += 2;
        switch (e) {
        case '"': out->append('"'); break;
        case '\\': out->append('\\'); break;
        case '/': out->append('/'); break;
        case 'b': out->append('\b'); break;
        case 'f': out->append('\f'); break;
        case 'n': out->append('\n'); break;
        case 'r': out->append('\r'); break;
        case 't': out->append('\t'); break;
        case 'u': {
            const int unit = i + 4 <= n ? hexUnit(p + i) : -1;
            if (unit < 0)
                return false;
            i += 4;
            char32_t c = char32_t(unit);
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                return false;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const int low = i + 6 <= n && p[i] == '\\' && p[i + 1] == 'u' ? hexUnit(p + i + 2) : -1;
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                i += 6;
                c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
            }
            appendUtf8(*out, c);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

} // namespace

namespace detail {

bool liftLongStrings(QByteArrayView body, Lifted* out)
{
    const char* p = body.data();
    const qsizetype n = body.size();
    qsizetype copied = 0; // body[0, copied) is in out->json
    qsizetype i = 0;
    while (i < n) {
        if (p[i] != '"') {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && p[end] != '"')
            end += p[end] == '\\' ? 2 : 1;
        if (end >= n)
            break; // not closed: Qt's parser refuses the body
        const qsizetype length = end - i - 1;
        qsizetype next = end + 1;
        while (next < n && (p[next] == ' ' || p[next] == '\t' || p[next] == '\n' || p[next] == '\r'))
            ++next;
        const bool isKey = next < n && p[next] == ':';
        QByteArray text;
        if (length >= LiftBytes && !isKey && unescape(QByteArrayView(p + i + 1, length), &text)) {
            if (out->texts.isEmpty()) {
                // Unknown to the server: no string it sends is taken for a stand-in.
                out->prefix = QChar(0x1) + QStringLiteral("lifted:%1:").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                                             QLatin1Char('0'));
            }
            out->json.append(p + copied, i - copied);
            out->json.append("\"\\u0001");
            out->json.append(out->prefix.mid(1).toLatin1());
            out->json.append(QByteArray::number(out->texts.size()));
            out->json.append('"');
            out->texts.append(std::move(text));
            copied = end + 1;
        }
        i = end + 1;
    }
    if (out->texts.isEmpty())
        return false;
    out->json.append(p + copied, n - copied);
    return true;
}

namespace {

// The long texts read from replies while something besides this table holds
// them, with their hashes.
struct SharedTexts {
    QMutex lock;
    QMultiHash<size_t, QString> held;
};

SharedTexts& sharedTexts()
{
    static SharedTexts texts;
    return texts;
}

} // namespace

QString sharedLongText(QString text)
{
    if (text.size() < SharedChars)
        return text;
    const size_t hash = qHash(text);
    SharedTexts& texts = sharedTexts();
    const QMutexLocker locked(&texts.lock);
    // The texts nothing else holds any more are let go (each may be
    // megabytes: none waits for a later pass).
    texts.held.removeIf([](const auto& h) { return h.value().isDetached(); });
    for (auto it = texts.held.constFind(hash); it != texts.held.cend() && it.key() == hash; ++it)
        if (*it == text)
            return *it;
    texts.held.insert(hash, text);
    return text;
}

const QByteArray* liftedText(const QString& s)
{
    const ReplyScope* r = currentReply;
    if (!r || !r->m_lifted || !s.startsWith(r->m_lifted->prefix))
        return nullptr;
    bool ok = false;
    const qsizetype index = QStringView(s).sliced(r->m_lifted->prefix.size()).toLongLong(&ok);
    if (!ok || index < 0 || index >= r->m_lifted->texts.size())
        return nullptr;
    return &r->m_lifted->texts.at(index);
}

ReplyScope::ReplyScope(const QByteArray& body, const Lifted* lifted)
    : m_body(body), m_lifted(lifted), m_outer(currentReply)
{
    currentReply = this;
}

ReplyScope::ReplyScope(const Lifted* lifted)
    : m_body(currentReply->m_body), m_lifted(lifted), m_outer(currentReply), m_part(true)
{
    currentReply = this;
}

ReplyScope::~ReplyScope() { currentReply = m_outer; }

bool bigIntegersExact()
{
    ReplyScope* r = currentReply;
    while (r && r->m_part)
        r = r->m_outer;
    if (!r)
        return false;
    if (r->m_exact < 0)
        r->m_exact = noRoundedIntegers(r->m_body) ? 1 : 0;
    return r->m_exact == 1;
}

} // namespace detail

bool detail::eachListed(const QByteArray& body, QLatin1StringView key, bool liftLong,
                        const std::function<bool(const QJsonValue&)>& each)
{
    const detail::ReplyScope reply(body);
    const std::optional<ListedSpans> spans = findListed(body, key);
    if (!spans) {
        // Not the plain shape: the whole document, as parse() reads it.
        detail::Lifted lifted;
        const bool liftedAny = liftLong && detail::liftLongStrings(body, &lifted);
        const detail::ReplyScope part(liftedAny ? &lifted : nullptr);
        QJsonValue v;
        if (!parseJson(liftedAny ? lifted.json : body, &v) || !v.isObject())
            return false;
        const QJsonValue list = v.toObject().value(key);
        if (!list.isArray())
            return false;
        const QJsonArray elements = list.toArray();
        v = QJsonValue();
        for (const QJsonValue& e : elements)
            if (!each(e))
                return false;
        return true;
    }
    // The object without the list's elements: everything but them is read
    // (and judged) once.
    {
        QByteArray frame = body.left(spans->open + 1);
        frame += QByteArrayView(body).sliced(spans->close);
        QJsonValue v;
        if (!parseJson(frame, &v) || !v.isObject())
            return false;
        const QJsonValue list = v.toObject().value(key);
        if (!list.isArray() || !list.toArray().isEmpty())
            return false;
    }
    // The elements, a batch of them (and the commas between) at a time,
    // parsed two lists deep: at the depth they have in the body (an object,
    // then the list), so that Qt's nesting limit falls where it does for the
    // whole document. Taken out, a long string is copied once (as UTF-8),
    // not into the batch, Qt's tree and its 16-bit text besides.
    constexpr qsizetype BatchBytes = 256 * 1024;
    ListedBatches batches(body, *spans, BatchBytes);
    qsizetype from = 0, to = 0, count = 0;
    while (batches.next(&from, &to, &count)) {
        const QByteArrayView text = QByteArrayView(body).sliced(from, to - from);
        detail::Lifted lifted;
        lifted.json += "[[";
        const bool liftedAny = liftLong && detail::liftLongStrings(text, &lifted);
        if (!liftedAny) {
            lifted.json.reserve(text.size() + 4);
            lifted.json += text;
        }
        lifted.json += "]]";
        QJsonParseError err{};
        const QJsonArray elements = readJson(lifted.json, &err).array().at(0).toArray();
        if (err.error != QJsonParseError::NoError || elements.size() != count)
            return false;
        lifted.json = QByteArray();
        const detail::ReplyScope part(liftedAny ? &lifted : nullptr);
        for (const QJsonValue& e : elements)
            if (!each(e))
                return false;
    }
    return !batches.failed();
}

bool eachListed(const QByteArray& body, QLatin1StringView key, const std::function<bool(const QJsonValue&)>& each)
{
    return detail::eachListed(body, key, false, each);
}

} // namespace dec
