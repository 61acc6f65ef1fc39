#include "core/Decode.h"

#include <QJsonDocument>

#include <cmath>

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

bool parseJson(const QByteArray& body, QJsonValue* out)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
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
        } else if (c == '-' || (c >= '0' && c <= '9')) {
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

} // namespace

namespace detail {

ReplyScope::ReplyScope(const QByteArray& body) : m_body(body), m_outer(currentReply) { currentReply = this; }

ReplyScope::~ReplyScope() { currentReply = m_outer; }

bool bigIntegersExact()
{
    ReplyScope* r = currentReply;
    if (!r)
        return false;
    if (r->m_exact < 0)
        r->m_exact = noRoundedIntegers(r->m_body) ? 1 : 0;
    return r->m_exact == 1;
}

} // namespace detail

} // namespace dec
