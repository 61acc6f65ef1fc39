#pragma once

#include "core/Transfer.h"

#include <QString>

#include <optional>

class QSaveFile;

// The one download of a reply body to a file the user chose (see Transfer
// for what every transfer shares). The request is built by the caller
// (RawRequest::build, so every rule of the client holds) and sent on the
// app's one connection session. The body is read in blocks of at most 1 MiB
// straight into a QSaveFile at `destination`, committed only when the whole
// 2xx reply is in: a failure, a cancellation, a stall, a passed deadline or
// the end of the owner leaves whatever was at `destination` as it was, and no
// temporary file.
//
// When no byte arrives for 60 s (timed on Timers, so tests move the clock by
// hand) the download stops with stalled(), a transport error that says so,
// and leaves no partial file.
//
// It reports progress() for every block read and finished() exactly once,
// then deletes itself:
//   - nothing: the file is in place;
//   - a refused reply: APIError::refused(status, none, none, the body's
//     first 64 KiB), see Transfer;
//   - the file cannot be created, written or committed: APIError::local with
//     the file's error text;
//   - cancel(): APIError::cancelled(); a passed deadline: timedOut();
//   - no byte for StallMs: stalled(); the connection failed: the transport
//     error (the request's own idle time-out is off: the stall deadline is
//     the one idle limit).
class Download : public Transfer {
    Q_OBJECT
public:
    static constexpr int StallMs = 60 * 1000;

    Download(BuiltRequest built, const QString& destination, QObject* parent);

    const QString& destination() const { return m_destination; }

    // The error of a download that stalled.
    static APIError stalled();

private:
    void onMetaData();
    void onReadyRead() override;
    void onReplyFinished() override;
    void discard() override;
    void watchStall(int ms);
    bool openFile();

    QString m_destination;
    QSaveFile* m_file = nullptr;
    qint64 m_total = -1;
    qint64 m_lastByteAt = 0; // Timers' clock, ms since the epoch
    std::optional<APIError> m_writeError;
};
