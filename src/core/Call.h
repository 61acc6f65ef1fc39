#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <optional>

class QNetworkReply;

// A reply with an HTTP status (0 when the reply was not HTTP).
struct HttpReply {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(QByteArrayView name) const; // case-insensitive; first match
};

using HttpResult = Result<HttpReply>;

// What one buffered request may take: the body it holds in memory and the
// time from sending to the last byte of the reply. The idle time-out (no data
// for that long) comes on top. Event streams and file transfers have rules of
// their own. These are the one place the limits are set; tests shorten them.
struct ReplyLimits {
    static constexpr qint64 MaxBodyBytes = 32LL * 1024 * 1024; // 32 MiB
    static constexpr int TotalTimeoutMs = 120 * 1000;           // 2 minutes
    static constexpr int IdleTimeoutMs = 60 * 1000;             // no data for a minute

    qint64 maxBodyBytes = MaxBodyBytes;
    int totalTimeoutMs = TotalTimeoutMs;

    // The limits requests start with now.
    static ReplyLimits current();
    // Replaces them (nullopt restores the built-in values).
    static void overrideForTests(std::optional<ReplyLimits> limits);
};

// One request in flight. It delivers exactly one result through done(), then
// deletes itself. It belongs to its owner (a view or a long-lived object):
// when the owner goes, the call goes with it, the network reply is aborted
// and nothing is delivered. cancel() aborts and delivers a Cancelled error.
class Call : public QObject {
    Q_OBJECT
public:
    explicit Call(QObject* owner);
    ~Call() override;

    // Connects a handler run with `context` as its receiver (the handler never
    // runs once `context` is gone).
    template <class F>
    Call* then(const QObject* context, F&& f)
    {
        connect(this, &Call::done, context, std::forward<F>(f));
        return this;
    }

    void cancel();
    bool isFinished() const { return m_finished; }

    // Used by the client: what the request carried, for the notifications.
    // The body is read as it arrives; past limits.maxBodyBytes, or when the
    // reply has not ended limits.totalTimeoutMs after the start, the request
    // is aborted and fails (too large, timed out).
    void start(QNetworkReply* reply, const QString& path, std::optional<QString> token,
               ReplyLimits limits = ReplyLimits::current());
    // Delivers a failure found before anything was sent (on the next turn of
    // the event loop, so the caller can connect first).
    void failLater(const APIError& error);

    // What every reply's status tells the app, for the calls and for the
    // requests read outside them: a 401 while a token was sent ends the
    // session of that token; a 403 on a path under "/admin" takes the
    // administrator rights away.
    static void announce(int status, const QString& path, const std::optional<QString>& token);

signals:
    void done(const HttpResult& result);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    // Drops the reply (aborted once its own signal handlers are done) and
    // delivers the error.
    void abandon(const APIError& error);
    void deliver(const HttpResult& r);

    QPointer<QNetworkReply> m_reply;
    QByteArray m_body; // what has arrived so far
    ReplyLimits m_limits;
    QString m_path;
    std::optional<QString> m_token;
    bool m_finished = false;
    bool m_cancelled = false;
};
