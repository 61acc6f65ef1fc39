/*
 * Fills and reads the records that a server and its routes exchange, without touching a socket.
 * Lookups on a Request parse its raw bytes anew at each call and keep no result. The factories
 * return a Reply or a Stream whose fields tell the sender what to write, when, and how to end the
 * connection. JSON replies and events get their text from jsonText(), and the factories for JSON
 * streams start from jsonStream(). Hold is the stateful part: it queues callbacks until it is
 * released.
 */
#include "Http.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

namespace lp {

namespace {

// Serves header names and the authorization scheme, both of which HTTP compares without regard to
// case.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lookups return a null text for "absent", so a value that is present but empty passes through
// here to stay distinguishable by isNull().
QString nonNull(QString s)
{
    if (s.isNull())
        s = QString(QLatin1String(""));
    return s;
}

} // namespace

QByteArray Request::header(QByteArrayView name) const
{
    for (const auto& h : headers) {
        if (sameName(h.first, name))
            return h.second;
    }
    // A header sent with an empty value gives the same result as a missing one; hasHeader() tells
    // them apart.
    return QByteArray("");
}

bool Request::hasHeader(QByteArrayView name) const
{
    for (const auto& h : headers) {
        if (sameName(h.first, name))
            return true;
    }
    return false;
}

QJsonObject Request::json() const
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    // An empty body, malformed JSON and a top-level array all end here, so a caller can't tell
    // them from a body of "{}".
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object();
}

QString Request::queryItem(const QString& key) const
{
    if (query.isEmpty())
        return {};
    // Splitting comes before decoding, so an encoded "%26" or "%3D" inside a value stays data and
    // doesn't separate items.
    const QList<QByteArray> items = query.split('&');
    for (const QByteArray& item : items) {
        if (item.isEmpty())
            continue;
        // The first '=' divides the item: "a=b=c" is key "a" with value "b=c", and a bare "a" is a
        // key with an empty value.
        const qsizetype eq = item.indexOf('=');
        QByteArray rawKey = eq < 0 ? item : item.left(eq);
        QByteArray rawValue = eq < 0 ? QByteArray() : item.mid(eq + 1);
        // Plus signs must go before the percent-decoding: "a+b" reads as "a b" while "a%2Bb" keeps
        // its plus. In the other order both would turn into a blank.
        rawKey.replace('+', ' ');
        rawValue.replace('+', ' ');
        if (QString::fromUtf8(QByteArray::fromPercentEncoding(rawKey)) != key)
            continue;
        return nonNull(QString::fromUtf8(QByteArray::fromPercentEncoding(rawValue)));
    }
    return {};
}

QString Request::bearer() const
{
    if (!hasHeader("Authorization"))
        return {};
    const QByteArray value = header("Authorization");
    static constexpr QByteArrayView scheme("Bearer");
    // The size test comes first because first() requires that many bytes to be there.
    if (value.size() < scheme.size() || !sameName(QByteArrayView(value).first(scheme.size()), scheme))
        return {};
    if (value.size() == scheme.size())
        return nonNull(QString());
    // Rejects a longer scheme name that merely begins with "Bearer", such as "Bearerx abc".
    if (value.at(scheme.size()) != ' ')
        return {};
    // Skips exactly one blank; further blanks stay part of the token.
    return nonNull(QString::fromUtf8(value.mid(scheme.size() + 1)));
}

QByteArray jsonText(const QJsonValue& v)
{
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    if (v.isUndefined())
        return "null";
    // Wrap the scalar in an array and strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    // For the number 42 the wrapped text is "[42]", 4 bytes, and taking 2 bytes from position 1
    // leaves "42".
    return wrapped.mid(1, wrapped.size() - 2);
}

Reply Reply::json(const QJsonValue& v, int status)
{
    Reply r;
    r.status = status;
    r.body = jsonText(v);
    r.headers.emplaceBack("Content-Type", "application/json");
    return r;
}

Reply Reply::raw(int status, const QByteArray& body, const QByteArray& contentType)
{
    Reply r;
    r.status = status;
    r.body = body;
    if (!contentType.isEmpty())
        r.headers.emplaceBack("Content-Type", contentType);
    return r;
}

Reply Reply::empty(int status)
{
    Reply r;
    r.status = status;
    return r;
}

Reply Reply::message(int status, const QString& text)
{
    return json(QJsonObject{{"message", text}}, status);
}

void Hold::release()
{
    // Set before the answers run, so that an answer which calls whenReleased() on this hold gets
    // its callback run at once and not queued after the queue was emptied.
    m_released = true;
    // Taking the queue out first keeps the loop's list unchanged whatever an answer does to the
    // hold, and a second release() finds nothing to run again.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& answer : waiting)
        answer();
}

void Hold::whenReleased(std::function<void()> answer)
{
    if (m_released)
        answer();
    else
        m_waiting.append(std::move(answer));
}

Reply Reply::held(Reply r, std::shared_ptr<Hold> hold)
{
    r.hold = std::move(hold);
    return r;
}

Reply Reply::dropped(int delayMs)
{
    Reply r;
    r.drop = true;
    r.delayMs = delayMs;
    return r;
}

QByteArray Stream::event(const QJsonValue& data)
{
    // The blank line ends the event. Compact JSON escapes line breaks inside strings, so the data
    // fits on a single "data:" line.
    return "data: " + jsonText(data) + "\n\n";
}

namespace {
Stream jsonStream(int status)
{
    Stream s;
    s.status = status;
    // Replaces the text/event-stream type that a stream gets when it names none.
    s.headers = {{"Content-Type", "application/json"}};
    return s;
}
} // namespace

Stream Stream::endless(const QByteArray& piece, int status)
{
    Stream s = jsonStream(status);
    // fillEveryMs and fillBytes keep their defaults of 0 and -1, which mean no pause and no end.
    s.fill = piece;
    return s;
}

Stream Stream::drip(const QByteArray& piece, int everyMs, int status)
{
    Stream s = jsonStream(status);
    s.fill = piece;
    s.fillEveryMs = everyMs;
    return s;
}

Stream Stream::sized(qint64 length, const QByteArray& head, const QByteArray& piece, const QByteArray& tail,
                     bool announce, int status)
{
    Stream s = jsonStream(status);
    s.chunks = {{0, head}};
    s.fill = piece;
    // The fill makes up what head and tail leave over: length 100 with a head of 10 and a tail of
    // 5 gives 85 bytes of fill. The clamp matters because a negative count would mean an endless
    // fill.
    s.fillBytes = qMax<qint64>(0, length - head.size() - tail.size());
    s.afterFill = tail;
    if (announce)
        s.contentLength = length;
    return s;
}

Stream Stream::resetMidBody(qint64 length, const QByteArray& head, int status)
{
    Stream s = jsonStream(status);
    s.chunks = {{0, head}};
    // With a length above head.size(), the client is still waiting for the rest when the reset
    // comes.
    s.contentLength = length;
    s.resetAtEnd = true;
    return s;
}

Reply Reply::streamed(const Stream& s)
{
    Reply r;
    r.status = s.status;
    // The stream is copied into a shared constant object, so copies of the reply share it and the
    // caller's own may go away.
    r.stream = std::make_shared<const Stream>(s);
    return r;
}

Stream Stream::generated(qint64 length, const QByteArray& contentType, int status)
{
    Stream s;
    s.status = status;
    s.headers = {{"Content-Type", contentType}};
    // Needs no state between calls: each byte depends on its offset alone, so pieces of any size
    // join up.
    s.source = [](qint64 offset, qint64 n) { return generatedBytes(offset, n); };
    s.sourceBytes = qMax<qint64>(0, length);
    // Announces the clamped count, so the length and the body agree even for a negative argument.
    s.contentLength = s.sourceBytes;
    return s;
}

Intake Intake::refuse(const Reply& r)
{
    // The reply is captured by value because `end` runs after the whole body has come in, when the
    // caller's reference may be gone.
    return Intake{[](QByteArrayView) {}, [r] { return r; }};
}

QByteArray generatedBytes(qint64 offset, qint64 length)
{
    // Each 8-byte word is a mix (splitmix64) of its index, little end first.
    auto word = [](quint64 index) {
        quint64 z = index + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    QByteArray out;
    if (offset < 0 || length <= 0)
        return out;
    out.resize(length);
    char* p = out.data();
    qint64 i = offset;
    const qint64 end = offset + length;
    while (i < end) {
        const quint64 w = word(quint64(i) / 8);
        // Just the first word can start in the middle. Offset 13 with length 5 takes bytes 5 to 7
        // of word 1, then bytes 0 and 1 of word 2, and stops at offset 18.
        for (int b = int(i % 8); b < 8 && i < end; ++b, ++i)
            *p++ = char((w >> (8 * b)) & 0xFF);
    }
    return out;
}

QByteArray reasonPhrase(int status)
{
    // Clients act on the number and not on the phrase, so a status outside this table can still be
    // sent.
    switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Content";
    case 423: return "Locked";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
    }
}

} // namespace lp
