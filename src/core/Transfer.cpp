#include "core/Transfer.h"

#include "core/Call.h"
#include "core/Timers.h"

#include <QNetworkReply>

Transfer::Transfer(const BuiltRequest& built, QObject* parent)
    : QObject(parent), m_path(built.path), m_token(built.token), m_on401(built.on401)
{
}

Transfer::~Transfer()
{
    // The owner went away: the reply stops and nothing is reported.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void Transfer::attach(QNetworkReply* reply)
{
    m_reply = reply;
    m_reply->setReadBufferSize(ReadBlock);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] { onReadyRead(); });
    connect(m_reply, &QNetworkReply::finished, this, [this] { onReplyFinished(); });
}

void Transfer::cancel()
{
    if (m_ended)
        return;
    dropReply();
    finish(APIError::cancelled());
}

void Transfer::setDeadline(int ms)
{
    Timers::current()->after(ms, this, [this] {
        if (m_ended)
            return;
        dropReply();
        finish(APIError::timedOut());
    });
}

int Transfer::status() const
{
    if (!m_reply)
        return 0;
    const QVariant v = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return v.isValid() ? v.toInt() : 0;
}

bool Transfer::keepRefused(int status, const QByteArray& block)
{
    m_errorBody.append(block.left(ErrorBodyCap - m_errorBody.size()));
    if (m_errorBody.size() < ErrorBodyCap)
        return false;
    // Enough of a refusal to find its text: the rest is not read.
    dropReply();
    refuse(status);
    return true;
}

bool Transfer::releaseReply()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    return !endedBadly(reply);
}

bool Transfer::endedBadly(QNetworkReply* reply)
{
    const QNetworkReply::NetworkError err = reply->error();
    // Codes below 200 are network-layer failures; the others come with an
    // HTTP status Qt did receive, so those replies are HTTP replies.
    if (err != QNetworkReply::NoError && int(err) < 200) {
        if (err == QNetworkReply::OperationCanceledError || err == QNetworkReply::TimeoutError)
            finish(APIError::timedOut());
        else
            finish(APIError::transport(reply->errorString()));
        return true;
    }
    const QVariant v = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int s = v.isValid() ? v.toInt() : 0;
    if (isGood(s))
        return false;
    refuse(s);
    return true;
}

void Transfer::refuse(int status)
{
    if (m_ended)
        return;
    if (m_on401 == On401::EndsSession)
        Call::announce(status, m_path, m_token);
    finish(APIError::refused(status, std::nullopt, std::nullopt, m_errorBody));
}

void Transfer::dropReply()
{
    if (!m_reply)
        return;
    // Dropped from inside its own signals at times: it is aborted once they
    // have returned.
    QNetworkReply* r = m_reply;
    m_reply = nullptr;
    r->disconnect(this);
    QMetaObject::invokeMethod(
        r,
        [r] {
            r->abort();
            r->deleteLater();
        },
        Qt::QueuedConnection);
}

void Transfer::finish(const std::optional<APIError>& error)
{
    if (m_ended)
        return;
    m_ended = true;
    if (error)
        discard();
    emit finished(error);
    deleteLater();
}
