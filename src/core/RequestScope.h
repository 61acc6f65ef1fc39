#pragma once

#include <QObject>
#include <QPointer>

// "Latest request wins" for a group of requests: calls started with
// owner() belong to the current round; reset() ends that round, aborting its
// calls so that their handlers never run, and starts a new one. Make it a
// child of the view: the view's destruction ends the last round.
//
// Use the owner both as the call's owner and as the handler's context:
//     Call* c = api.send(path, "GET", {}, scope->owner());
//     c->then(scope->owner(), [this](const HttpResult& r) { ... });
class RequestScope : public QObject {
    Q_OBJECT
public:
    explicit RequestScope(QObject* parent);

    QObject* owner();
    // Ends the current round. Safe from inside a handler of that round: the
    // old round's owner is deleted on the next turn of the event loop, and its
    // calls are silenced and aborted now.
    void reset();
    // The number of rounds begun; handlers may compare it to tell their round.
    quint64 round() const { return m_round; }

private:
    QPointer<QObject> m_owner;
    quint64 m_round = 0;
};
