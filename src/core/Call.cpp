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

void Call::start(QNetworkReply* reply, const QString& path, std::optional<QString> token)
{
    m_reply = reply;
    m_path = path;
    m_token = std::move(token);
    connect(reply, &QNetworkReply::finished, this, &Call::onFinished);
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
    out.body = reply->readAll();
    out.headers = reply->rawHeaderPairs();

    if (out.status == 403 && m_path.startsWith(QLatin1String("/admin")))
        emit AppEvents::instance()->adminForbidden();
    if (out.status == 401 && m_token.has_value())
        emit AppEvents::instance()->sessionEnded(*m_token);

    deliver(out);
}
