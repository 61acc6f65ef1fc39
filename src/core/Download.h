#pragma once

#include "core/API.h"
#include "core/APIError.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QNetworkReply;
class QSaveFile;

// The one download of a reply body to a file the user chose. The request is
// built by the caller (API::request or API::transferRequest, so every rule of
// the client holds) and sent on the app's one connection session. The body is
// read in blocks of at most 1 MiB straight into a QSaveFile at `destination`,
// committed only when the whole 2xx reply is in: a failure, a cancellation,
// a stall or the end of the owner leaves whatever was at `destination` as it
// was, and no temporary file. Of a refused reply at most 64 KiB is read, then
// the reply is dropped.
//
// When no byte arrives for 60 s (timed on Timers, so tests move the clock by
// hand) the download stops with stalled(), a transport error that says so,
// and leaves no partial file.
//
// It reports progress() for every block read and finished() exactly once,
// then deletes itself:
//   - nothing: the file is in place;
//   - a refused reply (a status outside 200..299; redirects are never
//     followed): APIError::refused(status, none, none, the body's first
//     64 KiB). The caller words it with its own rule;
//   - the file cannot be created, written or committed: APIError::local with
//     the file's error text;
//   - cancel(): APIError::cancelled();
//   - no byte for StallMs: stalled(); the connection failed: the transport
//     error (the request's own idle time-out is off: the stall deadline is
//     the one idle limit).
// The download belongs to its parent: when the parent goes, the reply is
// aborted and nothing is reported.
class Download : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 ReadBlock = 1 << 20;
    static constexpr qint64 ErrorBodyCap = 64 * 1024;
    static constexpr int StallMs = 60 * 1000;

    Download(BuiltRequest built, const QString& destination, QObject* parent);
    ~Download() override;

    // Stops the download; finished() reports APIError::cancelled().
    void cancel();

    const QString& destination() const { return m_destination; }
    qint64 bytes() const { return m_bytes; }

    // The error of a download that stalled.
    static APIError stalled();

signals:
    // Bytes written so far, and the announced length (-1: none).
    void progress(qint64 bytes, qint64 total);
    void finished(const std::optional<APIError>& error);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void watchStall(int ms);
    bool openFile();
    int status() const;
    void dropReply();
    void finish(const std::optional<APIError>& error);

    QString m_destination;
    QPointer<QNetworkReply> m_reply;
    QSaveFile* m_file = nullptr;
    QByteArray m_errorBody;
    qint64 m_bytes = 0;
    qint64 m_total = -1;
    qint64 m_lastByteAt = 0; // Timers' clock, ms since the epoch
    std::optional<APIError> m_writeError;
    bool m_cancelled = false;
    bool m_ended = false;
};
