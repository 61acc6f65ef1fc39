/*
 * Streams one HTTP reply to disk and reports how it ended. The constructor starts the request,
 * onMetaData() opens the save file once a 2xx status is known, onReadyRead() moves blocks into it
 * or, for other statuses, into m_errorBody, and onFinished() picks the outcome. m_cancelled and
 * m_writeFailed are set before the reply is aborted, so that onFinished() can tell those ends from
 * a network failure. Outcomes are reported through finish(), which lets only the first one
 * through.
 */
#include "core/database/DBDownload.h"

#include "core/database/DBTransport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSaveFile>

DBDownload::DBDownload(BuiltRequest built, const QString& destination, QObject* parent)
    : QObject(parent), m_destination(destination)
{
    // The figures must count the bytes of the file itself.
    built.request.setRawHeader("Accept-Encoding", "identity");
    m_reply = DBTransport::start(built);
    // Limits what the reply holds in memory: when the buffer is full it stops taking data from the
    // network until onReadyRead() has read some.
    m_reply->setReadBufferSize(ReadBlock);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DBDownload::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &DBDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DBDownload::onFinished);
}

DBDownload::~DBDownload()
{
    // The owner went away: the reply stops, the temporary file is dropped
    // (the QSaveFile child is discarded uncommitted).
    if (m_reply) {
        // abort() emits finished(), which must not reach onFinished() while this object is being
        // destroyed, so the signals are cut first.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void DBDownload::cancel()
{
    if (m_ended || !m_reply)
        return;
    m_cancelled = true;
    m_reply->abort();
}

int DBDownload::status() const
{
    if (!m_reply)
        return 0;
    const QVariant v = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return v.isValid() ? v.toInt() : 0;
}

QString DBDownload::refusalText(int status, const QByteArray& body)
{
    const QJsonValue message = QJsonDocument::fromJson(body).object().value(QStringLiteral("message"));
    if (message.isString() && !message.toString().isEmpty())
        return message.toString();
    if (status == 401)
        return QStringLiteral("Your session has ended. Sign in again.");
    return QStringLiteral("Download failed (%1).").arg(status);
}

void DBDownload::onMetaData()
{
    // Both metaDataChanged and onReadyRead() lead here, so an m_file already set means the file is
    // open and must not be created again.
    if (!m_reply || m_file || m_ended)
        return;
    const int s = status();
    if (s < 200 || s > 299)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_total = length.isValid() ? length.toLongLong() : -1;
    m_file = new QSaveFile(m_destination, this);
    // With the fallback, QSaveFile could write straight over the destination where it cannot
    // create a temporary file, and a broken download would then damage the old file.
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_writeFailed = true;
        m_reply->abort();
    }
}

void DBDownload::onReadyRead()
{
    if (!m_reply || m_ended)
        return;
    const int s = status();
    const bool good = s >= 200 && s <= 299;
    if (good && !m_file)
        onMetaData();
    bool moved = false;
    // m_reply is tested again because onMetaData() may have aborted the reply, and the
    // onFinished() this sets off clears it.
    while (m_reply && m_reply->bytesAvailable() > 0 && !m_writeFailed) {
        const QByteArray block = m_reply->read(ReadBlock);
        if (block.isEmpty())
            break;
        if (good) {
            if (m_file->write(block) != block.size()) {
                m_writeFailed = true;
                m_reply->abort();
                return;
            }
            m_bytes += block.size();
            moved = true;
        } else {
            // Only the room left is filled, so m_errorBody does not grow past ErrorBodyCap.
            m_errorBody.append(block.left(ErrorBodyCap - m_errorBody.size()));
            if (m_errorBody.size() >= ErrorBodyCap) {
                // Enough of a refusal to find its text: the rest is not read.
                QNetworkReply* r = m_reply;
                m_reply = nullptr;
                r->disconnect(this);
                // The abort is queued so that it does not run inside the reply's own signal. With
                // r as the context object, the call is dropped if r is deleted first.
                QMetaObject::invokeMethod(
                    r,
                    [r] {
                        r->abort();
                        r->deleteLater();
                    },
                    Qt::QueuedConnection);
                return finish(refusalText(s, m_errorBody));
            }
        }
    }
    if (moved) {
        std::optional<double> fraction;
        // A length of 0 or an unknown one (-1) gives no fraction, which also avoids dividing by
        // zero.
        if (m_total >= 1)
            fraction = double(m_bytes) / double(m_total);
        emit progress(fraction, m_bytes);
    }
}

void DBDownload::onFinished()
{
    if (!m_reply || m_ended)
        return;
    if (!m_writeFailed && !m_cancelled)
        onReadyRead();
    QNetworkReply* reply = m_reply;
    // Read before m_reply is cleared, because status() answers 0 without it.
    const int s = status();
    const QNetworkReply::NetworkError err = reply->error();
    const QString errText = reply->errorString();
    m_reply = nullptr;
    reply->deleteLater();
    if (m_writeFailed)
        return finish(QStringLiteral("Could not save the file."));
    if (m_cancelled)
        return finish(QStringLiteral("Download cancelled."));
    // Qt's error codes below 200 are connection and proxy failures. Content errors such as
    // ContentNotFoundError (203, for a 404) go on to the status check, which can use the reply's
    // own message.
    const bool networkFailure = err != QNetworkReply::NoError && int(err) < 200;
    if (networkFailure) {
        // A cancel() has already returned above, so a cancelled operation seen here was not asked
        // for by the user and is reported as a timeout.
        if (err == QNetworkReply::OperationCanceledError || err == QNetworkReply::TimeoutError)
            return finish(APIError::timedOut().text());
        return finish(errText);
    }
    if (s < 200 || s > 299)
        return finish(refusalText(s, m_errorBody));
    if (!m_file) { // an empty file never announced itself through readyRead
        m_file = new QSaveFile(m_destination, this);
        m_file->setDirectWriteFallback(false);
        if (!m_file->open(QIODevice::WriteOnly))
            return finish(QStringLiteral("Could not save the file."));
    }
    if (!m_file->commit())
        return finish(QStringLiteral("Could not save the file."));
    finish(std::nullopt);
}

void DBDownload::finish(const std::optional<QString>& message)
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_file && message)
        m_file->cancelWriting();
    emit done(message);
    deleteLater();
}
