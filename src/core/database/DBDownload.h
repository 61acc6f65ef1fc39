#pragma once

#include "core/API.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QNetworkReply;
class QSaveFile;

// One download of a backup file to the place the user chose. The reply is
// read in blocks of at most 1 MiB straight into a QSaveFile at `destination`,
// committed only when the whole 2xx reply is in: a failure, a cancellation or
// the end of the owner leaves whatever was at `destination` untouched. Of a
// refused reply at most 64 KiB is read, for its "message".
//
// It reports progress() for every block and done() exactly once: no message
// when the file is in place, else the text the user reads:
//   - a refused reply: its non-empty text "message"; else, for a 401, "Your
//     session has ended. Sign in again." (nobody is signed out); else
//     "Download failed (<status>)." (also for a redirect, never followed);
//   - the file cannot be written or committed: "Could not save the file.";
//   - cancel(): "Download cancelled."; other failures on the way: their text.
// Then it deletes itself. Give it a long-lived parent (the session): a
// download goes on when the view that started it is gone.
class DBDownload : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 ReadBlock = 1 << 20;
    static constexpr qint64 ErrorBodyCap = 64 * 1024;

    // Starts GET built (see DBTransport::request) into `destination`.
    DBDownload(BuiltRequest built, const QString& destination, QObject* parent);
    ~DBDownload() override;

    void cancel();
    const QString& destination() const { return m_destination; }

    // The text of a refused reply (see above).
    static QString refusalText(int status, const QByteArray& body);

signals:
    // fraction: received / announced length; none without a length.
    void progress(std::optional<double> fraction, qint64 bytes);
    void done(const std::optional<QString>& message);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    int status() const;
    void finish(const std::optional<QString>& message);

    QString m_destination;
    QPointer<QNetworkReply> m_reply;
    QSaveFile* m_file = nullptr;
    QByteArray m_errorBody;
    qint64 m_bytes = 0;
    qint64 m_total = -1;
    bool m_cancelled = false;
    bool m_writeFailed = false;
    bool m_ended = false;
};
