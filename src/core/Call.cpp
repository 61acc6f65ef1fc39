#include "core/Call.h"

#include "core/AppEvents.h"

#include <QNetworkReply>
#include <QTimer>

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
        abandon(APIError::tooLarge());
}

void Call::onReadyRead()
{
    if (!m_reply || m_finished)
        return;
    // Take what arrived now, so nothing piles up unchecked inside the reply.
    const qint64 available = m_reply->bytesAvailable();
    if (m_body.size() + available > m_limits.maxBodyBytes) {
        m_body = QByteArray();
        return abandon(APIError::tooLarge());
    }
    m_body.append(m_reply->readAll());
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
    if (!reply || m_finished)
        return;
    m_reply = nullptr;
    reply->deleteLater();

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError err = reply->error();
    // Codes below 200 are network-layer failures (refused, TLS, dropped,
    // time-out, abort); content, protocol and server classes are derived from
    // an HTTP status Qt did receive, so those replies are HTTP replies.
    const bool networkFailure = err != QNetworkReply::NoError && int(err) < 200;

    if (networkFailure) {
        if (m_cancelled)
            return deliver(APIError::cancelled());
        if (err == QNetworkReply::OperationCanceledError || err == QNetworkReply::TimeoutError)
            return deliver(APIError::timedOut());
        return deliver(APIError::transport(reply->errorString()));
    }

    HttpReply out;
    out.status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    if (m_body.size() + reply->bytesAvailable() > m_limits.maxBodyBytes) {
        m_body = QByteArray();
        return deliver(APIError::tooLarge());
    }
    out.body = std::move(m_body);
    m_body = QByteArray();
    out.body.append(reply->readAll());
    out.headers = reply->rawHeaderPairs();

    if (out.status == 403 && m_path.startsWith(QLatin1String("/admin")))
        emit AppEvents::instance()->adminForbidden();
    if (out.status == 401 && m_token.has_value())
        emit AppEvents::instance()->sessionEnded(*m_token);

    deliver(out);
}
