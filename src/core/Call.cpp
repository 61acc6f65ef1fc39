#include "core/Call.h"

#include "core/AppEvents.h"

#include <QNetworkReply>
#include <QTimer>

#include <algorithm>

QByteArray HttpReply::header(QByteArrayView name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

namespace {
std::optional<ReplyLimits>& limitsOverride()
{
    static std::optional<ReplyLimits> o;
    return o;
}
} // namespace

ReplyLimits ReplyLimits::current() { return limitsOverride().value_or(ReplyLimits{}); }

void ReplyLimits::overrideForTests(std::optional<ReplyLimits> limits) { limitsOverride() = limits; }

Call::Call(QObject* owner) : QObject(owner) {}

Call::~Call()
{
    if (m_reply) {
        m_cancelled = true;
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void Call::start(QNetworkReply* reply, const QString& path, std::optional<QString> token, ReplyLimits limits)
{
    m_reply = reply;
    m_path = path;
    m_token = std::move(token);
    m_limits = limits;
    connect(reply, &QNetworkReply::metaDataChanged, this, &Call::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &Call::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &Call::onFinished);
    // The idle time-out only fires when nothing arrives; a reply that drips
    // must still end. A real timer: it guards the network, not the app's
    // schedule, and it dies with the call.
    if (m_limits.totalTimeoutMs > 0) {
        QTimer::singleShot(m_limits.totalTimeoutMs, Qt::PreciseTimer, this, [this] {
            if (m_reply && !m_finished)
                abandon(APIError::timedOut());
        });
    }
}

void Call::onMetaData()
{
    if (!m_reply || m_finished)
        return;
    // A body announced larger than the cap is refused before any of it is read.
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > m_limits.maxBodyBytes)
        return abandon(APIError::tooLarge());
    // One block for the whole body: it never moves while it grows.
    if (known && announced > m_body.capacity())
        m_body.reserve(announced);
}

void Call::onReadyRead()
{
    if (!m_reply || m_finished)
        return;
    // What arrived counts against the cap at once, read or not.
    if (m_body.size() + m_reply->bytesAvailable() > m_limits.maxBodyBytes) {
        m_body = QByteArray();
        return abandon(APIError::tooLarge());
    }
    queueDrain();
}

void Call::queueDrain()
{
    if (m_drainQueued)
        return;
    m_drainQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_drainQueued = false;
            drain();
        },
        Qt::QueuedConnection);
}

// One chunk a turn: paints, input and timers run between the chunks of a
// body of megabytes, however many arrivals one turn handles.
void Call::drain()
{
    QNetworkReply* reply = m_reply;
    if (!reply || m_finished)
        return;
    take(ReadChunkBytes);
    if (reply->bytesAvailable() > 0)
        return queueDrain();
    if (m_replyFinished)
        complete();
}

void Call::take(qint64 most)
{
    const qint64 n = std::min(most, m_reply->bytesAvailable());
    if (n <= 0)
        return;
    const qint64 size = m_body.size();
    // Grows by doubling (never past the cap), read straight into place.
    if (size + n > m_body.capacity())
        m_body.reserve(std::max(size + n, std::min(qint64(m_body.capacity()) * 2, m_limits.maxBodyBytes)));
    m_body.resize(size + n);
    const qint64 got = m_reply->read(m_body.data() + size, n);
    m_body.resize(size + std::max<qint64>(got, 0));
}

void Call::abandon(const APIError& error)
{
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        // This may run inside one of the reply's own signals: abort it on the
        // next turn (nothing of it reaches this call any more), then let it go.
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                reply->abort();
                reply->deleteLater();
            },
            Qt::QueuedConnection);
    }
    m_body = QByteArray();
    deliver(error);
}

void Call::failLater(const APIError& error)
{
    QTimer::singleShot(0, this, [this, error] { deliver(error); });
}

void Call::cancel()
{
    if (m_finished)
        return;
    m_cancelled = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    deliver(APIError::cancelled());
}

void Call::deliver(const HttpResult& r)
{
    if (m_finished)
        return;
    m_finished = true;
    emit done(r);
    deleteLater();
}

void Call::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply || m_finished || m_replyFinished)
        return;
    m_replyFinished = true;

    const QNetworkReply::NetworkError err = reply->error();
    // Codes below 200 are network-layer failures (refused, TLS, dropped,
    // time-out, abort); content, protocol and server classes are derived from
    // an HTTP status Qt did receive, so those replies are HTTP replies.
    const bool networkFailure = err != QNetworkReply::NoError && int(err) < 200;

    if (networkFailure) {
        m_reply = nullptr;
        reply->deleteLater();
        m_body = QByteArray();
        if (m_cancelled)
            return deliver(APIError::cancelled());
        if (err == QNetworkReply::OperationCanceledError || err == QNetworkReply::TimeoutError)
            return deliver(APIError::timedOut());
        return deliver(APIError::transport(reply->errorString()));
    }
    if (m_body.size() + reply->bytesAvailable() > m_limits.maxBodyBytes) {
        m_reply = nullptr;
        reply->deleteLater();
        m_body = QByteArray();
        return deliver(APIError::tooLarge());
    }
    // The rest of the body is read a chunk a turn, then the reply ends.
    if (reply->bytesAvailable() > 0 || m_drainQueued)
        return queueDrain();
    complete();
}

void Call::complete()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    HttpReply out;
    out.status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    out.body = std::move(m_body);
    m_body = QByteArray();
    out.headers = reply->rawHeaderPairs();

    if (out.status == 403 && m_path.startsWith(QLatin1String("/admin")))
        emit AppEvents::instance()->adminForbidden();
    if (out.status == 401 && m_token.has_value())
        emit AppEvents::instance()->sessionEnded(*m_token);

    deliver(out);
}
