#pragma once

#include "core/API.h"
#include "core/APIError.h"
#include "core/Download.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QFile;
class QNetworkReply;
class QTimer;

// One raw transfer between a local file and the platform: an upload streams
// the file as the body of a POST, a download is the app's one Download
// (core/Download.h) of the reply body into the chosen file. Both go through
// the app's one connection session with the client's own request rules
// (token, TLS, no redirects); only the Accept header, the upload's content
// type and the longer time-outs differ. Bodies never sit in memory: the reply
// is read in bounded blocks and an error body is kept only up to 64 KB. A
// failed or abandoned download leaves nothing under the chosen name (an
// existing file stays as it was). A refused reply is worded by the service
// configuration rule; a 401 with a token ends the session.
//
// The transfer belongs to `owner`: when the owner goes, the transfer is
// aborted and reports nothing (a download's temporary file is discarded).
// There are no progress reports: it reports `finished` exactly once and then
// deletes itself.
class SFTransfer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 ErrorBodyCap = Download::ErrorBodyCap;
    static constexpr qint64 ReadBlock = Download::ReadBlock;
    static constexpr int IdleMs = 120000;           // longest wait for more data (a download: Download::StallMs)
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

    ~SFTransfer() override;

    // Bytes sent, or written to the temporary file, so far.
    qint64 bytesDone() const { return m_done; }

signals:
    // No error: the transfer succeeded.
    void finished(const std::optional<APIError>& error);

private:
    SFTransfer(const API& api, QObject* owner);
    void start(const ApiPath& path, const QByteArray& method, QFile* body, bool rawAccept = true);
    void startDownload(const ApiPath& path, const QString& destination);
    void startDeadline();
    std::optional<APIError> judged(int status, const QByteArray& errorBody) const;
    void onReadyRead();
    void onFinished();
    void finish(const std::optional<APIError>& error);
    int status() const;

    API m_api;
    QPointer<QNetworkReply> m_reply;
    QFile* m_body = nullptr; // an upload's body, read by the reply
    QPointer<Download> m_download;
    QTimer* m_deadline = nullptr;
    QByteArray m_errorBody;
    QByteArray m_memory;
    bool m_fetch = false;
    qint64 m_maxBytes = 0;
    bool m_tooLarge = false;
    qint64 m_done = 0;
    bool m_timedOut = false;
    bool m_ended = false;
};
