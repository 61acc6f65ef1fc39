#pragma once

#include "core/API.h"
#include "core/APIError.h"
#include "core/Transfer.h"

#include <QObject>
#include <QPointer>

#include <optional>

// One transfer between a local file and a volume: an upload is the app's
// one Upload (core/Upload.h) of the file as the body of a POST, a download
// the app's one Download (core/Download.h) of the reply body into the chosen
// file, both built by RawRequest::build with "Accept: */*" (the upload with
// the content type "application/x-bremlo-upload"); a 401 with a token ends
// the session, as for every call. A preview's body is read into memory by an
// ordinary call, its size capped. Bodies of files never sit in memory, and
// an error body is kept only up to 64 KB. A refused reply is worded by the
// service configuration rule. A failed or abandoned download leaves nothing
// under the chosen name (an existing file stays as it was). No transfer runs
// longer than WholeMs in all (timed on Timers).
//
// The transfer belongs to `owner`: when the owner goes, the transfer is
// aborted and reports nothing (a download's temporary file is discarded).
// It reports `finished` exactly once and then deletes itself.
class SFTransfer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 ErrorBodyCap = Transfer::ErrorBodyCap;
    static constexpr int IdleMs = 120000;           // an upload's longest wait for more data (a download: Download::StallMs)
    static constexpr int WholeMs = 6 * 3600 * 1000; // longest whole transfer
    static constexpr const char* UploadType = "application/x-bremlo-upload";

    static SFTransfer* upload(const API& api, const ApiPath& path, const QString& localFile, QObject* owner);
    static SFTransfer* download(const API& api, const ApiPath& path, const QString& destination, QObject* owner);
    // A body read into memory (an image to preview) with the client's own
    // request; a body beyond `maxBytes` is aborted as it arrives, listed
    // size or not (isTooLarge() tells it apart from other failures).
    static SFTransfer* fetch(const API& api, const ApiPath& path, qint64 maxBytes, QObject* owner);

    // A fetch that stopped because the body passed its limit.
    bool isTooLarge() const { return m_tooLarge; }

    // The fetched body, once `finished` reported success.
    QByteArray body() const { return m_memory; }

    // Bytes sent, or written to the temporary file, so far.
    qint64 bytesDone() const { return m_done; }

signals:
    // No error: the transfer succeeded.
    void finished(const std::optional<APIError>& error);

private:
    explicit SFTransfer(QObject* owner);
    // The request of an upload (POST) or a download (GET).
    static Result<BuiltRequest> request(const API& api, const ApiPath& path, bool upload);
    void follow(Transfer* transfer);
    void finish(const std::optional<APIError>& error);

    QByteArray m_memory;
    bool m_tooLarge = false;
    qint64 m_done = 0;
    bool m_ended = false;
};
