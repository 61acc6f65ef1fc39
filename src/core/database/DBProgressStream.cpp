#include "core/database/DBProgressStream.h"

#include "core/database/DBTransport.h"

#include <QNetworkReply>

DBProgressStream::DBProgressStream(const API& api, const QString& path, QObject* parent)
    : QObject(parent), m_api(api), m_path(path)
{
}

DBProgressStream::~DBProgressStream() { dropReply(); }

void DBProgressStream::start()
{
    if (m_started)
        return;
    m_started = true;
    std::optional<BuiltRequest> built = DBTransport::request(m_api, m_path);
    if (!built) {
        // Nothing is sent; the end is reported on the next turn, once the
        // caller has connected.
        QMetaObject::invokeMethod(this, [this] { finish(false); }, Qt::QueuedConnection);
        return;
    }
    built->request.setRawHeader("Accept", "text/event-stream");
    built->request.setRawHeader("Accept-Encoding", "identity");
    m_reply = DBTransport::start(*built);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DBProgressStream::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &DBProgressStream::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DBProgressStream::onFinished);
}

void DBProgressStream::cancel()
{
    m_over = true;
    dropReply();
}

void DBProgressStream::onMetaData()
{
    if (!m_reply || m_over)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    if (status.toInt() != 200)
        return finish(false);
    m_accepted = true;
}

void DBProgressStream::onReadyRead()
{
    if (!m_reply || m_over)
        return;
    if (!m_accepted) {
        onMetaData();
        if (m_over || !m_accepted)
            return;
    }
    while (m_reply && !m_over && m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(64 * 1024);
        if (chunk.isEmpty())
            break;
        for (const SseReader::Block& b : m_reader.feed(chunk)) {
            std::optional<DBProgress> p = dec::parse<DBProgress>(b.data);
            if (!p)
                continue;
            const bool final = p->isFinal();
            emit progress(*p);
            if (m_over) // cancelled by a listener
                return;
            if (final)
                return finish(true);
        }
    }
}

void DBProgressStream::onFinished()
{
    if (m_over)
        return;
    if (m_accepted)
        onReadyRead(); // what arrived with the end
    if (!m_over)
        finish(false);
}

void DBProgressStream::finish(bool final)
{
    if (m_over)
        return;
    m_over = true;
    dropReply();
    emit ended(final);
}

void DBProgressStream::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply* r = m_reply;
    m_reply = nullptr;
    r->disconnect(this);
    // This may run inside one of the reply's own signals: it is aborted on
    // the next turn (nothing of it reaches this stream any more).
    QMetaObject::invokeMethod(
        r,
        [r] {
            r->abort();
            r->deleteLater();
        },
        Qt::QueuedConnection);
}
