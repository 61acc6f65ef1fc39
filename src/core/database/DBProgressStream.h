#pragma once

#include "core/API.h"
#include "core/SseReader.h"
#include "core/records/database/DBProgress.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;

// The live progress of one backup the server is taking: a one-shot
// server-sent event stream (GET with "Accept: text/event-stream", built by
// DBTransport, so a refusal posts no session-ended notification). Only a
// reply with status exactly 200 is read; each "data:" line is one progress
// event on its own (lines of other fields, comments, blank lines and lines
// that do not decode are skipped). The stream ends at the first final event
// ("completed" or "failed"), which it reports with ended(true); any other end
// (address refused, transport failure, another status, the body over or
// broken) is ended(false). There is no reopening.
//
// cancel() (or deleting the stream) closes it silently: nothing more is
// reported. The stream belongs to its parent.
class DBProgressStream : public QObject {
    Q_OBJECT
public:
    DBProgressStream(const API& api, const QString& path, QObject* parent);
    ~DBProgressStream() override;

    // Opens the stream (once).
    void start();
    // Closes it without a report.
    void cancel();

    bool isOpen() const { return m_started && !m_over; }

signals:
    void progress(const DBProgress& event);
    void ended(bool final);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void finish(bool final);
    void dropReply();

    API m_api;
    QString m_path;
    SseReader m_reader{SseReader::Mode::EachDataLine};
    QPointer<QNetworkReply> m_reply;
    bool m_started = false;
    bool m_over = false;
    bool m_accepted = false;
};
