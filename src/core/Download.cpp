#include "core/Download.h"

#include "core/Timers.h"

#include <QNetworkReply>
#include <QSaveFile>

Download::Download(BuiltRequest built, const QString& destination, QObject* parent)
    : QObject(parent), m_destination(destination)
{
    // The figures must count the bytes of the file itself.
    built.request.setRawHeader("Accept-Encoding", "identity");
    // The stall deadline below is the one idle limit (Qt's would race it).
    built.request.setTransferTimeout(0);
    m_reply = API::startTransfer(built);
    m_reply->setReadBufferSize(ReadBlock);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &Download::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &Download::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &Download::onFinished);
    m_lastByteAt = Timers::current()->now().toMSecsSinceEpoch();
    watchStall(StallMs);
}

Download::~Download()
{
    // The owner went away: the reply stops, the temporary file is dropped
    // (the QSaveFile child is discarded uncommitted).
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

APIError Download::stalled()
{
    return APIError::transport(QStringLiteral("The download stopped: nothing arrived for %1 seconds.").arg(StallMs / 1000));
}

void Download::cancel()
{
    if (m_ended)
        return;
    m_cancelled = true;
    dropReply();
    finish(APIError::cancelled());
}

void Download::watchStall(int ms)
{
    Timers::current()->after(ms, this, [this] {
        if (m_ended)
            return;
        const qint64 quiet = Timers::current()->now().toMSecsSinceEpoch() - m_lastByteAt;
        if (quiet < StallMs)
            return watchStall(int(StallMs - quiet));
        dropReply();
        finish(stalled());
    });
}

int Download::status() const
{
    if (!m_reply)
        return 0;
    const QVariant v = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return v.isValid() ? v.toInt() : 0;
}

bool Download::openFile()
{
    m_file = new QSaveFile(m_destination, this);
    m_file->setDirectWriteFallback(false);
    if (m_file->open(QIODevice::WriteOnly))
        return true;
    m_writeError = APIError::local(m_file->errorString());
    return false;
}

void Download::onMetaData()
{
    if (!m_reply || m_file || m_ended)
        return;
    m_lastByteAt = Timers::current()->now().toMSecsSinceEpoch();
    const int s = status();
    if (s < 200 || s > 299)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_total = length.isValid() ? length.toLongLong() : -1;
    if (!openFile()) {
        dropReply();
        finish(m_writeError);
    }
}

void Download::onReadyRead()
{
    if (!m_reply || m_ended)
        return;
    const int s = status();
    const bool good = s >= 200 && s <= 299;
    if (good && !m_file) {
        onMetaData();
        if (m_ended)
            return;
    }
    bool moved = false;
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray block = m_reply->read(ReadBlock);
        if (block.isEmpty())
            break;
        m_lastByteAt = Timers::current()->now().toMSecsSinceEpoch();
        if (good) {
            if (m_file->write(block) != block.size()) {
                m_writeError = APIError::local(m_file->errorString());
                dropReply();
                return finish(m_writeError);
            }
            m_bytes += block.size();
            moved = true;
        } else {
            m_errorBody.append(block.left(ErrorBodyCap - m_errorBody.size()));
            if (m_errorBody.size() >= ErrorBodyCap) {
                // Enough of a refusal to find its text: the rest is not read.
                dropReply();
                return finish(APIError::refused(s, std::nullopt, std::nullopt, m_errorBody));
            }
        }
    }
    if (moved)
        emit progress(m_bytes, m_total);
}

void Download::onFinished()
{
    if (!m_reply || m_ended)
        return;
    onReadyRead();
    if (m_ended)
        return;
    QNetworkReply* reply = m_reply;
    const int s = status();
    const QNetworkReply::NetworkError err = reply->error();
    const QString errText = reply->errorString();
    m_reply = nullptr;
    reply->deleteLater();
    const bool networkFailure = err != QNetworkReply::NoError && int(err) < 200;
    if (networkFailure) {
        if (err == QNetworkReply::OperationCanceledError || err == QNetworkReply::TimeoutError)
            return finish(APIError::timedOut());
        return finish(APIError::transport(errText));
    }
    if (s < 200 || s > 299)
        return finish(APIError::refused(s, std::nullopt, std::nullopt, m_errorBody));
    if (!m_file && !openFile()) // an empty body never announced itself through readyRead
        return finish(m_writeError);
    if (!m_file->commit())
        return finish(APIError::local(m_file->errorString()));
    finish(std::nullopt);
}

void Download::dropReply()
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

void Download::finish(const std::optional<APIError>& error)
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_file && error) {
        // Nothing stays behind: the temporary file goes now.
        m_file->cancelWriting();
        delete m_file;
        m_file = nullptr;
    }
    emit finished(error);
    deleteLater();
}
