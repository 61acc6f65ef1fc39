#pragma once

#include "Http.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <QSslSocket>
#include <QWebSocket>

class QSslServer;
class QWebSocketServer;

namespace lp {

class Connection;

// A small HTTP/1.1 server over TLS on 127.0.0.1. Routes are matched segment by
// segment on the still-encoded path: "{name}" matches one non-empty segment
// (its value is handed over percent-decoded), literal segments compare exactly.
// Every request is recorded in the journal before it is answered.
class Server : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<Reply(const Request&, const Params&)>;
    using StreamHandler = std::function<Stream(const Request&, const Params&)>;
    using SocketHandler = std::function<void(QWebSocket*, const Request&, const Params&)>;
    using IntakeHandler = std::function<Intake(const Request&, const Params&)>;

    explicit Server(QObject* parent = nullptr);
    ~Server() override;

    // Listens on 127.0.0.1 (port 0: any free port) with the run-time certificate.
    // False when the certificate cannot be made or the port cannot be bound.
    bool start(quint16 port = 0);
    bool isListening() const;
    quint16 port() const;
    QUrl origin() const;                   // "https://127.0.0.1:<port>"
    QSslCertificate caCertificate() const; // the test CA that signed the server certificate
    QString errorString() const;           // why start() failed

    // Registering the same method and pattern again replaces the earlier handler.
    // When several patterns match, the one with a literal segment where the
    // other has a {name} (first difference from the left) wins.
    void route(const QByteArray& method, const QString& pattern, Handler h);
    void stream(const QByteArray& method, const QString& pattern, StreamHandler h);
    // A route whose request body is taken in piece by piece as it arrives
    // (see Intake), for bodies beyond what a plain route accepts. The journal
    // records such a request without its body. A scripted reply for the same
    // request is answered the plain way, body recorded.
    void intake(const QByteArray& method, const QString& pattern, IntakeHandler h);
    // Requests with "Upgrade: websocket" (GET) on pattern become WebSockets;
    // onOpen receives the open socket, which lives until it disconnects (or the
    // server goes away).
    void websocket(const QString& pattern, SocketHandler onOpen);

    // Per-test scripted replies: matched on method (exact) and pattern before any
    // route (also for WebSocket upgrades), newest script first, used `times` times
    // (-1 = forever).
    void script(const QByteArray& method, const QString& pattern, const Reply& reply, int times = 1);
    void scriptStream(const QByteArray& method, const QString& pattern, const Stream& s, int times = 1);
    void clearScripts();

    // Sees every request as it arrives, body read whole (an intake route's
    // without its body), and may rewrite what the routes and scripts get:
    // the journal and requestReceived keep the request as it arrived, and
    // the reply filters are handed that one too. None by default. The
    // platform's wide form maps the names of its copies back here, and its
    // elision report reads the bodies.
    using RequestFilter = std::function<void(Request&)>;
    void setRequestFilter(RequestFilter filter);

    // Rewrites every plain answer (a route's or a script's) before it goes
    // out; none by default. The platform's long-text form is one.
    using ReplyFilter = std::function<void(const Request&, Reply&)>;
    void setReplyFilter(ReplyFilter filter);
    // The same for the chunks of a streamed answer (server-sent events).
    using StreamFilter = std::function<void(const Request&, Stream&)>;
    void setStreamFilter(StreamFilter filter);

    // How long the server has spent answering requests so far (reading
    // them, its routes and filters, encrypting and writing the answers, on
    // the thread it runs on), in nanoseconds: a test that runs the server
    // beside the client on one thread takes it out of the client's time.
    qint64 busyNsecs() const { return m_busyNsecs; }
    // Counts the time from here to the end of the scope as the server's
    // (busyNsecs); a scope inside another counts once. A null server counts
    // nothing.
    class Busy {
    public:
        explicit Busy(Server* server);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        QPointer<Server> m_server;
        bool m_outermost = false;
        QElapsedTimer m_clock;
    };

    // The patterns of the plain (not streamed, not WebSocket) routes of a
    // method, in the order they were registered.
    QStringList routePatterns(const QByteArray& method) const;
    // The patterns of the streamed (server-sent events) routes of a method.
    QStringList streamPatterns(const QByteArray& method) const;

    QList<Request> journal() const;
    void clearJournal();
    Request last() const; // last journal entry (default-constructed when none)
    int count(const QByteArray& method, const QString& pattern) const;

    int connectionCount() const; // TLS connections accepted so far

    // Matches an encoded path against a pattern; the decoded params on success.
    static std::optional<Params> match(const QString& pattern, const QByteArray& path);

signals:
    void requestReceived(const lp::Request& r);

private:
    friend class Connection;

    struct Pattern {
        QList<QByteArray> segments; // literal text, or empty for a {name}
        QList<bool> isParam;
        static Pattern parse(const QString& pattern);
        std::optional<Params> match(const QByteArray& path) const;
        // Literal where the other has a {name}, at the first difference from the left.
        bool moreSpecificThan(const Pattern& other) const;
    };
    using Answer = std::variant<Reply, Stream>;
    struct Route {
        QByteArray method;
        QString text;
        Pattern pattern;
        Handler handler;
        StreamHandler streamHandler;
        SocketHandler socketHandler;
        IntakeHandler intakeHandler;
    };
    struct Script {
        QByteArray method;
        Pattern pattern;
        Answer answer;
        int times;
    };
    struct Dispatch {
        enum Kind { Answered, Upgrade } kind = Answered;
        Answer answer = Reply{};
        SocketHandler onOpen; // for Upgrade
        Params params;
    };

    void addRoute(Route r);
    void onEncrypted();
    // Records the request and decides how to answer it (called by a connection).
    // upgradeable: a bodiless GET asking for a WebSocket.
    Dispatch dispatch(const Request& r, bool upgradeable);
    // `arrived` goes into the journal; `r` (the request filter's output) is
    // answered.
    Dispatch dispatchUnfiltered(const Request& arrived, const Request& r, bool upgradeable);
    // The request as the routes see it (the request filter's output).
    Request routed(const Request& r) const;
    // Whether the request's body goes to an intake route (no script answers it).
    bool takesIntake(const Request& r) const;
    // Records the request (body still to come) and opens its intake.
    Intake openIntake(const Request& r);
    void upgrade(QSslSocket* socket, const Request& r, const Params& params, const SocketHandler& onOpen);
    void onWebSocket();

    QSslServer* m_tcp = nullptr;
    QWebSocketServer* m_ws = nullptr;
    QSslCertificate m_ca;
    QString m_error;
    QList<Route> m_routes;
    QList<Script> m_scripts; // newest first
    RequestFilter m_requestFilter;
    ReplyFilter m_replyFilter;
    StreamFilter m_streamFilter;
    qint64 m_busyNsecs = 0;
    int m_busyDepth = 0;
    QList<Request> m_journal;
    quint64 m_connections = 0;
    struct PendingSocket {
        QPointer<QSslSocket> socket;
        quint16 peerPort;
        Request request;
        Params params;
        SocketHandler onOpen;
    };
    QList<PendingSocket> m_pendingSockets;
    QList<QPointer<QWebSocket>> m_sockets;
};

} // namespace lp
