#include "core/database/DBProgressStream.h"

#include "core/RawRequest.h"
#include "core/SseConnection.h"

#include <utility>

DBProgressStream::DBProgressStream(const API& api, const ApiPath& path, QObject* parent) : QObject(parent)
{
    SseConnection::Options options;
    options.reopen = false;
    options.idleTimeoutMs = RawRequest::IdleMs;
    options.mode = SseReader::Mode::EachDataLine;
    options.onlyStatus = 200;
    options.endsSession = false;
    m_stream = new SseConnection(path, [api] { return api; }, options, this);
    connect(m_stream, &SseConnection::block, this, [this](const QByteArray& data, const QString&) {
        if (m_over)
            return;
        std::optional<DBProgress> p = dec::parse<DBProgress>(data);
        if (!p)
            return;
        if (!p->isFinal()) {
            m_pending = std::move(p);
            if (!m_flushQueued) {
                m_flushQueued = true;
                QMetaObject::invokeMethod(this, &DBProgressStream::flush, Qt::QueuedConnection);
            }
            return;
        }
        m_pending.reset(); // the final state supersedes whatever waits
        QPointer<DBProgressStream> self(this);
        emit progress(*p);
        if (self)
            finish(true); // nothing after the final event is read
    });
    // An address that does not form ends the stream inside start(): the end
    // is reported on the next turn, once the caller is ready for it.
    connect(m_stream, &SseConnection::ended, this, [this] { finish(false); }, Qt::QueuedConnection);
}

void DBProgressStream::flush()
{
    m_flushQueued = false;
    if (m_over || !m_pending)
        return;
    const DBProgress p = *std::exchange(m_pending, std::nullopt);
    emit progress(p);
}

void DBProgressStream::start()
{
    if (m_started)
        return;
    m_started = true;
    m_stream->start();
}

void DBProgressStream::cancel()
{
    m_over = true;
    m_stream->stop();
}

void DBProgressStream::finish(bool final)
{
    if (m_over)
        return;
    m_over = true;
    m_stream->stop();
    emit ended(final);
}
