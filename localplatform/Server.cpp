/*
 * Answers HTTP requests that arrive over TLS on the loopback address, trying scripted replies
 * first and then a table of routes. onEncrypted gives an accepted socket to a Connection, which
 * brings a complete request to dispatch, or uses takesIntake and openIntake for a body taken in
 * pieces. A WebSocket request continues through upgrade and comes back in onWebSocket, the two
 * halves joined by m_pendingSockets. start() must succeed before upgrade can run, because it
 * creates m_ws. Routes, scripts and filters are consulted per request, so they may be set before
 * or after start().
 */
#include "Server.h"

#include "Connection.h"
#include "TlsIdentity.h"

#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QWebSocketServer>

namespace lp {

// Splits on "/" and keeps two parallel lists. "/a/{id}" becomes the segments "", "a", "" with
// isParam false, false, true; the flag is what tells a parameter from the empty text before the
// leading slash.
Server::Pattern Server::Pattern::parse(const QString& pattern)
{
    Pattern p;
    const QStringList parts = pattern.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        const bool param = part.size() >= 2 && part.startsWith(QLatin1Char('{')) && part.endsWith(QLatin1Char('}'));
        p.segments.append(param ? QByteArray() : part.toUtf8());
        p.isParam.append(param);
    }
    return p;
}

// The segment counts must agree, so "/a/" (three parts) does not match "/a" (two).
std::optional<Params> Server::Pattern::match(const QByteArray& path) const
{
    const QList<QByteArray> parts = path.split('/');
    if (parts.size() != segments.size())
        return std::nullopt;
    Params params;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (isParam[i]) {
            if (parts[i].isEmpty())
                return std::nullopt;
            // Decoding comes after the split, so an encoded slash stays inside its segment:
            // "a%2Fb" is one parameter with the value "a/b".
            params.append(QString::fromUtf8(QByteArray::fromPercentEncoding(parts[i])));
        } else if (parts[i] != segments[i]) {
            return std::nullopt;
        }
    }
    return params;
}

// "/a/b/{y}" beats "/a/{x}/c" because the first difference is at "b" against "{x}"; later segments
// don't count. Equal shapes give false both ways, so the route found first stays the choice.
bool Server::Pattern::moreSpecificThan(const Pattern& other) const
{
    const qsizetype n = qMin(isParam.size(), other.isParam.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (isParam[i] != other.isParam[i])
            return !isParam[i];
    }
    return false;
}

std::optional<Params> Server::match(const QString& pattern, const QByteArray& path)
{
    return Pattern::parse(pattern).match(path);
}

Server::Server(QObject* parent) : QObject(parent) {}

Server::~Server()
{
    // Close the WebSockets before the TLS sockets under them go away.
    for (const QPointer<QWebSocket>& ws : std::as_const(m_sockets)) {
        if (ws) {
            ws->abort();
            delete ws.data();
        }
    }
    m_sockets.clear();
    delete m_ws;
    m_ws = nullptr;
    delete m_tcp; // and with it every connection
    m_tcp = nullptr;
}

bool Server::start(quint16 port)
{
    // A repeated call reports the state of the existing listener and ignores the port argument.
    if (m_tcp)
        return m_tcp->isListening();
    const TlsIdentity id = TlsIdentity::shared();
    if (!id.isValid()) {
        m_error = QStringLiteral("No certificate for the local platform: ") + id.error;
        return false;
    }

    QSslConfiguration cfg = QSslConfiguration::defaultConfiguration();
    cfg.setLocalCertificate(id.certificate);
    cfg.setPrivateKey(id.key);
    cfg.setPeerVerifyMode(QSslSocket::VerifyNone);
    cfg.setProtocol(QSsl::TlsV1_2OrLater);
    cfg.setAllowedNextProtocols({QByteArray(QSslConfiguration::NextProtocolHttp1_1)});

    m_tcp = new QSslServer(this);
    m_tcp->setSslConfiguration(cfg);
    connect(m_tcp, &QTcpServer::pendingConnectionAvailable, this, &Server::onEncrypted);
    if (!m_tcp->listen(QHostAddress::LocalHost, port)) {
        m_error = m_tcp->errorString();
        // A null m_tcp lets a later start() try again instead of stopping at the check at the top.
        delete m_tcp;
        m_tcp = nullptr;
        return false;
    }
    // Non-secure mode because the sockets handed to it are already encrypted by m_tcp; it never
    // listens itself.
    m_ws = new QWebSocketServer(QStringLiteral("Bremlo local platform"), QWebSocketServer::NonSecureMode, this);
    connect(m_ws, &QWebSocketServer::newConnection, this, &Server::onWebSocket);
    m_ca = id.ca;
    m_error.clear();
    return true;
}

bool Server::isListening() const
{
    return m_tcp && m_tcp->isListening();
}

quint16 Server::port() const
{
    return m_tcp ? m_tcp->serverPort() : 0;
}

QUrl Server::origin() const
{
    // Before a successful start() the port is 0, so the origin is only useful once the server
    // listens.
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port()));
}

QSslCertificate Server::caCertificate() const
{
    return m_ca;
}

QString Server::errorString() const
{
    return m_error;
}

void Server::addRoute(Route r)
{
    for (Route& existing : m_routes) {
        // Plain, streamed and intake routes count as one kind, so they can't share a method and
        // path. A WebSocket route may share its path with a GET route, since dispatch looks them
        // up in separate passes.
        const bool sameKind = bool(existing.socketHandler) == bool(r.socketHandler);
        // Two areas answering one route would leave one of them silently
        // unreachable: a wiring fault, caught on the first start.
        // Parameter names do not count: "{id}" and "{vol}" match the same requests.
        const bool samePath = existing.pattern.segments == r.pattern.segments && existing.pattern.isParam == r.pattern.isParam;
        if (sameKind && existing.method == r.method && samePath)
            qFatal("local platform: %s %s is routed twice", r.method.constData(), qPrintable(r.text));
    }
    m_routes.append(std::move(r));
}

// Intake routes are listed here too: they differ from plain ones only in how the body is received.
QStringList Server::routePatterns(const QByteArray& method) const
{
    QStringList out;
    for (const Route& r : m_routes)
        if (r.method == method && (r.handler || r.intakeHandler))
            out.append(r.text);
    return out;
}

QStringList Server::streamPatterns(const QByteArray& method) const
{
    QStringList out;
    for (const Route& r : m_routes)
        if (r.method == method && r.streamHandler)
            out.append(r.text);
    return out;
}

void Server::route(const QByteArray& method, const QString& pattern, Handler h)
{
    // Exactly one of the four handlers is filled in, in the order handler, stream, socket, intake;
    // the lookups tell the kind of route from which one is set.
    addRoute(Route{method, pattern, Pattern::parse(pattern), std::move(h), {}, {}, {}});
}

void Server::stream(const QByteArray& method, const QString& pattern, StreamHandler h)
{
    addRoute(Route{method, pattern, Pattern::parse(pattern), {}, std::move(h), {}, {}});
}

void Server::intake(const QByteArray& method, const QString& pattern, IntakeHandler h)
{
    addRoute(Route{method, pattern, Pattern::parse(pattern), {}, {}, {}, std::move(h)});
}

void Server::websocket(const QString& pattern, SocketHandler onOpen)
{
    addRoute(Route{"GET", pattern, Pattern::parse(pattern), {}, {}, std::move(onOpen), {}});
}

void Server::script(const QByteArray& method, const QString& pattern, const Reply& reply, int times)
{
    if (times == 0)
        return;
    // Putting the newest first lets the forward search in dispatchUnfiltered find it before older
    // scripts for the same request. Those become reachable again once it is used up or cleared.
    m_scripts.prepend(Script{method, Pattern::parse(pattern), reply, times});
}

void Server::scriptStream(const QByteArray& method, const QString& pattern, const Stream& s, int times)
{
    if (times == 0)
        return;
    m_scripts.prepend(Script{method, Pattern::parse(pattern), s, times});
}

void Server::clearScripts()
{
    m_scripts.clear();
}

QList<Request> Server::journal() const
{
    return m_journal;
}

void Server::clearJournal()
{
    m_journal.clear();
}

Request Server::last() const
{
    return m_journal.isEmpty() ? Request{} : m_journal.last();
}

// Matches the path as it arrived, not as a request filter rewrote it, because the journal holds
// the unfiltered request.
int Server::count(const QByteArray& method, const QString& pattern) const
{
    const Pattern p = Pattern::parse(pattern);
    int n = 0;
    for (const Request& r : m_journal) {
        if (r.method == method && p.match(r.path))
            ++n;
    }
    return n;
}

int Server::connectionCount() const
{
    return int(m_connections);
}

void Server::onEncrypted()
{
    // Drains the whole queue, as several connections may be waiting by the time the slot runs.
    // Connection numbers start at 1.
    while (m_tcp && m_tcp->hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(m_tcp->nextPendingConnection());
        if (socket)
            new Connection(this, socket, ++m_connections);
    }
}

Request Server::routed(const Request& r) const
{
    Request out = r;
    if (m_requestFilter)
        m_requestFilter(out);
    return out;
}

// Only looks: no script is used up and nothing is journalled. The best match is sought among
// plain, streamed and intake routes together, so a more specific plain route keeps its requests
// from a broader intake route.
bool Server::takesIntake(const Request& arrived) const
{
    const Request r = routed(arrived); // only its head has arrived
    for (const Script& s : m_scripts)
        if (s.method == r.method && s.pattern.match(r.path))
            return false;
    const Route* best = nullptr;
    for (const Route& route : m_routes) {
        if (route.socketHandler || route.method != r.method || !route.pattern.match(r.path))
            continue;
        if (!best || route.pattern.moreSpecificThan(best->pattern))
            best = &route;
    }
    return best && best->intakeHandler;
}

// Considers intake routes alone and ignores scripts, so it relies on takesIntake having returned
// true for the same request. The reply and stream filters are not applied here.
Intake Server::openIntake(const Request& arrived)
{
    m_journal.append(arrived);
    emit requestReceived(arrived);
    const Request r = routed(arrived);
    const Route* best = nullptr;
    Params bestParams;
    for (const Route& route : std::as_const(m_routes)) {
        if (!route.intakeHandler || route.method != r.method)
            continue;
        std::optional<Params> params = route.pattern.match(r.path);
        if (params && (!best || route.pattern.moreSpecificThan(best->pattern))) {
            best = &route;
            bestParams = *params;
        }
    }
    if (!best)
        return Intake::refuse(Reply::message(404, QStringLiteral("Not found")));
    const IntakeHandler h = best->intakeHandler; // a handler may add routes
    return h(r, bestParams);
}

void Server::setRequestFilter(RequestFilter filter)
{
    m_requestFilter = std::move(filter);
}

void Server::setReplyFilter(ReplyFilter filter)
{
    m_replyFilter = std::move(filter);
}

void Server::setStreamFilter(StreamFilter filter)
{
    m_streamFilter = std::move(filter);
}

Server::Busy::Busy(Server* server) : m_server(server)
{
    if (!m_server)
        return;
    // Only the scope that raises the depth from 0 runs a clock. If dispatch is entered inside
    // another Busy scope, its time is already in the outer measurement and is not added again.
    m_outermost = m_server->m_busyDepth++ == 0;
    if (m_outermost)
        m_clock.start();
}

Server::Busy::~Busy()
{
    // m_server is a QPointer, so a server destroyed during the scope reads as null here and is not
    // touched.
    if (!m_server)
        return;
    --m_server->m_busyDepth;
    if (m_outermost)
        m_server->m_busyNsecs += m_clock.nsecsElapsed();
}

Server::Dispatch Server::dispatch(const Request& r, bool upgradeable)
{
    const Busy busy(this);
    // Without a request filter the same object serves as both arguments, which saves copying the
    // request and its body.
    Dispatch d = m_requestFilter ? dispatchUnfiltered(r, routed(r), upgradeable) : dispatchUnfiltered(r, r, upgradeable);
    // Scripted answers pass through these filters as well. An upgrade has no answer to rewrite,
    // hence the check of kind.
    if (m_replyFilter && d.kind == Dispatch::Answered)
        if (Reply* reply = std::get_if<Reply>(&d.answer))
            m_replyFilter(r, *reply);
    if (m_streamFilter && d.kind == Dispatch::Answered)
        if (Stream* stream = std::get_if<Stream>(&d.answer))
            m_streamFilter(r, *stream);
    return d;
}

Server::Dispatch Server::dispatchUnfiltered(const Request& arrived, const Request& r, bool upgradeable)
{
    m_journal.append(arrived);
    // Emitted before the scripts are searched, so a directly connected slot can still add a script
    // that answers this very request.
    emit requestReceived(arrived);

    Dispatch d;
    for (qsizetype i = 0; i < m_scripts.size(); ++i) {
        Script& s = m_scripts[i];
        if (s.method != r.method || !s.pattern.match(r.path))
            continue;
        // The answer is copied out first because removeAt invalidates s. With times at 2 the first
        // use leaves 1 and the second reaches 0 and removes the script; a negative count is never
        // lowered. kind stays Answered, so a script also replaces a WebSocket upgrade with an
        // ordinary reply.
        d.answer = s.answer;
        if (s.times > 0 && --s.times == 0)
            m_scripts.removeAt(i);
        return d;
    }

    // WebSocket routes first for an upgrade; otherwise (or when none matches) the plain routes.
    for (int pass = upgradeable ? 0 : 1; pass < 2; ++pass) {
        const Route* best = nullptr;
        Params bestParams;
        for (const Route& route : std::as_const(m_routes)) {
            const bool socketRoute = bool(route.socketHandler);
            if (socketRoute != (pass == 0) || route.method != r.method)
                continue;
            std::optional<Params> params = route.pattern.match(r.path);
            if (params && (!best || route.pattern.moreSpecificThan(best->pattern))) {
                best = &route;
                bestParams = *params;
            }
        }
        if (!best)
            continue;
        d.params = bestParams;
        if (best->socketHandler) {
            d.kind = Dispatch::Upgrade;
            d.onOpen = best->socketHandler;
        } else if (best->intakeHandler) {
            // A body that was read whole still goes through the intake.
            const IntakeHandler h = best->intakeHandler;
            // Handing over the body in one piece and then ending gives the handler the same
            // sequence as a body that arrives in parts.
            Intake in = h(r, bestParams);
            in.take(r.body);
            d.answer = in.end();
        } else if (best->streamHandler) {
            const StreamHandler h = best->streamHandler; // a handler may add routes
            d.answer = h(r, bestParams);
        } else {
            const Handler h = best->handler;
            d.answer = h(r, bestParams);
        }
        return d;
    }
    d.answer = Reply::message(404, QStringLiteral("Not found"));
    return d;
}

void Server::upgrade(QSslSocket* socket, const Request& r, const Params& params, const SocketHandler& onOpen)
{
    // Entries whose socket vanished before the handshake finished are dropped, since a later
    // connection may reuse the same peer port and would be paired with the stale request.
    m_pendingSockets.removeIf([](const PendingSocket& p) { return p.socket.isNull(); });
    // Has to be stored before handleConnection, as onWebSocket looks here for the request and
    // handler once the handshake is done.
    m_pendingSockets.append(PendingSocket{socket, socket->peerPort(), r, params, onOpen});
    m_ws->handleConnection(socket);
}

void Server::onWebSocket()
{
    while (m_ws && m_ws->hasPendingConnections()) {
        QWebSocket* ws = m_ws->nextPendingConnection();
        if (!ws)
            continue;
        // Takes the socket over from m_ws; it then lives until it disconnects or the destructor
        // deletes it.
        ws->setParent(this);
        m_sockets.removeIf([](const QPointer<QWebSocket>& p) { return p.isNull(); });
        m_sockets.append(ws);
        connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);

        const qsizetype i = [&] {
            for (qsizetype k = 0; k < m_pendingSockets.size(); ++k) {
                // The QWebSocket doesn't expose the TLS socket beneath it, so the client's port
                // number links it to its entry.
                if (m_pendingSockets[k].peerPort == ws->peerPort())
                    return k;
            }
            return qsizetype(-1);
        }();
        if (i < 0) {
            ws->close(QWebSocketProtocol::CloseCodeAbnormalDisconnection);
            continue;
        }
        // The entry is taken out before the handler runs, so the list can change during onOpen
        // without affecting this request.
        const PendingSocket pending = m_pendingSockets.takeAt(i);
        pending.onOpen(ws, pending.request, pending.params);
    }
}

} // namespace lp
