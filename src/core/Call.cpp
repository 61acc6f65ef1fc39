#include "core/Call.h"

#include "core/AppEvents.h"

#include <QNetworkReply>
#include <QSet>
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

namespace {
// The most of a body read in one turn of the event loop.
constexpr qint64 ReadChunkBytes = 512 * 1024;
// The calls with a read queued for a later turn (main thread only).
QSet<const Call*>& readQueued()
{
    static QSet<const Call*> calls;
    return calls;
}
} // namespace

Call::Call(QObject* owner) : QObject(owner) {}

Call::~Call()
{
    readQueued().remove(this);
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

// The body is read one chunk a turn, on turns of their own: paints, input
// and timers run between the chunks of a body of megabytes, however many
// arrivals one turn handles. The reply ends once its last byte is read.
void Call::onReadyRead()
{
    readQueued().remove(this);
    if (!m_reply || m_finished)
        return;
    // What arrived counts against the cap at once, read or not.
    if (m_body.size() + m_reply->bytesAvailable() > m_limits.maxBodyBytes) {
        m_body = QByteArray();
        return abandon(APIError::tooLarge());
    }
    const qint64 n = std::min(ReadChunkBytes, m_reply->bytesAvailable());
    if (n > 0) {
        const qint64 size = m_body.size();
        // Grows by doubling (never past the cap), read straight into place.
        if (size + n > m_body.capacity())
            m_body.reserve(std::max(size + n, std::min(qint64(m_body.capacity()) * 2, m_limits.maxBodyBytes)));
        m_body.resize(size + n);
        const qint64 got = m_reply->read(m_body.data() + size, n);
        m_body.resize(size + std::max<qint64>(got, 0));
    }
    if (m_reply->bytesAvailable() > 0 || m_reply->isFinished()) {
        if (!readQueued().contains(this)) {
            readQueued().insert(this);
            QMetaObject::invokeMethod(this, m_reply->bytesAvailable() > 0 ? &Call::onReadyRead : &Call::onFinished,
                                      Qt::QueuedConnection);
        }
    }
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
    readQueued().remove(this);
    QNetworkReply* reply = m_reply;
    if (!reply || m_finished)
        return;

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
    // The rest of the body is read a chunk a turn (onReadyRead comes back
    // here once it is all in).
    if (reply->bytesAvailable() > 0)
        return onReadyRead();

    m_reply = nullptr;
    reply->deleteLater();
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    HttpReply out;
    out.status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    out.body = std::move(m_body);
    m_body = QByteArray();
    out.headers = reply->rawHeaderPairs();

    announce(out.status, m_path, m_token);
    deliver(out);
}

void Call::announce(int status, const QString& path, const std::optional<QString>& token)
{
    if (status == 403 && path.startsWith(QLatin1String("/admin")))
        emit AppEvents::instance()->adminForbidden();
    if (status == 401 && token.has_value())
        emit AppEvents::instance()->sessionEnded(*token);
}
