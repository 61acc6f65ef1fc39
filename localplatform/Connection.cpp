/*
 * Speaks HTTP/1.x over one TLS socket, one request at a time. Incoming data moves m_state from
 * Headers through Body to Answering: the header block is parsed, the body is gathered or passed on
 * piece by piece, and the server is asked for an answer. A plain reply returns a kept-alive
 * connection to Headers, while a stream goes through Streaming and is the last answer. Bytes that
 * arrive during Answering or Streaming stay in the socket until the next request is read. Answers
 * may be delayed by timers, so the writing steps check m_state again before they touch the socket.
 */
#include "Connection.h"

#include "Server.h"

#include <QSslSocket>
#include <QTimer>

#include <limits>

namespace lp {

namespace {

bool sameText(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether a comma-separated header value holds token (case-insensitive).
bool hasToken(const QByteArray& value, QByteArrayView token)
{
    // Tokens are trimmed after the split, so "keep-alive, Upgrade" holds "upgrade".
    const QList<QByteArray> parts = value.split(',');
    for (const QByteArray& p : parts) {
        if (sameText(p.trimmed(), token))
            return true;
    }
    return false;
}

// finish() and startStream() write these headers themselves and drop an answer's own copies, so a
// response cannot carry two contradicting lengths or connection rules.
bool isFramingHeader(const QByteArray& name)
{
    return sameText(name, "Content-Length") || sameText(name, "Transfer-Encoding") ||
           sameText(name, "Connection");
}

bool hasHeader(const HeaderList& headers, QByteArrayView name)
{
    for (const auto& h : headers) {
        if (sameText(h.first, name))
            return true;
    }
    return false;
}

QByteArray statusLine(int status)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
}

// Digits only, at most 18 of them (no overflow); -1 otherwise.
qint64 parseLength(const QByteArray& text)
{
    // An empty value counts as malformed, not as zero.
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 n = 0;
    for (char c : text) {
        // A sign or an inner space fails here too: "+5" gives -1, while "007" gives 7.
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

// The socket is the parent, so deleting the socket deletes this object as well.
Connection::Connection(Server* server, QSslSocket* socket, quint64 id)
    : QObject(socket), m_server(server), m_socket(socket), m_id(id)
{
    connect(socket, &QIODevice::readyRead, this, &Connection::onReadyRead);
    connect(socket, &QAbstractSocket::disconnected, this, [this] {
        // Deletion is deferred, so timers may still fire before it happens; the Closed state makes
        // them do nothing.
        m_state = State::Closed;
        m_socket->deleteLater(); // takes this connection with it
    });
    // Bytes may have arrived together with the end of the handshake.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Connection::onReadyRead, Qt::QueuedConnection);
}

void Connection::onReadyRead()
{
    const Server::Busy busy(m_server);
    if (m_state == State::Draining) {
        m_socket->skip(m_socket->bytesAvailable());
        return;
    }
    // True means the state is now Body. The same call then goes on to the body, because its bytes
    // may already be here and no further signal would announce them. Without a body, readBody()
    // answers at once.
    if (m_state == State::Headers && !readHeaders())
        return;
    if (m_state == State::Body)
        readBody();
}

bool Connection::readHeaders()
{
    // Blank lines before a request line are allowed and ignored.
    char c = 0;
    while (m_socket->bytesAvailable() > 0 && m_socket->peek(&c, 1) == 1 && (c == '\r' || c == '\n'))
        m_socket->skip(1);

    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return false;
    // Peeked, not read: an incomplete block stays in the socket and is parsed from its start when
    // more arrives. The 4 extra bytes leave room for the blank line after a block of exactly the
    // largest size.
    const QByteArray data = m_socket->peek(qMin<qint64>(available, kMaxHeaderBytes + 4));
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) {
        if (available > kMaxHeaderBytes)
            refuse(431);
        return false;
    }
    const qsizetype headerBytes = end + 4;

    const QList<QByteArray> lines = data.left(end).split('\n');
    QList<QByteArray> clean;
    clean.reserve(lines.size());
    for (const QByteArray& l : lines) {
        // The last line is told apart by its address, not its text. It has no CR because the cut
        // at end removed it with the closing blank line.
        if (!l.endsWith('\r') && &l != &lines.last()) {
            refuse(400); // a bare LF inside the header block
            return false;
        }
        clean.append(l.endsWith('\r') ? l.chopped(1) : l);
    }

    const QList<QByteArray> requestLine = clean.first().split(' ');
    // Each single space splits, so a doubled space gives a fourth, empty part and is refused.
    if (requestLine.size() != 3 || requestLine[0].isEmpty() || requestLine[1].isEmpty()) {
        refuse(400);
        return false;
    }
    const QByteArray version = requestLine[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        // "HTTP/2.0" gets 505, a version we don't speak; anything that is not an HTTP version gets
        // 400.
        refuse(version.startsWith("HTTP/") ? 505 : 400);
        return false;
    }

    Request r;
    r.connectionId = m_id;
    r.method = requestLine[0];
    r.target = requestLine[1];
    // "/a?b=1" gives the path "/a" and the query "b=1"; the target keeps both. Without a "?" the
    // query is empty but not null.
    const qsizetype q = r.target.indexOf('?');
    r.path = q < 0 ? r.target : r.target.left(q);
    r.query = q < 0 ? QByteArray("") : r.target.mid(q + 1);
    for (qsizetype i = 1; i < clean.size(); ++i) {
        const QByteArray& line = clean[i];
        if (line.startsWith(' ') || line.startsWith('\t')) {
            refuse(400); // folded header lines are obsolete
            return false;
        }
        const qsizetype colon = line.indexOf(':');
        // Covers a line without a colon (-1) and one with an empty name (0).
        if (colon <= 0) {
            refuse(400);
            return false;
        }
        const QByteArray name = line.left(colon);
        if (name.contains(' ') || name.contains('\t')) {
            refuse(400);
            return false;
        }
        // The first colon divides the line, so "Host: a:80" keeps the value "a:80".
        r.headers.append({name, line.mid(colon + 1).trimmed()});
    }

    qint64 length = 0;
    bool seenLength = false;
    for (const auto& h : r.headers) {
        if (sameText(h.first, "Transfer-Encoding")) {
            refuse(501); // request bodies come with a Content-Length here
            return false;
        }
        if (!sameText(h.first, "Content-Length"))
            continue;
        const qint64 n = parseLength(h.second);
        // A repeated length is accepted only when it agrees: 5 and 5 pass, 5 and 6 are refused,
        // since the end of the body would be ambiguous.
        if (n < 0 || (seenLength && n != length)) {
            refuse(400);
            return false;
        }
        length = n;
        seenLength = true;
    }
    // A body for an intake route is handed on as it arrives, so it may be
    // far larger than one held in memory.
    const bool intake = m_server && length > 0 && m_server->takesIntake(r);
    // Checked before any of the body is read, so an oversized one is refused on its announced
    // length alone.
    if (length > (intake ? kMaxIntakeBytes : kMaxBodyBytes)) {
        refuse(413);
        return false;
    }

    const QByteArray connection = r.header("Connection");
    // HTTP/1.1 stays open unless told "close"; HTTP/1.0 closes unless told "keep-alive".
    m_keepAlive = version == "HTTP/1.1" ? !hasToken(connection, "close") : hasToken(connection, "keep-alive");
    m_head = r.method == "HEAD";
    m_request = r;

    const bool upgradeable = r.method == "GET" && length == 0 && hasToken(r.header("Upgrade"), "websocket");
    if (upgradeable) {
        // Leave the header block in the socket: a WebSocket server reads it itself.
        m_state = State::Answering;
        if (!m_server) {
            m_socket->abort();
            return false;
        }
        Server::Dispatch d = m_server->dispatch(m_request, true);
        if (d.kind == Server::Dispatch::Upgrade) {
            m_state = State::Closed;
            // Cuts every signal from the socket to this object, including the one that would
            // delete the socket on disconnect, before the socket changes hands.
            QObject::disconnect(m_socket, nullptr, this, nullptr);
            QSslSocket* socket = m_socket;
            deleteLater();
            if (m_server)
                m_server->upgrade(socket, m_request, d.params, d.onOpen);
            return false;
        }
        // The server answered without upgrading, so the header block must go now or it would be
        // parsed again as the next request.
        m_socket->skip(headerBytes);
        if (const auto* reply = std::get_if<Reply>(&d.answer))
            respond(*reply);
        else
            startStream(std::get<Stream>(d.answer));
        return false;
    }

    m_socket->skip(headerBytes);
    m_bodyLeft = length;
    m_state = State::Body;
    m_intake.reset();
    if (intake)
        m_intake = m_server->openIntake(m_request);
    // A client that sent this header may hold its body back until told to go on. The line is left
    // out when the whole body is already here.
    if (length > 0 && sameText(r.header("Expect"), "100-continue") && m_socket->bytesAvailable() < length)
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    return true;
}

void Connection::readBody()
{
    if (m_intake) {
        // The count left carries over between calls, so a body spread over many reads resumes
        // where it stopped.
        while (m_bodyLeft > 0 && m_socket->bytesAvailable() > 0) {
            const QByteArray piece = m_socket->read(qMin(qMin(m_socket->bytesAvailable(), m_bodyLeft), kIntakePiece));
            if (piece.isEmpty())
                break;
            m_bodyLeft -= piece.size();
            m_intake->take(piece);
        }
        if (m_bodyLeft > 0)
            return;
        const Intake in = std::move(*m_intake);
        m_intake.reset();
        // Left before end() runs and the answer is sent, because finish() and startStream() act
        // only in Answering.
        m_state = State::Answering;
        respond(in.end());
        return;
    }
    if (m_bodyLeft > 0) {
        // Never takes more than the body: with 10 bytes left and 30 waiting, the other 20 belong
        // to the next request and stay in the socket.
        const qint64 n = qMin(m_socket->bytesAvailable(), m_bodyLeft);
        if (n > 0) {
            m_request.body.append(m_socket->read(n));
            m_bodyLeft -= n;
        }
    }
    if (m_bodyLeft == 0)
        handle();
}

void Connection::handle()
{
    // Set before the dispatch, as both ways of answering return without writing in any other
    // state.
    m_state = State::Answering;
    if (!m_server) {
        m_state = State::Closed;
        m_socket->abort();
        return;
    }
    Server::Dispatch d = m_server->dispatch(m_request, false);
    if (const auto* reply = std::get_if<Reply>(&d.answer))
        respond(*reply);
    else
        startStream(std::get<Stream>(d.answer));
}

void Connection::respond(const Reply& r)
{
    // A held reply is sent again through here, without its hold, once released; its delay
    // therefore counts from the release. The weak pointer covers a connection that is gone by
    // then.
    if (r.hold && !r.hold->isReleased()) {
        Reply later = r;
        later.hold.reset();
        r.hold->whenReleased([self = QPointer<Connection>(this), later] {
            if (self)
                self->respond(later);
        });
        return;
    }
    if (r.delayMs > 0)
        QTimer::singleShot(r.delayMs, Qt::PreciseTimer, this, [this, r] { finish(r); });
    else
        finish(r);
}

// Answers without asking the server, and always closes: after a malformed or unread request there
// is no telling where the next one starts.
void Connection::refuse(int status)
{
    const QByteArray body = "{\"message\":\"" + reasonPhrase(status) + ".\"}";
    m_socket->write(statusLine(status) + "Content-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Closing with unread bytes in the kernel's buffer would reset the
    // connection and could destroy the answer before the client reads it:
    // swallow what still comes for a moment, then close.
    m_state = State::Draining;
    m_socket->skip(m_socket->bytesAvailable());
    QTimer::singleShot(kLingerMs, this, [this] { closeAfterWrite(); });
}

void Connection::finish(const Reply& r)
{
    const Server::Busy busy(m_server);
    // A delayed or held reply may find that the peer has left in the meantime.
    if (m_state != State::Answering)
        return;
    if (r.drop) {
        m_state = State::Closed;
        m_socket->abort();
        return;
    }
    if (r.stream) {
        startStream(*r.stream);
        return;
    }
    const bool informational = r.status >= 100 && r.status < 200;
    // These statuses carry no body, so neither a length nor a default content type is written for
    // them.
    const bool noBody = informational || r.status == 204 || r.status == 304;

    QByteArray out = statusLine(r.status);
    for (const auto& h : r.headers) {
        if (!isFramingHeader(h.first))
            out += h.first + ": " + h.second + "\r\n";
    }
    if (!noBody && !r.body.isEmpty() && !hasHeader(r.headers, "Content-Type"))
        out += "Content-Type: application/json\r\n";
    // Written for HEAD too, giving the length of the body that is then withheld.
    if (!noBody)
        out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    out += m_keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    m_socket->write(out);
    // Encrypted now, while the server's time is counted, not later in the
    // socket's own handling. A long body goes a piece at a time: the TLS
    // layer's buffer keeps the size of the largest write it was handed for
    // as long as the connection lives.
    m_socket->flush();
    if (!noBody && !m_head)
        for (qsizetype at = 0; at < r.body.size(); at += kAnswerPiece) {
            m_socket->write(r.body.constData() + at, std::min(kAnswerPiece, r.body.size() - at));
            m_socket->flush();
        }

    if (!m_keepAlive) {
        closeAfterWrite();
        return;
    }
    m_state = State::Headers;
    m_request = Request{};
    // The next request may already be waiting, with no new signal to come for it. Queued, so that
    // a run of such requests does not nest calls ever deeper.
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Connection::onReadyRead, Qt::QueuedConnection);
}

void Connection::startStream(const Stream& s)
{
    const Server::Busy busy(m_server);
    if (m_state != State::Answering)
        return;
    m_state = State::Streaming;
    m_stream = s;
    QByteArray out = statusLine(s.status);
    for (const auto& h : s.headers) {
        if (!isFramingHeader(h.first))
            out += h.first + ": " + h.second + "\r\n";
    }
    if (!hasHeader(s.headers, "Content-Type"))
        out += "Content-Type: text/event-stream\r\n";
    if (!hasHeader(s.headers, "Cache-Control"))
        out += "Cache-Control: no-cache\r\n";
    // Without a known length, the close of the connection marks the end of the body; either way a
    // stream is announced as the last answer.
    if (s.contentLength >= 0)
        out += "Content-Length: " + QByteArray::number(s.contentLength) + "\r\n";
    out += "Connection: close\r\n\r\n";
    m_socket->write(out);
    m_socket->flush();
    if (m_head) {
        closeAfterWrite();
        return;
    }
    writeChunk(0);
}

// Each delay starts once the chunk before it is written: delays of 0, 100 and 50 ms send at about
// 0, 100 and 150 ms. After the last chunk comes the fill, if there is one, or the end.
void Connection::writeChunk(qsizetype index)
{
    if (m_state != State::Streaming)
        return;
    if (index >= m_stream.chunks.size()) {
        if (!m_stream.fill.isEmpty() || m_stream.source) {
            m_fillWritten = 0;
            // The fill goes out as the peer reads it: more is written each
            // time the socket has passed on what it held.
            connect(m_socket, &QSslSocket::encryptedBytesWritten, this, &Connection::writeFill);
            writeFill();
            return;
        }
        endStream();
        return;
    }
    auto write = [this, index] {
        const Server::Busy busy(m_server);
        if (m_state != State::Streaming)
            return;
        m_socket->write(m_stream.chunks[index].second);
        m_socket->flush();
        writeChunk(index + 1);
    };
    const int delay = m_stream.chunks[index].first;
    if (delay > 0)
        QTimer::singleShot(delay, Qt::PreciseTimer, this, write);
    else
        write();
}

void Connection::writeFill()
{
    const Server::Busy busy(m_server);
    // Sent bytes also trigger this method, so without the waiting flag each such signal would
    // start one more timer.
    if (m_state != State::Streaming || m_fillWaiting)
        return;
    const QByteArray& piece = m_stream.fill;
    auto remaining = [this] {
        if (m_stream.source)
            return m_stream.sourceBytes - m_fillWritten;
        // A negative fillBytes means a fill without end.
        return m_stream.fillBytes < 0 ? std::numeric_limits<qint64>::max() : m_stream.fillBytes - m_fillWritten;
    };
    if (m_stream.source) {
        // Made a piece at a time, as far as the peer keeps up.
        while (m_state == State::Streaming
               && m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() < kFillBacklog) {
            const qint64 left = remaining();
            if (left <= 0)
                return endStream();
            const QByteArray part = m_stream.source(m_fillWritten, qMin<qint64>(left, 64 * 1024));
            // An empty piece ends the stream early; going on would loop without progress.
            if (part.isEmpty())
                return endStream();
            m_socket->write(part);
            m_fillWritten += part.size();
        }
        return;
    }
    // A timed fill sends one piece per interval, however much the peer has still to read.
    if (m_stream.fillEveryMs > 0) {
        if (remaining() <= 0)
            return endStream();
        m_fillWaiting = true;
        QTimer::singleShot(m_stream.fillEveryMs, Qt::PreciseTimer, this, [this, remaining] {
            const Server::Busy busy(m_server);
            // Cleared before the call below, which would otherwise return at once and end the
            // chain of timers.
            m_fillWaiting = false;
            if (m_state != State::Streaming)
                return;
            const QByteArray part = m_stream.fill.left(qMin<qint64>(m_stream.fill.size(), remaining()));
            m_socket->write(part);
            m_socket->flush();
            m_fillWritten += part.size();
            writeFill();
        });
        return;
    }
    // What the socket has not yet handed to the network: plain bytes waiting
    // to be encrypted and encrypted ones waiting to be sent.
    while (m_state == State::Streaming && m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() < kFillBacklog) {
        const qint64 left = remaining();
        if (left <= 0)
            return endStream();
        // The last piece is cut to fit: a 4-byte fill with fillBytes 10 goes out as 4, 4 and 2
        // bytes.
        const QByteArray part = left >= piece.size() ? piece : piece.left(left);
        m_socket->write(part);
        m_fillWritten += part.size();
    }
}

void Connection::endStream()
{
    const Server::Busy busy(m_server);
    if (m_state != State::Streaming)
        return;
    // Otherwise the bytes still leaving the socket would call writeFill() again.
    disconnect(m_socket, &QSslSocket::encryptedBytesWritten, this, &Connection::writeFill);
    if (!m_stream.afterFill.isEmpty())
        m_socket->write(m_stream.afterFill);
    if (m_stream.resetAtEnd) {
        // abort() throws away what is still buffered, so as much as possible is handed to the
        // network first.
        m_socket->flush();
        m_state = State::Closed;
        m_socket->abort();
        return;
    }
    // If not set, the connection stays in Streaming, silent but open, until the peer closes it.
    if (m_stream.closeAtEnd)
        closeAfterWrite();
}

void Connection::closeAfterWrite()
{
    m_state = State::Closed;
    m_socket->disconnectFromHost(); // sends what is still buffered first
}

} // namespace lp
