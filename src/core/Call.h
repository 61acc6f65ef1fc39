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
    void start(QNetworkReply* reply, const QString& path, std::optional<QString> token);
    // Delivers a failure found before anything was sent (on the next turn of
    // the event loop, so the caller can connect first).
    void failLater(const APIError& error);

signals:
    void done(const HttpResult& result);

private:
    void onFinished();
    void deliver(const HttpResult& r);

    QPointer<QNetworkReply> m_reply;
    QString m_path;
    std::optional<QString> m_token;
    bool m_finished = false;
    bool m_cancelled = false;
};
