#include "user/tabs/storage/SFTransfer.h"

#include "core/AppEvents.h"
#include "core/serviceconfig/SFNet.h"

#include <QFile>
#include <QNetworkReply>
#include <QTimer>

SFTransfer::SFTransfer(const API& api, QObject* owner) : QObject(owner), m_api(api) {}

SFTransfer::~SFTransfer()
{
    // The owner went away: stop the network side without reporting. A
    // download (a child) stops with it. An upload's
    // file must outlive its reply, which still reads from it until it is
    // gone: it goes with the reply.
    if (m_reply) {
        m_reply->disconnect(this);
        if (m_body)
            m_body->setParent(m_reply);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

SFTransfer* SFTransfer::upload(const API& api, const ApiPath& path, const QString& localFile, QObject* owner)
{
    auto* t = new SFTransfer(api, owner);
    auto* file = new QFile(localFile, t);
    if (!file->open(QIODevice::ReadOnly)) {
        const QString text = file->errorString();
        QTimer::singleShot(0, t, [t, text] { t->finish(APIError::transport(text)); });
        return t;
    }
    t->start(path, "POST", file);
    return t;
}

SFTransfer* SFTransfer::download(const API& api, const ApiPath& path, const QString& destination, QObject* owner)
{
    auto* t = new SFTransfer(api, owner);
    t->startDownload(path, destination);
    return t;
}

SFTransfer* SFTransfer::fetch(const API& api, const ApiPath& path, qint64 maxBytes, QObject* owner)
{
    auto* t = new SFTransfer(api, owner);
    t->m_fetch = true;
    t->m_maxBytes = maxBytes;
    t->start(path, "GET", nullptr, false);
    return t;
}

void SFTransfer::start(const ApiPath& path, const QByteArray& method, QFile* body, bool rawAccept)
{
    // The client's own request rules (address, User-Agent, token, TLS, no
    // redirects). A raw transfer accepts any type and waits longer for data;
    // a body read into memory (a preview) is an ordinary request.
    Result<BuiltRequest> built = rawAccept
        ? m_api.transferRequest(path, QString::fromLatin1(method), IdleMs, body ? body->size() : -1, UploadType)
        : m_api.request(path, QStringLiteral("GET"));
    if (!built.ok()) {
        const APIError e = built.error();
        QTimer::singleShot(0, this, [this, e] { finish(e); });
        return;
    }
    m_reply = API::startTransfer(built.value(), body);
    m_body = body;
    if (body) {
        connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) { m_done = sent; });
    }
    m_reply->setReadBufferSize(ReadBlock);
    connect(m_reply, &QNetworkReply::readyRead, this, &SFTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &SFTransfer::onFinished);
    startDeadline();
}

void SFTransfer::startDownload(const ApiPath& path, const QString& destination)
{
    Result<BuiltRequest> built = m_api.transferRequest(path, QStringLiteral("GET"), IdleMs);
    if (!built.ok()) {
        const APIError e = built.error();
        QTimer::singleShot(0, this, [this, e] { finish(e); });
        return;
    }
    m_download = new Download(std::move(built).value(), destination, this);
    connect(m_download, &Download::progress, this, [this](qint64 bytes, qint64) { m_done = bytes; });
    connect(m_download, &Download::finished, this, [this](const std::optional<APIError>& e) {
        m_download = nullptr;
        if (e && e->kind() == APIError::Kind::Http)
            return finish(judged(e->status(), e->body()));
        finish(e);
    });
    startDeadline();
}

void SFTransfer::startDeadline()
{
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
        if (m_download) { // its temporary file goes with it
            delete m_download;
            finish(APIError::timedOut());
        }
    });
    m_deadline->start(WholeMs);
}

std::optional<APIError> SFTransfer::judged(int status, const QByteArray& errorBody) const
{
    if (status == 401 && m_api.token)
        emit AppEvents::instance()->sessionEnded(*m_api.token);
    if (status < 200 || status > 299)
        return APIError::http(status, API::check(HttpReply{status, errorBody, {}}, ErrorRule::ServiceConfig)->text());
    return std::nullopt;
}

int SFTransfer::status() const
{
    if (!m_reply)
        return 0;
    const QVariant v = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return v.isValid() ? v.toInt() : 0;
}

void SFTransfer::onReadyRead()
{
    if (!m_reply)
        return;
    const int s = status();
    const bool good = s >= 200 && s <= 299;
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray block = m_reply->read(ReadBlock);
        if (block.isEmpty())
            break;
        if (good && m_fetch) {
            if (m_memory.size() + block.size() > m_maxBytes) {
                m_tooLarge = true;
                m_memory.clear();
                m_reply->abort();
                return;
            }
            m_memory.append(block);
            m_done = m_memory.size();
        } else if (!good && m_errorBody.size() < ErrorBodyCap) {
            m_errorBody.append(block.left(ErrorBodyCap - m_errorBody.size()));
        }
    }
}

void SFTransfer::onFinished()
{
    if (!m_reply || m_ended)
        return;
    onReadyRead();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const QNetworkReply::NetworkError err = reply->error();
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool networkFailure = err != QNetworkReply::NoError && int(err) < 200;
    if (m_tooLarge)
        return finish(APIError::transport(QStringLiteral("The reply was larger than %1 bytes.").arg(m_maxBytes)));
    if (networkFailure) {
        if (m_timedOut || err == QNetworkReply::OperationCanceledError || err == QNetworkReply::TimeoutError)
            return finish(APIError::timedOut());
        return finish(APIError::transport(reply->errorString()));
    }
    const int s = statusAttr.isValid() ? statusAttr.toInt() : 0;
    finish(judged(s, m_errorBody));
}

void SFTransfer::finish(const std::optional<APIError>& error)
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_deadline)
        m_deadline->stop();
    emit finished(error);
    deleteLater();
}
