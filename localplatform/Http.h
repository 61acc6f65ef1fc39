#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The wire records of the local platform: one request as it arrived, one
// reply to send back, and one long response written piece by piece.
namespace lp {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct Stream;

// Keeps replies back until whoever holds it lets them go: a test decides the
// order of concurrent answers by releasing them, never by waiting for time to
// pass. A reply that carries a hold is answered when release() is called (at
// once when the hold is already released); one whose connection has gone by
// then is dropped. Used on the main thread only, like the server.
class Hold {
public:
    // Answers every request waiting on this hold, in arrival order; later
    // requests carrying it are answered without waiting.
    void release();
    bool isReleased() const { return m_released; }
    // Requests that arrived and still wait.
    int waiting() const { return int(m_waiting.size()); }
    // Runs `answer` now when released, else on release().
    void whenReleased(std::function<void()> answer);

private:
    bool m_released = false;
    QList<std::function<void()>> m_waiting;
};

struct Request {
    QByteArray method;   // as received ("GET", "get", "PATCH"...)
    QByteArray target;   // raw request target, e.g. "/api/projects/a%20b?x=1"
    QByteArray path;     // target without the query, still percent-encoded
    QByteArray query;    // after '?', still encoded ("" when none)
    HeaderList headers;  // in received order, names as received, values without surrounding blanks
    QByteArray body;
    quint64 connectionId = 0; // which TLS connection carried it (1, 2, ... per server)

    // Case-insensitive, first match, "" when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    // The body as a JSON object; {} when it is not one.
    QJsonObject json() const;
    // Percent-decoded value of the first item named key ("+" reads as a blank,
    // as form-style query strings do); a null QString when there is none.
    QString queryItem(const QString& key) const;
    // The token after "Bearer " (an empty, non-null text for "Bearer" alone);
    // a null QString when there is no Authorization header or it is not a bearer.
    QString bearer() const;
};

struct Reply {
    int status = 200;
    QByteArray body;
    HeaderList headers;  // Content-Type application/json is added when body is non-empty and none is set
    int delayMs = 0;     // wait this long before answering (or before dropping)
    // When set, the answer (or the drop) waits until the hold is released.
    std::shared_ptr<Hold> hold;
    bool drop = false;   // close the connection without answering
    // When set, the answer is this stream instead (a route that usually
    // answers at once can send a large body piece by piece).
    std::shared_ptr<const Stream> stream;

    // Any JSON value: objects, arrays, null ("null") and scalars.
    static Reply json(const QJsonValue& v, int status = 200);
    static Reply raw(int status, const QByteArray& body,
                     const QByteArray& contentType = "application/json");
    static Reply empty(int status);
    // {"message": text} with the given status.
    static Reply message(int status, const QString& text);
    static Reply dropped(int delayMs = 0);
    static Reply streamed(const Stream& s);
    // `r`, answered once `hold` is released.
    static Reply held(Reply r, std::shared_ptr<Hold> hold);
};

// Server-sent events or any other response that is written over time. It is
// sent without a length and with "Connection: close"; the client reads it live.
struct Stream {
    int status = 200;
    QList<QPair<int, QByteArray>> chunks; // (delay in ms before this chunk, raw bytes), in order
    bool closeAtEnd = true;               // false: keep the connection open after the last chunk
    HeaderList headers;                   // Content-Type text/event-stream unless set here

    // After the chunks, `fill` is written again and again: every fillEveryMs
    // milliseconds, or as fast as the peer reads it when 0, until fillBytes
    // bytes of it have gone out (-1: without end). Empty: no fill.
    QByteArray fill;
    int fillEveryMs = 0;
    qint64 fillBytes = -1;
    QByteArray afterFill; // written once a bounded fill is done
    // Announced as Content-Length when not negative (the body is still what
    // the chunks and the fill write, so a reply may end short of it).
    qint64 contentLength = -1;
    // Ends the connection with a reset instead of an orderly close.
    bool resetAtEnd = false;
    // After the chunks (instead of a fill), sourceBytes bytes made by
    // source(offset, n), a piece at a time as the peer reads them: a large
    // body that is never held whole.
    std::function<QByteArray(qint64 offset, qint64 n)> source;
    qint64 sourceBytes = 0;

    // "data: <compact json>\n\n"
    static QByteArray event(const QJsonValue& data);

    // Hostile bodies, sent as application/json with the given status:
    // `piece` repeated without end, as fast as the client reads it.
    static Stream endless(const QByteArray& piece, int status = 200);
    // `piece` (one byte, say) every everyMs milliseconds, without end.
    static Stream drip(const QByteArray& piece, int everyMs, int status = 200);
    // A body of exactly `length` bytes (announced as Content-Length when
    // `announce`): `head`, then `piece` repeated, then `tail`, written as fast
    // as the client reads it.
    static Stream sized(qint64 length, const QByteArray& head, const QByteArray& piece, const QByteArray& tail,
                        bool announce = true, int status = 200);
    // Announces `length` bytes, writes `head` and then resets the connection.
    static Stream resetMidBody(qint64 length, const QByteArray& head, int status = 200);
    // The first `length` bytes of generatedBytes(), announced, with "Connection: close".
    static Stream generated(qint64 length, const QByteArray& contentType = "application/octet-stream",
                            int status = 200);
};

// A request body taken in as it arrives (an upload too large to hold): the
// route sees the request without its body first and says where the body
// goes. `take` gets the pieces in order; `end` runs once all of them are in
// and gives the answer.
struct Intake {
    std::function<void(QByteArrayView piece)> take;
    std::function<Reply()> end;

    // Reads the body and drops it, then answers `r` (a refusal: the client
    // is still sending, and an answer in the middle of that may never reach it).
    static Intake refuse(const Reply& r);
};

// The bytes of a generated body, each computed from its offset: a file of
// any size that is never stored, and that a receiver can check byte by byte.
QByteArray generatedBytes(qint64 offset, qint64 length);

using Params = QStringList; // percent-decoded values of the {name} segments, in order

// Compact JSON text of any value (Qt's document type only takes objects and arrays).
QByteArray jsonText(const QJsonValue& v);
// The reason phrase of a status ("OK", "Not Found"...); "Unknown" for others.
QByteArray reasonPhrase(int status);

} // namespace lp
