/*
 * Runs one upload, download or in-memory fetch per object and reports its end through a single
 * signal. Uploads and downloads build a request and hand it to a Transfer child, whose progress
 * and end are relayed; a fetch sends an ordinary call and keeps the body. The outcomes pass
 * through finish(), which also schedules the object's deletion, so callers connect right after the
 * factory returns and read results inside the handler.
 */
#include "user/tabs/storage/SFTransfer.h"

#include "core/Download.h"
#include "core/RawRequest.h"
#include "core/Upload.h"

#include <QTimer>

SFTransfer::SFTransfer(QObject* owner) : QObject(owner) {}

Result<BuiltRequest> SFTransfer::request(const API& api, const ApiPath& path, bool upload)
{
    RawRequest::Options options;
    options.accept = "*/*";
    options.idleMs = IdleMs;
    if (upload) {
        options.method = "POST";
        options.contentType = UploadType;
    }
    return RawRequest::build(api, path, On401::EndsSession, options);
}

SFTransfer* SFTransfer::upload(const API& api, const ApiPath& path, const QString& localFile, QObject* owner)
{
    auto* t = new SFTransfer(owner);
    Result<BuiltRequest> built = request(api, path, true);
    if (!built.ok()) {
        const APIError e = built.error();
        // Reported from the event loop, because the caller has no pointer to connect to until this
        // function returns.
        QTimer::singleShot(0, t, [t, e] { t->finish(e); });
        return t;
    }
    t->follow(new Upload(std::move(built).value(), localFile, t));
    return t;
}

SFTransfer* SFTransfer::download(const API& api, const ApiPath& path, const QString& destination, QObject* owner)
{
    auto* t = new SFTransfer(owner);
    Result<BuiltRequest> built = request(api, path, false);
    if (!built.ok()) {
        const APIError e = built.error();
        QTimer::singleShot(0, t, [t, e] { t->finish(e); });
        return t;
    }
    t->follow(new Download(std::move(built).value(), destination, t));
    return t;
}

SFTransfer* SFTransfer::fetch(const API& api, const ApiPath& path, qint64 maxBytes, QObject* owner)
{
    auto* t = new SFTransfer(owner);
    ReplyLimits limits = ReplyLimits::current();
    limits.maxBodyBytes = maxBytes;
    limits.totalTimeoutMs = WholeMs;
    api.send(path, QStringLiteral("GET"), std::nullopt, t, limits)->then(t, [t](const HttpResult& r) {
        const Result<QByteArray> body = API::body(r, ErrorRule::ServiceConfig);
        if (!body.ok()) {
            // Set before finish(), since a listener may ask isTooLarge() from within the signal.
            t->m_tooLarge = body.error().kind() == APIError::Kind::TooLarge;
            return t->finish(body.error());
        }
        t->m_memory = body.value();
        t->m_done = t->m_memory.size();
        t->finish(std::nullopt);
    });
    return t;
}

void SFTransfer::follow(Transfer* transfer)
{
    transfer->setDeadline(WholeMs);
    connect(transfer, &Transfer::progress, this, [this](qint64 bytes, qint64) { m_done = bytes; });
    connect(transfer, &Transfer::finished, this, [this](const std::optional<APIError>& e) {
        // A refusal is worded as every other reply of the storage tabs.
        finish(e ? std::optional<APIError>(API::worded(*e, ErrorRule::ServiceConfig)) : std::nullopt);
    });
}

void SFTransfer::finish(const std::optional<APIError>& error)
{
    if (m_ended)
        return;
    // Set before the signal, so a second end arriving while listeners run is ignored.
    m_ended = true;
    emit finished(error);
    // Deferred, so the object outlives the handlers now running, which may still read body().
    deleteLater();
}
