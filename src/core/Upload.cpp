/*
 * Streams a file from disk into a request body and turns the reply into one ending. The
 * constructor either opens the file and attaches a reply, or schedules a failure. Reply data is
 * drained as it arrives, and the end of the reply drains the rest before success is declared.
 */
#include "core/Upload.h"

#include <QFile>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

Upload::Upload(BuiltRequest built, const QString& localFile, QObject* parent) : Transfer(built, parent)
{
    auto file = std::make_unique<QFile>(localFile);
    if (!file->open(QIODevice::ReadOnly)) {
        const QString text = file->errorString();
        // Deferred so that the caller can connect to the signals after construction.
        QTimer::singleShot(0, this, [this, text] { finish(APIError::transport(text)); });
        return;
    }
    built.request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    built.request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    QNetworkReply* reply = API::startTransfer(built, file.get());
    // The reply reads the file until it is gone, aborted or not: the file
    // goes with it.
    file.release()->setParent(reply);
    attach(reply);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        m_bytes = sent;
        emit progress(sent, total > 0 ? total : -1);
    });
}

void Upload::onReadyRead()
{
    if (!m_reply || hasEnded())
        return;
    const int s = status();
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray block = m_reply->read(ReadBlock);
        if (block.isEmpty())
            break;
        // The body of an accepted upload is not used.
        if (!isGood(s) && keepRefused(s, block))
            return;
    }
}

void Upload::onReplyFinished()
{
    if (!m_reply || hasEnded())
        return;
    // Bytes still buffered may belong to a refusal, and reading them can end the transfer, hence
    // the second check.
    onReadyRead();
    if (hasEnded())
        return;
    if (releaseReply())
        finish(std::nullopt);
}
