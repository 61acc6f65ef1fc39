/*
 * Drives a stream through a cycle: open() sends the request, the status decides between acceptance
 * and refuse(), drain() reads accepted data in chunks, and failed() either schedules the next
 * open() or ends the stream. m_reply names the current reply and is cleared before a reply is let
 * go, so late calls find null and return. Receivers of the signals may stop or delete the
 * connection, which is why many emits are followed by a test of a QPointer to this object, of
 * m_reply or of m_running.
 */
#include "core/SseConnection.h"

#include "core/AppEvents.h"
#include "core/Timers.h"

#include <QNetworkReply>

#include <algorithm>

int SseConnection::Backoff::next(bool afterAccepted)
{
    // After an accepted stream this returns 1 and leaves 2 for a refusal that follows; a wait of
    // 16 leaves min(32, 30) = 30.
    const int wait = afterAccepted ? 1 : m_current;
    m_current = std::min(wait * 2, MaxWaitSeconds);
    return wait;
}

SseConnection::SseConnection(ApiPath path, ApiSource api, QObject* parent)
    : SseConnection(std::move(path), std::move(api), Options(), parent)
{
}

SseConnection::SseConnection(ApiPath path, ApiSource api, Options options, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_api(std::move(api)), m_options(options), m_reader(options.mode)
{
}

SseConnection::~SseConnection()
{
    m_running = false;
    dropReply();
    delete m_wait;
}

void SseConnection::start()
{
    if (m_running)
        return;
    m_running = true;
    m_backoff = Backoff();
    open();
}

void SseConnection::stop()
{
    m_running = false;
    dropReply();
    delete m_wait;
    setLive(false);
}

void SseConnection::open()
{
    // Called from the wait's own timer: let its context go on the next turn.
    if (m_wait) {
        m_wait->deleteLater();
        m_wait = nullptr;
    }
    if (!m_running)
        return;
    // The source is asked at each opening, so a reopened stream carries the token held at that
    // moment.
    const API api = m_api ? m_api() : API();
    Result<BuiltRequest> built = api.request(m_path);
    if (!built.ok()) {
        failed(false);
        return;
    }
    BuiltRequest b = std::move(built).value();
    b.request.setRawHeader("Accept", "text/event-stream");
    b.request.setTransferTimeout(m_options.idleTimeoutMs);

    // Kept so that a 401 is reported against the token this request used, even if the client's
    // token has changed since.
    m_token = api.token;
    m_accepted = false;
    m_replyFinished = false;
    m_reader.reset();
    QNetworkReply* reply = API::start(b);
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, &SseConnection::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &SseConnection::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &SseConnection::onFinished);
}

void SseConnection::onMetaData()
{
    // onReadyRead() calls this as well as the signal, so m_accepted keeps opened() from being
    // emitted twice for one reply.
    if (!m_reply || m_accepted)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    const int code = status.toInt();
    if (accepts(code)) {
        m_accepted = true;
        QPointer<SseConnection> self(this);
        emit opened(code);
        if (!self || !m_reply)
            return;
        setLive(true);
    } else {
        refuse(code);
    }
}

bool SseConnection::accepts(int status) const
{
    // A set onlyStatus replaces the 2xx range: with 200, a 204 is refused.
    if (m_options.onlyStatus != 0)
        return status == m_options.onlyStatus;
    return status >= 200 && status <= 299;
}

void SseConnection::onReadyRead()
{
    if (!m_reply)
        return;
    if (!m_accepted) {
        onMetaData();
        // The call above may have refused the reply, or a receiver of opened() may have dropped
        // it.
        if (!m_accepted || !m_reply)
            return;
    }
    queueDrain();
}

void SseConnection::queueDrain()
{
    if (m_drainQueued)
        return;
    m_drainQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drain(), which may need to queue itself again for what is left.
            m_drainQueued = false;
            drain();
        },
        Qt::QueuedConnection);
}

// Reads one chunk and delivers its blocks; what is left waits for the next
// turn, so paints, input and timers run between chunks of a flood. Reading
// always happens on a turn of its own: several arrivals handled in one turn
// still read one chunk.
void SseConnection::drain()
{
    // Held locally so that a receiver that stops and restarts the connection is noticed below:
    // m_running is true again, but m_reply differs.
    QNetworkReply* reply = m_reply;
    if (!reply || !m_accepted)
        return;
    // With 80 KiB waiting, three turns read 32, 32 and 16 KiB.
    const QByteArray bytes = reply->read(ReadChunkBytes);
    if (!bytes.isEmpty()) {
        QPointer<SseConnection> self(this);
        deliver(bytes);
        if (!self || m_reply != reply || !m_running)
            return;
    }
    if (reply->bytesAvailable() > 0) {
        queueDrain();
        return;
    }
    if (m_replyFinished)
        finishAccepted(reply);
}

void SseConnection::deliver(const QByteArray& bytes)
{
    const QList<SseReader::Block> blocks = m_reader.feed(bytes);
    QPointer<SseConnection> self(this);
    for (const SseReader::Block& b : blocks) {
        emit block(b.data, b.text);
        if (!self || !m_running)
            return; // a receiver took the connection down, or stopped it
    }
}

void SseConnection::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    if (m_accepted) {
        // The end is reported after the last chunk of what arrived.
        m_replyFinished = true;
        queueDrain();
        return;
    }
    // Never accepted: an HTTP status outside 2xx, or a network-layer failure.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError err = reply->error();
    // Qt numbers connection and proxy errors below 200 and content errors above: a 404 sets error
    // 203 and goes to refuse(), while a dropped connection goes to failed().
    const bool networkFailure = err != QNetworkReply::NoError && int(err) < 200;
    if (status.isValid() && !networkFailure) {
        const int code = status.toInt();
        if (accepts(code)) {
            // Accepted and finished before any data was seen.
            m_accepted = true;
            QPointer<SseConnection> self(this);
            emit opened(code);
            if (!self || m_reply != reply)
                return;
            setLive(true);
            // Runs again with m_accepted set, which takes the branch that queues the last drain.
            onFinished();
            return;
        }
        refuse(code);
        return;
    }
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    failed(false);
}

void SseConnection::finishAccepted(QNetworkReply* reply)
{
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    m_accepted = false;
    m_replyFinished = false;
    failed(true);
}

void SseConnection::refuse(int status)
{
    // Called from the reply's own signals: let it go on the next turn
    // rather than aborting it while it still reports.
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->deleteLater();
    }
    m_accepted = false;
    if (status == 401 && m_token.has_value() && m_options.endsSession)
        emit AppEvents::instance()->sessionEnded(*m_token);
    QPointer<SseConnection> self(this);
    emit refused(status);
    if (!self)
        return;
    failed(false);
}

void SseConnection::failed(bool afterAccepted)
{
    QPointer<SseConnection> self(this);
    // liveChanged() may reach a receiver that stops or deletes the connection, so both are tested
    // before a new wait is set up.
    setLive(false);
    if (!self || !m_running)
        return;
    if (!m_options.reopen) {
        // Cleared before ended(), so a receiver may call start() again from it.
        m_running = false;
        emit ended();
        return;
    }
    const int seconds = m_backoff.next(afterAccepted);
    delete m_wait;
    // The wait's timer is tied to this object, so deleting it in stop() or the destructor cancels
    // the reopening.
    m_wait = new QObject(this);
    Timers::current()->after(seconds * 1000, m_wait, [this] { open(); });
    emit waiting(seconds);
}

void SseConnection::dropReply()
{
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        // Disconnected before abort(), which emits finished() and would otherwise run onFinished()
        // and count as a failure.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_accepted = false;
}

void SseConnection::setLive(bool live)
{
    if (m_live == live)
        return;
    // Set before the signal, so a receiver that asks isLive() gets the new value.
    m_live = live;
    emit liveChanged(live);
}
