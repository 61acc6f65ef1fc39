/*
 * Streams a reply body into a QSaveFile. The constructor starts the request and the stall timer;
 * the header step then opens the file for a good status, the read loop fills it, and the end of
 * the reply commits it. Errors in any step go to finish(), so the timer and the reply handlers
 * check hasEnded() before they act.
 */
#include "core/Download.h"

#include "core/Timers.h"

#include <QNetworkReply>
#include <QSaveFile>

Download::Download(BuiltRequest built, const QString& destination, QObject* parent)
    : Transfer(built, parent), m_destination(destination)
{
    // The figures must count the bytes of the file itself.
    built.request.setRawHeader("Accept-Encoding", "identity");
    // The stall deadline below is the one idle limit (Qt's would race it).
    built.request.setTransferTimeout(0);
    attach(API::startTransfer(built));
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &Download::onMetaData);
    // The quiet time counts from the start of the request, so a server that never answers also
    // stalls.
    m_lastByteAt = Timers::current()->now().toMSecsSinceEpoch();
    watchStall(StallMs);
}

APIError Download::stalled()
{
    return APIError::transport(QStringLiteral("The download stopped: nothing arrived for %1 seconds.").arg(StallMs / 1000));
}

void Download::watchStall(int ms)
{
    // The timer is not restarted for each block. When it fires with the last byte 20 s old, it
    // waits the remaining 40 s, so the limit still falls at 60 s of quiet.
    Timers::current()->after(ms, this, [this] {
        if (hasEnded())
            return;
        const qint64 quiet = Timers::current()->now().toMSecsSinceEpoch() - m_lastByteAt;
        if (quiet < StallMs)
            return watchStall(int(StallMs - quiet));
        dropReply();
        finish(stalled());
    });
}

bool Download::openFile()
{
    m_file = new QSaveFile(m_destination, this);
    // With no fallback, open() fails where no temporary file can be made, instead of writing over
    // the destination directly.
    m_file->setDirectWriteFallback(false);
    if (m_file->open(QIODevice::WriteOnly))
        return true;
    m_writeError = APIError::local(m_file->errorString());
    return false;
}

void Download::onMetaData()
{
    // This can run again, from the signal or from onReadyRead, so an open file means the work is
    // done.
    if (!m_reply || m_file || hasEnded())
        return;
    m_lastByteAt = Timers::current()->now().toMSecsSinceEpoch();
    if (!isGood(status()))
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // -1 tells progress() listeners that the length is unknown.
    m_total = length.isValid() ? length.toLongLong() : -1;
    if (!openFile()) {
        dropReply();
        finish(m_writeError);
    }
}

void Download::onReadyRead()
{
    if (!m_reply || hasEnded())
        return;
    const int s = status();
    const bool good = isGood(s);
    // The file may not be open yet when data arrives; opening it here can fail and end the
    // transfer, hence the second check.
    if (good && !m_file) {
        onMetaData();
        if (hasEnded())
            return;
    }
    bool moved = false;
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray block = m_reply->read(ReadBlock);
        if (block.isEmpty())
            break;
        m_lastByteAt = Timers::current()->now().toMSecsSinceEpoch();
        if (!good) {
            if (keepRefused(s, block))
                return;
            continue;
        }
        if (m_file->write(block) != block.size()) {
            m_writeError = APIError::local(m_file->errorString());
            dropReply();
            return finish(m_writeError);
        }
        m_bytes += block.size();
        moved = true;
    }
    if (moved)
        emit progress(m_bytes, m_total);
}

void Download::onReplyFinished()
{
    if (!m_reply || hasEnded())
        return;
    // Bytes still buffered must be written before the reply is released, and writing them can
    // itself end the transfer.
    onReadyRead();
    if (hasEnded())
        return;
    if (!releaseReply())
        return;
    if (!m_file && !openFile()) // an empty body never announced itself through readyRead
        return finish(m_writeError);
    // Only commit() puts the temporary file in place of the destination.
    if (!m_file->commit())
        return finish(APIError::local(m_file->errorString()));
    finish(std::nullopt);
}

void Download::discard()
{
    // Nothing stays behind: the temporary file goes now.
    if (!m_file)
        return;
    m_file->cancelWriting();
    delete m_file;
    m_file = nullptr;
}
