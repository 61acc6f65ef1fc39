#pragma once

#include "core/API.h"
#include "core/SseReader.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QNetworkReply;

// One server-sent event stream of the platform, kept open and reopened.
//
// The stream is requested like any API call (base + path, User-Agent, the
// bearer token of the client value at that moment) with "Accept:
// text/event-stream" and an idle time-out of an hour. While a 2xx reply is
// being read the connection is live and every complete "data: " block is
// delivered through block(). When opening fails, the server answers outside
// 2xx, or the stream ends, the connection waits and opens again: after a
// stream that was accepted it waits 1 second, after consecutive refusals or
// failures 1, 2, 4, 8, 16 and then 30 seconds each time. A 401 while the
// client holds a token reports the end of the session (AppEvents).
//
// The connection belongs to its parent (a view): destroying it closes the
// stream and stops every wait. Waits go through Timers, so tests drive them.
//
// Options make a one-shot stream instead (the live log tail, a backup's
// progress): it is opened once with its own idle time-out and never
// reopened; opened() reports the status that accepted it, refused() the
// status that did not, and ended() says that the stream is over (refused,
// failed, closed by the server). After stop() nothing more is delivered, not
// even the rest of blocks that arrived together.
//
// A flood never holds the window: what arrives is read on a later turn of
// the event loop, at most ReadChunkBytes a turn, the rest on the turns after
// (in order, and all of it before a finished stream is reported).
class SseConnection : public QObject {
    Q_OBJECT
public:
    using ApiSource = std::function<API()>;

    static constexpr int StreamIdleTimeoutMs = 3600 * 1000;
    static constexpr int MaxWaitSeconds = 30;
    static constexpr qint64 ReadChunkBytes = 32 * 1024;

    // The waiting rule: wait the back-off after a failure, 1 second after an
    // accepted stream ended; the back-off for the next time is twice the wait
    // just taken, at most 30 seconds.
    class Backoff {
    public:
        int next(bool afterAccepted);
        int current() const { return m_current; }

    private:
        int m_current = 1;
    };

    struct Options {
        bool reopen = true;                        // false: one attempt, then ended()
        int idleTimeoutMs = StreamIdleTimeoutMs;   // the longest wait for more data
        SseReader::Mode mode = SseReader::Mode::Blocks;
        int onlyStatus = 0;                        // not 0: the one status accepted (others are refusals)
        bool endsSession = true;                   // false: a 401 reports no end of the session
    };

    SseConnection(ApiPath path, ApiSource api, QObject* parent = nullptr);
    SseConnection(ApiPath path, ApiSource api, Options options, QObject* parent);
    ~SseConnection() override;

    // Opens the stream now (when not already running).
    void start();
    // Closes the stream and stops reopening it.
    void stop();

    bool isRunning() const { return m_running; }
    bool isLive() const { return m_live; }
    bool isConnecting() const { return m_reply != nullptr; }
    const ApiPath& path() const { return m_path; }

signals:
    void liveChanged(bool live);
    // One complete block of the stream, as bytes and as UTF-8 text.
    void block(const QByteArray& data, const QString& text);
    // The connection waits this many seconds before opening again.
    void waiting(int seconds);
    // The server accepted the stream with this status (before any block).
    void opened(int status);
    // The server answered with this status outside 2xx (nothing was read).
    void refused(int status);
    // A one-shot stream is over; it will not open again.
    void ended();

private:
    void open();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    bool accepts(int status) const;
    void refuse(int status);
    void failed(bool afterAccepted);
    void dropReply();
    void setLive(bool live);
    void deliver(const QByteArray& bytes);
    void drain();
    void queueDrain();
    void finishAccepted(QNetworkReply* reply);

    ApiPath m_path;
    ApiSource m_api;
    Options m_options;
    SseReader m_reader;
    Backoff m_backoff;
    QPointer<QNetworkReply> m_reply;
    QPointer<QObject> m_wait; // alive while a wait is pending; deleting it cancels the wait
    std::optional<QString> m_token;
    bool m_running = false;
    bool m_live = false;
    bool m_accepted = false;
    bool m_drainQueued = false;   // the rest of what arrived is read on a later turn
    bool m_replyFinished = false; // the accepted reply ended; reported once all of it is read
};
