#pragma once

#include "core/API.h"
#include "core/APIError.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QNetworkReply;

// What the app's two file transfers share (Download, a reply body written
// to a file; Upload, a file sent as the request body): one raw request
// (RawRequest::build) on the app's one connection session, read in blocks,
// reported once through finished(), then deleted.
//
// A refused reply (a status outside 200..299; redirects are never followed)
// is read up to ErrorBodyCap, then dropped, and reported as
// APIError::refused(status, none, none, that head of the body): the caller
// words it with its own rule. A 401 first posts the session-ended
// notification when the request was built with On401::EndsSession, the same
// announcement every Call makes (Call::announce).
//
// The other endings: cancel() gives APIError::cancelled(); a deadline set
// with setDeadline() that passes (timed on Timers, so tests move the clock
// by hand) and the network's own time-out give APIError::timedOut(); any
// other network failure its transport error. The transfer belongs to its
// parent: when the parent goes, the reply is aborted and nothing is reported.
class Transfer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 ReadBlock = 1 << 20;
    static constexpr qint64 ErrorBodyCap = 64 * 1024;

    ~Transfer() override;

    // Stops the transfer; finished() reports APIError::cancelled().
    void cancel();
    // Ends the transfer with APIError::timedOut() unless it has ended `ms`
    // from now: the longest whole transfer.
    void setDeadline(int ms);

    // Bytes written to the file (Download) or sent (Upload) so far.
    qint64 bytes() const { return m_bytes; }

signals:
    // Bytes so far, and the whole length when known (-1: none).
    void progress(qint64 bytes, qint64 total);
    void finished(const std::optional<APIError>& error);

protected:
    Transfer(const BuiltRequest& built, QObject* parent);

    // Starts watching `reply`: readyRead and finished come to onReadyRead()
    // and onReplyFinished().
    void attach(QNetworkReply* reply);
    int status() const;
    static bool isGood(int status) { return status >= 200 && status <= 299; }
    // Keeps a block of a refused reply; past ErrorBodyCap the reply is
    // dropped and the refusal reported (true: the transfer has ended).
    bool keepRefused(int status, const QByteArray& block);
    // The end of a reply that reported finished (after its last block was
    // read): a network failure or a refusal ends the transfer here (true).
    bool endedBadly(QNetworkReply* reply);
    // Lets go of the finished reply (deleted later) and says whether it
    // ended well; a failure or refusal has then ended the transfer.
    bool releaseReply();
    // Aborts the reply once its own signals have returned.
    void dropReply();
    void finish(const std::optional<APIError>& error);
    bool hasEnded() const { return m_ended; }

    virtual void onReadyRead() = 0;
    virtual void onReplyFinished() = 0;
    // Lets go of what a failed transfer must not leave behind (a temporary file).
    virtual void discard() {}

    QPointer<QNetworkReply> m_reply;
    qint64 m_bytes = 0;

private:
    void refuse(int status);

    QString m_path;
    std::optional<QString> m_token;
    On401 m_on401;
    QByteArray m_errorBody;
    bool m_ended = false;
};
