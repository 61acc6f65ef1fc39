#pragma once

#include "Http.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QSslSocket;

namespace lp {

class Server;

// One accepted TLS connection: reads HTTP/1.1 requests one after another
// (keep-alive), hands each to the server and writes its answer. It is a child
// of its socket, so it goes away with the socket; timers use it as their
// context and never fire for a connection that is gone.
class Connection : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
    static constexpr qint64 kMaxBodyBytes = 64LL * 1024 * 1024;
    static constexpr int kLingerMs = 1000; // reading and discarding after a refusal
    static constexpr qint64 kFillBacklog = 256 * 1024; // unsent fill bytes held at most
    static constexpr qint64 kMaxIntakeBytes = 1LL << 40;  // a body taken in piece by piece
    static constexpr qint64 kIntakePiece = 256 * 1024;    // largest piece handed to an intake
    static constexpr qsizetype kAnswerPiece = 256 * 1024; // an answer's body is written a piece at a time

    Connection(Server* server, QSslSocket* socket, quint64 id);

private:
    enum class State { Headers, Body, Answering, Streaming, Draining, Closed };

    void onReadyRead();
    bool readHeaders();       // false while the header block is incomplete
    void readBody();
    void handle();
    void refuse(int status);  // answers a malformed or oversized request and closes
    void respond(const Reply& r); // after its delay
    void finish(const Reply& r);
    void startStream(const Stream& s);
    void writeChunk(qsizetype index);
    void writeFill();         // the stream's fill, as far as the peer keeps up
    void endStream();
    void closeAfterWrite();

    QPointer<Server> m_server;
    QSslSocket* m_socket;
    quint64 m_id;
    State m_state = State::Headers;
    Request m_request;
    std::optional<Intake> m_intake; // where the body goes when it is not held
    qint64 m_bodyLeft = 0;
    bool m_keepAlive = true;
    bool m_head = false;
    Stream m_stream;
    qint64 m_fillWritten = 0;
    bool m_fillWaiting = false; // a timed fill write is pending
};

} // namespace lp
